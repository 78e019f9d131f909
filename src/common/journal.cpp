#include "common/journal.h"

#include "data/database.h"
#include "platform/db/tablelock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace journal {

namespace {

constexpr int kIdsPerStatement = 500;
constexpr int kRowsPerStatement = 100;

// The outcome of a posting left as before, as the user reads it; undone
// says what stands then (Entry::undone).
QString takenBackText(const QString& undone) {
    return QStringLiteral("visszavonva, %1.")
        .arg(undone.isEmpty() ? QStringLiteral("a bizonylat a könyvelés előtti állapotában van") : undone);
}

QString notDoneText(const QString& undone) {
    return undone.isEmpty() ? QStringLiteral("nem történt meg.") : undone + QLatin1Char('.');
}

// The outcome of work that the start finished.
QString finishedText(const QString& finished) {
    return QStringLiteral("befejezve, %1.").arg(finished);
}

// The subject of the failure messages: "A könyvelés", "A raktárkészlet újragenerálása".
QString subjectOf(const QString& during) {
    if (during.isEmpty()) return QStringLiteral("A könyvelés");
    return during.left(1).toUpper() + during.mid(1);
}

QString quoted(const QString& table) {
    return db::Connection::quoteIdent(table);
}

QString idList(const QList<qint64>& ids) {
    QStringList out;
    out.reserve(ids.size());
    for (qint64 id : ids)
        out << QString::number(id);
    return out.join(QLatin1Char(','));
}

template <typename F> void inSlices(const QList<qint64>& ids, F f) {
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerStatement)
        f(ids.mid(from, kIdsPerStatement));
}

QByteArray compact(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// JSON text written straight from the server's bytes: the images hold up
// to millions of cells, and a JSON value made of each, or an append through
// QByteArray's checks for each piece, cost more than reading the rows.
// Images::fromJson reads it back.
class JsonText {
  public:
    JsonText() { room(1 << 16); }

    // The text written.
    QByteArray take() {
        m_out.resize(qsizetype(m_used));
        return std::move(m_out);
    }
    void put(const char* s) { raw(s, std::strlen(s)); }
    void put(char ch) {
        *room(1) = ch;
        ++m_used;
    }
    void number(qint64 n) {
        char* at = room(24);
        m_used += size_t(std::to_chars(at, at + 24, n).ptr - at);
    }
    void numbers(const QList<qint64>& list) {
        put("[");
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i) put(",");
            number(list[i]);
        }
        put("]");
    }
    void string(const QString& s) {
        const QByteArray utf8 = s.toUtf8();
        string(utf8.constData(), size_t(utf8.size()));
    }
    // A text given in UTF-8; what is not UTF-8 is read as QString reads it.
    void string(const char* s, size_t n) {
        // Most cells need no escape and are plain ASCII: copied whole.
        size_t i = 0;
        bool high = false;
        for (; i < n; ++i) {
            const uchar c = uchar(s[i]);
            if (c < 0x20 || c == '"' || c == '\\') break;
            high |= c >= 0x80;
        }
        if (i == n && (!high || QByteArrayView(s, qsizetype(n)).isValidUtf8())) {
            char* at = room(n + 2);
            at[0] = '"';
            std::memcpy(at + 1, s, n);
            at[n + 1] = '"';
            m_used += n + 2;
            return;
        }
        escaped(s, n);
    }

  private:
    char* room(size_t n) {
        if (m_used + n > m_room) {
            m_out.resize(qsizetype(std::max(m_used + n, 2 * m_used)));
            m_data = m_out.data();
            m_room = size_t(m_out.size());
        }
        return m_data + m_used;
    }
    void raw(const char* s, size_t n) {
        std::memcpy(room(n), s, n);
        m_used += n;
    }
    // A text with characters to escape, or one to mend first.
    void escaped(const char* text, size_t n) {
        QByteArray mended;
        QByteArrayView s(text, qsizetype(n));
        if (!s.isValidUtf8()) {
            mended = QString::fromUtf8(s).toUtf8();
            s = mended;
        }
        put("\"");
        qsizetype from = 0;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const uchar c = uchar(s[i]);
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            raw(s.data() + from, size_t(i - from));
            from = i + 1;
            const char* named = c == '"'    ? "\\\""
                                : c == '\\' ? "\\\\"
                                : c == '\n' ? "\\n"
                                : c == '\r' ? "\\r"
                                : c == '\t' ? "\\t"
                                            : nullptr;
            if (named) {
                put(named);
                continue;
            }
            static const char hex[] = "0123456789abcdef";
            const char code[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15], 0};
            put(code);
        }
        raw(s.data() + from, size_t(s.size() - from));
        put("\"");
    }

    QByteArray m_out;
    char* m_data = nullptr; // m_out's characters, m_room of them
    size_t m_room = 0;
    size_t m_used = 0;
};

