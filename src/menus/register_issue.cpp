/*
 * Turns stored menu lines into issue documents in a single posting. issueMenuLines reads the
 * lines, their recipe heads and the closed month together, then sorts the lines: issued ones are
 * counted, unfit ones are refused with a reason, and the rest become cells of a day issue request.
 * That request is planned, and the planned documents are posted together with a hook that writes
 * each new document number back to its menu line. A refused line lets the others go on, while a
 * closed month, a failed plan or a failed posting ends the call with an error. unissuedLines
 * supplies the ids of a day that can be passed in.
 */
#include "menus/register_issue.h"

#include "menus/day_issue.h"
#include "menus/menu_sql.h"
#include "menus/menu_values.h"
#include "menus/register_days.h"
#include "platform/base/huformat.h"
#include "platform/db/dbthread.h"
#include "stock/month_check.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace menus {

namespace {

// The texts stay as stored, with their blanks; each use trims for itself where it tests for
// emptiness or builds a message.
struct StoredLine {
    qint64 id = 0;
    QString receptkod, munkaszam, etknapszak, bizszam, nev, kod;
    double keszlet = 0;
    QDate datum;
};

QString lineName(const StoredLine& l) {
    return QStringLiteral("%1 %2 (%3)").arg(l.receptkod.trimmed(), l.nev.trimmed(), l.munkaszam.trimmed());
}

} // namespace

// An error stands alone, because nothing was issued then. Otherwise the refused lines and the
// skipped rows follow the closing sentence, each part only when it has content.
QString RegisterIssueResult::message() const {
    if (!error.isEmpty()) return error;
    QString text = QStringLiteral("A kiadások elészültek.");
    if (!refused.isEmpty())
        text += QStringLiteral("\nNem került kiadásra:\n") + refused.join(QLatin1Char('\n'));
    if (!skippedText.isEmpty()) text += QLatin1Char('\n') + skippedText;
    return text;
}

// The query narrows the rows and the loop then checks key and work number again, since an SQL
// comparison follows the column's collation and can match more loosely than hu::sameKey and
// ofWorkNumber.
std::vector<qint64> unissuedLines(db::Connection& conn, const QString& dayKey, const QString& workNumber) {
    QString sql = QStringLiteral("SELECT id, KOD, MUNKASZAM, BIZSZAM FROM etlaptet WHERE KOD = ?");
    QVariantList params{dayKey};
    // Only a null string (the default argument) switches the filter off; an empty but non-null one
    // still filters. A work number of "12345" is bound as "123".
    if (!workNumber.isNull()) {
        sql += QStringLiteral(" AND LEFT(MUNKASZAM, 3) = ?");
        params << workNumber.left(3);
    }
    const auto rows = db::DbThread::instance().call(
        [&] { return conn.select(sql + QStringLiteral(" ORDER BY id"), params); });
    std::vector<qint64> ids;
    for (size_t r = 0; r < rows->rowCount(); ++r) {
        if (!hu::sameKey(rows->value(r, 1).toString(), dayKey)) continue;
        if (!workNumber.isNull() && !ofWorkNumber(rows->value(r, 2).toString(), workNumber)) continue;
        // A BIZSZAM of blanks counts as not issued, the same test as in issueMenuLines and
        // numberLines.
        if (!rows->value(r, 3).toString().trimmed().isEmpty()) continue;
        ids.push_back(rows->value(r, 0).toLongLong());
    }
    return ids;
}

