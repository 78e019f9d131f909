/*
 * Builds two kinds of delivery printout: the tickets that go with the dishes of one day and meal,
 * and summaries of portions. TicketPrint reads heads and lines once in its constructor, puts the
 * heads into the in-memory table that drives the report, and refills a second table with the
 * current ticket's lines while printing. SummaryPrint takes ready rows or has periodRows total
 * them in the database, and one build method lays out both cases. Queries run through DbThread;
 * the layouts work on what was already fetched.
 */
#include "lists/deliveries/ticket_prints.h"

#include "common/dolgozom.h"
#include "common/list_support.h"
#include "common/settings.h"
#include "lists/deliveries/tickets.h"
#include "platform/base/huformat.h"
#include "platform/db/dbthread.h"
#include "platform/report/formatter.h"
#include "platform/report/preview.h"

#include <QHash>

#include <map>

namespace deliveries::tickets {

namespace {

// These strings serve both as column names in the stored rows and as field names in the report's
// table, so a name added here is copied and can be printed without further code.
const char* const kHeadFields[] = {"KOD", "SPECETKNEV", "MUNKASZAM", "AVKOD", "AVNEV", "ETKEZONEV", "AVNEV1"};
const char* const kLineFields[] = {"NEV", "EGYADAGME", "MEGYSEG"};
// Used by index together with kMeals, SummaryRow::portions and the column headings in
// SummaryPrint::build. The order must be the same in all of them, or portions land under another
// meal.
const char* const kPortionCols[] = {"REGGELI", "TIZORAI", "EBED", "UZSONNA", "VACSORA"};

QString value(const Row& r, const char* f) {
    return r.value(QLatin1String(f)).toString();
}

report::TextStyle boldOf(const report::TextStyle& base) {
    report::TextStyle b = base;
    b.bold = true;
    return b;
}

// Prints an amount with three decimals. A null amount prints as blank, so that it can be told from
// a real zero.
void quantity(report::Element& e) {
    e.onPrint = [](report::PrintEvent& ev) {
        ev.text =
            ev.value.isNull() ? QString() : report::formatFloat(QStringLiteral("0.000"), ev.value.toDouble());
    };
}

// The kitchen's name and address across the top.
void ownerLine(report::Band& b, const report::TextStyle& bold) {
    // Two boxes of 95 share the line's width of 190. The labels are created empty and take their
    // text from the session at the moment of printing.
    auto& owner = b.label(QString(), QRectF(0, 0, 95, 5));
    owner.name = QStringLiteral("QRLtulajnev");
    owner.font = bold;
    owner.onPrint = [](report::PrintEvent& e) { e.text = session::current().tulajnev; };
    auto& address = b.label(QString(), QRectF(95, 0, 95, 5), Qt::AlignRight);
    address.name = QStringLiteral("QRLtulajcim");
    address.font = bold;
    address.onPrint = [](report::PrintEvent& e) { e.text = session::current().tulajcim; };
}

} // namespace

// Selects the heads that get a ticket: the code starts with the day, the meal type starts with the
// wanted letter, and there is at least something ordered. The order by code, then id, is the order
// of the printed tickets.
std::vector<Row> printedHeads(db::Connection& conn, const QDate& day, QChar meal) {
    const QString dayKey = hu::shortDate(day).left(10);
    std::vector<Row> out;
    for (Row& h : db::DbThread::instance().call([&] {
             return rowsOf(conn,
                           QStringLiteral("SELECT * FROM mszkifej_kiszal3 WHERE kod LIKE ? ORDER BY kod, id"),
                           {dayKey + QLatin1Char('%')});
         })) {
        const QString kod = value(h, "KOD");
        const QString tip = value(h, "ETK_TIP");
        // LIKE compares by the column's collation, so the day prefix is checked again exactly. The
        // emptiness test must come before at(0), which needs a character to be there.
        if (kod.left(10) != dayKey || tip.isEmpty() || tip.at(0) != meal) continue;
        // A null portion count converts to 0 and is skipped as well.
        if (h.value(QStringLiteral("OSSZADAG")).toLongLong() == 0) continue;
        out.push_back(std::move(h));
    }
    return out;
}

// The order of the steps matters: the heads decide which lines are kept, both are in place before
// the report's table is filled, and the layout comes last because it binds to that table.
TicketPrint::TicketPrint(db::Connection& conn, const QDate& day, QChar meal, Layout layout) : m_meal(meal) {
    m_headRows = printedHeads(conn, day, meal);
    // Maps a document code to its position in m_headRows, so that one query can fetch the whole
    // day's lines and share them out, instead of one query for each ticket.
    QHash<QString, int> index;
    for (size_t i = 0; i < m_headRows.size(); ++i)
        index.insert(codes::codeKey(value(m_headRows[i], "KOD")), int(i));
    // Parallel to m_headRows: the lines of head i are in m_lineRows[i], and a head without lines
    // keeps an empty list.
    m_lineRows.resize(m_headRows.size());
    if (!m_headRows.empty())
        for (Row& l : db::DbThread::instance().call([&] {
                 return rowsOf(conn,
                               QStringLiteral("SELECT kod, nev, egyadag, egyadagme, keszlet, megyseg FROM "
                                              "mktet_kiszal3 WHERE kod LIKE ? ORDER BY kod, id"),
                               {hu::shortDate(day).left(10) + QLatin1Char('%')});
             })) {
            const auto it = index.constFind(codes::codeKey(value(l, "KOD")));
            // The query finds the lines of every meal of the day. Those whose head was filtered
            // out, for another meal or for having no portions, are not in the index and are
            // dropped here.
            if (it != index.constEnd()) m_lineRows[size_t(*it)].push_back(std::move(l));
        }

    for (const char* f : kHeadFields)
        m_heads.addField(QLatin1String(f), db::FieldType::String, 80);
    // A text field, because the date is formatted when the row is filled and printed as it stands.
    m_heads.addField(QStringLiteral("DATUM"), db::FieldType::String, 12);
    m_heads.addField(QStringLiteral("OSSZADAG"), db::FieldType::Integer);
    m_heads.addField(QStringLiteral("IDX"), db::FieldType::Integer);
    m_heads.open();
    for (size_t i = 0; i < m_headRows.size(); ++i) {
        const Row& h = m_headRows[i];
        m_heads.append();
        for (const char* f : kHeadFields)
            m_heads.field(QLatin1String(f)).setValue(value(h, f));
        m_heads.field(QStringLiteral("DATUM"))
            .setValue(hu::shortDate(h.value(QStringLiteral("DATUM")).toDate()));
        m_heads.field(QStringLiteral("OSSZADAG")).setValue(h.value(QStringLiteral("OSSZADAG")).toLongLong());
        // The link from the printed head back to its lines: fillLines reads this position and
        // looks it up in m_lineRows.
        m_heads.field(QStringLiteral("IDX")).setValue(qint64(i));
        m_heads.post();
    }
    m_heads.first();
    for (const char* f : kLineFields)
        m_lines.addField(QLatin1String(f), db::FieldType::String, 80);
    m_lines.addField(QStringLiteral("EGYADAG"), db::FieldType::Float);
    m_lines.addField(QStringLiteral("KESZLET"), db::FieldType::Float);
    m_lines.open();

    m_report.name = QStringLiteral("hozarfelhlista");
    // The preview and the PDF are titled after what they hold.
    m_report.title = QStringLiteral("Ételkisérő jegyek");
    // The report keeps pointers to this object's tables, and its callbacks capture this. The
    // TicketPrint therefore has to stay where it is, alive, for as long as the report is used.
    m_report.dataSet = &m_heads;
    m_report.printIfEmpty = true;
    if (layout == Layout::A4)
        buildA4();
    else
        buildCompact();
}

TicketPrint::~TicketPrint() = default;

// Called before the rows of each ticket. It replaces the contents of m_lines with the lines of the
// head on which m_heads stands, so a single line table serves all tickets.
void TicketPrint::fillLines() {
    m_lines.emptyTable();
    // The report is printed even without heads, and then there is no IDX to read; the line table
    // just stays empty.
    if (m_heads.isEmpty() || m_heads.eof()) return;
    const size_t i = size_t(m_heads.field(QStringLiteral("IDX")).asInteger());
    for (const Row& l : m_lineRows[i]) {
        m_lines.append();
        for (const char* f : kLineFields)
            m_lines.field(QLatin1String(f)).setValue(value(l, f));
        for (const char* f : {"EGYADAG", "KESZLET"})
            if (!l.value(QLatin1String(f)).isNull())
                m_lines.field(QLatin1String(f)).setValue(l.value(QLatin1String(f)).toDouble());
        m_lines.post();
    }
    // Appending leaves the cursor on the last line, while printing has to start from the first.
    m_lines.first();
}

// The line band of both layouts. The A4 ticket also shows the amount and unit of one portion; the
// compact one gives that room to the dish name, which is 100 wide instead of 70.
void TicketPrint::addLineBand(bool a4) {
    report::SubDetail& s = m_report.addSubDetail(QStringLiteral("tetelek"), &m_lines);
    s.printIfEmpty = true;
    // This is where head and lines are joined: the refill has to happen after the report moved to
    // the next head and before it reads the first line.
    s.beforeRows = [this] { fillLines(); };
    report::Band& b = s.band();
    b.height = 5;
    report::Element& dish = b.dataText(QStringLiteral("NEV"), QRectF(0, 0, a4 ? 70 : 100, 4.5));
    dish.name = QStringLiteral("NEV");
    dish.dataSet = &m_lines;
    if (a4) {
        auto& one = b.dataText(QStringLiteral("EGYADAG"), QRectF(72, 0, 18, 4.5), QString(), Qt::AlignRight);
        one.name = QStringLiteral("EGYADAG");
        quantity(one);
        b.dataText(QStringLiteral("EGYADAGME"), QRectF(91, 0, 12, 4.5)).name = QStringLiteral("EGYADAGME");
    }
    // Keeps the total to the right of what precedes it: the unit of one portion ends at 103 on A4,
    // the dish name at 100 on the compact ticket. The captions in buildA4 and buildCompact are
    // placed by the same numbers and have to move along.
    const double x = a4 ? 106 : 102;
    auto& total = b.dataText(QStringLiteral("KESZLET"), QRectF(x, 0, 20, 4.5), QString(), Qt::AlignRight);
    total.name = QStringLiteral("KESZLET");
    quantity(total);
    b.dataText(QStringLiteral("MEGYSEG"), QRectF(x + 21, 0, 12, 4.5)).name = QStringLiteral("MEGYSEG");
    b.label(QStringLiteral("______ C / ______ C"), QRectF(150, 0, 40, 4.5));
    lists::fitLabels(b);
    // A long dish name wraps; the ticket's line grows.
    lists::growingRow(b, {&dish});
}

// The made and use-by dates on one row, the meal and the ordered portions below.
void TicketPrint::datesAndMeal(report::Band& d, const report::TextStyle& bold, double datesY, double mealY) {
    d.label(QStringLiteral("Készült:"), QRectF(112, datesY, 16, 5));
    d.dataText(QStringLiteral("DATUM"), QRectF(128, datesY, 22, 5)).name = QStringLiteral("keszult");
    d.label(QStringLiteral("Fogyasztható:"), QRectF(150, datesY, 22, 5));
    // The use-by date is the day of making, so both elements read DATUM and differ only in their
    // names.
    d.dataText(QStringLiteral("DATUM"), QRectF(172, datesY, 22, 5)).name = QStringLiteral("fogyaszthato");
    // The title can be fixed text, as one TicketPrint covers a single meal.
    auto& meal = d.label(mealTitle(m_meal), QRectF(0, mealY, 90, 5));
    meal.name = QStringLiteral("etkezes");
    meal.font = bold;
    d.label(QStringLiteral("Rendelt adag:"), QRectF(100, mealY, 25, 5)).font = bold;
    auto& ordered = d.dataText(QStringLiteral("OSSZADAG"), QRectF(125, mealY, 20, 5));
    ordered.name = QStringLiteral("osszadag");
    ordered.font = bold;
}

// Lays out the full ticket: a head of 46, one row of 5 or more for each dish and a footer of 30.
// With three one-line dishes that makes 46 + 15 + 30 = 91. The owner's line is part of the head,
// so each ticket carries it and can be cut off and used alone.
void TicketPrint::buildA4() {
    report::Report& r = m_report;
    const report::TextStyle bold = boldOf(r.font);
    report::TextStyle big = bold;
    big.pointSize = 12;
    report::Band& d = r.detail();
    d.name = QStringLiteral("jegy");
    d.height = 46;
    ownerLine(d, bold);
    d.hLine(0, 5.5, 190);
    d.label(QStringLiteral("Ételkisérő jegy"), QRectF(60, 6.5, 70, 6), Qt::AlignHCenter).font = big;
    d.dataText(QStringLiteral("KOD"), QRectF(132, 7, 58, 5)).name = QStringLiteral("kod");
    // Field and element share a name, the element's in lower case: AVNEV1 is printed by the
    // element avnev1.
    auto boldField = [&](const char* f, const QRectF& box) {
        auto& e = d.dataText(QLatin1String(f), box);
        e.name = QString::fromLatin1(f).toLower();
        e.font = bold;
    };
    boldField("SPECETKNEV", QRectF(0, 13, 90, 5));
    boldField("MUNKASZAM", QRectF(100, 13, 40, 5));
    boldField("AVKOD", QRectF(0, 18, 20, 5));
    boldField("AVNEV", QRectF(21, 18, 90, 5));
    boldField("ETKEZONEV", QRectF(112, 18, 78, 5));
    boldField("AVNEV1", QRectF(0, 23, 110, 5));
    datesAndMeal(d, bold, 23, 29);
    // The column captions in a smaller type, on two lines where they need them.
    report::TextStyle captionStyle = bold;
    captionStyle.pointSize = 8;
    auto columnCaption = [&](const QString& text, const QRectF& box, Qt::Alignment a = Qt::AlignLeft) {
        report::Element& e = d.label(text, box, a);
        e.font = captionStyle;
        e.wordWrap = true;
    };
    columnCaption(QStringLiteral("Étel"), QRectF(0, 35.5, 70, 8));
    columnCaption(QStringLiteral("1 adag me és me egysége"), QRectF(72, 35.5, 31, 8));
    columnCaption(QStringLiteral("Kiszállítandó menny."), QRectF(106, 35.5, 40, 8));
    columnCaption(QStringLiteral("Átad       /     Átvét"), QRectF(150, 35.5, 40, 8));
    d.hLine(0, 44, 190);
    // Three tickets a page.
    d.beforePrint = [this](report::Band& b, bool&) {
        // m_onPage counts the tickets finished on the current page. The first three see 0, 1 and 2
        // and stay; the fourth sees 3, asks for a new page and sets the count back to 0, and its
        // own footer then makes it 1. The flag has to be cleared in the other branch, because the
        // same band object prints every ticket and would otherwise keep breaking.
        if (m_onPage < 3) {
            b.forceNewPage = false;
        } else {
            b.forceNewPage = true;
            m_onPage = 0;
        }
    };
    // Must come before the next line, which finds the sub-detail by the name given to it there.
    addLineBand(true);
    report::Band& f = r.subDetail(QStringLiteral("tetelek"))->footer();
    f.name = QStringLiteral("jegylab");
    f.height = 30;
    f.label(QStringLiteral("+ minden ételből 100g ételminta ( 10 dkg )"), QRectF(0, 1, 90, 5));
    f.label(QStringLiteral("A készétel fogyasztható az elkészítéstől számított 3 óráig !"),
            QRectF(92, 1, 98, 5), Qt::AlignRight);
    // The literals hold accented letters in UTF-8, so they are converted with fromUtf8 and not
    // through Latin-1.
    const char* const boxes[] = {"Átadó (expediálás ideje ) ____________", "Szállító",
                                 "Átvevő ( átvétel ideje ) ____________"};
    for (int i = 0; i < 3; ++i) {
        // Boxes of 62 at a step of 63.5 start at 0, 63.5 and 127; the last ends at 189, just
        // inside the width of 190.
        f.rect(QRectF(i * 63.5, 7, 62, 12));
        f.label(QString::fromUtf8(boxes[i]), QRectF(i * 63.5 + 1, 14, 60, 5));
    }
    f.label(QStringLiteral(
                "Jelmagyarázat:  Hütést nem igényel HTNI      A gyári csomagoláson jelzett ideig:  CsJI"),
            QRectF(0, 20, 190, 5));
    f.rect(QRectF(0, 26, 190, 2));
    lists::fitLabels(d);
    lists::fitLabels(f);
    // Counting happens in the footer, so a ticket counts only once its last part is out.
    f.afterPrint = [this](report::Band&) { ++m_onPage; };
    // Each run of the report starts from zero. Without this a count left by an earlier run would
    // break the page too soon.
    r.beforePrint = [this](report::Report&) {
        m_onPage = 0;
        return true;
    };
}

// Lays out the shorter ticket. The owner's line moves to the page header and is printed once a
// page, the head shrinks to 34 and the footer to 16. No limit of tickets is set for a page, so
// m_onPage plays no part here.
void TicketPrint::buildCompact() {
    report::Report& r = m_report;
    const report::TextStyle bold = boldOf(r.font);
    report::TextStyle big = bold;
    big.pointSize = 12;
    report::Band& ph = r.pageHeader();
    ph.height = 8;
    ownerLine(ph, bold);
    ph.hLine(0, 6, 190);

    report::Band& d = r.detail();
    d.name = QStringLiteral("jegy");
    d.height = 34;
    d.label(QStringLiteral("Ételkisérő jegy"), QRectF(0, 1, 60, 6)).font = big;
    d.dataText(QStringLiteral("KOD"), QRectF(62, 1.5, 60, 5)).name = QStringLiteral("kod");
    d.dataText(QStringLiteral("SPECETKNEV"), QRectF(0, 7, 90, 5)).name = QStringLiteral("specetknev");
    d.dataText(QStringLiteral("MUNKASZAM"), QRectF(100, 7, 40, 5)).name = QStringLiteral("munkaszam");
    d.dataText(QStringLiteral("AVKOD"), QRectF(0, 12, 20, 5)).name = QStringLiteral("avkod");
    d.dataText(QStringLiteral("AVNEV"), QRectF(21, 12, 90, 5)).name = QStringLiteral("avnev");
    d.dataText(QStringLiteral("ETKEZONEV"), QRectF(112, 12, 78, 5)).name = QStringLiteral("etkezonev");
    d.label(QStringLiteral("A készétel fogyasztható újramelegítéstől számított 3 óráig !"),
            QRectF(0, 17, 110, 5));
    datesAndMeal(d, bold, 17, 22);
    d.label(QStringLiteral("Étel"), QRectF(0, 28, 100, 5)).font = bold;
    d.label(QStringLiteral("Mennyiség"), QRectF(102, 28, 40, 5)).font = bold;
    d.label(QStringLiteral("Átad / Átvét"), QRectF(150, 28, 40, 5)).font = bold;
    addLineBand(false);
    // Relies on addLineBand having just created the sub-detail of this name.
    report::Band& f = r.subDetail(QStringLiteral("tetelek"))->footer();
    f.name = QStringLiteral("jegylab");
    f.height = 16;
    const char* const boxes[] = {"Átadó (expediálás ideje )", "Gépkocsi vezető", "Átvevő ( átvétel ideje )"};
    for (int i = 0; i < 3; ++i) {
        f.rect(QRectF(i * 63.5, 1, 62, 10));
        f.label(QString::fromUtf8(boxes[i]), QRectF(i * 63.5 + 1, 6, 60, 5));
    }
    f.rect(QRectF(0, 12, 190, 2));
    lists::fitLabels(d);
    lists::fitLabels(f);
}

bool TicketPrint::preview(QWidget* parent) {
    return report::preview(m_report, parent);
}

std::vector<SummaryRow> periodRows(db::Connection& conn, const QDate& from, const QDate& to, PeriodKey key) {
    // Grouped by the whole code (the column's collation ignores case and
    // trailing blanks); each head adds the portion column of its own meal.
    // The heads are grouped by meal letter too, so that a row picks its
    // column once; the roll-up row closing each code carries the code's
    // first head.
    const QString column = key == PeriodKey::Place ? QStringLiteral("avkod") : QStringLiteral("etkezokod");
    // Builds one CASE expression that picks a head's portion column by the first letter of its
    // meal type. BINARY makes the match case-sensitive, and a type that starts with none of the
    // letters adds 0.
    QString pick = QStringLiteral("CASE BINARY LEFT(etk_tip, 1)");
    for (size_t m = 0; m < 5; ++m)
        pick += QStringLiteral(" WHEN '%1' THEN %2")
                    .arg(QString(QLatin1Char(kMeals[m])), QString::fromLatin1(kPortionCols[m]).toLower());
    pick += QStringLiteral(" ELSE 0 END");
    std::vector<SummaryRow> rows;
    // The lambda fills rows by reference, so this depends on call returning only when both queries
    // are done.
    db::DbThread::instance().call([&] {
        // COALESCE turns a missing meal type into an empty string. A null in the meal column can
        // then only come from ROLLUP, which is how the loop below recognises the row that closes a
        // code.
        const db::ResultPtr g = conn.select(
            QStringLiteral("SELECT MIN(id), COALESCE(BINARY LEFT(etk_tip, 1), '') AS meal, SUM(%1) "
                           "FROM mszkifej_kiszal3 WHERE datum >= ? AND datum <= ? "
                           "GROUP BY %2, meal WITH ROLLUP")
                .arg(pick, column),
            {from, to});
        QHash<qint64, size_t> byFirst;
        QStringList ids;
        // Collects the meal rows of the current code until its roll-up row arrives. For a code
        // with 10 breakfasts and 20 lunches it reaches 10, 0, 20, 0, 0, is copied into a new
        // SummaryRow and cleared for the next code.
        std::array<qint64, 5> portions{};
        // The last row is the grand total.
        for (size_t i = 0; i + 1 < g->rowCount(); ++i) {
            if (!g->value(i, 1).isNull()) {
                const QString meal = g->value(i, 1).toString();
                for (size_t m = 0; m < 5; ++m)
                    if (meal == QLatin1Char(kMeals[m])) portions[m] += g->value(i, 2).toLongLong();
                continue;
            }
            // On the roll-up row MIN(id) spans all meals of the code, so it names the earliest
            // head of the whole group.
            const qint64 first = g->value(i, 0).toLongLong();
            byFirst.insert(first, rows.size());
            ids << QString::number(first);
            rows.emplace_back();
            rows.back().portions = portions;
            portions = {};
        }
        // A line is named after the first head met.
        for (qsizetype start = 0; start < ids.size(); start += 1000) {
            // The names are fetched in blocks of 1000 ids to keep the IN list bounded. The rows
            // may come back in any order, so byFirst leads each one to its summary row.
            const db::ResultPtr n = conn.select(
                QStringLiteral(
                    "SELECT id, avkod, avnev, etkezokod, etkezonev FROM mszkifej_kiszal3 WHERE id IN (%1)")
                    .arg(ids.mid(start, 1000).join(QLatin1Char(','))));
            for (size_t i = 0; i < n->rowCount(); ++i) {
                SummaryRow& row = rows[byFirst.value(n->value(i, 0).toLongLong())];
                row.kod = n->value(i, 1).toString();
                row.nev = n->value(i, 2).toString();
                row.etkezokod = n->value(i, 3).toString();
                row.etkezonev = n->value(i, 4).toString();
            }
        }
    });
    // Both groupings are sorted by the eater's code. The sort is stable, so rows with equal keys
    // keep the order in which the database returned the groups.
    std::stable_sort(rows.begin(), rows.end(), [](const SummaryRow& a, const SummaryRow& b) {
        return codes::codeKey(a.etkezokod) < codes::codeKey(b.etkezokod);
    });
    return rows;
}

// The daily summary: its rows come ready from the caller and no query is run. The first column
// shows the eater's code.
SummaryPrint::SummaryPrint(const std::vector<SummaryRow>& rows, const QString& dayText)
    : ListFrame(QStringLiteral("szamlanyomtatas")), m_rows(rows) {
    setTitle(QStringLiteral("Adott nap kiszállitási összesítője"));
    setDayText(dayText);
    report().title = QStringLiteral("Anyagkiadás munkaszámra a főraktár készletéből - bizonylat");
    build(true, true);
}

SummaryPrint::SummaryPrint(db::Connection& conn, const QDate& from, const QDate& to, PeriodKey key)
    : ListFrame(QStringLiteral("szamlanyomtatas")) {
    setRowsRequired();
    {
        // The braces end the wait box as soon as the rows are there, before the report is built.
        WaitBox wait;
        m_rows = periodRows(conn, from, to, key);
    }
    setTitle(key == PeriodKey::Place ? QStringLiteral("Kiszállitási összesítője dátumtolig")
                                     : QStringLiteral("Kiszállitási összesítője dátumtolig (részletes)"));
    setDayText(hu::shortDate(from) + QLatin1Char(' ') + hu::shortDate(to));
    report().title = key == PeriodKey::Place
                         ? QStringLiteral("Adott napra történő kiszállitások ( kodra összegezve )")
                         : QStringLiteral("Adott napra történő kiszállitások ( tételes kodra összegezve )");
    // The first column follows the grouping: the eater's code when grouped by eater, otherwise the
    // place's code.
    build(false, key == PeriodKey::Eater);
}

// Needs m_rows filled beforehand and runs once for each object, since it adds up into m_totals and
// adds fields to m_data.
void SummaryPrint::build(bool daily, bool eaterFirst) {
    setAddress(Address::Town);
    setFooter(Footer::FooterLine);
    for (const SummaryRow& row : m_rows)
        for (size_t m = 0; m < 5; ++m)
            m_totals[m] += row.portions[m];
    m_data.addField(QStringLiteral("ELSO"), db::FieldType::String, 20);
    m_data.addField(QStringLiteral("NEV"), db::FieldType::String, 80);
    m_data.addField(QStringLiteral("ETKEZONEV"), db::FieldType::String, 45);
    for (const char* f : kPortionCols)
        m_data.addField(QLatin1String(f), db::FieldType::Integer);
    m_data.open();
    for (const SummaryRow& row : m_rows) {
        m_data.append();
        // One field holds whichever code leads the line, so the layout below is the same for every
        // kind of summary.
        m_data.field(QStringLiteral("ELSO")).setValue(eaterFirst ? row.etkezokod : row.kod);
        m_data.field(QStringLiteral("NEV")).setValue(row.nev);
        m_data.field(QStringLiteral("ETKEZONEV")).setValue(row.etkezonev);
        for (size_t m = 0; m < 5; ++m)
            m_data.field(QLatin1String(kPortionCols[m])).setValue(row.portions[m]);
        m_data.post();
    }
    m_data.first();
    report::Report& r = report();
    r.dataSet = &m_data;
    const double y = captionTop();
    caption(QStringLiteral("Kiszállítási név és megnevezése"), QRectF(0, y, 80, lists::kRow));
    caption(QStringLiteral("Étkező személy megnevezése"), QRectF(80, y, 50, lists::kRow));
    const char* const heads[] = {"Reggeli", "Tízórai", "Ebéd", "Uzsonna", "Vacsora"};
    // Five columns of 12 start at 130 and end at 190. The headings, the detail row and the totals
    // all use this formula, which keeps them in line.
    for (int m = 0; m < 5; ++m)
        caption(QString::fromUtf8(heads[m]), QRectF(130 + m * 12, y, 12, lists::kRow), Qt::AlignRight);
    captionRule(y + lists::kRow + 0.5);
    // The header ends 1.5 below the caption row, which leaves room for the rule drawn 0.5 below
    // it.
    r.pageHeader().height = y + lists::kRow + 1.5;
    report::Band& d = r.detail();
    d.height = lists::kRow;
    d.dataText(QStringLiteral("ELSO"), QRectF(0, 0, 22, lists::kRow)).name = QStringLiteral("elso");
    d.dataText(QStringLiteral("NEV"), QRectF(22, 0, 58, lists::kRow)).name = QStringLiteral("nev");
    d.dataText(QStringLiteral("ETKEZONEV"), QRectF(80, 0, 50, lists::kRow)).name =
        QStringLiteral("etkezonev");
    for (int m = 0; m < 5; ++m)
        d.dataText(QLatin1String(kPortionCols[m]), QRectF(130 + m * 12, 0, 12, lists::kRow), QString(),
                   Qt::AlignRight)
            .name = QString::fromLatin1(kPortionCols[m]).toLower();
    report::Band& s = r.summary();
    s.height = 2 * lists::kRow;
    s.hLine(0, 0.5, pageWidth());
    s.label(QStringLiteral("Adagszámok összesen: "), QRectF(60, 1.5, 70, lists::kRow)).font.bold = true;
    for (int m = 0; m < 5; ++m) {
        // The daily summary prints the lunch total with two decimals.
        const QString text = daily && m == 2
                                 ? report::formatFloat(QStringLiteral("0.00"), double(m_totals[size_t(m)]))
                                 : QString::number(m_totals[size_t(m)]);
        auto& e = s.label(text, QRectF(130 + m * 12, 1.5, 12, lists::kRow), Qt::AlignRight);
        // Gives the totals names of their own, such as ossz_reggeli, apart from the detail element
        // reggeli.
        e.name = QStringLiteral("ossz_") + QString::fromLatin1(kPortionCols[m]).toLower();
        e.font.bold = true;
    }
}

} // namespace deliveries::tickets
