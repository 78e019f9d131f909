/*
 * Builds a day's quantities per article and column in memory and stores them in a scratch table.
 * The builders read their lines from the recipe expansion or the issue tables, pick a column and
 * feed the quantity to Matrix::add, which books cell and row total. Column 0 means that the line
 * has no column. In the builds by work number the legend text also marks which key owns a column,
 * so a free one has to get its legend before the next search. write turns unset cells into NULL.
 */
#include "lists/matrix/material_matrix.h"

#include "common/code_key.h"
#include "common/list_support.h"
#include "lists/matrix/scratch_table.h"
#include "lists/precalc.h"
#include "master/recipe_calc.h"
#include "platform/base/huformat.h"

namespace matrix {

namespace {

// The matrices take a recipe written for 0 portions as written for one, and
// a menu line of 0 portions as one portion.
constexpr precalc::Variant kPlanned{"Tnapikiadaslistaelokalk_ciksz_matrix",
                                    {precalc::ZeroDivisor::One, precalc::ZeroPortions::One}};

// Must not exceed kMaxColumns: the constructor clamps the matrix, but byMenuLine hands out columns
// up to this number and setLegend does not check them.
constexpr int kMenuLineColumns = 16;

QString firstThree(const QString& s) {
    return codes::codeKey(s.left(3));
}

void addRecipeLines(Matrix& m, const precalc::MenuNeed& line, int column) {
    for (const precalc::NeedLine& n : line.lines)
        m.add(n.article, line.recipe, column, n.quantity.value_or(0));
}

} // namespace

// The clamp keeps each column inside the fixed array of Row. setLegend and appendLegend index the
// legend list without extending it, so it needs one text per column from the start.
Matrix::Matrix(int columns) : m_columns(std::clamp(columns, 0, kMaxColumns)) {
    for (int i = 0; i < m_columns; ++i)
        m_legend << QString();
}

// The index stores positions because m_rows may move its rows when it grows; for the same reason
// the returned reference holds only until the next new article. The size is read before the
// append, so it is the new row's position.
Row& Matrix::row(const QString& article, const QString& source) {
    const QString key = recipes::codeKey(article);
    auto it = m_index.constFind(key);
    if (it != m_index.constEnd()) return m_rows[*it];
    m_index.insert(key, m_rows.size());
    Row& r = m_rows.emplace_back();
    r.article = article;
    r.source = source;
    return r;
}

void Matrix::add(const QString& article, const QString& source, int column, double quantity) {
    Row& r = row(article, source);
    // A column outside the matrix raises no error; the quantity then shows in the total only.
    // Adding 2.5 and then 1.5 to an unset cell gives 4.
    if (column >= 1 && column <= m_columns) {
        std::optional<double>& c = r.columns[size_t(column - 1)];
        c = c.value_or(0) + quantity;
    }
    r.total = r.total.value_or(0) + quantity;
}

const Row* Matrix::find(const QString& article) const {
    auto it = m_index.constFind(recipes::codeKey(article));
    return it == m_index.constEnd() ? nullptr : &m_rows[*it];
}

// All columns are searched for a match before a free one is taken. Nothing is reserved: until the
// caller sets a legend beginning with the key, the next new key is offered the same column.
int Matrix::columnFor(const QString& key) const {
    const QString k = firstThree(key);
    for (int j = 0; j < m_columns; ++j)
        if (!m_legend[j].isEmpty() && firstThree(m_legend[j]) == k) return j + 1;
    for (int j = 0; j < m_columns; ++j)
        if (m_legend[j].isEmpty()) return j + 1;
    return 0;
}

void Matrix::leaveOut(const QString& key, const QString& text) {
    const QString k = firstThree(key);
    if (m_leftOutKeys.contains(k)) return;
    m_leftOutKeys << k;
    m_leftOut << text;
}

// ---- planned menus

Matrix byMenuLine(db::Connection& conn, const QDate& day) {
    Matrix m(kMenuLineColumns);
    const precalc::Expansion e = precalc::expand(conn, precalc::Selection::day(day), kPlanned);
    int c = 1;
    for (const precalc::MenuNeed& line : e.menuLines) {
        // The seventeenth line and those after it get column 0, so their quantities reach the
        // totals but no cell.
        const int column = c <= kMenuLineColumns ? c : 0;
        if (column) m.setLegend(column, line.recipe + QLatin1Char(' ') + line.dish);
        addRecipeLines(m, line, column);
        ++c;
    }
    return m;
}

Matrix byWorkNumber(db::Connection& conn, const QDate& day, int columns,
                    const std::optional<WorkNumberRange>& range) {
    Matrix m(columns);
    const precalc::Expansion e = precalc::expand(conn, precalc::Selection::day(day), kPlanned);
    const lists::WorkNumberNames names(conn);
    for (const precalc::MenuNeed& line : e.menuLines) {
        // The ends are compared as given: with 010 to 020, work number 015 stays and 2 is dropped,
        // as it sorts after 020. A dropped line makes no row and is not named as left out.
        if (range) {
            const QString key = line.workNumber.left(3);
            if (key < range->from || key > range->to) continue;
        }
        const int column = m.columnFor(line.workNumber);
        if (column) {
            // An empty legend tells that the column is new. Code and name are padded and cut to 20
            // characters: "101 Abcd" has 8, then 23, then 20. Later lines only append their dish
            // and portions.
            if (m.legend(column).isEmpty())
                m.setLegend(column, (line.workNumber + QLatin1Char(' ') + names.name(line.workNumber) +
                                     QString(15, QLatin1Char(' ')))
                                        .left(20));
            m.appendLegend(column, QLatin1Char(' ') + line.dish + QStringLiteral(" [") +
                                       QString::number(qint64(hu::roundHalfEven(line.portions))) +
                                       QStringLiteral("],"));
        } else {
            m.leaveOut(line.workNumber,
                       (line.workNumber.trimmed() + QLatin1Char(' ') + names.name(line.workNumber).trimmed())
                           .trimmed());
        }
        addRecipeLines(m, line, column);
    }
    return m;
}

// ---- issue documents

namespace {

struct Head {
    QString kod, avkod, avnev, bizszam;
    double adagszam = 0;
    std::vector<std::pair<QString, double>> lines; // CIKKSZAM, KESZLET in id order
};

// The heads dated the day (optionally of one work number by its first three
// characters), each once by its whole number, in number order, with all
// their lines: a line counts with its head whatever its own date.
std::vector<Head> issueHeads(db::Connection& conn, const QDate& day, const QString& workNumber) {
    // The condition and its parameters serve both queries below, so both must call the heads table
    // h.
    QString where = QStringLiteral("h.DATUM = ?");
    QVariantList params{day};
    if (!workNumber.trimmed().isEmpty()) {
        where += QStringLiteral(" AND LEFT(h.AVKOD, 3) = ?");
        params << workNumber.left(3);
    }
    const db::ResultPtr h = conn.select(
        QStringLiteral("SELECT h.KOD, h.AVKOD, h.AVNEV, h.BIZSZAM, h.ADAGSZAM FROM mszkifej h WHERE %1 "
                       "ORDER BY h.KOD, h.id")
            .arg(where),
        params);
    std::vector<Head> heads;
    QHash<QString, size_t> byKod;
    for (size_t i = 0; i < h->rowCount(); ++i) {
        const QString kod = h->value(i, 0).toString();
        const QString key = recipes::codeKey(kod);
        // The first head in KOD and id order stands for all with the same key, so lines found by
        // that key are booked once.
        if (byKod.contains(key)) continue;
        byKod.insert(key, heads.size());
        heads.push_back({kod,
                         h->value(i, 1).toString(),
                         h->value(i, 2).toString(),
                         h->value(i, 3).toString(),
                         h->value(i, 4).toDouble(),
                         {}});
    }
    if (heads.empty()) return heads;
    const db::ResultPtr l =
        conn.select(QStringLiteral("SELECT l.KOD, l.CIKKSZAM, l.KESZLET FROM mktet l WHERE l.KOD IN "
                                   "(SELECT h.KOD FROM mszkifej h WHERE %1) ORDER BY l.KOD, l.id")
                        .arg(where),
                    params);
    for (size_t i = 0; i < l->rowCount(); ++i) {
        auto it = byKod.constFind(recipes::codeKey(l->value(i, 0).toString()));
        if (it == byKod.constEnd()) continue;
        heads[*it].lines.emplace_back(l->value(i, 1).toString(), l->value(i, 2).toDouble());
    }
    return heads;
}

} // namespace

Matrix byIssue(db::Connection& conn, const QDate& day, int columns, const QString& workNumber) {
    Matrix m(columns);
    const lists::WorkNumberNames names(conn);
    for (const Head& h : issueHeads(conn, day, workNumber)) {
        const int column = m.columnFor(h.avkod);
        if (column) {
            // Portions of 0 print as 1. The first document of a column writes code and name before
            // its part; later ones add only the part.
            const QString portions = hu::number(h.adagszam == 0 ? 1 : h.adagszam);
            const QString part =
                QLatin1Char(',') + h.avnev + QStringLiteral(" (") + portions + QStringLiteral(") ");
            if (m.legend(column).isEmpty())
                m.setLegend(column, h.avkod.left(3) + QLatin1Char(' ') + names.name(h.avkod).left(20) + part);
            else
                m.appendLegend(column, part);
        } else {
            m.leaveOut(h.avkod,
                       (h.avkod.trimmed() + QLatin1Char(' ') + names.name(h.avkod).trimmed()).trimmed());
        }
        for (const auto& [article, quantity] : h.lines)
            m.add(article, h.kod, column, quantity);
    }
    return m;
}

Matrix byMeal(db::Connection& conn, const QDate& day, const QString& workNumber) {
    Matrix m(5);
    for (const Head& h : issueHeads(conn, day, workNumber)) {
        const QChar meal = h.bizszam.isEmpty() ? QChar() : h.bizszam.at(0);
        // A blank BIZSZAM also gives column 0. An article met only in such documents keeps an
        // unset total, which write stores as NULL and not as 0.
        const int column = meal >= QLatin1Char('1') && meal <= QLatin1Char('5') ? meal.digitValue() : 0;
        for (const auto& [article, quantity] : h.lines) {
            // Meals 6 to 8 (lunch B and C, second dinner) count nowhere, not
            // even in the total.
            if (column)
                m.add(article, h.kod, column, quantity);
            else
                m.row(article, h.kod);
        }
    }
    return m;
}

// ---- the scratch table

void write(db::Connection& conn, const Matrix& m) {
    // The columns past the matrix's own stay NULL, as the table has them.
    const int used = m.columnCount();
    // Names here and values below must keep the same order: two codes, the columns, the total. A
    // matrix of 5 columns gives 8 of each.
    QStringList columns{QStringLiteral("CIKKSZAM"), QStringLiteral("RECEPTKOD")};
    for (int k = 1; k <= used; ++k)
        columns << QStringLiteral("KESZLET%1").arg(k);
    columns << QStringLiteral("KESZLET");
    std::vector<QVariantList> values;
    values.reserve(m.rows().size());
    // A null typed as double, so that an unset cell is told apart from a booked 0.
    const QVariant none(QMetaType(QMetaType::Double));
    for (const Row& r : m.rows()) {
        QVariantList v{r.article.left(11), r.source.left(11)};
        v.reserve(used + 3);
        for (int k = 0; k < used; ++k) {
            const std::optional<double>& c = r.columns[size_t(k)];
            v << (c ? QVariant(*c) : none);
        }
        v << (r.total ? QVariant(*r.total) : none);
        values.push_back(std::move(v));
    }
    scratch::replace(conn, QStringLiteral("napikiadas_matrix"), columns, std::move(values));
}

QString columnHead(int column, bool menuLineStyle) {
    // On the menu-line matrix 10 and above leave here too, so the forms below serve the other
    // lists only.
    if (column < 10 || menuLineStyle) return QStringLiteral("[  %1  ]").arg(column);
    if (column == 10) return QStringLiteral("[ 10 ]");
    return QStringLiteral("[  %1 ]").arg(column);
}

} // namespace matrix