namespace {

// The lines of the ids, by id; the recipe codes of those with one into codes.
QHash<qint64, StoredLine> readMenuLines(db::Connection& conn, const std::vector<qint64>& lineIds,
                                        QStringList& codes) {
    // issueMenuLines returns early on an empty list, so the IN list gets at least one id.
    QVariantList ids;
    for (qint64 id : lineIds)
        ids << id;
    const auto rows = conn.select(QStringLiteral("SELECT id, RECEPTKOD, MUNKASZAM, ETKNAPSZAK, BIZSZAM, NEV, "
                                                 "KOD, KESZLET, DATUM FROM etlaptet WHERE id IN (%1)")
                                      .arg(placeholders(ids.size())),
                                  ids);
    // The hash drops the order of the rows; the caller walks its own id list to keep line order.
    // An id without a row is simply absent.
    QHash<qint64, StoredLine> byId;
    for (size_t r = 0; r < rows->rowCount(); ++r) {
        StoredLine l;
        l.id = rows->value(r, 0).toLongLong();
        l.receptkod = rows->value(r, 1).toString();
        l.munkaszam = rows->value(r, 2).toString();
        l.etknapszak = rows->value(r, 3).toString();
        l.bizszam = rows->value(r, 4).toString();
        l.nev = rows->value(r, 5).toString();
        l.kod = rows->value(r, 6).toString();
        l.keszlet = rows->value(r, 7).toDouble();
        l.datum = rows->value(r, 8).toDate();
        if (!l.receptkod.trimmed().isEmpty()) codes << l.receptkod;
        byId.insert(l.id, l);
    }
    return byId;
}

// Why a line is not issued (whole: its portions rounded); empty when it may be.
QString refusalOf(const StoredLine& l, const RecipeHeads& recipes, double whole) {
    // The first reason that applies wins, so a line without a recipe is not also reported for its
    // portions. A KESZLET of 2.5 rounds to 3, differs by 0.5 and is refused; the 1e-9 tolerance
    // forgives only floating-point noise. kMaxPortions itself is still accepted.
    QString reason;
    if (l.receptkod.trimmed().isEmpty())
        reason = QStringLiteral("nincs receptje");
    else if (!recipes.find(l.receptkod))
        reason = QStringLiteral("a receptje nincs a receptek között");
    else if (l.munkaszam.trimmed().isEmpty())
        reason = QStringLiteral("nincs munkaszáma");
    else if (l.keszlet <= 0 || std::abs(l.keszlet - whole) > 1e-9 || whole > kMaxPortions)
        reason = QStringLiteral("az adagszáma nem pozitív egész szám");
    return reason;
}

// The menu lines take the numbers of their documents (planned: the line of
// each document).
stock::ExtraWrites numberLines(db::Connection& conn, const std::vector<qint64>& planned) {
    // The build function keeps references to conn and planned, so both must outlive the posting
    // that runs it. It returns a message to stop the posting and an empty string to let it go on.
    stock::ExtraWrites more;
    more.what = QStringLiteral("Étlap tételeinek kiadása");
    more.tables = {QStringLiteral("etlaptet")};
    more.build = [&conn, &planned](const QStringList& numbers, stock::RowWrites& writes) -> QString {
        QVariantList keys;
        for (qint64 id : planned)
            keys << id;
        // Under the lock: a line issued meanwhile stops the call.
        const auto now = conn.select(QStringLiteral("SELECT id, BIZSZAM FROM etlaptet WHERE id IN (%1)")
                                         .arg(placeholders(keys.size())),
                                     keys);
        // Collects the ids that still exist; a planned id missing here was deleted after the lines
        // were first read.
        QSet<qint64> present;
        for (size_t r = 0; r < now->rowCount(); ++r) {
            present.insert(now->value(r, 0).toLongLong());
            if (!now->value(r, 1).toString().trimmed().isEmpty())
                return QStringLiteral("Egy étlapsort időközben kiadtak: semmi sem került kiadásra.");
        }
        // numbers[i] belongs to planned[i], so planned must keep the order of the documents. The
        // double bound keeps the index inside both lists.
        for (size_t i = 0; i < planned.size() && i < size_t(numbers.size()); ++i) {
            if (!present.contains(planned[i]))
                return QStringLiteral("Egy étlapsort időközben töröltek: semmi sem került kiadásra.");
            writes.update(QStringLiteral("etlaptet"), planned[i],
                          {{QStringLiteral("BIZSZAM"), numbers[int(i)]}});
        }
        return QString();
    };
    return more;
}

} // namespace

