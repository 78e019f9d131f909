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

// The work tables of a run: the sums by code, the article each code books to,
// and the codes that create an article.
void createWorkTables(db::Connection& conn) {
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS regen_sums, regen_ids, regen_new"));
    conn.exec(QStringLiteral(
        "CREATE TEMPORARY TABLE regen_sums (K VARCHAR(11) CHARACTER SET utf8mb4 COLLATE "
        "utf8mb4_bin NOT NULL PRIMARY KEY, OSSZ DOUBLE NOT NULL DEFAULT 0, ERT DOUBLE NOT NULL "
        "DEFAULT 0, BEVDB INT NOT NULL DEFAULT 0) ENGINE=MEMORY"));
    // Looked up by code and, joined to the articles, by id.
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE regen_ids (K VARCHAR(11) CHARACTER SET utf8mb4 COLLATE "
                             "utf8mb4_bin NOT NULL PRIMARY KEY, ID INT NOT NULL, KEY (ID)) ENGINE=MEMORY"));
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE regen_new (K VARCHAR(11) CHARACTER SET utf8mb4 COLLATE "
                             "utf8mb4_bin NOT NULL PRIMARY KEY) ENGINE=MEMORY"));
}

// One sum per source and code, signed by the source's direction; a later
// source adds to the earlier ones. A line's value is its quantity at its
// unit price. The receipts are counted: their codes may create articles.
void sumSources(db::Connection& conn, const std::function<void(int)>& at) {
    auto add = [&](const QString& table, const QString& sign, const QString& where, bool receipts) {
        conn.exec(
            QStringLiteral("INSERT INTO regen_sums (K, OSSZ, ERT, BEVDB) SELECT %1, SUM(%2 q), "
                           "SUM(%2 q * COALESCE(EGYSEGAR, 0)), %3 FROM (SELECT CIKKSZAM, EGYSEGAR, "
                           "COALESCE(KESZLET, 0) q%4 FROM %5 WHERE CIKKSZAM IS NOT NULL%6) l GROUP BY 1 "
                           "ON DUPLICATE KEY UPDATE OSSZ = OSSZ + VALUES(OSSZ), ERT = ERT + VALUES(ERT), "
                           "BEVDB = BEVDB + VALUES(BEVDB)")
                .arg(keyOf(QStringLiteral("CIKKSZAM")), sign,
                     receipts ? QStringLiteral("COUNT(*)") : QStringLiteral("0"),
                     table == QLatin1String("helytet") ? QStringLiteral(", AVKOD") : QString(), table,
                     where.isEmpty() ? QString() : QStringLiteral(" AND ") + where));
    };
    at(0);
    add(QStringLiteral("lastrk"), QString(), QString(), false);
    at(1);
    add(QStringLiteral("kbtet"), QString(), QStringLiteral("(KOD IS NULL OR KOD <> '00000')"), true);
    at(2);
    add(QStringLiteral("mktet"), QStringLiteral("-"), QString(), false);
    at(3);
    add(QStringLiteral("helytet"), QStringLiteral("IF(LEFT(TRIM(AVKOD), 1) = '1', 1, -1) *"), QString(),
        false);
}

// The first article of each code takes the sum (as a look-up would find it);
// codes booked already stay.
void bookArticles(db::Connection& conn) {
    conn.exec(
        QStringLiteral("INSERT IGNORE INTO regen_ids (K, ID) SELECT %1, MIN(id) FROM cikktorzs WHERE KOD "
                       "IS NOT NULL GROUP BY 1")
            .arg(keyOf(QStringLiteral("KOD"))));
}

const QString kJoined = QStringLiteral(
    "cikktorzs LEFT JOIN regen_ids i ON i.ID = cikktorzs.id LEFT JOIN regen_sums s ON s.K = i.K");
// The stock an article takes, a created one too: one statement writes it,
// so that a second run finds every row as it would write it.
const QString kStock = QStringLiteral("ROUND(COALESCE(s.OSSZ, 0), 6)");

