/*
 * Closes a month, unlocks documents and changes the year in the database. Each writing step
 * follows one path: check, lock the tables, describe the change in a journal::Entry, then write
 * inside journal::keepWhole(); the outcome goes back as a StepResult. The year change needs a set
 * order: carryOverClosingStock(), purgeYear(), openNewYear(), and the later steps refuse to run
 * until the earlier ones show in the data. The Question functions only build text; the Refusal
 * functions read and return an empty text when the step may go on.
 */
#include "stock/month_close.h"

#include "common/journal.h"
#include "common/stepped_delete.h"
#include "platform/db/tablelock.h"
#include "stock/article_index.h"
#include "stock/closing_stock.h"

#include <vector>

namespace stock {

namespace {

// Called after single writes with their number. A hook that throws does so inside keepWhole(), so
// it counts as a failed write; without a hook nothing happens.
void step(int n) {
    if (const auto& hook = closingWriteStep()) hook(n);
}

// The heads whose flag a lock changes, per table, kept whole by the journal:
// a failure or a kill leaves every flag as it was (a head whose flag grows
// is rewritten, and a table repair after a kill could drop it).
class LockChange {
  public:
    // nextMonth is the first day after the month concerned, so a plain less-than covers the whole
    // month whatever its length: for March 2024 it is 1 April, which takes in 31 March and leaves
    // 1 April out.
    LockChange(db::Connection& conn, const QDate& nextMonth, const QString& flag)
        : m_conn(conn), m_next(nextMonth), m_flag(flag) {}

    // The changing heads of each table, under the caller's lock.
    void find(journal::Entry& entry) {
        // Only heads whose flag really differs are collected, so an unchanged table gets no entry
        // in changed and write() leaves it alone. The null-safe, binary comparison counts a NULL
        // flag as different, and a different letter case too; a plain <> would give NULL for a
        // NULL flag and lose that head.
        for (const QString& table : lockedHeadTables()) {
            // Read whole once: the journal's images come from these rows.
            db::ResultPtr rows =
                m_conn.selectBinary(QStringLiteral("SELECT * FROM %1 WHERE (DATUM IS NULL OR DATUM < ?) AND "
                                                   "NOT (BINARY LEZARVA <=> BINARY ?)")
                                        .arg(db::Connection::quoteIdent(table)),
                                    {m_next, m_flag});
            if (rows->rowCount() == 0) continue;
            const int idColumn = rows->columnIndex(QStringLiteral("id"));
            QList<qint64>& ids = entry.changed[table];
            for (size_t i = 0; i < rows->rowCount(); ++i)
                ids << rows->value(i, idColumn).toLongLong();
            entry.readWhole[table].push_back(std::move(rows));
        }
        // All four head tables are named, changed or not, along with the journal's own table. This
        // overwrites whatever entry.tables held before.
        entry.tables = lockedHeadTables();
        entry.tables << journal::kTable;
    }
    // One UPDATE per table; a failure names the table.
    void write(const journal::Entry& entry) {
        int n = 0;
        // The UPDATE leaves out the flag test of find(): the extra rows it meets already hold the
        // flag, and the lock keeps the set the same between the two. step() gets the table's place
        // in the list, 1 to 4, even for a table that was skipped.
        for (const QString& table : lockedHeadTables()) {
            try {
                if (entry.changed.count(table))
                    m_conn.exec(QStringLiteral("UPDATE %1 SET LEZARVA = ? WHERE DATUM IS NULL OR DATUM < ?")
                                    .arg(db::Connection::quoteIdent(table)),
                                {m_flag, m_next});
                step(++n);
            } catch (const db::DbError& e) {
                throw db::DbError(QStringLiteral("%1 tábla: %2").arg(table, e.text()));
            }
        }
    }

