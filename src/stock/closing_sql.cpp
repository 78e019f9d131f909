/*
 * Brings a table to a wanted set of rows with as few writes as it can, and gives the closing
 * commands their cut text literals and store-article keys. New rows go in through add, which turns
 * each into a byte key. match then reads the stored rows, builds the same kind of key from their
 * raw column data and works out which ids must go and which new rows are lacking. describe,
 * deleteStale and insertMissing work from these two lists, so they come after match, and in that
 * order.
 */
#include "stock/closing_sql.h"

#include "stock/movement_journal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace stock {

// The cut comes before the quoting, so escape characters don't count towards the width and no
// escape is split.
QString textLiteral(const db::Connection& conn, const QString& text, int width) {
    if (text.isNull()) return QStringLiteral("NULL");
    return conn.quote(text.left(width));
}

// The separator keeps the two halves apart: store 1 with code 23 and store 12 with code 3 would
// otherwise both give 123.
QString storeArticleKey(const QString& store, const QString& code) {
    return articleKey(store) + QChar(0x1f) + articleKey(code);
}

// ---- rows set beside the stored ones

namespace {

constexpr int kStaleIdsPerStatement = 1000;

// A row's content as one key: each value marked by its kind, texts byte for
// byte (trailing blanks included), numbers by value.
void putNull(QByteArray& key) {
    key.append('\0');
}
// The length goes before the bytes so that neighbouring texts can't run together: the pairs ab, c
// and a, bc give different keys.
void putText(QByteArray& key, const char* data, qsizetype n) {
    const qint32 length = qint32(n);
    key.append('\1');
    key.append(reinterpret_cast<const char*>(&length), sizeof length);
    key.append(data, n);
}
void putNumber(QByteArray& key, double v) {
    if (v == 0) v = 0; // -0 is 0
    key.append('\2');
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
}
// A stored value that no new row holds.
void putUnlike(QByteArray& key) {
    key.append('\3');
}

bool isTextColumn(const db::ColumnInfo& c) {
    return c.type != db::FieldType::Float && c.type != db::FieldType::Integer &&
           c.type != db::FieldType::SmallInt && c.type != db::FieldType::LongWord &&
           c.type != db::FieldType::Boolean;
}

} // namespace

RowValue RowValue::ofText(const QString& text, int width) {
    RowValue v;
    if (text.isNull()) return v;
    v.kind = Kind::Text;
    v.text = width < 0 ? text : text.left(width);
    return v;
}

RowValue RowValue::ofNumber(double number) {
    RowValue v;
    v.kind = Kind::Number;
    v.number = std::isfinite(number) ? number : 0; // as sqlNumber writes it
    return v;
}

TableRewrite::TableRewrite(QString table, QStringList columns)
    : m_table(std::move(table)), m_columns(std::move(columns)) {}

void TableRewrite::add(std::vector<RowValue> row) {
    QByteArray key;
    for (const RowValue& v : row) {
        switch (v.kind) {
        case RowValue::Kind::Null:
            putNull(key);
            break;
        case RowValue::Kind::Text: {
            const QByteArray utf8 = v.text.toUtf8();
            putText(key, utf8.constData(), utf8.size());
            break;
        }
        case RowValue::Kind::Number:
            putNumber(key, v.number);
            break;
        }
    }
    // Two equal new rows would share one entry here with the later index winning, and the earlier
    // one would count as missing at every match.
    m_byContent.insert(key, int(m_rows.size()));
    m_rows.push_back(std::move(row));
}

