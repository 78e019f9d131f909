// Field groups of the filtering grid: a master column with its members
// right of it, collapsed (members hidden, the master showing the group's
// title and a template of the record's values) or expanded. The groups are
// ini text in FieldsGroups; column moves keep them together.
#include "components/dbhelpers.h"
#include "components/grid/rdbgrid.h"
#include "components/pictures/rpictool.h"
#include "components/propsave/meminifile.h"

#include <QPainter>

namespace {

// Joins the six tokens of a group's definition: id, title, title colour, line colour, collapsed
// template, locked flag. "5::Address::::::<<Zip>>::0" is group 5 with no colours of its own: the
// two empty tokens still need their separators, because the reader takes tokens by position.
const QString kSep = QStringLiteral("::");

// clNone is stored as an empty token, which Fields_GetGroupSettings turns back into clNone.
QString colorToken(TColor c) {
    return c == clNone ? QString() : rlib::ColorToDefName(c, false);
}

// A token of a group's definition (the ini section's name) as it is stored:
// "::" inside it is written ": :", as stored definitions have always had
// it; what that alone would lose is escaped with "\": a backslash, a colon
// that ends the token (it would join the separator), a blank after a colon
// that ends the token or stands before another colon, and line breaks and
// other control characters (an ini line cannot hold them). Any text thus
// reads back as it was written.
QString safeToken(const QString& t) {
    // Worked cases: "a::b" becomes "a: :b". "a::" becomes "a:\:", since a blank after the first
    // colon would have no plain colon behind it to be read with. Any change here needs its
    // counterpart in definitionTokens, or stored groups stop reading back as written.
    QString out;
    out.reserve(t.size() + 4);
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = t.at(i);
        const bool last = i + 1 == n;
        if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\t') {
            out += QStringLiteral("\\t");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        } else if (c == u':' && last) {
            // Unescaped, "a:" joined to the separator gives "a:::", which splits after "a" and
            // leaves the colon at the head of the next token.
            out += QStringLiteral("\\:");
        } else if (c == u':' && t.at(i + 1) == u':' && i + 2 < n) {
            out += QStringLiteral(": "); // the next colon follows the blank
        } else if (c == u' ' && i > 0 && t.at(i - 1) == u':' && (last || t.at(i + 1) == u':')) {
            // The token "a: " followed by the separator would give "a: ::"; the reader would take
            // ": :" for an escaped pair and drop the blank.
            out += QStringLiteral("\\ ");
        } else {
            out += c;
        }
    }
    return out;
}

// The digits are checked before the length, so an empty or one-character text still ends as false.
bool isHexCode(const QString& two) {
    for (QChar c : two)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
    return two.size() == 2;
}

// The tokens of a definition, read back: split at "::" outside escapes,
// then ": :" is "::" again and every escape the character it stands for.
QStringList definitionTokens(const QString& definition) {
    // The result has at least one token, since the last one is added even when empty. Callers read
    // it with value(), so a definition cut short yields empty tokens instead of an index error.
    QStringList tokens;
    QString cur;
    const qsizetype n = definition.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = definition.at(i);
        if (c == u'\\' && i + 1 < n) {
            // The escaped character is consumed here, so an escaped colon can't take part in a
            // separator. An unknown escape, or "\x" without two hex digits, gives the character
            // after the backslash; a lone backslash at the very end falls through to the last
            // branch and is kept.
            const QChar e = definition.at(++i);
            if (e == u'r')
                cur += u'\r';
            else if (e == u'n')
                cur += u'\n';
            else if (e == u't')
                cur += u'\t';
            else if (e == u'x' && i + 2 < n && isHexCode(definition.mid(i + 1, 2))) {
                cur += QChar(definition.mid(i + 1, 2).toUShort(nullptr, 16));
                i += 2;
            } else
                cur += e;
        } else if (c == u':' && i + 1 < n && definition.at(i + 1) == u':') {
            tokens << cur;
            cur.clear();
            ++i;
        } else if (c == u':' && i + 2 < n && definition.at(i + 1) == u' ' && definition.at(i + 2) == u':') {
            // Just the colon and the blank are consumed. For ": ::" the second colon then meets
            // the third and forms a separator, which is why safeToken escapes a blank in that
            // place.
            cur += u':'; // ": :" is "::"; the second colon is read next
            ++i;
        } else {
            cur += c;
        }
    }
    tokens << cur;
    return tokens;
}

