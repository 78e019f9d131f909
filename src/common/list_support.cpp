#include "common/list_support.h"

#include "common/dolgozom.h"
#include "common/code_key.h"
#include "common/launch.h"
#include "platform/db/dberror.h"
#include "platform/base/huformat.h"
#include "platform/db/dataset.h"
#include "platform/report/formatter.h"
#include "platform/report/renderer.h"
#include "platform/ui/modal.h"

#include <QHash>

#include <algorithm>

namespace lists {

double textWidth(const QString& text, const report::TextStyle& style) {
    if (text.isEmpty()) return 0;
    report::PageItem item;
    item.text = text;
    item.style = style;
    return report::textWidth(item);
}

double widestText(const QStringList& texts, const report::TextStyle& style) {
    // A text of several lines is as wide as its widest line.
    return report::widestTextWidth(texts, style);
}

double codeFieldWidth(const report::TextStyle& style, int chars) {
    return textWidth(QString(chars, QLatin1Char('0')), style);
}

double fitText(report::Element& e, const QString& text, double designSize, double smallest) {
    e.wordWrap = false;
    e.font.pointSize = designSize;
    while (e.font.pointSize > smallest && textWidth(text, e.font) > e.box.width())
        e.font.pointSize = std::max(smallest, e.font.pointSize - 0.5);
    if (textWidth(text, e.font) <= e.box.width())
        return wrappedHeight(QStringLiteral("X"), e.font, e.box.width());
    e.wordWrap = true;
    return wrappedHeight(text, e.font, e.box.width());
}

void fitLabels(report::Band& band, double smallest) {
    for (const auto& e : band.elements()) {
        if (e->kind != report::ElementKind::Label || e->wordWrap || e->onPrint || e->text.isEmpty()) continue;
        while (e->font.pointSize > smallest && textWidth(e->text, e->font) > e->box.width())
            e->font.pointSize = std::max(smallest, e->font.pointSize - 0.5);
    }
}

double wrappedHeight(const QString& text, const report::TextStyle& style, double width) {
    report::PageItem it;
    it.rect = QRectF(0, 0, width, 1);
    it.text = text;
    it.style = style;
    it.wordWrap = true;
    return report::textHeight(it);
}

namespace {

// A quick width from the font's advances, to tell a text that surely fits
// on one line from one that may need a second.
double quickWidth(const QString& text, const report::TextStyle& style) {
    report::PageItem item;
    item.text = text;
    item.style = style;
    return report::quickTextWidth(item);
}

QString shownText(report::Element& e, report::Band& band) {
    QVariant v;
    if (e.value)
        v = e.value();
    else if (db::DataSet* ds = e.dataSet ? e.dataSet : band.report().dataSet; ds && !e.field.isEmpty())
        // A sub-detail's field is not the report's: such an element names its dataset.
        if (const db::Field f = ds->findField(e.field); f.isValid()) v = f.value();
    return report::formatValue(e.format, v);
}

} // namespace

void growingRow(report::Band& band, const std::vector<report::Element*>& wrapped,
                report::Element* bottomRule) {
    for (const auto& e : band.elements())
        if (e->kind == report::ElementKind::Line && e->box.width() == 0) e->stretchToBand = true;
    // A grown row keeps the room under its last line that a row of one line has.
    if (band.stretchGap <= 0) band.stretchGap = 0.5;
    // Before each row: a text that may not fit on one line wraps and grows the
    // row; the others stay one-line texts, which cost nothing to lay out. The
    // rule keeps its distance from the row's foot, as the report grows the row
    // (to the wrapped text's bottom and the band's gap).
    const double base = band.height, ruleY = bottomRule ? bottomRule->box.top() : 0;
    auto before = band.beforePrint;
    band.beforePrint = [base, ruleY, bottomRule, wrapped, before](report::Band& b, bool& print) {
        if (before) before(b, print);
        double h = base;
        for (report::Element* e : wrapped) {
            if (!e->enabled) continue;
            const QString text = shownText(*e, b);
            const bool wide = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                              quickWidth(text, e->font) > 0.97 * e->box.width();
            e->wordWrap = wide;
            e->autoStretch = wide;
            if (!wide || !bottomRule) continue;
            const double needed = wrappedHeight(text, e->font, e->box.width());
            if (needed > e->box.height()) h = std::max(h, e->box.top() + needed + b.stretchGap);
        }
        if (bottomRule) bottomRule->box.moveTop(ruleY + (h - base));
    };
}

namespace {

bool sameStyle(const report::TextStyle& a, const report::TextStyle& b) {
    return a.family == b.family && a.pointSize == b.pointSize && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.color == b.color;
}

// Where a text's first line break is (its size for none), and where the
// text after its last one starts (-1 for none).
qsizetype firstLineBreak(const QString& t) {
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t.at(i) == QLatin1Char('\n') || t.at(i) == QLatin1Char('\r')) return i;
    return t.size();
}
qsizetype afterLastLineBreak(const QString& t) {
    for (qsizetype i = t.size(); i > 0; --i)
        if (t.at(i - 1) == QLatin1Char('\n') || t.at(i - 1) == QLatin1Char('\r')) return i;
    return -1;
}

// What a piece puts on lines: the width of its text up to its first line
// break without the blanks there (what must fit on the line it starts
// on), whether it breaks a line itself, and the width of its text after
// its last line break (or of all of it), blanks included.
struct PieceWidths {
    double head = 0;
    bool breaks = false;
    double tail = 0;
};

PieceWidths widthsOf(const Piece& piece) {
    PieceWidths w;
    double blanks = 0; // blanks at the end of the head so far: they count when a text follows
    for (const report::TextRun& run : piece) {
        const QString& t = run.text;
        if (!w.breaks) {
            const QString line = t.left(firstLineBreak(t));
            const QString head = hu::withoutTrailingBlanks(line);
            if (!head.isEmpty()) {
                w.head += blanks + quickWidth(head, run.style);
                blanks = 0;
            }
            blanks += quickWidth(line.mid(head.size()), run.style);
        }
        if (const qsizetype after = afterLastLineBreak(t); after >= 0) {
            w.breaks = true;
            w.tail = quickWidth(t.mid(after), run.style);
        } else {
            w.tail += quickWidth(t, run.style);
        }
    }
    return w;
}

} // namespace

