#include "stock/posting.h"

#include "common/code_key.h"
#include "data/database.h"
#include "platform/base/huformat.h"
#include "platform/db/tablelock.h"
#include "stock/issue_rules.h"
#include "stock/issue_summary.h"
#include "stock/month_check.h"
#include "stock/numbering.h"
#include "common/journal.h"
#include "stock/stock_rules.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

namespace stock {

const KindInfo& kindInfo(DocKind kind) {
    static const KindInfo receipt{DocKind::Receipt, QStringLiteral("kulbefej"), QStringLiteral("kbtet"),
                                  QStringLiteral("A bevételi bizonylat lezárt,nem módosítható. ")};
    static const KindInfo correction{DocKind::Correction, QStringLiteral("helyfej"),
                                     QStringLiteral("helytet"),
                                     QStringLiteral("A helyesbitő bizonylat lezárt,nem módosítható. ")};
    static const KindInfo issue{DocKind::Issue, QStringLiteral("mszkifej"), QStringLiteral("mktet"),
                                QStringLiteral("A bizonylat lezárt,nem módositható. ")};
    switch (kind) {
    case DocKind::Receipt:
        return receipt;
    case DocKind::Correction:
        return correction;
    case DocKind::Issue:
        break;
    }
    return issue;
}

void RowWrites::insert(const QString& table, const Values& values) {
    m_writes.push_back({Write::Op::Insert, table, 0, values});
}

void RowWrites::update(const QString& table, qint64 id, const Values& values) {
    m_writes.push_back({Write::Op::Update, table, id, values});
}

void RowWrites::remove(const QString& table, qint64 id) {
    m_writes.push_back({Write::Op::Remove, table, id, {}});
}

QString PostResult::skippedText() const {
    if (skipped.empty()) return QString();
    QStringList out{
        QStringLiteral("Az alábbi tételek anyaga nincs a cikktörzsben, ezért kimaradtak a könyvelésből:")};
    for (const SkippedLine& s : skipped)
        out << QStringLiteral("%1  %2 %3").arg(s.kod, s.cikkszam, s.nev).trimmed();
    return out.join(QLatin1Char('\n'));
}

std::function<void(int)>& PostingService::afterWriteStep() {
    static std::function<void(int)> hook;
    return hook;
}

namespace {

const QString kArticles = QStringLiteral("cikktorzs");
const QString kSettings = QStringLiteral("system");
const QString kKinds = QStringLiteral("belsomozgasok");

// A refusal with the user's message; nothing has been written.
struct Refused {
    QString message;
};

// The columns of one table by lower-case name.
class Columns {
  public:
    Columns(db::Connection& conn, const QString& table) : m_table(table) {
        for (const auto& c : conn.columns(table))
            m_cols.insert(c.name.toLower(), c);
        for (auto it = m_cols.cbegin(); it != m_cols.cend(); ++it)
            m_spelled.insert(it->name, &*it);
    }
    Columns(const Columns&) = delete; // m_spelled points into m_cols
    Columns& operator=(const Columns&) = delete;
    const db::ColumnInfo* find(const QString& name) const {
        // Callers mostly give the table's own spelling: no lower-case copy then.
        if (auto it = m_spelled.constFind(name); it != m_spelled.constEnd()) return *it;
        auto it = m_cols.constFind(name.toLower());
        return it == m_cols.constEnd() ? nullptr : &*it;
    }
    const QString& table() const { return m_table; }

    // The value as the column takes it: texts cut to their width, dates,
    // numbers and flags converted; NULL stays NULL.
    QVariant fit(const db::ColumnInfo& c, const QVariant& v) const {
        if (!v.isValid() || v.isNull()) return QVariant();
        switch (c.type) {
        case db::FieldType::String: {
            const QString s = v.typeId() == QMetaType::QDate ? hu::shortDate(v.toDate()) : v.toString();
            return c.size > 0 ? s.left(c.size) : s;
        }
        case db::FieldType::Memo:
            return v.toString();
        case db::FieldType::Date:
        case db::FieldType::DateTime: {
            if (v.typeId() == QMetaType::QDate) return v.toDate().isValid() ? v : QVariant();
            if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
            const auto d = hu::parseDate(v.toString());
            return d && d->isValid() ? QVariant(*d) : QVariant();
        }
        case db::FieldType::Float: {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                throw Refused{QStringLiteral("Hibás szám a(z) %1 mezőben: %2").arg(c.name, v.toString())};
            return d;
        }
        case db::FieldType::Boolean:
            return v.toBool();
        case db::FieldType::Integer:
        case db::FieldType::SmallInt:
        case db::FieldType::LongWord:
            return v.toLongLong();
        case db::FieldType::Blob:
            return v;
        }
        return v;
    }

    // Sets a column (fitted, under the table's spelling); a column the table lacks is left out.
    void put(Values& values, const QString& column, const QVariant& value) const {
        const db::ColumnInfo* c = find(column);
        if (!c) return;
        if (auto exact = values.find(c->name); exact != values.end()) {
            exact.value() = fit(*c, value);
            return;
        }
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(column, Qt::CaseInsensitive) == 0) {
                values.erase(it);
                break;
            }
        values.insert(c->name, fit(*c, value));
    }

    // Values of the table's own columns, under the table's spelling.
    Values fitAll(const Values& in) const {
        // A copy of the caller's values, shared until one of them changes:
        // most are already as the columns take them.
        Values out = in;
        for (auto it = in.cbegin(); it != in.cend(); ++it) {
            const db::ColumnInfo* c =
                it.key().compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 ? nullptr : find(it.key());
            if (!c) {
                out.remove(it.key());
                continue;
            }
            QVariant fitted = fit(*c, it.value());
            if (c->name != it.key()) {
                out.remove(it.key());
                out.insert(c->name, std::move(fitted));
            } else if (fitted.typeId() != it.value().typeId() || fitted != it.value()) {
                out.insert(c->name, std::move(fitted));
            }
        }
        return out;
    }

  private:
    QString m_table;
    QHash<QString, db::ColumnInfo> m_cols;
    QHash<QString, const db::ColumnInfo*> m_spelled; // into m_cols, by the table's spelling
};

QVariant valueOf(const Values& v, const QString& column) {
    // The caller's spelling is mostly the column's own: found without the scan.
    if (auto exact = v.constFind(column); exact != v.cend()) return exact.value();
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) return it.value();
    return QVariant();
}

// A stored row read whole (for the undo of its deletion).
struct StoredRow {
    qint64 id = 0;
    Values values;
};