// A column's stored value as the journal keeps it: the server's text, binary
// as hex; nullopt for NULL. Text is not copied.
std::optional<QByteArray> storedText(const db::Result& r, size_t row, int col) {
    const char* data = r.raw(row, col);
    if (!data) return std::nullopt;
    const qsizetype n = qsizetype(r.length(row, col));
    if (r.columns()[size_t(col)].type == db::FieldType::Blob) return QByteArray(data, n).toHex();
    return QByteArray::fromRawData(data, n);
}

QJsonValue rawValue(const db::Result& r, size_t row, int col) {
    const std::optional<QByteArray> text = storedText(r, row, col);
    return text ? QJsonValue(QString::fromUtf8(*text)) : QJsonValue(QJsonValue::Null);
}

// The image of a table's rows: its columns, which hold binary data, and
// rows of raw values in column order.
struct TableImage {
    QString name;
    qint64 count = -1; // rows before the posting; -1: not counted
    QStringList columns;
    QSet<int> blobs;
    QList<QJsonArray> rows;
    QList<qint64> rowIds;
    QList<qint64> added;
    bool whole = false; // rows holds every row of the table
    qint64 above = -1;  // rows above this id are new; -1: none appended
    bool posting = true;

    static TableImage fromJson(const QJsonObject& o) {
        TableImage t;
        t.name = o.value(QStringLiteral("name")).toString();
        t.count = qint64(o.value(QStringLiteral("count")).toDouble(-1));
        for (const QJsonValue& c : o.value(QStringLiteral("columns")).toArray())
            t.columns << c.toString();
        for (const QJsonValue& b : o.value(QStringLiteral("blobs")).toArray())
            t.blobs.insert(b.toInt());
        const int idCol = t.idColumn();
        for (const QJsonValue& r : o.value(QStringLiteral("rows")).toArray()) {
            t.rows << r.toArray();
            t.rowIds << t.rows.last().at(idCol).toString().toLongLong();
        }
        for (const QJsonValue& a : o.value(QStringLiteral("added")).toArray())
            t.added << qint64(a.toDouble());
        t.whole = o.value(QStringLiteral("whole")).toBool();
        t.above = qint64(o.value(QStringLiteral("above")).toDouble(-1));
        return t;
    }

    int idColumn() const {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

    QString literal(const db::Connection& conn, int col, const QJsonValue& v) const {
        if (v.isNull()) return QStringLiteral("NULL");
        if (blobs.contains(col)) {
            const QString hex = v.toString();
            return hex.isEmpty() ? QStringLiteral("''") : QStringLiteral("X'%1'").arg(hex);
        }
        return conn.quote(v.toString());
    }

    // Statements that put the table back: new rows out, touched rows back
    // whole (in the columns the table still has).
    void undo(db::Connection& conn, QStringList& deletes, QStringList& restores) const {
        if (whole) {
            deletes << QStringLiteral("DELETE FROM %1").arg(quoted(name));
        } else {
            inSlices(added, [&](const QList<qint64>& part) {
                deletes << QStringLiteral("DELETE FROM %1 WHERE id IN (%2)").arg(quoted(name), idList(part));
            });
            if (above >= 0)
                deletes << QStringLiteral("DELETE FROM %1 WHERE id > %2").arg(quoted(name)).arg(above);
        }
        if (rows.isEmpty()) return;
        QSet<QString> present;
        const db::ResultPtr shape = conn.select(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoted(name)));
        for (const db::ColumnInfo& c : shape->columns())
            present.insert(c.name.toLower());
        QStringList cols;
        QList<int> kept;
        for (int c = 0; c < columns.size(); ++c)
            if (present.contains(columns[c].toLower())) {
                cols << quoted(columns[c]);
                kept << c;
            }
        for (qsizetype from = 0; from < rows.size(); from += kRowsPerStatement) {
            QStringList tuples;
            for (const QJsonArray& row : rows.mid(from, kRowsPerStatement)) {
                QStringList vals;
                for (int c : kept)
                    vals << literal(conn, c, row.at(c));
                tuples << QLatin1Char('(') + vals.join(QLatin1Char(',')) + QLatin1Char(')');
            }
            // REPLACE also puts back a row that is no longer there.
            restores << QStringLiteral("REPLACE INTO %1 (%2) VALUES %3")
                            .arg(quoted(name), cols.join(QLatin1Char(',')), tuples.join(QLatin1Char(',')));
        }
    }

