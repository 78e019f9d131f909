/*
 * Turns a built Matrix and a Layout into a printed list. The constructor writes the matrix to the
 * scratch table, sets up a query that joins it with the article names, and fixes the column
 * positions that the heads, the detail fields and the paired legend share. Then it fills the bands
 * in an order that matters: the legend starts below the notice of left-out work numbers, and the
 * signatures below what the summary band already holds. The classes at the end add no layout code;
 * they choose a Layout and a builder.
 */
#include "lists/matrix/matrix_lists.h"

#include "common/list_support.h"
#include "lists/declared_list.h"
#include "platform/base/huformat.h"
#include "platform/db/query.h"

using lists::kRow;
using report::Band;
using report::Element;

namespace {

using L = MaterialMatrixList;

// Defined before the layouts, which copy these vectors while the constants are set up in order of
// definition; placed below them, the vectors would be copied before they are built.
const std::vector<const char*> kThreeSigners{"Utalványozta", "Átadó", "Átvevő"};
const std::vector<const char*> kSevenSigners{"Kiállította", "Utalványozta",         "Kiadta",
                                             "Átvette",     "Raktári nyivántartás", "Összesítőn feljegyezte",
                                             "Ellenőrizte"};

const L::Layout kLineLayout{"Tnapikiadaslistaelokalk_ciksz_matrix",
                            true,
                            "Napi anyagkiadások elökalkuláció alapján",
                            "Cikkszámra összesitve",
                            L::Heads::PageHeader,
                            true,
                            L::Legend::Pairs,
                            "",
                            {},
                            3,
                            ListFrame::Footer::MakerLine,
                            "Készült: "};
// Its matrix has 10 columns, so the last field names the list that takes more; addLeftOut prints
// it when work numbers found no column.
const L::Layout kWorkNumberLayout{"Tnapikiadaslistaelokalk_ciksz_matrix_msz",
                                  false,
                                  "Élelmezési anyagkiszabat",
                                  "Cikkszámra összesitve munkaszám szerint",
                                  L::Heads::ColumnHeader,
                                  false,
                                  L::Legend::Memo,
                                  "0.000",
                                  kThreeSigners,
                                  3,
                                  ListFrame::Footer::FooterLine,
                                  "Készült:",
                                  "2.8.7/a"};
const L::Layout kRangeLayout{"Tnapikiadaslistaelokalk_ciksz_matrix_msz16",
                             true,
                             "Napi anyagkiadások előkalkuláció alapján",
                             "Cikkszámra összesitve munkaszám szerint",
                             L::Heads::ColumnHeader,
                             false,
                             L::Legend::Memo,
                             "0.000",
                             kThreeSigners,
                             3,
                             ListFrame::Footer::FooterLine,
                             "Készült:"};
// The empty subtitle adds no line to the page header, so the work number line, when there is one,
// moves up into its place.
const L::Layout kIssueLayout{"Tnapikiadaslistaelokalk_ciksz_matrix_utok",
                             false,
                             "Élelmezési, anyagforgalmazási és kivételezési összesítő cikkszámra összesitve",
                             "",
                             L::Heads::ColumnHeader,
                             false,
                             L::Legend::Labels,
                             "",
                             kSevenSigners,
                             3,
                             ListFrame::Footer::MakerLine,
                             "Készült: ",
                             "4.4.3/B"};
// Seven signers at 7 a row stand on one line; the lists with 3 a row need three lines for them.
const L::Layout kIssue20Layout{"Tnapikiadaslistaelokalk_ciksz_matrix_utok20",
                               true,
                               "Élelmezési anyagforgalmazási és kivételezési összesítő",
                               "Cikkszámra összesitve",
                               L::Heads::ColumnHeader,
                               false,
                               L::Legend::Labels,
                               "0.000",
                               kSevenSigners,
                               7,
                               ListFrame::Footer::MakerLine,
                               "Készült: "};
const L::Layout kMealLayout{"Tnapikiadaslistaelokalk_ciksz_matrix_utok_etktip",
                            false,
                            "Élelmezési anyagforgalmazási és kivételezési összesítő",
                            "Cikkszámra összesitve",
                            L::Heads::Meals,
                            false,
                            L::Legend::None,
                            "",
                            kSevenSigners,
                            3,
                            ListFrame::Footer::MakerLine,
                            "Készült: "};

// Read by column number less one without a bounds check, so there must be a text for each column
// of the matrix; byMeal makes 5.
const char* const kMealHeads[] = {"[ Reggeli]", "[ Tízórai]", "[Ebéd ]", "[Uzsonna]", "[Vacsora]"};

// "Munkaszám: " and the first three characters; nothing for a blank work number.
QString workNumberLabel(const QString& workNumber) {
    return workNumber.trimmed().isEmpty() ? QString() : QStringLiteral("Munkaszám: ") + workNumber.left(3);
}

} // namespace