// The rows whose key column holds one of the keys as a whole key.
// The results read are added to keep, when given (the journal's images of
// rows to change are taken from them).
std::vector<StoredRow> readRows(db::Connection& conn, const QString& table, const QString& keyColumn,
                                const QStringList& keys, std::vector<db::ResultPtr>* keep = nullptr) {
    std::vector<StoredRow> out;
    if (keys.isEmpty()) return out;
    QSet<QString> wanted;
    QStringList marks;
    QVariantList params;
    for (const QString& k : keys) {
        wanted.insert(codes::codeKey(k));
        marks << QStringLiteral("?");
        params << k;
    }
    auto r = conn.select(
        QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3) ORDER BY id")
            .arg(db::Connection::quoteIdent(table), db::Connection::quoteIdent(keyColumn), marks.join(',')),
        params);
    if (keep) keep->push_back(r);
    const int keyCol = r->columnIndex(keyColumn), idCol = r->columnIndex(QStringLiteral("id"));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        // The server's match ignores accents too; a whole key counts them.
        if (!wanted.contains(codes::codeKey(r->value(i, keyCol).toString()))) continue;
        StoredRow row;
        row.id = r->value(i, idCol).toLongLong();
        for (int c = 0; c < int(r->columns().size()); ++c)
            if (c != idCol) row.values.insert(r->columns()[size_t(c)].name, r->value(i, c));
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<StoredRow> readRows(db::Connection& conn, const QString& table, const QString& keyColumn,
                                const QString& key, std::vector<db::ResultPtr>* keep = nullptr) {
    return readRows(conn, table, keyColumn, QStringList{key}, keep);
}

// One article under posting: its stock before and now, and what moved.
struct ArticleRow {
    qint64 id = 0;
    QString kod;
    ArticleStock before, now;
    unsigned moved = 0;
};

const char* const kStockColumns[] = {"KESZLET",   "OKESZLET",   "ERTEK",     "OERTEK",
                                     "EGYSEGAR",  "BESZAR",     "UTBESZAR",  "EUTBESZAR",
                                     "MAXBESZAR", "EMAXBESZAR", "SZAV_LEJAR"};

QStringList columnsOf(unsigned moved) {
    QStringList c;
    if (moved & Quantities)
        c << "KESZLET"
          << "OKESZLET"
          << "ERTEK"
          << "OERTEK";
    if (moved & UnitPrice) c << "EGYSEGAR";
    if (moved & PurchasePrice) c << "BESZAR";
    if (moved & LastPrices)
        c << "UTBESZAR"
          << "EUTBESZAR"
          << "MAXBESZAR"
          << "EMAXBESZAR";
    if (moved & BestBefore) c << "SZAV_LEJAR";
    return c;
}

QVariant stockValue(const ArticleStock& a, const QString& column) {
    if (column == QLatin1String("KESZLET")) return a.keszlet;
    if (column == QLatin1String("OKESZLET")) return a.okeszlet;
    if (column == QLatin1String("ERTEK")) return a.ertek;
    if (column == QLatin1String("OERTEK")) return a.oertek;
    if (column == QLatin1String("EGYSEGAR")) return a.egysegar;
    if (column == QLatin1String("BESZAR")) return a.beszar;
    if (column == QLatin1String("UTBESZAR")) return a.utbeszar;
    if (column == QLatin1String("EUTBESZAR")) return a.eutbeszar;
    if (column == QLatin1String("MAXBESZAR")) return a.maxbeszar;
    if (column == QLatin1String("EMAXBESZAR")) return a.emaxbeszar;
    return a.szavLejar.isValid() ? QVariant(a.szavLejar) : QVariant();
}

// Everything one posting will write, built under the lock before the first write.
class Plan {
  public:
    explicit Plan(db::Connection& conn) : m_conn(conn) {}

    db::Connection& conn() { return m_conn; }

