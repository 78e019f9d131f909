/*
 * Carries headcounts between the issue heads in mszkifej and a work table that holds one day, and
 * makes the starting rows of the register. Reading adds the portions of each head to a work
 * number's row and stores the document's code beside the meal. writeBack later finds the head to
 * update by that stored code, so it depends on an earlier read. It should get the same day as that
 * read, because the day is used to count the documents behind each meal, while the work table
 * itself is read without a date filter.
 */
#include "lists/norms/headcounts.h"

#include "common/code_key.h"
#include "platform/base/huformat.h"
#include "platform/db/dbthread.h"
#include "platform/db/tablelock.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace norms {

namespace {

// The work table is read and cleared as a whole, whereas the register keeps many days side by side
// and is handled by DATUM.
const QString kDayTable = QStringLiteral("munkaszam_letszam_elok_uj");
const QString kRegister = QStringLiteral("munkaszam_letszam_elok");

// The meal index of an issue head's BIZSZAM: its first character "1" to "5".
int mealOfDigit(const QString& bizszam) {
    // digitValue gives -1 for a character that is no digit, so "A1" is refused like "7", while
    // "3/12" gives index 2.
    if (bizszam.isEmpty()) return -1;
    const int d = bizszam.at(0).digitValue();
    return d >= 1 && d <= kMeals ? d - 1 : -1;
}

QString bszField(int meal) {
    return mealFields()[size_t(meal)].toLower() + QStringLiteral("_bsz");
}

QString foField(int meal) {
    return mealFields()[size_t(meal)] + QStringLiteral("_FO");
}

// A work table row in memory; fo and bsz are indexed by meal, and bsz holds the code of the
// document the headcount came from.
struct DayRow {
    qint64 id = 0;
    QString munkaszam;
    std::array<double, kMeals> fo{};
    std::array<QString, kMeals> bsz;
    bool changed = false;
};

std::vector<DayRow> loadDayRows(db::Connection& conn) {
    QStringList cols{QStringLiteral("id"), QStringLiteral("MUNKASZAM")};
    for (int m = 0; m < kMeals; ++m)
        cols << foField(m) << bszField(m);
    // Within one MUNKASZAM the lowest id comes first, and readFromIssues relies on this when it
    // keeps the first row of a number.
    const db::ResultPtr r =
        conn.select(QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                    kDayTable + QStringLiteral(" ORDER BY MUNKASZAM, id"));
    std::vector<DayRow> rows;
    for (size_t i = 0; i < r->rowCount(); ++i) {
        DayRow d;
        d.id = r->value(i, 0).toLongLong();
        d.munkaszam = r->value(i, 1).toString();
        for (int m = 0; m < kMeals; ++m) {
            // After id and MUNKASZAM the columns come in pairs, so meal 2 has its headcount in
            // column 6 and its document in column 7.
            d.fo[size_t(m)] = r->value(i, 2 + 2 * m).toDouble();
            d.bsz[size_t(m)] = r->value(i, 3 + 2 * m).toString();
        }
        rows.push_back(std::move(d));
    }
    return rows;
}

struct Head {
    qint64 id = 0;
    QString kod, avkod, bizszam, lezarva;
    double adagszam = 0;
};

std::vector<Head> dayHeads(db::Connection& conn, const QDate& day) {
    const db::ResultPtr r =
        conn.select(QStringLiteral("SELECT id, KOD, AVKOD, BIZSZAM, ADAGSZAM, LEZARVA FROM "
                                   "mszkifej WHERE DATUM = ? ORDER BY DATUM, id"),
                    {day});
    std::vector<Head> heads;
    // LEZARVA, column 5, is passed before ADAGSZAM, column 4, because the values follow the order
    // of the struct's fields.
    for (size_t i = 0; i < r->rowCount(); ++i)
        heads.push_back({r->value(i, 0).toLongLong(), r->value(i, 1).toString(), r->value(i, 2).toString(),
                         r->value(i, 3).toString(), r->value(i, 5).toString(), r->value(i, 4).toDouble()});
    return heads;
}

// One row per work number, dated the day, with its norm prices as the meals'
// prices (its code cut to codeWidth, its name when withName), but only while
// no row is counted by emptyWhere. Returns the rows added.
int addWorkNumberRows(db::Connection& conn, const QString& table, const QString& emptyWhere,
                      const QVariantList& emptyParams, const QDate& day, int codeWidth, bool withName) {
    int added = 0;
    db::DbThread::instance().call([&] {
        // The count is taken under the same lock as the inserts, so two clients cannot both find
        // the table empty and fill it twice.
        db::TableLock lock(conn, {table, QStringLiteral("munkaszamok")});
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + emptyWhere, emptyParams)
                .toLongLong() > 0)
            return;
        // The parameters below must be added in this order. Without the name there are two columns
        // and five prices, seven placeholders in all; with it there are eight.
        QStringList cols{QStringLiteral("MUNKASZAM"), QStringLiteral("DATUM")};
        if (withName) cols << QStringLiteral("msznev");
        for (const QString& m : mealFields())
            cols << m + QStringLiteral("_FT");
        const QString insert = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                               cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                               QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                               QLatin1Char(')');
        const db::ResultPtr w =
            conn.select(QStringLiteral("SELECT KOD, NEV, ") +
                        QStringList(normFields().begin(), normFields().end()).join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM munkaszamok ORDER BY KOD, id"));
        for (size_t i = 0; i < w->rowCount(); ++i) {
            QVariantList p{w->value(i, 0).toString().left(codeWidth), day};
            if (withName) p << w->value(i, 1).toString().left(80);
            // Pairs prices and meals by index, RNORMA into REGGELI_FT and so on, so mealFields()
            // and normFields() must keep the same order.
            for (int m = 0; m < kMeals; ++m)
                p << w->value(i, 2 + m).toDouble();
            conn.exec(insert, p);
            ++added;
        }
    });
    return added;
}

} // namespace

