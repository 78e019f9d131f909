/*
 * Carries a recipe's lines from the stored table recepttet into an in-memory work table, computes
 * on them there and writes them back. defineWorkTable comes first, then loadLines and padRows fill
 * the table, and finishRows strips it again before saveLines replaces the stored lines. A KESZLET
 * of 0 marks a row as unused throughout, so padding, closing and the allergen list all hang on
 * that field. Passes over the rows run inside walkRows, and renumber restores ssz after rows were
 * added or deleted. Totals and allergens are first gathered from the rows and then put into the
 * head by separate calls.
 */
#include "master/recipe_lines.h"

#include "master/exact_keys.h"
#include "master/recipe_codes.h"
#include "master/recipe_rows.h"
#include "platform/base/huformat.h"

#include <QHash>

namespace recipes {

namespace {

// One field declaration of the work table; size is a text width and stays 0 for the other types.
struct WorkField {
    const char* name;
    db::FieldType type;
    int size;
};

// The work table's data fields, as the stored line table declares them.
const std::vector<WorkField>& workFields() {
    using T = db::FieldType;
    static const std::vector<WorkField> fields = [] {
        std::vector<WorkField> f = {
            {"NEV", T::String, 50},    {"ITJ", T::String, 15},    {"RAKKOD", T::String, 3},
            {"AVKOD", T::String, 11},  {"GYARTO", T::String, 2},  {"SZALLITO", T::String, 3},
            {"SORSZAM", T::String, 5}, {"KESZLET", T::Float, 0},  {"BESZAR", T::Float, 0},
            {"EGYSEGAR", T::Float, 0}, {"VEVOKOD", T::String, 3}, {"AFA", T::Float, 0},
            {"DATUM", T::Date, 0},     {"MEGYSEG", T::String, 5}, {"CIKKSZAM", T::String, 11},
            {"ERTEK", T::Float, 0},    {"SZURO", T::Boolean, 0},  {"RAKTARSZAM", T::String, 5},
            {"IDOKOD", T::String, 6},  {"ZSIR", T::Float, 0},     {"KOLESZTERI", T::Float, 0},
            {"ENERGIA", T::Float, 0},  {"FEHERJE", T::Float, 0},  {"SZENHIDRAT", T::Float, 0},
            {"KOD", T::String, 5},     {"CUKOR", T::Float, 0},    {"SO", T::Float, 0}};
        static const char* const aler[] = {"ALER1", "ALER2", "ALER3", "ALER4", "ALER5",
                                           "ALER6", "ALER7", "ALER8", "ALER9"};
        for (const char* a : aler)
            f.push_back({a, T::String, 2});
        for (const char* n : {"TELE_ZSIR", "HULLADEK", "T1", "T2", "TRAN_ZSIR", "T3"})
            f.push_back({n, T::Float, 0});
        // Position of the row in the editor (1 for the first row), kept by the routines below.
        f.push_back({"ssz", T::Integer, 0});
        return f;
    }();
    return fields;
}

// Posts only the rows whose number is wrong: after row 2 of four is deleted, the rows numbered 1,
// 3, 4 become 1, 2, 3 with two posts. A dataset without an ssz field is left alone.
void renumber(db::DataSet& rows) {
    const int ssz = rows.fieldIndex(QStringLiteral("ssz"));
    if (ssz < 0) return;
    const quint64 mark = rows.isEmpty() ? 0 : rows.bookmark();
    int n = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        ++n;
        if (rows.value(ssz).toInt() == n) continue;
        rows.edit();
        rows.setValue(ssz, n);
        rows.post();
    }
    if (mark) rows.gotoBookmark(mark);
}

// Runs a walk over the rows with the controls frozen and the position kept.
template <class F> void walkRows(db::DataSet& rows, F&& f) {
    // The steps must keep this order: edits are settled before the controls freeze, and the
    // position is noted before the walk moves it.
    rows.checkBrowseMode();
    rows.disableControls();
    const quint64 mark = rows.isEmpty() ? 0 : rows.bookmark();
    try {
        f();
    } catch (...) {
        // A failing walk may stop in the middle of an edit; the row is cancelled and the controls
        // are released before the error goes on, otherwise the grid would stay frozen.
        if (rows.isEditing()) rows.cancel();
        rows.enableControls();
        throw;
    }
    if (mark) rows.gotoBookmark(mark);
    rows.enableControls();
}

double num(db::DataSet& rows, const char* field) {
    return rows.field(QLatin1String(field)).asFloat();
}

} // namespace

