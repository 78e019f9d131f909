/*
 * Lays out a landscape list of nutrient figures from a declaration of text columns, number columns
 * and group levels over the rows of one query. The constructor creates the bands through build()
 * and buildLevel(); the lambdas set there run later, when the report prints. Before that,
 * beforePrint() reopens the rows and counts the served days that some group footers divide by. The
 * limits of the work numbers are cached at first use after a reopen; group headers show them and
 * leave a copy in m_limits, against which the footers colour their totals.
 */
#include "lists/nutrition/intake_list.h"

#include "common/list_support.h"
#include "lists/declared_list.h"
#include "platform/report/formatter.h"

#include <QSet>

#include <cmath>

using report::Band;
using report::Element;

namespace nutrition {

namespace {
// Row height and the space after a column. The gap shrinks with the column widths, since x() and
// numX() scale both.
constexpr double kLine = 4.2;
constexpr double kGap = 0.8;

QString lower(const QString& s) {
    return s.toLower();
}

// Digits after the decimal point of a display mask ("0.000" gives 3).
int maskDecimals(const QString& mask) {
    // Counting stops at the first character that is not a digit place, so "0.0 %" gives 1; a mask
    // without a point gives 0.
    const qsizetype dot = mask.indexOf(QLatin1Char('.'));
    if (dot < 0) return 0;
    int n = 0;
    for (qsizetype i = dot + 1;
         i < mask.size() && (mask[i] == QLatin1Char('0') || mask[i] == QLatin1Char('#')); ++i)
        ++n;
    return n;
}

// buildLevel() names the hidden sums with this and footValue() finds them by it. The level is part
// of the name because several levels can sum the same field: level "a" and field "CUKOR" give
// "a_s_cukor".
QString sumName(const QString& level, const QString& field) {
    return level + QStringLiteral("_s_") + lower(field);
}
} // namespace

namespace {
// The first is the column alias that ties a row to the cached work numbers. The second is answered
// from that cache when a level's header asks for it, not from the rows.
const QString kWorkNumberId = QStringLiteral("mszid");
const QString kWorkNumberName = QStringLiteral("msznev");
} // namespace

// Goes with limitJoin() for the same alias: alias "m" gives "m_k.mid AS mszid". A query without
// this column prints without names and limits.
QString limitKeyColumn(const QString& alias) {
    return QStringLiteral("%1_k.mid AS %2").arg(alias, kWorkNumberId);
}

QString limitJoin(const QString& alias, const QString& on) {
    return lists::sql::firstRowIdJoin(QStringLiteral("munkaszamok"), QStringLiteral("kod"), alias, on);
}

// The flag is set before the early return, so a query without the id column is not examined again
// for each header. openRows() clears the flag.
void IntakeList::readWorkNumbers() {
    m_workNumbers.clear();
    m_workNumbersRead = true;
    if (!m_rows->findField(kWorkNumberId).isValid()) return;
    // Keeps the row with the smallest id of each kod, so the id that limitJoin() brings in has to
    // be that one to be found. A NULL limit is read as 0.
    const db::ResultPtr r = m_rows->connection().select(QStringLiteral(
        "SELECT id, IFNULL(nev, ''), IFNULL(ener_tol, 0), IFNULL(ener_ig, 0), IFNULL(fehsz_ig, 0), "
        "IFNULL(zsirsz_ig, 0), IFNULL(szensz_ig, 0), IFNULL(hcksz_ig, 0), IFNULL(sosz_ig, 0), "
        "IFNULL(t1_ig, 0), IFNULL(t2_ig, 0) FROM munkaszamok "
        "WHERE id IN (SELECT MIN(id) FROM munkaszamok GROUP BY kod)"));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        WorkNumber& w = m_workNumbers[r->value(i, 0).toLongLong()];
        w.name = r->value(i, 1).toString();
        // The order must follow the SELECT from its third column on: entry 0 takes column 2
        // (ener_tol), entry 8 takes column 10 (t2_ig).
        double* const limits[] = {&w.limits.enerTol,  &w.limits.enerIg,   &w.limits.fehszIg,
                                  &w.limits.zsirszIg, &w.limits.szenszIg, &w.limits.hckszIg,
                                  &w.limits.soszIg,   &w.limits.t1Ig,     &w.limits.t2Ig};
        for (int c = 0; c < int(std::size(limits)); ++c)
            *limits[c] = r->value(i, 2 + c).toDouble();
    }
}