    // Explicit ids for new rows, so that the statements can be run again.
    qint64 newId(const QString& table) {
        auto it = m_nextId.find(table);
        if (it == m_nextId.end())
            it = m_nextId.insert(table, m_conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM %1")
                                                          .arg(db::Connection::quoteIdent(table)))
                                                .toLongLong() +
                                            1);
        return (*it)++;
    }

    void insertRow(const QString& table, qint64 id, const Values& values) {
        m_inserts[table].push_back({id, values});
    }
    void deleteRow(const QString& table, const StoredRow& row) { m_deletes[table].push_back(row); }
    void updateRow(const QString& table, qint64 id, const Values& now) {
        m_updates.push_back({table, id, now});
    }

    ArticleRow* article(const QString& code) {
        auto it = m_articles.find(codes::codeKey(code));
        return it == m_articles.end() ? nullptr : it->second.get();
    }
    void loadArticles(const QStringList& codes) {
        QStringList wanted;
        QSet<QString> keys;
        for (const QString& c : codes) {
            const QString key = codes::codeKey(c);
            if (key.trimmed().isEmpty() || m_articles.count(key) || keys.contains(key)) continue;
            keys.insert(key);
            wanted << c;
        }
        // Whole rows: the journal's images of the articles are these (read under the same lock).
        for (const db::ResultPtr& r : issue::articleRows(m_conn, QStringLiteral("*"), wanted)) {
            wholeOf(kArticles).push_back(r);
            std::array<int, 2 + std::size(kStockColumns)> at; // id, KOD, the stock columns
            at[0] = r->columnIndex(QStringLiteral("id"));
            at[1] = r->columnIndex(QStringLiteral("KOD"));
            for (size_t k = 0; k < std::size(kStockColumns); ++k)
                at[2 + k] = r->columnIndex(QLatin1String(kStockColumns[k]));
            if (std::find(at.begin(), at.end(), -1) != at.end())
                throw db::DbError(
                    QStringLiteral("A cikktörzs (cikktorzs) tábla egy készletoszlopa hiányzik."));
            // Put in id order here: the server's sort of the rows cost more than finding them.
            for (const auto& [rowId, i] : r->rowsByInteger(at[0])) {
                const QString kod = r->value(i, at[1]).toString();
                const QString key = codes::codeKey(kod);
                // The server's match ignores accents; a whole key counts them. The first row wins.
                if (m_articles.count(key) || !keys.contains(key)) continue;
                auto a = std::make_unique<ArticleRow>();
                a->id = rowId;
                a->kod = kod;
                auto num = [&](int col) { return r->value(i, at[size_t(col)]).toDouble(); };
                ArticleStock& s = a->before;
                s.keszlet = num(2);
                s.okeszlet = num(3);
                s.ertek = num(4);
                s.oertek = num(5);
                s.egysegar = num(6);
                s.beszar = num(7);
                s.utbeszar = num(8);
                s.eutbeszar = num(9);
                s.maxbeszar = num(10);
                s.emaxbeszar = num(11);
                s.szavLejar = r->value(i, at[12]).toDate();
                a->now = a->before;
                m_articleOrder.push_back(a.get());
                m_articles.emplace(key, std::move(a));
            }
        }
    }

    // An SQL literal; numbers in their shortest exact form.
    QString literal(const QVariant& v) const {
        QString out;
        appendLiteral(out, v);
        return out;
    }
    void appendLiteral(QString& out, const QVariant& v) const {
        if (v.typeId() == QMetaType::Double && std::isfinite(v.toDouble())) {
            char buf[32];
            const auto r = std::to_chars(buf, buf + sizeof buf, v.toDouble());
            out += QLatin1String(buf, int(r.ptr - buf));
            return;
        }
        out += m_conn.quote(v);
    }

    // The statements to run, and the rows they add and change for the journal
    // (which takes them back from the rows' whole before-images).
    void build(QStringList& redo, journal::Entry& entry, qint64 settingsId, const QVariant& counterNow,
               const QVariant& counterBefore) {
        // The order of the journal: heads, new lines, old lines deleted, articles, counters.
        buildInserts(true, redo, entry);
        buildUpdates(redo, entry);
        buildInserts(false, redo, entry);
        buildDeletes(redo, entry);
        buildArticles(redo, entry);
        if (counterNow != counterBefore) {
            redo << QStringLiteral("UPDATE `system` SET OSTERMKOD = %1 WHERE id = %2")
                        .arg(literal(counterNow), QString::number(settingsId));
            entry.changed[kSettings] << settingsId;
        }
        entry.readWhole = m_whole;
    }

    // Rows of a table read whole (every column) under the posting's lock: the
    // journal's images of the rows it changes are taken from these.
    std::vector<db::ResultPtr>& wholeOf(const QString& table) { return m_whole[table.toLower()]; }

    void markHeadTable(const QString& t) { m_headTables.insert(t); }

  private:
    struct Update {
        QString table;
        qint64 id;
        Values now;
    };

    using NewRows = std::vector<std::pair<qint64, Values>>;

    // The new rows of the head tables (heads) or of the others: one statement a table.
    void buildInserts(bool heads, QStringList& redo, journal::Entry& entry) const {
        for (auto it = m_inserts.cbegin(); it != m_inserts.cend(); ++it) {
            if (m_headTables.contains(it.key()) != heads) continue;
            redo << insertStatement(it.key(), it.value());
            for (const auto& row : it.value())
                entry.added[it.key()] << row.first;
        }
    }

    // The columns the rows give, "id" first, each once (in the first spelling met, any case).
    static QStringList insertColumns(const NewRows& rows) {
        QStringList cols{QStringLiteral("id")};
        QSet<QString> spelled, lower{QStringLiteral("id")};
        for (const auto& row : rows)
            for (auto c = row.second.cbegin(); c != row.second.cend(); ++c) {
                if (spelled.contains(c.key())) continue;
                spelled.insert(c.key());
                if (lower.contains(c.key().toLower())) continue;
                lower.insert(c.key().toLower());
                cols << c.key();
            }
        return cols;
    }

    QString insertStatement(const QString& table, const NewRows& rows) const {
        const QStringList cols = insertColumns(rows);
        QStringList quoted;
        for (const QString& c : cols)
            quoted << db::Connection::quoteIdent(c);
        // A row already there under its id is this posting's own, from an earlier run.
        QString sql = QStringLiteral("INSERT IGNORE INTO %1 (%2) VALUES ")
                          .arg(db::Connection::quoteIdent(table), quoted.join(','));
        sql.reserve(sql.size() + qsizetype(rows.size()) * cols.size() * 12);
        for (size_t r = 0; r < rows.size(); ++r) {
            const Values& row = rows[r].second;
            sql += QLatin1String(r ? ",(" : "(");
            sql += QString::number(rows[r].first);
            // The rows' keys are the table's own spellings (Columns::fitAll), as a
            // rule the same in each row: walked along with the columns, not looked up.
            auto at = row.cbegin();
            for (int c = 1; c < cols.size(); ++c) {
                sql += QLatin1Char(',');
                if (at == row.cend() || at.key() != cols[c]) at = row.constFind(cols[c]);
                if (at == row.cend()) {
                    appendLiteral(sql, QVariant());
                    continue;
                }
                appendLiteral(sql, at.value());
                ++at;
            }
            sql += QLatin1Char(')');
        }
        return sql;
    }

    // Rows of one table that change the same columns: one statement.
    void buildUpdates(QStringList& redo, journal::Entry& entry) const {
        std::map<std::pair<QString, QString>, std::vector<const Update*>> sameColumns;
        for (const Update& u : m_updates)
            if (!u.now.isEmpty()) {
                sameColumns[{u.table, u.now.keys().join(',')}].push_back(&u);
                entry.changed[u.table] << u.id;
            }
        for (const auto& [key, rows] : sameColumns) {
            if (rows.size() == 1) {
                redo << updateStatement(key.first, *rows.front());
                continue;
            }
            std::vector<qint64> ids;
            for (const Update* u : rows)
                ids.push_back(u->id);
            redo << upsertStatement(key.first, rows.front()->now.keys(), ids,
                                    [&rows](size_t i, const QString& c) { return rows[i]->now.value(c); });
        }
    }

    QString updateStatement(const QString& table, const Update& u) const {
        QStringList assign;
        for (auto it = u.now.cbegin(); it != u.now.cend(); ++it)
            assign << db::Connection::quoteIdent(it.key()) + QStringLiteral(" = ") + literal(it.value());
        return QStringLiteral("UPDATE %1 SET %2 WHERE id = %3")
            .arg(db::Connection::quoteIdent(table), assign.join(QStringLiteral(", ")), QString::number(u.id));
    }

    // One statement that sets the columns of each row by its id; value(i, column) is the i-th row's.
    QString upsertStatement(const QString& table, const QStringList& cols, const std::vector<qint64>& ids,
                            const std::function<QVariant(size_t, const QString&)>& value) const {
        QStringList tuples, quoted{QStringLiteral("`id`")}, updates;
        for (const QString& c : cols) {
            quoted << db::Connection::quoteIdent(c);
            updates << QStringLiteral("%1 = VALUES(%1)").arg(db::Connection::quoteIdent(c));
        }
        for (size_t i = 0; i < ids.size(); ++i) {
            QStringList vals{QString::number(ids[i])};
            for (const QString& c : cols)
                vals << literal(value(i, c));
            tuples << QLatin1Char('(') + vals.join(',') + QLatin1Char(')');
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3 ON DUPLICATE KEY UPDATE %4")
            .arg(db::Connection::quoteIdent(table), quoted.join(','), tuples.join(','), updates.join(','));
    }

    void buildDeletes(QStringList& redo, journal::Entry& entry) const {
        for (auto it = m_deletes.cbegin(); it != m_deletes.cend(); ++it) {
            QStringList ids;
            for (const StoredRow& r : it.value())
                ids << QString::number(r.id);
            redo << QStringLiteral("DELETE FROM %1 WHERE id IN (%2)")
                        .arg(db::Connection::quoteIdent(it.key()), ids.join(','));
            for (const StoredRow& r : it.value())
                entry.changed[it.key()] << r.id;
        }
    }

    // Articles: one statement per set of moved columns, absolute values.
    void buildArticles(QStringList& redo, journal::Entry& entry) const {
        std::map<unsigned, std::vector<ArticleRow*>> byColumns;
        for (ArticleRow* a : m_articleOrder)
            if (a->moved) {
                byColumns[a->moved].push_back(a);
                entry.changed[kArticles] << a->id;
            }
        for (const auto& [moved, rows] : byColumns) {
            std::vector<qint64> ids;
            for (const ArticleRow* a : rows)
                ids.push_back(a->id);
            redo << upsertStatement(kArticles, columnsOf(moved), ids, [&rows](size_t i, const QString& c) {
                return stockValue(rows[i]->now, c);
            });
        }
    }

    db::Connection& m_conn;
    QHash<QString, qint64> m_nextId;
    QHash<QString, std::vector<std::pair<qint64, Values>>> m_inserts;
    QHash<QString, std::vector<StoredRow>> m_deletes;
    std::vector<Update> m_updates;
    std::map<QString, std::unique_ptr<ArticleRow>> m_articles;
    std::vector<ArticleRow*> m_articleOrder;
    std::map<QString, std::vector<db::ResultPtr>> m_whole; // by lower-case table
    QSet<QString> m_headTables;
};

