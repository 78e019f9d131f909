/*
 * Lays out the printed forms of stock documents and a period list of purchases from producers.
 * Each make() starts from documentReport(), which sets up the shared page frame and ties the
 * report to the document lines. It then fills the page header, lets addColumns() place the line
 * table and fix the header height, and ends with totals and signatures in the summary band. Head
 * values are read through references when the report prints, so both data sets must outlive it,
 * while partner data is copied when the report is built. The producers' list instead gathers its
 * rows into a memory table in its constructor and prints through ListFrame.
 */
#include "stock/document_prints.h"

#include "common/settings.h"
#include "platform/base/huformat.h"
#include "platform/db/connection.h"
#include "platform/db/memtable.h"
#include "platform/report/formatter.h"
#include "platform/report/preview.h"
#include "stock/document_forms.h"
#include "stock/receipt_rules.h"

namespace stock {

using report::Band;
using report::Element;
using namespace print;

namespace {

// Finds the partner by the AVKOD of the head's current row. The result is a snapshot, so a report
// built from it does not follow later moves of the head.
QVariantMap supplierOf(db::DataSet& head) {
    return rowByCode(QStringLiteral("ugyfelek"), head.field(QStringLiteral("AVKOD")).asString());
}

// Passes net value, tax, payment mode and a session setting to receiptGross(). Every printed gross
// total of a single document goes through here, so the total row and the acknowledgement sentence
// of the purchase note cannot drift apart.
double gross(db::DataSet& head) {
    return receiptGross(
        head.field(QStringLiteral("SZAMLFT")).asFloat(), head.field(QStringLiteral("AFA_ERTEK")).asFloat(),
        head.field(QStringLiteral("FIZMOD")).asString(), session::current().otrekerekiteskell);
}

} // namespace

namespace print {

// Fills the text when the element prints, so the caption given to label() is just a placeholder.
// The function moves into a handler stored in the element, so whatever it captures by reference
// must live as long as the report.
void bindText(Element& e, std::function<QString()> text) {
    e.onPrint = [text = std::move(text)](report::PrintEvent& ev) { ev.text = text(); };
}

// The frame of a document print: the owner and the header words at the
// top, the title, and the print time with the footer line at the bottom.
std::unique_ptr<report::Report> documentReport(const QString& title, db::DataSet& lines,
                                               const QString& stampPrefix) {
    auto r = std::make_unique<report::Report>();
    r->name = QStringLiteral("szamlanyomtatas");
    // Only the report's own title is trimmed; the title label further down prints the text exactly
    // as passed, including the leading blank that the receipt form gives.
    r->title = title.trimmed();
    r->font.family = QStringLiteral("Arial");
    r->font.pointSize = 8;
    // The report keeps a plain pointer and does not own the lines.
    r->dataSet = &lines;
    // Rewinds the lines before printing, because their cursor may have been left on another row by
    // whoever used the data set last.
    r->beforePrint = [&lines](report::Report&) {
        lines.first();
        return true;
    };
    Band& head = r->pageHeader();
    head.name = QStringLiteral("PageHeaderBand1");
    Element& owner = head.label(QStringLiteral("tulajnev"), {0, 0, 95, kLine});
    owner.name = QStringLiteral("tulajnev");
    owner.font.bold = true;
    bindText(owner, [] { return session::current().tulajnev; });
    Element& town = head.label(QStringLiteral("tulajvaros"), {0, kLine, 95, kLine});
    town.name = QStringLiteral("tulajvaros");
    bindText(town, [] { return session::current().tulajvaros; });
    Element& w1 = head.label(QStringLiteral("fejlecszo1"), {110, 0, 80, kLine}, Qt::AlignRight);
    w1.name = QStringLiteral("fejlecszo1");
    w1.font.bold = true;
    bindText(w1, [] { return session::current().fejlecszo1; });
    Element& w2 = head.label(QStringLiteral("fejlecszo2"), {110, kLine, 80, kLine}, Qt::AlignRight);
    w2.name = QStringLiteral("fejlecszo2");
    bindText(w2, [] { return session::current().fejlecszo2; });
    // The title box runs from 11 to 18, which is why the forms place their own header content at
    // 18 or lower. Moving or enlarging it means shifting the fixed positions in each make().
    Element& t = head.label(title, {0, 11, kWidth, 7}, Qt::AlignHCenter);
    t.name = QStringLiteral("cim");
    t.font.pointSize = 14;
    t.font.bold = true;

    Band& foot = r->pageFooter();
    foot.name = QStringLiteral("PageFooterBand1");
    foot.hLine(0, 0, kWidth, 0.2);
    // The time stamp takes the first 60 units of the footer and the session's footer line gets the
    // rest of the width, so the two boxes have to be changed together.
    Element& stamp = foot.systemData(report::SystemData::DateTime, {0, 0.8, 60, 3.5}, stampPrefix);
    stamp.name = QStringLiteral("nyomtatva");
    stamp.font.pointSize = 7;
    Element& line = foot.label(QStringLiteral("lablecszoveg"), {60, 0.8, kWidth - 60, 3.5}, Qt::AlignRight);
    line.name = QStringLiteral("lablec");
    line.font.pointSize = 7;
    bindText(line, [] { return session::current().lablecszoveg; });
    foot.height = 5;
    return r;
}

// A field of the head (not the report's lines) in a band.
Element& headField(Band& band, db::DataSet& head, const char* field, const QRectF& box, const QString& mask,
                   Qt::Alignment align) {
    Element& e = band.dataText(QString::fromLatin1(field), box, mask, align);
    // Points this one element at the head; the report itself runs over the lines, and both sets
    // can have a column of the same name.
    e.dataSet = &head;
    // The prefix keeps head elements apart from the detail elements, which addColumns() names by
    // the bare lower-case field. AFA_ERTEK becomes fej_afa_ertek, for example.
    e.name = QStringLiteral("fej_") + QString::fromLatin1(field).toLower();
    return e;
}

// A computed text in a band.
Element& computed(Band& band, const QString& name, std::function<QVariant()> value, const QRectF& box,
                  const QString& mask, Qt::Alignment align) {
    Element& e = band.expression(std::move(value), box, mask, align);
    e.name = name;
    return e;
}

// Column captions in the header band at y and the detail band's fields.
void addColumns(report::Report& r, Band& head, double y, const std::vector<Column>& cols) {
    // Caption and field of a column share the same x, width and alignment, so they stay in line
    // although they sit in different bands. The caption is placed at y in the header, the field at
    // 0 in the detail band, whose height is one text row.
    Band& detail = r.detail();
    detail.name = QStringLiteral("tetelek");
    detail.height = kLine;
    for (const Column& c : cols) {
        const Qt::Alignment a = c.right ? Qt::AlignRight : Qt::AlignLeft;
        head.label(QString::fromUtf8(c.caption), {c.x, y, c.w, kLine}, a).font.bold = true;
        // A column with an empty field name gets its caption but no detail element, which leaves a
        // blank column on paper. The expiry column of the receipt form is made this way. The
        // pointer itself must not be null, as its first character is read.
        if (!*c.field) continue;
        Element& e =
            detail.dataText(QString::fromLatin1(c.field), {c.x, 0, c.w, kLine}, QString::fromUtf8(c.mask), a);
        e.name = QString::fromLatin1(c.field).toLower();
    }
    head.hLine(0, y + kLine + 0.5, kWidth, 0.3);
    // Sets the final height of the header, ending it 1 unit below the rule. Whatever a form adds
    // to the header has to fit above this, so the y passed in must already clear all its other
    // rows.
    head.height = y + kLine + 1.5;
}

void signatures(Band& band, double y, const QStringList& titles) {
    // Splits the page width into equal slots, one for each title, so the list must not be empty.
    // Within a slot the line is inset by 5 on both sides, hence the width of w - 10, and the title
    // is centred just under it.
    const double w = kWidth / titles.size();
    for (int i = 0; i < titles.size(); ++i) {
        band.hLine(i * w + 5, y, w - 10, 0.2);
        band.label(titles[i], {i * w + 5, y + 0.5, w - 10, kLine}, Qt::AlignHCenter);
    }
}

} // namespace print

// Zero marks the original. Other values are cut to a whole number and raised by one, so 1 prints
// "2. másolat" and 2 prints "3. másolat".
QString copyLabel(double potlFt) {
    if (potlFt == 0) return QStringLiteral("Eredeti példány");
    return QStringLiteral("%1. másolat").arg(qint64(potlFt) + 1);
}

// Gives an empty text both when the document reverses nothing and when the reversed document is
// not found, so the line stays blank in either case. Otherwise the storno code is looked up in
// kulbefej, and the sentence quotes that row's DCSEKKSZAM rather than the code itself.
QString reversalSentence(const QString& storno) {
    if (storno.trimmed().isEmpty()) return QString();
    const QVariantMap reversed = rowByCode(QStringLiteral("kulbefej"), storno);
    if (reversed.isEmpty()) return QString();
    return QStringLiteral("Ez a felvásárlási jegy a ") +
           reversed.value(QStringLiteral("DCSEKKSZAM")).toString() +
           QStringLiteral(" felvásárlási jegy sztornója.");
}

// Builds a fresh report for each call, so partner data is looked up again each time. The report is
// destroyed on return.
bool DocumentPrint::preview(db::DataSet& head, db::DataSet& lines) {
    auto r = make(head, lines);
    return report::preview(*r);
}

bool DocumentPrint::print(db::DataSet& head, db::DataSet& lines) {
    auto r = make(head, lines);
    return report::printReport(*r);
}

std::unique_ptr<report::Report> Tfpbevetelnyom::make(db::DataSet& head, db::DataSet& lines) {
    auto r = documentReport(QStringLiteral(" Bevételezési bizonylat"), lines);
    const QVariantMap supplier = supplierOf(head);
    // Returns a function that holds its own copy of one column's value. The elements use it after
    // make() has returned, when the local supplier map is gone. A column missing from the map
    // yields an invalid QVariant.
    auto s = [supplier](const char* column) {
        return [v = supplier.value(QLatin1String(column))] { return v; };
    };
    Band& h = r->pageHeader();
    h.label(QStringLiteral("VÁSÁRLÁS"), {150, 18, 40, kLine}, Qt::AlignRight).font.bold = true;
    headField(h, head, "KOD", {150, 18 + kLine, 40, kLine}, {}, Qt::AlignRight).font.bold = true;
    h.label(QStringLiteral("Vevő adatai:"), {0, 20, 90, kLine}).font.bold = true;
    bindText(h.label(QStringLiteral("tulajnev"), {0, 20 + kLine, 90, kLine}),
             [] { return session::current().tulajnev; });
    bindText(h.label(QStringLiteral("tulajcim"), {0, 20 + 2 * kLine, 90, kLine}),
             [] { return session::current().tulajvaros + QLatin1Char(' ') + session::current().tulajcim; });
    bindText(h.label(QStringLiteral("Adószám: "), {0, 20 + 3 * kLine, 90, kLine}),
             [] { return QStringLiteral("Adószám: ") + session::current().tulajadoszam; });
    h.label(QStringLiteral("Bank"), {0, 20 + 4 * kLine, 12, kLine});
    bindText(h.label(QStringLiteral("tulajbank"), {12, 20 + 4 * kLine, 78, kLine}),
             [] { return session::current().tulajbank; });
    const double sx = 95;
    h.label(QStringLiteral("Eladó adatai:"), {sx, 20, 55, kLine}).font.bold = true;
    // Captions and columns are matched by position, and the loop below runs to a fixed 4, so a new
    // row needs both arrays and the bound changed. Rows start at i + 1 because the heading
    // occupies the first one.
    const char* sellerCaptions[] = {"Neve:", "Település", "Cime:", "Irszám:"};
    const char* sellerColumns[] = {"NEV1", "VAROS", "CIM", "IRSZAM"};
    for (int i = 0; i < 4; ++i) {
        h.label(QString::fromUtf8(sellerCaptions[i]), {sx, 20 + (i + 1) * kLine, 16, kLine});
        computed(h, QStringLiteral("szallito_") + QString::fromLatin1(sellerColumns[i]).toLower(),
                 s(sellerColumns[i]), {sx + 16, 20 + (i + 1) * kLine, 55, kLine});
    }
    // The heading and the four rows of buyer and seller end at 20 + 5 * kLine, so starting at 6
    // leaves one empty row before the head items.
    const double y = 20 + 6 * kLine;
    struct HeadItem {
        const char* caption;
        const char* field;
    } items[] = {{"FELIR szám", "RENDMOD"},          {"Fizetés módja", "FIZMOD"},
                 {"Teljesités dátuma:", "DATUM"},    {"Számla kelte:", "TELJ_DAT"},
                 {"Fizetés határideje:", "FIZ_HAT"}, {"Bev.bsz.száma", "BIZSZAM"}};
    // The six items share the page width equally, with the caption on one row and the head field
    // directly below it. The divisor and the loop bound both have to match the length of items.
    for (int i = 0; i < 6; ++i) {
        const double x = i * kWidth / 6;
        h.label(QString::fromUtf8(items[i].caption), {x, y, kWidth / 6, kLine}).font.bold = true;
        headField(h, head, items[i].field, {x, y + kLine, kWidth / 6, kLine});
    }
    // Skips the caption row and the value row of the head items, plus a gap of 2, before the table
    // captions begin.
    addColumns(*r, h, y + 2 * kLine + 2,
               {{"Anyagkód", "CIKKSZAM", 0, 22, "", false},
                {"ÁFA %", "AFA", 23, 10, "0.##", true},
                {"Áru,szolgáltatás megnevezése", "NEV", 35, 55, "", false},
                {"Mennyisége", "KESZLET", 91, 17, "0.00", true},
                {"", "MEGYSEG", 109, 9, "", false},
                {"Egységára", "EGYSEGAR", 119, 20, "###,##0.000", true},
                {"Értéke", "szamitott_ertek", 140, 24, "###,###,##0.00", true},
                {"Szavatosság lejár", "", 166, 24, "", false}});
    Band& sum = r->summary();
    sum.name = QStringLiteral("SummaryBand1");
    const QString mask = QStringLiteral("### ### ##0.00 Ft");
    sum.label(QStringLiteral("A bevételezés végösszege ÁFA nélkül: "), {80, 2, 70, kLine});
    headField(sum, head, "SZAMLFT", {150, 2, 40, kLine}, mask, Qt::AlignRight);
    sum.label(QStringLiteral("ÁFA összege: "), {80, 2 + kLine, 70, kLine});
    headField(sum, head, "AFA_ERTEK", {150, 2 + kLine, 40, kLine}, mask, Qt::AlignRight);
    sum.label(QStringLiteral("Összesen:"), {80, 2 + 2 * kLine, 70, kLine}).font.bold = true;
    // Computed by gross() instead of adding the two rows above, since receiptGross() also receives
    // the payment mode and the session setting.
    Element& total = computed(
        sum, QStringLiteral("mindosszesen"), [&head] { return gross(head); }, {150, 2 + 2 * kLine, 40, kLine},
        mask, Qt::AlignRight);
    total.font.bold = true;
    signatures(
        sum, 30,
        {QStringLiteral("Adminisztrátor"), QStringLiteral("Raktáros"), QStringLiteral("Élelmezésvezető")});
    // Has to cover the signatures, whose lines are at 30 with the titles starting at 30.5.
    sum.height = 36;
    return r;
}

std::unique_ptr<report::Report> Tfpfelvasarlasnyom::make(db::DataSet& head, db::DataSet& lines) {
    auto r = documentReport(QStringLiteral("Felvásárlási jegy"), lines);
    const QVariantMap supplier = supplierOf(head);
    auto s = [supplier](const char* column) {
        return [v = supplier.value(QLatin1String(column))] { return v; };
    };
    Band& h = r->pageHeader();
    // Evaluated at print time from the head, unlike the producer's data below, which is fixed
    // while the report is being built.
    Element& copy = computed(h, QStringLiteral("peldany"),
                             [&head] { return copyLabel(head.field(QStringLiteral("POTL_FT")).asFloat()); },
                             {0, 18, 60, kLine});
    copy.font.bold = true;
    h.label(QStringLiteral("Készült 3 példányban"), {65, 18, 60, kLine}, Qt::AlignHCenter);
    headField(h, head, "DCSEKKSZAM", {150, 18, 40, kLine}, {}, Qt::AlignRight).font.bold = true;
    Element& storno =
        computed(h, QStringLiteral("sztorno"),
                 [&head] { return reversalSentence(head.field(QStringLiteral("STORNO")).asString()); },
                 {0, 18 + kLine, kWidth, kLine});
    storno.font.bold = true;
    // Starts below the copy row at 18 and the reversal row under it. The reversal row keeps its
    // place even when its text is empty, so the layout is the same for ordinary and reversing
    // notes.
    double y = 18 + 2 * kLine + 1;
    h.label(QStringLiteral("Bizonylatot kiállitó átvevő adatai"), {0, y, 90, kLine}).font.bold = true;
    bindText(h.label(QStringLiteral("tulajnev"), {0, y + kLine, 90, kLine}),
             [] { return session::current().tulajnev; });
    bindText(h.label(QStringLiteral("tulajcim"), {0, y + 2 * kLine, 90, kLine}),
             [] { return session::current().tulajvaros + QLatin1Char(' ') + session::current().tulajcim; });
    bindText(h.label(QStringLiteral("Adószám: "), {0, y + 3 * kLine, 90, kLine}),
             [] { return QStringLiteral("Adószám: ") + session::current().tulajadoszam; });
    h.label(QStringLiteral("Bank"), {0, y + 4 * kLine, 12, kLine});
    bindText(h.label(QStringLiteral("tulajbank"), {12, y + 4 * kLine, 78, kLine}),
             [] { return session::current().tulajbank; });
    const double px = 95;
    h.label(QStringLiteral("Nezőgazdasági tevékenységet folytató adóalany"), {px, y, 95, kLine}).font.bold =
        true;
    struct Item {
        const char* caption;
        const char* column;
    } producer[] = {{"Neve:", "NEV1"},
                    {"Település", "VAROS"},
                    {"Cime:", "CIM"},
                    {"Irszám:", "IRSZAM"},
                    {"Adószám", "ADOSZAM"},
                    {"Adóazonositó", "ADOAZONOS"},
                    {"Östermelői igsz. / nyilv.szám:", "OSTERMIGSZ"},
                    {"Anyja neve:", "ANYJANEVE"},
                    {"Szül.hely,idő", "SZULHELY"},
                    {"Leánykori neve:", "LEANYKORIN"},
                    {"TAJ", "TAJSZAM"},
                    {"Regisztrációs szám", "REGSZAM"},
                    {"Családi gazdaság  nyilvántartási szám", "CS_G_NY_SZ"}};
    // Row 0 is taken by the block heading, so the producer's data starts one row lower.
    int row = 1;
    for (const Item& it : producer) {
        const double iy = y + row * kLine;
        h.label(QString::fromUtf8(it.caption), {px, iy, 50, kLine});
        // Values normally fill 45 units, from px + 50 to px + 95. The birthplace gets just 25,
        // ending at px + 75, so that the birth date fits on the same row from px + 76 with a width
        // of 19.
        computed(h, QStringLiteral("termelo_") + QString::fromLatin1(it.column).toLower(), s(it.column),
                 {px + 50, iy, QLatin1String(it.column) == QLatin1String("SZULHELY") ? 25.0 : 45.0, kLine});
        if (QLatin1String(it.column) == QLatin1String("SZULHELY")) {
            const QVariant born = supplier.value(QStringLiteral("SZULIDO"));
            computed(h, QStringLiteral("termelo_szulido"),
                     [born] { return born.isNull() ? QString() : hu::shortDate(born.toDate()); },
                     {px + 76, iy, 19, kLine});
        }
        ++row;
    }
    // The loop leaves row one past the last item: with 13 items it is 14, and y moves down by 15
    // rows. The last item ends at row 14, so one empty row follows the block. Adding an item
    // shifts everything below without further changes.
    y += (row + 1) * kLine;
    h.label(QStringLiteral("Kiállitás kelte:"), {0, y, 25, kLine});
    headField(h, head, "DATUM", {25, y, 30, kLine});
    h.label(QStringLiteral("Bev.bsz.száma"), {95, y, 25, kLine});
    headField(h, head, "KOD", {120, y, 25, kLine});
    headField(h, head, "BIZSZAM", {146, y, 44, kLine});
    // Here the code column reads ITJ, where the other two forms use CIKKSZAM, and the AFA field of
    // the lines appears under the compensation percentage caption.
    addColumns(*r, h, y + kLine + 2,
               {{"Anyagkód", "ITJ", 0, 22, "", false},
                {"Kop.f.%", "AFA", 23, 12, "0.##", true},
                {"Termék megnevezése", "NEV", 37, 55, "", false},
                {"Mennyisége", "KESZLET", 93, 17, "0.00", true},
                {"M.egysége", "MEGYSEG", 111, 15, "", false},
                {"Egységára", "EGYSEGAR", 127, 25, "###,##0.000", true},
                {"Értéke", "szamitott_ertek", 153, 37, "###,###,##0.00", true}});
    Band& sum = r->summary();
    sum.name = QStringLiteral("SummaryBand1");
    const QString mask = QStringLiteral("### ### ##0.00 Ft");
    sum.label(QStringLiteral("Felvásárlási érték kompenzációs felár nélkül "), {60, 2, 90, kLine});
    headField(sum, head, "SZAMLFT", {150, 2, 40, kLine}, mask, Qt::AlignRight);
    sum.label(QStringLiteral("Kompenzációs felár"), {60, 2 + kLine, 90, kLine});
    headField(sum, head, "AFA_ERTEK", {150, 2 + kLine, 40, kLine}, mask, Qt::AlignRight);
    sum.label(QStringLiteral("Összesen:"), {60, 2 + 2 * kLine, 90, kLine}).font.bold = true;
    // The mask has no decimals although the two amounts above show two. The acknowledgement
    // sentence at the bottom uses the same precision, so both print the same figure.
    computed(
        sum, QStringLiteral("mindosszesen"), [&head] { return gross(head); }, {150, 2 + 2 * kLine, 40, kLine},
        QStringLiteral("0. Ft"), Qt::AlignRight)
        .font.bold = true;
    // The total row ends at 2 + 3 * kLine, so this leaves one blank row. All the positions below
    // are relative to sy.
    double sy = 2 + 4 * kLine;
    sum.label(QStringLiteral("Választott adózási nem:"), {0, sy, 40, kLine});
    computed(sum, QStringLiteral("vadomod"), s("VADOMOD"), {40, sy, 150, kLine});
    sum.label(QStringLiteral("A kifizetett összeget saját magam jegyzem be az östermelői igazolványba. "),
              {0, sy + kLine, kWidth, kLine});
    // The note wraps and may stretch beyond its single row. The signature lines come at sy + 8 *
    // kLine, which leaves six rows of space counted from the top of the note.
    Element& note = headField(sum, head, "MEGJEGYZES", {0, sy + 2 * kLine, kWidth, kLine});
    note.wordWrap = true;
    note.autoStretch = true;
    signatures(sum, sy + 8 * kLine, {QStringLiteral("Átadó"), QStringLiteral("Átvevő")});
    sum.label(QStringLiteral(
                  "Az átadott termék(ek) saját termelésből, ill annak elsődleges feldolgozásából származik."),
              {0, sy + 10 * kLine, kWidth, kLine});
    computed(sum, QStringLiteral("atvettem"),
             [&head]() -> QVariant {
                 // The trailing blank in the number mask is part of the sentence: it separates the
                 // amount from the word that follows.
                 return QStringLiteral("A vételár összegét  /  az adóelőleggel  csökkentett összegét ") +
                        report::formatFloat(QStringLiteral("0. "), gross(head)) +
                        QStringLiteral("forintot a .............................. dátummal átvettem.");
             },
             {0, sy + 11 * kLine, kWidth, kLine});
    sum.height = sy + 12 * kLine + 2;
    return r;
}

std::unique_ptr<report::Report> Tkeszlethelyesbitesnyom::make(db::DataSet& head, db::DataSet& lines) {
    auto r = documentReport(QStringLiteral("Saját hatáskörű készlethelyesbítés bizonylat"), lines);
    Band& h = r->pageHeader();
    // On this form AVKOD is a code of the belsomozgasok table, not a partner code, so supplierOf()
    // would look in the wrong place. The name found is printed beside the code as the reason for
    // the correction.
    const QVariantMap kind =
        rowByCode(QStringLiteral("belsomozgasok"), head.field(QStringLiteral("AVKOD")).asString());
    double y = 20;
    h.label(QStringLiteral("Módosított raktár"), {0, y, 35, kLine});
    headField(h, head, "RAKTARSZAM", {35, y, 25, kLine});
    h.label(QStringLiteral("bsz.száma"), {120, y, 25, kLine});
    headField(h, head, "KOD", {145, y, 45, kLine}).font.bold = true;
    y += kLine;
    h.label(QStringLiteral("Módosítás jogcíme"), {0, y, 35, kLine});
    headField(h, head, "AVKOD", {35, y, 15, kLine});
    // The name is copied into the function because the local map no longer exists when the report
    // prints.
    computed(h, QStringLiteral("vevonev"), [v = kind.value(QStringLiteral("NEV"))] { return v; },
             {51, y, 69, kLine});
    h.label(QStringLiteral("Bizonylat kelte:"), {120, y, 25, kLine});
    headField(h, head, "DATUM", {145, y, 45, kLine});
    y += kLine;
    h.label(QStringLiteral("bsz.száma"), {120, y, 25, kLine});
    headField(h, head, "BIZSZAM", {145, y, 45, kLine});
    addColumns(*r, h, y + kLine + 2,
               {{"anyagkód", "CIKKSZAM", 0, 22, "", false},
                {"ÁFA %", "AFA", 23, 10, "0.##", true},
                {"Áru,szolgáltatás megnevezése", "NEV", 35, 60, "", false},
                {"Mennyisége", "KESZLET", 96, 18, "0.00", true},
                {"M.egysége", "MEGYSEG", 115, 15, "", false},
                {"Egységára", "EGYSEGAR", 131, 25, "###,##0.00", true},
                {"Értéke", "szamitott_ertek", 157, 33, "### ### ##0.00", true}});
    Band& sum = r->summary();
    sum.name = QStringLiteral("SummaryBand1");
    sum.label(QStringLiteral("Készlethelyesbitő bizonylat összértéke "), {80, 2, 70, kLine}).font.bold = true;
    // This form shows just the SZAMLFT total, with no tax row and no call to gross().
    headField(sum, head, "SZAMLFT", {150, 2, 40, kLine}, QStringLiteral("### ### ##0.00 Ft"), Qt::AlignRight)
        .font.bold = true;
    // The three signature places are laid out by hand, each 50 wide and 65 apart, because
    // signatures() takes fixed titles while the middle one here is read from the session at print
    // time.
    sum.hLine(5, 22, 50, 0.2);
    sum.label(QStringLiteral("Kiállitotta"), {5, 22.5, 50, kLine}, Qt::AlignHCenter);
    sum.hLine(70, 22, 50, 0.2);
    bindText(sum.label(QStringLiteral("alairasszoveg"), {70, 22.5, 50, kLine}, Qt::AlignHCenter),
             [] { return session::current().alairasszoveg; });
    sum.hLine(135, 22, 50, 0.2);
    sum.label(QStringLiteral("Ellenörizte"), {135, 22.5, 50, kLine}, Qt::AlignHCenter);
    sum.height = 28;
    return r;
}

// ---- producers' list

Tostermeloknyom::Tostermeloknyom(const QDate& from, const QDate& to, const QString& fromText,
                                 const QString& toText)
    : ListFrame(QStringLiteral("szamlaknyomtatas")) {
    setTitle(QStringLiteral("Östermelők beszállitásai"));
    setAddress(Address::Town);
    setFooter(Footer::FooterLine, QStringLiteral("Nyomtatva: "));
    // The printed period comes from the two texts and the query from the two dates, so the caller
    // has to pass pairs that agree.
    setDayText(QStringLiteral("Vizsgált időtartam: ") + rangeText(fromText, toText));
    // The heads of the period with a purchase-note number, and their producer's data.
    auto heads = db::Connection::main().select(
        QStringLiteral("SELECT KOD, DCSEKKSZAM, AVKOD, AVNEV, SZAMLFT, AFA_ERTEK, DATUM FROM kulbefej "
                       "WHERE DATUM BETWEEN ? AND ? AND DCSEKKSZAM IS NOT NULL AND "
                       "TRIM(DCSEKKSZAM) <> '' ORDER BY KOD, id"),
        {from, to});
    auto* rows = new db::MemTable;
    // The member takes ownership at once, and the raw pointer serves only to fill the table and
    // bind it. The report refers to these rows, so they have to stay alive as long as the list can
    // be shown.
    m_rows.reset(rows);
    using db::FieldType;
    rows->addField(QStringLiteral("KOD"), FieldType::String, 8);
    rows->addField(QStringLiteral("DCSEKKSZAM"), FieldType::String, 15);
    rows->addField(QStringLiteral("termelo"), FieldType::String, 40);
    rows->addField(QStringLiteral("ostermigsz"), FieldType::String, 10);
    rows->addField(QStringLiteral("adoszam"), FieldType::String, 13);
    rows->addField(QStringLiteral("felvertek"), FieldType::Float);
    rows->addField(QStringLiteral("kompfelar"), FieldType::Float);
    rows->addField(QStringLiteral("osszesen"), FieldType::Float);
    rows->addField(QStringLiteral("DATUM"), FieldType::Date);
    rows->open();
    // Holds the partner rows by code, so a producer with many notes is looked up once. An empty
    // result is stored as well, which avoids repeating a failed lookup.
    QHash<QString, QVariantMap> producers;
    for (size_t i = 0; i < heads->rowCount(); ++i) {
        // Values are fetched by position in the SELECT above: 0 KOD, 1 DCSEKKSZAM, 2 AVKOD, 3
        // AVNEV, 4 SZAMLFT, 5 AFA_ERTEK, 6 DATUM. Changing the column list means renumbering these
        // reads.
        const QString avkod = heads->value(i, 2).toString();
        if (!producers.contains(avkod)) producers.insert(avkod, rowByCode(QStringLiteral("ugyfelek"), avkod));
        // The reference is valid until the next insert into the hash, so it must not be kept
        // beyond this pass of the loop.
        const QVariantMap& p = producers[avkod];
        // A partner without an OSTERMIGSZ number is still listed, but with zero amounts. A head of
        // 1000 with 120 on top shows 1000, 120 and 1120 for a numbered producer, and 0, 0 and 0
        // otherwise, adding nothing to the totals.
        const bool isProducer = !p.value(QStringLiteral("OSTERMIGSZ")).toString().trimmed().isEmpty();
        const double felvertek = isProducer ? heads->value(i, 4).toDouble() : 0;
        const double kompfelar = isProducer ? heads->value(i, 5).toDouble() : 0;
        rows->append();
        rows->field(QStringLiteral("KOD")).setValue(heads->value(i, 0));
        rows->field(QStringLiteral("DCSEKKSZAM")).setValue(heads->value(i, 1));
        rows->field(QStringLiteral("termelo"))
            .setAsString(avkod + QLatin1Char(' ') + heads->value(i, 3).toString());
        rows->field(QStringLiteral("ostermigsz")).setValue(p.value(QStringLiteral("OSTERMIGSZ")));
        rows->field(QStringLiteral("adoszam")).setValue(p.value(QStringLiteral("ADOAZONOS")));
        rows->field(QStringLiteral("felvertek")).setAsFloat(felvertek);
        rows->field(QStringLiteral("kompfelar")).setAsFloat(kompfelar);
        // This is the plain sum of the two amounts. The payment mode is not consulted here, as it
        // is in gross().
        rows->field(QStringLiteral("osszesen")).setAsFloat(felvertek + kompfelar);
        rows->field(QStringLiteral("DATUM")).setValue(heads->value(i, 6));
        rows->post();
    }
    report::Report& r = report();
    r.dataSet = rows;
    const double y = captionTop();
    Band& detail = r.detail();
    detail.name = QStringLiteral("tetelek");
    detail.height = kLine;
    // The number flag drives three things: right alignment, the whole-number mask and a total in
    // the summary band. It belongs only on float fields of the memory table.
    struct Col {
        const char* caption;
        const char* field;
        double x, w;
        bool number;
    } cols[] = {{"Bizszám", "KOD", 0, 17, false},           {"Öst.b.sz.", "DCSEKKSZAM", 18, 22, false},
                {"Östermelő ", "termelo", 41, 40, false},   {"Öst.ig.sz.", "ostermigsz", 82, 15, false},
                {"Adószám", "adoszam", 98, 18, false},      {"Nettó össz.", "felvertek", 117, 17, true},
                {"Komp.felár", "kompfelar", 135, 15, true}, {"Vételár össz", "osszesen", 151, 18, true},
                {"Kiáll.dat.", "DATUM", 171, 19, false}};
    Band& sum = r.summary();
    sum.name = QStringLiteral("SummaryBand1");
    sum.label(QStringLiteral("Összesen"), {0, 1, 40, kLine}).font.bold = true;
    for (const Col& c : cols) {
        const Qt::Alignment a = c.number ? Qt::AlignRight : Qt::AlignLeft;
        caption(QString::fromUtf8(c.caption), {c.x, y, c.w, kLine}, a);
        Element& e = detail.dataText(QString::fromLatin1(c.field), {c.x, 0, c.w, kLine},
                                     c.number ? QStringLiteral("0") : QString(), a);
        e.name = QString::fromLatin1(c.field).toLower();
        if (c.number) {
            // The total takes the x and width of its column so that it lines up under the figures.
            // The ossz_ prefix keeps its name different from the detail element of the same field.
            Element& total = sum.aggregate(report::AggregateFunc::Sum, QString::fromLatin1(c.field),
                                           {c.x, 1, c.w, kLine}, QStringLiteral("0"));
            total.name = QStringLiteral("ossz_") + QString::fromLatin1(c.field);
            total.font.bold = true;
        }
    }
    captionRule(y + kLine + 0.5);
    // The header ends 1 unit below the caption rule, the same spacing that addColumns() gives the
    // document forms.
    r.pageHeader().height = y + kLine + 1.5;
    sum.height = kLine + 2;
}

// Defaulted here, where the type held by m_rows is complete, as destroying the table requires.
Tostermeloknyom::~Tostermeloknyom() = default;

bool Tostermeloknyom::preview(QWidget* parent) {
    // The rows were loaded by the constructor, so repeated previews show the same data; another
    // period or fresh figures need a new object.
    return ListFrame::preview(parent);
}

} // namespace stock
