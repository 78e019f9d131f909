/*
 * Turns a range of planned menu lines into the figures and the chart of one nutrient category at a
 * time. load() opens the query with just the columns that place a line, and keeps one ChartLine
 * per row with its day slot and work number. compute() then picks the lines of a work number,
 * fetches their nutrient columns in one batch, has value() derive their energies, and folds them
 * into day values, a total and an average that draw() turns into series. The derived values stay
 * in m_data, so load() must come first and a later compute() for the same lines reuses them.
 */
#include "lists/nutrition/intake_chart.h"

#include "lists/nutrition/intake_rows.h"
#include "platform/base/huformat.h"

#include <algorithm>

namespace nutrition {

// The index is the category number used by the switch in compute() and by the lookups in compute()
// and draw(), so moving a row without changing the switch would put one nutrient's title and unit
// on another's values.
const std::vector<Category>& categories() {
    static const std::vector<Category> rows = {
        {"Kategóriák", "Mértékegységek", "", "", "", "", "", ""},
        {"Energia ( Kcal)", "( Kcal)", "ENER_IG", "ENER_TOL", "10 napi energia felhasználás",
         "30 napi energia felhasználás", "( Kcal )", " (Kcal)"},
        {"Fehérje energia %", " %", "FEHSZ_IG", "FEHSZ_TOL", "10 napi fehérje energia %",
         "30 napi fehérje energia %", "( % )", " (%)"},
        {"Zsír energia %", " %", "ZSIRSZ_IG", "ZSIRSZ_TOL", "10 napi zsír energia %",
         "30 napi zsír energia %", "( % )", " (%)"},
        {"Szénhidrát energia %", " %", "SZENSZ_IG", "SZENSZ_TOL", "10 napi szénhidrát energia %",
         "30 napi szénhidrát energia %", "( % )", " (%)"},
        {"Hozzáadott cukor energia %", " %", "HCKSZ_IG", "HCKSZ_TOL", "10 napi hozzáadott cukor energia %",
         "30 napi hozzáadott cukor energia %", "( % )", " (%)"},
        {"Sótartalom (g)", "(g)", "SOSZ_IG", "SOSZ_TOL", "10 napi só felhasználás", "30 napi só felhasználás",
         "( g )", " (g)"},
        {"Cukor (g)", "(g)", "CUKSZ_IG", "CUKSZ_TOL", "10 napi cukor felhasználás",
         "30 napi cukor felhasználás", "( g )", " (g)"},
        {"Kalcium (g)", "(mg)", "T1_IG", "T1_TOL", "10 napi kalcium felhasználás",
         "10 napi kalcium felhasználás", "( mg )", " (mg)"},
    };
    return rows;
}

namespace {

// The lines' columns as the grid shows them. The statement reads the first
// ones of every line of the range; the others are read for the lines a chart
// or the grid asks for.
const char* const kLineColumns[] = {
    "DATUM", "MUNKASZAM",  "ETKNAPSZAK", "RECEPTKOD", "NEV", "ENERGIA",   "FEHERJE",   "ZSIR", "SZENHIDRAT",
    "CUKOR", "KOLESZTERI", "SO",         "T1",        "T2",  "TELE_ZSIR", "TRAN_ZSIR", "KOD",  "id"};
// This list builds the SELECT and also tells readLater() what to leave out, so a column moves from
// the first to the later reading by an edit here alone. load() needs DATUM and MUNKASZAM from it
// for every line.
const QStringList kReadFirst = {QStringLiteral("DATUM"), QStringLiteral("MUNKASZAM"), QStringLiteral("id")};

QStringList readLater() {
    QStringList out;
    for (const char* c : kLineColumns)
        if (!kReadFirst.contains(QLatin1String(c))) out << QLatin1String(c);
    return out;
}

} // namespace

// Only sets the query up; load() opens it. BETWEEN includes both ends, so days = 10 covers 11
// dates, which fit slots 0 to 10 of a span of 10.
IntakeChart::IntakeChart(int span, const QDate& first, int days)
    : m_span(span), m_first(first), m_days(days),
      m_lines(new db::Query(QStringLiteral("SELECT %1 FROM etlaptet WHERE DATUM BETWEEN ? AND ? "
                                           "ORDER BY MUNKASZAM, id")
                                .arg(kReadFirst.join(QStringLiteral(", "))),
                            {first, first.addDays(days)})) {
    m_lines->setColumnsOnDemand(readLater());
    addMenuLineFields(*m_lines, variants::chart);
    // The grid calculates the rows it shows; the chart derives its own values.
    m_lines->setCalcOnRead(true);
}

IntakeChart::~IntakeChart() = default;

QStringList IntakeChart::gridFields() const {
    QStringList out;
    for (const char* c : kLineColumns)
        out << QLatin1String(c);
    // The stored columns are already listed from kLineColumns, so only visible fields of another
    // kind follow.
    for (const db::FieldDef& f : m_lines->fieldDefs())
        if (f.kind != db::FieldKind::Data && f.visible) out << f.name;
    return out;
}

// The old result and the ChartLines are replaced together, because a ChartLine holds a row index
// into that result and could point at another row after a reopen.
void IntakeChart::load() {
    if (m_lines->isActive()) m_lines->close();
    m_lines->open();
    m_data.clear();
    m_data.reserve(size_t(m_lines->recordCount()));
    const db::DataSet& ds = *m_lines;
    auto f = [&ds](const char* name) { return ds.fieldIndex(QString::fromLatin1(name)); };
    // Filled by position, so the order must be that of the members of NutrientFields.
    m_fields = {f("ENERGIA"), f("FEHERJE"), f("ZSIR"), f("SZENHIDRAT"),
                f("CUKOR"),   f("SO"),      f("T1"),   f("T2")};
    const int datum = f("DATUM"), msz = f("MUNKASZAM");
    for (int r = 0; r < ds.recordCount(); ++r) {
        ChartLine l;
        l.row = r;
        // With a start on the 1st, a line of the 4th gets slot 3.
        l.day = int(m_first.daysTo(ds.rowValue(r, datum).toDate()));
        l.munkaszam = ds.rowValue(r, msz).toString();
        m_data.push_back(l);
    }
}

// The valued flag spares the work when another category is computed for the same line. compute()
// calls this after its batch read, because the nutrient columns are not in the first SELECT.
void IntakeChart::value(ChartLine& l) const {
    if (l.valued) return;
    const db::DataSet& ds = *m_lines;
    auto num = [&](int field) { return ds.rowValue(l.row, field).toDouble(); };
    // The same values as the rows' calculated fields.
    Stored s;
    s.energia = num(m_fields.energia);
    s.feherje = num(m_fields.feherje);
    s.zsir = num(m_fields.zsir);
    s.szenhidrat = num(m_fields.szenhidrat);
    s.cukor = num(m_fields.cukor);
    s.so = num(m_fields.so);
    s.t2 = num(m_fields.t2);
    const Derived d = derive(s, variants::chart);
    l.energiaKcal = d.energia_kcal;
    l.cso = d.cso;
    l.cukor = s.cukor;
    l.t1 = num(m_fields.t1);
    // A share that derive() leaves without a value becomes 0 and adds nothing to the day's sums.
    l.szenergia = d.szenergia.value_or(0);
    l.feherjeenergia = d.feherjeenergia.value_or(0);
    l.zsirenergia = d.zsirenergia.value_or(0);
    l.szenhidratenergia = d.szenhidratenergia.value_or(0);
    l.cukorenergia = d.cukorenergia.value_or(0);
    l.valued = true;
}

QStringList IntakeChart::workNumbers() const {
    QStringList out;
    // Comparing with the last entry is enough because the query orders by MUNKASZAM, which puts
    // equal codes side by side.
    for (const ChartLine& l : m_data)
        if (out.isEmpty() || out.back() != l.munkaszam) out << l.munkaszam;
    return out;
}

int IntakeChart::rangeDays() const {
    // Keeps the count between one and the number of slots: days = 40 on a span of 30 gives 31, and
    // a negative days gives 1.
    return std::clamp(m_days + 1, 1, m_span + 1);
}

DayValues IntakeChart::compute(int category, const QString& workNumber) const {
    DayValues v;
    const size_t slotCount = size_t(m_span) + 1;
    v.values.assign(slotCount, 0);
    v.served.assign(slotCount, false);
    std::vector<double> sz(slotCount, 0), part(slotCount, 0);
    const QStringView prefix = QStringView(workNumber).left(3);
    // Amounts (1 and 6 to 8) are added line by line; the energy shares (2 to 5) collect both parts
    // of the fraction per day and divide after the loop.
    const bool sum = category == 1 || category >= 6;
    // The work number's lines that have a slot, their nutrients read in one go.
    std::vector<ChartLine*> taken;
    std::vector<int> rows;
    for (ChartLine& l : m_data) {
        if (QStringView(l.munkaszam).left(3) != prefix) continue;
        // A day past the chart's span has no slot: noted, never written.
        if (l.day < 0 || l.day > m_span) {
            ++v.unslotted;
            continue;
        }
        // The pointers stay valid because m_data neither grows nor shrinks before the loop below
        // has ended.
        taken.push_back(&l);
        if (!l.valued) rows.push_back(l.row);
    }
    m_lines->readOnDemand(rows);
    for (ChartLine* line : taken) {
        ChartLine& l = *line;
        value(l);
        const size_t d = size_t(l.day);
        v.served[d] = true;
        double x = 0;
        switch (category) {
        case 1:
            x = l.energiaKcal;
            break;
        case 2:
            x = l.feherjeenergia;
            break;
        case 3:
            x = l.zsirenergia;
            break;
        case 4:
            x = l.szenhidratenergia;
            break;
        case 5:
            x = l.cukorenergia;
            break;
        case 6:
            x = l.cso;
            break;
        case 7:
            x = l.cukor;
            break;
        case 8:
            x = l.t1;
            break;
        default:
            break;
        }
        if (sum) {
            v.values[d] += x;
            v.total += x;
        } else {
            part[d] += x;
            sz[d] += l.szenergia;
        }
    }
    if (category >= 2 && category <= 5) {
        // Dividing the sums weights each line by its energy: 20 of 100 and 90 of 300 give 110 /
        // 400 = 27.5 %, where the mean of the two line shares would be 25 %.
        for (size_t d = 0; d < slotCount; ++d) {
            if (sz[d] == 0) continue; // no protein, fat or carbohydrate energy: 0
            // The day's share comes from the day's sums of energies.
            v.values[d] = category == 5 ? part[d] * 4.1 / sz[d] / 4.18 * 100 : part[d] / sz[d] * 100;
            v.total += v.values[d];
        }
    }
    v.servedDays = int(std::count(v.served.begin(), v.served.end(), true));
    // A total of 3000 over 2 served days gives 1500, however many days the range covers.
    v.average = v.servedDays > 0 ? v.total / v.servedDays : 0;
    const Category& c = categories().at(size_t(std::clamp(category, 0, 8)));
    v.averageText = QString::number(qint64(hu::roundHalfEven(v.average))) + c.averageUnit;
    return v;
}

chart::LineChart IntakeChart::draw(int category, const DayValues& v, double upper, double lower) const {
    chart::LineChart c;
    const Category& cat = categories().at(size_t(std::clamp(category, 0, 8)));
    c.title = m_span == 30 ? cat.title30 : cat.title;
    c.legend = false;
    c.bottom = chart::Axis{QStringLiteral("Napok száma "), 0, double(m_span), true};
    c.left = chart::Axis{cat.axisTitle, 0, 0, false};
    chart::Series days{QStringLiteral("Series1"), QColor(0, 255, 0), chart::Marker::Square, {}, true};
    chart::Series high{QStringLiteral("Series2"), QColor(255, 0, 0), chart::Marker::Square, {}};
    chart::Series low{QStringLiteral("Series3"), QColor(255, 0, 0), chart::Marker::Square, {}};
    chart::Series avg{QStringLiteral("Series4"), QColor(0, 128, 0), chart::Marker::Square, {}};
    // Every day of the range has its point: a day without menu lines is 0.
    const int shown = std::min(rangeDays(), int(v.values.size()));
    // The limits and the average run across the whole span, but the daily points stop with the
    // range: days = 4 on a span of 10 gives daily points 0 to 4 while the other series reach 10.
    for (int d = 0; d <= m_span; ++d) {
        high.points.emplace_back(d, upper);
        low.points.emplace_back(d, lower);
        if (d < shown) days.points.emplace_back(d, v.values[size_t(d)]);
        avg.points.emplace_back(d, v.average);
    }
    c.series = {days, high, low, avg};
    return c;
}

} // namespace nutrition