// The settings a posting reads under its lock.
struct Settings {
    qint64 id = 0;
    QString mainStore;   // RAKTARSZAM (foraktarszam)
    QDate lastClosedDay; // LEZARTHO
    QString prefix;      // BIZELOSZAM (aktbizeloszam)
    QVariant producerCounter;
};

Settings readSettings(db::Connection& conn) {
    auto r = conn.select(QStringLiteral(
        "SELECT id, RAKTARSZAM, LEZARTHO, BIZELOSZAM, OSTERMKOD FROM `system` ORDER BY id LIMIT 1"));
    if (r->rowCount() == 0) throw Refused{QStringLiteral("A beállítások táblája (system) üres.")};
    Settings s;
    s.id = r->value(0, 0).toLongLong();
    s.mainStore = r->value(0, 1).toString();
    s.lastClosedDay = r->value(0, 2).toDate();
    s.prefix = r->value(0, 3).toString().trimmed();
    s.producerCounter = r->value(0, 4);
    if (s.prefix.isEmpty())
        throw Refused{QStringLiteral("A bizonylatszámok előtagja (évszám) nincs beállítva.")};
    return s;
}

// The receipt a new receipt reverses ("" when it reverses none).
QString reversedNumber(const DocumentChange& c) {
    if (c.kind != DocKind::Receipt || c.op != DocumentChange::Op::New) return QString();
    return valueOf(c.head, QStringLiteral("STORNO")).toString().trimmed();
}

QString describe(const DocumentChange& c, const QString& number) {
    static const char* const kinds[] = {"Bevételezés", "Készlethelyesbítés", "Anyagkiadás"};
    static const char* const ops[] = {"új", "módosítás", "visszavétel"};
    const QString reversed = reversedNumber(c);
    return QStringLiteral("%1 %2 (%3)")
        .arg(QString::fromUtf8(kinds[int(c.kind)]), number,
             reversed.isEmpty() ? QString::fromUtf8(ops[int(c.op)])
                                : QStringLiteral("a(z) %1 sztornója").arg(reversed));
}

// What stands when the changes are left as before (journal::Entry::undone):
// the modified, reversed or taken-back documents as they were.
QString undoneText(const std::vector<DocumentChange>& changes) {
    bool news = false, modifies = false, removes = false;
    QStringList reversed;
    for (const DocumentChange& c : changes) {
        if (const QString r = reversedNumber(c); !r.isEmpty())
            reversed << r;
        else if (c.op == DocumentChange::Op::New)
            news = true;
        else if (c.op == DocumentChange::Op::Modify)
            modifies = true;
        else
            removes = true;
    }
    const int kinds = int(news) + int(modifies) + int(removes) + int(!reversed.isEmpty());
    if (kinds == 0 || (kinds == 1 && news)) return QString();
    if (kinds > 1) return QStringLiteral("a bizonylatok a könyvelés előtti állapotukban vannak");
    const bool one = changes.size() == 1;
    const QString state = one ? QStringLiteral("állapotában van") : QStringLiteral("állapotukban vannak");
    if (!reversed.isEmpty())
        return QStringLiteral("a sztornó nem történt meg, a(z) %1 %2 a sztornó előtti %3")
            .arg(reversed.join(QStringLiteral(", ")),
                 one ? QStringLiteral("bevételezés") : QStringLiteral("bevételezések"), state);
    const QString change = modifies ? QStringLiteral("a módosítás") : QStringLiteral("a visszavétel");
    return QStringLiteral("%1 nem történt meg, %2 %1 előtti %3")
        .arg(change, one ? QStringLiteral("a bizonylat") : QStringLiteral("a bizonylatok"), state);
}

const QString kSummaryHeads = QStringLiteral("mszkifej_ossz");
const QString kSummaryLines = QStringLiteral("mktet_ossz");

// The stored rows of a table by id, whole; a missing id is refused. The
// result read is added to keep (as readRows does).
std::map<qint64, StoredRow> rowsById(db::Connection& conn, const QString& table, const QList<qint64>& ids,
                                     std::vector<db::ResultPtr>& keep) {
    std::map<qint64, StoredRow> out;
    if (ids.isEmpty()) return out;
    QStringList list;
    for (qint64 id : ids)
        list << QString::number(id);
    auto r = conn.select(QStringLiteral("SELECT * FROM %1 WHERE id IN (%2)")
                             .arg(db::Connection::quoteIdent(table), list.join(',')));
    keep.push_back(r);
    const int idCol = r->columnIndex(QStringLiteral("id"));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        StoredRow row;
        row.id = r->value(i, idCol).toLongLong();
        for (int c = 0; c < int(r->columns().size()); ++c)
            if (c != idCol) row.values.insert(r->columns()[size_t(c)].name, r->value(i, c));
        out.emplace(row.id, std::move(row));
    }
    for (qint64 id : ids)
        if (!out.count(id))
            throw Refused{QStringLiteral("A(z) %1 tábla %2. sora közben eltűnt; semmi sem változott.")
                              .arg(table)
                              .arg(id)};
    return out;
}

// A row of the caller's as a person knows it (a menu line: its day, meal,
// work number and dish); empty for a row without a name (a day's head).
QString rowLabel(const Values& stored, const Values& now) {
    QStringList parts;
    for (const char* column : {"DATUM", "ETKNAPSZAK", "MUNKASZAM", "NEV"}) {
        QVariant v = valueOf(now, QLatin1String(column));
        if (!v.isValid()) v = valueOf(stored, QLatin1String(column));
        const QString text =
            v.typeId() == QMetaType::QDate ? hu::shortDate(v.toDate()) : v.toString().trimmed();
        if (!text.isEmpty())
            parts << text;
        else if (qstrcmp(column, "NEV") == 0)
            return QString();
    }
    return parts.join(QLatin1Char(' '));
}

// Whether the stored row already holds the value, exactly (a text differing
// only in case or accents is a change).
bool sameStoredValue(const StoredRow& row, const QString& column, const QVariant& now) {
    auto at = row.values.constFind(column);
    if (at == row.values.cend())
        for (at = row.values.cbegin(); at != row.values.cend(); ++at)
            if (at.key().compare(column, Qt::CaseInsensitive) == 0) break;
    if (at == row.values.cend()) return false;
    const QVariant& before = at.value();
    if (before.isNull() || now.isNull()) return before.isNull() && now.isNull();
    if (before.typeId() == now.typeId()) return before == now;
    auto number = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::Double || t == QMetaType::Float || t == QMetaType::LongLong ||
               t == QMetaType::Int || t == QMetaType::ULongLong || t == QMetaType::UInt;
    };
    return number(before) && number(now) && before.toDouble() == now.toDouble();
}

