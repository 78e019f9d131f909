/*
 * Stores and restores settings of library grids and record views in a TPropSaveFile, under
 * sections whose names begin with the component's key. ProcessComponent drives it: a record view
 * is handled there in full, while a TrDBGrid first passes through the base saver and then goes to
 * saveGridKeys or readGridKeys. Those two mirror each other, so a key name or condition changed in
 * one must change in the other. Grid values are read with the current value as default, so a
 * missing key leaves the grid as it is; cell conditions are instead rebuilt from fixed defaults.
 */
#include "components/grid/rdbgridspropsave.h"

#include "components/controls/rdbrecview.h"
#include "components/grid/rdbgrid.h"
#include "components/propsave/propsavefile.h"
#include "components/zelkcompconfig.h"

namespace {

// The mask drops the vertical flags, so AlignCenter is stored as 2 just like AlignHCenter. Left
// and justified text both become 0, which alignOf reads back as left.
int alignCode(Qt::Alignment a) {
    a &= Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignRight) return 1;
    if (a & Qt::AlignHCenter) return 2;
    return 0;
}

// Inverse of alignCode for the codes 0 to 2. The result has no vertical flag, so callers that need
// one must add it.
Qt::Alignment alignOf(int code) {
    return code == 1 ? Qt::AlignRight : code == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

// An ordinal read back within 0..max; anything else keeps the current value.
int readOrdinal(TPropSaveFile& f, const QString& s, const QString& key, int current, int max) {
    // The callers cast the result to an enum or pass it to alignOf, so the range is checked here.
    // With max 2 and current 1, a stored 5 gives 1, as does a missing key.
    const int v = f.ReadInteger(s, key, current);
    return v >= 0 && v <= max ? v : current;
}

// A string list in a section of its own, written afresh.
void writeList(TPropSaveFile& f, const QString& section, const QStringList& list) {
    // Erasing first matters when the list has shrunk: after five entries and now three, the last
    // two must not come back on the next read.
    f.EraseSection(section);
    f.WriteStrings(section, list);
}

// The design lists and the suffixes of their sections (straight after the key).
struct DesignList {
    const char* suffix;
    // A pointer to member, so that saving and reading can walk the same table and reach the list
    // of the grid at hand with g->*d.list.
    QStringList TrDBGrid::*list;
};
// The suffixes are part of the stored section names, exactly as spelled and without a dot.
// Changing one cuts existing files off from their list; a new design list needs just a row here to
// be both saved and read.
const DesignList kDesignLists[] = {
    {"FieldsAsBoolean", &TrDBGrid::FieldsAsBoolean},
    {"FieldsAsColor", &TrDBGrid::FieldsAsColor},
    {"FieldsAsDate", &TrDBGrid::FieldsAsDate},
    {"FieldsAsGraphics", &TrDBGrid::FieldsAsGraphics},
    {"FieldsFieldsAsLink", &TrDBGrid::FieldsAsLink},
    {"FieldsAsPassword", &TrDBGrid::FieldsAsPassword},
    {"FieldsAutoPickList", &TrDBGrid::FieldsAutoPickList},
    {"FieldsDrawDropDown", &TrDBGrid::FieldsDrawDropDown},
    {"FieldsFilterButton", &TrDBGrid::FieldsFilterButton},
    {"TitleHints", &TrDBGrid::TitleHints},
    {"TitleImages", &TrDBGrid::TitleImages},
    {"TitlePopupItems", &TrDBGrid::TitlePopupItems},
    {"DataImages", &TrDBGrid::DataImages},
};

} // namespace

TrDBGridsPropSave::TrDBGridsPropSave(QObject* owner) : TDBGridsPropSave(owner) {}

// The index starts at 0: key "Main" and idx 0 give "Main.CellParamsCond0". Saving, reading and
// deleting share this name.
QString TrDBGridsPropSave::GetCellParamKey(const QString& key, int idx) {
    return key + QStringLiteral(".CellParamsCond") + QString::number(idx);
}

// Record views are accepted on top of what the base class takes, because ProcessComponent has its
// own branch for them.
bool TrDBGridsPropSave::CanSave(QObject* c) const {
    return TDBGridsPropSave::CanSave(c) || qobject_cast<TrDBRecView*>(c);
}