// The layout is kept by reference and has to outlive the list, as the constants above do. The
// matrix is moved into the member, so the body must read m_matrix and not m.
MaterialMatrixList::MaterialMatrixList(const Layout& layout, matrix::Matrix m, const QString& dayText,
                                       const QString& extraLine)
    : m_layout(layout), m_matrix(std::move(m)) {
    // Has to come before the query below is read, because the printed rows come from this table
    // and not from m_matrix.
    matrix::write(db::Connection::main(), m_matrix);
    setLandscape(layout.landscape);
    setTitle(QString::fromUtf8(layout.title));
    setDayText(dayText);
    setFooter(layout.footer, QString::fromUtf8(layout.stampPrefix));

    // Selects all 20 columns whatever the matrix uses; the ones past its own are NULL and get no
    // field in the detail row.
    QString fields = QStringLiteral("m.CIKKSZAM, m.RECEPTKOD");
    for (int k = 1; k <= matrix::kMaxColumns; ++k)
        fields += QStringLiteral(", m.KESZLET%1").arg(k);
    // Name and unit by the whole article code; an unknown article prints them empty.
    m_rows = std::make_unique<db::Query>(
        QStringLiteral(
            "SELECT %1, m.KESZLET, a.NEV AS cikknev, a.MEGYSEG AS mmegyseg FROM napikiadas_matrix m"
            "%2 ORDER BY m.CIKKSZAM, m.id")
            .arg(fields, lists::sql::firstRowJoin(QStringLiteral("cikktorzs"), QStringLiteral("KOD"),
                                                  QStringLiteral("a"), QStringLiteral("m.CIKKSZAM"))),
        QVariantList());
    report::Report& r = report();
    r.dataSet = m_rows.get();
    r.printIfEmpty = true;

    // Geometry: code, name and unit, the columns, the total.
    m_printed = m_matrix.columnCount();
    const double w = pageWidth();
    // Every code prints whole: the code column is as wide as the longest code
    // (the field's width without rows); the name column gives up the room.
    QStringList codes;
    for (const matrix::Row& row : m_matrix.rows())
        codes << row.article.trimmed();
    const double codeText =
        codes.isEmpty() ? lists::codeFieldWidth(r.font) : lists::widestText(codes, r.font);
    // What the code column takes beyond 17 comes off the name column, so the first quantity column
    // stays put: at 70 in landscape and 64 in portrait. A longest code 20 wide gives a code column
    // of 21.5 and, in landscape, a name column of 39.5.
    m_codeW = std::max(17.0, codeText + 1.5);
    m_nameW = (layout.landscape ? 44 : 38) + 17 - m_codeW;
    m_unitW = 9;
    m_totalW = 18;
    m_colX = m_codeW + m_nameW + m_unitW;
    m_totalX = w - m_totalW;
    // The columns share the room between unit and total evenly: on a portrait page 190 wide, 10
    // columns get (172 - 64) / 10 = 10.8 each. The max avoids a division by zero for a matrix
    // without columns.
    m_colW = (m_totalX - m_colX) / std::max(1, m_printed);

    Band& head = r.pageHeader();
    double y = captionTop();
    if (*layout.subtitle) {
        head.label(QString::fromUtf8(layout.subtitle), {0, y, w, kRow}, Qt::AlignHCenter).name =
            QStringLiteral("alcim");
        y += kRow;
    }
    if (!extraLine.isEmpty()) {
        head.label(extraLine, {0, y, w, kRow}, Qt::AlignHCenter).name = QStringLiteral("munkaszam");
        y += kRow;
    }
    y += 1;
    // Heads::ColumnHeader gets a band of its own, where positions start anew at 0.5. The other
    // kinds put the heads into the page header below the titles, so there y carries on and the
    // header grows by two rows.
    if (layout.heads == Heads::ColumnHeader) {
        head.height = y;
        Band& ch = r.columnHeader();
        ch.name = QStringLiteral("oszlopfej");
        placeHeads(ch, 0.5, false);
        ch.hLine(0, 2 * kRow + 1, w, 0.3);
        ch.height = 2 * kRow + 1.5;
    } else {
        placeHeads(head, y, true);
        captionRule(y + 2 * kRow + 0.5);
        head.height = y + 2 * kRow + 1.5;
    }

    Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    const double h = kRow + 0.6;
    d.height = h;
    d.dataText(QStringLiteral("CIKKSZAM"), {0, 0.3, m_codeW - 1, kRow}).name = QStringLiteral("cikkszam");
    Element& name = d.dataText(QStringLiteral("cikknev"), {m_codeW, 0.3, m_nameW - 1, kRow});
    name.name = QStringLiteral("cikknev");
    d.dataText(QStringLiteral("mmegyseg"), {m_codeW + m_nameW, 0.3, m_unitW - 1, kRow}).name =
        QStringLiteral("mmegyseg");
    // Each field starts 0.5 right of its line and is 1 narrower than the column, which keeps the
    // figures off the lines. The x must follow the same formula as in placeHeads, or heads and
    // figures no longer line up.
    for (int k = 1; k <= m_printed; ++k) {
        const double x = m_colX + (k - 1) * m_colW;
        Element& e = d.dataText(QStringLiteral("KESZLET%1").arg(k), {x + 0.5, 0.3, m_colW - 1, kRow},
                                QString(), Qt::AlignRight);
        e.name = QStringLiteral("keszlet%1").arg(k);
        d.vLine(x, 0, h);
    }
    d.vLine(m_totalX, 0, h);
    Element& total = d.dataText(QStringLiteral("KESZLET"), {m_totalX + 0.5, 0.3, m_totalW - 1, kRow},
                                QString::fromLatin1(layout.totalFormat), Qt::AlignRight);
    total.name = QStringLiteral("keszlet");
    // Names that differ only at their end ("… 1", "… 2") stay apart: a long
    // name wraps and its row grows.
    lists::growingRow(d, {&name}, &d.hLine(0, h - 0.1, w, 0.1));

    // addLeftOut runs first, as the argument, and the height it returns is where a legend in the
    // title band begins. The signatures come last, since they start 4 below the height that a
    // legend in the summary band has set.
    addLegend(addLeftOut());
    if (!layout.signers.empty()) {
        Band& s = r.summary();
        addSignatures(s, s.height + 4);
    }
}