// The caller's own rows, into the plan. Returns the rows' labels, for the
// journal's description.
QStringList planExtraWrites(Plan& plan, const RowWrites& writes,
                            const QHash<QString, std::shared_ptr<Columns>>& columns) {
    QStringList labels;
    QHash<QString, QList<qint64>> read;
    for (const RowWrites::Write& w : writes.writes())
        if (w.op != RowWrites::Write::Op::Insert) read[w.table.toLower()] << w.id;
    QHash<QString, std::map<qint64, StoredRow>> stored;
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        stored.insert(it.key(), rowsById(plan.conn(), it.key(), it.value(), plan.wholeOf(it.key())));
    // A row written more than once is written as asked: a later write may
    // set back what an earlier one changed.
    QHash<std::pair<QString, qint64>, int> writtenOnce;
    for (const RowWrites::Write& w : writes.writes())
        if (w.op != RowWrites::Write::Op::Insert) ++writtenOnce[{w.table.toLower(), w.id}];
    struct TrimmedUpdate {
        QString table;
        qint64 id;
        const StoredRow* stored;
        Values now;
    };
    std::vector<TrimmedUpdate> updates;
    for (const RowWrites::Write& w : writes.writes()) {
        const std::shared_ptr<Columns> cols = columns.value(w.table.toLower());
        if (!cols)
            throw Refused{QStringLiteral("A(z) %1 tábla nincs a könyvelés táblái között.").arg(w.table)};
        switch (w.op) {
        case RowWrites::Write::Op::Insert: {
            const Values now = cols->fitAll(w.values);
            labels << rowLabel({}, now);
            plan.insertRow(cols->table(), plan.newId(cols->table()), now);
            break;
        }
        case RowWrites::Write::Op::Update: {
            Values now = cols->fitAll(w.values);
            const StoredRow& row = stored[w.table.toLower()].at(w.id);
            labels << rowLabel(row.values, now);
            if (writtenOnce.value({w.table.toLower(), w.id}) == 1)
                updates.push_back({cols->table(), w.id, &row, std::move(now)});
            else
                plan.updateRow(cols->table(), w.id, now);
            break;
        }
        case RowWrites::Write::Op::Remove: {
            const StoredRow& row = stored[w.table.toLower()].at(w.id);
            labels << rowLabel(row.values, {});
            plan.deleteRow(cols->table(), row);
            break;
        }
        }
    }
    // Rows written once keep only the columns whose value changes in some
    // row of the same set of columns (one statement still), and a row that
    // changes nothing is not written nor journalled: its write, index
    // updates and before-image would all be for nothing.
    std::map<std::pair<QString, QString>, std::vector<TrimmedUpdate*>> sameColumns;
    for (TrimmedUpdate& u : updates)
        sameColumns[{u.table, u.now.keys().join(',')}].push_back(&u);
    for (const auto& [key, rows] : sameColumns) {
        QSet<QString> changing;
        for (const TrimmedUpdate* u : rows)
            for (auto it = u->now.cbegin(); it != u->now.cend(); ++it)
                if (!changing.contains(it.key()) && !sameStoredValue(*u->stored, it.key(), it.value()))
                    changing.insert(it.key());
        for (TrimmedUpdate* u : rows) {
            Values now;
            bool changes = false;
            for (auto it = u->now.cbegin(); it != u->now.cend(); ++it)
                if (changing.contains(it.key())) {
                    now.insert(it.key(), it.value());
                    changes = changes || !sameStoredValue(*u->stored, it.key(), it.value());
                }
            if (changes) plan.updateRow(u->table, u->id, now);
        }
    }
    labels.removeAll(QString());
    labels.removeDuplicates();
    return labels;
}

// The highest counter given per head table is kept, so that a number once
// given is never given again after its document was taken back.
void keepGivenCounters(Plan& plan, const QString& prefix, const QHash<QString, int>& given) {
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        const GivenCounter kept = givenCounter(plan.conn(), it.key(), prefix);
        const QVariantMap row = givenCounterRow(it.key(), prefix, it.value());
        if (kept.id == 0)
            plan.insertRow(kCounterTable, plan.newId(kCounterTable), row);
        else if (it.value() > kept.counter)
            plan.updateRow(kCounterTable, kept.id, {{QStringLiteral("SZAMLALO"), it.value()}});
    }
}

// One posting, phase by phase: its tables read and locked; every row it
// writes planned in memory under the lock; the journal written (the trace,
// then the row of before-images); the planned statements written; the
// journal and the lock released.
class PostingRun {
  public:
    PostingRun(db::Connection& conn, const std::vector<DocumentChange>& changes, const ExtraWrites& extra,
               const std::function<void(int)>& hook)
        : m_conn(conn), m_changes(changes), m_extra(extra), m_hook(hook), m_plan(conn) {}

    PostResult run();

  private:
    // One document change, checked and numbered, with its lines.
    struct Prepared {
        const DocumentChange* change;
        QString number;
        qint64 headId = 0;
        Values head;   // final values written (New) or changes (Modify)
        Values stored; // the stored head (Modify, Remove)
        std::vector<StoredRow> oldLines;
        std::vector<Values> newLines;

        // A head column after the change: the one given, else the stored one.
        QVariant finalValue(const QString& column) const {
            const QVariant v = valueOf(head, column);
            return (change->op == DocumentChange::Op::New || v.isValid()) ? v : valueOf(stored, column);
        }
    };

    // Read and lock.
    QString readTables();
    void lock();
    // Plan.
    void plan();
    Prepared prepare(const DocumentChange& c);
    void numberNew(Prepared& p, const KindInfo& k, const Columns& headCols);
    void readStored(Prepared& p, const KindInfo& k);
    void checkDays(const Prepared& p, const QDate& datum) const;
    void checkCorrectionKind(const QString& avkod) const;
    void checkReversal(const Prepared& p, const KindInfo& k);
    void drawProducerNumber(Prepared& p, const Columns& headCols);
    void makeLines(Prepared& p, const Columns& lineCols, const QDate& datum, const QString& avkod);
    void planDocument(const Prepared& p);
    void undoStoredLines(const Prepared& p, const KindInfo& k);
    void postNewLines(const Prepared& p, const KindInfo& k);
    void planSummaries();
    void planCallersRows();
    void journalEntry();
    // Journal, write, release.
    bool journal(QString& failure);
    bool write(QString& failure);
    void release();

    PostResult failed(const QString& message);

    db::Connection& m_conn;
    const std::vector<DocumentChange>& m_changes;
    const ExtraWrites& m_extra;
    const std::function<void(int)>& m_hook;
    PostResult m_result;

    QStringList m_written, m_read;
    QHash<QString, std::shared_ptr<Columns>> m_columns; // of the documents' tables, by lower-case name
    std::optional<db::TableLock> m_lock;

    Settings m_settings;
    Plan m_plan;
    QHash<QString, int> m_lastCounter;         // per head table, numbers given in this posting
    QVariant m_counter;                        // the producer counter, as drawn
    QSet<QString> m_reversed;                  // receipts reversed in this posting
    QHash<QString, QStringList> m_freeNumbers; // per line table, the numbers given
    std::vector<summary::Move> m_summaries;    // the daily summaries' moves of the issue lines
    std::vector<Prepared> m_prepared;
    QStringList m_codes; // the articles of the lines, old and new
    QStringList m_what;  // the journal's description, by document

    journal::Entry m_entry;
    QStringList m_redo;
    std::optional<journal::Record> m_record;
};

