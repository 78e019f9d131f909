#include "master/unit_change.h"

#include "master/articles_error.h"
#include "master/exact_keys.h"
#include "platform/base/huformat.h"

#include <cmath>

namespace articles {

namespace {

// Amounts of the article that are counted in its unit.
const char* const kArticleQuantities[] = {"KESZLET", "OKESZLET", "MINKESZLET", "MAXKESZLET", "KIAD_ME"};
// Amounts of the article that are given for one unit.
const char* const kArticlePerUnit[] = {"EGYSEGAR",   "BESZAR",    "UTBESZAR",   "EUTBESZAR",  "MAXBESZAR",
                                       "EMAXBESZAR", "ELADAR",    "KALORIA",    "KALORIA_KK", "ZSIR",
                                       "TELE_ZSIR",  "TRAN_ZSIR", "KOLESZTERI", "FEHERJE",    "SZENHIDRAT",
                                       "CUKOR",      "SO",        "ROST",       "PHA",        "T1",
                                       "T2",         "T3",        "VITAMIN_A",  "VITAMIN_B",  "VITAMIN_C",
                                       "VITAMIN_D",  "VITAMIN_E", "VITAMIN_K",  "SZAM"};
// Recipe lines carry the quantity and the article's unit prices; their
// nutrients are those of the quantity and stay.
const char* const kLinePerUnit[] = {"EGYSEGAR", "BESZAR"};

QString scaled(const char* const* columns, size_t count, const char* op) {
    QStringList parts;
    for (size_t i = 0; i < count; ++i) {
        const QString c = db::Connection::quoteIdent(QString::fromLatin1(columns[i]));
        parts << QStringLiteral("%1 = %1 %2 ?").arg(c, QLatin1String(op));
    }
    return parts.join(QStringLiteral(", "));
}

template <size_t N> QString scaled(const char* const (&columns)[N], const char* op) {
    return scaled(columns, N, op);
}

template <size_t N> QVariantList repeat(const char* const (&)[N], double v) {
    QVariantList out;
    for (size_t i = 0; i < N; ++i)
        out << v;
    return out;
}

} // namespace

std::optional<double> parseUnitFactor(const QString& text) {
    const auto v = hu::parseNumber(text);
    if (!v || !std::isfinite(*v) || *v <= 0) return std::nullopt;
    return v;
}

UnitChangeResult changeArticleUnit(db::Connection& conn, const UnitChangeRequest& request,
                                   const std::function<void(const QString&)>& progress) {
    const QString code = request.articleCode.trimmed();
    if (code.isEmpty())
        throw Refused(QStringLiteral("Válassza ki az anyagot, amelynek az egységét cserélni kell."));
    const QString unit = request.newUnit.trimmed();
    if (unit.isEmpty()) throw Refused(QStringLiteral("Adja meg az új mennyiségi egységet."));
    const auto factor = parseUnitFactor(request.factorText);
    if (!factor)
        throw Refused(QStringLiteral("Hibás szorzó: \"%1\". A szorzó nullánál nagyobb szám legyen.")
                          .arg(request.factorText));

    const auto articleIds = rowsWithKey(conn, QStringLiteral("cikktorzs"), QStringLiteral("KOD"), code);
    if (articleIds.empty())
        throw Refused(QStringLiteral("Nincs ilyen cikkszám a cikktörzsben: %1").arg(code));
    const auto lineIds = rowsWithKey(conn, QStringLiteral("recepttet"), QStringLiteral("CIKKSZAM"), code);
    const auto columnIds =
        rowsWithKey(conn, QStringLiteral("recepttet_oszlop"), QStringLiteral("CIKKSZAM"), code);
    const double f = *factor;
    const QString articleUnit = fitColumn(conn, QStringLiteral("cikktorzs"), QStringLiteral("MEGYSEG"), unit);
    const QString lineUnit = fitColumn(conn, QStringLiteral("recepttet"), QStringLiteral("MEGYSEG"), unit);
    const QString columnUnit =
        fitColumn(conn, QStringLiteral("recepttet_oszlop"), QStringLiteral("MEGYSEG"), unit);

    const QString articleSet = QStringLiteral("MEGYSEG = ?, ") + scaled(kArticleQuantities, "*") +
                               QStringLiteral(", ") + scaled(kArticlePerUnit, "/");
    const QVariantList articleParams =
        QVariantList{articleUnit} + repeat(kArticleQuantities, f) + repeat(kArticlePerUnit, f);
    const QString lineSet =
        QStringLiteral("MEGYSEG = ?, KESZLET = KESZLET * ?, ") + scaled(kLinePerUnit, "/");
    const QVariantList lineParams = QVariantList{lineUnit, f} + repeat(kLinePerUnit, f);
    QString columnSet = QStringLiteral("MEGYSEG = ?, KESZLET = KESZLET * ?");
    QVariantList columnParams{columnUnit, f};
    for (int i = 1; i <= 10; ++i) {
        columnSet += QStringLiteral(", KESZLET%1 = KESZLET%1 * ?").arg(i, 2, 10, QChar('0'));
        columnParams << f;
    }
    columnSet += QStringLiteral(", ") + scaled(kLinePerUnit, "/");
    columnParams += repeat(kLinePerUnit, f);

    if (progress) progress(code);
    UnitChangeResult result;
    result.factor = f;
    TableLock lock(
        conn, {QStringLiteral("cikktorzs"), QStringLiteral("recepttet"), QStringLiteral("recepttet_oszlop")});
    updateRows(conn, QStringLiteral("cikktorzs"), articleSet, articleParams, articleIds);
    result.articles = int(articleIds.size());
    updateRows(conn, QStringLiteral("recepttet"), lineSet, lineParams, lineIds);
    result.recipeLines = int(lineIds.size());
    updateRows(conn, QStringLiteral("recepttet_oszlop"), columnSet, columnParams, columnIds);
    result.columnRecipeLines = int(columnIds.size());
    return result;
}

} // namespace articles