// Defaulted here and not in the header, where db::Query is only declared: the unique_ptr needs the
// full type to delete it.
MaterialMatrixList::~MaterialMatrixList() = default;

// Group heads stand at y and the column heads one row lower. The lambda is the only place where
// the two header kinds differ, so they share positions and bold type.
void MaterialMatrixList::placeHeads(Band& band, double y, bool inPageHeader) {
    auto add = [&](const QString& text, const QRectF& box, Qt::Alignment a) -> Element& {
        Element& e = inPageHeader ? caption(text, box, a) : band.label(text, box, a);
        e.font.bold = true;
        return e;
    };
    add(QStringLiteral("Anyag megnevezése"), {0, y, m_colX, kRow}, Qt::AlignLeft).name =
        QStringLiteral("anyagfej");
    add(QStringLiteral("kiadott me."), {m_colX, y, m_totalX - m_colX, kRow}, Qt::AlignHCenter).name =
        QStringLiteral("kiadottme");
    add(QStringLiteral("Összesen"), {m_totalX, y, m_totalW, kRow}, Qt::AlignRight).name =
        QStringLiteral("osszesfej");
    for (int k = 1; k <= m_printed; ++k) {
        const QString text = m_layout.heads == Heads::Meals ? QString::fromUtf8(kMealHeads[k - 1])
                                                            : matrix::columnHead(k, m_layout.menuLineHeads);
        add(text, {m_colX + (k - 1) * m_colW, y + kRow, m_colW, kRow}, Qt::AlignHCenter).name =
            QStringLiteral("fej%1").arg(k);
    }
}