PostResult PostingRun::run() {
    if (m_changes.empty() && !m_extra.build) {
        m_result.ok = true;
        return m_result;
    }
    if (const QString e = examinedMonthError(); !e.isEmpty()) return failed(e);
    if (const QString e = readTables(); !e.isEmpty()) return failed(e);
    try {
        lock();
        try {
            plan();
        } catch (const Refused& r) {
            return failed(r.message);
        }
        // Nothing has been written so far; from here the journal keeps the posting whole.
        QString failure;
        if (!journal(failure)) return failed(failure);
        const bool written = write(failure);
        release();
        if (!written) return failed(failure);
    } catch (const db::DbError& e) {
        return failed(QStringLiteral("A könyvelés nem sikerült, semmi sem változott: %1").arg(e.text()));
    }
    m_result.ok = true;
    return m_result;
}

PostResult PostingRun::failed(const QString& message) {
    m_result.error = message;
    m_result.numbers.clear();
    m_result.producerNumbers.clear();
    m_result.skipped.clear();
    return m_result;
}

// ---- read and lock

// The tables the posting writes and those it only reads, and the columns of
// the documents' tables. The column look-ups read the information schema:
// before the lock. A table that did not read at start takes no posting until
// it reads: its message then.
QString PostingRun::readTables() {
    m_written = QStringList{journal::kTable, kSettings, kCounterTable};
    QStringList documentTables; // written, their columns looked up
    auto writes = [&](const QString& t) {
        if (!m_written.contains(t, Qt::CaseInsensitive)) m_written << t;
        if (!documentTables.contains(t, Qt::CaseInsensitive)) documentTables << t;
    };
    if (!m_changes.empty()) m_written << kArticles;
    for (const DocumentChange& c : m_changes) {
        const KindInfo& k = kindInfo(c.kind);
        writes(k.headTable);
        writes(k.lineTable);
        if (c.kind == DocKind::Issue) {
            writes(kSummaryHeads);
            writes(kSummaryLines);
        }
        if (c.kind == DocKind::Correction && !m_read.contains(kKinds)) m_read << kKinds;
    }
    for (const QString& t : m_extra.tables)
        writes(t);
    for (const QString& t : m_extra.readTables)
        if (!m_written.contains(t, Qt::CaseInsensitive) && !m_read.contains(t, Qt::CaseInsensitive))
            m_read << t;
    QStringList unreadable;
    for (const QString& t : database::unreadableTables(m_conn))
        if (m_written.contains(t, Qt::CaseInsensitive) || m_read.contains(t, Qt::CaseInsensitive))
            unreadable << t;
    if (!unreadable.isEmpty())
        return QStringLiteral("A könyvelés nem lehetséges.\n") +
               database::unreadableTablesMessage(unreadable);
    for (const QString& t : documentTables)
        m_columns.insert(t.toLower(), std::make_shared<Columns>(m_conn, t));
    m_conn.columns(journal::kTable);
    return QString();
}

void PostingRun::lock() {
    m_lock.emplace(m_conn, m_written, m_read);
}

// ---- plan

// Every row the posting writes, computed under the lock before the first
// write. A refusal throws Refused: nothing is written then.
void PostingRun::plan() {
    m_settings = readSettings(m_conn);
    m_counter = m_settings.producerCounter;
    for (const DocumentChange& c : m_changes)
        m_prepared.push_back(prepare(c));
    // Lines left under a free number by an earlier failure go.
    for (auto it = m_freeNumbers.cbegin(); it != m_freeNumbers.cend(); ++it)
        for (const StoredRow& r :
             readRows(m_conn, it.key(), QStringLiteral("KOD"), it.value(), &m_plan.wholeOf(it.key())))
            m_plan.deleteRow(it.key(), r);
    m_plan.loadArticles(m_codes);
    for (const Prepared& p : m_prepared)
        planDocument(p);
    planSummaries();
    planCallersRows();
    keepGivenCounters(m_plan, m_settings.prefix, m_lastCounter);
    journalEntry();
}

// A document change checked, its number given or its stored document read,
// and its new lines made.
PostingRun::Prepared PostingRun::prepare(const DocumentChange& c) {
    const KindInfo& k = kindInfo(c.kind);
    const Columns& headCols = *m_columns[k.headTable];
    const Columns& lineCols = *m_columns[k.lineTable];
    Prepared p;
    p.change = &c;
    if (c.op != DocumentChange::Op::Remove) p.head = headCols.fitAll(c.head);
    m_plan.markHeadTable(k.headTable);
    if (c.op == DocumentChange::Op::New)
        numberNew(p, k, headCols);
    else
        readStored(p, k);
    const QDate datum = p.finalValue(QStringLiteral("DATUM")).toDate();
    checkDays(p, datum);
    const QString avkod = p.finalValue(QStringLiteral("AVKOD")).toString();
    if (c.kind == DocKind::Correction && c.op != DocumentChange::Op::Remove) checkCorrectionKind(avkod);
    if (c.kind == DocKind::Receipt && c.op == DocumentChange::Op::New) {
        checkReversal(p, k);
        drawProducerNumber(p, headCols);
    }
    makeLines(p, lineCols, datum, avkod);
    m_result.numbers << p.number;
    m_result.producerNumbers << valueOf(p.head, QStringLiteral("DCSEKKSZAM")).toString();
    return p;
}

// A new document's number: the next of the prefix, after those this posting gave.
void PostingRun::numberNew(Prepared& p, const KindInfo& k, const Columns& headCols) {
    const int after = m_lastCounter.value(k.headTable, -1);
    const NumberResult n = nextDocumentNumber(m_conn, k.headTable, m_settings.prefix, after);
    if (!n.ok()) throw Refused{n.error};
    m_lastCounter.insert(k.headTable, n.number.mid(m_settings.prefix.size() + 1).toInt());
    p.number = n.number;
    p.headId = m_plan.newId(k.headTable);
    headCols.put(p.head, QStringLiteral("KOD"), p.number);
    m_freeNumbers[k.lineTable] << p.number;
}

// A stored document's head and (unless only its head changes) its lines; a
// missing or closed document is refused.
void PostingRun::readStored(Prepared& p, const KindInfo& k) {
    const DocumentChange& c = *p.change;
    const auto heads =
        readRows(m_conn, k.headTable, QStringLiteral("KOD"), c.kod, &m_plan.wholeOf(k.headTable));
    if (c.kod.trimmed().isEmpty() || heads.empty())
        throw Refused{QStringLiteral("A(z) %1 számú bizonylat nem található.").arg(c.kod)};
    p.number = valueOf(heads.front().values, QStringLiteral("KOD")).toString();
    p.headId = heads.front().id;
    p.stored = heads.front().values;
    if (valueOf(p.stored, QStringLiteral("LEZARVA")).toString().trimmed() == QLatin1String("L"))
        throw Refused{k.closedMessage};
    p.head.remove(QStringLiteral("KOD"));
    if (!c.headOnly || c.op == DocumentChange::Op::Remove)
        p.oldLines =
            readRows(m_conn, k.lineTable, QStringLiteral("KOD"), p.number, &m_plan.wholeOf(k.lineTable));
    if (c.op == DocumentChange::Op::Remove) m_plan.deleteRow(k.headTable, heads.front());
}