    // What differs between the table and its image.
    QStringList differences(db::Connection& conn) const {
        QStringList out;
        QHash<qint64, QHash<QString, QJsonValue>> now; // by id, column (lower case)
        inSlices(rowIds, [&](const QList<qint64>& part) {
            auto r = conn.selectBinary(
                QStringLiteral("SELECT * FROM %1 WHERE id IN (%2)").arg(quoted(name), idList(part)));
            const int idCol = r->columnIndex(QStringLiteral("id"));
            for (size_t i = 0; i < r->rowCount(); ++i) {
                auto& row = now[QString::fromLatin1(r->raw(i, idCol)).toLongLong()];
                for (int c = 0; c < int(r->columns().size()); ++c)
                    row.insert(r->columns()[size_t(c)].name.toLower(), rawValue(*r, i, c));
            }
        });
        for (int i = 0; i < rows.size(); ++i) {
            const auto it = now.constFind(rowIds[i]);
            if (it == now.constEnd()) {
                out << QStringLiteral("%1: a(z) %2 azonosítójú sor hiányzik").arg(name).arg(rowIds[i]);
                continue;
            }
            QStringList cols;
            for (int c = 0; c < columns.size(); ++c) {
                // A column the table no longer has is no posting's to put back.
                const auto v = it->constFind(columns[c].toLower());
                if (v != it->constEnd() && *v != rows[i].at(c)) cols << columns[c];
            }
            if (!cols.isEmpty())
                out << QStringLiteral("%1: a(z) %2 azonosítójú sor eltér (%3)")
                           .arg(name)
                           .arg(rowIds[i])
                           .arg(cols.join(QStringLiteral(", ")));
        }
        qint64 left = 0;
        inSlices(added, [&](const QList<qint64>& part) {
            left += conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id IN (%2)")
                                    .arg(quoted(name), idList(part)))
                        .toLongLong();
        });
        if (above >= 0)
            left +=
                conn.scalar(
                        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id > %2").arg(quoted(name)).arg(above))
                    .toLongLong();
        if (left > 0)
            out << (posting ? QStringLiteral("%1: a könyvelés %2 új sora megmaradt")
                            : QStringLiteral("%1: %2 új sor megmaradt"))
                       .arg(name)
                       .arg(left);
        if (count >= 0) {
            const qint64 rowsNow =
                conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(name))).toLongLong();
            if (rowsNow != count)
                out << (posting ? QStringLiteral("%1: %2 sor van, a könyvelés előtt %3 volt")
                                : QStringLiteral("%1: %2 sor van, előtte %3 volt"))
                           .arg(name)
                           .arg(rowsNow)
                           .arg(count);
        }
        return out;
    }
};

// A journal row's content: the description and the images.
// Work to be finished holds its statements instead (finish).
struct Images {
    QString what;
    QString undone;
    QString during;
    QString trace;
    std::vector<TableImage> tables;
    QStringList finish;
    QString finished;
    QStringList locked;

    static Images fromJson(const QJsonObject& o) {
        Images im;
        im.what = o.value(QStringLiteral("what")).toString();
        im.undone = o.value(QStringLiteral("undone")).toString();
        im.during = o.value(QStringLiteral("during")).toString();
        im.trace = o.value(QStringLiteral("trace")).toString();
        for (const QJsonValue& t : o.value(QStringLiteral("tables")).toArray()) {
            im.tables.push_back(TableImage::fromJson(t.toObject()));
            im.tables.back().posting = im.during.isEmpty();
        }
        for (const QJsonValue& f : o.value(QStringLiteral("finish")).toArray())
            im.finish << f.toString();
        im.finished = o.value(QStringLiteral("finished")).toString();
        for (const QJsonValue& t : o.value(QStringLiteral("locked")).toArray())
            im.locked << t.toString();
        return im;
    }

    bool toFinish() const { return !finish.isEmpty(); }

    QStringList undo(db::Connection& conn) const {
        QStringList deletes, restores;
        for (const TableImage& t : tables)
            t.undo(conn, deletes, restores);
        return deletes + restores;
    }
    // The imaged rows put back whole, nothing deleted.
    QStringList restores(db::Connection& conn) const {
        QStringList deletes, out;
        for (const TableImage& t : tables)
            t.undo(conn, deletes, out);
        return out;
    }

    QStringList differences(db::Connection& conn) const {
        QStringList out;
        for (const TableImage& t : tables)
            out << t.differences(conn);
        return out;
    }
};