void TableRewrite::match(db::Connection& conn, const QString& where, const QVariantList& params) {
    m_everyRow = where.isEmpty();
    m_stored = conn.select(QStringLiteral("SELECT * FROM %1%2")
                               .arg(db::Connection::quoteIdent(m_table),
                                    m_everyRow ? QString() : QStringLiteral(" WHERE ") + where),
                           params);
    const db::Result& r = *m_stored;
    const int idCol = r.columnIndex(QStringLiteral("id"));
    if (idCol < 0) throw db::DbError(QStringLiteral("A(z) %1 táblának nincs id oszlopa.").arg(m_table));
    // Where each new row's value is stored, and the columns no new row gives.
    std::vector<int> at;
    std::vector<bool> text;
    for (const QString& c : m_columns) {
        at.push_back(r.columnIndex(c));
        text.push_back(at.back() >= 0 && isTextColumn(r.columns()[size_t(at.back())]));
    }
    std::vector<int> others;
    for (int c = 0; c < int(r.columns().size()); ++c)
        if (c != idCol && std::find(at.begin(), at.end(), c) == at.end()) others.push_back(c);

    m_stale.clear();
    m_missing.clear();
    std::vector<bool> found(m_rows.size(), false);
    QByteArray key;
    for (const auto& [id, row] : r.rowsByInteger(idCol)) {
        // A stored row can stay only if the columns that no new row gives are NULL in it, as they
        // would be in a newly written row.
        bool same = true;
        for (int c : others)
            same = same && r.raw(row, c) == nullptr;
        key.clear();
        for (size_t i = 0; same && i < at.size(); ++i) {
            const char* data = at[i] < 0 ? nullptr : r.raw(row, at[i]);
            const qsizetype n = data ? qsizetype(r.length(row, at[i])) : 0;
            if (at[i] < 0) {
                putUnlike(key);
            } else if (!data) {
                putNull(key);
            } else if (text[i]) {
                putText(key, data, n);
            } else {
                // Numbers are compared as doubles and not as text, so a stored 12.50 matches a new
                // 12.5. A value that doesn't parse to its last character matches no new row, and
                // its row goes.
                double v = 0;
                const auto parsed = std::from_chars(data, data + n, v);
                if (parsed.ec == std::errc() && parsed.ptr == data + n)
                    putNumber(key, v);
                else
                    putUnlike(key);
            }
        }
        // Each new row can be claimed once: of two identical stored rows the first stays and the
        // second goes as stale.
        const auto it = same ? m_byContent.constFind(key) : m_byContent.constEnd();
        if (it != m_byContent.constEnd() && !found[size_t(*it)])
            found[size_t(*it)] = true;
        else
            m_stale << id;
    }
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (!found[size_t(i)]) m_missing.push_back(i);
}

void TableRewrite::describe(journal::Entry& entry) const {
    if (!m_stale.isEmpty()) {
        entry.changed[m_table] << m_stale;
        entry.readWhole[m_table].push_back(m_stored);
    }
    if (!m_missing.empty() && !entry.appended.contains(m_table)) entry.appended << m_table;
}

// Must run before insertMissing: when the whole table was read and every row is stale, one DELETE
// without a condition empties it, and would take the new rows along.
void TableRewrite::deleteStale(db::Connection& conn) const {
    const QString t = db::Connection::quoteIdent(m_table);
    if (m_everyRow && qsizetype(m_stored->rowCount()) == m_stale.size()) {
        if (!m_stale.isEmpty()) conn.exec(QStringLiteral("DELETE FROM %1").arg(t));
        return;
    }
    // 2500 stale ids go in three statements, of 1000, 1000 and 500.
    for (qsizetype from = 0; from < m_stale.size(); from += kStaleIdsPerStatement) {
        QStringList ids;
        for (qint64 id : m_stale.mid(from, kStaleIdsPerStatement))
            ids << QString::number(id);
        conn.exec(QStringLiteral("DELETE FROM %1 WHERE id IN (%2)").arg(t, ids.join(QLatin1Char(','))));
    }
}

void TableRewrite::insertMissing(db::Connection& conn) const {
    QStringList rows;
    rows.reserve(qsizetype(m_missing.size()));
    QStringList cells;
    for (int i : m_missing) {
        cells.clear();
        for (const RowValue& v : m_rows[size_t(i)])
            cells << (v.kind == RowValue::Kind::Text     ? conn.quote(v.text)
                      : v.kind == RowValue::Kind::Number ? sqlNumber(v.number)
                                                         : QStringLiteral("NULL"));
        rows << QLatin1Char('(') + cells.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    conn.insertLiteralRows(m_table, m_columns, rows);
}

} // namespace stock