// The count goes into the grid's own section and each condition into a numbered section beside it.
// The count is what bounds a later read, so it has to be written along with the conditions.
void TrDBGridsPropSave::SaveCellParamsCondList(TPropSaveFile& f, const QString& key,
                                               const TCellParamsCondList& list) {
    f.WriteInteger(key, QStringLiteral("CellParamsCondCount"), list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        const TCellParamsCond& c = list[i];
        const QString s = GetCellParamKey(key, i);
        f.WriteString(s, QStringLiteral("Field"), c.FieldName);
        // Operator and Action are stored as ordinals. Reordering their enums would change the
        // meaning of files already saved; new members belong at the end, with the upper limits in
        // ReadCellParamsCondList raised to match.
        f.WriteInteger(s, QStringLiteral("Operator"), int(c.CondOperator));
        f.WriteString(s, QStringLiteral("Value"), c.Value);
        f.WriteInteger(s, QStringLiteral("Action"), int(c.Action));
        f.WriteInteger(s, QStringLiteral("FontColor"), c.FontColor);
        f.WriteInteger(s, QStringLiteral("BkColor"), c.BkColor);
        f.WriteBool(s, QStringLiteral("Bold"), c.Bold);
        f.WriteBool(s, QStringLiteral("WholeRow"), c.WholeRow);
        f.WriteBool(s, QStringLiteral("UseDataImage"), c.ImageDef.UseDataImage);
        f.WriteInteger(s, QStringLiteral("ImageIndex"), c.ImageDef.ImageIndex);
        f.WriteString(s, QStringLiteral("ImageAlignment"), c.ImageDef.ImageAlignment);
        f.WriteString(s, QStringLiteral("ShowText"), c.ImageDef.ShowText);
        f.WriteBool(s, QStringLiteral("StopIfTrue"), c.StopIfTrue);
        f.WriteBool(s, QStringLiteral("Deactive"), c.Deactive);
    }
}

void TrDBGridsPropSave::ReadCellParamsCondList(TPropSaveFile& f, const QString& key,
                                               TCellParamsCondList& list) {
    int n = f.ReadInteger(key, QStringLiteral("CellParamsCondCount"), 0);
    if (n <= 0) return;
    // The count comes from the file and is limited before it drives the loop: a stored 1000000
    // with three sections present must not cause a million lookups.
    n = std::min(n, SectionsPresent(f, key + QStringLiteral(".CellParamsCond")));
    // Cleared only after the count has proved positive, since the early return above has to leave
    // the designed conditions in place.
    list.Clear();
    for (int i = 0; i < n; ++i) {
        const QString s = GetCellParamKey(key, i);
        // A missing section is skipped; reading on would add a condition made up of nothing but
        // defaults.
        if (!f.SectionExists(s)) continue;
        // A fresh condition has no current value to fall back on, so the defaults are fixed here:
        // clNone for the colours, -1 for the image index, ordinal 0 for operator and action. An
        // ordinal outside its enum also falls back to 0.
        TCellParamsCond c;
        c.FieldName = f.ReadString(s, QStringLiteral("Field"), QString());
        c.CondOperator =
            TCellParamsCondOperators(readOrdinal(f, s, QStringLiteral("Operator"), 0, cpoAllways));
        c.Value = f.ReadString(s, QStringLiteral("Value"), QString());
        c.Action = TCellParamsCondActions(readOrdinal(f, s, QStringLiteral("Action"), 0, cpaOR));
        c.FontColor = f.ReadInteger(s, QStringLiteral("FontColor"), clNone);
        c.BkColor = f.ReadInteger(s, QStringLiteral("BkColor"), clNone);
        c.Bold = f.ReadBool(s, QStringLiteral("Bold"), false);
        c.WholeRow = f.ReadBool(s, QStringLiteral("WholeRow"), false);
        c.ImageDef.UseDataImage = f.ReadBool(s, QStringLiteral("UseDataImage"), false);
        c.ImageDef.ImageIndex = f.ReadInteger(s, QStringLiteral("ImageIndex"), -1);
        c.ImageDef.ImageAlignment = f.ReadString(s, QStringLiteral("ImageAlignment"), QString());
        c.ImageDef.ShowText = f.ReadString(s, QStringLiteral("ShowText"), QString());
        c.StopIfTrue = f.ReadBool(s, QStringLiteral("StopIfTrue"), false);
        c.Deactive = f.ReadBool(s, QStringLiteral("Deactive"), false);
        list.Add(c);
    }
}

