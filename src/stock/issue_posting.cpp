/*
 * Turns issue documents into changes for the posting service. prepareIssues loads the articles for
 * the whole batch, prices the rows and fills in line and head values; postIssues runs it and hands
 * the result to PostingService, while takeBackIssues sends removals by number. totalChangedIssue
 * works on a stored document instead: it redoes the nutrients of one line, then the head's totals.
 * Column names may come in any letter case, so values are read through changeValue and written
 * through put.
 */
#include "stock/issue_posting.h"

#include "common/code_key.h"
#include "stock/issue_rules.h"

#include <QDate>

#include <cmath>

namespace stock {

namespace {

// An invalid QVariant means the column is absent. The defaults below depend on this to tell a
// value that was not given from one given as empty.
QVariant changeValue(const Values& v, const QString& column) {
    // The caller's spelling is mostly the column's own: found without the scan.
    if (auto exact = v.constFind(column); exact != v.cend()) return exact.value();
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) return it.value();
    return QVariant();
}

// Sets a column whatever case the caller used for it. A value already held
// under the column's spelling leaves the map alone: a line shared with the
// caller's copy is not copied for nothing.
void put(Values& v, const QString& column, const QVariant& value) {
    // QVariant finds an int 5 equal to a double 5.0, and 0.0 equal to -0.0. Type and sign are
    // compared too, so that such a change is still written. constFind does not detach the shared
    // map.
    if (auto held = v.constFind(column); held != v.cend() && held->typeId() == value.typeId() &&
                                         *held == value &&
                                         (value.typeId() != QMetaType::Double ||
                                          std::signbit(held->toDouble()) == std::signbit(value.toDouble())))
        return;
    if (auto exact = v.find(column); exact != v.end()) {
        exact.value() = value;
        return;
    }
    // The key in another spelling is erased before the insert; otherwise the map would hold one
    // column twice. The loop must stop there, because erase invalidates the iterator.
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) {
            v.erase(it);
            break;
        }
    v.insert(column, value);
}

// Blank text counts as not given, so the fallback replaces it. Text that is given comes back
// untrimmed.
QString textOr(const Values& v, const QString& column, const QString& fallback) {
    const QVariant given = changeValue(v, column);
    return given.isValid() && !given.toString().trimmed().isEmpty() ? given.toString() : fallback;
}

} // namespace