// The order of this list is the order of the SELECT, of the INSERT and of the values in both, so
// loadLines and saveLines stay in step. SZURO, IDOKOD, ssz and nevugrato exist only in the work
// table and are not stored.
const QStringList& transferColumns() {
    static const QStringList cols = [] {
        QStringList c = {"NEV",        "ITJ",    "RAKKOD",     "AVKOD",   "GYARTO",     "SZALLITO", "SORSZAM",
                         "KESZLET",    "BESZAR", "EGYSEGAR",   "VEVOKOD", "AFA",        "DATUM",    "MEGYSEG",
                         "CIKKSZAM",   "ERTEK",  "RAKTARSZAM", "ZSIR",    "KOLESZTERI", "ENERGIA",  "FEHERJE",
                         "SZENHIDRAT", "KOD",    "SO",         "CUKOR"};
        for (int i = 1; i <= kAllergenPlaces; ++i)
            c << QStringLiteral("ALER%1").arg(i);
        c << "TELE_ZSIR"
          << "HULLADEK"
          << "TRAN_ZSIR"
          << "T1"
          << "T2"
          << "T3";
        return c;
    }();
    return cols;
}

void defineWorkTable(db::MemTable& rows) {
    for (const WorkField& f : workFields())
        rows.addField(QString::fromLatin1(f.name), f.type, f.size);
    rows.addCalcField(QStringLiteral("nevugrato"), db::FieldType::String, 1);
    rows.onCalcFields = [](db::DataSet& ds) {
        ds.field(QStringLiteral("nevugrato")).setValue(QStringLiteral(">"));
    };
    rows.field(QStringLiteral("EGYSEGAR")).def().displayFormat = QStringLiteral("###,###,##0.00");
    for (const char* n : {"ZSIR", "KOLESZTERI", "ENERGIA", "FEHERJE", "SZENHIDRAT", "CUKOR", "SO"})
        rows.field(QLatin1String(n)).def().displayFormat = QStringLiteral("0.");
}

int loadLines(db::Connection& conn, const QString& kod, db::MemTable& rows) {
    const QStringList& cols = transferColumns();
    // KOD is read twice: once as line_key for the check below and once among the transfer columns.
    // That shifts the transfer columns by one, so column c is found at position c + 1.
    const auto r =
        conn.select(QStringLiteral("SELECT KOD AS line_key, %1 FROM recepttet WHERE KOD = ? ORDER BY id")
                        .arg(cols.join(QStringLiteral(", "))),
                    {kod});
    if (!rows.isActive()) rows.open();
    rows.emptyTable();
    std::vector<int> target;
    for (const QString& c : cols)
        target.push_back(rows.fieldIndex(c));
    int loaded = 0;
    walkRows(rows, [&] {
        for (size_t i = 0; i < r->rowCount(); ++i) {
            // The database may treat codes as equal that differ as whole keys, so each row is
            // compared again. An empty code loads nothing, though the table has been emptied by
            // then.
            if (codeKey(kod).isEmpty() || !hu::sameKey(r->value(i, 0).toString(), kod)) continue;
            rows.append();
            for (int c = 0; c < int(cols.size()); ++c)
                rows.setValue(target[size_t(c)], r->value(i, c + 1));
            rows.post();
            ++loaded;
        }
    });
    // ssz is not a transfer column, so the loaded rows have no number until now.
    renumber(rows);
    rows.first();
    return loaded;
}

