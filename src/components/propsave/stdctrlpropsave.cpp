/*
 * Saves and restores the state of common Qt controls, one file section per control, named by the
 * key. kindOf() sorts an object into a Kind by its class or by a declared property, and
 * ProcessComponent() uses that to pick the keys and the setter. On a read the control's present
 * value is passed as the default, so a missing key leaves it as it is. Lists and combo boxes
 * restore their items before the selection, because the stored index refers to the stored items.
 */
#include "components/propsave/stdctrlpropsave.h"

#include "components/propsave/propsavefile.h"
#include "components/zelkcompconfig.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// A kind stands for one way of storing a value, not for one class: Memo covers both text editors,
// Pages both tab and stacked widgets, and RadioGroup and ColorBox are known only by a property.
enum class Kind {
    None,
    Memo,
    ListBox,
    ComboBox,
    CheckBox,
    RadioGroup,
    RadioButton,
    Edit,
    MenuItem,
    TabBar,
    Pages,
    ColorBox,
    DatePicker
};

// Only properties declared with Q_PROPERTY are found, not dynamic ones, and the type must match
// exactly: an enum "itemIndex" does not count as an int.
bool hasProperty(const QObject* o, const char* name, int type) {
    const int i = o->metaObject()->indexOfProperty(name);
    return i >= 0 && o->metaObject()->property(i).typeId() == type;
}

// The first matching class decides, in the order of the library's table.
Kind kindOf(const QObject* o) {
    // The order matters for classes that fit several tests. A combo box with a "color" property is
    // still a ComboBox and stores its index or text, while a date editor with one becomes a
    // ColorBox, since that test comes before the date test.
    if (qobject_cast<const QPlainTextEdit*>(o) || qobject_cast<const QTextEdit*>(o)) return Kind::Memo;
    if (qobject_cast<const QListWidget*>(o)) return Kind::ListBox;
    if (qobject_cast<const QComboBox*>(o)) return Kind::ComboBox;
    if (qobject_cast<const QCheckBox*>(o)) return Kind::CheckBox;
    if (hasProperty(o, "itemIndex", QMetaType::Int)) return Kind::RadioGroup;
    if (qobject_cast<const QRadioButton*>(o)) return Kind::RadioButton;
    if (qobject_cast<const QLineEdit*>(o)) return Kind::Edit;
    if (qobject_cast<const QAction*>(o)) return Kind::MenuItem;
    if (qobject_cast<const QTabBar*>(o)) return Kind::TabBar;
    if (qobject_cast<const QTabWidget*>(o) || qobject_cast<const QStackedWidget*>(o)) return Kind::Pages;
    if (hasProperty(o, "color", QMetaType::QColor)) return Kind::ColorBox;
    if (qobject_cast<const QDateTimeEdit*>(o)) return Kind::DatePicker;
    return Kind::None;
}

// True when the item texts must stay out of the file; the selection is still stored. The
// configured text may stand anywhere in the object name, in either case. The empty test is needed
// because every name contains the empty string, which would block all controls.
bool itemsBlocked(const QObject* o) {
    const QString suffix = GlobalCfg().PropSaveCfg.Suffix_BlockSaveItems;
    return !suffix.isEmpty() && o->objectName().contains(suffix, Qt::CaseInsensitive);
}

QStringList listItems(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// A list whose items show check boxes (every list item is user-checkable by
// default; only one with a check state shows a box).
bool isCheckList(const QListWidget* l) {
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->data(Qt::CheckStateRole).isValid()) return true;
    return false;
}

void processListBox(TPropSaveAction action, TPropSaveFile& f, QListWidget* l, const QString& key) {
    const bool multi = l->selectionMode() == QAbstractItemView::MultiSelection ||
                       l->selectionMode() == QAbstractItemView::ExtendedSelection;
    // Decided before the items can be rebuilt: addItems() creates items without a check state, so
    // asking later would lose the boxes of a check list.
    const bool check = isCheckList(l);
    if (action == psaRead) {
        if (!itemsBlocked(l)) {
            // The present items go in as the default, since ReadStrings() leaves the list alone
            // when nothing is stored. The rebuild is skipped for equal texts, because clear()
            // would drop icons, item data and the selection.
            QStringList items = listItems(l);
            f.ReadStrings(key, items);
            if (items != listItems(l)) {
                l->clear();
                l->addItems(items);
            }
        }
        if (multi) {
            // Runs over the items now in the list, so Selected keys beyond the last row are not
            // read.
            for (int i = 0; i < l->count(); ++i)
                l->item(i)->setSelected(
                    f.ReadBool(key, QStringLiteral("Selected%1").arg(i), l->item(i)->isSelected()));
        } else {
            l->setCurrentRow(f.ReadInteger(key, QStringLiteral("ItemIndex"), l->currentRow()));
        }
        if (check)
            for (int i = 0; i < l->count(); ++i) {
                const bool on = f.ReadBool(key, QStringLiteral("Checked%1").arg(i),
                                           l->item(i)->checkState() == Qt::Checked);
                // Each item gets a check state here, so one that had no box before shows one after
                // a read.
                l->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            }
        return;
    }
    if (!itemsBlocked(l)) f.WriteStrings(key, listItems(l));
    if (multi)
        for (int i = 0; i < l->count(); ++i)
            f.WriteBool(key, QStringLiteral("Selected%1").arg(i), l->item(i)->isSelected());
    else
        f.WriteInteger(key, QStringLiteral("ItemIndex"), l->currentRow());
    if (check)
        for (int i = 0; i < l->count(); ++i)
            f.WriteBool(key, QStringLiteral("Checked%1").arg(i), l->item(i)->checkState() == Qt::Checked);
}