// What is imaged of one table.
struct ImageOf {
    QList<qint64> ids, added;
    std::vector<db::ResultPtr> readWhole; // rows read whole under the same lock
    bool whole = false;                   // every row
    bool appended = false;                // the highest id
};

qint64 idOf(qint64 id) {
    return id;
}
template <typename F> qint64 idOf(const F& found) {
    return found.id;
}

// A table's image in the journal's text: its row count, and the rows of the
// ids whole (every column, NULL as null, binary as hex) in id order. Rows
// found in readWhole are not read again.
void writeImage(db::Connection& conn, const QString& name, const ImageOf& of, JsonText& j) {
    QList<qint64> ids = of.ids;
    const std::vector<db::ResultPtr>& whole = of.readWhole;
    const QList<qint64>& added = of.added;
    std::vector<db::ResultPtr> read;
    if (of.whole) {
        // Every row, in one read.
        auto r = conn.selectBinary(QStringLiteral("SELECT * FROM %1").arg(quoted(name)));
        const int idCol = r->columnIndex(QStringLiteral("id"));
        if (idCol < 0) throw db::DbError(QStringLiteral("A(z) %1 táblának nincs id oszlopa.").arg(name));
        ids.clear();
        for (const auto& [rowId, i] : r->rowsByInteger(idCol))
            ids << rowId;
        read.push_back(std::move(r));
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // The rows asked for, by id: the first one met of each.
    struct Found {
        qint64 id;
        const db::Result* result;
        size_t row;
    };
    std::vector<Found> found;
    auto take = [&](const db::Result& r) {
        const int idCol = r.columnIndex(QStringLiteral("id"));
        if (idCol < 0) return false;
        for (const auto& [rowId, i] : r.rowsByInteger(idCol))
            if (std::binary_search(ids.cbegin(), ids.cend(), rowId)) found.push_back({rowId, &r, i});
        return true;
    };
    // In id order, the first one met of each id kept.
    auto settle = [&] {
        std::stable_sort(found.begin(), found.end(),
                         [](const Found& a, const Found& b) { return a.id < b.id; });
        found.erase(std::unique(found.begin(), found.end(),
                                [](const Found& a, const Found& b) { return a.id == b.id; }),
                    found.end());
    };
    for (const std::vector<db::ResultPtr>* from : {&std::as_const(read), &whole})
        for (const db::ResultPtr& r : *from)
            take(*r);
    settle();
    QList<qint64> missing;
    std::set_difference(ids.cbegin(), ids.cend(), found.cbegin(), found.cend(), std::back_inserter(missing),
                        [](const auto& a, const auto& b) { return idOf(a) < idOf(b); });
    inSlices(missing, [&](const QList<qint64>& part) {
        auto r = conn.selectBinary(
            QStringLiteral("SELECT * FROM %1 WHERE id IN (%2)").arg(quoted(name), idList(part)));
        if (!take(*r)) throw db::DbError(QStringLiteral("A(z) %1 táblának nincs id oszlopa.").arg(name));
        read.push_back(std::move(r));
    });
    if (!missing.isEmpty()) settle();
    if (qsizetype(found.size()) != ids.size())
        throw db::DbError(QStringLiteral("A(z) %1 tábla egy sora közben eltűnt.").arg(name));

    j.put("{\"name\":");
    j.string(name);
    j.put(",\"count\":");
    j.number(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(name))).toLongLong());
    j.put(",\"rows\":[");
    const db::Result* shape = found.empty() ? nullptr : found.front().result;
    bool first = true;
    for (const Found& at : found) {
        const auto& cols = at.result->columns();
        j.put(first ? "[" : ",[");
        first = false;
        for (int c = 0; c < int(cols.size()); ++c) {
            if (c) j.put(',');
            if (const std::optional<QByteArray> text = storedText(*at.result, at.row, c))
                j.string(text->constData(), size_t(text->size()));
            else
                j.put("null");
        }
        j.put("]");
    }
    j.put("],\"columns\":[");
    QList<qint64> blobs;
    if (shape)
        for (int c = 0; c < int(shape->columns().size()); ++c) {
            if (c) j.put(",");
            j.string(shape->columns()[size_t(c)].name);
            if (shape->columns()[size_t(c)].type == db::FieldType::Blob) blobs << c;
        }
    j.put("],\"blobs\":");
    j.numbers(blobs);
    j.put(",\"added\":");
    j.numbers(added);
    if (of.whole) j.put(",\"whole\":true");
    if (of.appended) {
        j.put(",\"above\":");
        j.number(conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM %1").arg(quoted(name)))
                     .toLongLong());
    }
    j.put("}");
}

