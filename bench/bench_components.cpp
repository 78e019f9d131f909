// Component library figures.
//
// smooth_resize: a 4000 x 3000 photograph (decoded from JPEG, as the image
// view and the data-aware image get it) made 1000 x 750 with the library's
// bilinear SmoothResize, against QImage::scaled with smooth transformation on
// the same picture in the same run. Goal: at most 2x the baseline's time.
#include "components/pictures/rpictool.h"
#include "support/harness.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QRadialGradient>

#include <cstdio>

namespace {

// Soft shapes and fine noise, stored and read back as a JPEG photograph.
QImage photograph(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(90, 140, 210));
    sky.setColorAt(1, QColor(230, 200, 150));
    p.fillRect(img.rect(), sky);
    for (int i = 0; i < 40; ++i) {
        QRadialGradient g(QPointF((i * 733) % w, (i * 397) % h), 150 + (i * 37) % 400);
        g.setColorAt(0, QColor((i * 53) % 256, (i * 97) % 256, (i * 31) % 256, 200));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(img.rect(), g);
    }
    p.end();
    quint32 seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 28) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                           qBound(0, qBlue(c) + n, 255));
        }
    }
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 90);
    return QImage::fromData(jpeg, "JPEG");
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QImage photo = photograph(4000, 3000);
    QImage ours, theirs;
    const double measured = bench::medianSeconds([&] { ours = rlib::SmoothResized(photo, 1000, 750); }, 9);
    const double baseline = bench::medianSeconds(
        [&] { theirs = photo.scaled(1000, 750, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); }, 9);
    bench::report("smooth_resize", measured, baseline, 2.0,
                  {QStringLiteral("source=%1x%2").arg(photo.width()).arg(photo.height()),
                   QStringLiteral("format=%1").arg(int(photo.format())),
                   QStringLiteral("result=%1x%2").arg(ours.width()).arg(ours.height())});
    return ours.size() == theirs.size() ? 0 : 1;
}
