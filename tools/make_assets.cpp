// Draws the pictures and sound signals that ship with the program into
// assets/: the ten background pictures, the logo, the program and splash
// pictures, and short wave files for the sound keys.
// Build: g++ -std=c++20 -fPIC make_assets.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_assets
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Paints one 994 by 513 picture in three layers: a vertical gradient, fourteen soft discs and a
// plate with cutlery on top. n selects the base colour and must stay within 0 to 9, because it
// indexes tops directly.
static void background(int n, const QString& path) {
    QImage img(994, 513, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tops[] = {QColor(214, 236, 228), QColor(226, 232, 240), QColor(236, 244, 226),
                           QColor(244, 236, 222), QColor(222, 238, 244), QColor(232, 226, 240),
                           QColor(240, 240, 230), QColor(220, 236, 236), QColor(238, 230, 226),
                           QColor(228, 240, 232)};
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, tops[n]);
    g.setColorAt(1, tops[n].darker(118));
    p.fillRect(img.rect(), g);
    // The seed depends only on n, so each picture gets its own layout and a rerun with the same
    // library repeats it.
    std::mt19937 rng(1234 + n);
    std::uniform_real_distribution<double> x(0, 994), y(0, 513), r(30, 140);
    for (int i = 0; i < 14; ++i) {
        const double cx = x(rng), cy = y(rng), rad = r(rng);
        QRadialGradient rg(cx, cy, rad);
        // The hue moves 23 degrees per picture and 11 per disc, wrapped to stay below 360: n = 9
        // and i = 13 give 500 % 360 = 140.
        QColor c = QColor::fromHsv((150 + n * 23 + i * 11) % 360, 60, 250, 70);
        rg.setColorAt(0, c);
        // The rim keeps the same colour at zero alpha, so the disc fades out without a visible
        // edge.
        c.setAlpha(0);
        rg.setColorAt(1, c);
        p.setBrush(rg);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(cx, cy), rad, rad);
    }
    // A plate with cutlery in the lower right corner.
    p.setPen(QPen(QColor(255, 255, 255, 150), 6));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QPointF(850, 400), 80, 80);
    // The translucent brush covers this inner circle a second time, which leaves the middle of the
    // plate lighter than its rim.
    p.drawEllipse(QPointF(850, 400), 55, 55);
    p.drawLine(QPointF(745, 330), QPointF(745, 470));
    p.drawLine(QPointF(955, 330), QPointF(955, 470));
    // Painting has to finish before the image is written out.
    p.end();
    img.save(path, "JPG", 82);
}

// Draws a shaded disc with centred text. Measurements derive from size, so the design scales: 160
// gives an outline 4 wide and a 40 point font, 96 gives 2.4 and 24.
static void logo(const QString& path, int size, const QString& text) {
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(size * 0.4, size * 0.35, size * 0.6);
    g.setColorAt(0, QColor(80, 190, 150));
    g.setColorAt(1, QColor(20, 110, 90));
    p.setBrush(g);
    p.setPen(QPen(QColor(40, 60, 70), size / 40.0));
    p.drawEllipse(QRectF(size * 0.06, size * 0.06, size * 0.88, size * 0.88));
    QFont f(QStringLiteral("Liberation Sans"), size / 4, QFont::Bold);
    p.setFont(f);
    // Text takes its colour from the pen, which still holds the dark outline colour here.
    p.setPen(Qt::white);
    p.drawText(img.rect(), Qt::AlignCenter, text);
    p.end();
    img.save(path, "JPG", 90);
}

// No brush is set, so the rings stay open outlines over the gradient. Their radii run from 20 to
// 174, and the image borders cut off the larger ones.
static void splash(const QString& path) {
    QImage img(474, 301, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 474, 301);
    g.setColorAt(0, QColor(10, 40, 36));
    g.setColorAt(1, QColor(30, 90, 75));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 220, 180, 90), 2));
    for (int i = 0; i < 12; ++i)
        p.drawEllipse(QPointF(380, 220), 20.0 + i * 14, 20.0 + i * 14);
    p.end();
    img.save(path, "JPG", 88);
}

// Renders the (frequency, seconds) pairs one after another as 16-bit mono samples, then writes
// them behind a 44-byte header.
static void wave(const std::string& path, std::vector<std::pair<double, double>> notes) {
    const int rate = 22050;
    std::vector<int16_t> samples;
    for (auto [freq, secs] : notes) {
        const int n = int(rate * secs);
        for (int i = 0; i < n; ++i) {
            // Fades each note in and out over 10 ms, about 220 samples, so that joins between
            // notes don't click. At i = 110 the factor is about 0.5.
            const double env = std::min(1.0, std::min(i, n - i) / (rate * 0.01));
            samples.push_back(int16_t(9000 * env * std::sin(2 * M_PI * freq * i / rate)));
        }
    }
    std::ofstream o(path, std::ios::binary);
    // Both helpers copy the number's bytes as they lie in memory, so the little-endian header
    // fields rely on a little-endian host.
    auto u32 = [&](uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t data = uint32_t(samples.size() * 2);
    o.write("RIFF", 4);
    // Counts everything after this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data chunk header, then the samples.
    u32(36 + data);
    o.write("WAVE", 4);
    o.write("fmt ", 4);
    u32(16);
    // Format 1 is plain PCM, and the next field is the channel count.
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: 22050 samples of 2 bytes make 44100.
    u32(rate * 2);
    u16(2);
    u16(16);
    o.write("data", 4);
    u32(data);
    o.write(reinterpret_cast<const char*>(samples.data()), data);
}

int main(int argc, char** argv) {
    // Qt needs the application object before fonts can be used, as logo does.
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets");
    // The limit must match the number of colours in background.
    for (int i = 0; i < 10; ++i)
        background(i, out + QStringLiteral("/hatterkep%1.jpg").arg(i));
    logo(out + "/logo.jpg", 160, "K");
    logo(out + "/program.jpg", 96, "P");
    splash(out + "/cimlap.jpg");
    const std::string s = (out + "/hangok/").toStdString();
    wave(s + "bezar.wav", {{660, 0.08}, {440, 0.1}});
    wave(s + "nincs.wav", {{220, 0.18}});
    wave(s + "udv.wav", {{523, 0.12}, {659, 0.12}, {784, 0.2}});
    wave(s + "vege.wav", {{784, 0.12}, {659, 0.12}, {523, 0.2}});
    wave(s + "uzenet.wav", {{880, 0.07}});
    wave(s + "enter.wav", {{988, 0.06}, {1318, 0.08}});
    return 0;
}