PreparedIssues prepareIssues(db::Connection& conn, const std::vector<IssueDocument>& documents,
                             const QString& month) {
    PreparedIssues out;
    QStringList codes;
    bool valuesGiven = true; // no document needs the articles' waste and nutrients
    for (const IssueDocument& d : documents) {
        valuesGiven = valuesGiven && d.valuesGiven;
        for (const Values& l : d.lines)
            codes << changeValue(l, QStringLiteral("CIKKSZAM")).toString();
    }
    // One load serves the whole batch. The last argument becomes true as soon as a single document
    // has to have its nutrients computed.
    const issue::Articles articles = issue::Articles::load(conn, codes, month, !valuesGiven);
    // The heads' recipes' allergens, all read at once.
    QStringList recipes;
    for (const IssueDocument& d : documents)
        if (!d.valuesGiven) recipes << changeValue(d.head, QStringLiteral("RECEPT")).toString();
    const QHash<QString, std::array<QString, 9>> allergens = issue::recipeAllergens(conn, recipes);

    for (const IssueDocument& d : documents) {
        DocumentChange c;
        c.kind = DocKind::Issue;
        c.keepsZeroLines = true;
        c.head = d.head;
        const QVariant datum = changeValue(c.head, QStringLiteral("DATUM"));
        if (!changeValue(c.head, QStringLiteral("FIZMOD")).isValid())
            put(c.head, QStringLiteral("FIZMOD"), QStringLiteral("Készpénz"));
        // Only an absent column gets the default here; one given as empty keeps its value, unlike
        // the texts filled through textOr.
        for (const char* f : {"FIZ_HAT", "TELJ_DAT", "TELJESITVE"})
            if (!changeValue(c.head, QLatin1String(f)).isValid()) put(c.head, QLatin1String(f), datum);
        issue::Totals totals;
        for (const Values& in : d.lines) {
            Values line = in;
            const QString code = changeValue(line, QStringLiteral("CIKKSZAM")).toString();
            const double q = changeValue(line, QStringLiteral("KESZLET")).toDouble();
            const issue::Article* a = articles.find(code);
            // Such a row goes on unpriced and adds nothing to the totals, so the head's value
            // covers just the rows with a known article.
            if (!a) {
                // The posting names it and leaves it out.
                c.lines.push_back(std::move(line));
                continue;
            }
            const std::optional<int> afa = issue::vatPercent(a->afa);
            // Returning here leaves ok false, although changes may already hold earlier documents
            // of the batch. A caller must test ok before it uses changes.
            if (!afa) {
                out.error = issue::vatMessage(a->kod, a->nev, a->afa);
                return out;
            }
            put(line, QStringLiteral("CIKKSZAM"), a->kod);
            put(line, QStringLiteral("NEV"), textOr(line, QStringLiteral("NEV"), a->nev));
            put(line, QStringLiteral("MEGYSEG"), textOr(line, QStringLiteral("MEGYSEG"), a->megyseg));
            put(line, QStringLiteral("ITJ"), textOr(line, QStringLiteral("ITJ"), a->itj));
            put(line, QStringLiteral("EGYSEGAR"), a->egysegar);
            put(line, QStringLiteral("AFA"), double(*afa));
            if (d.valuesGiven) {
                // A quantity of 2 at a price of 150 with 27% VAT adds 300 to the value and 300 /
                // 100 * 27 = 81 to the VAT.
                totals.value += q * a->egysegar;
                totals.vat += q * a->egysegar / 100 * *afa;
                c.lines.push_back(std::move(line));
                continue;
            }
            const double waste =
                issue::appliedWaste(changeValue(line, QStringLiteral("SZAZALEK1")).toDouble(), a);
            if (!issue::validWaste(waste)) {
                out.error = issue::wasteMessage(a->kod, waste);
                return out;
            }
            const issue::Nutrients n = issue::lineNutrients(a, q, waste);
            for (int i = 0; i < issue::kNutrients; ++i)
                put(line, issue::nutrientColumns()[size_t(i)], n[size_t(i)]);
            totals.add(q, a->egysegar, *afa, n);
            c.lines.push_back(std::move(line));
        }
        // Every head carries its lines' value and VAT.
        put(c.head, QStringLiteral("SZAMLFT"), totals.value);
        put(c.head, QStringLiteral("AFA_ERTEK"), totals.vat);
        // The head's own nutrient columns must stay as given in this case, so the document leaves
        // the loop before they would be overwritten.
        if (d.valuesGiven) {
            out.changes.push_back(std::move(c));
            continue;
        }
        for (int i = 0; i < issue::kNutrients; ++i)
            put(c.head, issue::nutrientColumns()[size_t(i)], totals.nutrients[size_t(i)]);
        const QString recept = changeValue(c.head, QStringLiteral("RECEPT")).toString();
        if (!recept.trimmed().isEmpty()) {
            // The map is looked up by codeKey, not by the code as written. A recipe without an
            // entry gives nine empty texts, which replace whatever ALER1 to ALER9 held.
            const std::array<QString, 9> codes9 = allergens.value(codes::codeKey(recept));
            for (int i = 0; i < 9; ++i)
                put(c.head, QStringLiteral("ALER%1").arg(i + 1), codes9[size_t(i)]);
        }
        out.changes.push_back(std::move(c));
    }
    out.ok = true;
    return out;
}

PostResult postIssues(db::Connection& conn, const std::vector<IssueDocument>& documents, const QString& month,
                      const ExtraWrites& extra) {
    PreparedIssues p;
    // When prepareIssues throws, the assignment never happens, so p.ok is still false and the
    // message set here is what the caller gets. The posting itself runs outside this try.
    try {
        p = prepareIssues(conn, documents, month);
    } catch (const db::DbError& e) {
        p.error = QStringLiteral("Az anyagkiadás nem sikerült, semmi sem változott: %1").arg(e.text());
    }
    if (!p.ok) {
        PostResult r;
        r.error = p.error;
        return r;
    }
    return PostingService(conn).post(p.changes, extra);
}