  private:
    db::Connection& m_conn;
    QDate m_next;
    QString m_flag;
};

// Year and month of the settings row; 0 and 0, which valid() rejects, stand for values that are no
// numbers.
struct YearMonth {
    int year = 0, month = 0;
    bool valid() const { return year > 0 && month >= 1 && month <= 12; }
};

// AKTEV and AKTHO of the settings row.
YearMonth settingsMonth(db::Connection& conn, qint64* id = nullptr) {
    auto r = conn.select(QStringLiteral("SELECT id, AKTEV, AKTHO FROM `system` ORDER BY id LIMIT 1"));
    if (r->rowCount() == 0) throw db::DbError(QStringLiteral("A beállítások táblája (system) üres."));
    // Set before the values are parsed, so a caller that needs only the row's id gets it even when
    // AKTEV or AKTHO is unreadable.
    if (id) *id = r->value(0, 0).toLongLong();
    YearMonth ym;
    bool okYear = false, okMonth = false;
    ym.year = r->value(0, 1).toString().trimmed().toInt(&okYear);
    ym.month = r->value(0, 2).toString().trimmed().toInt(&okMonth);
    if (!okYear || !okMonth) return {};
    return ym;
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The next year's two digits ("25" for 2024); empty when the year is no year of this century.
QString nextYearDigits(const QString& year) {
    bool ok = false;
    const int y = year.trimmed().toInt(&ok);
    // 2098 is the last year accepted and gives "99"; 2099 % 100 + 1 would be 100, three digits
    // behind the "20" that callers put in front.
    if (!ok || y < 2000 || y > 2098) return QString();
    return twoDigits(y % 100 + 1);
}

// The head tables that get a first row for the new year. newYearRefusal() looks for that row in
// the same list, so a table added here is both seeded and checked.
const QStringList& seededHeadTables() {
    static const QStringList t{QStringLiteral("kulbefej"), QStringLiteral("mszkifej"),
                               QStringLiteral("helyfej")};
    return t;
}

// The head and line tables of the purge, in order.
const char* const kPurgedPairs[][2] = {
    {"kulbefej", "kbtet"}, {"mszkifej", "mktet"}, {"mszkifej_ossz", "mktet_ossz"}, {"helyfej", "helytet"}};

// The purge of the documents dated up to a day (or undated): the tables it
// locks, its statements, and the numbers whose lines stay because a later
// head carries the same number (legacy data): the lines are that head's too.
struct Purge {
    // statements holds two texts per pair of kPurgedPairs, lines then heads, in the pairs' order;
    // purgeYear() steps through them by position and relies on it.
    QStringList tables, statements, shared;
};

Purge purgeOf(db::Connection& conn, const QDate& cutOff) {
    Purge out;
    // The day goes into the text itself, since the statements are handed to the journal entry as
    // finished SQL without parameters.
    const QString day = conn.quote(cutOff);
    for (const auto& p : kPurgedPairs) {
        const QString head = QLatin1String(p[0]), line = QLatin1String(p[1]);
        out.tables << head << line;
        // Read before the lock: under it a table cannot be named twice.
        auto kept = conn.select(QStringLiteral("SELECT DISTINCT o.KOD FROM %1 o JOIN %1 k ON k.KOD = o.KOD "
                                               "WHERE (o.DATUM IS NULL OR o.DATUM <= %2) AND k.DATUM > %2 "
                                               "ORDER BY o.KOD")
                                    .arg(head, day));
        // keptCodes holds the stored values, quoted, for the SQL; shared holds them trimmed, for
        // the message. If 24-00012 has one head of 3 May 2024 and another of 10 January 2025, the
        // purge of 2024 removes the old head and spares the lines of 24-00012.
        QStringList keptCodes;
        for (size_t i = 0; i < kept->rowCount(); ++i) {
            keptCodes << conn.quote(kept->value(i, 0).toString());
            out.shared << kept->value(i, 0).toString().trimmed();
        }
        // NOT IN () is no valid SQL, so without kept codes the condition is left out.
        const QString spared =
            keptCodes.isEmpty() ? QString()
                                : QStringLiteral(" AND %1.KOD NOT IN (%2)").arg(line, keptCodes.join(", "));
        // Lines before their heads: a purge cut short finds the heads again.
        // No aliases: a locked table is named as it was locked.
        // Each ends in its condition: it runs in ranges of ids (common/stepped_delete.h).
        out.statements
            << QStringLiteral("DELETE %1 FROM %1 JOIN %2 ON %2.KOD = %1.KOD WHERE ((%2.DATUM IS NULL "
                              "OR %2.DATUM <= %3)%4)")
                   .arg(line, head, day, spared)
            << QStringLiteral("DELETE FROM %1 WHERE (DATUM IS NULL OR DATUM <= %2)").arg(head, day);
    }
    // With tables locked, MySQL lets the connection use only the locked ones, so the journal's
    // table has to be in the list.
    out.tables << journal::kTable;
    out.shared.removeDuplicates();
    return out;
}

} // namespace

// The tables whose heads carry LEZARVA. newYearRefusal() counts leftover documents in them as
// well, and they match the heads of kPurgedPairs; if the two lists drift apart, heads the purge
// never deletes could block the new year.
const QStringList& lockedHeadTables() {
    static const QStringList t{QStringLiteral("kulbefej"), QStringLiteral("mszkifej"),
                               QStringLiteral("mszkifej_ossz"), QStringLiteral("helyfej")};
    return t;
}

StepResult setHeadLocks(db::Connection& conn, const QString& openMonth, const QString& flag) {
    StepResult result;
    const QDate first = monthFirstDay(openMonth);
    if (!first.isValid()) {
        result.message = QStringLiteral("Hibás nyitott hónap: '%1'. Nem történt változás.").arg(openMonth);
        return result;
    }
    const bool locking = flag == QLatin1String("L");
    LockChange change(conn, first.addMonths(1), flag);
    journal::Entry entry;
    entry.what = (locking ? QStringLiteral("Bizonylatok lezárása (%1-ig)")
                          : QStringLiteral("Bizonylatok feloldása (%1-ig)"))
                     .arg(openMonth);
    entry.during =
        locking ? QStringLiteral("a bizonylatok lezárása") : QStringLiteral("a bizonylatok feloldása");
    entry.undone =
        locking
            ? QStringLiteral("a lezárás nem történt meg, a bizonylatok a lezárás előtti állapotukban vannak")
            : QStringLiteral(
                  "a feloldás nem történt meg, a bizonylatok a feloldás előtti állapotukban vannak");
    try {
        db::TableLock lock(conn, lockedHeadTables() + QStringList{journal::kTable});
        change.find(entry);
        // When no head differs, nothing is journalled or written and the step still ends as ok, so
        // a lock or unlock can be repeated.
        if (!entry.changed.empty()) journal::keepWhole(conn, entry, [&] { change.write(entry); });
    } catch (const journal::Failure& e) {
        result.message = e.text();
        return result;
    } catch (const db::DbError& e) {
        result.message = QStringLiteral("%1 nem sikerült, semmi sem változott: %2")
                             .arg(locking ? QStringLiteral("A bizonylatok lezárása")
                                          : QStringLiteral("A bizonylatok feloldása"),
                                  e.text());
        return result;
    }
    result.ok = true;
    return result;
}

// ---- accept

QString acceptQuestion() {
    return QStringLiteral("A tárgyhónap lezárható ?");
}

QString acceptRefusal(db::Connection& conn, const QString& openMonth) {
    const YearMonth ym = settingsMonth(conn);
    // December is turned away first: its close also changes the year, which openNewYear() does.
    if (ym.valid() && ym.month == 12)
        return QStringLiteral("December hónapban az évváltás funkcióval kell a hónapot lezárni.");
    const QDate open = monthFirstDay(openMonth);
    // acceptMonth() works out the next month from openMonth, so the settings must still stand on
    // that month. After March is closed they hold 04, and a second call with March is refused
    // instead of closing it again.
    if (!ym.valid() || !open.isValid() || open.year() != ym.year || open.month() != ym.month)
        return QStringLiteral(
                   "A beállítások tárgyéve és tárgyhónapja (AKTEV, AKTHO) nem a nyitott hónap (%1): "
                   "a hónap nem zárható le. Ellenőrizze a rendszer alapadatait.")
            .arg(openMonth);
    return QString();
}

StepResult acceptMonth(db::Connection& conn, const QString& openMonth) {
    StepResult result;
    if (const QString r = acceptRefusal(conn, openMonth); !r.isEmpty()) {
        result.message = r;
        return result;
    }
    const QDate first = monthFirstDay(openMonth);
    const QDate next = first.addMonths(1);
    LockChange change(conn, next, QStringLiteral("L"));
    QStringList tables = lockedHeadTables();
    tables << QStringLiteral("system") << journal::kTable;
    try {
        db::TableLock lock(conn, tables);
        qint64 id = 0;
        // Read here for the row's id alone; acceptRefusal() has checked year and month.
        settingsMonth(conn, &id);
        // Kept whole by the journal: a failure or a kill leaves the heads and the month as they were.
        journal::Entry entry;
        change.find(entry);
        entry.what = QStringLiteral("Zárás elfogadása (%1)").arg(openMonth);
        entry.during = QStringLiteral("a hónap zárása");
        entry.undone = QStringLiteral(
            "a zárás nem történt meg, a bizonylatok és a tárgyhónap a zárás előtti állapotukban vannak");
        // find() has set entry.tables to the head tables; this comes after it so that system is
        // included.
        entry.tables = tables;
        entry.changed[QStringLiteral("system")] = {id};
        // Runs even when no head changes its flag, since the month itself must still move on.
        journal::keepWhole(conn, entry, [&] {
            change.write(entry);
            try {
                // For March 2024 this writes AKTHO 04 and LEZARTHO 2024-03-31, the day before the
                // next month begins. AKTEV stays out: December never gets here, so the year cannot
                // change.
                conn.exec(QStringLiteral("UPDATE `system` SET AKTHO = ?, LEZARTHO = ? WHERE id = ?"),
                          {twoDigits(next.month()), next.addDays(-1), id});
            } catch (const db::DbError& e) {
                throw db::DbError(QStringLiteral("system tábla: %1").arg(e.text()));
            }
        });
    } catch (const journal::Failure& e) {
        result.message = e.text();
        return result;
    } catch (const db::DbError& e) {
        result.message = QStringLiteral("A hónap zárása nem sikerült, semmi sem változott: %1").arg(e.text());
        return result;
    }
    result.ok = true;
    result.message = QStringLiteral("Az hózárás megtörtént.A programot ujre kell inditani.");
    return result;
}

// ---- unlock

QString unlockQuestion() {
    return QStringLiteral(" A feloldás mehet ?");
}

StepResult unlockMonths(db::Connection& conn, const QString& openMonth) {
    // Writes a space over LEZARVA in the heads up to the end of openMonth. The settings row is not
    // touched, so AKTHO and LEZARTHO stay as they are.
    StepResult result = setHeadLocks(conn, openMonth, QStringLiteral(" "));
    if (result.ok) result.message = QStringLiteral("A feloldás megtörtént.");
    return result;
}

// ---- year change

QString carryOverQuestion(const QString& year) {
    return QStringLiteral("A nyitókészlet törlődik, és a(z) %1.12 hónap zárókészlete lesz az új év "
                          "nyitókészlete. Folytatja?")
        .arg(year.trimmed());
}

QString carryOverRefusal(db::Connection& conn, const QString& year) {
    const QString december = year.trimmed() + QStringLiteral(".12");
    // One closing row for the year's December, such as EVHO 2024.12, is enough to pass.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM zkeszlet WHERE EVHO = ?"), {december}).toLongLong() >
        0)
        return QString();
    return QStringLiteral(
               "A(z) %1 hónap zárókészlete nem készült el (7.1 Zárókészlet szerkesztése), ezért nincs mit "
               "átvezetni a nyitókészletbe. A nyitókészlet nem változott.")
        .arg(december);
}

StepResult carryOverClosingStock(db::Connection& conn, const QString& year) {
    StepResult result;
    const QString december = year.trimmed() + QStringLiteral(".12");
    try {
        db::TableLock lock(conn, {QStringLiteral("lastrk"), journal::kTable}, {QStringLiteral("zkeszlet")});
        // Counted again under the lock: with no closing rows the DELETE below would leave the
        // opening stock empty.
        const qint64 rows =
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM zkeszlet WHERE EVHO = ?"), {december})
                .toLongLong();
        if (rows == 0) {
            result.message = QStringLiteral("A(z) %1 hónap zárókészlete nem készült el (7.1 Zárókészlet "
                                            "szerkesztése), ezért nincs mit átvezetni a nyitókészletbe. A "
                                            "nyitókészlet nem változott.")
                                 .arg(december);
            return result;
        }
        // Kept whole by the journal: a kill leaves the old opening stock.
        journal::Entry entry;
        entry.what = QStringLiteral("Évzáró - évnyitó készlet fordítása (%1)").arg(december);
        entry.during = QStringLiteral("az évzáró készlet fordítása");
        entry.undone = QStringLiteral("a fordítás nem történt meg, a nyitókészlet az előző állapotában van");
        entry.tables = {QStringLiteral("lastrk"), journal::kTable};
        entry.whole = {QStringLiteral("lastrk")};
        // Literal rows, not INSERT ... SELECT (see common/journal.h).
        const QStringList columns{QStringLiteral("CIKKSZAM"), QStringLiteral("RAKTARSZAM"),
                                  QStringLiteral("KESZLET"), QStringLiteral("EGYSEGAR"),
                                  QStringLiteral("ERTEK")};
        const db::ResultPtr closing =
            conn.select(QStringLiteral("SELECT %1 FROM zkeszlet WHERE EVHO = ? ORDER BY id")
                            .arg(columns.join(QLatin1Char(','))),
                        {december});
        QStringList literals;
        for (size_t i = 0; i < closing->rowCount(); ++i) {
            QStringList values;
            for (int c = 0; c < int(columns.size()); ++c) {
                // Values are carried as the text the result holds, so quantities and prices take
                // no detour through double and lose no digits. A null pointer is SQL NULL and must
                // stay so; quoted, it would become an empty text. A row comes out like
                // ('A1',NULL,'5.000','120.00','600.00').
                const char* raw = closing->raw(i, c);
                values << (raw ? conn.quote(QString::fromUtf8(raw, int(closing->length(i, c))))
                               : QStringLiteral("NULL"));
            }
            literals << QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        journal::keepWhole(conn, entry, [&] {
            // The old opening rows must go first, or they would stand beside the new ones. step(1)
            // falls between the two writes, where lastrk is empty.
            conn.exec(QStringLiteral("DELETE FROM lastrk"));
            step(1);
            conn.insertLiteralRows(QStringLiteral("lastrk"), columns, literals);
        });
    } catch (const journal::Failure& e) {
        result.message = e.text();
        return result;
    } catch (const db::DbError& e) {
        result.message = QStringLiteral("A nyitókészlet átvezetése nem sikerült: %1\nFuttassa újra a lépést.")
                             .arg(e.text());
        return result;
    }
    result.ok = true;
    result.message = QStringLiteral("Nyitó - záró készlet adatok átvezetése megtörtént.");
    return result;
}

bool closingStockCarried(db::Connection& conn, const QString& year) {
    const QString december = year.trimmed() + QStringLiteral(".12");
    const qint64 rows =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM zkeszlet WHERE EVHO = ?"), {december}).toLongLong();
    if (rows == 0) return false;
    // The query below looks only from zkeszlet towards lastrk; comparing the counts catches
    // surplus opening rows. Three closing rows of which one finds a different KESZLET in lastrk
    // give unmatched 1 and the answer false.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM lastrk")).toLongLong() != rows) return false;
    // Article, account and quantity are compared, byte for byte in the two codes and with <=> so
    // that NULL equals NULL; EGYSEGAR and ERTEK take no part.
    const qint64 unmatched =
        conn.scalar(QStringLiteral(
                        "SELECT COUNT(*) FROM zkeszlet z WHERE z.EVHO = ? AND NOT EXISTS (SELECT 1 FROM "
                        "lastrk l WHERE l.CIKKSZAM = z.CIKKSZAM AND BINARY l.CIKKSZAM = BINARY z.CIKKSZAM "
                        "AND BINARY l.RAKTARSZAM <=> BINARY z.RAKTARSZAM AND l.KESZLET <=> z.KESZLET)"),
                    {december})
            .toLongLong();
    return unmatched == 0;
}

QString purgeQuestion(const QString& year) {
    return QStringLiteral("A(z) %1. december 31-ig (és a dátum nélkül) kiállított összes bizonylat törlődik: "
                          "bevételezések, anyagkiadások, napi összesítők és készlethelyesbítések. Előtte "
                          "adatmentés készül. Folytatja?")
        .arg(year.trimmed());
}

// Ties the purge to the step before it: documents go only after their year's closing stock stands
// in lastrk.
QString purgeRefusal(db::Connection& conn, const QString& year) {
    if (closingStockCarried(conn, year)) return QString();
    return QStringLiteral(
               "Előbb az \"Évzáró - évnyitó készlet forditása\" lépést kell elvégezni: a nyitókészlet "
               "nem a(z) %1.12 hónap zárókészlete. A bizonylatok nem törlődtek.")
        .arg(year.trimmed());
}

StepResult purgeYear(db::Connection& conn, const QString& year, const std::function<QString()>& backup,
                     const std::function<void(const QString&)>& progress) {
    StepResult result;
    // Declared outside the try: the text is built before the purge and joined to the success
    // message after it.
    QString note;
    if (const QString r = purgeRefusal(conn, year); !r.isEmpty()) {
        result.message = r;
        return result;
    }
    bool ok = false;
    const int y = year.trimmed().toInt(&ok);
    if (!ok) {
        result.message = QStringLiteral("Hibás tárgyév: '%1'. A bizonylatok nem törlődtek.").arg(year);
        return result;
    }
    // backup returns an error text, empty for success, and runs before any table is locked or row
    // deleted. An empty function skips it.
    if (backup) {
        const QString failed = backup();
        if (!failed.isEmpty()) {
            result.message =
                QStringLiteral("Az adatmentés nem sikerült, ezért a bizonylatok nem törlődtek.\n%1")
                    .arg(failed);
            return result;
        }
    }
    try {
        const Purge purge = purgeOf(conn, QDate(y, 12, 31));
        const QStringList& statements = purge.statements;
        if (!purge.shared.isEmpty())
            note = QStringLiteral("\nMegmaradtak a(z) %1 számú bizonylatok tételei: ugyanez a szám egy %2. "
                                  "december 31. utáni bizonylaté is, amely a tételeit megtartja.")
                       .arg(purge.shared.join(QStringLiteral(", ")), QString::number(y));
        db::TableLock lock(conn, purge.tables);
        // A year's documents are too many to keep images of: a purge cut
        // short is finished by the next start, from the same statements.
        journal::Entry entry;
        entry.what = QStringLiteral("Előző év bizonylatainak kiemelése (%1)").arg(y);
        entry.during = QStringLiteral("az előző év bizonylatainak törlése");
        entry.tables = purge.tables;
        // The entry gets finish instead of changed or whole: these statements can be repeated,
        // since a second run finds only the rows still left. The spared numbers are fixed in their
        // text.
        entry.finish = statements;
        entry.finished = QStringLiteral("a(z) %1. december 31-ig (és dátum nélkül) kiállított bizonylatok "
                                        "törlődtek")
                             .arg(y);
        journal::keepWhole(conn, entry, [&] {
            // n runs through all statements while the pairs give the table names, so both loops
            // must keep purgeOf()'s order: pair 0 takes statements 0 and 1, pair 1 takes 2 and 3,
            // up to 7.
            int n = 0;
            for (const auto& p : kPurgedPairs) {
                // The wait box is painted between ranges of rows, the row's number in its text.
                const QString pair = QLatin1String(p[0]) + QStringLiteral(" -> ") + QLatin1String(p[1]);
                const auto tell = [&](const QString& kod, int, int) {
                    // Gives texts such as "kulbefej -> kbtet: 24-00012"; without a progress
                    // function the purge runs silently.
                    if (progress) progress(pair + QStringLiteral(": ") + kod);
                };
                // Both in ranges of the heads' ids: a range of heads takes its own lines.
                const QString head = QLatin1String(p[0]);
                for (int i = 0; i < 2; ++i) {
                    stepped::run(conn, {statements[n], head, head + QStringLiteral(".KOD")}, tell);
                    step(++n);
                }
            }
        });
    } catch (const journal::Failure& e) {
        result.message = e.text() + QStringLiteral("\nA lépés újra futtatva is befejezi a törlést.");
        return result;
    } catch (const db::DbError& e) {
        result.message = QStringLiteral("A bizonylatok törlése nem fejeződött be: %1\nA lépés újra futtatva "
                                        "befejezi a törlést.")
                             .arg(e.text());
        return result;
    }
    result.ok = true;
    result.message = QStringLiteral("Törlés befejeződött. ") + note;
    return result;
}

QString newYearQuestion(const QString& year) {
    const QString next = nextYearDigits(year);
    return QStringLiteral("A program a 20%1. év január hónapjára vált: a bizonylatok számozása %1-00001-től "
                          "indul, és a programot újra kell indítani. Folytatja?")
        .arg(next);
}

QString newYearRefusal(db::Connection& conn, const QString& year) {
    const QString next = nextYearDigits(year);
    if (next.isEmpty()) return QStringLiteral("Hibás tárgyév: '%1'. Az évváltás nem történt meg.").arg(year);
    const YearMonth ym = settingsMonth(conn);
    // Once openNewYear() has run, AKTEV holds the new year, so a second call with the old one ends
    // here.
    if (ym.year != year.trimmed().toInt())
        return QStringLiteral("Az évváltás már megtörtént: a beállításokban a(z) %1. év áll. Indítsa újra a "
                              "programot.")
            .arg(ym.year);
    const QString seed = next + QStringLiteral("-00000");
    for (const QString& t : seededHeadTables())
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE KOD = ?").arg(t), {seed}).toLongLong() >
            0)
            return QStringLiteral(
                       "A 20%1. év bizonylatszámozása már meg van nyitva (%2); az évváltás nem futhat "
                       "újra.")
                .arg(next, seed);
    // A year is changed from its December only: after the restart the new
    // year's January must not open the year after.
    if (ym.month != 12)
        return QStringLiteral(
                   "Az évváltás a december hónapból indítható; a nyitott hónap %1.%2. Az évváltás nem "
                   "történt meg.")
            .arg(ym.year)
            .arg(twoDigits(ym.month));
    // The steps in order: the year closes on its December closing stock,
    // carried into the opening stock, and on its documents taken out.
    if (!closingStockCarried(conn, year)) {
        // Called only to learn whether closing stock exists at all; its text is not shown, but a
        // non-empty one adds a sentence to the message.
        const QString noClosing = carryOverRefusal(conn, year);
        return QStringLiteral(
                   "Előbb az \"Évzáró - évnyitó készlet forditása\" lépést kell elvégezni: a nyitókészlet "
                   "nem a(z) %1.12 hónap zárókészlete.%2 Az évváltás nem történt meg.")
            .arg(year.trimmed(), noClosing.isEmpty()
                                     ? QString()
                                     : QStringLiteral(" A(z) %1.12 hónap zárókészlete (7.1 "
                                                      "Zárókészlet szerkesztése) sem készült el.")
                                           .arg(year.trimmed()));
    }
    const QDate cutOff(year.trimmed().toInt(), 12, 31);
    qint64 left = 0;
    // Undated heads count too, as the purge takes them as well. The counts of the four tables are
    // added: 3, 0, 1 and 0 give 4 documents and a refusal.
    for (const QString& t : lockedHeadTables())
        left +=
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DATUM IS NULL OR DATUM <= ?").arg(t),
                        {cutOff})
                .toLongLong();
    if (left > 0)
        return QStringLiteral(
                   "Előbb az \"Előző év bizonylatainak kiemelése\" lépést kell elvégezni: a(z) %1. év "
                   "bizonylatai (%2 db) még megvannak. Az évváltás nem történt meg.")
            .arg(year.trimmed())
            .arg(left);
    return QString();
}

