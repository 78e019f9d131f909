/*
 * Runs a list of SQL statements behind a journal row that already holds the statements undoing
 * them. The run function stores that row first, executes the changes, undoes them itself if one
 * fails, and deletes the row last. A row still present at start therefore marks unfinished work,
 * which recover undoes from the stored text. Both run the whole undo list however far the changes
 * got, so undo statements must also be harmless for changes that never happened.
 */
#include "stock/posting_journal.h"

#include "platform/db/tablelock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace stock::journal {

namespace {

// The array keeps the statements in the order given, and they are run in that order, so the caller
// must list them as they are to be executed.
QString payloadOf(const QStringList& undo) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(undo)).toJson(QJsonDocument::Compact));
}

// Runs statements; false at the first one the server refuses (its text in error).
bool runAll(db::Connection& conn, const QStringList& statements, QString& error,
            const std::function<void(int)>& hook = {}, int firstStep = 0) {
    int step = firstStep;
    for (const QString& sql : statements) {
        try {
            conn.exec(sql);
        } catch (const db::DbError& e) {
            error = e.text();
            return false;
        }
        if (hook) hook(++step);
    }
    return true;
}

} // namespace

// The failure text must be empty on entry: it is never cleared here, and the result is true only
// if it is still empty at the end.
bool run(db::Connection& conn, const QString& what, const QStringList& tables, const QStringList& redo,
         const QStringList& undo, const std::function<void(int)>& hook, QString& failure) {
    const QString payload = payloadOf(undo);
    qint64 id = 0;
    try {
        conn.exec(
            QStringLiteral(
                "INSERT INTO konyvnaplo (MUVELET, KEZDVE, TABLAK, HOSSZ, LEPESEK) VALUES (?, ?, ?, ?, ?)"),
            {what.left(80), QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")),
             tables.join(QLatin1Char(',')).left(250), int(payload.size()), payload});
        // Read before the redo statements run, as an INSERT among them would replace the
        // connection's last id.
        id = qint64(conn.lastInsertId());
    } catch (const db::DbError& e) {
        failure = QStringLiteral("A könyvelés nem sikerült, semmi sem változott: %1").arg(e.text());
        return false;
    }
    if (hook) hook(1);
    QString error;
    if (!runAll(conn, redo, error, hook, 1)) {
        QString undoError;
        if (!runAll(conn, undo, undoError)) {
            failure =
                QStringLiteral("A könyvelés nem sikerült: %1\nA félbemaradt könyvelés a program következő "
                               "indításakor rendbe kerül.")
                    .arg(error);
            // Returns before the DELETE, so the row is kept for recover.
            return false;
        }
        failure = QStringLiteral("A könyvelés nem sikerült, semmi sem változott: %1").arg(error);
    }
    try {
        conn.exec(QStringLiteral("DELETE FROM konyvnaplo WHERE id = ?"), {id});
    } catch (const db::DbError&) {
        // The row stays; the next start runs the statements again, which changes nothing.
    }
    // With three redo statements the hook sees 1 for the journal row, 2 to 4 for the statements
    // and 5 here.
    if (hook) hook(int(redo.size()) + 2);
    return failure.isEmpty();
}

QStringList recover(db::Connection& conn) {
    QStringList out;
    auto rows =
        conn.select(QStringLiteral("SELECT id, MUVELET, TABLAK, HOSSZ, LEPESEK FROM konyvnaplo ORDER BY id"));
    for (size_t i = 0; i < rows->rowCount(); ++i) {
        const qint64 id = rows->value(i, 0).toLongLong();
        const QString what = rows->value(i, 1).toString();
        const QString payload = rows->value(i, 4).toString();
        QStringList tables = rows->value(i, 2).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The DELETE below runs under this lock, and LOCK TABLES bars access to tables it does not
        // name.
        if (!tables.contains(kTable, Qt::CaseInsensitive)) tables << kTable;
        const QJsonDocument doc = QJsonDocument::fromJson(payload.toUtf8());
        db::TableLock lock(conn, tables);
        // HOSSZ holds the payload's length as counted before storing, so a text stored as 900 of
        // 1000 characters is caught here and none of it is executed.
        if (payload.size() != rows->value(i, 3).toLongLong() || !doc.isArray()) {
            // A row cut short: the posting stopped before its first change.
            out << QStringLiteral("%1: nem történt meg.").arg(what);
        } else {
            QStringList undo;
            for (const auto& v : doc.array())
                undo << v.toString();
            QString error;
            if (!runAll(conn, undo, error)) {
                out << QStringLiteral("%1: nem hozható rendbe (%2).").arg(what, error);
                continue; // the row stays for the next start
            }
            out << QStringLiteral("%1: visszavonva, a bizonylat a könyvelés előtti állapotában van.")
                       .arg(what);
        }
        conn.exec(QStringLiteral("DELETE FROM konyvnaplo WHERE id = ?"), {id});
    }
    return out;
}

} // namespace stock::journal