// The id a group's definition starts with (ok: it is a number).
int groupIdOf(const QString& definition, bool& ok) {
    // A first token that is no number gives 0 with ok false, so a caller has to test ok to tell it
    // from a written 0.
    return definitionTokens(definition).value(0).trimmed().toInt(&ok);
}

// Parsed anew from the text on each call, with nothing cached, so a change to FieldsGroups counts
// from the next query on. In loops over the columns this parsing is repeated for each column asked
// about.
rlib::TMemIniFile groupsIni(const QStringList& lines) {
    rlib::TMemIniFile ini;
    ini.SetStrings(lines);
    return ini;
}

} // namespace

// ---------------------------------------------------------------- settings text

int TrDBGrid::Fields_GetGroupList(QStringList& groupList, QList<int>* ids) const {
    // Each section name is a whole definition, so the list of sections is the list of groups. ids
    // runs parallel to groupList, with 0 where the id can't be read, to keep the indexes matching.
    const rlib::TMemIniFile ini = groupsIni(FieldsGroups);
    groupList = ini.ReadSections();
    if (ids) {
        ids->clear();
        for (const QString& def : groupList) {
            bool ok = false;
            const int id = groupIdOf(def, ok);
            ids->append(ok ? id : 0);
        }
    }
    return int(groupList.size());
}

QString TrDBGrid::Fields_GetGroupDefinition(int groupID) const {
    QStringList list;
    Fields_GetGroupList(list);
    for (const QString& def : list) {
        bool ok = false;
        // groupIdOf sets ok before it is tested. Without the test, asking for group 0 would find a
        // definition whose id is unreadable. With duplicate ids the first definition wins.
        if (groupIdOf(def, ok) == groupID && ok) return def;
    }
    return QString();
}

bool TrDBGrid::Fields_GetGroupSettings(const QString& definition, int& groupID, QString& groupTitle,
                                       QString& contentCollapsed, TColor& titleFontColor,
                                       TColor& groupLineColor, bool& groupLocked) {
    const QStringList t = definitionTokens(definition);
    bool ok = false;
    groupID = t.value(0).trimmed().toInt(&ok);
    // An unreadable id becomes -1 and the result is false, but the other values are still filled
    // in from whatever tokens exist. Id 0 also counts as invalid.
    if (!ok) groupID = -1;
    groupTitle = t.value(1);
    titleFontColor = t.value(2).trimmed().isEmpty() ? clNone : rlib::DefNameToColor(t.value(2).trimmed());
    groupLineColor = t.value(3).trimmed().isEmpty() ? clNone : rlib::DefNameToColor(t.value(3).trimmed());
    contentCollapsed = t.value(4);
    groupLocked = t.value(5).trimmed() == QLatin1String("1");
    return groupID > 0;
}