int saveLines(db::Connection& conn, const QString& kod, db::DataSet& rows) {
    const QStringList& cols = transferColumns();
    QHash<QString, int> widths;
    // The widths come from the database itself; a column missing from this map gives width 0 below
    // and its text is not cut.
    for (const auto& c : conn.columns(QStringLiteral("recepttet")))
        if (c.type == db::FieldType::String && c.size > 0) widths.insert(c.name.toUpper(), c.size);

    // Every new line is built before anything is written.
    QStringList values;
    // An error while a row is read or quoted ends the save here, with the stored lines still in
    // place.
    walkRows(rows, [&] {
        std::vector<int> source;
        for (const QString& c : cols)
            source.push_back(rows.fieldIndex(c));
        for (rows.first(); !rows.eof(); rows.next()) {
            QStringList v;
            for (int i = 0; i < int(cols.size()); ++i) {
                // KOD is taken from the argument and not from the row, so rows saved under another
                // code change owner. A transfer column the dataset lacks is written as an empty
                // value.
                QVariant value = cols[i] == QLatin1String("KOD") ? QVariant(kod)
                                 : source[size_t(i)] >= 0        ? rows.value(source[size_t(i)])
                                                                 : QVariant();
                const int w = widths.value(cols[i].toUpper());
                if (w > 0 && value.typeId() == QMetaType::QString) value = value.toString().left(w);
                v << conn.quote(value);
            }
            values << QLatin1Char('(') + v.join(QLatin1Char(',')) + QLatin1Char(')');
        }
    });
    const auto old = articles::rowsWithKey(conn, QStringLiteral("recepttet"), QStringLiteral("KOD"), kod);

    articles::TableLock lock(conn, {QStringLiteral("recepttet")});
    // The old lines go before the new ones arrive, since both carry the same KOD.
    deleteIds(conn, QStringLiteral("recepttet"), old);
    // 1200 lines become three INSERTs of 500, 500 and 200. With no rows the loop does not run, and
    // the recipe ends up without lines.
    constexpr int kSlice = 500;
    const QString head =
        QStringLiteral("INSERT INTO recepttet (%1) VALUES ").arg(cols.join(QLatin1Char(',')));
    for (int from = 0; from < values.size(); from += kSlice)
        conn.exec(head + values.mid(from, kSlice).join(QLatin1Char(',')));
    return int(values.size());
}

// With three rows and a count of 40, 37 rows are appended. Their KESZLET of 0 lets finishRows
// remove the ones the user never filled.
void padRows(db::DataSet& rows, int count, const QString& kod, const QString& idokod) {
    walkRows(rows, [&] {
        while (rows.recordCount() < count) {
            rows.append();
            rows.field(QStringLiteral("KOD")).setAsString(kod);
            rows.field(QStringLiteral("IDOKOD")).setAsString(idokod);
            rows.field(QStringLiteral("KESZLET")).setAsFloat(0);
            rows.post();
        }
    });
    renumber(rows);
}

int finishRows(db::DataSet& rows, const QDate& datum) {
    int kept = 0;
    walkRows(rows, [&] {
        rows.first();
        while (!rows.eof()) {
            // Only the quantity decides: a row with an article and a name goes too when its
            // KESZLET is 0. rowsWithoutQuantity finds such rows beforehand.
            if (num(rows, "KESZLET") == 0) {
                rows.deleteRecord();
                // After a delete the following row is already current, so a next() here would skip
                // it.
                continue;
            }
            rows.edit();
            rows.field(QStringLiteral("DATUM")).setAsDate(datum);
            rows.post();
            ++kept;
            rows.next();
        }
    });
    renumber(rows);
    rows.first();
    return kept;
}

void fillRowFromArticle(db::DataSet& rows, const Article& article, const QString& kod,
                        const QString& previousCode) {
    // Decided before any field is overwritten, because it compares the row's old quantity and unit
    // with the picked article. The old code has to come from the caller, as CIKKSZAM may already
    // hold the newly typed one.
    const bool keep =
        keepsQuantity(num(rows, "KESZLET"), previousCode, rows.field(QStringLiteral("MEGYSEG")).asString(),
                      article.kod, article.megyseg);
    rows.edit();
    rows.field(QStringLiteral("CIKKSZAM")).setAsString(article.kod);
    rows.field(QStringLiteral("NEV")).setAsString(article.nev);
    rows.field(QStringLiteral("MEGYSEG")).setAsString(article.megyseg);
    // The quantity of a new line is typed next; the stock on hand is no
    // quantity of a recipe.
    if (!keep) rows.field(QStringLiteral("KESZLET")).setAsFloat(0);
    rows.field(QStringLiteral("KOD")).setAsString(kod);
    // A first price only; recalcRows replaces it by the price under the chosen source.
    rows.field(QStringLiteral("EGYSEGAR")).setAsFloat(article.beszar);
    // All places are written, the empty ones too, so no allergen of the previous article stays
    // behind.
    for (int i = 0; i < kAllergenPlaces; ++i)
        rows.field(QStringLiteral("ALER%1").arg(i + 1)).setAsString(article.allergens[size_t(i)]);
    rows.post();
}