StepResult openNewYear(db::Connection& conn, const QString& year) {
    StepResult result;
    if (const QString r = newYearRefusal(conn, year); !r.isEmpty()) {
        result.message = r;
        return result;
    }
    const QString next = nextYearDigits(year);
    const int y = year.trimmed().toInt();
    QStringList tables = seededHeadTables();
    tables << QStringLiteral("system") << journal::kTable;
    try {
        db::TableLock lock(conn, tables);
        qint64 id = 0;
        settingsMonth(conn, &id);
        // Kept whole by the journal: a failure or a kill leaves the old year.
        journal::Entry entry;
        entry.what = QStringLiteral("Évváltás (20%1)").arg(next);
        entry.during = QStringLiteral("az évváltás");
        entry.undone =
            QStringLiteral("az évváltás nem történt meg, a beállítások az előző állapotukban vannak");
        entry.tables = tables;
        entry.changed[QStringLiteral("system")] = {id};
        // The three head tables only get new rows, so they are declared as appended, while system
        // is named by the row that changes.
        entry.appended = seededHeadTables();
        journal::keepWhole(conn, entry, [&] {
            // For 2024 this sets AKTEV 2025, AKTHO 01, LEZARTHO 2024-12-31 and BIZELOSZAM 25; y is
            // still the old year, next the new one.
            conn.exec(QStringLiteral("UPDATE `system` SET AKTEV = ?, AKTHO = '01', LEZARTHO = ?, "
                                     "SZAMLASZAM = '00000', BIZELOSZAM = ? WHERE id = ?"),
                      {QStringLiteral("20") + next, QDate(y, 12, 31), next, id});
            step(1);
            // The seed row is inserted with a number and nothing else: 25-00000, so that numbering
            // goes on with 25-00001, and newYearRefusal() finds it if the change is tried again.
            for (const QString& t : seededHeadTables())
                conn.exec(QStringLiteral("INSERT INTO %1 (KOD) VALUES (?)").arg(t),
                          {next + QStringLiteral("-00000")});
        });
    } catch (const journal::Failure& e) {
        result.message = e.text();
        return result;
    } catch (const db::DbError& e) {
        result.message =
            QStringLiteral("Az évváltás nem sikerült: %1\nA beállítások nem változtak.").arg(e.text());
        return result;
    }
    result.ok = true;
    result.message = QStringLiteral("Az 20%1 év megnyitása megtörtént.").arg(next);
    return result;
}

} // namespace stock
