#include "master/recipe_tools.h"

#include "master/exact_keys.h"
#include "master/recipe_rows.h"
#include "master/serial_codes.h"
#include "platform/base/huformat.h"

#include <algorithm>

namespace recipes {

namespace {

struct Head {
    qint64 id = 0;
    QString nev;
    double adagszam = 0;
    double egysegar = 0;
};

struct Line {
    qint64 id = 0;
    QString cikkszam, nev;
    double keszlet = 0, hulladek = 0;
};

// The first head with the whole code, in stored order.
std::optional<Head> findHead(db::Connection& conn, const QString& kod) {
    if (codeKey(kod).isEmpty()) return std::nullopt;
    const auto r = conn.select(
        QStringLiteral("SELECT id, KOD, NEV, ADAGSZAM, EGYSEGAR FROM receptfej WHERE KOD = ? ORDER BY id"),
        {kod});
    for (size_t i = 0; i < r->rowCount(); ++i) {
        if (!hu::sameKey(r->value(i, 1).toString(), kod)) continue;
        return Head{r->value(i, 0).toLongLong(), r->value(i, 2).toString(), r->value(i, 3).toDouble(),
                    r->value(i, 4).toDouble()};
    }
    return std::nullopt;
}

// Every line of the code, in entry order, wherever it is stored.
std::vector<Line> linesOf(db::Connection& conn, const QString& kod) {
    const auto r =
        conn.select(QStringLiteral("SELECT id, KOD, CIKKSZAM, NEV, KESZLET, HULLADEK FROM recepttet "
                                   "WHERE KOD = ? ORDER BY id"),
                    {kod});
    std::vector<Line> out;
    for (size_t i = 0; i < r->rowCount(); ++i) {
        if (!hu::sameKey(r->value(i, 1).toString(), kod)) continue;
        out.push_back(Line{r->value(i, 0).toLongLong(), r->value(i, 2).toString(), r->value(i, 3).toString(),
                           r->value(i, 4).toDouble(), r->value(i, 5).toDouble()});
    }
    return out;
}

int columnWidth(db::Connection& conn, const QString& table, const QString& column) {
    for (const auto& c : conn.columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.type == db::FieldType::String ? c.size : 0;
    return 0;
}

QString assignments(const QStringList& columns) {
    QStringList parts;
    for (const QString& c : columns)
        parts << c + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(", "));
}

QStringList allergenColumns() {
    QStringList cols;
    for (int i = 1; i <= kAllergenPlaces; ++i)
        cols << QStringLiteral("ALER%1").arg(i);
    return cols;
}

QStringList nutrientNames() {
    QStringList cols;
    for (const auto& c : nutrientColumns())
        cols << QString::fromLatin1(c.recipe);
    return cols;
}

const QStringList kLockedTables = {QStringLiteral("receptfej"), QStringLiteral("recepttet")};

} // namespace

PriceOutcome priceRecipe(db::Connection& conn, const QString& kod, PriceSource source,
                         const ArticleCatalog& articles) {
    PriceOutcome out;
    const auto head = findHead(conn, kod);
    if (!head) return out;
    out.found = true;
    const int lineWidth = columnWidth(conn, QStringLiteral("recepttet"), QStringLiteral("NEV"));
    const int headWidth = columnWidth(conn, QStringLiteral("receptfej"), QStringLiteral("NEV"));

    struct Update {
        qint64 id;
        double price, value;
        QString nev;
    };
    std::vector<Update> updates;
    double sum = 0;
    for (const Line& l : linesOf(conn, kod)) {
        if (const Article* a = articles.find(l.cikkszam)) {
            const double p = a->price(source);
            updates.push_back({l.id, p, l.keszlet * p, l.nev});
            sum += l.keszlet * p;
        } else {
            updates.push_back({l.id, 0, 0, markMissingLine(l.nev, lineWidth > 0 ? lineWidth : 50)});
            out.missing.push_back({LineProblem::MissingArticle, kod, l.cikkszam, l.nev});
        }
    }
    const QString headName =
        out.missing.empty() ? head->nev : markMissingHead(head->nev, headWidth > 0 ? headWidth : 50);
    out.unitPrice = head->adagszam != 0 ? sum / head->adagszam : head->egysegar;

    articles::TableLock lock(conn, kLockedTables);
    for (const Update& u : updates)
        conn.exec(QStringLiteral("UPDATE recepttet SET EGYSEGAR = ?, ERTEK = ?, NEV = ? WHERE id = ?"),
                  {u.price, u.value, u.nev, u.id});
    conn.exec(QStringLiteral("UPDATE receptfej SET EGYSEGAR = ?, NEV = ? WHERE id = ?"),
              {out.unitPrice, headName, head->id});
    return out;
}

RecalcOutcome recalcRecipe(db::Connection& conn, const QString& kod, PriceSource source,
                           const ArticleCatalog& articles) {
    RecalcOutcome out;
    const auto head = findHead(conn, kod);
    if (!head) return out;
    out.found = true;

    struct Update {
        qint64 id;
        LineValues v;
    };
    std::vector<Update> updates;
    Nutrients sums;
    double cost = 0;
    AllergenCollector collected;
    for (const Line& l : linesOf(conn, kod)) {
        const Article* a = articles.find(l.cikkszam);
        if (!a) {
            out.problems.push_back({LineProblem::MissingArticle, kod, l.cikkszam, l.nev});
            continue;
        }
        const auto v = calculateLine(*a, l.keszlet, l.hulladek, source);
        if (!v) {
            out.problems.push_back({LineProblem::BadWaste, kod, l.cikkszam, l.nev});
            continue;
        }
        updates.push_back({l.id, *v});
        collected.addAll(v->allergens);
        sums += v->nutrients;
        cost += v->value;
    }
    const double d = portionDivisor(head->adagszam);
    const Nutrients perPortion = sums / d;
    const AllergenCodes headAllergens = collected.columns();

    const QStringList nutrients = nutrientNames();
    const QStringList allergens = allergenColumns();
    const QString lineSql =
        QStringLiteral("UPDATE recepttet SET %1, HULLADEK = ?, %2, EGYSEGAR = ?, ERTEK = ? "
                       "WHERE id = ?")
            .arg(assignments(nutrients), assignments(allergens));
    const QString headSql = QStringLiteral("UPDATE receptfej SET %1, EGYSEGAR = ?, %2 WHERE id = ?")
                                .arg(assignments(nutrients), assignments(allergens));

    articles::TableLock lock(conn, kLockedTables);
    for (const Update& u : updates) {
        QVariantList p;
        for (int i = 0; i < kNutrientCount; ++i)
            p << u.v.nutrients[i];
        p << u.v.waste;
        for (const QString& c : u.v.allergens)
            p << c;
        p << u.v.price << u.v.value << u.id;
        conn.exec(lineSql, p);
    }
    QVariantList p;
    for (int i = 0; i < kNutrientCount; ++i)
        p << perPortion[i];
    p << cost / d;
    for (const QString& c : headAllergens)
        p << c;
    p << head->id;
    conn.exec(headSql, p);
    return out;
}

bool setSalePrice(db::Connection& conn, const QString& kod, int marginPercent) {
    const auto head = findHead(conn, kod);
    if (!head) return false;
    conn.exec(QStringLiteral("UPDATE receptfej SET ELADAR = ? WHERE id = ?"),
              {salePrice(head->egysegar, marginPercent), head->id});
    return true;
}

QString nextRecipeCode(db::Connection& conn) {
    return articles::nextSerialCode(conn, QStringLiteral("receptfej"), QStringLiteral("KOD"), 5);
}

int deleteRecipeLines(db::Connection& conn, const QString& kod) {
    if (codeKey(kod).isEmpty()) return 0;
    const auto ids = articles::rowsWithKey(conn, QStringLiteral("recepttet"), QStringLiteral("KOD"), kod);
    deleteIds(conn, QStringLiteral("recepttet"), ids);
    return int(ids.size());
}

void deleteRecipe(db::Connection& conn, qint64 headId, const QString& kod) {
    deleteRecipes(conn, {{headId, kod}});
}

void deleteRecipes(db::Connection& conn, const std::vector<HeadRef>& heads) {
    QStringList codes;
    std::vector<qint64> headIds;
    for (const HeadRef& h : heads) {
        headIds.push_back(h.id);
        // A head without a code owns no lines.
        if (!codeKey(h.kod).isEmpty()) codes << h.kod;
    }
    std::vector<qint64> lineIds;
    if (!codes.isEmpty()) {
        const auto r =
            conn.select(QStringLiteral("SELECT id, KOD FROM recepttet WHERE KOD IN (%1) ORDER BY id")
                            .arg(QStringLiteral("?,").repeated(int(codes.size())).chopped(1)),
                        QVariantList(codes.cbegin(), codes.cend()));
        for (size_t i = 0; i < r->rowCount(); ++i) {
            const QString kod = r->value(i, 1).toString();
            if (std::any_of(codes.cbegin(), codes.cend(),
                            [&](const QString& c) { return hu::sameKey(kod, c); }))
                lineIds.push_back(r->value(i, 0).toLongLong());
        }
    }
    deleteIds(conn, QStringLiteral("recepttet"), lineIds);
    deleteIds(conn, QStringLiteral("receptfej"), headIds);
}

OrphanCheck deleteLinesWithoutRecipe(db::Connection& conn) {
    OrphanCheck out;
    out.visited = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM recepttet")).toInt();
    conn.exec(QStringLiteral("DELETE FROM recepttet WHERE KOD IS NULL OR TRIM(KOD) = ''"));
    out.deleted = int(conn.affectedRows());
    return out;
}

QString columnRecipeWithName(db::Connection& conn, const QString& nev) {
    QString pattern = nev;
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    pattern.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    pattern.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    const auto r =
        conn.select(QStringLiteral("SELECT KOD, NEV FROM receptfej_oszlop WHERE NEV LIKE ? ORDER BY NEV, id"),
                    {pattern + QLatin1Char('%')});
    // The server also ignores accents; the name must begin with the text apart from letter case.
    for (size_t i = 0; i < r->rowCount(); ++i)
        if (r->value(i, 1).toString().startsWith(nev, Qt::CaseInsensitive)) return r->value(i, 0).toString();
    return QString();
}

bool inAgeGroup(const QString& korcsoport, const QString& ageGroupCode) {
    const QString code = ageGroupCode.left(2);
    return !code.isEmpty() && korcsoport.left(2) == code;
}

} // namespace recipes
