/*
 * Builds three printouts of issue documents: one document for a work number with its values per
 * portion, a daily voucher, and a settlement that sets the allowed cost of each day against the
 * actual one. The two make functions lay bands over data sets of the caller; their callbacks keep
 * a reference to head, so it must outlive the report. The settlement works from its own data:
 * gatherDays fills a memory table with the documents and m_days with the day figures, and the
 * bands then read both while printing.
 */
#include "stock/issue_prints.h"

#include "common/settings.h"
#include "common/allergen_names.h"
#include "common/code_key.h"
#include "platform/base/huformat.h"
#include "platform/db/memtable.h"
#include "platform/report/formatter.h"
#include "stock/document_forms.h"
#include "stock/issue_rules.h"

namespace stock {

using report::Band;
using report::Element;
using namespace print;

namespace {

QString workNumberName(const QString& kod) {
    return rowByCode(QStringLiteral("munkaszamok"), kod).value(QStringLiteral("NEV")).toString();
}

} // namespace

// Every name is followed by a comma, the last one too: two names A and B give "Allergének: A,B,".
// Without codes just the caption remains.
QString allergenLine(db::Connection& c, const QStringList& codes) {
    const menuprint::AllergenNames names = menuprint::AllergenNames::load(c);
    QString line = QStringLiteral("Allergének: ");
    for (const QString& code : menuprint::AllergenNames::distinct(codes))
        line += names.shortName(code) + QLatin1Char(',');
    return line;
}

// The rectangles are left, top, width and height. y moves down one kLine per header row, and the
// column captions are placed from its last value, so a new row has to advance y as well.
std::unique_ptr<report::Report> Tfmunkaszamra_kianyom::make(db::DataSet& head, db::DataSet& lines) {
    auto r = documentReport(QStringLiteral("Anyagkiadás munkaszámra"), lines);
    Band& h = r->pageHeader();
    h.label(QStringLiteral("MUNKASZÁMRA"), {150, 18, 40, kLine}, Qt::AlignRight).font.bold = true;
    Element& kod = headField(h, head, "KOD", {140, 18 + kLine, 50, 7}, {}, Qt::AlignRight);
    kod.font.bold = true;
    kod.font.pointSize = 14;
    h.label(QStringLiteral("KIADÁS"), {150, 18 + kLine + 7, 40, kLine}, Qt::AlignRight).font.bold = true;
    double y = 20;
    h.label(QStringLiteral("Recept :"), {0, y, 35, kLine});
    headField(h, head, "RECEPT", {35, y, 15, kLine});
    headField(h, head, "AVNEV", {51, y, 85, kLine});
    y += kLine;
    h.label(QStringLiteral("Fözött adagok száma"), {0, y, 35, kLine});
    headField(h, head, "ADAGSZAM", {35, y, 20, kLine}, QStringLiteral("0"));
    y += kLine;
    h.label(QStringLiteral("Munkaszám és megnevezése:"), {0, y, 45, kLine});
    headField(h, head, "AVKOD", {45, y, 18, kLine});
    // The name is looked up by the head's AVKOD when the callback runs, not while the layout is
    // built.
    computed(h, QStringLiteral("munkaszamnev"),
             [&head] { return workNumberName(head.field(QStringLiteral("AVKOD")).asString()); },
             {64, y, 72, kLine});
    y += kLine;
    h.label(QStringLiteral("Kiállitás dátuma:"), {0, y, 35, kLine});
    headField(h, head, "DATUM", {35, y, 25, kLine});
    h.label(QStringLiteral("bsz.száma"), {70, y, 20, kLine});
    headField(h, head, "BIZSZAM", {90, y, 30, kLine});
    // Columns leave a gap of one or two units: the name starts at 23, is 62 wide and ends at 85,
    // and the quantity starts at 86. The last column ends at 190, so widening one means shifting
    // or narrowing others.
    addColumns(*r, h, y + kLine + 2,
               {{"Anyagkód", "CIKKSZAM", 0, 22, "", false},
                {"Áru,szolgáltatás megnevezése", "NEV", 23, 62, "", false},
                {"Mennyisége", "KESZLET", 86, 20, "0.00", true},
                {"M.egysége", "MEGYSEG", 108, 15, "", false},
                {"Egységára", "EGYSEGAR", 124, 22, "###,##0.00", true},
                {"Értéke", "szamitott_ertek", 147, 28, "###,###,##0.00", true},
                {"V.%", "SZAZALEK1", 176, 14, "0.##", true}});

    Band& sum = r->summary();
    sum.name = QStringLiteral("SummaryBand1");
    sum.label(QStringLiteral("Az anyagátadás összértéke elszámolói áron"), {60, 2, 90, kLine}).font.bold =
        true;
    // The printed total is the head's stored SZAMLFT; the report does not add up the lines.
    headField(sum, head, "SZAMLFT", {150, 2, 40, kLine}, QStringLiteral("### ### ##0.00 Ft"), Qt::AlignRight)
        .font.bold = true;
    // The values of one portion; none when the document has no portions.
    auto perPortion = [&head](const char* field, bool kcal = false) {
        // Returns a callback for one head field. It keeps the bare field pointer, so the name must
        // be a string that lives as long as the report, as the literals in the tables below do.
        // With 0 portions the result is an invalid value, which also avoids the division by zero.
        return [&head, field, kcal]() -> QVariant {
            const double portions = head.field(QStringLiteral("ADAGSZAM")).asFloat();
            if (portions == 0) return QVariant();
            const double v = head.field(QLatin1String(field)).asFloat() / portions;
            // KALORIA is printed as kJ, and the kcal row divides the same figure by 4.18. A total
            // of 8360 for 4 portions gives 2090 kJ and 2090 / 4.18 = 500 kcal. The format pads to
            // nine characters, hence the trim.
            return kcal ? report::formatText(QStringLiteral("%9.2N"), {v / 4.18}).trimmed()
                        : QVariant(report::formatFloat(QStringLiteral("0.00"), v));
        };
    };
    struct Item {
        const char* caption;
        const char* field;
        const char* unit;
        bool kcal;
    };
    // left and right are printed side by side, row by row. The loop below runs to a fixed 6, so
    // both tables need exactly that many entries, or the bound must change with them.
    const Item left[] = {{"Energia tartalom ( 1 adag ) ", "KALORIA", "KJoule", false},
                         {"Energia tartalom ( 1 adag ) ", "KALORIA", "Kcal", true},
                         {"Zsir tartalom ( 1 adag ) ", "ZSIR", " (g)", false},
                         {"Cukor tartalom ( 1 adag ) ", "CUKOR", " (g)", false},
                         {"Telített zsír ( 1 adag ) ", "TELE_ZSIR", " (g)", false},
                         {"Kalcimum ( 1 adag ) ", "T1", " (mg)", false}};
    const Item right[] = {{"Koleszterin tartalom ( 1 adag ) ", "KOLESZTERI", "(mg)", false},
                          {"Fehérje tartalom ( 1 adag ) ", "FEHERJE", "(g)", false},
                          {"Szénhidrát tartalom ( 1 adag ) ", "SZENHIDRAT", "(g)", false},
                          {"Só tartalom ( 1 adag ) ", "SO", "(g)", false},
                          {"Transz zsír ( 1 adag ) ", "TRAN_ZSIR", "(g)", false},
                          {"Nátrium ( 1 adag ) ", "T2", "(mg)", false}};
    double py = 4 + kLine;
    for (int i = 0; i < 6; ++i) {
        const double iy = py + i * kLine;
        for (int side = 0; side < 2; ++side) {
            const Item& it = side == 0 ? left[i] : right[i];
            // The right half is the left one moved by 95: its captions start at 95, its values at
            // 145 and its units at 171.
            const double x = side * 95;
            sum.label(QString::fromUtf8(it.caption), {x, iy, 50, kLine});
            // KALORIA appears twice, so the kcal row gets a suffix in its element name:
            // adag_kaloria and adag_kaloria_kcal. Without it two elements would share one name.
            computed(sum,
                     QStringLiteral("adag_%1%2")
                         .arg(QString::fromLatin1(it.field).toLower(),
                              it.kcal ? QStringLiteral("_kcal") : QString()),
                     perPortion(it.field, it.kcal), {x + 50, iy, 25, kLine}, {}, Qt::AlignRight);
            sum.label(QString::fromUtf8(it.unit), {x + 76, iy, 18, kLine});
        }
    }
    py += 6 * kLine + 1;
    // The nine codes are read from the head when the callback runs. The names come through the
    // main connection, since make is given none.
    Element& allergens = computed(sum, QStringLiteral("allergenek"),
                                  [&head] {
                                      QStringList codes;
                                      for (int i = 1; i <= 9; ++i)
                                          codes << head.field(QStringLiteral("ALER%1").arg(i)).asString();
                                      return allergenLine(db::Connection::main(), codes);
                                  },
                                  {0, py, kWidth, kLine});
    // A long list wraps and the element grows downwards. The signatures start five lines below its
    // top, which leaves room for that.
    allergens.wordWrap = true;
    allergens.autoStretch = true;
    signatures(sum, py + 5 * kLine,
               {QStringLiteral("Kiállította"), QStringLiteral("Átadó"), QStringLiteral("Átvevő")});
    sum.height = py + 7 * kLine;
    return r;
}

// The plain voucher has no recipe, portions or nutrients. It reads the same kind of head and line
// fields as the report above, and its total is again the head's SZAMLFT rather than a sum over the
// printed lines.
std::unique_ptr<report::Report> Tfmunkaszamra_kianyom_ossz::make(db::DataSet& head, db::DataSet& lines) {
    auto r =
        documentReport(QStringLiteral("Napi anyagkiadási  bizonylat"), lines, QStringLiteral("Készült: "));
    Band& h = r->pageHeader();
    double y = 20;
    h.label(QStringLiteral("Kiállitás dátuma:"), {0, y, 30, kLine});
    headField(h, head, "DATUM", {30, y, 30, kLine});
    h.label(QStringLiteral("bsz.száma"), {110, y, 20, kLine});
    headField(h, head, "BIZSZAM", {130, y, 25, kLine});
    headField(h, head, "KOD", {156, y, 34, kLine}, {}, Qt::AlignRight).font.bold = true;
    // One mask serves the price and value columns and the total below, so the three amounts keep
    // the same format.
    const char* money = "###,###,##0.00 Ft";
    addColumns(*r, h, y + kLine + 2,
               {{"Anyagkód", "CIKKSZAM", 0, 22, "", false},
                {"Áru,szolgáltatás megnevezése", "NEV", 23, 70, "", false},
                {"Mennyisége", "KESZLET", 94, 20, "0.00", true},
                {"", "MEGYSEG", 115, 12, "", false},
                {"Egységár", "EGYSEGAR", 128, 28, money, true},
                {"Értéke", "szamitott_ertek", 157, 33, money, true}});
    Band& sum = r->summary();
    sum.name = QStringLiteral("SummaryBand1");
    sum.label(QStringLiteral("Értéke összesen: "), {100, 2, 50, kLine}).font.bold = true;
    headField(sum, head, "SZAMLFT", {150, 2, 40, kLine}, QString::fromLatin1(money), Qt::AlignRight)
        .font.bold = true;
    signatures(sum, 22,
               {QStringLiteral("Átvevő"), QStringLiteral("Átadó"), QStringLiteral("Kiállitotta"),
                QStringLiteral("Utalványozó"), QStringLiteral("Ellenőr")});
    sum.height = 28;
    return r;
}

// ---- norm settlement

Tfpfelhasznalasoknyom::Tfpfelhasznalasoknyom(const QString& workNumber, const QDate& from, const QDate& to,
                                             const QString& fromText, const QString& toText)
    : ListFrame(QStringLiteral("szamlaknyomtatas")) {
    setTitle(QStringLiteral("Normaelszámolások"));
    setAddress(Address::Town);
    setFooter(Footer::FooterLine, QStringLiteral("Nyomtatva: "));
    setDayText(QStringLiteral("Vizsgált időintervallum : ") + rangeText(fromText, toText));
    // This must run before the layout: it creates the table that becomes the report's data set and
    // computes the totals for the summary band.
    gatherDays(workNumber, from, to);

    report::Report& r = report();
    r.dataSet = m_rows.get();
    const double y = captionTop();
    // The name is fetched once, while the report is built. The code is trimmed just for the
    // heading; gatherDays was given it as it came.
    const QVariantMap wn = rowByCode(QStringLiteral("munkaszamok"), workNumber);
    report::Band& head = r.pageHeader();
    head.label(QStringLiteral("Vizsgált munkaszám: ") + workNumber.trimmed() + QLatin1Char(' ') +
                   wn.value(QStringLiteral("NEV")).toString(),
               {0, y, pageWidth(), kLine})
        .name = QStringLiteral("munkaszam");
    const double cy = y + kLine + 1;
    // The bands below repeat these left edges and widths as plain numbers (42, 67, 106 and 145 for
    // the amounts). Moving a column here means moving its elements in the group header, detail,
    // footer and summary too.
    struct Col {
        const char* caption;
        double x, w;
        bool right;
    } const cols[] = {{"Napok.sz.", 0, 16, false},
                      {"Dátum", 17, 24, false},
                      {"Létszám", 42, 24, true},
                      {"Felhasználható össz", 67, 38, true},
                      {"Tényleges felh.érték", 106, 38, true},
                      {"megtakaritás/tullépés", 145, 45, true}};
    for (const Col& c : cols)
        caption(QString::fromUtf8(c.caption), {c.x, cy, c.w, kLine},
                c.right ? Qt::AlignRight : Qt::AlignLeft);
    captionRule(cy + kLine + 0.5);
    head.height = cy + kLine + 1.5;

    // A new group starts when DATUM changes, so the rows must arrive in date order. The query in
    // gatherDays sorts them that way; otherwise a day could be printed in several groups.
    report::Group& g = r.addGroup(QStringLiteral("nap"), QStringLiteral("DATUM"));
    Band& gh = g.header();
    gh.name = QStringLiteral("csoportfej");
    gh.height = kLine;
    // The day is remembered as its header prints. The header and footer callbacks look up their
    // figures by m_current, so the footer does not depend on which row the data set has reached by
    // then.
    gh.beforePrint = [this](Band&, bool&) { m_current = m_rows->field(QStringLiteral("DATUM")).asDate(); };
    // value returns a copy of the day's entry, looked up at each call, so the callbacks follow
    // m_current instead of the state at construction.
    auto day = [this] { return m_days.value(m_current); };
    computed(gh, QStringLiteral("napszam"), [day] { return day().number; }, {0, 0, 16, kLine});
    gh.dataText(QStringLiteral("DATUM"), {17, 0, 24, kLine}).name = QStringLiteral("fej_datum");
    gh.label(QStringLiteral("norma számitása"), {67, 0, 38, kLine}, Qt::AlignRight);
    computed(
        gh, QStringLiteral("norma"), [day] { return day().norm; }, {106, 0, 38, kLine},
        QStringLiteral("0.00 Ft/fő"), Qt::AlignRight);

    // One row per document: its portions and its value. The allowed amount exists just per day, so
    // that column stays empty here and is filled in the footer.
    Band& detail = r.detail();
    detail.name = QStringLiteral("tetelek");
    detail.height = kLine;
    detail.dataText(QStringLiteral("DATUM"), {17, 0, 24, kLine}).name = QStringLiteral("datum");
    detail.dataText(QStringLiteral("ADAGSZAM"), {42, 0, 24, kLine}, QStringLiteral("0 fő"), Qt::AlignRight)
        .name = QStringLiteral("adagszam");
    detail.dataText(QStringLiteral("SZAMLFT"), {106, 0, 38, kLine}, QStringLiteral("0.00 Ft"), Qt::AlignRight)
        .name = QStringLiteral("szamlft");

    Band& gf = g.footer();
    gf.name = QStringLiteral("csoportlab");
    gf.height = kLine + 1;
    computed(gf, QStringLiteral("lab_datum"), [this] { return hu::shortDate(m_current); },
             {17, 0, 24, kLine});
    gf.label(QStringLiteral("Osszesen:"), {0, 0, 16, kLine}).font.bold = true;
    const QString mask = QStringLiteral("0.00");
    computed(
        gf, QStringLiteral("letszam"), [day] { return day().headcount; }, {42, 0, 24, kLine}, mask,
        Qt::AlignRight);
    computed(
        gf, QStringLiteral("felhasznalhato"), [day] { return day().allowed; }, {67, 0, 38, kLine}, mask,
        Qt::AlignRight);
    computed(
        gf, QStringLiteral("tenyleges"), [day] { return day().actual; }, {106, 0, 38, kLine}, mask,
        Qt::AlignRight);
    // A positive result is a saving and a negative one an overrun: 24000 allowed against 25000
    // spent prints -1000.
    computed(
        gf, QStringLiteral("megtakaritas"), [day] { return day().allowed - day().actual; },
        {145, 0, 45, kLine}, mask, Qt::AlignRight);
    gf.hLine(0, kLine + 0.5, kWidth, 0.1);

    // These totals are finished in gatherDays and not summed up during printing, so printing the
    // report again does not change them.
    Band& sum = r.summary();
    sum.name = QStringLiteral("SummaryBand1");
    sum.height = 2 * kLine + 2;
    sum.label(QStringLiteral("Létszám összesen"), {0, 1, 40, kLine}).font.bold = true;
    computed(
        sum, QStringLiteral("ossz_letszam"), [this] { return hu::number(m_headcount); }, {42, 1, 24, kLine},
        {}, Qt::AlignRight);
    const QString total = QStringLiteral("%9.2N");
    auto money = [total](double v) { return report::formatText(total, {v}).trimmed(); };
    computed(
        sum, QStringLiteral("ossz_felhasznalhato"), [this, money] { return money(m_allowed); },
        {67, 1, 38, kLine}, {}, Qt::AlignRight);
    computed(
        sum, QStringLiteral("ossz_tenyleges"), [this, money] { return money(m_actual); }, {106, 1, 38, kLine},
        {}, Qt::AlignRight);
    computed(
        sum, QStringLiteral("ossz_megtakaritas"), [this, money] { return money(m_allowed - m_actual); },
        {145, 1, 45, kLine}, {}, Qt::AlignRight);
}

// The documents of the work number in the period, one row each, and the
// days they fall on. A document counts by its work number's whole code: one
// that holds only the first characters of a longer code is another's.
void Tfpfelhasznalasoknyom::gatherDays(const QString& workNumber, const QDate& from, const QDate& to) {
    const QString own = workNumber;
    // The equality in the SQL narrows the rows, but the database may compare by its own collation.
    // The match that counts is the one on codeKey, made below for the headcounts and the documents
    // alike.
    const QString ownKey = codes::codeKey(own);
    auto heads = db::Connection::main().select(
        QStringLiteral("SELECT KOD, DATUM, AVKOD, ADAGSZAM, NORMA, SZAMLFT FROM mszkifej "
                       "WHERE DATUM BETWEEN ? AND ? AND AVKOD = ? ORDER BY DATUM, KOD, id"),
        {from, to, own});
    // The work number's headcount per day (the first row of a day counts).
    QHash<QDate, double> headcount;
    // The order by id settles which row is the first of a day; later rows of the same day are
    // ignored, not added.
    auto counts = db::Connection::main().select(
        QStringLiteral("SELECT MUNKASZAM, DATUM, LETSZAM FROM munkaszam_letszam WHERE "
                       "DATUM BETWEEN ? AND ? AND MUNKASZAM = ? ORDER BY id"),
        {from, to, own});
    for (size_t i = 0; i < counts->rowCount(); ++i)
        if (codes::codeKey(counts->value(i, 0).toString()) == ownKey &&
            !headcount.contains(counts->value(i, 1).toDate()))
            headcount.insert(counts->value(i, 1).toDate(), counts->value(i, 2).toDouble());

    // m_rows owns the table; the local pointer is kept to define its fields and fill it.
    auto* rows = new db::MemTable;
    m_rows.reset(rows);
    using db::FieldType;
    rows->addField(QStringLiteral("KOD"), FieldType::String, 8);
    rows->addField(QStringLiteral("DATUM"), FieldType::Date);
    rows->addField(QStringLiteral("ADAGSZAM"), FieldType::Float);
    rows->addField(QStringLiteral("SZAMLFT"), FieldType::Float);
    rows->open();
    for (size_t i = 0; i < heads->rowCount(); ++i) {
        const QString avkod = heads->value(i, 2).toString();
        if (codes::codeKey(avkod) != ownKey) continue;
        const QDate day = heads->value(i, 1).toDate();
        const double portions = heads->value(i, 3).toDouble();
        const double value = heads->value(i, 5).toDouble();
        // The first document of a day opens its entry and sets its norm; the NORMA of later
        // documents that day is not used. The number is the entry count before the insert plus
        // one, so days are numbered from 1 in date order.
        auto it = m_days.find(day);
        if (it == m_days.end()) {
            Day d;
            d.number = int(m_days.size()) + 1;
            d.norm = heads->value(i, 4).toDouble();
            it = m_days.insert(day, d);
        }
        // A recorded headcount takes precedence, even one of 0. Without it the largest portion
        // count of the day is used, not the sum: documents of 40 and 60 portions give 60. The
        // values, by contrast, are added up.
        const double counted = headcount.contains(day) ? headcount.value(day) : portions;
        it->headcount = std::max(it->headcount, counted);
        it->actual += value;
        rows->append();
        rows->field(QStringLiteral("KOD")).setValue(heads->value(i, 0));
        rows->field(QStringLiteral("DATUM")).setAsDate(day);
        rows->field(QStringLiteral("ADAGSZAM")).setAsFloat(portions);
        rows->field(QStringLiteral("SZAMLFT")).setAsFloat(value);
        rows->post();
    }
    // A separate pass is needed because a later document can still raise the headcount of its day.
    // With 60 people and a norm of 400 the day is allowed 60 * 400 = 24000. Days that have a
    // headcount but no document are not in m_days, so they do not enter the totals.
    for (Day& d : m_days) {
        d.allowed = d.headcount * d.norm;
        m_headcount += d.headcount;
        m_allowed += d.allowed;
        m_actual += d.actual;
    }
}

Tfpfelhasznalasoknyom::~Tfpfelhasznalasoknyom() = default;

} // namespace stock