// A removal carries just the kind, the operation and the number. The numbers go to the posting in
// one call, together with the caller's extra rows.
PostResult takeBackIssues(db::Connection& conn, const QStringList& numbers, const ExtraWrites& extra) {
    std::vector<DocumentChange> changes;
    for (const QString& kod : numbers) {
        DocumentChange c;
        c.kind = DocKind::Issue;
        c.op = DocumentChange::Op::Remove;
        c.kod = kod;
        changes.push_back(std::move(c));
    }
    return PostingService(conn).post(changes, extra);
}

// An index past the end returns true and leaves the change untouched. Otherwise the changed line
// gets its nutrients first, because the totals loop reads them back from the lines.
bool totalChangedIssue(db::Connection& conn, DocumentChange& change, size_t changed, QString& error) {
    if (changed >= change.lines.size()) return true;
    QStringList codes;
    for (const Values& l : change.lines)
        codes << changeValue(l, QStringLiteral("CIKKSZAM")).toString();
    // The waste rates belong to the month of the line's own date; today stands in when the line
    // has no valid one.
    QDate day = changeValue(change.lines[changed], QStringLiteral("DATUM")).toDate();
    if (!day.isValid()) day = QDate::currentDate();
    const issue::Articles articles =
        issue::Articles::load(conn, codes, day.toString(QStringLiteral("yyyy.MM")));

    Values& line = change.lines[changed];
    const issue::Article* a = articles.find(changeValue(line, QStringLiteral("CIKKSZAM")).toString());
    const double q = changeValue(line, QStringLiteral("KESZLET")).toDouble();
    const double waste = issue::appliedWaste(changeValue(line, QStringLiteral("SZAZALEK1")).toDouble(), a);
    // Without an article the rate is not checked: the loop below leaves that line out of the
    // totals anyway.
    if (a && !issue::validWaste(waste)) {
        error = issue::wasteMessage(a->kod, waste);
        return false;
    }
    const issue::Nutrients n = issue::lineNutrients(a, q, waste);
    for (int i = 0; i < issue::kNutrients; ++i)
        put(line, issue::nutrientColumns()[size_t(i)], n[size_t(i)]);

    // The line set to 0 goes, and the posting stores no line whose article is
    // gone; the document's other lines of 0 stay and count.
    issue::Totals totals;
    // With quantities 0, 0 and 3 and the first line changed, the first is skipped, while the
    // second is still added with its stored nutrients.
    for (size_t i = 0; i < change.lines.size(); ++i) {
        const Values& l = change.lines[i];
        const double lq = changeValue(l, QStringLiteral("KESZLET")).toDouble();
        if ((i == changed && lq == 0) ||
            !articles.find(changeValue(l, QStringLiteral("CIKKSZAM")).toString()))
            continue;
        issue::Nutrients ln{};
        for (int k = 0; k < issue::kNutrients; ++k)
            ln[size_t(k)] = changeValue(l, issue::nutrientColumns()[size_t(k)]).toDouble();
        // Price and VAT come from the stored line, not from the article loaded above, so a later
        // price change does not revalue the document.
        totals.add(lq, changeValue(l, QStringLiteral("EGYSEGAR")).toDouble(),
                   changeValue(l, QStringLiteral("AFA")).toDouble(), ln);
    }
    put(change.head, QStringLiteral("SZAMLFT"), totals.value);
    put(change.head, QStringLiteral("AFA_ERTEK"), totals.vat);
    for (int i = 0; i < issue::kNutrients; ++i)
        put(change.head, issue::nutrientColumns()[size_t(i)], totals.nutrients[size_t(i)]);
    return true;
}

LineWriteBack changeIssueLine(db::Connection& conn, const IssueLineChange& change) {
    return changeDocumentLine(conn, DocKind::Issue, change.kod, change.lineId, change.quantity);
}

} // namespace stock
