/*
 * Moves a table's cursor to the row that matches what the user types. For the head grids a key
 * goes from headGridKey through headCodeStep to step, which extends the edit's text, has headCode
 * look it up and puts the outcome back into the edit. searchBox builds such an edit with its
 * focus-coloured frame. guardedTypeAhead works on a plain text instead and may also change the
 * table's order, which it keeps on a hit and resets on a miss.
 */
#include "master/typeahead.h"

#include "common/settings.h"
#include "master/recipe_keys.h"
#include "platform/ui/frameborder.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace typeahead {

namespace {

// Paints the search box's frame white while its edit has the focus.
class FocusFrame : public QObject {
  public:
    // The edit is the parent, so the filter lives exactly as long as the widget it watches.
    FocusFrame(QLineEdit* edit, QFrame* frame) : QObject(edit), m_frame(frame) {
        edit->installEventFilter(this);
        ui::setFrameBorder(frame, kUnfocused);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) ui::setFrameBorder(m_frame, Qt::white);
        if (e->type() == QEvent::FocusOut) ui::setFrameBorder(m_frame, kUnfocused);
        // The event is only observed; returning true would keep the focus change from the edit
        // itself.
        return false;
    }

  private:
    static constexpr QColor kUnfocused{192, 192, 192};
    QFrame* m_frame;
};

} // namespace

bool step(QLineEdit& edit, QChar typed, const std::function<bool(QString& text)>& find) {
    QString text = edit.text();
    if (!typed.isNull()) text += typed;
    const bool found = find(text);
    edit.setText(text);
    return found;
}

// The result tells whether a head was located, not whether the text survived: a match on nine
// characters returns true with the text emptied, so the next character starts a new search.
bool headCode(db::DataSet& heads, QString& text) {
    const bool found =
        heads.isActive() && heads.locate(QStringLiteral("KOD"), text, session::current().keresopcio);
    if (!found || text.size() > 8) text.clear();
    return found;
}

// Upper-casing a null character leaves it null, so step still adds nothing and just repeats the
// search with the present text.
bool headCodeStep(QLineEdit& edit, db::DataSet& heads, QChar typed) {
    return step(edit, typed.toUpper(), [&heads](QString& text) { return headCode(heads, text); });
}

// Returns true for a typed character even when the search finds nothing, because the key has been
// used up. Arrows, Backspace and other keys without printable text return false and stay with the
// caller.
bool headGridKey(QKeyEvent& e, QLineEdit& edit, db::DataSet& heads, const std::function<void()>& close) {
    if (recipes::isKey(e, Qt::Key_Escape) || recipes::isKey(e, Qt::Key_Return)) {
        close();
        return true;
    }
    const QString t = e.text();
    if (t.size() == 1 && t.at(0).isPrint() &&
        (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        headCodeStep(edit, heads, t.at(0));
        return true;
    }
    return false;
}

SearchBox searchBox(QWidget* owner, QBoxLayout& row, const QString& caption, const QString& frameName,
                    int width) {
    row.addWidget(new QLabel(caption, owner));
    auto* frame = new QFrame(owner);
    frame->setObjectName(frameName);
    (new QHBoxLayout(frame))->setContentsMargins(3, 3, 3, 3);
    auto* edit = new QLineEdit(frame);
    edit->setObjectName(QStringLiteral("betuk"));
    edit->setFixedWidth(width);
    frame->layout()->addWidget(edit);
    // Not a leak: the object attaches itself to the edit as its child.
    new FocusFrame(edit, frame);
    row.addWidget(frame);
    return {frame, edit};
}

} // namespace typeahead

namespace articles {

namespace {

// Blanks around the list and letter case are ignored, so a mere difference in spelling does not
// cause a costly re-sort.
bool orderedBy(const db::DataSet& t, const QString& fields) {
    return t.indexFieldNames().trimmed().compare(fields.trimmed(), Qt::CaseInsensitive) == 0;
}

void orderBy(db::DataSet& t, const QString& fields) {
    if (!orderedBy(t, fields)) t.setIndexFieldNames(fields);
}

// A text longer than the current row's value in the column is not searched there: on a row with
// code "00012", six characters rule the code column out. An empty field name or an empty table
// rules it out too.
bool fits(db::DataSet& t, const QString& field, const QString& text) {
    return !field.isEmpty() && !t.isEmpty() && text.size() <= t.field(field).asString().size();
}

// The first row in the column's order that begins with the text.
bool findIn(db::DataSet& t, const QString& field, const QString& text) {
    if (!t.locate(field, text, db::kPrefixLookup)) return false;
    // The row found in the old order need not be the first match in the new one, so the look-up is
    // repeated after re-ordering.
    if (!orderedBy(t, field)) {
        t.setIndexFieldNames(field);
        t.locate(field, text, db::kPrefixLookup);
    }
    return true;
}

} // namespace

// The code column wins: a text that begins both a code and a name gives Found::Code, and the name
// column is not tried. On a hit the text is left as it is.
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
