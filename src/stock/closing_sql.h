#pragma once
// What the closing commands share: text literals cut to a column, the
// server's sums of a source grouped by store and article code, and the rows
// a command sets beside the stored ones.
#include "common/journal.h"
#include "platform/base/huformat.h"
#include "platform/db/connection.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <cstdlib>
#include <vector>

namespace stock {

// A text cut to its column's width, as an SQL literal (NULL for a null text).
QString textLiteral(const db::Connection& conn, const QString& text, int width);

// Sums per store and article, folded by whole key (case and trailing blanks
// ignored); the first spelling met names the key. N figures per key.
template <int N> class KeyedSums {
  public:
    struct Entry {
        QString store, code;
        std::array<double, N> sums{};
    };
    // The entry of a store and code, made when missing.
    Entry& at(const QString& store, const QString& code);
    std::vector<Entry>& entries() { return m_entries; }
    const std::vector<Entry>& entries() const { return m_entries; }
    // Adds the rows of a grouped SELECT: store column (or -1 for `store`),
    // code column, then `count` figure columns (all N when -1) from firstSum
    // on, each × factor, into the figures from firstSlot on.
    void addRows(db::Connection& conn, const QString& sql, const QVariantList& params, int storeColumn,
                 const QString& store, int codeColumn, int firstSum, double factor = 1, int firstSlot = 0,
                 int count = -1);

  private:
    QHash<QString, int> m_index;
    std::vector<Entry> m_entries;
};

// The whole key of a store and article pair.
QString storeArticleKey(const QString& store, const QString& code);

template <int N> typename KeyedSums<N>::Entry& KeyedSums<N>::at(const QString& store, const QString& code) {
    const QString key = storeArticleKey(store, code);
    auto it = m_index.constFind(key);
    if (it != m_index.constEnd()) return m_entries[size_t(*it)];
    m_index.insert(key, int(m_entries.size()));
    Entry e;
    e.store = hu::withoutTrailingBlanks(store);
    e.code = hu::withoutTrailingBlanks(code);
    m_entries.push_back(std::move(e));
    return m_entries.back();
}

template <int N>
void KeyedSums<N>::addRows(db::Connection& conn, const QString& sql, const QVariantList& params,
                           int storeColumn, const QString& store, int codeColumn, int firstSum, double factor,
                           int firstSlot, int count) {
    if (count < 0) count = N - firstSlot;
    auto r = conn.select(sql, params);
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QString s = storeColumn < 0 ? store : r->value(i, storeColumn).toString();
        Entry& e = at(s, r->value(i, codeColumn).toString());
        for (int k = 0; k < count; ++k) {
            const char* raw = r->raw(i, firstSum + k);
            if (raw) e.sums[size_t(firstSlot + k)] += factor * std::strtod(raw, nullptr);
        }
    }
}

// ---- rows set beside the stored ones

// The rows a closing command writes into a table (the closing stock, the
// matrix), set beside the rows stored there: a stored row identical to a new
// row in every column stays as it is, the other stored rows go and the new
// rows without one are written. The table ends as deleting the stored rows
// and writing every new row would leave it; a rerun on unchanged data writes
// nothing and needs no journal. The stored rows are read once, whole: the
// journal's before-image takes the rows that go from them. Under the
// caller's table lock.

// One value of a new row: NULL, a text, or a number (of a number column).
struct RowValue {
    enum class Kind : quint8 { Null, Text, Number };
    Kind kind = Kind::Null;
    QString text;
    double number = 0;

    static RowValue null() { return {}; }
    // A text cut to its column's width (all of it when width < 0); NULL for a null text.
    static RowValue ofText(const QString& text, int width = -1);
    static RowValue ofNumber(double v);
};

class TableRewrite {
  public:
    // The table and the columns the new rows give; every other column of a
    // new row is NULL.
    TableRewrite(QString table, QStringList columns);

    // A new row, its values in the columns' order. New rows differ from each other.
    void add(std::vector<RowValue> row);
    int rows() const { return int(m_rows.size()); }

    // Reads the stored rows that where selects (with its bound values; every
    // row of the table when empty) and sets them beside the new rows.
    void match(db::Connection& conn, const QString& where = {}, const QVariantList& params = {});
    // True when the table is to be written (after match).
    bool changes() const { return !m_stale.isEmpty() || !m_missing.empty(); }
    // What the writes change, for the journal: the rows that go, and the new ones.
    void describe(journal::Entry& entry) const;
    // The stored rows that go.
    void deleteStale(db::Connection& conn) const;
    // The new rows that are missing, in their order.
    void insertMissing(db::Connection& conn) const;

  private:
    QString m_table;
    QStringList m_columns;
    std::vector<std::vector<RowValue>> m_rows;
    QHash<QByteArray, int> m_byContent; // a new row's content -> its index
    db::ResultPtr m_stored;
    bool m_everyRow = false; // the whole table was read
    QList<qint64> m_stale;
    std::vector<int> m_missing;
};

} // namespace stock