void processComboBox(TPropSaveAction action, TPropSaveFile& f, QComboBox* c, const QString& key) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    if (action == psaRead) {
        if (!itemsBlocked(c)) {
            QStringList read = items;
            f.ReadStrings(key, read);
            if (read != items) {
                // Clearing and refilling changes the edit text, so it is put back; it then serves
                // as the default when no "Text" key is stored.
                const QString text = c->currentText();
                c->clear();
                c->addItems(read);
                if (c->isEditable()) c->setCurrentText(text);
            }
        }
        // An editable box stores its text, as the user may have typed something that is not among
        // the items; a fixed one stores the index, with -1 for no selection.
        if (c->isEditable())
            c->setCurrentText(f.ReadString(key, QStringLiteral("Text"), c->currentText()));
        else
            c->setCurrentIndex(f.ReadInteger(key, QStringLiteral("ItemIndex"), c->currentIndex()));
        return;
    }
    if (!itemsBlocked(c)) f.WriteStrings(key, items);
    if (c->isEditable())
        f.WriteString(key, QStringLiteral("Text"), c->currentText());
    else
        f.WriteInteger(key, QStringLiteral("ItemIndex"), c->currentIndex());
}

// A memo's lines; a read without stored lines keeps the text.
void processMemo(TPropSaveAction action, TPropSaveFile& f, QObject* o, const QString& key) {
    // kindOf() has made sure that one of the two casts succeeds, so the other branch can use its
    // pointer without a test.
    auto* plain = qobject_cast<QPlainTextEdit*>(o);
    auto* rich = qobject_cast<QTextEdit*>(o);
    const QString text = plain ? plain->toPlainText() : rich->toPlainText();
    // Splitting an empty text would give one empty line, so an empty memo is stored as no lines. A
    // text "a", "b" with a closing line break splits into "a", "b" and "", and joining these gives
    // the same text again.
    QStringList lines = text.isEmpty() ? QStringList() : text.split(u'\n');
    if (action == psaRead) {
        // Returning early also matters for an unchanged text: setPlainText() would drop the
        // formatting, the cursor position and the undo history.
        if (!f.ValueExists(key, QStringLiteral("ItemsCount"))) return;
        f.ReadStrings(key, lines);
        const QString joined = lines.join(u'\n');
        if (plain)
            plain->setPlainText(joined);
        else
            rich->setPlainText(joined);
    } else {
        f.WriteStrings(key, lines);
    }
}

// The page shown of a tab or stacked widget.
void processPages(TPropSaveAction action, TPropSaveFile& f, QObject* o, const QString& key) {
    auto* tabs = qobject_cast<QTabWidget*>(o);
    auto* stack = qobject_cast<QStackedWidget*>(o);
    const int index = tabs ? tabs->currentIndex() : stack->currentIndex();
    if (action == psaRead) {
        // Qt ignores an index that does not exist: with 4 stored and three pages left, the current
        // page stays.
        const int v = f.ReadInteger(key, QStringLiteral("ItemIndex"), index);
        if (tabs)
            tabs->setCurrentIndex(v);
        else
            stack->setCurrentIndex(v);
    } else {
        f.WriteInteger(key, QStringLiteral("ItemIndex"), index);
    }
}

// A date and, on a checkable picker, its check.
void processDatePicker(TPropSaveAction action, TPropSaveFile& f, QObject* o, const QString& key) {
    auto* d = qobject_cast<QDateTimeEdit*>(o);
    // Only the day is kept, stored with midnight as its time; a read takes just the date part
    // back, and setDate() ignores an invalid date.
    const QDateTime day(d->date(), QTime(0, 0));
    const bool checkable = hasProperty(o, "checked", QMetaType::Bool);
    if (action == psaRead) {
        // Taken before setDate(), so a picker that changes its check when the date is set does not
        // turn that into the default. The check is written after the date for the same reason.
        const bool checked = checkable ? o->property("checked").toBool() : true;
        d->setDate(f.ReadDateTime(key, QStringLiteral("Date"), day).date());
        if (checkable) o->setProperty("checked", f.ReadBool(key, QStringLiteral("DateChecked"), checked));
    } else {
        f.WriteDateTime(key, QStringLiteral("Date"), day);
        if (checkable) f.WriteBool(key, QStringLiteral("DateChecked"), o->property("checked").toBool());
    }
}

} // namespace