// The document's day is after the last closed one.
void PostingRun::checkDays(const Prepared& p, const QDate& datum) const {
    if (const QString e = closedMonthError(datum, m_settings.lastClosedDay); !e.isEmpty()) throw Refused{e};
    if (p.change->op == DocumentChange::Op::New) return;
    // What the stored document posted stays in its closed month.
    QList<QDate> lineDays;
    for (const StoredRow& r : p.oldLines)
        lineDays << valueOf(r.values, QStringLiteral("DATUM")).toDate();
    if (const QString e = closedStoredError(valueOf(p.stored, QStringLiteral("DATUM")).toDate(), lineDays,
                                            m_settings.lastClosedDay);
        !e.isEmpty())
        throw Refused{e};
}

// A correction names a kind of movement that exists.
void PostingRun::checkCorrectionKind(const QString& avkod) const {
    if (avkod.trimmed().isEmpty())
        throw Refused{QStringLiteral("A helyesbítés jogcíme (mozgásnem) nincs megadva.")};
    bool known = false;
    for (const StoredRow& r : readRows(m_conn, kKinds, QStringLiteral("KOD"), avkod.trimmed()))
        known = known || r.id > 0;
    if (!known) throw Refused{QStringLiteral("Nincs ilyen mozgásnem: %1").arg(avkod.trimmed())};
}

// A receipt is reversed once: neither a stored reversal nor one in this posting.
void PostingRun::checkReversal(const Prepared& p, const KindInfo& k) {
    const QString storno = valueOf(p.head, QStringLiteral("STORNO")).toString().trimmed();
    if (storno.isEmpty()) return;
    const auto earlier = readRows(m_conn, k.headTable, QStringLiteral("STORNO"), storno);
    if (!earlier.empty() || m_reversed.contains(codes::codeKey(storno)))
        throw Refused{
            QStringLiteral("A(z) %1 bevételezést már sztornózták%2; újra nem sztornózható.")
                .arg(storno, earlier.empty()
                                 ? QString()
                                 : QStringLiteral(" (%1)").arg(
                                       valueOf(earlier.front().values, QStringLiteral("KOD")).toString()))};
    m_reversed.insert(codes::codeKey(storno));
}

// A primary producer's receipt takes the next producer counter.
void PostingRun::drawProducerNumber(Prepared& p, const Columns& headCols) {
    const DocumentChange& c = *p.change;
    if (c.producerYear.isEmpty()) return;
    const QString text = m_counter.toString().trimmed();
    bool ok = text.isEmpty();
    const qint64 n = ok ? 0 : text.toLongLong(&ok);
    if (!ok) throw Refused{QStringLiteral("'%1' nem érvényes egész szám.").arg(text)};
    m_counter = QStringLiteral("%1").arg(n + 1, 5, 10, QLatin1Char('0')).left(5);
    headCols.put(p.head, QStringLiteral("DCSEKKSZAM"),
                 c.producerYear + QLatin1Char('-') + m_counter.toString());
}

// The new lines: the head's number, date and partner or kind. The articles of
// the new and the stored lines are noted to be read.
void PostingRun::makeLines(Prepared& p, const Columns& lineCols, const QDate& datum, const QString& avkod) {
    const DocumentChange& c = *p.change;
    int row = 0;
    const bool keepsLines = c.op != DocumentChange::Op::Remove && !c.headOnly;
    for (const Values& in : keepsLines ? c.lines : std::vector<Values>()) {
        ++row;
        Values line = lineCols.fitAll(in);
        const double q = valueOf(line, QStringLiteral("KESZLET")).toDouble();
        if (q == 0 && !(c.keepsZeroLines && c.kind == DocKind::Issue)) continue;
        const QString code = valueOf(line, QStringLiteral("CIKKSZAM")).toString();
        if (code.trimmed().isEmpty())
            throw Refused{QStringLiteral("A bizonylat %1. sorának nincs anyagkódja.").arg(row)};
        lineCols.put(line, QStringLiteral("KOD"), p.number);
        lineCols.put(line, QStringLiteral("DATUM"), datum);
        lineCols.put(line, QStringLiteral("AVKOD"), avkod);
        if (c.kind == DocKind::Correction)
            lineCols.put(line, QStringLiteral("RAKTARSZAM"), p.finalValue(QStringLiteral("RAKTARSZAM")));
        else if (c.kind == DocKind::Receipt)
            lineCols.put(line, QStringLiteral("SZURO"), false);
        m_codes << code;
        p.newLines.push_back(std::move(line));
    }
    for (const StoredRow& r : p.oldLines)
        m_codes << valueOf(r.values, QStringLiteral("CIKKSZAM")).toString();
}

// One document into the plan: what its stored lines did undone, its new
// lines posted, its head written.
void PostingRun::planDocument(const Prepared& p) {
    const DocumentChange& c = *p.change;
    const KindInfo& k = kindInfo(c.kind);
    undoStoredLines(p, k);
    postNewLines(p, k);
    if (c.op == DocumentChange::Op::New) {
        m_plan.insertRow(k.headTable, p.headId, p.head);
    } else if (c.op == DocumentChange::Op::Modify) {
        m_plan.updateRow(k.headTable, p.headId, p.head);
    }
    m_what << describe(c, p.number);
}

void PostingRun::undoStoredLines(const Prepared& p, const KindInfo& k) {
    const DocumentChange& c = *p.change;
    const bool oldMainStore = valueOf(p.stored, QStringLiteral("RAKTARSZAM")).toString().trimmed() ==
                              m_settings.mainStore.trimmed();
    const QDate storedDay = valueOf(p.stored, QStringLiteral("DATUM")).toDate();
    for (const StoredRow& r : p.oldLines) {
        const QString code = valueOf(r.values, QStringLiteral("CIKKSZAM")).toString();
        const double q = valueOf(r.values, QStringLiteral("KESZLET")).toDouble();
        const double price = valueOf(r.values, QStringLiteral("EGYSEGAR")).toDouble();
        m_plan.deleteRow(k.lineTable, r);
        ArticleRow* a = m_plan.article(code);
        if (!a) {
            m_result.skipped.push_back({p.number, code, valueOf(r.values, QStringLiteral("NEV")).toString()});
            continue;
        }
        if (c.kind == DocKind::Receipt) {
            a->moved |= reverseReceipt(a->now, q, price);
        } else if (c.kind == DocKind::Issue) {
            if (q != 0) a->moved |= reverseIssue(a->now, q, price);
            // Out of the summary of the day the line was posted on.
            const QDate lineDay = valueOf(r.values, QStringLiteral("DATUM")).toDate();
            m_summaries.push_back({lineDay.isValid() ? lineDay : storedDay, code,
                                   valueOf(r.values, QStringLiteral("NEV")).toString(),
                                   valueOf(r.values, QStringLiteral("MEGYSEG")).toString(), -q,
                                   valueOf(r.values, QStringLiteral("EGYSEGAR")), -1});
        } else {
            // Undone in the direction the line was posted: by the kind stored with it.
            const double sign = correctionSign(valueOf(r.values, QStringLiteral("AVKOD")).toString());
            a->moved |= postCorrection(a->now, -sign * q, price, oldMainStore);
        }
    }
}

