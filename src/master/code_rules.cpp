/*
 * Holds the logic of the code tables that works without a window: type-ahead search, substring
 * filters and the check of a new code. searchStep and flagRows work through the caller's dataset,
 * moving its cursor, while codeRefusal asks the database directly. recordFilterAccepts and
 * flagRows both look for a text inside a value, but only the first folds case, through upperAZ.
 */
#include "master/code_rules.h"

#include "platform/base/huformat.h"

namespace coderules {

Found searchStep(db::DataSet& table, QString& text, const SearchRules& rules, const QString& restoreOrder) {
    // The guarded search measures the row that is current before the search.
    auto fits = [&](const QString& field, int limit) {
        if (field.isEmpty()) return false;
        if (limit < 0) return true;
        if (limit == 0) return !table.isEmpty() && text.size() <= table.field(field).asString().size();
        return text.size() <= limit;
    };
    // Both limits are measured before the order changes or a lookup moves the cursor, because a
    // limit of 0 reads the current row. With "1234" current, a text of five characters is not
    // looked up by code.
    const bool codeFits = fits(rules.codeField, rules.codeLimit);
    const bool nameFits = fits(rules.nameField, rules.nameLimit);

    Found found = Found::Nothing;
    table.setIndexFieldNames(rules.codeField);
    if (codeFits && table.locate(rules.codeField, text, db::kPrefixLookup)) {
        found = Found::Code;
    } else if (!rules.nameField.isEmpty()) {
        table.setIndexFieldNames(rules.nameField);
        if (nameFits && table.locate(rules.nameField, text, db::kPrefixLookup)) found = Found::Name;
    }
    if (found == Found::Nothing) text.clear();
    // The text is emptied after the search, so a sixth character is still looked up; found keeps
    // its value, and an empty text does not by itself mean that nothing matched.
    if (rules.resetAfterFive && text.size() > 5) text.clear();
    if (!(rules.keepFoundOrder && found != Found::Nothing)) table.setIndexFieldNames(restoreOrder);
    return found;
}

// Since accented letters are left alone, "alma" matches "ALMA" in the record filter, but "á" does
// not match "Á".
QString upperAZ(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

bool recordFilterAccepts(const QString& value, const QString& filterText) {
    const QString needle = upperAZ(filterText.trimmed());
    if (needle.isEmpty()) return true;
    return upperAZ(value).contains(needle);
}

int flagRows(db::DataSet& table, const QString& column, const QString& flagField, const QString& text) {
    table.checkBrowseMode();
    table.disableControls();
    int flagged = 0;
    try {
        table.first();
        while (!table.eof()) {
            const bool hit =
                !text.isEmpty() && table.field(column).asString().contains(text, Qt::CaseSensitive);
            const db::Field flag = table.field(flagField);
            // A NULL flag is written even when the row is no hit, so every row walked ends with a
            // definite true or false.
            if (flag.isNull() || flag.asBoolean() != hit) {
                table.edit();
                flag.setAsBoolean(hit);
                table.post();
            }
            if (hit) ++flagged;
            table.next();
        }
    } catch (...) {
        // Drops the edit that failed and gives the controls back before the error goes on; rows
        // posted earlier in the loop keep their new flag.
        table.cancel();
        table.enableControls();
        throw;
    }
    table.enableControls();
    return flagged;
}

QString codeRefusal(db::Connection& conn, const QString& table, const QString& keyField, const QString& code,
                    const QVariant& ownId) {
    if (code.trimmed().isEmpty()) return QStringLiteral("A kód nem lehet üres.");
    // The server's comparison narrows the candidates (it also ignores
    // accents); the key rule decides.
    const auto rows =
        conn.select(QStringLiteral("SELECT %2, id FROM %1 WHERE %2 = ?")
                        .arg(db::Connection::quoteIdent(table), db::Connection::quoteIdent(keyField)),
                    {code});
    for (size_t i = 0; i < rows->rowCount(); ++i) {
        // Skipping the row's own id lets a record be saved again with its code unchanged; a new
        // record has a null ownId and is compared with every candidate.
        if (!ownId.isNull() && rows->value(i, 1).toLongLong() == ownId.toLongLong()) continue;
        if (hu::sameKey(rows->value(i, 0).toString(), code))
            return QStringLiteral("Ez a kód már szerepel a táblában: %1").arg(code.trimmed());
    }
    return QString();
}

} // namespace coderules