bool TrDBGrid::Fields_GetGroupSettings(const QString& definition, int& groupID, QString& groupTitle,
                                       QString& contentCollapsed, TColor& titleFontColor,
                                       TColor& groupLineColor, bool& groupLocked,
                                       QStringList* fieldList) const {
    const bool valid = Fields_GetGroupSettings(definition, groupID, groupTitle, contentCollapsed,
                                               titleFontColor, groupLineColor, groupLocked);
    if (fieldList) {
        fieldList->clear();
        const rlib::TMemIniFile ini = groupsIni(FieldsGroups);
        // The section holds one "field=mark" line per member. The field marked M goes to the
        // front, so callers may take entry 0 as the master; the others keep their stored order.
        // With no M at all, the first field listed becomes the master.
        for (const QString& line : ini.ReadSectionValues(definition)) {
            const int eq = line.indexOf(u'=');
            const QString name = eq < 0 ? line : line.left(eq);
            if (eq >= 0 && line.mid(eq + 1).trimmed().compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
                fieldList->prepend(name);
            else
                fieldList->append(name);
        }
    }
    return valid;
}

QString TrDBGrid::Fields_SetGroupSettings(int groupID, const QString& groupTitle,
                                          const QString& contentCollapsed, TColor titleFontColor,
                                          TColor groupLineColor, bool groupLocked,
                                          const QStringList* fieldList) {
    // The definition is built and returned in any case; FieldsGroups changes just for a positive
    // id with a field list. Passing a null fieldList is thus a way to get the text without storing
    // it.
    const QString def = QStringList{QString::number(groupID),
                                    safeToken(groupTitle),
                                    safeToken(colorToken(titleFontColor)),
                                    safeToken(colorToken(groupLineColor)),
                                    safeToken(contentCollapsed),
                                    groupLocked ? QStringLiteral("1") : QStringLiteral("0")}
                            .join(kSep);
    if (groupID > 0 && fieldList) {
        rlib::TMemIniFile ini = groupsIni(FieldsGroups);
        const QString old = Fields_GetGroupDefinition(groupID);
        // The section's name contains title, colours and template, so changing any of them gives a
        // new name. If the old section stayed, two groups would share the id and the lookups would
        // find the outdated one first.
        if (!old.isEmpty()) ini.EraseSection(old);
        // The first field is written as the master. An empty list writes nothing after the erase
        // above, so it removes the group.
        for (int i = 0; i < fieldList->size(); ++i)
            ini.WriteString(def, fieldList->at(i), i == 0 ? QStringLiteral("M") : QStringLiteral("0"));
        FieldsGroups = ini.GetStrings();
        // The new membership may not match the present column order, so the members are brought
        // next to their master at once. This does nothing while groups are switched off.
        FixedGroupedCol(false, false);
    }
    return def;
}

// ---------------------------------------------------------------- group of a field or column

namespace {

TGroupInfo groupInfo(const TrDBGrid& g, const db::Field& f, bool force) {
    TGroupInfo info;
    info.Field = f;
    // A default info, not grouped, is the answer while groups are off, unless forced. force lets a
    // caller look up a field's group regardless of that switch.
    if (!(g.OptionsEx2().Groups.Active() || force) || !f.isValid() || !g.dataSet()) return info;
    const rlib::TMemIniFile ini = groupsIni(g.FieldsGroups);
    for (const QString& def : ini.ReadSections()) {
        // The first section naming the field decides, even if its id is invalid: the loop then
        // ends with IsGrouped false and doesn't look at later sections.
        if (!ini.ValueExists(def, f.name())) continue;
        QStringList fields;
        info.IsGrouped =
            g.Fields_GetGroupSettings(def, info.GroupID, info.GroupTitle, info.ContentCollapsed,
                                      info.TitleFontColor, info.GroupLineColor, info.GroupLocked, &fields);
        const QString master = fields.value(0);
        info.IsMaster = master.compare(f.name(), Qt::CaseInsensitive) == 0;
        // The master named in the definition may be absent from the dataset, so code using
        // MasterField checks isValid() first, as IsFieldGroupMasterVisible does.
        info.MasterField = info.IsMaster ? f : g.dataSet()->findField(master);
        break;
    }
    return info;
}

} // namespace

TGroupInfo TrDBGrid::GetFieldGroupInfo(const db::Field& f) const {
    return groupInfo(*this, f, false);
}

TGroupInfo TrDBGrid::groupInfoForced(const db::Field& f) const {
    return groupInfo(*this, f, true);
}

TGroupInfo TrDBGrid::ColumnGroupInfo(int column, bool skipHidden) const {
    if (skipHidden)
        while (Column(column) && !Column(column)->Visible())
            ++column;
    // Beyond the last column there is no column, and the invalid field gives an ungrouped info.
    // Callers rely on this when they ask for column + 1 at the right edge.
    const TColumn* c = Column(column);
    return GetFieldGroupInfo(c ? c->Field() : db::Field());
}

bool TrDBGrid::IsExpandedGroupMaster(int column) const {
    if (!m_optionsEx2.Groups.Active()) return false;
    const TGroupInfo info = ColumnGroupInfo(column, false);
    if (!info.IsGrouped || !info.IsMaster) return false;
    // Expanded is not stored anywhere; it is read from the columns. With master A and members B
    // and C, hiding B alone leaves C as the next visible column, so A still counts as expanded.
    // With both hidden the next visible column is outside the group and A is collapsed. This works
    // only while members stand directly right of their master.
    const TGroupInfo next = ColumnGroupInfo(column + 1, true);
    return next.IsGrouped && next.GroupID == info.GroupID;
}

bool TrDBGrid::IsCollapsedGroupMaster(int column) const {
    if (!m_optionsEx2.Groups.Active()) return false;
    const TGroupInfo info = ColumnGroupInfo(column, false);
    // A master with no members in the grid also counts as collapsed, since no visible column of
    // its group follows.
    return info.IsGrouped && info.IsMaster && !IsExpandedGroupMaster(column);
}

bool TrDBGrid::IsFieldGroupMasterVisible(const db::Field& f) const {
    const TGroupInfo info = GetFieldGroupInfo(f);
    if (!info.IsGrouped || !info.MasterField.isValid()) return false;
    // Columns are matched by field name, ignoring case; the first match answers. No column for the
    // master gives false, as does a field outside any group.
    for (const auto& c : m_columns)
        if (c->FieldName().compare(info.MasterField.name(), Qt::CaseInsensitive) == 0) return c->Visible();
    return false;
}

bool TrDBGrid::IsFieldGroupMasterExpanded(const db::Field& f) const {
    if (!f.isValid()) return false;
    // Searched from the right, so if a field has several columns the rightmost one decides.
    for (int i = ColumnCount() - 1; i >= 0; --i)
        if (m_columns[size_t(i)]->FieldName().compare(f.name(), Qt::CaseInsensitive) == 0)
            return IsExpandedGroupMaster(i);
    return false;
}

// ---------------------------------------------------------------- placing the members

namespace {

int indexOfColumn(const std::vector<std::unique_ptr<TColumn>>& cols, const TColumn* c) {
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].get() == c) return int(i);
    return -1;
}

} // namespace