// Looks up the current row's work number, reading the table on the first call after a reopen. A
// missing, empty or unknown id gives the default entry rather than an error. The reference can go
// stale when readWorkNumbers() clears the cache, so copy what has to last.
const IntakeList::WorkNumber& IntakeList::rowWorkNumber() {
    static const WorkNumber none;
    if (!m_workNumbersRead) readWorkNumbers();
    const db::Field id = m_rows->findField(kWorkNumberId);
    if (!id.isValid() || id.isNull()) return none;
    const auto it = m_workNumbers.constFind(id.asInteger());
    return it == m_workNumbers.constEnd() ? none : *it;
}

// "k_energia" stands for the lower energy limit; any other name is left to upperLimit().
double IntakeList::rowLimit(const QString& field) {
    const Limits& l = rowWorkNumber().limits;
    return field.compare(QStringLiteral("k_energia"), Qt::CaseInsensitive) == 0 ? l.enerTol
                                                                                : upperLimit(l, field);
}

IntakeList::IntakeList(const IntakeDecl& decl, const IntakeSource& source)
    : m_decl(decl), m_rows(new db::Query(source.sql, source.params)) {
    // The source adds its own fields before the layout is built and before the query is first
    // opened.
    if (source.fields) source.fields(*m_rows);
    build();
}

IntakeList::~IntakeList() = default;

// Acts on the finished band and overrides the declaration: false switches the detail lines on even
// where the declaration has them off.
void IntakeList::setTotalsOnly(bool on) {
    report().detail().enabled = !on;
}

db::Query& IntakeList::openRows() {
    if (m_rows->isActive()) m_rows->close();
    m_rows->open();
    // The limits are read again with the new rows, so a change in munkaszamok shows at the next
    // printing.
    m_workNumbersRead = false;
    m_rows->first();
    return *m_rows;
}

bool IntakeList::beforePrint() {
    openRows();
    m_servedDays.clear();
    for (const Level& level : m_decl.levels) {
        if (!level.perServedDay) continue;
        const db::DataSet& ds = *m_rows;
        const int key = ds.fieldIndex(level.keyField), day = ds.fieldIndex(QStringLiteral("DATUM"));
        // A set of dates per key, because a day usually has several lines: three lines on two
        // dates count as 2. The count covers the whole result before the first footer needs it.
        QHash<QString, QSet<QDate>> days;
        for (int r = 0; r < ds.recordCount(); ++r)
            days[ds.rowValue(r, key).toString()].insert(ds.rowValue(r, day).toDate());
        // The level name in the key keeps equal key values of different levels apart.
        for (auto it = days.cbegin(); it != days.cend(); ++it)
            m_servedDays.insert(level.name + QLatin1Char('|') + it.key(), int(it.value().size()));
    }
    return true;
}

// Takes the group from the current row. The minimum of 1 keeps the division in footValue() defined
// when no count is stored for the key.
int IntakeList::servedDays(const Level& level) const {
    const QString key = m_rows->field(level.keyField).asString();
    return std::max(1, m_servedDays.value(level.name + QLatin1Char('|') + key));
}

// Left edge of a text column. With col equal to the number of columns it gives the width of the
// whole text block: widths 20 and 40 at scale 1 give x(1) = 20.8 and x(2) = 61.6.
double IntakeList::x(int col) const {
    double at = 0;
    for (int i = 0; i < col; ++i)
        at += (m_decl.texts[size_t(i)].width + kGap) * m_scale;
    return at;
}

// Number columns start where the text block ends, so m_textWidth and m_scale must be set before
// this is called.
double IntakeList::numX(int col) const {
    double at = m_textWidth;
    for (int i = 0; i < col; ++i)
        at += (m_decl.cols[size_t(i)].width + kGap) * m_scale;
    return at;
}

