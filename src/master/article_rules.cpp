/*
 * Checks that an article has a name and a unit before it is stored, and counts what still refers
 * to it before it is deleted. articleUse reads the recipe lines and then the lines of documents
 * not yet closed, and passes both results through distinctOwners, which repeats the key comparison
 * on the rows the server returned. inUseQuestion turns the counts into the text of the
 * confirmation. Nothing here writes to the database.
 */
#include "master/article_rules.h"

#include "common/code_key.h"
#include "platform/base/huformat.h"

#include <QSet>

namespace articles {

std::optional<MissingField> missingRequiredField(const QString& nev, const QString& megyseg) {
    if (nev.trimmed().isEmpty())
        return MissingField{QStringLiteral("NEV"),
                            QStringLiteral("Az „Anyag, tevékenység megnevezése” mező nem lehet üres.")};
    if (megyseg.trimmed().isEmpty())
        return MissingField{QStringLiteral("MEGYSEG"), QStringLiteral("Az „M.egység” mező nem lehet üres.")};
    return std::nullopt;
}

namespace {

// The distinct head codes of the rows (code, article code) whose article is
// kod; lines, when given, counts those rows.
int distinctOwners(const db::ResultPtr& rows, const QString& kod, int* lines = nullptr) {
    // Head codes go in by their codeKey, so a head with several lines counts once: for rows (A,
    // x), (A, x), (B, x) and kod x the result is 2, while lines grows by 3.
    QSet<QString> owners;
    for (size_t i = 0; i < rows->rowCount(); ++i)
        if (hu::sameKey(rows->value(i, 1).toString(), kod)) {
            owners.insert(codes::codeKey(rows->value(i, 0).toString()));
            if (lines) ++*lines;
        }
    return int(owners.size());
}

} // namespace

ArticleUse articleUse(db::Connection& conn, const QString& kod) {
    ArticleUse use;
    if (kod.trimmed().isEmpty()) return use;
    // The server's comparison is looser than a whole key (accents); the owners are counted here.
    for (const char* lines : {"recepttet", "recepttet_oszlop"}) {
        // A database without this table adds nothing; without the check the select would name a
        // table that does not exist.
        const QString table = QString::fromLatin1(lines);
        if (!conn.tableExists(table)) continue;
        use.recipes += distinctOwners(
            conn.select(QStringLiteral("SELECT KOD, CIKKSZAM FROM %1 WHERE CIKKSZAM = ?").arg(table), {kod}),
            kod, &use.recipeLines);
    }
    const struct {
        const char *lines, *head;
    } documents[] = {{"kbtet", "kulbefej"}, {"mktet", "mszkifej"}, {"helytet", "helyfej"}};
    for (const auto& d : documents) {
        const QString lines = QString::fromLatin1(d.lines), head = QString::fromLatin1(d.head);
        if (!conn.tableExists(lines) || !conn.tableExists(head)) continue;
        // A line without its head counts as open: nothing closed it.
        use.openDocuments += distinctOwners(
            conn.select(
                QStringLiteral("SELECT DISTINCT t.KOD, t.CIKKSZAM FROM %1 t LEFT JOIN %2 h ON h.KOD = t.KOD "
                               "WHERE t.CIKKSZAM = ? AND IFNULL(h.LEZARVA, '') <> 'L'")
                    .arg(lines, head),
                {kod}),
            kod);
    }
    return use;
}

QString inUseQuestion(const ArticleUse& use, const QString& question) {
    QStringList lines;
    if (use.recipes > 0)
        lines << QStringLiteral("Ezt az anyagot %1 recept %2 sora használja.")
                     .arg(use.recipes)
                     .arg(use.recipeLines);
    if (use.openDocuments > 0)
        lines << QStringLiteral("Ez az anyag %1 le nem zárt bizonylat tételében szerepel.")
                     .arg(use.openDocuments);
    // The question comes last in every case; with no use counted it is the whole text.
    lines << question.trimmed();
    return lines.join(QLatin1Char('\n'));
}

} // namespace articles
