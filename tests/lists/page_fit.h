#pragma once
// Reads a prepared print as a person reads the paper: a text that needs more
// room than its box is cut, and two texts whose inked areas meet overprint
// each other. Lists name what they print in their elements, so a fault
// names the element and its text.
#include "lists/list_support.h"
#include "platform/report/pagemodel.h"
#include "platform/report/renderer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace pagefit {

struct Fault {
    int page = 0;
    QString what; // "cut", "overprint"
    QString name, text;
    QString other; // the other text of an overprint
};

inline QString describe(const std::vector<Fault>& faults, size_t at_most = 12) {
    QStringList out;
    for (size_t i = 0; i < faults.size() && i < at_most; ++i) {
        const Fault& f = faults[i];
        out << QStringLiteral("p%1 %2 %3 „%4”%5")
                   .arg(f.page + 1)
                   .arg(f.what, f.name, f.text,
                        f.other.isEmpty() ? QString() : QStringLiteral(" / „%1”").arg(f.other));
    }
    if (faults.size() > at_most) out << QStringLiteral("… %1 more").arg(faults.size() - at_most);
    return out.join(QLatin1Char('\n'));
}

// Height of one line of the style (mm).
inline double lineHeight(const report::TextStyle& style) {
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(47244);
        img.setDotsPerMeterY(47244);
        return img;
    }();
    return QFontMetricsF(report::fontFor(style), &device).height() / (device.logicalDpiY() / 25.4);
}

// Where the text of an item is inked (mm), and whether it is cut.
inline QRectF inked(const report::PageItem& it, bool* cut) {
    const QRectF& r = it.rect;
    double w = 0, h = 0;
    if (it.wordWrap || !it.runs.empty()) {
        h = report::textHeight(it);
        QStringList lines = it.text.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
        w = std::min(r.width(), lists::widestText(lines, it.style));
        *cut = it.clipped || h > r.height() + 0.05;
    } else {
        const QStringList lines = it.text.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
        const double natural = lists::widestText(lines, it.style);
        *cut = natural > r.width() + 0.05;
        w = std::min(natural, r.width());
        h = lines.size() * lineHeight(it.style);
        *cut = *cut || h > r.height() + 0.05 + 0.3 * lineHeight(it.style);
    }
    h = std::min(h, r.height());
    double x = r.left(), y = r.top();
    if (it.alignment & Qt::AlignRight)
        x = r.right() - w;
    else if (it.alignment & Qt::AlignHCenter)
        x = r.left() + (r.width() - w) / 2;
    if (it.alignment & Qt::AlignBottom)
        y = r.bottom() - h;
    else if (it.alignment & Qt::AlignVCenter)
        y = r.top() + (r.height() - h) / 2;
    return QRectF(x, y, w, h);
}

// Every cut text and every pair of overprinting texts of the document.
inline std::vector<Fault> faults(const report::Document& doc) {
    std::vector<Fault> out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        struct Ink {
            QRectF box;
            const report::PageItem* item;
        };
        std::vector<Ink> inks;
        for (const report::PageItem& it : doc.pages[size_t(p)].items) {
            if (it.kind != report::ItemKind::Text || it.text.trimmed().isEmpty()) continue;
            bool cut = false;
            const QRectF box = inked(it, &cut);
            if (cut) out.push_back({p, QStringLiteral("cut"), it.name, it.text, {}});
            inks.push_back({box, &it});
        }
        std::sort(inks.begin(), inks.end(),
                  [](const Ink& a, const Ink& b) { return a.box.top() < b.box.top(); });
        // Glyphs of neighbouring lines may touch by a hair: a fault needs a real overlap.
        const double slack = 0.25;
        for (size_t i = 0; i < inks.size(); ++i)
            for (size_t j = i + 1; j < inks.size() && inks[j].box.top() < inks[i].box.bottom() - slack; ++j) {
                const QRectF both = inks[i].box.intersected(inks[j].box);
                if (both.width() > slack && both.height() > slack)
                    out.push_back({p, QStringLiteral("overprint"), inks[i].item->name, inks[i].item->text,
                                   inks[j].item->text});
            }
    }
    return out;
}

} // namespace pagefit
