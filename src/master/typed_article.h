#pragma once
// The code typed into the code cell of a line (receipt, issue, correction,
// recipe) decides the article. The whole code (case and trailing blanks
// ignored) takes its article; a code that only begins an article's code
// opens the article picker on the first such article in code order, as a
// person searching expects; a code that begins none is refused by name and
// never replaced by whatever row the picker happens to show.
#include "platform/db/connection.h"

#include <QString>

namespace articles {

struct TypedCode {
    enum class Match { Empty, Exact, Prefix, Unknown };
    Match match = Match::Empty;
    QString typed; // the typed text, trimmed
    QString code;  // the article's code as stored: the exact one, or the first that begins with it
    bool found() const { return match == Match::Exact || match == Match::Prefix; }
};

// Looks the typed text up in the article master (cikktorzs).
TypedCode lookUpTypedCode(db::Connection& conn, const QString& typed);

// A six-character code is the short form of an eleven-character one: "00000" before it.
QString completedCode(const QString& typed);

// "A(z) <kód> cikkszám nincs a cikktörzsben."
QString unknownCodeMessage(const QString& code);

} // namespace articles
