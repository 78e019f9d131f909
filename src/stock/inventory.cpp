/*
 * Fills the stock-taking sheet in the table leltar and turns the counts entered there into two
 * correction documents. buildInventorySheet reads the articles and their last receipts, has
 * sheetRows turn them into literal SQL rows and replaces the table through the journal, all under
 * one lock. bookInventory lets BookingPlan::refusal decide whether there is work, gathers
 * surpluses and shortages into two document changes, posts them in a single call and then marks
 * the rows. The two halves meet in leltar, where BEIRVA is 0 on a new sheet and 1 after a posting.
 */
#include "stock/inventory.h"

#include "common/journal.h"
#include "platform/db/tablelock.h"
#include "stock/article_index.h"
#include "stock/closing_sql.h"
#include "stock/movement_journal.h"
#include "stock/posting.h"
#include "stock/stock_rules.h"

#include <QHash>

namespace stock {

namespace {

const QString kRaise = QStringLiteral("125");
const QString kLower = QStringLiteral("225");

// A NULL mark counts as unbooked like 0, and the expression itself never yields NULL, so SUM(NOT
// ...) counts exactly the booked rows. The brackets are needed because the queries combine it with
// AND and NOT.
constexpr const char* kUnbooked = "(BEIRVA IS NULL OR BEIRVA = 0)";

} // namespace

QString newSheetQuestion() {
    return QStringLiteral(" Valóban uj leltárt kiván nyitni ?");
}

QString bookStockQuestion() {
    return QStringLiteral(" Tartalmazza a leltáriv a készleteket ?");
}

QString sheetDoneText() {
    return QStringLiteral("A leltártörzs szerkesztése befejeződőtt.");
}

QString bookingQuestion() {
    return QStringLiteral(" Bekönyveli a leltáreltéréseket ?");
}

QString bookingDoneText() {
    return QStringLiteral("Leltáreltérések bevezetése megtörtént.");
}

QString uncountedQuestion(int rows) {
    return QStringLiteral("A leltárív %1 sorában nincs kitöltve a leltározott mennyiség. Ezek a sorok 0 "
                          "leltározott készlettel könyvelődjenek (a teljes gépi készletük hiányként)?\n"
                          "Nem: ezek a sorok most nem könyvelődnek, a mennyiségük később is felvihető.")
        .arg(rows);
}

namespace {

// The last receipt line of each article: the latest day, then the last
// entered. Article key -> "yyyymmdd" + line id.
QHash<QString, QString> lastReceiptLines(db::Connection& conn) {
    QHash<QString, QString> lastLine;
    auto r = conn.select(QStringLiteral("SELECT MIN(CIKKSZAM), MAX(CONCAT(IFNULL(DATE_FORMAT(DATUM, "
                                        "'%Y%m%d'), '00000000'), LPAD(id, 11, '0'))) "
                                        "FROM kbtet GROUP BY BINARY CIKKSZAM"));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QString key = articleKey(r->value(i, 0).toString());
        const QString last = r->value(i, 1).toString();
        // BINARY groups each spelling of a code separately, while articleKey can fold several of
        // them into one key; the greater text then wins. A key not met before compares as an empty
        // text, so its first value is stored.
        if (last > lastLine.value(key)) lastLine.insert(key, last);
    }
    return lastLine;
}

// The documents of those lines, and the supplier and invoice number of each document.
struct LastDocuments {
    QHash<QString, QString> lineKod;                   // line id -> document number
    QHash<QString, std::pair<QString, QString>> heads; // folded number -> (AVKOD, BIZSZAM)
};

void readDocumentHeads(db::Connection& conn, const QVariantList& kods, LastDocuments& docs) {
    QStringList marks;
    for (qsizetype i = 0; i < kods.size(); ++i)
        marks << QStringLiteral("?");
    auto h =
        conn.select(QStringLiteral("SELECT KOD, AVKOD, BIZSZAM FROM kulbefej WHERE KOD IN (%1) ORDER BY id")
                        .arg(marks.join(QLatin1Char(','))),
                    kods);
    for (size_t i = 0; i < h->rowCount(); ++i) {
        const QString key = articleKey(h->value(i, 0).toString());
        if (!docs.heads.contains(key))
            docs.heads.insert(key, {h->value(i, 1).toString(), h->value(i, 2).toString()});
    }
}

// Looks up only what sheetRows will use. The same tests on rounded stock and on the first article
// of a code stand there, so the two must change together.
LastDocuments lastDocuments(db::Connection& conn, const ArticleIndex& articles,
                            const QHash<QString, QString>& lastLine) {
    LastDocuments docs;
    QStringList ids;
    for (const ArticleInfo& a : articles.rows())
        if (roundQuantity(a.keszlet) != 0 && articles.isFirstOfCode(a))
            if (const QString last = lastLine.value(articleKey(a.kod)); !last.isEmpty())
                ids << QString::number(last.mid(8).toLongLong());
    // Each id is the text after the eight date digits without its leading zeros:
    // 2024030500000000123 gives 123. Blocks of 1000 keep the statements bounded; 2500 ids take
    // three queries.
    for (int from = 0; from < ids.size(); from += 1000) {
        auto lines = conn.select(QStringLiteral("SELECT id, KOD FROM kbtet WHERE id IN (%1)")
                                     .arg(ids.mid(from, 1000).join(QLatin1Char(','))));
        QVariantList kods;
        for (size_t i = 0; i < lines->rowCount(); ++i) {
            docs.lineKod.insert(lines->value(i, 0).toString(), lines->value(i, 1).toString());
            kods << lines->value(i, 1);
        }
        if (!kods.isEmpty()) readDocumentHeads(conn, kods, docs);
    }
    return docs;
}

// One sheet row of each article with stock, as literal values.
QStringList sheetRows(db::Connection& conn, const ArticleIndex& articles,
                      const QHash<QString, QString>& lastLine, const LastDocuments& docs,
                      bool withBookStock) {
    QStringList rows;
    auto text = [&](const QString& t, int width) {
        return t.isEmpty() ? QStringLiteral("NULL") : textLiteral(conn, t, width);
    };
    for (const ArticleInfo& a : articles.rows()) {
        // Zero is tested after rounding, so a remainder that rounds away gives no row, while a
        // negative stock still gets one.
        const double q = roundQuantity(a.keszlet);
        if (q == 0) continue;
        QString utbsz, avkod, bizszam;
        if (articles.isFirstOfCode(a)) {
            const QString last = lastLine.value(articleKey(a.kod));
            if (!last.isEmpty()) {
                utbsz = docs.lineKod.value(QString::number(last.mid(8).toLongLong()));
                const auto head = docs.heads.value(articleKey(utbsz));
                avkod = head.first;
                bizszam = head.second;
            }
        }
        // The order of the values must match the column list in writeInventorySheet; the closing 0
        // is BEIRVA.
        rows << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,0)")
                    .arg(textLiteral(conn, hu::withoutTrailingBlanks(a.kod), 11), sqlNumber(q),
                         // No count is below zero: a negative book quantity is never pre-filled.
                         withBookStock && q >= 0 ? sqlNumber(q) : QStringLiteral("NULL"),
                         sqlNumber(a.egysegar), text(a.szamlaszam, 5), text(avkod, 5), text(utbsz, 8),
                         text(bizszam, 30), text(a.helyseg, 20), text(a.polc, 20), text(a.sorszama, 20));
    }
    return rows;
}

