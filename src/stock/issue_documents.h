#pragma once
// The commands of the issue document browser that work on many documents
// at once, set-based: the documents' values from their lines (from a
// document to the last, or a day's run), the norm of a portion from the
// work number, the dates of the lines, the refill of a document from its
// recipe (as a modification, so that the stock and the daily summary
// follow) and the closed flag.
#include "stock/posting.h"

#include <QString>
#include <QStringList>

namespace stock::issue {

struct HeadTotals {
    int heads = 0;                  // documents recomputed
    QStringList unknownWorkNumbers; // first three characters without a work number
    // "ismeretlen munkaszam: " and the codes, one line each; "" when none.
    QString unknownText() const;
};

enum class HeadValues {
    Cost,       // SZAMLFT; lines of quantity 0 deleted; NORMA (cost recalculation)
    Totals,     // SZAMLFT, AFA_ERTEK and NORMA (header totals)
    ValueAndVat // SZAMLFT and AFA_ERTEK (a day's run)
};

// Every document from kod to the last in number order.
HeadTotals recomputeFrom(db::Connection& conn, const QString& kod, HeadValues what);
// The documents from kod on, in number order, while their date is kod's.
QStringList dayRunFrom(db::Connection& conn, const QString& kod);
HeadTotals recomputeDocuments(db::Connection& conn, const QStringList& kods, HeadValues what);

// Every line's date := its document's date; the number of lines changed.
int repairLineDates(db::Connection& conn);

// The document's lines replaced by its recipe's (found by whole code):
// quantity = recipe quantity × the document's portions ÷ the recipe's (as
// written when the recipe has none), to cents; the article's price, the
// recipe line's VAT and waste, the nutrients of the quantity (waste rates of
// month, yyyy.mm); the document's values from them. The change is a
// modification for the posting. False when the document or its recipe is
// unknown (error says so).
bool recipeRefill(db::Connection& conn, const QString& kod, const QString& month, DocumentChange& change,
                  QString& error);

// LEZARVA := "L" unless it is so; false when it already was.
bool closeDocument(db::Connection& conn, const QString& kod);

} // namespace stock::issue