// Calculates a footer cell from the group's hidden sums. Shares are formed from the sums, not
// averaged over the lines. A plain sum is divided by the served days or by the level's fixed
// divisor: 14000 over 7 served days prints 2000.
QVariant IntakeList::footValue(const Level& level, const NumCol& c) {
    const report::Report& r = report();
    auto sum = [&](const QString& f) { return r.aggregate(sumName(level.name, f)); };
    switch (c.foot) {
    case Foot::Sum:
        return sum(c.summed()) / (level.perServedDay ? servedDays(level) : level.divisor);
    case Foot::Share:
        return shareOf(sum(c.summed()), sum(QStringLiteral("szenergia")));
    case Foot::SugarMenu:
        return menuSugarShare(sum(QStringLiteral("CUKOR")), sum(QStringLiteral("ENERGIA")));
    case Foot::SugarIssue:
        return issueSugarShare(sum(QStringLiteral("cukor_adag")), sum(QStringLiteral("kaloria_adag")));
    case Foot::None:
        break;
    }
    return QVariant();
}

// Creates the header and footer of one group level. The header names the group and can show the
// limits above their columns; the footer holds hidden sums and the visible cells calculated from
// them.
void IntakeList::buildLevel(report::Group& g, const Level& level) {
    const double w = pageWidth();
    Band& head = g.header();
    head.name = level.name + QStringLiteral("fej");
    head.keepWithNext = true;
    head.height = kLine + (level.headerRule ? 1.5 : 1);
    double hx = 0;
    std::vector<Element*> names;
    // The first field gets 22 and the next starts at 23, so beside the limits it ends exactly at
    // the text block's edge: a block of 100 leaves it 77.
    for (const QString& f : level.header) {
        // The name takes the row when no limits print beside it; beside the
        // limits a long name wraps.
        const double width = hx == 0 ? 22 : (level.limits ? m_textWidth - 23 : w - hx);
        const QRectF box{hx, 0.5, width, kLine};
        const bool name = f.compare(kWorkNumberName, Qt::CaseInsensitive) == 0;
        Element& e =
            name ? head.expression([this] { return rowWorkNumber().name; }, box) : head.dataText(f, box);
        e.name = level.name + QLatin1Char('_') + lower(f);
        e.font.bold = true;
        if (name) e.font.italic = true;
        // Only the fields after the first may wrap; the key keeps its single line.
        if (hx > 0) names.push_back(&e);
        hx += width + 1;
    }
    Element* headRule = level.headerRule ? &head.hLine(0, kLine + 1, w, 0.2) : nullptr;
    if (level.limits) {
        for (size_t i = 0; i < m_decl.cols.size(); ++i) {
            const NumCol& c = m_decl.cols[i];
            if (c.head.isEmpty()) continue;
            const QRectF box{numX(int(i)), 0.5, c.width * m_scale, kLine};
            Element* e = nullptr;
            if (!c.headLow.isEmpty()) {
                // The two limits are formatted here and joined to one text, so the element itself
                // gets no mask. Its box is twice the column's width with the right edge unchanged.
                const QString mask = c.headMask, low = c.headLow, high = c.head;
                // Both limits need room: the box grows to the left.
                e = &head.expression(
                    [this, mask, low, high] {
                        return report::formatValue(mask, rowLimit(low)) + QStringLiteral("-") +
                               report::formatValue(mask, rowLimit(high));
                    },
                    box.adjusted(-box.width(), 0, 0, 0), QString(), Qt::AlignRight);
            } else {
                const QString f = c.head;
                e = &head.expression([this, f] { return rowLimit(f); }, box, c.headMask, Qt::AlignRight);
            }
            e->name = level.name + QLatin1Char('_') + lower(c.head);
            e->font.bold = true;
        }
    }
    if (level.colour) {
        // Copied when the header prints, for the footer cells that compare with it later. The list
        // has a single m_limits, which holds what the last coloured header stored.
        head.beforePrint = [this](Band&, bool&) { m_limits = rowWorkNumber().limits; };
    }
    lists::growingRow(head, names, headRule);

    Band& foot = g.footer();
    foot.name = level.name + QStringLiteral("lab");
    foot.enabled = level.footer;
    foot.height = kLine + 2;
    foot.hLine(0, 0.3, w, 0.2);
    Element& label = foot.label(level.footLabel, {0, 1, m_textWidth, kLine});
    label.name = level.name + QStringLiteral("_felirat");
    label.font.bold = true;
    if (level.perServedDay && level.footLabel.contains(QStringLiteral("%1"))) {
        // Filled in while printing because the count differs from group to group. It is the same
        // count that footValue() divides by, so label and figures agree.
        label.onPrint = [this, level](report::PrintEvent& ev) {
            ev.text = level.footLabel.arg(servedDays(level));
        };
    }
    QSet<QString> summed;
    // Adds one unprinted sum per field and level. Several columns can need the same one, as every
    // share needs szenergia; the set, which ignores case, prevents a second element of the same
    // name.
    auto hiddenSum = [&](const QString& f) {
        if (summed.contains(lower(f))) return;
        summed.insert(lower(f));
        Element& s = foot.aggregate(report::AggregateFunc::Sum, f, {0, 1, 1, kLine});
        s.name = sumName(level.name, f);
        s.enabled = false;
    };
    for (size_t i = 0; i < m_decl.cols.size(); ++i) {
        const NumCol& c = m_decl.cols[i];
        switch (c.foot) {
        case Foot::None:
            // Continues the column loop, not just the switch, so this column gets no footer cell.
            continue;
        case Foot::Sum:
            hiddenSum(c.summed());
            break;
        case Foot::Share:
            hiddenSum(c.summed());
            hiddenSum(QStringLiteral("szenergia"));
            break;
        case Foot::SugarMenu:
            hiddenSum(QStringLiteral("CUKOR"));
            hiddenSum(QStringLiteral("ENERGIA"));
            break;
        case Foot::SugarIssue:
            hiddenSum(QStringLiteral("cukor_adag"));
            hiddenSum(QStringLiteral("kaloria_adag"));
            break;
        }
        const QRectF box{numX(int(i)), 1, c.width * m_scale, kLine};
        // The box reaches 2 further left than the column, since a total can be longer than the
        // figures above it; the right edges stay aligned.
        Element& e =
            foot.expression([this, level, c] { return footValue(level, c); }, box.adjusted(-2, 0, 0, 0),
                            c.footMask.isEmpty() ? c.mask : c.footMask, Qt::AlignRight);
        e.name = level.name + QLatin1Char('_') + lower(c.summed());
        e.font.bold = true;
        if (level.colour && c.colour != Colour::None) {
            const Colour colour = c.colour;
            const QString limit = c.limit;
            const int decimals = maskDecimals(e.format);
            e.onPrint = [this, colour, limit, decimals](report::PrintEvent& ev) {
                // The total as printed (a kcal total printed 500,00 against a limit of 500 is
                // black), compared as a number.
                const double scale = std::pow(10.0, decimals);
                // With two decimals, 500.004 becomes 50000.4, rounds to 50000 and compares as 500,
                // so it does not exceed a limit of 500; 500.006 becomes 500.01 and does.
                const double total = std::round(ev.value.toDouble() * scale) / scale;
                bool red = false;
                // Energy is checked against a lower and an upper limit, the other nutrients
                // against an upper one only.
                if (colour == Colour::Energy)
                    red = energyOutside(total, m_limits.enerTol, m_limits.enerIg);
                else
                    red = aboveLimit(total, upperLimit(m_limits, limit));
                ev.color = red ? QColor(Qt::red) : QColor(Qt::black);
            };
        }
    }
}

