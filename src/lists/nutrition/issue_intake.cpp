/*
 * Declares the lists drawn from the issue documents and the queries that feed them. issueDecl sets
 * titles, columns and the work-number group; issueSource supplies the SQL, its parameters and the
 * calculated fields. Both branch on the same IssueMember, and IssueIntakeList passes them the same
 * member and choice, because the columns name fields that the query or the calculation must
 * deliver. Day and Range read document heads from mszkifej, while Lines reads articles from mktet
 * and joins their document's portions.
 */
#include "lists/nutrition/issue_intake.h"

#include "lists/declared_list.h"
#include "lists/nutrition/intake_rows.h"

namespace nutrition {

namespace {

const QString k0 = QStringLiteral("0");
const QString k00 = QStringLiteral("0.00");
const QString k000 = QStringLiteral("0.000");
const QString k0d = QStringLiteral("0.");
const QString k01 = QStringLiteral("0.0");

// The braces fill NumCol in the order its members are declared, so that order must not change. The
// footer stays at the default Foot::Sum, and an empty footMask falls back to the detail mask.
NumCol sum(const char* cap1, const char* cap2, const char* field, const QString& mask, const char* head = "",
           const QString& footMask = QString()) {
    NumCol c{cap1, cap2, field, mask, head};
    c.footMask = footMask;
    return c;
}

// Rows print the percentage in `field`, while the footer is worked out from the energies in
// `summed`. Rows of 300 in 1000 (30 %) and 50 in 500 (10 %) give 350 ÷ 1500, printed as 23.3, not
// the average 20.
NumCol share(const char* cap1, const char* cap2, const char* field, const char* summed, const QString& mask,
             const char* head) {
    NumCol c{cap1, cap2, field, mask, head};
    c.foot = Foot::Share;
    c.footField = summed;
    c.footMask = k01;
    return c;
}

// Both variants have 14 columns: eleven in common, then three that depend on `range`.
std::vector<NumCol> headCols(bool range) {
    std::vector<NumCol> c;
    c.push_back(sum("Energia", "( Kcal )", "energia_kcal", k0d, "a_energia"));
    c.push_back(sum("Energia", "( Kjoule )", "kaloria_adag", k0d));
    c.push_back(sum("Összes", "fehérje ( g )", "feherje_adag", k000));
    c.push_back(share("fehérje", "ener. ( % )", "feherjeenergia_sz", "feherjeenergia", k000, "a_feherje"));
    c.push_back(sum("Ö. zsir", "( g )", "zsir_adag", k000));
    c.push_back(share("Zsir energia", "( % )", "zsirenergia_sz", "zsirenergia", k01, "a_zsir"));
    c.push_back(sum("Ö.szénh.", "( g )", "szenhidrat_adag", k000));
    c.push_back(share("Szénhidr.", "energia ( % )", "szenhidratenergia_sz", "szenhidratenergia", k01,
                      "a_szenhidrat"));
    NumCol sugar{"H.cukor ", "energia ( % )", "cukorenergia", k01, "a_cukor"};
    // This total comes from the sums of cukor_adag and kaloria_adag, not from the column's own
    // field, so both must stay among the rows' calculated fields.
    sugar.foot = Foot::SugarIssue;
    c.push_back(sugar);
    c.push_back(sum("Koleszterin", "( mg )", "koleszterin_adag", k00, "a_koleszterin"));
    c.push_back(sum("Só", "( g )", "cso_adag", k000, "a_so"));
    if (range) {
        c.push_back(sum("Cukor", "( g )", "cukor_adag", k000));
        c.push_back(sum("Telít.zsír", "( g )", "tele_zsir_adag", k000));
        c.push_back(sum("Transz-zsír", "( g )", "tran_zsir_adag", k000));
    } else {
        // Na and calcium are the document's totals.
        c.push_back(sum("Na", "( mg )", "T2", k000));
        c.push_back(sum("Telít.zsír", "( g )", "tele_zsir_adag", k000));
        c.push_back(sum("Kalcium", "( mg )", "T1", k000, "a_kalcium"));
    }
    return c;
}

std::vector<NumCol> lineCols() {
    std::vector<NumCol> c;
    NumCol qty{"", "mennyiség", "KESZLET", k00};
    // Without this the quantities would be totalled, as Foot::Sum is the default.
    qty.foot = Foot::None;
    c.push_back(qty);
    c.push_back(sum("Energia", "( Kjoule )", "kaloria_adag", k0, "", k00));
    c.push_back(sum("Összes", "fehérje ( g )", "feherje_adag", k000));
    // The energies of the lines have plain sums as totals: addIssueLineFields adds no szenergia,
    // which Foot::Share would need. Rows print whole numbers, the totals two decimals.
    c.push_back(sum("fehérje", "ener. ( % )", "feherjeenergia", k0, "", k00));
    c.push_back(sum("Ö. zsir", "( g )", "zsir_adag", k000));
    c.push_back(sum("Zsir energia", "( % )", "zsirenergia", k0, "", k00));
    c.push_back(sum("Ö.szénh.", "( g )", "szenhidrat_adag", k000));
    c.push_back(sum("Szénhidr.", "energia ( % )", "szenhidratenergia", k0, "", k00));
    c.push_back(sum("H.cukor ", "energia ( % )", "cukorenergia", k0, "", k00));
    c.push_back(sum("Koleszterin", "( mg )", "koleszterin_adag", k000));
    c.push_back(sum("Só", "( g )", "cso_adag", k000));
    c.push_back(sum("Cukor", "( g )", "cukor_adag", k000));
    c.push_back(sum("Telít.zsír", "( g )", "tele_zsir_adag", k000));
    c.push_back(sum("Transz-zsír", "( g )", "tran_zsir_adag", k000));
    return c;
}

} // namespace

// The group level is prepared first because all members break on AVKOD. Lines returns early,
// before the limits are switched on, so its group header shows none.
IntakeDecl issueDecl(IssueMember m, const IssueChoice& c) {
    IntakeDecl d;
    d.detail = !c.totalsOnly;
    Level l;
    l.name = QStringLiteral("munkaszam");
    l.keyField = QStringLiteral("AVKOD");
    // msznev is not a column of the query; the list looks the name up in `munkaszamok` through the
    // row's mszid.
    l.header = QStringList{QStringLiteral("AVKOD"), QStringLiteral("msznev")};
    l.footLabel = QStringLiteral("összesen és összértéke");
    if (m == IssueMember::Lines) {
        d.title = QStringLiteral("Napi energia és tápanyag összesités");
        d.dayText = c.fromText;
        // The article code column holds a code of 11 digits whole.
        d.texts = {{QStringLiteral("CIKKSZAM"), 19.5, QStringLiteral("Receptkód")},
                   {QStringLiteral("NEV"), 38.5, QStringLiteral("megnevezése")}};
        d.cols = lineCols();
        d.levels = {l};
        d.summary = true;
        return d;
    }
    const bool range = m == IssueMember::Range;
    d.title = range ? c.dayCountText + QStringLiteral(" napi energia és tápanyag összesités kiadások alapján")
                    : QStringLiteral("Napi energia és tápanyag összesités kiadások alapján");
    d.dayText = range ? ListFrame::rangeText(c.fromText, c.toText) : c.fromText;
    d.stampPrefix = QStringLiteral("Készült:");
    d.caption1 = QStringLiteral("Munkaszám és megnevezése");
    d.texts = {{QStringLiteral("KOD"), 14, QStringLiteral("Bizszám")},
               {QStringLiteral("AVNEV"), 42, QStringLiteral("Recept név")},
               {QStringLiteral("BIZSZAM"), 14, QStringLiteral("Étkezés")}};
    d.cols = headCols(range);
    // Has to be set before the next line, which copies the level into the declaration.
    l.limits = true;
    d.levels = {l};
    return d;
}

IntakeSource issueSource(IssueMember m, const IssueChoice& c) {
    IntakeSource s;
    // %1 stands for the table alias and is replaced wherever it occurs, so the heads (h) and the
    // lines (l) share one column list.
    const QString nutrients =
        QStringLiteral("%1.KALORIA, %1.FEHERJE, %1.ZSIR, %1.SZENHIDRAT, %1.CUKOR, %1.KOLESZTERI, %1.SO, "
                       "%1.T1, %1.T2, %1.TELE_ZSIR, %1.TRAN_ZSIR");
    if (m == IssueMember::Lines) {
        // A line without a matching document gets an adagszam of 0, which addIssueLineFields
        // counts as 1 portion. The pieces go in with a single arg call, so inserted text is not
        // searched for markers again.
        s.sql = QStringLiteral("SELECT l.KOD, l.AVKOD, l.CIKKSZAM, l.NEV, l.KESZLET, l.DATUM, %1, "
                               "IFNULL(h.ADAGSZAM, 0) AS adagszam, %4 "
                               "FROM mktet l %2 %3 WHERE l.DATUM = ? ORDER BY l.id")
                    .arg(nutrients.arg(QStringLiteral("l")),
                         lists::sql::firstRowJoin(QStringLiteral("mszkifej"), QStringLiteral("KOD"),
                                                  QStringLiteral("h"), QStringLiteral("l.KOD")),
                         limitJoin(QStringLiteral("m"), QStringLiteral("l.AVKOD")),
                         limitKeyColumn(QStringLiteral("m")));
        s.params = {c.from};
        s.fields = [](db::DataSet& ds) { addIssueLineFields(ds); };
        return s;
    }
    const bool range = m == IssueMember::Range;
    QString where;
    if (range) {
        where = QStringLiteral("h.DATUM BETWEEN ? AND ?");
        s.params = {c.from, c.to};
    } else {
        where = QStringLiteral("h.DATUM = ?");
        s.params = {c.from};
    }
    // A work number of blanks counts as none and leaves the list unfiltered.
    if (!c.workNumber.trimmed().isEmpty()) {
        // The day list takes the whole code, the range list its first three characters.
        where +=
            range ? QStringLiteral(" AND LEFT(h.AVKOD, 3) = LEFT(?, 3)") : QStringLiteral(" AND h.AVKOD = ?");
        // Bound after the dates because its question mark comes last in the statement. For 1234
        // the range list also takes 1239, the day list just 1234.
        s.params << c.workNumber;
    }
    // AVKOD leads the order so that a work number's documents stand together for the group break.
    // The range list then sorts by day, and the id settles ties.
    s.sql = QStringLiteral("SELECT h.KOD, h.AVKOD, h.DATUM, h.BIZSZAM, h.AVNEV, h.ADAGSZAM, %1, %2 "
                           "FROM mszkifej h %3 WHERE %4 ORDER BY h.AVKOD, %5h.BIZSZAM, h.AVNEV, h.id")
                .arg(nutrients.arg(QStringLiteral("h")), limitKeyColumn(QStringLiteral("m")),
                     limitJoin(QStringLiteral("m"), QStringLiteral("h.AVKOD")), where,
                     range ? QStringLiteral("h.DATUM, ") : QString());
    // The day list divides whatever the choice says; c.divide counts for the range list alone.
    const bool divide = !range || c.divide;
    s.fields = [divide](db::DataSet& ds) { addIssueHeadFields(ds, variants::issues, divide); };
    return s;
}

} // namespace nutrition
