#include "app/maintenance.h"

#include "common/alap.h"
#include "common/code_key.h"
#include "platform/base/huformat.h"
#include "platform/db/table.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace maintenance {

namespace {

void requireTables(db::Connection& conn, const QStringList& tables) {
    for (const QString& t : tables)
        if (!conn.tableExists(t)) throw db::DbError(QStringLiteral("Hiányzik az adattábla: %1").arg(t));
}

bool isYear(const QString& text) {
    static const QRegularExpression year(QStringLiteral("^\\d{4}$"));
    return year.match(text).hasMatch();
}

// Rows changed by the last statement, as the server counts them.
int changedRows(db::Connection& conn) {
    return conn.scalar(QStringLiteral("SELECT ROW_COUNT()")).toInt();
}

void step(const Progress& p, const QString& text, int position, int maximum) {
    if (p.step) p.step(text, position, maximum);
}

// Article code (whole key) to the row's values of the given columns.
QHash<QString, QStringList> articles(db::Connection& conn, const QStringList& columns) {
    QHash<QString, QStringList> out;
    QStringList quoted;
    for (const QString& c : columns)
        quoted << db::Connection::quoteIdent(c);
    auto r = conn.select(QStringLiteral("SELECT KOD, %1 FROM cikktorzs ORDER BY id").arg(quoted.join(", ")));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QString key = codes::codeKey(r->value(i, 0).toString());
        if (key.isEmpty() || out.contains(key)) continue; // the first article of a code counts
        QStringList values;
        for (int c = 0; c < columns.size(); ++c)
            values << r->value(i, c + 1).toString();
        out.insert(key, values);
    }
    return out;
}

} // namespace

// ------------------------------------------------------------ deletions