// The journal row's content, read under the posting's lock: the description
// and the image of every table the posting writes.
// Work to be finished: its statements instead.
QByteArray imagesText(db::Connection& conn, const Entry& entry, const QString& trace) {
    QStringList names = entry.tables;
    for (const auto& [t, ids] : entry.changed)
        if (!names.contains(t, Qt::CaseInsensitive)) names << t;
    for (const auto& [t, ids] : entry.added)
        if (!names.contains(t, Qt::CaseInsensitive)) names << t;
    for (const QStringList* list : {&entry.whole, &entry.appended})
        for (const QString& t : *list)
            if (!names.contains(t, Qt::CaseInsensitive)) names << t;
    JsonText j;
    j.put("{\"what\":");
    j.string(entry.what);
    j.put(",\"undone\":");
    j.string(entry.undone);
    if (!entry.during.isEmpty()) {
        j.put(",\"during\":");
        j.string(entry.during);
    }
    j.put(",\"trace\":");
    j.string(trace);
    if (!entry.finish.isEmpty()) {
        j.put(",\"finish\":[");
        for (qsizetype i = 0; i < entry.finish.size(); ++i) {
            if (i) j.put(",");
            j.string(entry.finish[i]);
        }
        j.put("],\"finished\":");
        j.string(entry.finished);
        // The tables the statements need locked (the row's own column is cut at 250 characters).
        j.put(",\"locked\":[");
        for (qsizetype i = 0; i < entry.tables.size(); ++i) {
            if (i) j.put(",");
            j.string(entry.tables[i]);
        }
        j.put("]");
    }
    const bool finishing = !entry.finish.isEmpty();
    j.put(",\"tables\":[");
    bool first = true;
    for (const QString& name : names) {
        if (name.compare(kTable, Qt::CaseInsensitive) == 0) continue;
        ImageOf of;
        for (const auto& [n, ids] : entry.changed)
            if (n.compare(name, Qt::CaseInsensitive) == 0) of.ids << ids;
        // Work to be finished: only the rows it changes in place.
        if (finishing && of.ids.isEmpty()) continue;
        for (const auto& [n, ids] : entry.added)
            if (n.compare(name, Qt::CaseInsensitive) == 0) of.added << ids;
        for (const auto& [n, results] : entry.readWhole)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                of.readWhole.insert(of.readWhole.end(), results.begin(), results.end());
        of.whole = entry.whole.contains(name, Qt::CaseInsensitive);
        of.appended = entry.appended.contains(name, Qt::CaseInsensitive);
        if (!first) j.put(",");
        first = false;
        writeImage(conn, name, of, j);
    }
    j.put("]}");
    return j.take();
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

// The short form of a description for the row's own column.
QString shortWhat(const QString& what) {
    constexpr int kWidth = 80;
    return what.size() <= kWidth ? what : what.left(kWidth - 1) + QChar(0x2026);
}

// Takes a posting back from its images; the outcome as the user reads it.
// Throws DbError when a statement is refused (the tables then stay as they are).
// Work to be finished is finished instead.
QString takeBack(db::Connection& conn, const Images& im) {
    QString error;
    if (im.toFinish()) {
        if (!runAll(conn, im.restores(conn) + im.finish, error)) throw db::DbError(error);
        return finishedText(im.finished);
    }
    if (!runAll(conn, im.undo(conn), error)) throw db::DbError(error);
    const QStringList diff = im.differences(conn);
    if (diff.isEmpty()) return takenBackText(im.undone);
    return (im.during.isEmpty()
                ? QStringLiteral("visszavonva, de a táblák nem egyeznek a könyvelés előtti "
                                 "állapottal: %1. Töltse vissza a legutóbbi adatmentést.")
                : QStringLiteral("visszavonva, de a táblák nem egyeznek az előző állapotukkal: "
                                 "%1. Töltse vissza a legutóbbi adatmentést."))
        .arg(diff.join(QStringLiteral("; ")));
}

// A row of the journal as read back: a posting's images, or (no tables) the
// recorded outcome of one taken back.
struct Row {
    qint64 id = 0;
    QString what;
    QStringList tables;
    bool whole = false; // the stored length matches
    QJsonDocument doc;
    bool isMessage() const { return tables.isEmpty(); }
};

std::vector<Row> readJournal(db::Connection& conn) {
    std::vector<Row> out;
    auto rows = conn.select(
        QStringLiteral("SELECT id, MUVELET, TABLAK, HOSSZ, LEPESEK FROM %1 ORDER BY id").arg(quoted(kTable)));
    for (size_t i = 0; i < rows->rowCount(); ++i) {
        Row r;
        r.id = rows->value(i, 0).toLongLong();
        r.what = rows->value(i, 1).toString();
        r.tables = rows->value(i, 2).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QString payload = rows->value(i, 4).toString();
        r.whole = payload.size() == rows->value(i, 3).toLongLong();
        if (r.whole) r.doc = QJsonDocument::fromJson(payload.toUtf8());
        out.push_back(std::move(r));
    }
    return out;
}

// The length of a valid UTF-8 text in UTF-16 units, as QString counts it:
// a unit for each byte but those that go on a character (10xxxxxx), and
// a second one for a character beyond the BMP (11110xxx), eight bytes at a time.
qsizetype utf16Length(const QByteArray& utf8) {
    constexpr quint64 kTop = 0x8080808080808080ULL;
    const char* p = utf8.constData();
    const qsizetype n = utf8.size();
    qsizetype units = n, i = 0;
    // The top bits of a word's bytes counted by one multiplication.
    auto count = [](quint64 tops) { return qsizetype(((tops >> 7) * 0x0101010101010101ULL) >> 56); };
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        units -= count(w & ~(w << 1) & kTop);
        units += count(w & (w << 1) & (w << 2) & (w << 3) & kTop);
    }
    for (; i < n; ++i) {
        const uchar c = uchar(p[i]);
        units += (c >= 0xF0) - ((c & 0xC0) == 0x80);
    }
    return units;
}

