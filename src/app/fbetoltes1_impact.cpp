/*
 * Works out what loading a set of table files would change and words the question that is put to
 * the user. inspect copies the files into a scratch database so that the server can read them, and
 * Tables then picks the scratch copy or the live table, which gives the state after the load.
 * Codes are matched by the key codes::codeKey returns, and rows with an empty key are left out of
 * the matching. The Impact holds plain counts and texts, so question needs no database and can run
 * after the scratch database is gone.
 */
#include "app/fbetoltes1_impact.h"

#include "common/code_key.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <filesystem>

namespace recipeload {

namespace {

// Limits the examples kept in each list; the counts beside them go on past it.
constexpr int kSample = 8;

QString count(int n) {
    return hu::grouped(n, 0);
}

// Where a table is read from: the scratch database when the archive carries
// it (its rows after the load), the kitchen's own otherwise.
class Tables {
  public:
    // The connection is kept by reference and must outlive this object. The scratch database must
    // exist before a carried table is read.
    Tables(db::Connection& conn, const QString& scratch, const QStringList& carried)
        : m_conn(conn), m_scratch(scratch), m_carried(carried) {}

    bool carried(const QString& table) const { return m_carried.contains(table, Qt::CaseInsensitive); }
    QString live(const QString& table) const { return db::Connection::quoteIdent(table); }
    QString fromFile(const QString& table) const {
        return db::Connection::quoteIdent(m_scratch) + QLatin1Char('.') + db::Connection::quoteIdent(table);
    }
    // A carried table replaces the live one whole, and a table that is not carried stays as it is.
    // Nothing here checks that the live table exists, so callers test carried or liveExists first.
    QString after(const QString& table) const { return carried(table) ? fromFile(table) : live(table); }
    bool liveExists(const QString& table) const { return m_conn.tableExists(table); }
    // Whether the table has the columns (a table of another layout is not compared).
    bool has(const QString& from, const QStringList& columns) const {
        QSet<QString> present;
        // LIMIT 0 brings the column list without reading a row. Both sides are put in upper case,
        // so a column kod satisfies KOD.
        const db::ResultPtr r = m_conn.select(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(from));
        for (const auto& c : r->columns())
            present.insert(c.name.toUpper());
        for (const QString& c : columns)
            if (!present.contains(c.toUpper())) return false;
        return true;
    }