// The position here is the meal index used throughout, and it is also the first digit of BIZSZAM
// less one, so the order cannot be changed alone.
const std::array<QString, kMeals>& mealFields() {
    static const std::array<QString, kMeals> f = {QStringLiteral("REGGELI"), QStringLiteral("TIZORAI"),
                                                  QStringLiteral("EBED"), QStringLiteral("UZSONNA"),
                                                  QStringLiteral("VACSORA")};
    return f;
}

const std::array<QString, kMeals>& normFields() {
    static const std::array<QString, kMeals> f = {QStringLiteral("RNORMA"), QStringLiteral("TNORMA"),
                                                  QStringLiteral("ENORMA"), QStringLiteral("UNORMA"),
                                                  QStringLiteral("VNORMA")};
    return f;
}

void clearDayTable(db::Connection& conn) {
    conn.exec(QStringLiteral("DELETE FROM ") + kDayTable);
}

// No condition is passed, so a row of any day keeps the defaults from being added. The code is cut
// to the three characters by which readFromIssues looks for rows.
int fillDayDefaults(db::Connection& conn, const QDate& day) {
    return addWorkNumberRows(conn, kDayTable, QString(), {}, day, 3, true);
}

// Adds to the headcounts already in the table: a second read of a day without clearing would turn
// 40 into 80.
int readFromIssues(db::Connection& conn, const QDate& day) {
    const std::vector<Head> heads = dayHeads(conn, day);
    int counted = 0;
    db::DbThread::instance().call([&] {
        db::TableLock lock(conn, {kDayTable});
        std::vector<DayRow> rows = loadDayRows(conn);
        QHash<QString, size_t> rowOf;
        for (size_t i = 0; i < rows.size(); ++i)
            if (!rowOf.contains(codes::codeKey(rows[i].munkaszam)))
                rowOf.insert(codes::codeKey(rows[i].munkaszam), i);
        for (const Head& h : heads) {
            const QString wn = h.avkod.left(3);
            auto it = rowOf.constFind(codes::codeKey(wn));
            // This runs before the meal is checked, so a head whose BIZSZAM names no meal still
            // gets its work number a row, though it is not counted.
            if (it == rowOf.constEnd()) {
                // A work number the table lacks gets a row of its own, dated the day.
                conn.exec(QStringLiteral("INSERT INTO ") + kDayTable +
                              QStringLiteral(" (MUNKASZAM, DATUM) VALUES (?, ?)"),
                          {wn, day});
                DayRow d;
                d.id = conn.lastInsertId();
                d.munkaszam = wn;
                // rows.size() is the index the new row gets from the push_back below, so the two
                // must stay in this order.
                it = rowOf.insert(codes::codeKey(wn), rows.size());
                rows.push_back(std::move(d));
            }
            const int meal = mealOfDigit(h.bizszam);
            if (meal < 0) continue;
            // Taken only after a possible push_back, which may move the rows and leave an earlier
            // reference dangling.
            DayRow& row = rows[*it];
            // Each head is rounded before it is added: two heads of 2.5 portions give 2 + 2 = 4,
            // not 5.
            row.fo[size_t(meal)] += hu::roundHalfEven(h.adagszam);
            // A later document replaces the code of an earlier one, so the row alone cannot tell
            // that a meal came from several; writeBack counts the day's heads for that.
            row.bsz[size_t(meal)] = h.kod;
            row.changed = true;
            ++counted;
        }
        for (const DayRow& r : rows) {
            if (!r.changed) continue;
            QStringList set;
            QVariantList p;
            for (int m = 0; m < kMeals; ++m) {
                set << foField(m) + QStringLiteral(" = ?") << bszField(m) + QStringLiteral(" = ?");
                p << r.fo[size_t(m)] << r.bsz[size_t(m)].left(10);
            }
            p << r.id;
            conn.exec(QStringLiteral("UPDATE ") + kDayTable + QStringLiteral(" SET ") +
                          set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = ?"),
                      p);
        }
    });
    return counted;
}

