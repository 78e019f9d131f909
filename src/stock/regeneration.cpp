#include "stock/regeneration.h"

#include "common/journal.h"
#include "platform/base/huformat.h"
#include "platform/db/tablelock.h"

namespace stock {

namespace {

// The whole key of a code column: case and trailing blanks ignored, accents counted.
QString keyOf(const QString& column) {
    return QStringLiteral("UPPER(TRIM(TRAILING ' ' FROM %1)) COLLATE utf8mb4_bin").arg(column);
}

} // namespace

QString regenerationDoneText(int articles) {
    return QStringLiteral("A készlet újragenerálása befejeződött (%1 cikk).").arg(articles);
}

QString regenerationPhase(int phase) {
    switch (phase) {
    case 0:
        return QStringLiteral("Nyitókészlet feldolgozása folyamatban. ");
    case 1:
        return QStringLiteral("Beszerzések feldolgozása folyamatban. ");
    case 2:
        return QStringLiteral("Anyagkiadás munkaszámra a főraktárból folyamatban...");
    case 3:
        return QStringLiteral("Egyedi készlethelyesbitések folyamatban....");
    default:
        return QStringLiteral("       ");
    }
}

RegenerationResult regenerateStock(db::Connection& conn, const std::function<void(int)>& phase) {
    auto at = [&](int n) {
        if (phase) phase(n);
    };
    RegenerationResult result;
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS regen_sums, regen_ids"));
    conn.exec(QStringLiteral(
        "CREATE TEMPORARY TABLE regen_sums (K VARCHAR(11) CHARACTER SET utf8mb4 COLLATE "
        "utf8mb4_bin NOT NULL PRIMARY KEY, OSSZ DOUBLE NOT NULL DEFAULT 0, BEV DOUBLE NOT NULL "
        "DEFAULT 0, BEVDB INT NOT NULL DEFAULT 0) ENGINE=MEMORY"));
    // Looked up by code and, joined to the articles, by id.
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE regen_ids (K VARCHAR(11) CHARACTER SET utf8mb4 COLLATE "
                             "utf8mb4_bin NOT NULL PRIMARY KEY, ID INT NOT NULL, KEY (ID)) ENGINE=MEMORY"));
    {
        db::TableLock lock(conn, {QStringLiteral("cikktorzs"), journal::kTable},
                           {QStringLiteral("lastrk"), QStringLiteral("kbtet"), QStringLiteral("mktet"),
                            QStringLiteral("helytet")});
        // One sum per source and article; a later source adds to the earlier ones.
        auto add = [&](const QString& table, const QString& quantity, const QString& where, bool receipts) {
            conn.exec(
                QStringLiteral(
                    "INSERT INTO regen_sums (K, OSSZ, BEV, BEVDB) SELECT %1, SUM(%2), %3, %4 FROM %5 "
                    "WHERE CIKKSZAM IS NOT NULL%6 GROUP BY 1 ON DUPLICATE KEY UPDATE "
                    "OSSZ = OSSZ + VALUES(OSSZ), BEV = BEV + VALUES(BEV), BEVDB = BEVDB + VALUES(BEVDB)")
                    .arg(keyOf(QStringLiteral("CIKKSZAM")), quantity,
                         receipts ? QStringLiteral("SUM(%1)").arg(quantity) : QStringLiteral("0"),
                         receipts ? QStringLiteral("COUNT(*)") : QStringLiteral("0"), table,
                         where.isEmpty() ? QString() : QStringLiteral(" AND ") + where));
        };
        at(0);
        add(QStringLiteral("lastrk"), QStringLiteral("COALESCE(KESZLET, 0)"), QString(), false);
        at(1);
        add(QStringLiteral("kbtet"), QStringLiteral("COALESCE(KESZLET, 0)"),
            QStringLiteral("(KOD IS NULL OR KOD <> '00000')"), true);
        at(2);
        add(QStringLiteral("mktet"), QStringLiteral("-COALESCE(KESZLET, 0)"), QString(), false);
        at(3);
        add(QStringLiteral("helytet"),
            QStringLiteral("IF(LEFT(TRIM(AVKOD), 1) = '1', COALESCE(KESZLET, 0), -COALESCE(KESZLET, 0))"),
            QString(), false);
        // The first article of each code takes the sum (as a look-up would find it).
        conn.exec(QStringLiteral(
                      "INSERT INTO regen_ids (K, ID) SELECT %1, MIN(id) FROM cikktorzs WHERE KOD IS NOT NULL "
                      "GROUP BY 1")
                      .arg(keyOf(QStringLiteral("KOD"))));
        result.articles = int(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM regen_ids")).toLongLong());
        // The articles whose stock changes: the only rows written.
        const QString joined = QStringLiteral(
            "cikktorzs LEFT JOIN regen_ids i ON i.ID = cikktorzs.id LEFT JOIN regen_sums s ON s.K = i.K");
        const QString stock = QStringLiteral("ROUND(COALESCE(s.OSSZ, 0), 6)");
        journal::Entry entry;
        entry.what = QStringLiteral("Raktárkészlet újragenerálása");
        entry.during = QStringLiteral("a raktárkészlet újragenerálása");
        entry.undone = QStringLiteral(
            "az újragenerálás nem történt meg, a cikktörzs az újragenerálás előtti állapotában van");
        entry.tables = {QStringLiteral("cikktorzs"), journal::kTable};
        QList<qint64>& changed = entry.changed[QStringLiteral("cikktorzs")];
        auto differing =
            conn.select(QStringLiteral("SELECT cikktorzs.id FROM %1 WHERE NOT (cikktorzs.KESZLET <=> %2 AND "
                                       "cikktorzs.OKESZLET <=> %2)")
                            .arg(joined, stock));
        for (size_t r = 0; r < differing->rowCount(); ++r)
            changed << differing->value(r, 0).toLongLong();
        // Codes of receipt lines that no article has: created from their first line.
        auto missing =
            conn.select(QStringLiteral("SELECT s.K, s.BEV FROM regen_sums s LEFT JOIN regen_ids i ON "
                                       "i.K = s.K WHERE i.K IS NULL AND s.BEVDB > 0 ORDER BY s.K"));
        QStringList rows;
        for (size_t r = 0; r < missing->rowCount(); ++r) {
            const QString key = missing->value(r, 0).toString();
            auto first = conn.select(QStringLiteral("SELECT CIKKSZAM, NEV FROM kbtet WHERE CIKKSZAM = ? AND "
                                                    "(KOD IS NULL OR KOD <> '00000') ORDER BY KOD, id"),
                                     {key});
            QString code = key, name;
            for (size_t i = 0; i < first->rowCount(); ++i)
                if (hu::sameKey(first->value(i, 0).toString(), key)) {
                    code = first->value(i, 0).toString();
                    name = first->value(i, 1).toString();
                    break;
                }
            const double q = std::round(missing->value(r, 1).toDouble() * 1e6) / 1e6;
            rows << QStringLiteral("(%1, %2, %3, %3)").arg(conn.quote(code), conn.quote(name), conn.quote(q));
        }
        result.created = int(rows.size());
        // Everything is computed: the writes, kept whole by the journal
        // (a kill leaves the articles as they were, and the start says so).
        if (!changed.isEmpty() || !rows.isEmpty()) {
            if (!rows.isEmpty()) entry.appended << QStringLiteral("cikktorzs");
            journal::keepWhole(conn, entry, [&] {
                conn.exec(QStringLiteral("UPDATE %1 SET cikktorzs.KESZLET = %2, cikktorzs.OKESZLET = %2")
                              .arg(joined, stock));
                if (!rows.isEmpty())
                    conn.exec(QStringLiteral("INSERT INTO cikktorzs (KOD, NEV, KESZLET, OKESZLET) VALUES ") +
                              rows.join(','));
            });
        }
    }
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS regen_sums, regen_ids"));
    at(4);
    return result;
}

} // namespace stock