// Restores the layout the other methods depend on: each master followed directly by its members.
// Members left of the master are moved first, then those further right are pulled in. A hidden
// master hides its members, but a visible one doesn't show them, so a collapsed group stays
// collapsed.
void TrDBGrid::FixedGroupedCol(bool switchGroupOn, bool restoreDefaults) {
    if (restoreDefaults) FieldsGroups = m_fieldsGroupsDefault;
    if (switchGroupOn) m_optionsEx2.Groups.SetActive(true);
    if (!m_optionsEx2.Groups.Active()) return;
    for (int i = 0; i < ColumnCount(); ++i) {
        const TGroupInfo master = ColumnGroupInfo(i, false);
        if (!master.IsGrouped || !master.IsMaster) continue;
        const bool visible = m_columns[size_t(i)]->Visible();
        // A member left of its master moves to the master's place.
        int left = -1;
        // The nearest member is taken first, which keeps their order: m1 m2 M becomes m1 M m2,
        // then M m1 m2.
        for (int j = i - 1; j >= 0; --j) {
            const TGroupInfo m = ColumnGroupInfo(j, false);
            if (m.IsGrouped && m.GroupID == master.GroupID && !m.IsMaster) {
                left = j;
                break;
            }
        }
        if (left >= 0) {
            if (!visible) m_columns[size_t(left)]->SetVisible(false);
            MoveColumn(left, i);
            // In m1 X M the master is at 2; after the move the order is X M m1 and the master is
            // at 1. i goes to 0 and the loop's ++i brings it to 1. Each pass takes one member off
            // the left side, so the repetition ends.
            i -= 2; // the master, one place left now, is looked at again
            continue;
        }
        // last is the end of the members already in place. In M X m1 Y m2, m1 moves from 2 to 1
        // and m2 from 4 to 2, giving M m1 m2 X Y. Moving a column left doesn't shift those beyond
        // k, so k can simply go on.
        int last = i;
        for (int k = i + 1; k < ColumnCount(); ++k) {
            const TGroupInfo m = ColumnGroupInfo(k, false);
            if (!m.IsGrouped || m.GroupID != master.GroupID || m.IsMaster) continue;
            if (!visible) m_columns[size_t(k)]->SetVisible(false);
            if (k != last + 1) MoveColumn(k, last + 1);
            ++last;
        }
    }
}