std::array<qint64, kMeals> dayTotals(db::Connection& conn) {
    std::array<qint64, kMeals> t{};
    for (const DayRow& r : loadDayRows(conn))
        for (int m = 0; m < kMeals; ++m)
            t[size_t(m)] += qint64(hu::roundHalfEven(r.fo[size_t(m)]));
    return t;
}

QString totalText(qint64 total) {
    return QString::asprintf("%7lld", static_cast<long long>(total));
}

std::array<qint64, kMeals> readDay(db::Connection& conn, const QDate& day) {
    // Clearing must come first: the defaults go only into an empty table, and the read adds to
    // what it finds.
    clearDayTable(conn);
    fillDayDefaults(conn, day);
    readFromIssues(conn, day);
    return dayTotals(conn);
}

QString WriteBack::text() const {
    QStringList parts;
    if (!refused.isEmpty())
        parts << QStringLiteral("Több bizonylatból olvasott létszám nem írható vissza egy bizonylatra:\n") +
                     refused.join(QLatin1Char('\n'));
    if (!closed.isEmpty())
        parts << QStringLiteral("Lezárt hónap bizonylata, nem változott:\n") + closed.join(QLatin1Char('\n'));
    if (!notFound.isEmpty())
        parts << QStringLiteral("Nem található bizonylat:\n") + notFound.join(QLatin1Char('\n'));
    return parts.join(QStringLiteral("\n\n"));
}