std::optional<StartMonth> startMonth(const QString& entry) {
    static const QRegularExpression month(QStringLiteral("^(\\d{4})\\.(\\d{2})$"));
    const auto m = month.match(entry.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const int y = m.captured(1).toInt();
    const int mo = m.captured(2).toInt();
    if (y < 1900 || mo < 1 || mo > 12) return std::nullopt;
    return StartMonth{m.captured(1), m.captured(2), m.captured(1).mid(2, 2), QDate(y, mo, 1).addDays(-1)};
}

const QStringList& documentTables() {
    static const QStringList tables = {QStringLiteral("lastrk"),           QStringLiteral("zkeszlet"),
                                       QStringLiteral("kulbefej"),         QStringLiteral("kbtet"),
                                       QStringLiteral("mszkifej"),         QStringLiteral("mktet"),
                                       QStringLiteral("mszkifej_ossz"),    QStringLiteral("mktet_ossz"),
                                       QStringLiteral("helyfej"),          QStringLiteral("helytet"),
                                       QStringLiteral("etlapok"),          QStringLiteral("etlaptet"),
                                       QStringLiteral("receptfej_kiadas"), QStringLiteral("recepttet_kiadas"),
                                       QStringLiteral("etlap1"),           QStringLiteral("etlap1_a"),
                                       QStringLiteral("etlap1_b")};
    return tables;
}

void emptyTables(db::Connection& conn, const QStringList& tables) {
    requireTables(conn, tables);
    for (const QString& t : tables)
        conn.exec(QStringLiteral("DELETE FROM %1").arg(db::Connection::quoteIdent(t)));
}

void deleteDocuments(db::Connection& conn, const StartMonth& start) {
    requireTables(conn,
                  documentTables() + QStringList{QStringLiteral("cikktorzs"), QStringLiteral("system")});
    emptyTables(conn, documentTables());
    // Value and stock go together: no article keeps a value without stock.
    conn.exec(QStringLiteral(
        "UPDATE cikktorzs SET KESZLET = 0, OKESZLET = 0, EGYSEGAR = 0, ERTEK = 0, OERTEK = 0"));
    conn.exec(QStringLiteral("UPDATE `system` SET AKTEV = ?, AKTHO = ?, BIZELOSZAM = ?, LEZARTHO = ? "
                             "ORDER BY id LIMIT 1"),
              {start.aktev, start.aktho, start.bizeloszam, start.lezartho});
}

void deleteDeliveryNotes(db::Connection& conn) {
    const QStringList tables = {QStringLiteral("mszkifej_kiszal"), QStringLiteral("mszkifej_kiszal2"),
                                QStringLiteral("mktet_kiszal"), QStringLiteral("mktet_kiszal2"),
                                QStringLiteral("szerkesztett_kiszallitasok")};
    requireTables(conn, tables + QStringList{QStringLiteral("system_plus")});
    emptyTables(conn, tables);
    conn.exec(QStringLiteral("UPDATE system_plus SET SZOVEG4 = ''"));
}

int deleteOldMenus(db::Connection& conn, const QString& aktualisev) {
    if (!isYear(aktualisev)) throw db::DbError(QStringLiteral("Hibás tárgyév: %1").arg(aktualisev));
    requireTables(conn, {QStringLiteral("etlapok"), QStringLiteral("etlaptet")});
    int deleted = 0;
    for (const char* table : {"etlapok", "etlaptet"}) {
        // Text comparison, byte by byte: an empty code counts as earlier.
        conn.exec(QStringLiteral("DELETE FROM %1 WHERE BINARY LEFT(COALESCE(KOD, ''), 4) < ?")
                      .arg(QLatin1String(table)),
                  {aktualisev});
        deleted += changedRows(conn);
    }
    return deleted;
}

int deleteOldClosings(db::Connection& conn, const QString& aktualisev) {
    if (!isYear(aktualisev)) throw db::DbError(QStringLiteral("Hibás tárgyév: %1").arg(aktualisev));
    requireTables(conn, {QStringLiteral("zkeszlet")});
    const QString kept = nullakkal_kiegeszites(aktualisev.toInt() - 1, 4) + QStringLiteral(".12");
    conn.exec(QStringLiteral("DELETE FROM zkeszlet WHERE BINARY LEFT(COALESCE(EVHO, ''), 4) < ? "
                             "AND BINARY COALESCE(EVHO, '') <> ?"),
              {aktualisev, kept});
    return changedRows(conn);
}

// ------------------------------------------------------------ repairs

int lastSupplierToArticles(db::Connection& conn, const Progress& progress) {
    auto lines = conn.select(QStringLiteral("SELECT KOD, NEV, CIKKSZAM, AVKOD FROM kbtet ORDER BY KOD, id"));
    QHash<QString, QString> supplier;
    const int count = int(lines->rowCount());
    for (int i = 0; i < count; ++i) {
        step(progress, lines->value(size_t(i), 0).toString() + ' ' + lines->value(size_t(i), 1).toString(),
             i + 1, count);
        const QString key = codes::codeKey(lines->value(size_t(i), 2).toString());
        if (!key.isEmpty()) supplier.insert(key, lines->value(size_t(i), 3).toString());
    }
    db::Table art(QStringLiteral("cikktorzs"));
    art.open();
    int changed = 0;
    for (art.first(); !art.eof(); art.next()) {
        const auto it = supplier.constFind(codes::codeKey(art.field(QStringLiteral("KOD")).asString()));
        if (it == supplier.constEnd()) continue;
        db::Field avkod = art.field(QStringLiteral("AVKOD"));
        const QString value = it->left(avkod.size() > 0 ? avkod.size() : it->size());
        if (avkod.asString() == value) continue;
        art.edit();
        avkod.setAsString(value);
        art.post();
        ++changed;
    }
    return changed;
}

QStringList addMissingArticles(db::Connection& conn, const Progress& progress) {
    QSet<QString> known;
    auto codes = conn.select(QStringLiteral("SELECT KOD FROM cikktorzs"));
    for (size_t i = 0; i < codes->rowCount(); ++i)
        known.insert(codes::codeKey(codes->value(i, 0).toString()));
    db::Table art(QStringLiteral("cikktorzs"));
    art.setRange(QStringLiteral("1 = 0")); // only appends: no rows need reading
    art.open();
    QStringList added;
    const struct {
        const char* table;
        const char* prefix;
    } sources[] = {{"recepttet", "Nincs: (normál) "}, {"recepttet_oszlop", "Nincs: (oszlopos) "}};
    for (const auto& source : sources) {
        auto lines =
            conn.select(QStringLiteral("SELECT CIKKSZAM, NEV, MEGYSEG, AFA FROM %1 ORDER BY CIKKSZAM, id")
                            .arg(QLatin1String(source.table)));
        const int count = int(lines->rowCount());
        for (int i = 0; i < count; ++i) {
            const QString code = lines->value(size_t(i), 0).toString();
            const QString name = lines->value(size_t(i), 1).toString();
            step(progress, code + ' ' + name, i + 1, count);
            const QString key = codes::codeKey(code);
            if (key.isEmpty() || known.contains(key)) continue;
            if (progress.notice) progress.notice(QString::fromUtf8(source.prefix) + code + ' ' + name);
            art.append();
            art.field(QStringLiteral("KOD")).setAsString(code);
            art.field(QStringLiteral("NEV")).setAsString(QStringLiteral("#TOROLT# ") + name);
            art.field(QStringLiteral("MEGYSEG")).setAsString(lines->value(size_t(i), 2).toString());
            art.field(QStringLiteral("AFA")).setAsString(hu::number(lines->value(size_t(i), 3).toDouble()));
            art.post();
            known.insert(key);
            added << code;
        }
    }
    return added;
}

int refreshRecipeLineNames(db::Connection& conn, const Progress& progress) {
    const auto master = articles(conn, {QStringLiteral("NEV"), QStringLiteral("MEGYSEG")});
    int changed = 0;
    const struct {
        const char* table;
        const char* prefix;
    } sources[] = {{"recepttet", "Normál: "}, {"recepttet_oszlop", "Oszlopos: "}};
    for (const auto& source : sources) {
        db::Table lines(QString::fromLatin1(source.table));
        lines.setIndexFieldNames(QStringLiteral("kod"));
        lines.open();
        int i = 0;
        for (lines.first(); !lines.eof(); lines.next()) {
            const QString code = lines.field(QStringLiteral("CIKKSZAM")).asString();
            step(progress,
                 QString::fromUtf8(source.prefix) + code + ' ' +
                     lines.field(QStringLiteral("NEV")).asString(),
                 ++i, lines.recordCount());
            const auto it = master.constFind(codes::codeKey(code));
            if (it == master.constEnd()) continue;
            if (lines.field(QStringLiteral("NEV")).asString() == it->at(0) &&
                lines.field(QStringLiteral("MEGYSEG")).asString() == it->at(1))
                continue;
            lines.edit();
            lines.field(QStringLiteral("NEV")).setAsString(it->at(0));
            lines.field(QStringLiteral("MEGYSEG")).setAsString(it->at(1));
            lines.post();
            ++changed;
        }
    }
    return changed;
}

int refreshAgeGroupNames(db::Connection& conn, const Progress& progress) {
    QHash<QString, QString> groups;
    auto r = conn.select(QStringLiteral("SELECT KOD, NEV FROM kategoriak ORDER BY KOD, id"));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QString key = codes::codeKey(r->value(i, 0).toString());
        if (!key.isEmpty() && !groups.contains(key))
            groups.insert(key, r->value(i, 0).toString() + ' ' + r->value(i, 1).toString());
    }
    db::Table recipes(QStringLiteral("receptfej"));
    recipes.setIndexFieldNames(QStringLiteral("kod"));
    recipes.open();
    int changed = 0, i = 0;
    for (recipes.first(); !recipes.eof(); recipes.next()) {
        step(progress,
             recipes.field(QStringLiteral("KOD")).asString() + ' ' +
                 recipes.field(QStringLiteral("NEV")).asString(),
             i++, recipes.recordCount());
        db::Field group = recipes.field(QStringLiteral("KORCSOPORT"));
        const auto it = groups.constFind(codes::codeKey(group.asString().left(2)));
        if (it == groups.constEnd()) continue;
        const QString value = it->left(group.size() > 0 ? group.size() : it->size());
        if (group.asString() == value) continue;
        recipes.edit();
        group.setAsString(value);
        recipes.post();
        ++changed;
    }
    return changed;
}