void insertRow(db::Connection& conn, const QString& what, const QStringList& tables,
               const QByteArray& payload, qint64* id = nullptr) {
    // Bound, not spliced: the text runs to megabytes, which would be escaped
    // and parsed again. Its bytes go as they are (the text is valid UTF-8):
    // bound as text, the server would check each character on the way in.
    conn.execPrepared(
        QStringLiteral("INSERT INTO %1 (MUVELET, KEZDVE, TABLAK, HOSSZ, LEPESEK) VALUES (?, ?, ?, ?, ?)")
            .arg(quoted(kTable)),
        {shortWhat(what), QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")),
         tables.join(QLatin1Char(',')).left(250), qint64(utf16Length(payload)), payload});
    if (id) *id = qint64(conn.lastInsertId());
}

void deleteRow(db::Connection& conn, qint64 id) {
    conn.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(quoted(kTable)), {id});
}

// The trace of a posting under way: written whole (under another name,
// renamed into place) before its first write, removed when it ends. A start
// that finds it knows which posting a kill cut short, also when its journal
// row was never written whole; the journal row carries the same token.
struct Trace {
    QString token;
    QString what;
    QString undone;
    QString during;
    bool exists() const { return !token.isEmpty(); }
};

QString newToken() {
    static int counter = 0;
    return QStringLiteral("%1-%2-%3")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(++counter);
}

// False with the reason when the trace cannot be written. The file is on
// the disk before its rename, and the rename before the first write: after
// a power cut too, the trace is there whole or not at all.
bool writeTrace(db::Connection& conn, const Trace& t, QString& error) {
    const QString path = database::postingTracePath(conn.database());
    QJsonObject o{{QStringLiteral("trace"), t.token},
                  {QStringLiteral("what"), t.what},
                  {QStringLiteral("undone"), t.undone}};
    if (!t.during.isEmpty()) o.insert(QStringLiteral("during"), t.during);
    const QByteArray text = compact(o);
    const QString temp = path + QStringLiteral(".uj");
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size() || !f.flush() ||
        ::fsync(f.handle()) != 0) {
        error = f.error() != QFileDevice::NoError ? f.errorString()
                                                  : QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    f.close();
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        return false;
    }
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dir >= 0 && ::fsync(dir) == 0;
    if (!synced) error = QString::fromLocal8Bit(std::strerror(errno));
    if (dir >= 0) ::close(dir);
    if (!synced) QFile::remove(path);
    return synced;
}

Trace readTrace(db::Connection& conn) {
    QFile f(database::postingTracePath(conn.database()));
    Trace t;
    if (!f.open(QIODevice::ReadOnly)) return t;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    t.token = o.value(QStringLiteral("trace")).toString();
    t.what = o.value(QStringLiteral("what")).toString();
    t.undone = o.value(QStringLiteral("undone")).toString();
    t.during = o.value(QStringLiteral("during")).toString();
    return t;
}

void removeTrace(db::Connection& conn) {
    QFile::remove(database::postingTracePath(conn.database()));
}

} // namespace