    // Code -> name of a table's rows; the first row of a code names it.
    QHash<QString, QString> names(const QString& from, const QString& code, const QString& name) const {
        // The size of the result is the number of distinct keys, not of rows, and compare relies
        // on that for inFile. The value is ready for display: code 12 with the name Só becomes "12
        // Só".
        QHash<QString, QString> out;
        const auto r =
            m_conn.select(QStringLiteral("SELECT %1, %2 FROM %3")
                              .arg(db::Connection::quoteIdent(code), db::Connection::quoteIdent(name), from));
        for (size_t i = 0; i < r->rowCount(); ++i) {
            const QString kod = r->value(i, 0).toString();
            const QString key = codes::codeKey(kod);
            if (!key.isEmpty() && !out.contains(key))
                out.insert(key, kod.trimmed() + QLatin1Char(' ') + r->value(i, 1).toString().trimmed());
        }
        return out;
    }
    // Lines per distinct code of a column, with their count.
    std::vector<std::pair<QString, int>> perCode(const QString& from, const QString& column) const {
        std::vector<std::pair<QString, int>> out;
        const QString c = db::Connection::quoteIdent(column);
        // BINARY keeps spellings apart that the column's collation would treat as equal, so that
        // codeKey alone decides which codes are the same. Several entries may therefore share one
        // key, and callers have to add their counts up.
        const auto r =
            m_conn.select(QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY BINARY %1").arg(c, from));
        for (size_t i = 0; i < r->rowCount(); ++i)
            out.emplace_back(r->value(i, 0).toString(), r->value(i, 1).toInt());
        return out;
    }
    db::Connection& conn() const { return m_conn; }

  private:
    db::Connection& m_conn;
    QString m_scratch;
    QStringList m_carried;
};

// With codes 1, 2, 3 in the file and 2, 3, 4 in the kitchen, inFile is 3, replaced 2, added 1 and
// removed 1 (code 4). replaced and added together always make inFile.
KeyDiff compare(const QHash<QString, QString>& file, const QHash<QString, QString>& live) {
    KeyDiff d;
    d.inFile = int(file.size());
    for (auto it = file.cbegin(); it != file.cend(); ++it)
        (live.contains(it.key()) ? d.replaced : d.added) += 1;
    QStringList removed;
    for (auto it = live.cbegin(); it != live.cend(); ++it)
        if (!file.contains(it.key())) removed << it.value();
    d.removed = int(removed.size());
    // A QHash has no fixed order, so the texts are sorted before the sample is cut; otherwise the
    // same archive could show other examples on each run.
    removed.sort();
    d.removedSample = removed.mid(0, kSample);
    return d;
}

// No value means that the archive does not carry the table or that its file lacks the columns, and
// question then leaves the paragraph out. A live table that is missing or has another layout
// counts as empty, so the file's codes all come out as added.
std::optional<KeyDiff> diffOf(const Tables& t, const QString& table, const QString& code,
                              const QString& name) {
    if (!t.carried(table) || !t.has(t.fromFile(table), {code, name})) return std::nullopt;
    const bool live_ = t.liveExists(table) && t.has(t.live(table), {code, name});
    const QHash<QString, QString> live =
        live_ ? t.names(t.live(table), code, name) : QHash<QString, QString>();
    return compare(t.names(t.fromFile(table), code, name), live);
}

// The lines (code, article, name) whose article is not among the articles.
void linesWithoutArticle(const Tables& t, const QString& table, const QString& label,
                         const QSet<QString>& articles, Orphans& out) {
    if (!t.carried(table) && !t.liveExists(table)) return;
    if (!t.has(t.after(table), {QStringLiteral("KOD"), QStringLiteral("CIKKSZAM"), QStringLiteral("NEV")}))
        return;
    // The order keeps the lines of one recipe together and makes the sample repeatable.
    const auto r = t.conn().select(
        QStringLiteral("SELECT KOD, CIKKSZAM, NEV FROM %1 ORDER BY KOD, id").arg(t.after(table)));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QString article = r->value(i, 1).toString();
        const QString key = codes::codeKey(article);
        // A line with an empty article key names no article, so it is not counted as missing one.
        // inspect passes the same Orphans for both line tables: if the first fills six places of
        // the sample, the second gets the two that are left, while count adds up over both.
        if (key.isEmpty() || articles.contains(key)) continue;
        ++out.count;
        if (out.sample.size() < kSample)
            out.sample << QStringLiteral("%1 %2: %3 %4")
                              .arg(label, r->value(i, 0).toString().trimmed(), article.trimmed(),
                                   r->value(i, 2).toString().trimmed());
    }
}

QString diffLine(const QString& what, const KeyDiff& d) {
    QString line =
        QStringLiteral("%1: a fájlban %2; ebből %3 felülírja a meglévőt, %4 új; %5 meglévő törlődik")
            .arg(what, count(d.inFile), count(d.replaced), count(d.added), count(d.removed));
    // With 11 removed codes the eight examples are followed by an ellipsis; with three, all are
    // listed and none is added.
    if (!d.removedSample.isEmpty())
        line += QStringLiteral(" (például: %1%2)")
                    .arg(d.removedSample.join(QStringLiteral(", ")),
                         d.removed > d.removedSample.size() ? QStringLiteral(", …") : QString());
    return line + QLatin1Char('.');
}

// The heading must hold a %1, which takes the count.
QString orphanLines(const QString& heading, const Orphans& o) {
    QString text = heading.arg(count(o.count));
    for (const QString& s : o.sample)
        text += QStringLiteral("\n   ") + s;
    if (o.count > o.sample.size()) text += QStringLiteral("\n   …");
    return text;
}

// The scratch database for the life of the inspection.
class Scratch {
  public:
    Scratch(db::Connection& conn, const QString& dataDir, const QString& name, const QString& folder,
            const QStringList& files)
        : m_conn(conn), m_name(name) {
        const QString ident = db::Connection::quoteIdent(name);
        // The order matters: the drop clears what an earlier run may have left, the create makes
        // the directory that the files are copied into, and the flush after the copying makes the
        // server open the tables afresh from disk.
        m_conn.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(ident));
        m_conn.exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(ident));
        // The same name serves as SQL identifier and as directory name, so it must be one that the
        // server stores unchanged. The copy bypasses the server, so dataDir has to be a path that
        // this process can write to.
        const QDir to(QDir(dataDir).filePath(name));
        const QDir from(folder);
        for (const QString& f : files) {
            std::error_code ec;
            std::filesystem::copy_file(QFile::encodeName(from.filePath(f)).toStdString(),
                                       QFile::encodeName(to.filePath(f)).toStdString(), ec);
            // copy_file also fails when the target already exists, so the directory must not hold
            // the file yet. The failure becomes a DbError, which lets the caller catch copy and
            // query errors together.
            if (ec) throw db::DbError(QStringLiteral("Az adatmentés nem olvasható: %1").arg(f));
        }
        m_conn.exec(QStringLiteral("FLUSH TABLES"));
    }
    ~Scratch() {
        // An exception leaving the destructor would end the program, so a failed drop is
        // swallowed. A database left behind this way is dropped by the next constructor that uses
        // the same name.
        try {
            m_conn.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(db::Connection::quoteIdent(m_name)));
        } catch (const db::DbError&) {
        }
    }
    // A copy would drop the database while the other object still needed it.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

  private:
    db::Connection& m_conn;
    QString m_name;
};

} // namespace