int setShelfLife3Hours(db::Connection& conn) {
    conn.exec(QStringLiteral("UPDATE receptfej SET T1 = 3"));
    return changedRows(conn);
}

int fillRecipeDates(db::Connection& conn, const QDate& day) {
    conn.exec(QStringLiteral("UPDATE receptfej SET DATUM = ? WHERE DATUM IS NULL OR DATUM < '2000-01-01'"),
              {day});
    return changedRows(conn);
}

int vatTo27(db::Connection& conn) {
    conn.exec(QStringLiteral("UPDATE cikktorzs SET AFA = '27' WHERE AFA IN ('25', '20', '15')"));
    return changedRows(conn);
}

int vatToZero(db::Connection& conn) {
    conn.exec(QStringLiteral("UPDATE cikktorzs SET AFA = '0'"));
    return changedRows(conn);
}

int vatIntoLines(db::Connection& conn, const QStringList& tables, const Progress& progress) {
    requireTables(conn, tables);
    const auto master = articles(conn, {QStringLiteral("AFA")});
    struct Change {
        QString table;
        QVariant id;
        int rate;
    };
    std::vector<Change> changes;
    QStringList bad;
    for (const QString& table : tables) {
        auto lines = conn.select(QStringLiteral("SELECT id, CIKKSZAM, AFA FROM %1 ORDER BY id")
                                     .arg(db::Connection::quoteIdent(table)));
        const int count = int(lines->rowCount());
        for (int i = 0; i < count; ++i) {
            const QString code = lines->value(size_t(i), 1).toString();
            const auto it = master.constFind(codes::codeKey(code));
            if (it == master.constEnd()) continue; // an unknown article leaves the line as it is
            step(progress, code, i + 1, count);
            bool ok = false;
            const int rate = it->at(0).trimmed().toInt(&ok);
            if (!ok) {
                const QString entry = QStringLiteral("%1 ('%2')").arg(code.trimmed(), it->at(0));
                if (!bad.contains(entry)) bad << entry;
                continue;
            }
            const QVariant old = lines->value(size_t(i), 2);
            if (!old.isNull() && old.toDouble() == rate) continue;
            changes.push_back({table, lines->value(size_t(i), 0), rate});
        }
    }
    if (!bad.isEmpty())
        throw db::DbError(QStringLiteral("Az ÁFA kulcs nem egész szám, a beírás nem történt meg:\n") +
                          bad.join('\n'));
    for (const Change& c : changes)
        conn.exec(
            QStringLiteral("UPDATE %1 SET AFA = ? WHERE id = ?").arg(db::Connection::quoteIdent(c.table)),
            {c.rate, c.id});
    return int(changes.size());
}