void TrDBGrid::SetGroupMembersVisible(int groupID, bool visible) {
    if (groupID < 0) return;
    for (const auto& c : m_columns) {
        const TGroupInfo info = GetFieldGroupInfo(c->Field());
        // The master is left alone: it has to stay on screen to stand for the collapsed group and
        // carry the button.
        if (!info.IsGrouped || info.GroupID != groupID || info.IsMaster) continue;
        c->SetVisible(visible);
        // A shown column of width 0 would still not be seen, so it gets the default width.
        if (visible && c->Width() < 1) SetOneColumnWidth(cwDefaultWidth, c.get(), 0);
    }
    // In these two modes the widths depend on the set of visible columns, so they are worked out
    // again after the change.
    if (m_columnWidth == cwSameWidth || m_columnWidth == cwAutoWidth) SetColumnWidth(m_columnWidth, 0);
    Invalidate();
}

namespace {

// Shows or hides the members of the group whose master f is.
void setFieldGroupVisible(TrDBGrid& grid, const db::Field& f, bool visible) {
    const TGroupInfo info = grid.GetFieldGroupInfo(f);
    // A field that is a plain member, or in no group, changes nothing; callers have to pass the
    // master's field.
    if (info.IsGrouped && info.IsMaster) grid.SetGroupMembersVisible(info.GroupID, visible);
}

void setAllGroupsVisible(TrDBGrid& grid, bool visible) {
    QStringList list;
    QList<int> ids;
    grid.Fields_GetGroupList(list, &ids);
    // Unreadable ids arrive here as 0, which matches no column, because a grouped field has a
    // positive id.
    for (int id : ids)
        if (id >= 0) grid.SetGroupMembersVisible(id, visible);
}

} // namespace

void TrDBGrid::CollapseGroup(const db::Field& f) {
    setFieldGroupVisible(*this, f, false);
}

void TrDBGrid::ExpandGroup(const db::Field& f) {
    setFieldGroupVisible(*this, f, true);
}

void TrDBGrid::CollapseAll() {
    setAllGroupsVisible(*this, false);
}

void TrDBGrid::ExpandAll() {
    setAllGroupsVisible(*this, true);
}