std::vector<int> rowsWithoutQuantity(db::DataSet& rows) {
    std::vector<int> out;
    walkRows(rows, [&] {
        int n = 0;
        for (rows.first(); !rows.eof(); rows.next()) {
            // Blank rows are counted too, so the result matches the position shown in ssz. With a
            // quantity in row 1, a blank row 2 and a named row 3 without quantity, the result is
            // 3.
            ++n;
            if (num(rows, "KESZLET") != 0) continue;
            if (rows.field(QStringLiteral("CIKKSZAM")).asString().trimmed().isEmpty() &&
                rows.field(QStringLiteral("NEV")).asString().trimmed().isEmpty())
                continue;
            out.push_back(n);
        }
    });
    return out;
}

RowTotals recalcRows(db::DataSet& rows, const QString& kod, const ArticleCatalog& articles,
                     PriceSource source) {
    RowTotals t;
    walkRows(rows, [&] {
        int n = 0;
        for (rows.first(); !rows.eof(); rows.next()) {
            ++n;
            rows.edit();
            rows.field(QStringLiteral("KOD")).setAsString(kod);
            const Article* a = articles.find(rows.field(QStringLiteral("CIKKSZAM")).asString());
            // The result is empty in two cases: the article is unknown, or its waste is out of
            // range. Only the second is reported in badWaste; either way the row keeps its old
            // figures and adds nothing to the totals.
            const auto v = a ? calculateLine(*a, num(rows, "KESZLET"), num(rows, "HULLADEK"), source)
                             : std::optional<LineValues>();
            if (a && !v) t.badWaste.push_back(n);
            if (v) {
                // The line shows, and stores, the waste its figures were reduced by.
                if (num(rows, "HULLADEK") == 0 && v->waste != 0)
                    rows.field(QStringLiteral("HULLADEK")).setAsFloat(v->waste);
                for (int i = 0; i < kNutrientCount; ++i)
                    rows.field(QLatin1String(nutrientColumns()[size_t(i)].recipe))
                        .setAsFloat(v->nutrients[i]);
                rows.field(QStringLiteral("EGYSEGAR")).setAsFloat(v->price);
                t.sums += v->nutrients;
                // The cost counts the full KESZLET, not a quantity reduced by waste: 2 at a price
                // of 150 adds 300.
                t.cost += num(rows, "KESZLET") * v->price;
            }
            // Posted for rows without a known article too, since their KOD was set above.
            rows.post();
        }
    });
    return t;
}

void applyTotals(db::DataSet& head, const RowTotals& totals) {
    const db::Field portions = head.field(QStringLiteral("ADAGSZAM"));
    // The 1 is written into the head and not just used here, so the stored portion count agrees
    // with the stored per-portion values and the division below never meets a 0.
    if (portions.asFloat() == 0) portions.setAsInteger(1);
    const double d = portions.asFloat();
    for (int i = 0; i < kNutrientCount; ++i)
        head.field(QLatin1String(nutrientColumns()[size_t(i)].recipe)).setAsFloat(totals.sums[i] / d);
    // Costs of 1200 over 4 portions give an EGYSEGAR of 300.
    head.field(QStringLiteral("EGYSEGAR")).setAsFloat(totals.cost / d);
}

AllergenCodes rowAllergens(db::DataSet& rows) {
    // Reduces the collected codes to the places a head has; a caller that must know whether more
    // codes were found needs collectRowAllergens.
    return collectRowAllergens(rows).columns();
}

AllergenCollector collectRowAllergens(db::DataSet& rows) {
    AllergenCollector c;
    walkRows(rows, [&] {
        for (rows.first(); !rows.eof(); rows.next()) {
            // A row without a quantity is dropped when the editor closes.
            if (num(rows, "KESZLET") == 0) continue;
            for (int i = 1; i <= kAllergenPlaces; ++i)
                c.add(rows.field(QStringLiteral("ALER%1").arg(i)).asString());
        }
    });
    return c;
}

// Every place is overwritten, so a code no longer found in the rows disappears from the head.
void applyAllergens(db::DataSet& head, const AllergenCodes& codes) {
    for (int i = 0; i < kAllergenPlaces; ++i)
        head.field(QStringLiteral("ALER%1").arg(i + 1)).setAsString(codes[size_t(i)]);
}

} // namespace recipes
