#include "master/typeahead.h"

#include "common/settings.h"

#include <QLineEdit>

namespace typeahead {

bool step(QLineEdit& edit, QChar typed, const std::function<bool(QString& text)>& find) {
    QString text = edit.text();
    if (!typed.isNull()) text += typed;
    const bool found = find(text);
    edit.setText(text);
    return found;
}

bool headCode(db::DataSet& heads, QString& text) {
    const bool found =
        heads.isActive() && heads.locate(QStringLiteral("KOD"), text, session::current().keresopcio);
    if (!found || text.size() > 8) text.clear();
    return found;
}

} // namespace typeahead

namespace articles {

namespace {

bool orderedBy(const db::DataSet& t, const QString& fields) {
    return t.indexFieldNames().trimmed().compare(fields.trimmed(), Qt::CaseInsensitive) == 0;
}

void orderBy(db::DataSet& t, const QString& fields) {
    if (!orderedBy(t, fields)) t.setIndexFieldNames(fields);
}

bool fits(db::DataSet& t, const QString& field, const QString& text) {
    return !field.isEmpty() && !t.isEmpty() && text.size() <= t.field(field).asString().size();
}

// The first row in the column's order that begins with the text.
bool findIn(db::DataSet& t, const QString& field, const QString& text) {
    if (!t.locate(field, text, db::kPrefixLookup)) return false;
    if (!orderedBy(t, field)) {
        t.setIndexFieldNames(field);
        t.locate(field, text, db::kPrefixLookup);
    }
    return true;
}

} // namespace

coderules::Found guardedTypeAhead(db::DataSet& t, QString& text, const QString& codeField,
                                  const QString& nameField, const QString& restoreOrder) {
    // Both limits are measured on the row that is current before the search.
    const bool codeFits = fits(t, codeField, text);
    const bool nameFits = fits(t, nameField, text);
    if (codeFits && findIn(t, codeField, text)) return coderules::Found::Code;
    if (nameFits && findIn(t, nameField, text)) return coderules::Found::Name;
    text.clear();
    orderBy(t, restoreOrder);
    return coderules::Found::Nothing;
}

} // namespace articles