TStdCtrlPropSave::TStdCtrlPropSave(QObject* owner) : TCustomPropSave(owner) {}

// The null test has to come first, as kindOf() dereferences the object.
bool TStdCtrlPropSave::CanSave(QObject* component) const {
    return component && kindOf(component) != Kind::None;
}

void TStdCtrlPropSave::ProcessComponent(TPropSaveAction action, TPropSaveFile& f, QObject* o,
                                        const QString& key) {
    const Kind kind = kindOf(o);
    if (kind == Kind::None) return;
    // Handled before the switch because the code below treats each action other than psaRead as a
    // save, and a delete would write the section instead of removing it.
    if (action == psaDelete) {
        f.EraseSection(key);
        return;
    }
    const bool read = action == psaRead;
    switch (kind) {
    case Kind::Memo:
        processMemo(action, f, o, key);
        break;
    case Kind::ListBox:
        processListBox(action, f, qobject_cast<QListWidget*>(o), key);
        break;
    case Kind::ComboBox:
        processComboBox(action, f, qobject_cast<QComboBox*>(o), key);
        break;
    case Kind::CheckBox: {
        auto* c = qobject_cast<QCheckBox*>(o);
        // The stored numbers are 0 unchecked, 1 checked, 2 partly checked, while Qt::CheckState
        // has 1 and 2 the other way round, so a cast would swap them. An unknown number, such as
        // 7, reads as unchecked.
        const int state =
            c->checkState() == Qt::Checked ? 1 : (c->checkState() == Qt::PartiallyChecked ? 2 : 0);
        if (read) {
            const int s = f.ReadInteger(key, QStringLiteral("State"), state);
            c->setCheckState(s == 1 ? Qt::Checked : (s == 2 ? Qt::PartiallyChecked : Qt::Unchecked));
        } else {
            f.WriteInteger(key, QStringLiteral("State"), state);
        }
        break;
    }
    case Kind::RadioGroup: {
        // Reached only through the property system, so a group widget of any class works if it
        // declares an int "itemIndex".
        const int index = o->property("itemIndex").toInt();
        if (read)
            o->setProperty("itemIndex", f.ReadInteger(key, QStringLiteral("ItemIndex"), index));
        else
            f.WriteInteger(key, QStringLiteral("ItemIndex"), index);
        break;
    }
    case Kind::RadioButton: {
        auto* r = qobject_cast<QRadioButton*>(o);
        // In an exclusive group Qt ignores unchecking the checked button. The choice moves when
        // the button stored as true is read, which unchecks its siblings, so the buttons may come
        // in any order.
        if (read)
            r->setChecked(f.ReadBool(key, QStringLiteral("Checked"), r->isChecked()));
        else
            f.WriteBool(key, QStringLiteral("Checked"), r->isChecked());
        break;
    }
    case Kind::Edit: {
        auto* e = qobject_cast<QLineEdit*>(o);
        if (read)
            e->setText(f.ReadString(key, QStringLiteral("Text"), e->text()));
        else
            f.WriteString(key, QStringLiteral("Text"), e->text());
        break;
    }
    case Kind::MenuItem: {
        // An action is not a widget, which is why these functions take a QObject. One that is not
        // checkable reports false and stores that.
        auto* a = qobject_cast<QAction*>(o);
        if (read)
            a->setChecked(f.ReadBool(key, QStringLiteral("Checked"), a->isChecked()));
        else
            f.WriteBool(key, QStringLiteral("Checked"), a->isChecked());
        break;
    }
    case Kind::TabBar: {
        auto* t = qobject_cast<QTabBar*>(o);
        if (read)
            t->setCurrentIndex(f.ReadInteger(key, QStringLiteral("ItemIndex"), t->currentIndex()));
        else
            f.WriteInteger(key, QStringLiteral("ItemIndex"), t->currentIndex());
        break;
    }
    case Kind::Pages:
        processPages(action, f, o, key);
        break;
    case Kind::ColorBox: {
        // The property holds a QColor and the file a TColor number, so the value is converted in
        // both directions and the default is given as a TColor too.
        const TColor c = fromQColor(o->property("color").value<QColor>());
        if (read)
            o->setProperty("color", toQColor(f.ReadInteger(key, QStringLiteral("Color"), c)));
        else
            f.WriteInteger(key, QStringLiteral("Color"), c);
        break;
    }
    case Kind::DatePicker:
        processDatePicker(action, f, o, key);
        break;
    case Kind::None:
        break;
    }
}

#include "moc_stdctrlpropsave.cpp"
