#pragma once
// What the closing commands share: text literals cut to a column, and the
// server's sums of a source grouped by store and article code.
#include "platform/db/connection.h"

#include <QHash>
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
// A text with its trailing blanks cut.
QString chopTrailing(const QString& text);

template <int N> typename KeyedSums<N>::Entry& KeyedSums<N>::at(const QString& store, const QString& code) {
    const QString key = storeArticleKey(store, code);
    auto it = m_index.constFind(key);
    if (it != m_index.constEnd()) return m_entries[size_t(*it)];
    m_index.insert(key, int(m_entries.size()));
    Entry e;
    e.store = chopTrailing(store);
    e.code = chopTrailing(code);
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

} // namespace stock
