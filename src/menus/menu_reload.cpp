#include "menus/menu_reload.h"

#include "menus/menu_cells.h"
#include "menus/menu_save.h"
#include "platform/base/huformat.h"

namespace menus {

namespace {

// The recipes of the records come in the same query, joined on the code;
// the first head of a whole code wins (rows of one record come in head order).
void setRecipe(ReloadRecord& rec, const QString& code, const QString& ownName, const QVariant& headKod,
               const QVariant& headNev) {
    if (!headKod.isNull() && hu::sameKey(headKod.toString(), code)) {
        rec.recipeText = headKod.toString() + QLatin1Char(' ') + headNev.toString();
        return;
    }
    rec.recipeMissing = true;
    rec.recipeText = code + QLatin1Char(' ') + ownName.trimmed();
}

// Index of the row among the rows of one record (same first column) that
// carries its recipe: of those whose head matches the whole code, the one
// with the lowest head id; else the first.
size_t recipeRow(const db::Result& r, size_t first, size_t end, int codeCol, int headCol, int headIdCol) {
    size_t best = first;
    qint64 bestId = 0;
    for (size_t i = first; i < end; ++i) {
        if (r.value(i, headCol).isNull() ||
            !hu::sameKey(r.value(i, headCol).toString(), r.value(first, codeCol).toString()))
            continue;
        const qint64 id = r.value(i, headIdCol).toLongLong();
        if (bestId == 0 || id < bestId) {
            best = i;
            bestId = id;
        }
    }
    return best;
}

size_t recordEnd(const db::Result& r, size_t first) {
    size_t end = first + 1;
    while (end < r.rowCount() && r.value(end, 0) == r.value(first, 0))
        ++end;
    return end;
}

} // namespace

std::vector<ReloadRecord> menuLinesOfDay(db::Connection& conn, const QDate& date, const QString& workNumber) {
    std::vector<ReloadRecord> out;
    if (!date.isValid() || workNumber.trimmed().isEmpty()) return out;
    const auto r = conn.select(
        QStringLiteral(
            "SELECT l.id, l.MUNKASZAM, l.RECEPTKOD, l.NEV, l.KESZLET, l.BIZSZAM, l.ETKNAPSZAK, l.ENERGIA, "
            "l.SZENHIDRAT, l.FEHERJE, l.EGYSEGAR, l.ZSIR, l.SO, l.T1, l.T2, h.KOD, h.NEV, h.id "
            "FROM etlaptet l LEFT JOIN receptfej h ON h.KOD = l.RECEPTKOD "
            "WHERE l.KOD = ? AND l.DATUM = ? AND l.MUNKASZAM = ? ORDER BY l.ETKNAPSZAK, l.id"),
        {dayKey(date), date, workNumber});
    for (size_t i = 0; i < r->rowCount();) {
        const size_t end = recordEnd(*r, i);
        if (hu::sameKey(r->value(i, 1).toString(), workNumber)) {
            ReloadRecord rec;
            const size_t h = recipeRow(*r, i, end, 2, 15, 17);
            setRecipe(rec, r->value(i, 2).toString(), r->value(i, 3).toString(), r->value(h, 15),
                      r->value(h, 16));
            rec.portions = generalText(r->value(i, 4).toDouble());
            rec.docNumber = r->value(i, 5).toString().trimmed();
            rec.meal = r->value(i, 6).toString();
            LineValues v;
            v.energia = r->value(i, 7).toDouble();
            v.szenhidrat = r->value(i, 8).toDouble();
            v.feherje = r->value(i, 9).toDouble();
            v.egysegar = r->value(i, 10).toDouble();
            v.zsir = r->value(i, 11).toDouble();
            v.so = r->value(i, 12).toDouble();
            v.t1 = r->value(i, 13).toDouble();
            v.t2 = r->value(i, 14).toDouble();
            rec.values = reloadValues(v);
            out.push_back(std::move(rec));
        }
        i = end;
    }
    return out;
}

std::vector<ReloadRecord> issuedDishesOfDay(db::Connection& conn, const QDate& date,
                                            const QString& workNumber) {
    std::vector<ReloadRecord> out;
    if (!date.isValid() || workNumber.trimmed().isEmpty()) return out;
    const auto r = conn.select(
        QStringLiteral("SELECT m.id, m.AVKOD, m.RECEPT, m.AVNEV, m.ADAGSZAM, m.KOD, h.KOD, h.NEV, h.id "
                       "FROM mszkifej m LEFT JOIN receptfej h ON h.KOD = m.RECEPT "
                       "WHERE m.DATUM = ? AND m.AVKOD = ? ORDER BY m.KOD, m.id"),
        {date, workNumber});
    for (size_t i = 0; i < r->rowCount();) {
        const size_t end = recordEnd(*r, i);
        if (hu::sameKey(r->value(i, 1).toString(), workNumber)) {
            ReloadRecord rec;
            const size_t h = recipeRow(*r, i, end, 2, 6, 8);
            setRecipe(rec, r->value(i, 2).toString(), r->value(i, 3).toString(), r->value(h, 6),
                      r->value(h, 7));
            rec.portions = generalText(r->value(i, 4).toDouble());
            rec.docNumber = r->value(i, 5).toString();
            out.push_back(std::move(rec));
        }
        i = end;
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
    return QStringLiteral("Nincs több üres cella, ezek nem kerültek a táblába:\n") +
           cases.join(QLatin1Char('\n'));
}

} // namespace menus