// Kept whole by the journal: a failure or a kill leaves the earlier sheet.
void writeInventorySheet(db::Connection& conn, const QStringList& rows) {
    journal::Entry entry;
    entry.what = QStringLiteral("Leltártörzs készítése");
    entry.during = QStringLiteral("a leltártörzs készítése");
    entry.undone =
        QStringLiteral("a leltártörzs nem készült el, a korábbi leltártörzs változatlan állapotában van");
    // leltar is also listed under whole because all of its rows are replaced. The caller must
    // already hold the lock on both tables named here.
    entry.tables = {QStringLiteral("leltar"), journal::kTable};
    entry.whole = {QStringLiteral("leltar")};
    journal::keepWhole(conn, entry, [&] {
        conn.exec(QStringLiteral("DELETE FROM leltar"));
        conn.insertLiteralRows(QStringLiteral("leltar"),
                               {QStringLiteral("CIKKSZAM"), QStringLiteral("KESZLET"),
                                QStringLiteral("LKESZLET"), QStringLiteral("EGYSEGAR"),
                                QStringLiteral("RAKTARSZAM"), QStringLiteral("AVKOD"),
                                QStringLiteral("UTBSZ"), QStringLiteral("BIZSZAM"), QStringLiteral("HELYSEG"),
                                QStringLiteral("POLC"), QStringLiteral("SORSZAMA"), QStringLiteral("BEIRVA")},
                               rows);
    });
}

} // namespace