double MaterialMatrixList::addLeftOut() {
    const QStringList& left = m_matrix.leftOut();
    if (left.isEmpty()) return 0;
    QString text =
        QStringLiteral("A táblázatból kimaradt munkaszámok (mennyiségük csak az Összesen oszlopban "
                       "szerepel): ") +
        left.join(QStringLiteral(", ")) + QLatin1Char('.');
    // Appended after its own arg calls, so a percent sign in a name joined above is not taken for
    // a place marker.
    if (*m_layout.widerList)
        text += QStringLiteral(" A %1 lista legfeljebb %2 munkaszámot nyomtat.")
                    .arg(QString::fromUtf8(m_layout.widerList))
                    .arg(matrix::kMaxColumns);
    Band& t = report().titleBand();
    t.name = QStringLiteral("cimsav");
    const double w = pageWidth();
    Element& e = t.label(text, {0, 0.5, w, kRow});
    e.name = QStringLiteral("kimaradt");
    e.font.bold = true;
    e.wordWrap = true;
    // Measured after the font is made bold, as bold text can run wider and need one more line.
    e.box.setHeight(std::max(kRow, lists::wrappedHeight(text, e.font, w)));
    t.height = e.box.bottom() + 1;
    return t.height;
}

void MaterialMatrixList::addLegend(double top) {
    report::Report& r = report();
    const double w = pageWidth();
    const int n = m_matrix.columnCount();
    switch (m_layout.legend) {
    case Legend::None:
        return;
    case Legend::Pairs: {
        Band& s = r.summary();
        s.name = QStringLiteral("osszesito");
        for (int k = 1; k <= n; ++k)
            s.label(matrix::columnHead(k, true), {m_colX + (k - 1) * m_colW, 1, m_colW, kRow},
                    Qt::AlignHCenter)
                .font.bold = true;
        // With 16 columns, 1 to 8 go left and 9 to 16 right; an odd count gives the left side one
        // more. Each side keeps its own bottom, so a wrapped line pushes down only the lines
        // beneath it.
        const int half = (n + 1) / 2;
        // A long legend line wraps; the lines under it move down.
        double bottom[2] = {2 + kRow, 2 + kRow};
        for (int k = 1; k <= n; ++k) {
            const bool left = k <= half;
            const QString prefix =
                k < 10 && !left ? QStringLiteral(" %1, ").arg(k) : QStringLiteral("%1, ").arg(k);
            const double x = left ? 0 : w / 2;
            double& y = bottom[left ? 0 : 1];
            const QString text = prefix + m_matrix.legend(k);
            const double height = std::max(kRow, lists::wrappedHeight(text, r.font, w / 2 - 2));
            Element& e = s.label(text, {x, y, w / 2 - 2, height});
            e.name = QStringLiteral("jelmagy%1").arg(k);
            e.wordWrap = true;
            y += height;
        }
        s.height = std::max(bottom[0], bottom[1]) + 1;
        return;
    }
    case Legend::Memo: {
        Band& t = r.titleBand();
        t.name = QStringLiteral("cimsav");
        QStringList lines;
        // Columns without a legend are skipped, but the others keep their own number, so it still
        // matches the head.
        for (int k = 1; k <= n; ++k)
            if (!m_matrix.legend(k).isEmpty()) lines << QStringLiteral("%1, ").arg(k) + m_matrix.legend(k);
        Element& memo = t.memo(lines.join(QLatin1Char('\n')), {0, top + 0.5, w, kRow});
        memo.name = QStringLiteral("QRMemo1");
        // Counted from top, which holds the height of the left-out notice; without it the band
        // would lose the room for that text.
        t.height = top + kRow + 1.5;
        return;
    }
    case Legend::Labels: {
        Band& t = r.titleBand();
        t.name = QStringLiteral("cimsav");
        const int perColumn = 10;
        // Rounded up: 10 columns give one block and 20 give two, the second beginning with 11.
        // Each block has its own running y, and the band ends below the longest.
        const int columns = (n + perColumn - 1) / perColumn;
        // Each work number's dishes make a long line: it wraps, as the memo of
        // the work-number matrix does, and the lines under it move down.
        double bottom = top + 0.5;
        std::vector<double> y(size_t(std::max(columns, 1)), top + 0.5);
        for (int k = 1; k <= n; ++k) {
            const int col = (k - 1) / perColumn;
            const double width = w / columns - 2;
            const QString text = QStringLiteral("%1, ").arg(k) + m_matrix.legend(k);
            const double height = std::max(kRow, lists::wrappedHeight(text, r.font, width));
            Element& e = t.label(text, {col * w / columns, y[size_t(col)], width, height});
            e.name = QStringLiteral("jelmagy%1").arg(k);
            e.wordWrap = true;
            y[size_t(col)] += height;
            bottom = std::max(bottom, y[size_t(col)]);
        }
        t.height = bottom + 1;
        return;
    }
    }
}