int fixTizorai(db::Connection& conn) {
    conn.exec(QStringLiteral("UPDATE etlaptet SET ETKNAPSZAK = ? WHERE LEFT(ETKNAPSZAK, 1) = '2'"),
              {QStringLiteral("2 Tizórai")});
    return changedRows(conn);
}

QStringList legacyFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.dbf")}, QDir::Files, QDir::Name);
}

int deleteMatchingFiles(const QString& folder, const QString& mask) {
    QDir dir(folder);
    int removed = 0;
    for (const QString& name : dir.entryList({mask}, QDir::Files))
        if (dir.remove(name)) ++removed;
    return removed;
}

// ------------------------------------------------------------ table browser

QStringList tableNames(db::Connection& conn) {
    QStringList names = conn.tables();
    names.sort(Qt::CaseInsensitive);
    return names;
}

QStringList columnNames(db::Connection& conn, const QString& table) {
    if (!tableNames(conn).contains(table, Qt::CaseInsensitive))
        throw db::DbError(QStringLiteral("Adatábla megnyitási hiba."));
    QStringList names;
    for (const auto& c : conn.columns(table))
        names << c.name;
    return names;
}

bool validOrder(const QStringList& columns, const QString& order) {
    const QStringList parts = order.split(';');
    for (const QString& part : parts) {
        const QString name = part.trimmed();
        if (name.isEmpty() || !columns.contains(name, Qt::CaseInsensitive)) return false;
    }
    return !parts.isEmpty();
}

} // namespace maintenance