// The order matters: the scale comes first, then the text block's width, and only then the
// captions, levels, detail and summary, which place their elements with x() and numX().
void IntakeList::build() {
    setTitle(m_decl.title);
    setLandscape(true);
    setFooter(Footer::FooterLine, m_decl.stampPrefix);
    setDayText(m_decl.dayText);
    report::Report& r = report();
    r.dataSet = m_rows.get();

    double total = 0;
    for (const TextCol& t : m_decl.texts)
        total += t.width + kGap;
    for (const NumCol& c : m_decl.cols)
        total += c.width + kGap;
    // Columns are only ever shrunk, never stretched: declared widths of 300 on a page of 240 give
    // 0.8, while a narrower list keeps 1.
    m_scale = total > pageWidth() ? pageWidth() / total : 1.0;
    m_textWidth = x(int(m_decl.texts.size()));

    const double y = captionTop();
    caption(m_decl.caption1, {0, y, m_textWidth, kLine}).name = QStringLiteral("cim1");
    if (!m_decl.caption2.isEmpty())
        caption(m_decl.caption2, {0, y + kLine, m_textWidth, kLine}).name = QStringLiteral("cim2");
    // Text captions share the second caption line with caption2; number columns use both lines.
    for (size_t i = 0; i < m_decl.texts.size(); ++i)
        if (!m_decl.texts[i].caption.isEmpty())
            caption(m_decl.texts[i].caption, {x(int(i)), y + kLine, m_decl.texts[i].width * m_scale, kLine})
                .name = QStringLiteral("cim2_") + lower(m_decl.texts[i].field);
    for (size_t i = 0; i < m_decl.cols.size(); ++i) {
        const NumCol& c = m_decl.cols[i];
        const QRectF box{numX(int(i)), y, c.width * m_scale, kLine};
        caption(c.caption1, box, Qt::AlignRight).name = QStringLiteral("cim_") + lower(c.summed());
        caption(c.caption2, box.translated(0, kLine), Qt::AlignRight).name =
            QStringLiteral("cim2_") + lower(c.summed());
    }
    captionRule(y + 2 * kLine + 0.5);
    r.pageHeader().height = y + 2 * kLine + 1.5;

    for (const Level& level : m_decl.levels)
        buildLevel(r.addGroup(level.name, level.keyField), level);

    Band& detail = r.detail();
    detail.name = QStringLiteral("tetelek");
    detail.height = kLine;
    detail.enabled = m_decl.detail;
    // The pointer stays good for the printing lambdas because reopening keeps the same query
    // object.
    db::Query* rows = m_rows.get();
    std::vector<Element*> texts;
    for (size_t i = 0; i < m_decl.texts.size(); ++i) {
        const TextCol& t = m_decl.texts[i];
        Element& e = detail.dataText(t.field, {x(int(i)), 0, t.width * m_scale, kLine});
        e.name = lower(t.field);
        texts.push_back(&e);
    }
    // A name longer than its column wraps rather than losing its end.
    lists::growingRow(detail, texts);
    for (size_t i = 0; i < m_decl.cols.size(); ++i) {
        const NumCol& c = m_decl.cols[i];
        // A column without a field exists for its footer figure only and leaves the detail line
        // blank.
        if (c.field.isEmpty()) continue;
        const QString f = c.field;
        // An empty derived value prints as zero.
        Element& e = detail.expression([rows, f] { return rows->field(f).asFloat(); },
                                       {numX(int(i)), 0, c.width * m_scale, kLine}, c.mask, Qt::AlignRight);
        e.name = lower(f);
    }

    if (m_decl.summary) {
        Band& s = r.summary();
        s.name = QStringLiteral("osszesen");
        s.height = kLine + 3;
        s.hLine(0, 0.5, pageWidth(), 0.3);
        Element& l = s.label(m_decl.summaryLabel, {0, 1.5, m_textWidth, kLine});
        l.name = QStringLiteral("osszesen_felirat");
        l.font.bold = true;
        for (size_t i = 0; i < m_decl.cols.size(); ++i) {
            const NumCol& c = m_decl.cols[i];
            // Percentages cannot be added up, so only summed columns get a grand total. It is the
            // plain sum over all rows, without the division by served days or divisor that the
            // group footers apply.
            if (c.foot != Foot::Sum) continue;
            Element& e = s.aggregate(report::AggregateFunc::Sum, c.summed(),
                                     {numX(int(i)) - 2, 1.5, c.width * m_scale + 2, kLine},
                                     c.footMask.isEmpty() ? c.mask : c.footMask);
            e.name = QStringLiteral("ossz_") + lower(c.summed());
            e.font.bold = true;
        }
    }
}

} // namespace nutrition
