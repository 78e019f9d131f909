#include "stock/receipt_totals.h"

#include "common/journal.h"
#include "platform/db/tablelock.h"

namespace stock {

void retotalReceipts(db::Connection& conn, const QList<qint64>& headIds) {
    if (headIds.isEmpty()) return;
    journal::Entry entry;
    entry.what = QStringLiteral("Bevételezések összértékének újraszámítása");
    entry.during = QStringLiteral("a bevételezések összértékének újraszámítása");
    entry.undone = QStringLiteral(
        "az újraszámítás nem történt meg, a bizonylatok az újraszámítás előtti állapotukban vannak");
    entry.tables = {QStringLiteral("kulbefej"), journal::kTable};
    entry.changed[QStringLiteral("kulbefej")] = headIds;
    db::TableLock lock(conn, entry.tables, {QStringLiteral("kbtet")});
    journal::keepWhole(conn, entry, [&] {
        // No aliases for the locked tables: a locked table is named as it was locked.
        QStringList ids;
        for (qint64 id : headIds)
            ids << QString::number(id);
        // A line's value: the one it was given, else its quantity at its price.
        const QString value = QStringLiteral("COALESCE(ERTEK, KESZLET * EGYSEGAR)");
        conn.exec(QStringLiteral(
                      "UPDATE kulbefej LEFT JOIN (SELECT KOD, SUM(%2) n, SUM(%2 / 100 * AFA) v FROM "
                      "kbtet GROUP BY KOD) t ON t.KOD = kulbefej.KOD SET kulbefej.SZAMLFT = "
                      "COALESCE(t.n, 0), kulbefej.AFA_ERTEK = COALESCE(t.v, 0) WHERE kulbefej.id IN (%1)")
                      .arg(ids.join(QLatin1Char(',')), value));
    });
}

} // namespace stock