void PostingRun::postNewLines(const Prepared& p, const KindInfo& k) {
    const DocumentChange& c = *p.change;
    const double sign = correctionSign(p.finalValue(QStringLiteral("AVKOD")).toString());
    const bool mainStore =
        p.finalValue(QStringLiteral("RAKTARSZAM")).toString().trimmed() == m_settings.mainStore.trimmed();
    const QDate day = p.finalValue(QStringLiteral("DATUM")).toDate();
    for (const Values& line : p.newLines) {
        const QString code = valueOf(line, QStringLiteral("CIKKSZAM")).toString();
        ArticleRow* a = m_plan.article(code);
        if (!a) {
            m_result.skipped.push_back({p.number, code, valueOf(line, QStringLiteral("NEV")).toString()});
            continue;
        }
        const double q = valueOf(line, QStringLiteral("KESZLET")).toDouble();
        const double price = valueOf(line, QStringLiteral("EGYSEGAR")).toDouble();
        if (c.kind == DocKind::Receipt) {
            a->moved |= postReceipt(a->now, q, price, valueOf(line, QStringLiteral("SZAV_LEJAR")).toDate());
        } else if (c.kind == DocKind::Issue) {
            if (q != 0) a->moved |= postIssue(a->now, q);
            m_summaries.push_back({day, code, valueOf(line, QStringLiteral("NEV")).toString(),
                                   valueOf(line, QStringLiteral("MEGYSEG")).toString(), q,
                                   valueOf(line, QStringLiteral("EGYSEGAR")), 1});
        } else {
            a->moved |= postCorrection(a->now, sign * q, price, mainStore);
        }
        m_plan.insertRow(k.lineTable, m_plan.newId(k.lineTable), line);
    }
}

// The issue lines' moves into the daily summaries of their days.
void PostingRun::planSummaries() {
    if (m_summaries.empty()) return;
    RowWrites rows;
    int numbered = -1;
    if (const QString e = summary::planMoves(m_conn, m_summaries, m_settings.prefix, rows, &numbered);
        !e.isEmpty())
        throw Refused{e};
    if (numbered >= 0) m_lastCounter.insert(kSummaryHeads, numbered);
    planExtraWrites(m_plan, rows, m_columns);
}

// The caller's own rows, built once every document is numbered.
void PostingRun::planCallersRows() {
    if (!m_extra.build) return;
    RowWrites rows;
    if (const QString e = m_extra.build(m_result.numbers, rows); !e.isEmpty()) throw Refused{e};
    // The description names the caller's rows too (the menu lines of a day's issue).
    const QStringList labels = planExtraWrites(m_plan, rows, m_columns);
    QStringList text{m_extra.what};
    if (!labels.isEmpty()) text << labels.join(QStringLiteral(", "));
    text.removeAll(QString());
    if (!text.isEmpty()) m_what << text.join(QStringLiteral(": "));
}

// What the journal row tells and holds, and the statements it keeps whole.
void PostingRun::journalEntry() {
    m_entry.what = m_what.join(QStringLiteral("; "));
    m_entry.undone = undoneText(m_changes);
    m_entry.tables = m_written;
    m_plan.build(m_redo, m_entry, m_settings.id, m_counter, m_settings.producerCounter);
}

// ---- journal, write, release

// The trace, then the journal row: from here a kill leaves the posting
// named at the next start, and taken back.
bool PostingRun::journal(QString& failure) {
    m_record.emplace(m_conn, m_entry, m_hook);
    return m_record->begin(failure);
}

bool PostingRun::write(QString& failure) {
    return m_record->write(m_redo, failure);
}

// The trace and the journal row go, then the lock.
void PostingRun::release() {
    m_record->end();
    m_lock.reset();
}

} // namespace

PostingService::PostingService(db::Connection& conn) : m_conn(conn) {}

PostResult PostingService::post(const DocumentChange& change) {
    return post(std::vector<DocumentChange>{change});
}

PostResult PostingService::post(const std::vector<DocumentChange>& changes, const ExtraWrites& extra) {
    return PostingRun(m_conn, changes, extra, afterWriteStep()).run();
}

QStringList repairUnfinishedPostings(db::Connection& conn) {
    const QStringList lines = journal::recover(conn);
    journal::shown(conn);
    return lines;
}

QString unfinishedPostingsMessage(const QStringList& postings, const QStringList& notices,
                                  const QStringList& during) {
    // Left as before; new documents only (to be entered again); taken back;
    // work other than postings, and what the start finished of it.
    bool whole = true, newOnly = true, takenBack = true, finished = true;
    QStringList doing;
    for (qsizetype i = 0; i < postings.size(); ++i) {
        const QString& p = postings[i];
        whole = whole && journal::leftAsBefore(p);
        const bool back =
            p.endsWith(QStringLiteral(": visszavonva, a bizonylat a könyvelés előtti állapotában van."));
        newOnly = newOnly && (back || p.endsWith(QStringLiteral(": nem történt meg.")));
        takenBack = takenBack && back;
        finished = finished && journal::finishedByStart(p);
        const QString d = during.value(i).isEmpty() ? QStringLiteral("könyvelés") : during.value(i);
        if (!doing.contains(d)) doing << d;
    }
    QString head = QStringLiteral("A félbemaradt könyvelések:");
    if (doing != QStringList{QStringLiteral("könyvelés")}) {
        head = QStringLiteral("A félbemaradt műveletek:");
        if (finished)
            head = QStringLiteral("A félbemaradt műveletet a program befejezte:");
        else if (whole)
            head = QStringLiteral("A félbemaradt művelet nem történt meg; ha kell, végezze el újra:");
    } else if (whole && newOnly && takenBack) {
        head =
            QStringLiteral("A félbemaradt könyvelést a program visszavonta, a bizonylatot vigye fel újra:");
    } else if (whole && newOnly) {
        head = QStringLiteral("A félbemaradt könyvelés nem történt meg, a bizonylatot vigye fel újra:");
    } else if (whole) {
        head = QStringLiteral("A félbemaradt könyvelés nem történt meg; ha kell, végezze el újra:");
    }
    QStringList parts = notices;
    if (!postings.isEmpty())
        parts << QStringLiteral("A program legutóbb %1 közben állt le. %2\n%3")
                     .arg(doing.join(QStringLiteral(", illetve ")), head, postings.join(QLatin1Char('\n')));
    parts << QStringLiteral("Kéri a raktárkészlet újragenerálását?");
    return parts.join(QStringLiteral("\n\n"));
}

bool reportUnfinishedPostings(db::Connection& conn, const std::function<bool(const QString&)>& ask) {
    QStringList during;
    const QStringList postings = journal::recover(conn, &during);
    const QStringList notices = database::takeHeldNotices(conn.database());
    if (postings.isEmpty() && notices.isEmpty()) return false;
    const bool answer = ask(unfinishedPostingsMessage(postings, notices, during));
    // Shown: the outcomes and the start's repairs are forgotten only now,
    // and what the start wrote is closed, before the regeneration offered:
    // a kill in it leaves the next start only what the regeneration wrote.
    journal::shown(conn);
    database::startNoticesShown(conn.database());
    try {
        database::closeWrittenTables(conn);
    } catch (const db::DbError&) {
        // Left open, they are only checked again by the next start.
    }
    return answer;
}

} // namespace stock
