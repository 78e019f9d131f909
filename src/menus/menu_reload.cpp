#include "menus/menu_reload.h"

#include "menus/menu_cells.h"
#include "menus/menu_save.h"
#include "platform/base/huformat.h"

namespace menus {

namespace {

// The recipe of a record: the first head of the code (by id), checked on
// the whole code once more here.
const QString kRecipeJoin = QStringLiteral(
    "LEFT JOIN receptfej h ON h.id = (SELECT MIN(x.id) FROM receptfej x WHERE x.KOD = %1)");

void setRecipe(ReloadRecord& rec, const QString& code, const QString& ownName, const QVariant& headKod,
               const QVariant& headNev) {
    if (!headKod.isNull() && hu::sameKey(headKod.toString(), code)) {
        rec.recipeText = headKod.toString() + QLatin1Char(' ') + headNev.toString();
        return;
    }
    rec.recipeMissing = true;
    rec.recipeText = code + QLatin1Char(' ') + ownName.trimmed();
}

} // namespace

std::vector<ReloadRecord> menuLinesOfDay(db::Connection& conn, const QDate& date, const QString& workNumber) {
    std::vector<ReloadRecord> out;
    if (!date.isValid() || workNumber.trimmed().isEmpty()) return out;
    const auto r = conn.select(
        QStringLiteral("SELECT l.MUNKASZAM, l.RECEPTKOD, l.NEV, l.KESZLET, l.BIZSZAM, l.ETKNAPSZAK, l.ENERGIA, "
                       "l.SZENHIDRAT, l.FEHERJE, l.EGYSEGAR, l.ZSIR, l.SO, l.T1, l.T2, h.KOD, h.NEV "
                       "FROM etlaptet l %1 WHERE l.KOD = ? AND l.DATUM = ? AND l.MUNKASZAM = ? "
                       "ORDER BY l.ETKNAPSZAK, l.id")
            .arg(kRecipeJoin.arg(QStringLiteral("l.RECEPTKOD"))),
        {dayKey(date), date, workNumber});
    out.reserve(r->rowCount());
    for (size_t i = 0; i < r->rowCount(); ++i) {
        if (!hu::sameKey(r->value(i, 0).toString(), workNumber)) continue;
        ReloadRecord rec;
        setRecipe(rec, r->value(i, 1).toString(), r->value(i, 2).toString(), r->value(i, 14), r->value(i, 15));
        rec.portions = generalText(r->value(i, 3).toDouble());
        rec.docNumber = r->value(i, 4).toString().trimmed();
        rec.meal = r->value(i, 5).toString();
        LineValues v;
        v.energia = r->value(i, 6).toDouble();
        v.szenhidrat = r->value(i, 7).toDouble();
        v.feherje = r->value(i, 8).toDouble();
        v.egysegar = r->value(i, 9).toDouble();
        v.zsir = r->value(i, 10).toDouble();
        v.so = r->value(i, 11).toDouble();
        v.t1 = r->value(i, 12).toDouble();
        v.t2 = r->value(i, 13).toDouble();
        rec.values = reloadValues(v);
        out.push_back(std::move(rec));
    }
    return out;
}

std::vector<ReloadRecord> issuedDishesOfDay(db::Connection& conn, const QDate& date, const QString& workNumber) {
    std::vector<ReloadRecord> out;
    if (!date.isValid() || workNumber.trimmed().isEmpty()) return out;
    const auto r = conn.select(QStringLiteral("SELECT m.AVKOD, m.RECEPT, m.AVNEV, m.ADAGSZAM, m.KOD, h.KOD, h.NEV "
                                              "FROM mszkifej m %1 WHERE m.DATUM = ? AND m.AVKOD = ? ORDER BY m.KOD")
                                   .arg(kRecipeJoin.arg(QStringLiteral("m.RECEPT"))),
                               {date, workNumber});
    for (size_t i = 0; i < r->rowCount(); ++i) {
        if (!hu::sameKey(r->value(i, 0).toString(), workNumber)) continue;
        ReloadRecord rec;
        setRecipe(rec, r->value(i, 1).toString(), r->value(i, 2).toString(), r->value(i, 5), r->value(i, 6));
        rec.portions = generalText(r->value(i, 3).toDouble());
        rec.docNumber = r->value(i, 4).toString();
        out.push_back(std::move(rec));
    }
    return out;
}

QString missingRecipesMessage(const std::vector<ReloadRecord>& records) {
    QStringList cases;
    for (const ReloadRecord& r : records)
        if (r.recipeMissing) cases << r.recipeText;
    if (cases.isEmpty()) return QString();
    // One case reads as the single message did: the code right after the heading.
    const QString sep = cases.size() == 1 ? QString() : QStringLiteral("\n");
    return QStringLiteral("Recept hiány.") + sep + cases.join(QLatin1Char('\n'));
}

QString overflowMessage(const std::vector<const ReloadRecord*>& records) {
    if (records.empty()) return QString();
    QStringList cases;
    for (const ReloadRecord* r : records)
        cases << (r->meal ? r->meal->trimmed() + QStringLiteral(": ") : QString()) + r->recipeText;
    return QStringLiteral("Nincs több üres cella, ezek nem kerültek a táblába:\n") + cases.join(QLatin1Char('\n'));
}

} // namespace menus