bool leftAsBefore(const QString& line) {
    // Every outcome of a posting left as before ends so; the others end with
    // their advice or the server's words.
    return line.endsWith(QLatin1String(": ") + notDoneText({})) ||
           line.endsWith(QStringLiteral(" állapotában van.")) ||
           line.endsWith(QStringLiteral(" állapotukban vannak."));
}

bool finishedByStart(const QString& line) {
    return line.contains(QStringLiteral(": befejezve, "));
}

Record::Record(db::Connection& conn, const Entry& entry, const std::function<void(int)>& hook)
    : m_conn(conn), m_entry(entry), m_hook(hook) {}

bool Record::begin(QString& failure) {
    const QString subject = subjectOf(m_entry.during);
    const Trace trace{newToken(), m_entry.what, m_entry.undone, m_entry.during};
    try {
        m_payload = imagesText(m_conn, m_entry, trace.token);
    } catch (const db::DbError& e) {
        failure = QStringLiteral("%1 nem sikerült, semmi sem változott: %2").arg(subject, e.text());
        return false;
    }
    QString error;
    if (!writeTrace(m_conn, trace, error)) {
        failure =
            QStringLiteral("%1 nem sikerült, semmi sem változott: %2 nyoma nem írható (%3).")
                .arg(subject,
                     m_entry.during.isEmpty() ? QStringLiteral("a könyvelés") : QStringLiteral("a művelet"),
                     error);
        return false;
    }
    if (m_hook) m_hook(0);
    try {
        insertRow(m_conn, m_entry.what, m_entry.tables, m_payload, &m_id);
    } catch (const db::DbError& e) {
        removeTrace(m_conn);
        failure = QStringLiteral("%1 nem sikerült, semmi sem változott: %2").arg(subject, e.text());
        return false;
    }
    if (m_hook) m_hook(1);
    return true;
}

bool Record::write(const QStringList& redo, QString& failure) {
    m_lastStep = int(redo.size()) + 2;
    QString error;
    if (runAll(m_conn, redo, error, m_hook, 1)) return true;
    return failed(error, failure);
}

bool Record::write(const std::function<void()>& writes, QString& failure) {
    try {
        writes();
    } catch (const db::DbError& e) {
        return failed(e.text(), failure);
    }
    return true;
}

bool Record::failed(const QString& error, QString& failure) {
    const QString subject = subjectOf(m_entry.during);
    if (!m_entry.finish.isEmpty()) {
        // What cannot be finished now is finished by the next start.
        m_keepRow = true;
        failure = QStringLiteral("%1 nem fejeződött be: %2\nA program következő indításakor befejeződik.")
                      .arg(subject, error);
        return false;
    }
    QString outcome;
    try {
        // From the row as written, as a start would take it back.
        outcome = takeBack(m_conn, Images::fromJson(QJsonDocument::fromJson(m_payload).object()));
    } catch (const db::DbError& e) {
        outcome = e.text();
    }
    if (outcome != takenBackText(m_entry.undone)) {
        // The journal row stays (and names the work): the next start takes
        // it back again and tells.
        m_keepRow = true;
        failure =
            QStringLiteral("%1 nem sikerült: %2\nA félbemaradt %3 a program következő indításakor "
                           "rendbe kerül.")
                .arg(subject, error,
                     m_entry.during.isEmpty() ? QStringLiteral("könyvelés") : QStringLiteral("művelet"));
        return false;
    }
    failure = QStringLiteral("%1 nem sikerült, semmi sem változott: %2").arg(subject, error);
    return false;
}

void Record::end() {
    // The trace goes first: a kill between the two leaves the journal row,
    // which the next start takes back and tells.
    removeTrace(m_conn);
    if (m_keepRow) return;
    try {
        deleteRow(m_conn, m_id);
    } catch (const db::DbError&) {
        // The row stays; the next start takes the work back, or finds it taken back.
    }
    if (m_hook) m_hook(m_lastStep);
}

void keepWhole(db::Connection& conn, const Entry& entry, const std::function<void()>& writes) {
    static const std::function<void(int)> noHook;
    Record record(conn, entry, noHook);
    QString failure;
    if (!record.begin(failure)) throw Failure(failure);
    const bool written = record.write(writes, failure);
    record.end();
    if (!written) throw Failure(failure);
}

QList<qint64> idsWhere(db::Connection& conn, const QString& table, const QString& condition,
                       const QVariantList& params) {
    auto r = conn.select(QStringLiteral("SELECT id FROM %1 WHERE %2").arg(quoted(table), condition), params);
    QList<qint64> out;
    out.reserve(qsizetype(r->rowCount()));
    for (size_t i = 0; i < r->rowCount(); ++i)
        out << r->value(i, 0).toLongLong();
    return out;
}