bool TrDBGrid::GetGroupContentText(const db::Field& f, QString& text, int row) const {
    const TGroupInfo info = GetFieldGroupInfo(f);
    // False means there is no group text for this cell. From here on the result is true, even with
    // empty text when there are no records.
    if (!info.IsGrouped || !info.IsMaster || info.ContentCollapsed.isEmpty() || IsFieldGroupMasterExpanded(f))
        return false;
    text.clear();
    db::DataSet* ds = dataSet();
    if (!ds || ds->isEmpty()) return true;
    const auto expand = [&] {
        text = rlib::ExpandFieldTemplate(info.ContentCollapsed, ds, QStringLiteral("<<"),
                                         QStringLiteral(">>"), false, QString());
    };
    // A negative row expands the template from the dataset as it stands; otherwise readRow runs
    // the same expansion for the given row.
    if (row < 0)
        expand();
    else
        ds->readRow(row, expand);
    return true;
}

QString TrDBGrid::GetTitleText(const TColumn* column) const {
    if (!column) return QString();
    const TGroupInfo info = GetFieldGroupInfo(column->Field());
    // The group's title stands in for the column's caption just while the group is collapsed;
    // expanded, the master goes by its own caption again.
    if (info.IsGrouped && info.IsMaster && !info.GroupTitle.isEmpty() &&
        !IsFieldGroupMasterExpanded(info.Field))
        return info.GroupTitle;
    return column->TitleCaption();
}

// ---------------------------------------------------------------- moving columns

bool TrDBGrid::CheckColumnDrag(int origin, int destination) {
    if (!m_optionsEx2.Groups.Active() || origin == destination) return true;
    const bool right = destination > origin;
    // p is the column that would stand right of the dropped one, and p - 1 the one left of it.
    // Dragging 1 to 3 lands between 3 and 4, so p is 4; dragging 3 to 1 lands between 0 and 1, so
    // p is 1.
    int p = right ? destination + 1 : destination;
    const TGroupInfo a = ColumnGroupInfo(origin, false);
    const TGroupInfo b = ColumnGroupInfo(p - 1, false);
    // Behind a collapsed master stand its hidden members. Without skipping them, a drop just right
    // of it would look like one inside the group and be refused below.
    if (right && b.IsGrouped)
        while (Column(p) && !Column(p)->Visible())
            ++p;
    const TGroupInfo c = ColumnGroupInfo(p, false);
    if (!a.IsGrouped && !c.IsGrouped) return true;
    if (a.IsGrouped && ((b.IsGrouped && b.GroupID == a.GroupID) || (c.IsGrouped && c.GroupID == a.GroupID)))
        return !(a.IsMaster || (c.IsGrouped && c.IsMaster && c.GroupID == a.GroupID));
    if (a.IsGrouped && !a.IsMaster) return false; // members do not leave their group
    if (c.IsGrouped && !c.IsMaster) return false; // nothing between a master and its members
    return true;
}

void TrDBGrid::ColumnMoved(int fromIndex, int toIndex) {
    if (!m_optionsEx2.Groups.Active()) return;
    const TGroupInfo master = ColumnGroupInfo(toIndex, false);
    if (!master.IsGrouped || !master.IsMaster) return;
    // The master has already moved and its members are still at the old place. They are kept as
    // pointers, because each MoveColumn below changes the indexes.
    std::vector<TColumn*> members;
    // After a move to the right the members lie between the old and the new place: M m1 m2 X with
    // 0 to 3 is now m1 m2 X M. After a move to the left they lie from fromIndex on.
    const int end = toIndex > fromIndex ? toIndex : ColumnCount();
    for (int i = fromIndex; i < end; ++i) {
        if (i == toIndex) continue;
        const TGroupInfo m = ColumnGroupInfo(i, false);
        if (m.IsGrouped && m.GroupID == master.GroupID && !m.IsMaster) members.push_back(Column(i));
    }
    const TColumn* anchor = Column(toIndex);
    for (TColumn* m : members) {
        const int cur = indexOfColumn(m_columns, m);
        const int a = indexOfColumn(m_columns, anchor);
        // A column coming from the left of the anchor shifts it one place left when taken out, so
        // the anchor's old index is the place right behind it. From the right the anchor stays put
        // and the place is a + 1. Each placed member becomes the next anchor, which keeps their
        // order.
        MoveColumn(cur, cur < a ? a : a + 1);
        anchor = m;
    }
}