RegisterIssueResult issueMenuLines(db::Connection& conn, const std::vector<qint64>& lineIds,
                                   const QDate& headDate, const QString& month) {
    RegisterIssueResult result;
    // No lines is a success and needs no database visit.
    if (lineIds.empty()) {
        result.ok = true;
        return result;
    }
    QHash<qint64, StoredLine> byId;
    RecipeHeads recipes;
    QVariant closed;
    // The lines, their recipes and the closed month in one visit of the database thread.
    db::DbThread::instance().call([&] {
        QStringList codes;
        byId = readMenuLines(conn, lineIds, codes);
        // Whole key, the whole table: never the picker's filtered rows.
        recipes = RecipeHeads::load(conn, codes, RecipeHeads::Read::ForSaving);
        closed = conn.scalar(QStringLiteral("SELECT LEZARTHO FROM `system` ORDER BY id LIMIT 1"));
    });
    DayIssueRequest request;
    request.date = headDate;
    request.rounding = true;
    std::vector<StoredLine> issued; // per cell (cell number = index + 1)
    for (qint64 id : lineIds) {
        const auto it = byId.constFind(id);
        // An id whose row is gone is passed over without being refused or counted.
        if (it == byId.constEnd()) continue;
        const StoredLine& l = *it;
        // Tested before refusalOf, so a line already issued is counted even if its recipe has
        // since disappeared.
        if (!l.bizszam.trimmed().isEmpty()) {
            ++result.alreadyIssued;
            continue;
        }
        const double whole = std::round(l.keszlet);
        if (const QString reason = refusalOf(l, recipes, whole); !reason.isEmpty()) {
            result.refused << lineName(l) + QStringLiteral(": ") + reason;
            continue;
        }
        // A missing or zero line date falls back to the head's date; the closed month check and
        // TELJESITVE both use the result.
        const QDate lineDate = l.datum.isValid() && l.datum != hu::zeroDate() ? l.datum : headDate;
        // One line in a closed month stops the whole call. Nothing has been posted at this point,
        // so the lines gathered before it need no undoing.
        if (const QString e = stock::closedMonthError(lineDate, closed.toDate()); !e.isEmpty()) {
            result.error = e + QStringLiteral("\nSemmi sem került kiadásra.");
            return result;
        }
        StoredLine kept = l;
        kept.datum = lineDate;
        // Pushed before the cell is made, so the cell number equals the new size: the first kept
        // line is cell 1. Refused lines take no number.
        issued.push_back(kept);
        request.cells.push_back({int(issued.size()), l.munkaszam.left(3), l.receptkod,
                                 QString::number(qint64(whole)), l.etknapszak});
    }
    // Every line was passed over or refused; that is still a success, and message() names the
    // refused ones.
    if (request.cells.empty()) {
        result.ok = true;
        return result;
    }

    DayIssuePlan plan = planDayIssue(conn, request);
    if (!plan.ok()) {
        result.error = plan.error;
        return result;
    }
    std::vector<qint64> planned; // the line of each planned document
    for (PlannedIssue& p : plan.issues) {
        // Leads from the document back to its line: cell 3 is issued[2]. Taking the line from the
        // cell number does not rely on the plan keeping the cells' order.
        const StoredLine& l = issued[size_t(p.cell.cell - 1)];
        planned.push_back(l.id);
        // A reference into the plan, so the changes below reach the documents that are posted.
        stock::IssueDocument& d = p.document;
        // The line editor's totals: nutrients from the articles, allergens of the recipe.
        d.valuesGiven = false;
        for (const char* f : {"DATUM", "FIZ_HAT", "TELJ_DAT"})
            d.head.insert(QLatin1String(f), headDate);
        d.head.insert(QStringLiteral("TELJESITVE"), l.datum);
    }

    const DayIssueResult posted = postDayIssue(conn, plan, month, {}, numberLines(conn, planned));
    if (!posted.ok) {
        result.error = posted.error;
        return result;
    }
    result.ok = true;
    result.numbers = posted.numbers;
    result.skippedText = posted.skippedText;
    return result;
}

} // namespace menus
