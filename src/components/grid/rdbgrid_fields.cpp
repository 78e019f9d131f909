// Per-field settings of the filtering grid: the name and value lists, the
// field-kind tests that painting and input ask, and toggling Boolean cells.
#include "components/dbhelpers.h"
#include "components/grid/rdbgrid.h"
#include "components/html/rhtmlhint.h"
#include "components/pictures/rpictool.h"
#include "components/propsave/meminifile.h"
#include "components/rtools.h"
#include "platform/base/huformat.h"

#include <QSet>

#include <algorithm>

namespace {

// A line of a name list is the name itself.
bool nameListed(const QStringList& list, const QString& name) {
    // Whole-line, case-insensitive match with no trimming: "PRICE" matches "Price", but "PRICE=1"
    // does not. Lists that allow a value are asked through eitherListed or valueIndex instead.
    for (const QString& line : list)
        if (line.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Index of the line "NAME=...", -1 when there is none.
int valueIndex(const QStringList& list, const QString& name) {
    // The first matching line wins, so a later duplicate of the same name has no effect on
    // reading, replacing or deleting.
    for (int i = 0; i < list.size(); ++i) {
        const int eq = list[i].indexOf(u'=');
        // Only the text before the first "=" is compared, and a bare name without "=" is not a
        // match here.
        if (eq >= 0 && QStringView(list[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

// Gives a null string when the name has no line and an empty one for "NAME=", so callers testing
// isEmpty() treat both alike. The cut is at the first "=", so the value itself may contain more of
// them: "A=x=y" gives "x=y".
QString valueOf(const QStringList& list, const QString& name) {
    const int i = valueIndex(list, name);
    return i < 0 ? QString() : list[i].mid(list[i].indexOf(u'=') + 1);
}

// Keeps one line per name by overwriting the found line in place, which preserves its position in
// the list. The name is then spelled as the caller passed it.
void setValue(QStringList& list, const QString& name, const QString& value) {
    const int i = valueIndex(list, name);
    if (i >= 0)
        list[i] = name + u'=' + value;
    else
        list << name + u'=' + value;
}

// Removes the first "NAME=..." line only. A bare "NAME" line stays, since valueIndex does not see
// it.
void deleteValue(QStringList& list, const QString& name) {
    const int i = valueIndex(list, name);
    if (i >= 0) list.removeAt(i);
}

// For lists where the value is optional: both "NAME" and "NAME=..." switch the setting on.
bool eitherListed(const QStringList& list, const QString& name) {
    return nameListed(list, name) || valueIndex(list, name) >= 0;
}

// The field's true and false texts of FieldsAsBoolean ("1" and "0" by default).
void boolTexts(const QStringList& list, const QString& name, QString& trueText, QString& falseText) {
    QString v = valueOf(list, name);
    // Covers a real Boolean field that is not listed, a bare "NAME" line and "NAME=" alike.
    if (v.isEmpty()) v = QStringLiteral("1;0");
    const int semi = v.indexOf(u';');
    // "Y; N" gives "Y" and "N". With no semicolon, "Y" is the true text and the false text is
    // empty.
    trueText = (semi < 0 ? v : v.left(semi)).trimmed();
    falseText = semi < 0 ? QString() : v.mid(semi + 1).trimmed();
}

} // namespace

// The BoolGlyphs option gates everything: with it off, even a real Boolean field answers false.
bool TrDBGrid::IsFieldAsBoolean(const db::Field& f) const {
    if (!f.isValid() || !m_optionsEx2.Editors.BoolGlyphs()) return false;
    return rlib::IsBooleanField(f) || eitherListed(FieldsAsBoolean, f.name());
}

// A negative row reads the current record; otherwise the value is taken by row position, without
// moving the current record.
bool TrDBGrid::FieldAsBooleanValue(const db::Field& f, int row) const {
    if (!f.isValid()) return false;
    db::DataSet* ds = f.dataSet();
    const QVariant v = row < 0 ? f.value() : ds->rowValue(row, f.index());
    if (rlib::IsBooleanField(f)) return !v.isNull() && v.toBool();
    QString trueText, falseText;
    boolTexts(FieldsAsBoolean, f.name(), trueText, falseText);
    // Other field types are compared as text, ignoring case. Whatever differs from the true text
    // counts as false, so with "Y;N" a stored "X" is false too.
    const QString text = v.isNull() ? QString() : db::fieldValueText(f.def(), v);
    return text.compare(trueText, Qt::CaseInsensitive) == 0;
}

// The two known prefixes are compared exactly, including case. Other non-empty text means
// ltUserDefined, and a missing or empty value means ltNone.
TrLinkType TrDBGrid::Fields_GetLinkType(const QString& fieldName) const {
    const QString v = valueOf(FieldsAsLink, fieldName);
    if (v == QLatin1String("mailto:")) return ltMailTo;
    if (v == QLatin1String("http://")) return ltHTTP;
    if (!v.isEmpty()) return ltUserDefined;
    return ltNone;
}

void TrDBGrid::Fields_SetLinkType(const QString& fieldName, TrLinkType type) {
    switch (type) {
    case ltNone:
        deleteValue(FieldsAsLink, fieldName);
        break;
    case ltUserDefined:
        // The word is just a non-empty placeholder that Fields_GetLinkType reads back as
        // ltUserDefined. It replaces whatever custom text the line held.
        setValue(FieldsAsLink, fieldName, QStringLiteral("user_defined"));
        break;
    case ltHTTP:
        setValue(FieldsAsLink, fieldName, QStringLiteral("http://"));
        break;
    case ltMailTo:
        setValue(FieldsAsLink, fieldName, QStringLiteral("mailto:"));
        break;
    }
}

QString TrDBGrid::Fields_GetBoolValues(const QString& fieldName) const {
    return valueOf(FieldsAsBoolean, fieldName);
}

// An empty string removes the line, after which boolTexts falls back to its default pair.
void TrDBGrid::Fields_SetBoolValues(const QString& fieldName, const QString& boolValues) {
    if (boolValues.isEmpty())
        deleteValue(FieldsAsBoolean, fieldName);
    else
        setValue(FieldsAsBoolean, fieldName, boolValues);
}

// Gives -1 when the field has no line or its value is not a whole number. The size of
// TitleImageList is not checked here but in GetTitleImage.
int TrDBGrid::Title_GetImageIndex(const QString& fieldName) const {
    if (valueIndex(TitleImages, fieldName) < 0) return -1;
    bool ok = false;
    const int i = valueOf(TitleImages, fieldName).trimmed().toInt(&ok);
    return ok ? i : -1;
}

void TrDBGrid::Title_SetImageIndex(const QString& fieldName, int imageIndex) {
    if (imageIndex < 0)
        deleteValue(TitleImages, fieldName);
    else
        setValue(TitleImages, fieldName, QString::number(imageIndex));
}

bool TrDBGrid::GetTitleImage(const QString& fieldName, int& index) const {
    index = -1;
    if (TitleImageList.isEmpty() || valueIndex(TitleImages, fieldName) < 0) return false;
    index = Title_GetImageIndex(fieldName);
    // The stored number may lie past the end of the list: with 3 images, 2 is kept and 3 becomes
    // -1. A negative stored number fails the test in the return below.
    if (index >= TitleImageList.size()) index = -1;
    return index >= 0;
}

bool TrDBGrid::HasTitleImage(const QString& fieldName) const {
    int index = -1;
    return GetTitleImage(fieldName, index);
}

QString TrDBGrid::Title_GetHint(const QString& fieldName) const {
    return valueOf(TitleHints, fieldName);
}

void TrDBGrid::Title_SetHint(const QString& fieldName, const QString& hint) {
    if (hint.isEmpty())
        deleteValue(TitleHints, fieldName);
    else
        setValue(TitleHints, fieldName, hint);
}

// DataImages is ini text with one section per field. The section's lines become the conditions,
// except the Cfg_Align line, which is moved out into addImageAlign. The result is the number of
// conditions left.
int TrDBGrid::DataImages_GetSettings(const QString& fieldName, QStringList& conditionList,
                                     QString& addImageAlign) const {
    rlib::TMemIniFile ini;
    ini.SetStrings(DataImages);
    conditionList = ini.ReadSectionValues(fieldName);
    addImageAlign.clear();
    for (int i = 0; i < conditionList.size(); ++i) {
        if (conditionList[i].section(u'=', 0, 0).compare(QLatin1String("Cfg_Align"), Qt::CaseInsensitive) ==
            0) {
            addImageAlign = conditionList[i].section(u'=', 1);
            conditionList.removeAt(i);
            // Leaving right after the removal matters, because the following lines have shifted
            // down by one and i would skip the next.
            break;
        }
    }
    return int(conditionList.size());
}

void TrDBGrid::DataImages_SetSettings(const QString& fieldName, const QStringList& conditionList,
                                      const QString& addImageAlign) {
    rlib::TMemIniFile ini;
    ini.SetStrings(DataImages);
    // The old section goes first; otherwise conditions missing from the new list, or an alignment
    // now empty, would survive in it.
    ini.EraseSection(fieldName);
    for (const QString& line : conditionList) {
        const int eq = line.indexOf(u'=');
        // Lines without "=" or with nothing before it are dropped, as they have no key to be
        // written under.
        if (eq > 0) ini.WriteString(fieldName, line.left(eq), line.mid(eq + 1));
    }
    if (!addImageAlign.isEmpty()) ini.WriteString(fieldName, QStringLiteral("Cfg_Align"), addImageAlign);
    DataImages = ini.GetStrings();
    Invalidate();
}

// Two separate routes lead here: a memo field while the Memo option is not obtNone, or a string
// field longer than TextAsMemoSize when the caller asks for that check. With a limit of 100, size
// 100 stays plain and 101 counts as memo; a limit of 0 turns this route off.
bool TrDBGrid::ShowsAsMemo(const db::Field& f, bool checkStringSize) const {
    if (!f.isValid()) return false;
    const TOptionsEditors& ed = m_optionsEx2.Editors;
    if (ed.Memo() != obtNone && rlib::IsMemoField(f)) return true;
    return ed.TextAsMemoSize > 0 && f.size() > ed.TextAsMemoSize && checkStringSize &&
           f.type() == db::FieldType::String;
}

// A long string can pass ShowsAsMemo while the Memo option is obtNone; then neither this nor
// ShowsMemoContent holds.
bool TrDBGrid::ShowsMemoGlyph(const db::Field& f, bool checkStringSize) const {
    return ShowsAsMemo(f, checkStringSize) && m_optionsEx2.Editors.Memo() == obtGlyph;
}

bool TrDBGrid::ShowsMemoContent(const db::Field& f, bool checkStringSize) const {
    return ShowsAsMemo(f, checkStringSize) && m_optionsEx2.Editors.Memo() == obtContent;
}

bool TrDBGrid::ShowsAsGraphic(const db::Field& f) const {
    return f.isValid() && m_optionsEx2.Editors.Graphic() != obtNone &&
           (rlib::IsGraphicField(f) || nameListed(FieldsAsGraphics, f.name()));
}

bool TrDBGrid::IsFieldAsDate(const db::Field& f) const {
    return f.isValid() && nameListed(FieldsAsDate, f.name());
}

bool TrDBGrid::UsesDateTimePicker(const db::Field& f) const {
    return f.isValid() && m_optionsEx2.Editors.DateTimePicker() && (IsFieldAsDate(f) || rlib::IsDateField(f));
}

bool TrDBGrid::IsFieldAsColor(const db::Field& f) const {
    return f.isValid() && nameListed(FieldsAsColor, f.name());
}

bool TrDBGrid::IsFieldDrawDropDown(const db::Field& f) const {
    return f.isValid() && nameListed(FieldsDrawDropDown, f.name());
}

bool TrDBGrid::HasFixedColumnWidth(const QString& fieldName) const {
    return nameListed(FieldsFixedColumnWidth, fieldName);
}

// Needs a "NAME=..." line; unlike the password and bar lists, a bare name is not enough.
bool TrDBGrid::IsFieldAsLink(const db::Field& f) const {
    return f.isValid() && valueIndex(FieldsAsLink, f.name()) >= 0;
}

bool TrDBGrid::IsFieldAsPassword(const db::Field& f) const {
    return f.isValid() && eitherListed(FieldsAsPassword, f.name());
}

bool TrDBGrid::IsFieldAsDataBar(const db::Field& f) const {
    return f.isValid() && eitherListed(FieldsAsDataBar, f.name());
}

bool TrDBGrid::IsFieldAsStatusBar(const db::Field& f) const {
    return f.isValid() && eitherListed(FieldsAsStatusBar, f.name());
}

// Builds the text from the picture's kind and size, and as a side effect overwrites the shared
// hint image, so the text and that image belong together until the next call.
QString TrDBGrid::GraphicHintText(const db::Field& f) const {
    TPicture picture;
    const TrGraphicType kind = rlib::LoadPictureFromField(f, picture);
    if (kind == TrGraphicType::gtNone) return QStringLiteral("(üres)");
    if (kind == TrGraphicType::gtError) return QStringLiteral("(sérült)");
    QString text = QStringLiteral("%1: %2 x %3")
                       .arg(rlib::GraphicTypeName(kind))
                       .arg(picture.width())
                       .arg(picture.height());
    if (QImage* shown = TrHTMLHint::globalHintPicture()) {
        *shown = rlib::PictureToBitmap(picture);
        // The marker is added only when the image was stored, so text without it has no picture to
        // go with it.
        text += QStringLiteral("<<HINTIMG>>");
    }
    return text;
}

// Fills the pick lists of the columns named in FieldsAutoPickList that have a valid field. An
// OnLoadPickList handler replaces the built-in filling entirely, and the lists are passed to it
// without being cleared first.
void TrDBGrid::LoadAutoPickList() {
    db::DataSet* ds = dataSet();
    if (!IsActive() || FieldsAutoPickList.isEmpty()) return;
    std::vector<TColumn*> listed;
    for (const auto& c : m_columns)
        if (nameListed(FieldsAutoPickList, c->FieldName()) && c->Field().isValid()) listed.push_back(c.get());
    if (OnLoadPickList) {
        for (TColumn* c : listed)
            OnLoadPickList(this, ds, c->FieldName(), c->PickList);
        return;
    }
    for (TColumn* c : listed) {
        const db::Field f = c->Field();
        c->PickList.clear();
        // Read by position: the current record and the hooks stay still.
        QSet<QString> seen;
        for (int r = 0; r < ds->recordCount(); ++r) {
            const QString text = ds->rowText(r, f.index());
            // Duplicates are judged by the folded text, but the list keeps the first spelling met.
            // An empty text is not skipped and can appear once.
            if (seen.contains(hu::foldCase(text))) continue;
            seen.insert(hu::foldCase(text));
            c->PickList << text;
        }
        QStringList& list = c->PickList;
        // Sorting the shown texts as plain strings would put "10" before "9", so dates and numbers
        // get their own comparison. Each lambda turns the three-way result into the strict "less
        // than" that std::sort requires.
        if (rlib::IsDateTimeField(f))
            std::sort(list.begin(), list.end(),
                      [](const QString& a, const QString& b) { return rlib::CompareItemsAsDates(a, b) < 0; });
        else if (rlib::IsNumericField(f))
            std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
                return rlib::CompareItemsAsNumbers(a, b) < 0;
            });
        else
            std::sort(list.begin(), list.end(),
                      [](const QString& a, const QString& b) { return hu::sortKey(a) < hu::sortKey(b); });
    }
}

// Flips the selected cell, or forces it to false when setFalse is set. False means there is no
// dataset or editing could not begin; once it has begun the result is true, even if an exception
// stopped a later step.
bool TrDBGrid::ToggleBoolValue(bool setFalse) {
    db::DataSet* ds = dataSet();
    if (!ds) return false;
    // Has to be read before BeginCellEdit, which may itself start the edit; the post at the end
    // depends on it.
    const bool wasEditing = ds->isEditing();
    if (!BeginCellEdit()) return false;
    const db::Field f = SelectedField();
    try {
        if (rlib::IsBooleanField(f)) {
            // Null counts as false, so toggling an empty cell gives true.
            f.setValue(setFalse ? false : !(!f.isNull() && f.asBoolean()));
        } else {
            QString trueText, falseText;
            boolTexts(FieldsAsBoolean, f.name(), trueText, falseText);
            // With "Y;N", "Y" turns into "N", while "N", an empty cell or any other text turns
            // into "Y".
            if (setFalse || f.asString().compare(trueText, Qt::CaseInsensitive) == 0)
                f.setAsString(falseText);
            else
                f.setAsString(trueText);
        }
        // The handler runs after the new value is set and before any post, so it sees the new
        // value, and an exception from it skips the post.
        if (OnBoolClick) OnBoolClick(this, ds, SelectedColumn(), f, f.value());
        // Posts only an edit that began in this call; a record already being edited keeps its
        // other pending changes unposted.
        if (m_optionsEx2.Editors.BoolAutoSave && !wasEditing) ds->post();
    } catch (const std::exception&) {
    }
    return true;
}
