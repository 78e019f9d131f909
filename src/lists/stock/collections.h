#pragma once
// The per-article collections of a period and the suppliers' turnover.
// Each is one grouped query of the period's lines (both ends of the range
// included), written into the scratch columns in one locked step:
// - usage (issue lines) into cikktorzs.MKESZLET and MERTEK: the article
//   walk (5.11) and the line walk (5.11 (B)); the line walk leaves out the
//   lines priced at 1,000,000 or more and names them;
// - purchases (receipt lines): of one supplier when one is given, by the
//   head's supplier (5.12) or by the line's own (5.12 (B));
// - the suppliers' turnover: the heads' net values into ugyfelek.SZAM.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace lists {

enum class Collection { Usage, UsageByLines, Purchases, PurchasesByLines };

struct CollectionResult {
    int articles = 0;    // articles with a figure
    QStringList skipped; // lines left out (code, name, date)
};

// The heading of the message that names the skipped lines.
QString extremePriceHeading();

CollectionResult collect(db::Connection& conn, Collection kind, const QDate& from, const QDate& to,
                         const QString& supplier = QString());
// Zeroes the scratch columns of every article (after the usage lists and 5.12 (B)).
void clearCollection(db::Connection& conn);
// Whether the collection's figures stay in the article master after its list.
bool keepsFigures(Collection kind);

// ugyfelek.SZAM := the sum of the net values of the partner's receipts of the period (0 without any).
// Returns the number of suppliers with a receipt in the period.
int collectSupplierTurnover(db::Connection& conn, const QDate& from, const QDate& to);

} // namespace lists