// ---------------------------------------------------------------- group band

QRect TrDBGrid::GroupButtonRect(const QRect& cellRect, QPoint* centre) const {
    if (!m_optionsEx2.Groups.Active()) return QRect();
    // The band starts below the title lines and the top text bar. Painting and hit testing both
    // take the button from here, so they agree on its place.
    const int top = cellRect.top() + m_titleLineText.SumHeight + m_optionsEx2.Filters.TopTextBarHeight();
    const int bottom = top + ScaleValue(m_optionsEx2.Groups.GroupHeightPixels());
    const QPoint c((cellRect.left() + cellRect.right()) / 2, (top + bottom) / 2);
    if (centre) *centre = c;
    const int size = ScaleValue(m_optionsEx2.Groups.CollapseBtnSize());
    const int h = size / 2;
    // Both corners belong to the rectangle, so it is size + 2 wide: size 9 around x = 50 runs from
    // 46 to 56, 11 pixels.
    return QRect(QPoint(c.x() - h, c.y() - h), QPoint(c.x() - h + size + 1, c.y() - h + size + 1));
}

bool TrDBGrid::IsOverGroupButton(const QRect& cellRect, const QPoint& pt, TGroupInfo& info,
                                 int column) const {
    if (!m_optionsEx2.Groups.Active()) return false;
    // info is filled as soon as groups are active, even when the result is false, so it alone
    // doesn't tell that the button was hit.
    info = ColumnGroupInfo(column, false);
    if (!info.IsGrouped || !info.IsMaster) return false;
    // Two extra pixels on each side make the small button easier to hit.
    return GroupButtonRect(cellRect).adjusted(-2, -2, 2, 2).contains(pt);
}

void TrDBGrid::paintGroupBand(QPainter& p, const QRect& cellRect, int column, TColor titleFontColor) const {
    const TGroupInfo info = ColumnGroupInfo(column, false);
    if (!info.IsGrouped) return;
    // Hidden columns are skipped, so the line runs on exactly when another visible column of the
    // group follows.
    const TGroupInfo next = ColumnGroupInfo(column + 1, true);
    const bool continues = next.IsGrouped && next.GroupID == info.GroupID;
    QPoint c;
    const QRect button = GroupButtonRect(cellRect, &c);
    if (button.isEmpty()) return;
    const int width = std::max(1, ScaleValue(m_optionsEx2.Groups.GroupLineWidth()));
    // The gaps keep the sign's strokes off the button's frame and grow with the pen: width 1 gives
    // 2 and 2, width 3 gives 3 and 5.
    const int inset = (width - 1) / 2 + 2;
    const int endGap = width < 2 ? 2 : width + 2;
    p.save();
    p.setPen(QPen(toQColor(info.GroupLineColor != clNone ? info.GroupLineColor : titleFontColor), width));
    p.setBrush(Qt::NoBrush);
    // The master draws the box with a horizontal stroke, a minus when expanded, with the line
    // running on to the cell's edge; collapsed, the vertical stroke makes it a plus.
    if (info.IsMaster) {
        p.drawRect(button);
        p.drawLine(button.left() + inset, c.y(), button.right() - endGap, c.y());
        if (continues)
            p.drawLine(button.right(), c.y(), cellRect.right(), c.y());
        else
            p.drawLine(c.x(), button.top() + inset, c.x(), button.bottom() - endGap);
    } else {
        // A member carries the line on from its left edge. The last visible one stops at the
        // centre and turns down to the button's bottom level, closing the bracket.
        p.drawLine(cellRect.left(), c.y(), continues ? cellRect.right() : c.x(), c.y());
        if (!continues) p.drawLine(c.x(), c.y(), c.x(), button.bottom());
    }
    p.restore();
}
