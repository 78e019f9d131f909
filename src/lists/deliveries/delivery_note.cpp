/*
 * Turns one delivery document into a printable report laid over an in-memory table. The
 * constructor does it all in a fixed order: declare the columns, copy the lines, rewind, then
 * build(); preview() and print() only hand over the finished m_report. Head values become fixed
 * label text while building, whereas the owner's details and the footer are read from the settings
 * as the page is printed. headWithPlace() is run by the caller beforehand, because the page header
 * takes the place's name and address from the head it is given.
 */
#include "lists/deliveries/delivery_note.h"

#include "app/settings.h"
#include "lists/list_support.h"
#include "platform/report/formatter.h"
#include "platform/report/preview.h"

#include <cmath>

namespace deliveries {

namespace {

// Copied as text, HOFOK included, so these columns print as stored. A name added to either list
// becomes a column of m_lines and is looked up under the same name in each incoming line.
const char* const kLineFields[] = {"MSZNEV", "NEV", "MEGYSEG", "EGYADAGME", "HOFOK"};
const char* const kLineNumbers[] = {"ADAGSZAM", "KESZLET", "EGYADAG"};

} // namespace

DeliveryNote::DeliveryNote(Version version, const Row& head, const std::vector<Row>& lines)
    : m_version(version), m_head(head) {
    for (const char* f : kLineFields)
        m_lines.addField(QLatin1String(f), db::FieldType::String, 80);
    for (const char* f : kLineNumbers)
        m_lines.addField(QLatin1String(f), db::FieldType::Float);
    m_lines.open();
    for (const Row& l : lines) {
        m_lines.append();
        for (const char* f : kLineFields)
            m_lines.field(QLatin1String(f)).setValue(l.value(QLatin1String(f)).toString());
        for (const char* f : kLineNumbers)
            m_lines.field(QLatin1String(f)).setValue(l.value(QLatin1String(f)).toDouble());
        m_lines.post();
    }
    // The appends leave the cursor on the last line, so the table is rewound before the report is
    // built over it.
    m_lines.first();
    build();
}

DeliveryNote::~DeliveryNote() = default;

QString DeliveryNote::caption() const {
    return m_version == Version::Second
               ? QStringLiteral("Kiszállítás bizonylat 2.sz. variáció")
               : QStringLiteral("Anyagkiadás munkaszámra a foraktár készletébol - bizonylat");
}

QString DeliveryNote::numberLine() const {
    // SORSZAM may still be empty here, and then the line ends after "Sorszáma: ". In the first
    // version a KOD of 1500012 prints as "Sorszáma: 201500012".
    if (m_version == Version::Second)
        return QStringLiteral("Sorszáma: ") + m_head.value(QStringLiteral("SORSZAM")).toString().trimmed();
    return QStringLiteral("Sorszáma: 20") + m_head.value(QStringLiteral("KOD")).toString().trimmed();
}

void DeliveryNote::build() {
    using report::TextStyle;
    report::Report& r = m_report;
    r.name = QStringLiteral("szamlanyomtatas");
    r.title = caption();
    // The report keeps a pointer to m_lines, so the table must live as long as the report. A
    // copied note would still point at the first note's table, which the deleted copy operations
    // rule out.
    r.dataSet = &m_lines;
    r.printIfEmpty = true;
    r.firstPageHeader = true;
    r.lastPageFooter = true;
    auto head = [this](const char* f) { return m_head.value(QLatin1String(f)).toString(); };
    // The styles build on one another: bold starts from the report's own font, big from bold, and
    // captionStyle further down from bold again. A change to r.font has to come before this line
    // to reach them.
    TextStyle bold = r.font;
    bold.bold = true;
    TextStyle big = bold;
    big.pointSize = 14;

    report::Band& ph = r.pageHeader();
    ph.height = 78;
    auto& owner = ph.label(QString(), QRectF(0, 0, 90, 6), Qt::AlignHCenter);
    owner.name = QStringLiteral("QRLtulajnev");
    owner.font = bold;
    // Read at print time, so the label is created empty and shows whatever the setting holds when
    // the page is made.
    owner.onPrint = [](report::PrintEvent& e) { e.text = ufooldal::tulajnev; };
    auto& ownerAddress = ph.label(QString(), QRectF(0, 6, 90, 6), Qt::AlignHCenter);
    ownerAddress.name = QStringLiteral("QRLtulajcim");
    ownerAddress.onPrint = [](report::PrintEvent& e) {
        e.text = ufooldal::tulajvaros + QLatin1Char(' ') + ufooldal::tulajcim;
    };
    ph.label(QStringLiteral("Szállítási hely:"), QRectF(100, 0, 30, 6));
    ph.label(head("VEVONEV"), QRectF(130, 0, 60, 6)).font = bold;
    ph.label(head("VEVOCIM"), QRectF(130, 6, 60, 6)).name = QStringLiteral("vevocim");
    ph.label(head("AVNEV1"), QRectF(130, 12, 60, 6)).name = QStringLiteral("AVNEV1");
    auto& title = ph.label(QStringLiteral("Árukísérő jegy"), QRectF(40, 20, 60, 8));
    title.font = big;
    auto& number = ph.label(numberLine(), QRectF(100, 20, 90, 8));
    number.name = QStringLiteral("QRLabel17");
    number.font = big;
    ph.label(QStringLiteral("Elkészítése:"), QRectF(0, 32, 30, 6));
    ph.label(head("ELKESZITES"), QRectF(30, 32, 50, 6)).font = bold;
    ph.label(QStringLiteral("A fogyaszthatósági idő az elkészítéstől "), QRectF(100, 32, 90, 6));
    // The stored text is set between the two fixed parts: a FOGYASZTH of "3 óra" gives "számítva 3
    // óra-ig."
    ph.label(QStringLiteral("számítva ") + head("FOGYASZTH") + QStringLiteral("-ig."), QRectF(100, 38, 90, 6))
        .font = bold;
    ph.label(QStringLiteral("Tálalókonyhára érkezés:"), QRectF(100, 46, 50, 6));
    ph.label(QStringLiteral("Kiszállítása:"), QRectF(0, 44, 30, 6));
    ph.label(head("KISZALLITA"), QRectF(30, 44, 60, 6)).font = bold;
    ph.label(QStringLiteral("Étkezés tipusa:"), QRectF(0, 54, 30, 6));
    ph.hLine(0, 64, 190);
    // The column captions in a smaller type; a caption longer than its column
    // takes a second line rather than running past the paper's edge.
    TextStyle captionStyle = bold;
    captionStyle.pointSize = 8;
    // Caption boxes start at 65.5 and are 7.5 high, so two lines end at 73, just above the rule
    // drawn at 73.5.
    auto columnCaption = [&](const QString& text, const QRectF& box, Qt::Alignment a) {
        report::Element& e = ph.label(text, box, a);
        e.font = captionStyle;
        e.wordWrap = true;
    };
    columnCaption(QStringLiteral("Munkaszám"), QRectF(0, 65.5, 40, 7.5), Qt::AlignLeft);
    columnCaption(QStringLiteral("Étel megnevezése"), QRectF(62, 65.5, 50, 7.5), Qt::AlignLeft);
    // One caption covers two detail columns here: 112 to 141 spans KESZLET (112 to 130) and its
    // unit MEGYSEG (131 to 141). The next caption does the same for EGYADAG and EGYADAGME, so
    // moving a detail column means moving its caption too.
    columnCaption(QStringLiteral("Teljes mennyiség"), QRectF(112, 65.5, 29, 7.5), Qt::AlignRight);
    columnCaption(QStringLiteral("Egy adag mennyisége"), QRectF(142, 65.5, 30, 7.5), Qt::AlignRight);
    columnCaption(QStringLiteral("Hőfoka °C"), QRectF(174, 65.5, 16, 7.5), Qt::AlignRight);
    ph.hLine(0, 73.5, 190);

    report::Band& d = r.detail();
    d.height = 6;
    // This paper goes out with the food: the work number's name wraps in its
    // column and the portions stand apart from it, at the column's right.
    auto& workNumber = d.dataText(QStringLiteral("MSZNEV"), QRectF(0, 0, 39, 5));
    workNumber.name = QStringLiteral("MSZNEV");
    auto& portions = d.dataText(QStringLiteral("ADAGSZAM"), QRectF(40, 0, 20, 5), QString(), Qt::AlignRight);
    portions.name = QStringLiteral("ADAGSZAM");
    // The handler gets the row's field in e.value and replaces the printed text only; the number
    // in the table stays as it is.
    portions.onPrint = [](report::PrintEvent& e) {
        e.text = report::formatFloat(QStringLiteral("#### fő"), e.value.toDouble());
    };
    auto& dish = d.dataText(QStringLiteral("NEV"), QRectF(62, 0, 49, 5));
    dish.name = QStringLiteral("NEV");
    auto& total = d.dataText(QStringLiteral("KESZLET"), QRectF(112, 0, 18, 5), QString(), Qt::AlignRight);
    total.name = QStringLiteral("KESZLET");
    total.onPrint = [](report::PrintEvent& e) {
        e.text = report::formatFloat(QString(), e.value.toDouble());
    };
    d.dataText(QStringLiteral("MEGYSEG"), QRectF(131, 0, 10, 5)).name = QStringLiteral("MEGYSEG");
    auto& one = d.dataText(QStringLiteral("EGYADAG"), QRectF(142, 0, 18, 5), QString(), Qt::AlignRight);
    one.name = QStringLiteral("EGYADAG");
    // A single portion is held to two decimals, while the total above is formatted without a
    // pattern.
    one.onPrint = [](report::PrintEvent& e) {
        e.text = report::formatFloat(QStringLiteral("0.00"), e.value.toDouble());
    };
    d.dataText(QStringLiteral("EGYADAGME"), QRectF(161, 0, 10, 5)).name = QStringLiteral("EGYADAGME");
    d.dataText(QStringLiteral("HOFOK"), QRectF(172, 0, 18, 5), QString(), Qt::AlignRight).name =
        QStringLiteral("HOFOK");
    // Both references were taken before further elements joined the band, so this relies on a band
    // not moving its elements as it grows.
    lists::growingRow(d, {&workNumber, &dish});

    report::Band& s = r.summary();
    s.height = 40;
    s.label(QStringLiteral("+ 1 adag ételminta ( 10 dkg )"), QRectF(62, 2, 80, 6));
    s.hLine(10, 22, 60);
    s.label(QStringLiteral("Átadó"), QRectF(10, 23, 60, 6), Qt::AlignHCenter);
    s.hLine(120, 22, 60);
    s.label(QStringLiteral("Átvevő"), QRectF(120, 23, 60, 6), Qt::AlignHCenter);
    s.label(QStringLiteral(
                "Jelmagyarázat:  Hütést nem igényel HTNI      A gyári csomagoláson jelzett ideig:  CsJI"),
            QRectF(0, 32, 190, 6));

    // Called once both bands have all their labels, as a label added later would not be covered.
    lists::fitLabels(ph);
    lists::fitLabels(s);

    report::Band& f = r.pageFooter();
    f.height = 8;
    auto& footer = f.label(QString(), QRectF(0, 1, 190, 6));
    footer.name = QStringLiteral("QRLabel35");
    footer.onPrint = [](report::PrintEvent& e) { e.text = ufooldal::lablecszoveg; };
}

bool DeliveryNote::preview(QWidget* parent) {
    return report::preview(m_report, parent);
}

bool DeliveryNote::print() {
    return report::printReport(m_report);
}

// Works on a copy and leaves the caller's head alone. AVKOD is trimmed before the lookup, and if
// several places share the number, the one with the lowest id is used. When no place matches, both
// values become empty text, so the note can still be printed, with a blank destination.
Row headWithPlace(db::Connection& conn, const Row& head) {
    Row out = head;
    const auto places =
        rowsOf(conn, QStringLiteral("SELECT NEV, CIM FROM kiszallitasok WHERE KOD = ? ORDER BY id LIMIT 1"),
               {head.value(QStringLiteral("AVKOD")).toString().trimmed()});
    out.insert(QStringLiteral("VEVONEV"),
               places.empty() ? QString() : places.front().value(QStringLiteral("NEV")));
    out.insert(QStringLiteral("VEVOCIM"),
               places.empty() ? QString() : places.front().value(QStringLiteral("CIM")));
    return out;
}

} // namespace deliveries