QStringList recover(db::Connection& conn, QStringList* during) {
    const std::vector<Row> rows = readJournal(conn);
    const Trace trace = readTrace(conn);
    QSet<qint64> told;       // postings whose outcome is recorded already
    QSet<QString> toldTrace; // the same by their traces
    bool traceInJournal = false;
    for (const Row& r : rows) {
        if (!r.doc.isObject()) continue;
        const QString token = r.doc.object().value(QStringLiteral("trace")).toString();
        if (r.isMessage()) {
            told.insert(qint64(r.doc.object().value(QStringLiteral("of")).toDouble()));
            if (!token.isEmpty()) toldTrace.insert(token);
        } else if (trace.exists() && token == trace.token) {
            traceInJournal = true;
        }
    }
    for (const Row& r : rows)
        if (r.isMessage() && !r.doc.isObject())
            deleteRow(conn, r.id); // cut short while it was written; its posting is still in the journal
    // Records what became of a posting before its journal row (or its trace)
    // goes: a kill in between repeats the (repeatable) undo and never loses
    // the outcome.
    auto record = [&](const QString& what, const QString& outcome, qint64 of, const QString& token,
                      const QString& doing) {
        QJsonObject o{{QStringLiteral("message"), QStringLiteral("%1: %2").arg(what, outcome)},
                      {QStringLiteral("of"), double(of)}};
        if (!token.isEmpty()) o.insert(QStringLiteral("trace"), token);
        if (!doing.isEmpty()) o.insert(QStringLiteral("during"), doing);
        insertRow(conn, what, {}, compact(o));
    };
    bool traceTold = !trace.exists() || traceInJournal || toldTrace.contains(trace.token);
    QStringList failures, failuresDuring;
    for (const Row& r : rows) {
        if (r.isMessage()) continue;
        QString what = r.what, doing;
        try {
            QString outcome, token;
            QStringList tables{kTable};
            if (!r.whole || r.doc.isNull()) {
                // A row cut short: the posting stopped before its first change.
                // The trace, when the posting left one, names it whole.
                db::TableLock lock(conn, tables);
                if (!traceTold) {
                    what = trace.what;
                    token = trace.token;
                    doing = trace.during;
                    traceTold = true;
                }
                outcome = notDoneText(token.isEmpty() ? QString() : trace.undone);
            } else if (r.doc.isArray()) {
                // A row of an earlier version: statements that set the changed columns back.
                tables << r.tables;
                db::TableLock lock(conn, tables);
                QStringList undo;
                for (const auto& v : r.doc.array())
                    undo << v.toString();
                QString error;
                if (!runAll(conn, undo, error)) throw db::DbError(error);
                outcome = QStringLiteral("visszavonva a napló utasításaival; az eredmény nem ellenőrizhető.");
            } else {
                const Images im = Images::fromJson(r.doc.object());
                if (!im.what.isEmpty()) what = im.what;
                token = im.trace;
                doing = im.during;
                if (im.toFinish()) tables << (im.locked.isEmpty() ? r.tables : im.locked);
                for (const TableImage& t : im.tables)
                    tables << t.name;
                tables.removeDuplicates();
                db::TableLock lock(conn, tables);
                outcome = takeBack(conn, im);
            }
            db::TableLock lock(conn, {kTable});
            if (!told.contains(r.id)) record(what, outcome, r.id, token, doing);
            deleteRow(conn, r.id);
        } catch (const db::DbError& e) {
            // The row stays for the next start.
            failures << QStringLiteral("%1: nem hozható rendbe (%2).").arg(what, e.text());
            failuresDuring << doing;
        }
    }
    if (!traceTold) {
        // The work never reached its journal whole: nothing of it was written.
        db::TableLock lock(conn, {kTable});
        record(trace.what, notDoneText(trace.undone), 0, trace.token, trace.during);
    }
    if (trace.exists()) removeTrace(conn);
    QStringList lines, doings;
    for (const Row& r : readJournal(conn))
        if (r.isMessage() && r.doc.isObject()) {
            lines << r.doc.object().value(QStringLiteral("message")).toString();
            doings << r.doc.object().value(QStringLiteral("during")).toString();
        }
    if (during) *during = doings + failuresDuring;
    return lines + failures;
}

void shown(db::Connection& conn) {
    for (const Row& r : readJournal(conn))
        if (r.isMessage()) deleteRow(conn, r.id);
}

} // namespace journal