SheetResult buildInventorySheet(db::Connection& conn, bool withBookStock) {
    SheetResult result;
    try {
        // Stock, receipts and document heads are read under the same lock that covers the write,
        // so the sheet shows one consistent state. The first list holds the tables that are
        // written, the second those that are only read.
        db::TableLock lock(
            conn, {QStringLiteral("leltar"), journal::kTable},
            {QStringLiteral("cikktorzs"), QStringLiteral("kbtet"), QStringLiteral("kulbefej")});
        const ArticleIndex articles = ArticleIndex::read(conn);
        const QHash<QString, QString> lastLine = lastReceiptLines(conn);
        const LastDocuments docs = lastDocuments(conn, articles, lastLine);
        const QStringList rows = sheetRows(conn, articles, lastLine, docs, withBookStock);
        writeInventorySheet(conn, rows);
        result.rows = int(rows.size());
    } catch (const journal::Failure& e) {
        result.error = e.text();
        return result;
    } catch (const db::DbError& e) {
        result.error = QStringLiteral("A leltártörzs nem készült el: %1\nKészítse el újra.").arg(e.text());
        return result;
    }
    result.ok = true;
    return result;
}

// The order of the tests picks the message. With 40 rows booked, 3 uncounted and none to book,
// withUncounted false passes over the already-booked text and reports the 3 missing counts;
// withUncounted true returns an empty text.
QString BookingPlan::refusal(bool withUncounted) const {
    if (toBook > 0 || (withUncounted && uncounted > 0)) return QString();
    if (booked > 0 && uncounted == 0)
        return QStringLiteral(
            "A leltáreltérések már el vannak könyvelve; újra nem könyvelhetők. Új leltárhoz "
            "készítsen új leltártörzset (3.9.1).");
    if (uncounted > 0)
        return QStringLiteral(
                   "Nincs elkönyvelhető sor: a még nem könyvelt %1 sorban nincs kitöltve a leltározott "
                   "mennyiség (3.9.3).")
            .arg(uncounted);
    return QStringLiteral("A leltárív üres: előbb készítse el a leltártörzset (3.9.1).");
}

BookingPlan planInventoryBooking(db::Connection& conn) {
    BookingPlan plan;
    // The one argument fills all three places of the marker. On an empty sheet each SUM is NULL,
    // which toInt turns into 0, and refusal then reports an empty sheet.
    auto r =
        conn.select(QStringLiteral("SELECT SUM(%1 AND LKESZLET IS NOT NULL), SUM(%1 AND LKESZLET IS NULL), "
                                   "SUM(NOT %1) FROM leltar")
                        .arg(QLatin1String(kUnbooked)));
    plan.toBook = r->value(0, 0).toInt();
    plan.uncounted = r->value(0, 1).toInt();
    plan.booked = r->value(0, 2).toInt();
    return plan;
}