Impact inspect(db::Connection& conn, const QString& dataDir, const QString& folder, const QStringList& files,
               const QString& scratch) {
    Impact impact;
    // Tables are listed by their .frm files alone, so receptfej.frm gives receptfej once. The
    // other files are still copied by Scratch but add no name.
    for (const QString& f : files)
        if (f.endsWith(QLatin1String(".frm"), Qt::CaseInsensitive))
            impact.tables << QFileInfo(f).completeBaseName();
    impact.tables.sort();
    // This object must come before the first query and stay alive to the end of the function. Its
    // destructor drops the database on return and also when a query below throws.
    Scratch db(conn, dataDir, scratch, folder, files);
    const Tables t(conn, scratch, impact.tables);
    const QString recipesTable = QStringLiteral("receptfej"), articlesTable = QStringLiteral("cikktorzs");

    impact.recipes = diffOf(t, recipesTable, QStringLiteral("KOD"), QStringLiteral("NEV"));
    impact.columnRecipes =
        diffOf(t, QStringLiteral("receptfej_oszlop"), QStringLiteral("KOD"), QStringLiteral("NEV"));
    impact.articles = diffOf(t, articlesTable, QStringLiteral("KOD"), QStringLiteral("NEV"));
    impact.partners = diffOf(t, QStringLiteral("ugyfelek"), QStringLiteral("KOD"), QStringLiteral("NEV1"));

    // Menu lines: those that name a recipe that exists now and not after the load.
    const QString menuTable = QStringLiteral("etlaptet");
    const QStringList recipeColumns = {QStringLiteral("KOD"), QStringLiteral("NEV")};
    // When neither table is carried, the load cannot part a menu line from its recipe, so the
    // check is skipped and menuLines stays 0. Otherwise both tables must be readable in their
    // state after the load.
    if ((t.carried(recipesTable) || t.carried(menuTable)) &&
        (t.carried(menuTable) || t.liveExists(menuTable)) &&
        (t.carried(recipesTable) || t.liveExists(recipesTable)) &&
        t.has(t.after(menuTable), {QStringLiteral("RECEPTKOD")}) &&
        t.has(t.after(recipesTable), recipeColumns)) {
        const QHash<QString, QString> now =
            t.liveExists(recipesTable) && t.has(t.live(recipesTable), recipeColumns)
                ? t.names(t.live(recipesTable), QStringLiteral("KOD"), QStringLiteral("NEV"))
                : QHash<QString, QString>();
        // Without a carried recipe table the recipes stay as they are. The test below then finds
        // nothing lost, though the menu lines are still counted.
        const QHash<QString, QString> after =
            t.carried(recipesTable)
                ? t.names(t.fromFile(recipesTable), QStringLiteral("KOD"), QStringLiteral("NEV"))
                : now;
        QHash<QString, int> lost;
        for (const auto& [code, n] : t.perCode(t.after(menuTable), QStringLiteral("RECEPTKOD"))) {
            impact.menuLines += n;
            const QString key = codes::codeKey(code);
            // A recipe that is missing already is not blamed on the load. With A and B now and
            // only A afterwards, three lines of B and two of an unknown C add 3 to the count.
            if (key.isEmpty() || after.contains(key) || !now.contains(key)) continue;
            impact.menuLinesLost.count += n;
            lost[key] += n;
        }
        std::vector<std::pair<QString, int>> worst;
        for (auto it = lost.cbegin(); it != lost.cend(); ++it)
            worst.emplace_back(it.key(), it.value());
        // The recipes with the most lost lines come first, and equal counts are ordered by key so
        // that the result does not depend on the hash.
        std::sort(worst.begin(), worst.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        // lost holds only keys found in now, so the lookup always has a text to show.
        for (size_t i = 0; i < worst.size() && i < size_t(kSample); ++i)
            impact.menuLinesLost.sample
                << QStringLiteral("%1 (%2 étlapsor)").arg(now.value(worst[i].first), count(worst[i].second));
    }

    // Recipe and column-recipe lines whose article the article master (after the load) lacks.
    const QStringList lineTables = {QStringLiteral("recepttet"), QStringLiteral("recepttet_oszlop")};
    const bool linesTouched =
        t.carried(articlesTable) || t.carried(lineTables[0]) || t.carried(lineTables[1]);
    if (linesTouched && (t.carried(articlesTable) || t.liveExists(articlesTable)) &&
        t.has(t.after(articlesTable), {QStringLiteral("KOD"), QStringLiteral("NEV")})) {
        QSet<QString> articles;
        // Only the keys are used here, but names reads NEV too, which is why the condition above
        // asks for both columns.
        const auto known = t.names(t.after(articlesTable), QStringLiteral("KOD"), QStringLiteral("NEV"));
        for (auto it = known.cbegin(); it != known.cend(); ++it)
            articles.insert(it.key());
        linesWithoutArticle(t, lineTables[0], QStringLiteral("recept"), articles,
                            impact.recipeLinesMissingArticle);
        linesWithoutArticle(t, lineTables[1], QStringLiteral("oszlopos recept"), articles,
                            impact.recipeLinesMissingArticle);
        // The stock's lines keep their codes: a replaced article master may lack some.
        if (t.carried(articlesTable))
            for (const char* lines : {"kbtet", "mktet", "mktet_ossz", "helytet"}) {
                const QString table = QString::fromLatin1(lines);
                // A database that lacks one of these tables, or its column, skips that table
                // instead of failing the whole inspection.
                if (!t.liveExists(table) || !t.has(t.live(table), {QStringLiteral("CIKKSZAM")})) continue;
                for (const auto& [code, n] : t.perCode(t.live(table), QStringLiteral("CIKKSZAM"))) {
                    const QString key = codes::codeKey(code);
                    if (key.isEmpty() || articles.contains(key)) continue;
                    // The count is in lines, while a sample entry stands for one code in one
                    // table: five kbtet lines with the missing code 77 add 5 and give the entry
                    // "kbtet: 77 (5 sor)".
                    impact.documentLinesMissingArticle.count += n;
                    if (impact.documentLinesMissingArticle.sample.size() < kSample)
                        impact.documentLinesMissingArticle.sample
                            << QStringLiteral("%1: %2 (%3 sor)").arg(table, code.trimmed(), count(n));
                }
            }
    }
    return impact;
}

// Tables without a comparison and checks that found nothing add no paragraph, so the shortest
// question is the list of tables and the closing request.
QString Impact::question(const QString& fileName) const {
    QStringList parts;
    // Both texts go in through one arg call, so a "%2" inside the file name is not taken for a
    // placeholder.
    parts << QStringLiteral("A(z) %1 betöltése ezeket a táblákat cseréli le: %2.")
                 .arg(QFileInfo(fileName).fileName(), tables.join(QStringLiteral(", ")));
    if (recipes) parts << diffLine(QStringLiteral("Receptek"), *recipes);
    if (columnRecipes) parts << diffLine(QStringLiteral("Oszlopos receptek"), *columnRecipes);
    if (articles)
        parts << diffLine(QStringLiteral("Cikktörzs"), *articles) +
                     QStringLiteral(" Az anyagok készlete és árai is a fájlból jönnek.");
    if (partners) parts << diffLine(QStringLiteral("Ügyfelek"), *partners);
    // The total is joined on as text, which leaves %1 free for orphanLines to fill with the number
    // of lost lines.
    if (menuLinesLost.count > 0)
        parts << orphanLines(QStringLiteral("Étlapok: %1 étlapsor receptje megszűnik (az összes ") +
                                 count(menuLines) + QStringLiteral(" étlapsorból):"),
                             menuLinesLost);
    if (recipeLinesMissingArticle.count > 0)
        parts << orphanLines(QStringLiteral("%1 receptsor anyaga nincs a cikktörzsben:"),
                             recipeLinesMissingArticle);
    if (documentLinesMissingArticle.count > 0)
        parts << orphanLines(QStringLiteral("%1 bizonylatsor anyaga nem lesz a cikktörzsben:"),
                             documentLinesMissingArticle);
    parts << QStringLiteral(
        "Előtte gyors adatmentés készül; a betöltés a program következő indításakor történik meg.\n"
        "Betölti az adatmentést?");
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace recipeload
