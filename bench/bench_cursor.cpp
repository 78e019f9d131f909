// 10,000 × (locate, edit, post) through the cursor layer, against the same
// updates as a prepared statement through the C API in the same run.
#include "platform/db/dbthread.h"
#include "platform/db/server.h"
#include "platform/db/table.h"
#include "support/harness.h"

#include <QCoreApplication>

#include <mysql.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>

namespace {

const int kRows = 10000;

QString code(int i) {
    return QStringLiteral("%1%2").arg(i % 9 + 1, 3, 10, QChar('0')).arg(i + 1, 8, 10, QChar('0'));
}

void fill(db::Connection& c) {
    c.exec("DROP TABLE IF EXISTS cikk");
    c.exec("CREATE TABLE cikk (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(11), NEV VARCHAR(50), KESZLET "
           "DOUBLE, "
           "EGYSEGAR DOUBLE, ERTEK DOUBLE, KEY (KOD)) ENGINE=MyISAM");
    QStringList rows;
    for (int i = 0; i < kRows; ++i) {
        rows << QStringLiteral("('%1', 'Anyag %2', %3, 100, 0)").arg(code(i)).arg(i).arg(i % 50);
        if (rows.size() == 1000) {
            c.exec("INSERT INTO cikk (KOD, NEV, KESZLET, EGYSEGAR, ERTEK) VALUES " + rows.join(','));
            rows.clear();
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    db::Connection& conn = bench::openBareDatabase(QStringLiteral("bench_cursor"));

    std::vector<int> order(kRows);
    for (int i = 0; i < kRows; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));

    fill(conn);
    int run = 0; // every run writes new values, so no update is a no-op
    auto throughLayer = [&] {
        ++run;
        db::Table t("cikk");
        t.setIndexFieldNames("KOD");
        t.open();
        for (int n = 0; n < kRows; ++n) {
            const int i = order[n];
            if (!t.locateExact("KOD", code(i))) std::abort();
            t.edit();
            t.field("KESZLET").setAsFloat(n * 0.5 + run);
            t.field("ERTEK").setAsFloat(n * 50.0 + run);
            t.post();
        }
    };

    // The same updates by id (which the cursor knows) with one prepared statement.
    auto ids = conn.select("SELECT KOD, id FROM cikk");
    QHash<QString, qint64> idOf;
    for (size_t r = 0; r < ids->rowCount(); ++r)
        idOf.insert(ids->value(r, 0).toString(), ids->value(r, 1).toLongLong());
    std::vector<qint64> idOrder;
    for (int i : order)
        idOrder.push_back(idOf.value(code(i)));

    std::optional<bench::RawClient> client(std::in_place, "bench_cursor");
    MYSQL* mysql = client->handle();
    auto prepared = [&] {
        ++run;
        db::DbThread::instance().call([&] {
            MYSQL_STMT* st = mysql_stmt_init(mysql);
            const char* sql = "UPDATE cikk SET KESZLET = ?, ERTEK = ? WHERE id = ?";
            if (mysql_stmt_prepare(st, sql, std::strlen(sql))) std::abort();
            double keszlet = 0, ertek = 0;
            long long id = 0;
            MYSQL_BIND b[3] = {};
            b[0].buffer_type = MYSQL_TYPE_DOUBLE;
            b[0].buffer = &keszlet;
            b[1].buffer_type = MYSQL_TYPE_DOUBLE;
            b[1].buffer = &ertek;
            b[2].buffer_type = MYSQL_TYPE_LONGLONG;
            b[2].buffer = &id;
            mysql_stmt_bind_param(st, b);
            for (int n = 0; n < kRows; ++n) {
                keszlet = n * 0.5 + run;
                ertek = n * 50.0 + run;
                id = idOrder[n];
                if (mysql_stmt_execute(st)) std::abort();
            }
            mysql_stmt_close(st);
        });
    };
    // In turns, so that both sides meet the same load of the machine: the
    // layer's ten thousand visits of the database thread feel another
    // program's load more than the one visit of the prepared updates.
    const auto [layer, raw] = bench::inTurns(throughLayer, prepared, 5);
    client.reset();
    bench::report("cursor_locate_edit_post", layer, raw, 2,
                  {QStringLiteral("rows=%1").arg(kRows),
                   QStringLiteral("per_update_us=%1").arg(layer / kRows * 1e6, 0, 'f', 1)});
    conn.close();
    db::Server::stop();
    return 0;
}