// Handles one component for one action. Record views return early, so they reach neither the base
// class nor OnReadSaveProps; components that are neither record view nor TrDBGrid get the base
// handling alone.
void TrDBGridsPropSave::ProcessComponent(TPropSaveAction action, TPropSaveFile& f, QObject* c,
                                         const QString& key) {
    const bool global = GlobalCfg().PropSaveCfg.Grids_UseGlobalSetting;
    if (auto* view = qobject_cast<TrDBRecView*>(c)) {
        if (action == psaDelete) return;
        const double scale = view->ScaleRatio();
        const QString colFont = key + QStringLiteral(".ColFont"),
                      specFont = key + QStringLiteral(".SpecFont");
        // The view's fonts are written with the palette's text colour. On reading, the colour only
        // fills ReadFont's parameter, as setFont and setSpecFont take a font without one.
        const TColor textColor = fromQColor(view->palette().color(QPalette::Text));
        if (action == psaSave) {
            f.WriteFont(colFont, view->font(), textColor, scale);
            f.WriteFont(specFont, view->SpecFont(), textColor, scale);
            writeList(f, key + QStringLiteral(".Fields"), view->Fields());
            writeList(f, key + QStringLiteral(".SpecFields"), view->SpecFields());
            writeList(f, key + QStringLiteral(".PickList"), view->PickLists);
            return;
        }
        TColor color = textColor;
        // FontName serves as the sign that a font was stored. Without it the view's font is not
        // touched, not even by setting it to itself.
        if (f.ValueExists(colFont, QStringLiteral("FontName"))) {
            QFont font = view->font();
            f.ReadFont(colFont, font, color, scale);
            view->setFont(font);
        }
        if (f.ValueExists(specFont, QStringLiteral("FontName"))) {
            QFont font = view->SpecFont();
            f.ReadFont(specFont, font, color, scale);
            view->setSpecFont(font);
        }
        // Fields and SpecFields are read into copies that start from the current lists and go back
        // through their setters; PickLists is a plain member and is read in place. SetRows and
        // RefreshData follow once the lists are in.
        QStringList fields = view->Fields(), spec = view->SpecFields();
        f.ReadStrings(key + QStringLiteral(".Fields"), fields);
        f.ReadStrings(key + QStringLiteral(".SpecFields"), spec);
        f.ReadStrings(key + QStringLiteral(".PickList"), view->PickLists);
        view->setFields(fields);
        view->setSpecFields(spec);
        view->SetRows();
        view->RefreshData();
        return;
    }
    auto* g = qobject_cast<TrDBGrid*>(c);
    if (g) {
        // Has to be set before the helpers run: saveGridKeys and readGridKeys pass this member to
        // WriteFont and ReadFont instead of asking the grid again.
        ScaleRatio = g->ScaleRatio();
        // The look style first: it sets colours that the keys below may replace.
        if (action == psaRead && !global)
            g->SetGridLookStyle(TGridLookStyles(
                readOrdinal(f, key, QStringLiteral("LookStyle"), g->GridLookStyle(), grsKhaki)));
    }
    // Runs before the TrDBGrid part, so on reading the keys handled below are applied on top of
    // what the base class has set.
    TDBGridsPropSave::ProcessComponent(action, f, c, key);
    if (!g) return;
    if (action == psaSave)
        saveGridKeys(f, g, key);
    else if (action == psaRead)
        readGridKeys(f, g, key);
    else
        for (int i = 0; i < g->CellParamsCondList().Count(); ++i)
            f.EraseSection(GetCellParamKey(key, i));
    // Called last, so a handler sees the finished state and, on reading, has the final say over
    // the values just applied.
    if (OnReadSaveProps) OnReadSaveProps(g, action, &f);
}