// Seven signers at 3 a row take 3 rows: the fourth starts a new row at the left with its line at y
// + 22, and the band ends at y + 44. The caption goes under the line, and 3 stays free on both
// sides of each cell.
void MaterialMatrixList::addSignatures(Band& band, double y) {
    const double w = pageWidth();
    const int perRow = std::max(1, m_layout.signersPerRow);
    const double cell = w / perRow;
    int i = 0;
    for (const char* signer : m_layout.signers) {
        const double x = (i % perRow) * cell + 3;
        const double top = y + (i / perRow) * 14 + 8;
        band.hLine(x, top, cell - 6, 0.2);
        band.label(QString::fromUtf8(signer), {x, top + 0.5, cell - 6, kRow}, Qt::AlignHCenter).name =
            QStringLiteral("alairo%1").arg(i + 1);
        ++i;
    }
    const int rows = (i + perRow - 1) / perRow;
    band.height = y + rows * 14 + 2;
}

// ---- the members

Tnapikiadaslistaelokalk_ciksz_matrix::Tnapikiadaslistaelokalk_ciksz_matrix(const QDate& day,
                                                                           const QString& dayText)
    : MaterialMatrixList(kLineLayout, matrix::byMenuLine(db::Connection::main(), day), dayText) {}

// The matrix is built as an argument of the base constructor, so a build that throws stops before
// matrix::write is reached.
Tnapikiadaslistaelokalk_ciksz_matrix_msz::Tnapikiadaslistaelokalk_ciksz_matrix_msz(const QDate& day,
                                                                                   const QString& dayText)
    : MaterialMatrixList(kWorkNumberLayout, matrix::byWorkNumber(db::Connection::main(), day, 10), dayText) {}

Tnapikiadaslistaelokalk_ciksz_matrix_msz16::Tnapikiadaslistaelokalk_ciksz_matrix_msz16(const QDate& day,
                                                                                       const QString& dayText,
                                                                                       const QString& from,
                                                                                       const QString& to)
    : MaterialMatrixList(
          kRangeLayout,
          matrix::byWorkNumber(db::Connection::main(), day, 20, matrix::WorkNumberRange{from, to}), dayText,
          QStringLiteral("Munkaszám tartomány: ") + from + QStringLiteral(" - ") + to) {}

// The work number both filters the documents and heads the list; a blank one takes all documents
// of the day and prints no line.
Tnapikiadaslistaelokalk_ciksz_matrix_utok::Tnapikiadaslistaelokalk_ciksz_matrix_utok(
    const QDate& day, const QString& dayText, const QString& workNumber)
    : MaterialMatrixList(kIssueLayout, matrix::byIssue(db::Connection::main(), day, 10, workNumber), dayText,
                         workNumberLabel(workNumber)) {}

// Formats the day itself and passes no work number, so all issue documents of the day take part.
Tnapikiadaslistaelokalk_ciksz_matrix_utok20::Tnapikiadaslistaelokalk_ciksz_matrix_utok20(const QDate& day)
    : MaterialMatrixList(kIssue20Layout, matrix::byIssue(db::Connection::main(), day, 20),
                         hu::shortDate(day)) {}

// No column count is passed, as byMeal fixes its 5 columns itself, matching the five meal heads.
Tnapikiadaslistaelokalk_ciksz_matrix_utok_etktip::Tnapikiadaslistaelokalk_ciksz_matrix_utok_etktip(
    const QDate& day, const QString& dayText, const QString& workNumber)
    : MaterialMatrixList(kMealLayout, matrix::byMeal(db::Connection::main(), day, workNumber), dayText,
                         workNumberLabel(workNumber)) {}