// First sorts each filled meal into refused, not found, closed or to be written, then writes in
// one go under the lock. A meal lands in one list at most, as the first check that fails ends its
// turn.
WriteBack writeBack(db::Connection& conn, const QDate& day) {
    WriteBack out;
    const std::vector<Head> heads = dayHeads(conn, day);
    // The documents of the day by work number (first three characters) and meal.
    QHash<QString, QStringList> docsOf;
    for (const Head& h : heads) {
        const int meal = mealOfDigit(h.bizszam);
        if (meal < 0) continue;
        // The key joins work number and meal, so lunch and dinner documents of one work number are
        // counted apart.
        docsOf[codes::codeKey(h.avkod.left(3)) + QLatin1Char('|') + QString::number(meal)] << h.kod.trimmed();
    }
    struct Write {
        qint64 id;
        double portions;
    };
    const std::vector<DayRow> rows = loadDayRows(conn);
    // The heads of every document the table names, read at once: a code's
    // first head (by id) is its document.
    QSet<QString> codes;
    for (const DayRow& r : rows)
        for (const QString& b : r.bsz)
            if (!b.trimmed().isEmpty()) codes.insert(b.trimmed());
    db::ResultPtr h;
    QHash<QString, size_t> headOf;
    // With no codes the IN list would be empty, which is not valid SQL. h then stays null, but
    // headOf is empty too, so h is not reached below.
    if (!codes.isEmpty()) {
        h = conn.select(QStringLiteral("SELECT id, KOD, ADAGSZAM, LEZARVA FROM mszkifej WHERE KOD IN (") +
                            QStringList(codes.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                            QStringLiteral(") ORDER BY id"),
                        QVariantList(codes.begin(), codes.end()));
        // The local set named codes does not hide the namespace here, since a name before :: is
        // looked up only among namespaces, types and templates.
        for (size_t i = 0; i < h->rowCount(); ++i)
            if (!headOf.contains(codes::codeKey(h->value(i, 1).toString())))
                headOf.insert(codes::codeKey(h->value(i, 1).toString()), i);
    }
    std::vector<Write> writes;
    for (const DayRow& r : rows) {
        for (int m = 0; m < kMeals; ++m) {
            const QString code = r.bsz[size_t(m)].trimmed();
            if (code.isEmpty()) continue;
            const QString what = r.munkaszam.trimmed() + QLatin1Char(' ') + mealFields()[size_t(m)].toLower();
            const QStringList docs =
                docsOf.value(codes::codeKey(r.munkaszam) + QLatin1Char('|') + QString::number(m));
            if (docs.size() > 1) {
                out.refused << what + QStringLiteral(": ") + docs.join(QStringLiteral(", "));
                continue;
            }
            const auto found = headOf.constFind(codes::codeKey(code));
            if (found == headOf.constEnd()) {
                out.notFound << what + QStringLiteral(": ") + code;
                continue;
            }
            if (h->value(*found, 3).toString().trimmed().compare(QLatin1String("L"), Qt::CaseInsensitive) ==
                0) {
                out.closed << what + QStringLiteral(": ") + code;
                continue;
            }
            // A head that already has this number is left out, and so is not counted in written.
            if (h->value(*found, 2).toDouble() != r.fo[size_t(m)])
                writes.push_back({h->value(*found, 0).toLongLong(), r.fo[size_t(m)]});
        }
    }
    if (writes.empty()) return out;
    db::DbThread::instance().call([&] {
        db::TableLock lock(conn, {QStringLiteral("mszkifej")});
        for (const Write& w : writes)
            conn.exec(QStringLiteral("UPDATE mszkifej SET ADAGSZAM = ? WHERE id = ?"), {w.portions, w.id});
    });
    out.written = int(writes.size());
    return out;
}

// The emptiness test looks at this day only, so rows of other days do not matter.
int openRegisterDay(db::Connection& conn, const QDate& day) {
    return addWorkNumberRows(conn, kRegister, QStringLiteral(" WHERE DATUM = ?"), {day}, day, 11, false);
}

int resetRegisterDay(db::Connection& conn, const QDate& day) {
    // The old rows must go first, because openRegisterDay adds nothing while the day has a row.
    conn.exec(QStringLiteral("DELETE FROM ") + kRegister + QStringLiteral(" WHERE DATUM = ?"), {day});
    return openRegisterDay(conn, day);
}

} // namespace norms