// The checks for work and for the movement kinds run before the posting, so their errors mean that
// nothing was booked. Marking the rows is a separate step after the posting, with an error text of
// its own.
BookingResult bookInventory(db::Connection& conn, bool uncountedAsZero, const QDate& day) {
    BookingResult result;
    const BookingPlan plan = planInventoryBooking(conn);
    if (const QString r = plan.refusal(uncountedAsZero); !r.isEmpty()) {
        result.error = r;
        return result;
    }
    // Both kinds are required even if the counts turn out to need only one of them, because both
    // document heads are always built.
    for (const QString& kind : {kRaise, kLower})
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM belsomozgasok WHERE KOD = ?"), {kind})
                .toLongLong() == 0) {
            result.error =
                QStringLiteral("A(z) %1 mozgásnem hiányzik (1.7 Saját hatáskörü mozgásnemek); vegye "
                               "fel, majd könyveljen újra. Nem történt könyvelés.")
                    .arg(kind);
            return result;
        }
    const QString mainStore =
        conn.scalar(QStringLiteral("SELECT RAKTARSZAM FROM `system` ORDER BY id LIMIT 1"))
            .toString()
            .trimmed();
    const ArticleIndex articles = ArticleIndex::read(conn);
    auto rows =
        conn.select(QStringLiteral("SELECT id, CIKKSZAM, KESZLET, LKESZLET, EGYSEGAR FROM leltar WHERE %1 "
                                   "ORDER BY CIKKSZAM, id")
                        .arg(QLatin1String(kUnbooked)));
    DocumentChange raise, lower;
    double raiseTotal = 0, lowerTotal = 0;
    QStringList booked;
    for (size_t i = 0; i < rows->rowCount(); ++i) {
        // NULL and 0 differ here: an entered 0 is a real count and books a positive book quantity
        // as a full shortage, while NULL is skipped unless uncountedAsZero is set.
        const bool counted = !rows->value(i, 3).isNull();
        if (!counted && !uncountedAsZero) continue;
        // Noted before the difference is known, so a row whose count equals the book quantity is
        // marked too although it yields no line. rowsBooked can therefore exceed the two line
        // counts together.
        booked << rows->value(i, 0).toString();
        const QString code = rows->value(i, 1).toString();
        const double book = rows->value(i, 2).toDouble();
        const double count = counted ? rows->value(i, 3).toDouble() : 0.0;
        const double price = rows->value(i, 4).toDouble();
        // The sign chooses the document and the line holds the absolute value: book 12.5 and count
        // 10 give -2.5, so a line of 2.5 goes into lower, worth 500 at a price of 200.
        const double diff = roundQuantity(count - book);
        if (diff == 0) continue;
        const double q = diff > 0 ? diff : -diff;
        // An article no longer in the index still gets its line, with name and unit empty; what
        // the posting leaves out comes back through skippedText.
        const ArticleInfo* a = articles.find(code);
        Values line{{QStringLiteral("CIKKSZAM"), code},
                    {QStringLiteral("NEV"), a ? a->nev : QString()},
                    {QStringLiteral("MEGYSEG"), a ? a->megyseg : QString()},
                    {QStringLiteral("EGYSEGAR"), price},
                    {QStringLiteral("KESZLET"), q},
                    {QStringLiteral("ERTEK"), roundQuantity(q * price)}};
        if (diff > 0) {
            raise.lines.push_back(line);
            // The total adds unrounded products and is rounded once in the head, so it can differ
            // slightly from the sum of the rounded ERTEK values.
            raiseTotal += q * price;
        } else {
            lower.lines.push_back(line);
            lowerTotal += q * price;
        }
    }
    auto head = [&](DocumentChange& c, const QString& kind, double total) {
        c.kind = DocKind::Correction;
        c.op = DocumentChange::Op::New;
        c.head = {{QStringLiteral("AVKOD"), kind},
                  {QStringLiteral("RAKTARSZAM"), mainStore},
                  {QStringLiteral("FIZMOD"), QStringLiteral("Készpénz")},
                  {QStringLiteral("DATUM"), day},
                  {QStringLiteral("FIZ_HAT"), day},
                  {QStringLiteral("TELJ_DAT"), day},
                  {QStringLiteral("SZAMLFT"), roundQuantity(total)}};
    };
    head(raise, kRaise, raiseTotal);
    head(lower, kLower, lowerTotal);
    result.increaseLines = int(raise.lines.size());
    result.decreaseLines = int(lower.lines.size());
    const PostResult posted = PostingService(conn).post(std::vector<DocumentChange>{raise, lower});
    if (!posted.ok) {
        result.error = QStringLiteral("A leltáreltérések nem könyvelődtek: %1").arg(posted.error);
        return result;
    }
    result.numbers = posted.numbers;
    result.skippedText = posted.skippedText();
    try {
        db::TableLock lock(conn, {QStringLiteral("leltar")});
        // Only the ids collected above are marked, so rows skipped for a missing count stay open
        // for a later booking.
        for (int from = 0; from < booked.size(); from += 2000)
            conn.exec(QStringLiteral("UPDATE leltar SET BEIRVA = 1 WHERE id IN (%1)")
                          .arg(booked.mid(from, 2000).join(QLatin1Char(','))));
    } catch (const db::DbError& e) {
        // The documents exist at this point, so numbers stays filled although ok is false, and the
        // text warns against booking the sheet again.
        result.error =
            QStringLiteral("A leltáreltérések a(z) %1 bizonylatokkal elkönyvelődtek, de a leltárív "
                           "sorainak megjelölése nem sikerült: %2\nNe könyvelje újra; készítsen új "
                           "leltártörzset.")
                .arg(result.numbers.join(QStringLiteral(", ")), e.text());
        return result;
    }
    result.rowsBooked = int(booked.size());
    result.ok = true;
    return result;
}

} // namespace stock