// The articles whose stock changes: the only rows written.
QList<qint64> changedArticles(db::Connection& conn) {
    QList<qint64> out;
    auto differing =
        conn.select(QStringLiteral("SELECT cikktorzs.id FROM %1 WHERE NOT (cikktorzs.KESZLET <=> %2 "
                                   "AND cikktorzs.OKESZLET <=> %2)")
                        .arg(kJoined, kStock));
    for (size_t r = 0; r < differing->rowCount(); ++r)
        out << differing->value(r, 0).toLongLong();
    return out;
}

// Codes of receipt lines that no article has, as the rows that create them
// (code and name from the first line); their keys go into regen_new.
QStringList createdArticles(db::Connection& conn) {
    auto missing =
        conn.select(QStringLiteral("SELECT s.K FROM regen_sums s LEFT JOIN regen_ids i ON i.K = s.K WHERE "
                                   "i.K IS NULL AND s.BEVDB > 0 ORDER BY s.K"));
    QStringList rows, keys;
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
        rows << QStringLiteral("(%1, %2)").arg(conn.quote(code), conn.quote(name));
        keys << QStringLiteral("(%1)").arg(conn.quote(key));
    }
    if (!keys.isEmpty()) conn.insertLiteralRows(QStringLiteral("regen_new"), {QStringLiteral("K")}, keys);
    return rows;
}

// The writes, kept whole by the journal (a kill leaves the articles as they
// were, and the start says so). Created articles are added first, so that
// the one statement that sets every article's stock sets theirs; their
// value is that of their lines, rounded as the stock.
void writeStock(db::Connection& conn, const QList<qint64>& changed, const QStringList& created) {
    if (changed.isEmpty() && created.isEmpty()) return;
    journal::Entry entry;
    entry.what = QStringLiteral("Raktárkészlet újragenerálása");
    entry.during = QStringLiteral("a raktárkészlet újragenerálása");
    entry.undone = QStringLiteral(
        "az újragenerálás nem történt meg, a cikktörzs az újragenerálás előtti állapotában van");
    entry.tables = {QStringLiteral("cikktorzs"), journal::kTable};
    entry.changed[QStringLiteral("cikktorzs")] = changed;
    if (!created.isEmpty()) entry.appended << QStringLiteral("cikktorzs");
    journal::keepWhole(conn, entry, [&] {
        if (!created.isEmpty()) {
            conn.insertLiteralRows(QStringLiteral("cikktorzs"),
                                   {QStringLiteral("KOD"), QStringLiteral("NEV")}, created);
            bookArticles(conn);
            conn.exec(
                QStringLiteral("UPDATE %1 JOIN regen_new n ON n.K = s.K SET cikktorzs.ERTEK = ROUND(s.ERT, "
                               "6), cikktorzs.OERTEK = ROUND(s.ERT, 6)")
                    .arg(kJoined));
        }
        conn.exec(QStringLiteral("UPDATE %1 SET cikktorzs.KESZLET = %2, cikktorzs.OKESZLET = %2")
                      .arg(kJoined, kStock));
    });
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
    createWorkTables(conn);
    {
        db::TableLock lock(conn, {QStringLiteral("cikktorzs"), journal::kTable},
                           {QStringLiteral("lastrk"), QStringLiteral("kbtet"), QStringLiteral("mktet"),
                            QStringLiteral("helytet")});
        sumSources(conn, at);
        bookArticles(conn);
        // Everything is computed before the first write.
        const QList<qint64> changed = changedArticles(conn);
        const QStringList created = createdArticles(conn);
        result.created = int(created.size());
        writeStock(conn, changed, created);
        result.articles = int(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM cikktorzs")).toLongLong());
    }
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS regen_sums, regen_ids, regen_new"));
    at(4);
    return result;
}

} // namespace stock