// Writes plain values under the grid's own section and fonts and lists under sections derived from
// key. Relies on ScaleRatio having been set for this grid by ProcessComponent.
void TrDBGridsPropSave::saveGridKeys(TPropSaveFile& f, TrDBGrid* g, const QString& key) {
    const bool global = GlobalCfg().PropSaveCfg.Grids_UseGlobalSetting;
    const TOptionsEx2& o = g->OptionsEx2();
    // Under the global setting the look style is left out here, as are the row colouring and the
    // filtered font colour at the end; readGridKeys leaves out the same ones.
    if (!global) f.WriteInteger(key, QStringLiteral("LookStyle"), int(g->GridLookStyle()));
    f.WriteString(key, QStringLiteral("SortField"), g->SortFieldName());
    f.WriteBool(key, QStringLiteral("SortDesc"), g->SortDesc());
    f.WriteString(key, QStringLiteral("SortDirections"), g->SortDirections());
    f.WriteInteger(key, QStringLiteral("ColumnWidth"), int(g->ColumnWidth()));
    f.WriteInteger(key, QStringLiteral("RowDataLines"), g->RowLines());
    f.WriteInteger(key, QStringLiteral("TitleLines"), g->TitleLines());
    f.WriteBool(key, QStringLiteral("FilterButtons"), o.Filters.FunnelBtn());
    f.WriteBool(key, QStringLiteral("FilterBar"), o.Filters.TextBar());
    f.WriteInteger(key, QStringLiteral("RowDataLineColor"), o.Appearance.DataRowLineColor());
    f.WriteInteger(key, QStringLiteral("RowDataDotLine"), int(o.Appearance.DataRowLineStyle()));
    f.WriteInteger(key, QStringLiteral("FixedColumnsCount"), o.FixedCell.FixedCols());
    f.WriteInteger(key, QStringLiteral("FixedColumnsColor"), o.FixedCell.FixedColColor());
    const TFixedColText& fc = g->FixedColText();
    // At a width of 11 this whole block is skipped, the width included. readGridKeys tests for the
    // same number, so the two must stay equal.
    if (fc.FixedColWidth() != 11) {
        f.WriteBool(key, QStringLiteral("FixedColParentFont"), fc.ParentFont());
        // The font is stored only when the column has one of its own; with ParentFont set, the
        // reader does not look for it.
        if (!fc.ParentFont())
            f.WriteFont(key + QStringLiteral(".FixedCol"), fc.Font(), fc.FontColor(), ScaleRatio);
        f.WriteInteger(key, QStringLiteral("FixedColWidth"), fc.FixedColWidth());
        f.WriteString(key, QStringLiteral("FixedColTitleText"), fc.TitleText());
        f.WriteString(key, QStringLiteral("FixedColTextMask"), fc.TextMask());
        f.WriteInteger(key, QStringLiteral("FixedColTextAlign"), alignCode(fc.TextAlign()));
    }
    SaveCellParamsCondList(f, key, g->CellParamsCondList());
    f.WriteBool(key, QStringLiteral("UseCellParamsConditions"), o.CellCondition.Active());
    // The Store switches are off by default and are tested again on reading. A saver that wrote
    // the groups restores them only if the switch is on then too.
    if (StoreFieldsGroup) {
        f.WriteBool(key, QStringLiteral("FieldGroups"), o.Groups.Active());
        writeList(f, key + QStringLiteral(".FieldsGroup"), g->FieldsGroups);
    }
    if (StoreFooterRow) {
        const TFooterRow& fr = g->FooterRow();
        f.WriteBool(key, QStringLiteral("FooterBoldText"), fr.BoldText());
        f.WriteInteger(key, QStringLiteral("FooterCellLinesColor"), fr.CellLinesColor());
        f.WriteInteger(key, QStringLiteral("FooterColor"), fr.Color());
        // The footer's list and font sections join key without a dot, unlike ".FieldsGroup" and
        // ".FixedCol". The reader builds the same names, so the difference has to be kept.
        writeList(f, key + QStringLiteral("FooterFieldFooterDefs"), fr.FieldFooterDefs());
        f.WriteString(key, QStringLiteral("FooterFixedColText"), fr.FixedColText());
        // Written even when the footer uses the parent font, unlike the fixed column's font; the
        // reader then ignores it because of FooterParentFont.
        f.WriteFont(key + QStringLiteral("FooterFont"), fr.Font(), fr.FontColor(), ScaleRatio);
        f.WriteInteger(key, QStringLiteral("FooterFooterHeight"), fr.FooterHeight());
        f.WriteBool(key, QStringLiteral("FooterFooterVisible"), fr.FooterVisible());
        f.WriteBool(key, QStringLiteral("FooterParentFont"), fr.ParentFont());
        f.WriteBool(key, QStringLiteral("FooterShowCellLines"), fr.ShowCellLines());
        f.WriteString(key, QStringLiteral("FooterSimpleText"), fr.SimpleText());
        f.WriteInteger(key, QStringLiteral("FooterSimpleTextAlign"), alignCode(fr.SimpleTextAlign()));
    }
    if (StoreDesignSetting)
        for (const DesignList& d : kDesignLists)
            writeList(f, key + QString::fromLatin1(d.suffix), g->*d.list);
    if (!global) {
        f.WriteBool(key, QStringLiteral("DrawColored"), o.Appearance.DrawColoredRow());
        f.WriteInteger(key, QStringLiteral("ColorOddRow"), g->ColorOddRow());
        f.WriteInteger(key, QStringLiteral("ColorActiveRow"), g->ColorActiveRow());
        f.WriteInteger(key, QStringLiteral("FontColorFiltered"), g->FontColorFiltered());
    }
}