std::vector<report::TextRun> breakBetween(const std::vector<Piece>& pieces, double width) {
    // A little room: the renderer must not find the line a hair too wide.
    const double room = width * 0.97;
    std::vector<report::TextRun> out;
    auto append = [&out](const report::TextRun& run) {
        if (run.text.isEmpty()) return;
        if (!out.empty() && sameStyle(out.back().style, run.style))
            out.back().text += run.text;
        else
            out.push_back(run);
    };
    double used = 0; // the line so far, its blanks included
    for (const Piece& piece : pieces) {
        const PieceWidths w = widthsOf(piece);
        if (width > 0 && used > 0 && used + w.head > room) {
            while (!out.empty() && out.back().text.endsWith(QLatin1Char(' '))) {
                out.back().text.chop(1);
                if (out.back().text.isEmpty()) out.pop_back();
            }
            if (!out.empty()) out.back().text += QLatin1Char('\n');
            used = 0;
        }
        for (const report::TextRun& run : piece)
            append(run);
        used = w.breaks ? w.tail : used + w.tail;
    }
    return out;
}

QString breakAfter(const QString& text, QChar separator, const report::TextStyle& style, double width) {
    if (textWidth(text, style) <= width * 0.97) return text;
    std::vector<Piece> items;
    qsizetype start = 0;
    while (start < text.size()) {
        // A separator followed by a blank is inside an item ("Tej, laktóz").
        qsizetype end = text.indexOf(separator, start);
        while (end >= 0 && end + 1 < text.size() && text.at(end + 1) == QLatin1Char(' '))
            end = text.indexOf(separator, end + 1);
        end = end < 0 ? text.size() : end + 1;
        items.push_back({{text.mid(start, end - start), style}});
        start = end;
    }
    QString out;
    for (const report::TextRun& run : breakBetween(items, width))
        out += run.text;
    return out;
}

std::optional<QDate> dayOf(const QString& text) {
    const std::optional<QDate> d = hu::parseDate(text);
    if (!d) ui::showMessage(QStringLiteral("Hibás dátum: ") + text);
    return d;
}

std::optional<DayRange> chosenRange(bool workNumberBox) {
    const std::optional<RangeValue> r = launch::rangeDialog(workNumberBox);
    if (!r) return std::nullopt;
    const std::optional<QDate> f = dayOf(r->fromText);
    if (!f) return std::nullopt;
    const std::optional<QDate> t = dayOf(r->toText);
    if (!t) return std::nullopt;
    return DayRange{*f, *t, r->fromText, r->toText};
}

std::optional<ChosenDay> chosenDay(const std::optional<DayValue>& v) {
    if (!v) return std::nullopt;
    const std::optional<QDate> d = dayOf(v->dayText);
    if (!d) return std::nullopt;
    return ChosenDay{*d, v->dayText, v->workNumber};
}

std::optional<WorkNumber> findWorkNumber(db::Connection& conn, const QString& code) {
    const QString key = codes::codeKey(code.trimmed());
    if (key.isEmpty()) return std::nullopt;
    // The server narrows by its own comparison; the whole key decides.
    const db::ResultPtr r = conn.select(
        QStringLiteral("SELECT KOD, NEV FROM munkaszamok WHERE KOD = ? ORDER BY id"), {code.trimmed()});
    for (size_t i = 0; i < r->rowCount(); ++i)
        if (codes::codeKey(r->value(i, 0).toString()) == key)
            return WorkNumber{r->value(i, 0).toString(), r->value(i, 1).toString()};
    return std::nullopt;
}

WorkNumberNames::WorkNumberNames(db::Connection& conn) {
    const db::ResultPtr r = conn.select(QStringLiteral("SELECT KOD, NEV FROM munkaszamok ORDER BY id"));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QString key = codes::codeKey(r->value(i, 0).toString());
        if (!m_names.contains(key)) m_names.insert(key, r->value(i, 1).toString());
    }
}

QString WorkNumberNames::name(const QString& code) const {
    return m_names.value(codes::codeKey(code));
}

void captions(ListFrame& frame, std::initializer_list<Column> columns, double y) {
    for (const Column& c : columns)
        if (c.caption && *c.caption)
            frame.caption(QString::fromUtf8(c.caption), {c.x, y, c.width, kRow},
                          c.right ? Qt::AlignRight : Qt::AlignLeft);
}

void fields(report::Band& band, std::initializer_list<Column> columns) {
    for (const Column& c : columns) {
        if (!c.field || !*c.field) continue;
        report::Element& e =
            band.dataText(QString::fromLatin1(c.field), {c.x, 0, c.width, kRow}, QString::fromUtf8(c.format),
                          c.right ? Qt::AlignRight : Qt::AlignLeft);
        e.name = QString::fromLatin1(c.field).toLower();
    }
}

} // namespace lists
