/*
 * Manages the lines of a column recipe in a work table and moves them to and from
 * recepttet_oszlop. defineWorkTable creates the fields, loadLines fills the rows, the helpers
 * number, pad, clear or stamp them, and writeLines replaces what is stored. KESZLET serves as the
 * in-use mark: a row where it is 0 is not stored. lineColumns gives the column list for both
 * reading and writing, so the two directions cannot drift apart.
 */
#include "master/oszlop_lines.h"

#include "master/code_rules.h"
#include "master/exact_keys.h"
#include "master/recipe_rows.h"
#include "master/serial_codes.h"

namespace colrecipes {

namespace {

const QString kHeads = QStringLiteral("receptfej_oszlop");
const QString kLines = QStringLiteral("recepttet_oszlop");

void editRow(db::DataSet& ds) {
    if (!ds.isEditing()) ds.edit();
}

} // namespace

// Pads to two digits: 3 gives "03", hence KESZLET03 from quantityField, and 10 stays "10".
QString columnCode(int nn) {
    return QStringLiteral("%1").arg(nn, 2, 10, QLatin1Char('0'));
}
QString quantityField(int nn) {
    return QStringLiteral("KESZLET") + columnCode(nn);
}
QString recipeCodeField(int nn) {
    return QStringLiteral("RECKOD") + columnCode(nn);
}
QString dietField(int nn) {
    return QStringLiteral("DIETA") + columnCode(nn);
}
QString portionField(int nn) {
    return QStringLiteral("ME_1ADAG") + columnCode(nn);
}

const QStringList& lineColumns() {
    // Built on the first call and shared afterwards. ssz and IDOKOD are not in the list, so they
    // live in the work table only and are neither loaded nor stored.
    static const QStringList columns = [] {
        QStringList c = {QStringLiteral("NEV"),      QStringLiteral("ITJ"),        QStringLiteral("RAKKOD"),
                         QStringLiteral("AVKOD"),    QStringLiteral("GYARTO"),     QStringLiteral("SZALLITO"),
                         QStringLiteral("SORSZAM"),  QStringLiteral("KESZLET"),    QStringLiteral("BESZAR"),
                         QStringLiteral("EGYSEGAR"), QStringLiteral("VEVOKOD"),    QStringLiteral("AFA"),
                         QStringLiteral("DATUM"),    QStringLiteral("MEGYSEG"),    QStringLiteral("CIKKSZAM"),
                         QStringLiteral("ERTEK"),    QStringLiteral("RAKTARSZAM"), QStringLiteral("KOD")};
        for (int nn = 1; nn <= kColumns; ++nn)
            c << quantityField(nn);
        c << QStringLiteral("HULLADEK");
        return c;
    }();
    return columns;
}

// loadLines and writeLines look fields up by the names in lineColumns, so a column added there
// needs a field here too.
void defineWorkTable(db::MemTable& work) {
    using T = db::FieldType;
    const struct {
        const char* name;
        T type;
        int size;
    } fields[] = {{"KOD", T::String, 5},        {"CIKKSZAM", T::String, 11}, {"NEV", T::String, 50},
                  {"MEGYSEG", T::String, 5},    {"KESZLET", T::Float, 0},    {"HULLADEK", T::Float, 0},
                  {"EGYSEGAR", T::Float, 0},    {"ERTEK", T::Float, 0},      {"DATUM", T::Date, 0},
                  {"ITJ", T::String, 15},       {"RAKKOD", T::String, 3},    {"AVKOD", T::String, 11},
                  {"GYARTO", T::String, 2},     {"SZALLITO", T::String, 3},  {"SORSZAM", T::String, 5},
                  {"BESZAR", T::Float, 0},      {"VEVOKOD", T::String, 3},   {"AFA", T::Float, 0},
                  {"RAKTARSZAM", T::String, 5}, {"IDOKOD", T::String, 6},    {"ssz", T::Integer, 0}};
    for (const auto& f : fields)
        work.addField(QString::fromLatin1(f.name), f.type, f.size);
    // Creates two quantity fields more than lineColumns names; those two are not loaded or stored.
    for (int nn = 1; nn <= kColumns + 2; ++nn)
        work.addField(quantityField(nn), T::Float);
}

QString nextHeadCode(db::Connection& conn) {
    return articles::nextSerialCode(conn, kHeads, QStringLiteral("KOD"), 5);
}

void deleteLines(db::Connection& conn, const QString& code) {
    // The rows are picked by key first and then removed by id.
    recipes::deleteIds(conn, kLines, articles::rowsWithKey(conn, kLines, QStringLiteral("KOD"), code));
}

void loadLines(db::Connection& conn, const QString& code, db::MemTable& work) {
    if (!work.isActive()) work.open();
    // Emptied before the lookup, so a recipe without lines leaves an empty table and not the rows
    // of the recipe loaded before.
    work.emptyTable();
    const QStringList& cols = lineColumns();
    QStringList quoted;
    for (const QString& c : cols)
        quoted << db::Connection::quoteIdent(c);
    const auto ids = articles::rowsWithKey(conn, kLines, QStringLiteral("KOD"), code);
    // Without this return the query below would end in "IN ()", which is not valid SQL.
    if (ids.empty()) return;
    QStringList idList;
    for (qint64 id : ids)
        idList << QString::number(id);
    const auto rows =
        conn.select(QStringLiteral("SELECT %1 FROM recepttet_oszlop WHERE id IN (%2) ORDER BY id")
                        .arg(quoted.join(QLatin1Char(',')), idList.join(QLatin1Char(','))));
    work.disableControls();
    for (size_t r = 0; r < rows->rowCount(); ++r) {
        work.append();
        // The select lists its columns in the order of cols, so result column c belongs to the
        // field cols[c].
        for (int c = 0; c < cols.size(); ++c)
            work.field(cols[c]).setValue(rows->value(r, c));
        // r counts from 0 and ssz from 1, so the lines are numbered afresh in id order at each
        // load.
        work.field(QStringLiteral("ssz")).setAsInteger(qint64(r) + 1);
        work.post();
    }
    work.enableControls();
    work.first();
}

void writeLines(db::Connection& conn, const QString& code, db::DataSet& work) {
    // Everything is read into memory first; the table is only touched under its lock.
    work.checkBrowseMode();
    const QStringList& cols = lineColumns();
    std::vector<QVariantList> rows;
    // The loop below runs to the end of the table, so the position is kept to put the user back on
    // the same row.
    const int keep = work.recNo();
    work.disableControls();
    for (work.first(); !work.eof(); work.next()) {
        // Padding rows that were never filled have KESZLET 0 and are left out here.
        if (work.field(QStringLiteral("KESZLET")).asFloat() == 0) continue;
        QVariantList values;
        // KOD comes from the parameter and not from the row, so the lines are stored under the
        // given code even if the work rows still carry another one.
        for (const QString& c : cols)
            values << (c == QLatin1String("KOD") ? QVariant(code) : work.field(c).value());
        rows.push_back(values);
    }
    if (keep > 0) work.setRecNo(keep);
    work.enableControls();

    QStringList quoted;
    for (const QString& c : cols)
        quoted << db::Connection::quoteIdent(c);
    // One group of placeholders per row: three columns would give "?,?,?,", chopped to "?,?,?" and
    // put in brackets.
    const QString marks = QStringLiteral("(") + QStringLiteral("?,").repeated(int(cols.size())).chopped(1) +
                          QStringLiteral(")");
    const auto stale = articles::rowsWithKey(conn, kLines, QStringLiteral("KOD"), code);
    // Held until the function returns, so the delete and all the inserts run under the same lock.
    articles::TableLock lock(conn, {kLines});
    recipes::deleteIds(conn, kLines, stale);
    constexpr size_t kSlice = 50;
    // Rows are inserted in slices to bound the size of a statement: 120 rows go as 50, 50 and 20.
    // With no rows the loop does not run, and the recipe just loses its old lines.
    for (size_t from = 0; from < rows.size(); from += kSlice) {
        QStringList groups;
        QVariantList params;
        for (size_t i = from; i < std::min(rows.size(), from + kSlice); ++i) {
            groups << marks;
            // Appends the row's values one by one, not as a nested list, so they line up with the
            // question marks.
            params << rows[i];
        }
        conn.exec(QStringLiteral("INSERT INTO recepttet_oszlop (%1) VALUES %2")
                      .arg(quoted.join(QLatin1Char(',')), groups.join(QLatin1Char(','))),
                  params);
    }
}

void deleteRecipe(db::Connection& conn, const QString& code) {
    const auto lines = articles::rowsWithKey(conn, kLines, QStringLiteral("KOD"), code);
    const auto heads = articles::rowsWithKey(conn, kHeads, QStringLiteral("KOD"), code);
    articles::TableLock lock(conn, {kLines, kHeads});
    // Lines go before heads, so a failure in between leaves a head without lines rather than lines
    // without a head.
    recipes::deleteIds(conn, kLines, lines);
    recipes::deleteIds(conn, kHeads, heads);
}

void padRows(db::DataSet& work, const QString& headCode, const QString& idokod, int rows) {
    work.checkBrowseMode();
    work.disableControls();
    int n = 0;
    for (work.first(); !work.eof(); work.next()) {
        ++n;
        // Closes gaps in the numbering, for instance after deletions: 1, 2, 4 becomes 1, 2, 3.
        // Rows already right are not edited.
        if (work.field(QStringLiteral("ssz")).asInteger() != n) {
            work.edit();
            work.field(QStringLiteral("ssz")).setAsInteger(n);
            work.post();
        }
    }
    // Only adds: with 3 rows and 5 wanted, rows numbered 4 and 5 are appended; with 7 rows nothing
    // is removed.
    while (n < rows) {
        work.append();
        work.field(QStringLiteral("KOD")).setAsString(headCode);
        work.field(QStringLiteral("IDOKOD")).setAsString(idokod);
        work.field(QStringLiteral("ssz")).setAsInteger(++n);
        work.post();
    }
    work.enableControls();
    work.first();
}

void assignHead(db::DataSet& work, db::DataSet& head) {
    const QString code = head.field(QStringLiteral("KOD")).asString();
    work.checkBrowseMode();
    const int keep = work.recNo();
    work.disableControls();
    for (work.first(); !work.eof(); work.next()) {
        // Rows that already carry the head's code are spared an edit and a post.
        if (work.field(QStringLiteral("KOD")).asString() == code) continue;
        work.edit();
        work.field(QStringLiteral("KOD")).setAsString(code);
        work.post();
    }
    if (keep > 0) work.setRecNo(keep);
    work.enableControls();
    // The portion count must not stay 0, so it becomes 1. The head is then left in edit state, not
    // posted.
    if (head.field(QStringLiteral("ADAGSZAM")).asInteger() == 0) {
        editRow(head);
        head.field(QStringLiteral("ADAGSZAM")).setAsInteger(1);
    }
}

void resetRecipe(db::DataSet& head, db::DataSet& work) {
    editRow(head);
    for (const char* f : {"NEV", "MEGYSEG", "KATEGORIA", "INFORMACIO"})
        head.field(QString::fromLatin1(f)).setAsString(QString());
    for (const char* f : {"ME_1ADAG", "ADAGSZAM", "T1"})
        head.field(QString::fromLatin1(f)).setAsFloat(0);
    for (int nn = 1; nn <= kColumns; ++nn) {
        head.field(recipeCodeField(nn)).setAsString(QString());
        head.field(dietField(nn)).setAsString(QString());
        head.field(portionField(nn)).setAsFloat(0);
    }
    // The head's code is the one value kept. The rows are cleared rather than deleted, so their
    // number and their ssz stay, and each gets this code again.
    const QString code = head.field(QStringLiteral("KOD")).asString();
    work.checkBrowseMode();
    work.disableControls();
    for (work.first(); !work.eof(); work.next()) {
        work.edit();
        work.field(QStringLiteral("KOD")).setAsString(code);
        for (const char* f : {"KESZLET", "EGYSEGAR"})
            work.field(QString::fromLatin1(f)).setAsFloat(0);
        for (int nn = 1; nn <= kColumns; ++nn)
            work.field(quantityField(nn)).setAsFloat(0);
        for (const char* f : {"NEV", "MEGYSEG", "CIKKSZAM"})
            work.field(QString::fromLatin1(f)).setAsString(QString());
        work.post();
    }
    work.enableControls();
    work.first();
}

void dropEmptyRows(db::DataSet& work, const QDate& date) {
    work.checkBrowseMode();
    work.disableControls();
    work.first();
    while (!work.eof()) {
        if (work.field(QStringLiteral("KESZLET")).asFloat() == 0) {
            work.deleteRecord();
            // No next() after a deletion, as the following row has moved under the cursor and
            // would be skipped. With KESZLET 0, 0, 1 the first two rows go and the third gets the
            // date.
            continue;
        }
        work.edit();
        work.field(QStringLiteral("DATUM")).setAsDate(date);
        work.post();
        work.next();
    }
    work.enableControls();
    work.first();
}

void putArticle(db::DataSet& work, const ArticleChoice& article, const QString& headCode) {
    editRow(work);
    work.field(QStringLiteral("CIKKSZAM")).setAsString(article.kod);
    work.field(QStringLiteral("NEV")).setAsString(article.nev);
    work.field(QStringLiteral("MEGYSEG")).setAsString(article.megyseg);
    work.field(QStringLiteral("EGYSEGAR")).setAsFloat(article.beszar);
    work.field(QStringLiteral("KOD")).setAsString(headCode);
    // Adding 1 turns an empty row's 0 into 1, which marks it as in use. Putting another article
    // into the same row gives 2, which still counts as in use.
    work.field(QStringLiteral("KESZLET")).setAsFloat(work.field(QStringLiteral("KESZLET")).asFloat() + 1);
    work.post();
}

bool filterAccepts(const QString& mszuro, const QString& columnValue, const QString& kategoriaszuro,
                   const QString& kategoria) {
    // The search text takes precedence: while it is set, the category filter is not looked at.
    // Both sides pass through upperAZ before the comparison, and the match may be anywhere in the
    // value. Only the first ten characters of kategoriaszuro count, and with both filters empty
    // every row is accepted.
    if (!mszuro.isEmpty()) return coderules::upperAZ(columnValue).contains(coderules::upperAZ(mszuro));
    if (!kategoriaszuro.isEmpty())
        return coderules::upperAZ(kategoria).contains(coderules::upperAZ(kategoriaszuro.left(10)));
    return true;
}

} // namespace colrecipes