// Applies the stored values through the grid's setters, each falling back to the present value.
// Enum ordinals pass through readOrdinal before the cast, whose last argument is the highest
// member accepted, so an enum that grows needs its limit here moved as well.
void TrDBGridsPropSave::readGridKeys(TPropSaveFile& f, TrDBGrid* g, const QString& key) {
    const bool global = GlobalCfg().PropSaveCfg.Grids_UseGlobalSetting;
    TOptionsEx2& o = g->OptionsEx2();
    g->SetSortFieldName(f.ReadString(key, QStringLiteral("SortField"), g->SortFieldName()));
    g->SetSortDesc(f.ReadBool(key, QStringLiteral("SortDesc"), g->SortDesc()));
    g->SetSortDirections(f.ReadString(key, QStringLiteral("SortDirections"), g->SortDirections()));
    g->SetColumnWidthMode(
        TColumnWidth(readOrdinal(f, key, QStringLiteral("ColumnWidth"), g->ColumnWidth(), cwHideEmptyCol)));
    g->SetRowLines(f.ReadInteger(key, QStringLiteral("RowDataLines"), g->RowLines()));
    g->SetTitleLines(f.ReadInteger(key, QStringLiteral("TitleLines"), g->TitleLines()));
    o.Filters.SetFunnelBtn(f.ReadBool(key, QStringLiteral("FilterButtons"), o.Filters.FunnelBtn()));
    o.Filters.SetTextBar(f.ReadBool(key, QStringLiteral("FilterBar"), o.Filters.TextBar()));
    o.Appearance.SetDataRowLineColor(
        f.ReadInteger(key, QStringLiteral("RowDataLineColor"), o.Appearance.DataRowLineColor()));
    o.Appearance.SetDataRowLineStyle(TPenStyle(
        readOrdinal(f, key, QStringLiteral("RowDataDotLine"), o.Appearance.DataRowLineStyle(), psClear)));
    o.FixedCell.SetFixedCols(
        f.ReadInteger(key, QStringLiteral("FixedColumnsCount"), o.FixedCell.FixedCols()));
    o.FixedCell.SetFixedColColor(
        f.ReadInteger(key, QStringLiteral("FixedColumnsColor"), o.FixedCell.FixedColColor()));
    TFixedColText& fc = g->FixedColText();
    // The width comes first because the test below depends on it: it is the width now in force,
    // whether read or kept, that decides if the column's other values are read.
    fc.SetFixedColWidth(f.ReadInteger(key, QStringLiteral("FixedColWidth"), fc.FixedColWidth()));
    if (fc.FixedColWidth() != 11) {
        // Set before the font is looked at, since the next test asks the column itself whether it
        // uses the parent font.
        fc.SetParentFont(f.ReadBool(key, QStringLiteral("FixedColParentFont"), fc.ParentFont()));
        const QString fontKey = key + QStringLiteral(".FixedCol");
        if (!fc.ParentFont() && f.ValueExists(fontKey, QStringLiteral("FontName"))) {
            // Font and colour start from the current ones and go back together, as SetFont takes
            // both.
            QFont font = fc.Font();
            TColor color = fc.FontColor();
            f.ReadFont(fontKey, font, color, ScaleRatio);
            fc.SetFont(font, color);
        }
        fc.SetTitleText(f.ReadString(key, QStringLiteral("FixedColTitleText"), fc.TitleText()));
        fc.SetTextMask(f.ReadString(key, QStringLiteral("FixedColTextMask"), fc.TextMask()));
        fc.SetTextAlign(
            alignOf(readOrdinal(f, key, QStringLiteral("FixedColTextAlign"), alignCode(fc.TextAlign()), 2)));
    }
    ReadCellParamsCondList(f, key, g->CellParamsCondList());
    o.CellCondition.SetActive(
        f.ReadBool(key, QStringLiteral("UseCellParamsConditions"), o.CellCondition.Active()));
    if (StoreFieldsGroup) {
        o.Groups.SetActive(f.ReadBool(key, QStringLiteral("FieldGroups"), o.Groups.Active()));
        f.ReadStrings(key + QStringLiteral(".FieldsGroup"), g->FieldsGroups);
    }
    if (StoreFooterRow) {
        TFooterRow& fr = g->FooterRow();
        fr.SetBoldText(f.ReadBool(key, QStringLiteral("FooterBoldText"), fr.BoldText()));
        fr.SetCellLinesColor(f.ReadInteger(key, QStringLiteral("FooterCellLinesColor"), fr.CellLinesColor()));
        fr.SetColor(f.ReadInteger(key, QStringLiteral("FooterColor"), fr.Color()));
        // Read into a copy and handed over through the setter, whereas FieldsGroups above is a
        // plain member and is filled directly.
        QStringList defs = fr.FieldFooterDefs();
        f.ReadStrings(key + QStringLiteral("FooterFieldFooterDefs"), defs);
        fr.SetFieldFooterDefs(defs);
        fr.SetFixedColText(f.ReadString(key, QStringLiteral("FooterFixedColText"), fr.FixedColText()));
        const QString fontKey = key + QStringLiteral("FooterFont");
        // Held in a local and applied after SetFont, so the stored flag is the one that stands,
        // whatever SetFont does to it.
        const bool parentFont = f.ReadBool(key, QStringLiteral("FooterParentFont"), fr.ParentFont());
        if (!parentFont && f.ValueExists(fontKey, QStringLiteral("FontName"))) {
            QFont font = fr.Font();
            TColor color = fr.FontColor();
            f.ReadFont(fontKey, font, color, ScaleRatio);
            fr.SetFont(font, color);
        }
        fr.SetParentFont(parentFont);
        fr.SetFooterHeight(f.ReadInteger(key, QStringLiteral("FooterFooterHeight"), fr.FooterHeight()));
        fr.SetFooterVisible(f.ReadBool(key, QStringLiteral("FooterFooterVisible"), fr.FooterVisible()));
        fr.SetShowCellLines(f.ReadBool(key, QStringLiteral("FooterShowCellLines"), fr.ShowCellLines()));
        fr.SetSimpleText(f.ReadString(key, QStringLiteral("FooterSimpleText"), fr.SimpleText()));
        fr.SetSimpleTextAlign(alignOf(readOrdinal(f, key, QStringLiteral("FooterSimpleTextAlign"),
                                                  alignCode(fr.SimpleTextAlign()), 2)));
    }
    if (StoreDesignSetting)
        for (const DesignList& d : kDesignLists)
            f.ReadStrings(key + QString::fromLatin1(d.suffix), g->*d.list);
    // The look style was set in ProcessComponent before this point, so individually stored colours
    // replace those the style brought.
    if (!global) {
        o.Appearance.SetDrawColoredRow(
            f.ReadBool(key, QStringLiteral("DrawColored"), o.Appearance.DrawColoredRow()));
        g->SetColorOddRow(f.ReadInteger(key, QStringLiteral("ColorOddRow"), g->ColorOddRow()));
        g->SetColorActiveRow(f.ReadInteger(key, QStringLiteral("ColorActiveRow"), g->ColorActiveRow()));
        g->SetFontColorFiltered(
            f.ReadInteger(key, QStringLiteral("FontColorFiltered"), g->FontColorFiltered()));
    }
    // The members read back sit right of their master again.
    g->FixedGroupedCol(false, false);
    // Layout and repaint come once, at the end, when widths, lines, groups and footer have their
    // new values.
    g->RefreshLayout();
    g->Invalidate();
}

#include "moc_rdbgridspropsave.cpp"
