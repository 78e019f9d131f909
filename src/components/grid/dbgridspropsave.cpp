/*
 * Saves and restores the settings of grids, datasets and combo boxes in a TPropSaveFile.
 * ProcessComponent picks the path by the component's type, and processGrid wraps either kind of
 * grid in a TSavedGridColumns adapter, so that processColumns can arrange columns without knowing
 * the grid. Columns and fields get a numbered section each, but are matched to the live ones by
 * the field name stored inside. On loading, a column is moved to its place before its settings are
 * read there; then the fields get their alignment and title, and Commit comes last.
 */
#include "components/grid/dbgridspropsave.h"

#include "components/grid/rdbgrid.h"
#include "components/propsave/propsavefile.h"
#include "components/zelkcompconfig.h"
#include "platform/db/dataset.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbgrid.h"

#include <QHeaderView>
#include <QRegularExpression>

#include <optional>

namespace {

const QString kFieldName = QStringLiteral("FieldName");

// Gives the number stored in the file: 0 left, 1 right, 2 centre. Vertical flags are masked off,
// and an alignment without a right or centre flag counts as left. alignOf is the way back.
int alignCode(Qt::Alignment a) {
    a &= Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignRight) return 1;
    if (a & Qt::AlignHCenter) return 2;
    return 0;
}

Qt::Alignment alignOf(int code) {
    return code == 1 ? Qt::AlignRight : code == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

// Uses the same numbers as alignCode, so a stored ColAlign means the same for a grid column and
// for a dataset's field.
int fieldAlignCode(const db::FieldDef& d) {
    switch (d.effectiveAlignment()) {
    case db::FieldAlignment::Right:
        return 1;
    case db::FieldAlignment::Center:
        return 2;
    default:
        return 0;
    }
}

db::FieldAlignment fieldAlignOf(int code) {
    return code == 1   ? db::FieldAlignment::Right
           : code == 2 ? db::FieldAlignment::Center
                       : db::FieldAlignment::Left;
}

// Only numbers and date-times have their display format stored and read back.
bool hasFormat(const db::FieldDef& d) {
    return d.isNumber() || d.isDateTime();
}

// A key read as an ordinal in 0..max; -1 when missing or out of range.
int readCode(TPropSaveFile& f, const QString& section, const QString& key, int max) {
    // The default -1 lies outside the range, so a missing key and a bad value look alike: with max
    // 2, a stored 7 gives -1 and the caller keeps its present setting.
    const int v = f.ReadInteger(section, key, -1);
    return v >= 0 && v <= max ? v : -1;
}

// The field's display width and format, shared by grid columns and datasets.
void saveFieldFormat(TPropSaveFile& f, const QString& section, const db::FieldDef& d, bool alsoEmpty) {
    // Datasets pass alsoEmpty and store an empty format as well. Grid columns do not: their key is
    // deleted, and a later load falls back on the format the field has then.
    if (hasFormat(d) && (alsoEmpty || !d.displayFormat.isEmpty()))
        f.WriteString(section, QStringLiteral("FieldFormat"), d.displayFormat);
    else
        f.DeleteKey(section, QStringLiteral("FieldFormat"));
}

void readFieldWidthFormat(TPropSaveFile& f, const QString& section, db::FieldDef& d) {
    // A field listed in the configuration keeps the width and the format the program gives it,
    // whatever the file holds.
    if (TDBGridsPropSave::UsesNewWidth(d.name)) return;
    // A negative stored width becomes 0.
    d.displayWidth = std::max(0, f.ReadInteger(section, QStringLiteral("FieldWidth"), d.displayWidth));
    if (hasFormat(d)) d.displayFormat = f.ReadString(section, QStringLiteral("FieldFormat"), d.displayFormat);
}

// ---------------------------------------------------------------- TrDBGrid columns

class TrColumns : public TSavedGridColumns {
  public:
    // Works directly on the live grid, so every Move and Read changes it at once and Commit has
    // only to invalidate it.
    explicit TrColumns(TrDBGrid* g) : m_g(g) {}
    int Count() const override { return m_g->ColumnCount(); }
    QString FieldName(int i) const override { return m_g->Column(i)->FieldName(); }
    void Move(int from, int to) override { m_g->MoveColumn(from, to); }

    void Save(TPropSaveFile& f, const QString& s, int i, bool props, double scale) override {
        TColumn* c = m_g->Column(i);
        f.WriteString(s, kFieldName, c->FieldName());
        // A hidden column writes no width, so the width stored while it was last visible stays in
        // the file.
        if (c->Visible()) f.WriteInteger(s, QStringLiteral("ColWidth"), c->Width());
        f.WriteBool(s, QStringLiteral("ColVisible"), c->Visible());
        // Without props only the name, width and visibility are stored; keys from an earlier save
        // with props are left as they are.
        if (!props) return;
        // An unset property deletes its key instead of just skipping it; otherwise a value from an
        // earlier save would come back on the next load. The properties below follow the same
        // pattern.
        if (c->Color != clNone)
            f.WriteInteger(s, QStringLiteral("ColColor"), c->Color);
        else
            f.DeleteKey(s, QStringLiteral("ColColor"));
        // A column font without its own colour is stored with the grid's colour, so clNone is not
        // written as a font colour.
        if (c->Font)
            f.WriteFont(s, *c->Font, c->FontColor == clNone ? m_g->FontColor() : c->FontColor, scale);
        else
            f.DeleteFont(s);
        if (c->Alignment)
            f.WriteInteger(s, QStringLiteral("ColAlign"), alignCode(*c->Alignment));
        else
            f.DeleteKey(s, QStringLiteral("ColAlign"));
        if (c->Title.Color != clNone)
            f.WriteInteger(s, QStringLiteral("ColTitleColor"), c->Title.Color);
        else
            f.DeleteKey(s, QStringLiteral("ColTitleColor"));
        // A left-aligned title is code 0 and has no key; loading without the key leaves the
        // title's alignment unchanged.
        if (alignCode(c->Title.Alignment) != 0)
            f.WriteInteger(s, QStringLiteral("ColTitleAlign"), alignCode(c->Title.Alignment));
        else
            f.DeleteKey(s, QStringLiteral("ColTitleAlign"));
        // While the grid's columns are not customized, the title is written even if Caption is
        // empty, taken from TitleCaption.
        if (!m_g->ColumnsCustomized() || !c->Title.Caption.isEmpty())
            f.WriteString(s, QStringLiteral("ColTitle"), c->TitleCaption());
        else
            f.DeleteKey(s, QStringLiteral("ColTitle"));
        const db::Field fld = c->Field();
        if (fld.isValid()) {
            f.WriteInteger(s, QStringLiteral("FieldWidth"), fld.def().displayWidth);
            saveFieldFormat(f, s, fld.def(), false);
        }
    }

    void Read(TPropSaveFile& f, const QString& s, int i, bool props, double scale) override {
        TColumn* c = m_g->Column(i);
        const int width = f.ReadInteger(s, QStringLiteral("ColWidth"), c->Width());
        // A missing key gives the present width, and a stored width of 0 or less is ignored, so
        // loading cannot collapse a column.
        if (width > 0) c->SetWidth(width);
        c->SetVisible(f.ReadBool(s, QStringLiteral("ColVisible"), c->Visible()));
        if (props) {
            // Here -1 marks a missing key, since a column without its own colour has its key
            // deleted on saving.
            if (const int color = f.ReadInteger(s, QStringLiteral("ColColor"), -1); color != -1)
                c->Color = color;
            // FontName tells whether a font was stored at all. Without this test every column
            // would get a font of its own and stop following the grid's.
            if (f.ValueExists(s, QStringLiteral("FontName"))) {
                QFont font = c->EffectiveFont();
                TColor color = c->FontColor == clNone ? m_g->FontColor() : c->FontColor;
                f.ReadFont(s, font, color, scale);
                c->Font = font;
                c->FontColor = color;
            }
            if (const int a = readCode(f, s, QStringLiteral("ColAlign"), 2); a >= 0)
                c->Alignment = alignOf(a);
            if (const int color = f.ReadInteger(s, QStringLiteral("ColTitleColor"), -1); color != -1)
                c->Title.Color = color;
            if (const int a = readCode(f, s, QStringLiteral("ColTitleAlign"), 2); a >= 0)
                c->Title.Alignment = alignOf(a);
            if (const QString t = f.ReadString(s, QStringLiteral("ColTitle"), QString()); !t.isEmpty())
                c->Title.Caption = t;
        }
        db::Field fld = c->Field();
        // Done even without props: the field's width and format are read whenever the column has a
        // valid field.
        if (fld.isValid()) readFieldWidthFormat(f, s, fld.def());
    }

    // Passes on only what the column sets itself; without its own alignment or caption, the field
    // definition keeps what it has.
    void GiveField(int i) override {
        TColumn* c = m_g->Column(i);
        db::Field fld = c->Field();
        if (!fld.isValid()) return;
        db::FieldDef& d = fld.def();
        if (c->Alignment) d.alignment = fieldAlignOf(alignCode(*c->Alignment));
        if (!c->Title.Caption.isEmpty()) d.displayLabel = c->Title.Caption;
    }

    void Commit() override { m_g->Invalidate(); }

  private:
    TrDBGrid* m_g;
};

// ---------------------------------------------------------------- plain grid columns

// A plain grid's declared columns, edited as a list and handed back at the end.
class PlainColumns : public TSavedGridColumns {
  public:
    // Takes a copy of the columns together with their visibility and width. Until Commit all
    // changes are made to these copies, and the grid shows none of them.
    explicit PlainColumns(ui::DBGrid* g) : m_g(g) {
        m_cols = g->dataModel()->columns();
        for (int i = 0; i < int(m_cols.size()); ++i) {
            // A declared width of 0 means hidden, just like a column hidden in the view. For a
            // hidden column the declared width is remembered, not the view's.
            m_visible.push_back(!g->isColumnHidden(i) && m_cols[size_t(i)].width != 0);
            m_width.push_back(m_visible.back() ? g->columnWidth(i) : std::max(m_cols[size_t(i)].width, 0));
        }
    }
    int Count() const override { return int(m_cols.size()); }
    QString FieldName(int i) const override { return m_cols[size_t(i)].field; }
    void Move(int from, int to) override {
        // A move to the same place or outside the list does nothing and does not mark the columns
        // as changed.
        if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count()) return;
        auto move = [&](auto& v) {
            auto item = v[size_t(from)];
            v.erase(v.begin() + from);
            v.insert(v.begin() + to, item);
        };
        move(m_cols);
        move(m_visible);
        move(m_width);
        m_changed = true;
    }

    db::Field field(int i) const {
        db::DataSet* ds = m_g->dataSet();
        // Found by name, because a column's place need not be its field's place. Without a dataset
        // or a field of that name the result is an invalid field, which the callers test for.
        const int f = ds ? ds->fieldIndex(m_cols[size_t(i)].field) : -1;
        return f < 0 ? db::Field() : ds->field(f);
    }

    void Save(TPropSaveFile& f, const QString& s, int i, bool props, double) override {
        const ui::GridColumn& c = m_cols[size_t(i)];
        f.WriteString(s, kFieldName, c.field);
        if (m_visible[size_t(i)]) f.WriteInteger(s, QStringLiteral("ColWidth"), m_width[size_t(i)]);
        f.WriteBool(s, QStringLiteral("ColVisible"), m_visible[size_t(i)]);
        if (!props) return;
        // No horizontal flag means the column sets no alignment, and the key is dropped. An
        // explicit left is kept, as code 0.
        if (c.alignment & Qt::AlignHorizontal_Mask)
            f.WriteInteger(s, QStringLiteral("ColAlign"), alignCode(c.alignment));
        else
            f.DeleteKey(s, QStringLiteral("ColAlign"));
        if (!c.title.isEmpty())
            f.WriteString(s, QStringLiteral("ColTitle"), c.title);
        else
            f.DeleteKey(s, QStringLiteral("ColTitle"));
        const db::Field fld = field(i);
        if (fld.isValid()) {
            f.WriteInteger(s, QStringLiteral("FieldWidth"), fld.def().displayWidth);
            saveFieldFormat(f, s, fld.def(), false);
        }
    }

    void Read(TPropSaveFile& f, const QString& s, int i, bool props, double) override {
        ui::GridColumn& c = m_cols[size_t(i)];
        const int width = f.ReadInteger(s, QStringLiteral("ColWidth"), m_width[size_t(i)]);
        // As with the filtering grid, a width of 0 or less does not replace the present one;
        // hiding is left to ColVisible.
        if (width > 0) m_width[size_t(i)] = width;
        m_visible[size_t(i)] = f.ReadBool(s, QStringLiteral("ColVisible"), m_visible[size_t(i)]);
        if (props) {
            if (const int a = readCode(f, s, QStringLiteral("ColAlign"), 2); a >= 0) c.alignment = alignOf(a);
            if (const QString t = f.ReadString(s, QStringLiteral("ColTitle"), QString()); !t.isEmpty())
                c.title = t;
        }
        db::Field fld = field(i);
        if (fld.isValid()) readFieldWidthFormat(f, s, fld.def());
        m_changed = true;
    }

    void GiveField(int i) override {
        const ui::GridColumn& c = m_cols[size_t(i)];
        db::Field fld = field(i);
        if (!fld.isValid()) return;
        db::FieldDef& d = fld.def();
        if (c.alignment & Qt::AlignHorizontal_Mask) d.alignment = fieldAlignOf(alignCode(c.alignment));
        if (!c.title.isEmpty()) d.displayLabel = c.title;
    }

    // Does nothing when no column was moved or read, so a grid without stored columns is not set
    // up anew.
    void Commit() override {
        if (!m_changed) return;
        // Folds visibility back into the width, where 0 means hidden. A visible column gets at
        // least 1, or a remembered width of 0 would hide it.
        for (size_t i = 0; i < m_cols.size(); ++i)
            m_cols[i].width = m_visible[i] ? std::max(m_width[i], 1) : 0;
        m_g->setColumns(m_cols);
    }

  private:
    ui::DBGrid* m_g;
    std::vector<ui::GridColumn> m_cols;
    std::vector<bool> m_visible;
    std::vector<int> m_width;
    bool m_changed = false;
};

// ---------------------------------------------------------------- a grid's look

QString titleKeyOf(const QString& key) {
    return key + QStringLiteral(".Title");
}

void deleteGridLook(TPropSaveFile& f, const QString& key) {
    f.DeleteFont(key);
    f.DeleteFont(titleKeyOf(key));
}

// Lines, gradient and drawing style (the filtering grid's), and the fonts
// when the grid has its own.
void saveGridLook(TPropSaveFile& f, QTableView& view, TrDBGrid* rgrid, const QString& key, double scale) {
    if (rgrid) {
        f.WriteBool(key, QStringLiteral("RowLines"), rgrid->HasOption(dgRowLines));
        f.WriteBool(key, QStringLiteral("ColLines"), rgrid->HasOption(dgColLines));
        f.WriteInteger(key, QStringLiteral("ColorStartGradient"), rgrid->GradientStartColor());
        f.WriteInteger(key, QStringLiteral("ColorEndGradient"), rgrid->GradientEndColor());
        f.WriteInteger(key, QStringLiteral("DrawingStyle"), int(rgrid->DrawingStyle()));
    } else {
        // The single switch of a plain grid is written under both keys, so the stored look has the
        // same line keys for either kind of grid.
        f.WriteBool(key, QStringLiteral("RowLines"), view.showGrid());
        f.WriteBool(key, QStringLiteral("ColLines"), view.showGrid());
    }
    // Qt sets this attribute once the widget has a font of its own. Without it the stored fonts
    // are removed, so that an inherited font is not fixed in the file and the grid goes on
    // following its surroundings.
    if (!view.testAttribute(Qt::WA_SetFont)) {
        deleteGridLook(f, key);
    } else if (rgrid) {
        f.WriteFont(key, rgrid->font(), rgrid->FontColor(), scale);
        f.WriteFont(titleKeyOf(key), rgrid->TitleFont(), rgrid->TitleFontColor(), scale);
    } else {
        f.WriteFont(key, view.font(), fromQColor(view.palette().color(QPalette::Text)), scale);
        f.WriteFont(titleKeyOf(key), view.horizontalHeader()->font(), clWindowText, scale);
    }
}

void readFilteringGridLook(TPropSaveFile& f, TrDBGrid& g, const QString& key, double scale) {
    TDBGridOptions o = g.Options();
    // Changes a local copy of the options, so the grid gets both line settings in one SetOptions
    // call and keeps its other options.
    auto setOpt = [&](TDBGridOption opt, bool on) { o = on ? (o | GridOpt(opt)) : (o & ~GridOpt(opt)); };
    setOpt(dgRowLines, f.ReadBool(key, QStringLiteral("RowLines"), g.HasOption(dgRowLines)));
    setOpt(dgColLines, f.ReadBool(key, QStringLiteral("ColLines"), g.HasOption(dgColLines)));
    g.SetOptions(o);
    g.SetGradientColors(f.ReadInteger(key, QStringLiteral("ColorStartGradient"), g.GradientStartColor()),
                        f.ReadInteger(key, QStringLiteral("ColorEndGradient"), g.GradientEndColor()));
    // The range check comes before the cast, so a number outside 0 to 2 does not become a drawing
    // style.
    if (const int s = readCode(f, key, QStringLiteral("DrawingStyle"), 2); s >= 0)
        g.SetDrawingStyle(TGridDrawingStyle(s));
    if (f.ValueExists(key, QStringLiteral("FontName"))) {
        QFont font = g.font();
        TColor color = g.FontColor();
        f.ReadFont(key, font, color, scale);
        g.SetGridFont(font, color);
    }
    if (f.ValueExists(titleKeyOf(key), QStringLiteral("FontName"))) {
        QFont font = g.TitleFont();
        TColor color = g.TitleFontColor();
        f.ReadFont(titleKeyOf(key), font, color, scale);
        g.SetTitleFont(font, color);
    }
}

// A plain grid has one switch for both kinds of lines.
void readPlainGridLook(TPropSaveFile& f, QTableView& view, const QString& key, double scale) {
    // Either key is enough to show the lines: RowLines off with ColLines on still turns the whole
    // grid on.
    view.setShowGrid(f.ReadBool(key, QStringLiteral("RowLines"), view.showGrid()) ||
                     f.ReadBool(key, QStringLiteral("ColLines"), view.showGrid()));
    if (f.ValueExists(key, QStringLiteral("FontName"))) {
        QFont font = view.font();
        TColor color = fromQColor(view.palette().color(QPalette::Text));
        f.ReadFont(key, font, color, scale);
        view.setFont(font);
    }
    if (f.ValueExists(titleKeyOf(key), QStringLiteral("FontName"))) {
        QFont font = view.horizontalHeader()->font();
        TColor color = clWindowText;
        f.ReadFont(titleKeyOf(key), font, color, scale);
        view.horizontalHeader()->setFont(font);
    }
}

} // namespace

TDBGridsPropSave::TDBGridsPropSave(QObject* owner) : TCustomPropSave(owner) {}

// For key "Main.Grid" and index 3 this gives "Main.Grid.Column3". SectionsPresent relies on the
// number being the last part of the name.
QString TDBGridsPropSave::GetColumnKey(const QString& key, int idx) {
    return key + QStringLiteral(".Column") + QString::number(idx);
}

QString TDBGridsPropSave::GetFieldKey(const QString& key, int idx) {
    return key + QStringLiteral(".Field") + QString::number(idx);
}

// The configured names are separated by semicolons; blanks around them and their case do not
// matter.
bool TDBGridsPropSave::UsesNewWidth(const QString& fieldName) {
    const QStringList names = GlobalCfg().PropSaveCfg.FieldList_UseNewWidth.split(u';', Qt::SkipEmptyParts);
    for (const QString& n : names)
        if (n.trimmed().compare(fieldName, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Returns the highest section number plus one, not how many there are: with Column0 and Column2
// present the result is 3, so a gap does not cut off the sections behind it.
int TDBGridsPropSave::SectionsPresent(TPropSaveFile& f, const QString& prefix) {
    int present = 0;
    // At most nine digits, so that toInt() + 1 stays within an int. Sections with anything but
    // digits after the prefix are passed over.
    const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    for (const QString& section : f.IniFile()->ReadSections()) {
        if (!section.startsWith(prefix, Qt::CaseInsensitive)) continue;
        const QString rest = section.mid(prefix.size());
        if (digits.match(rest).hasMatch()) present = std::max(present, rest.toInt() + 1);
    }
    return present;
}

// Fills SavedDBColumnFieldList for processColumns. The result is -1 when no column count was
// stored, which differs from a stored count of 0.
int TDBGridsPropSave::ReadDBColumnList(TPropSaveFile& f, const QString& key) {
    SavedDBColumnFieldList.clear();
    int n = f.ReadInteger(key, QStringLiteral("ColCount"), -1);
    if (n < 0) return -1;
    // An edited count beyond the stored columns reads no more than there are.
    n = std::min(n, SectionsPresent(f, key + QStringLiteral(".Column")));
    // A section without a name still adds an empty entry, so that an index in the list stays the
    // number of its section.
    for (int i = 0; i < n; ++i)
        SavedDBColumnFieldList << f.ReadString(GetColumnKey(key, i), kFieldName, QString());
    return n;
}

// These are the types ProcessComponent handles; a new one has to be added in both places.
bool TDBGridsPropSave::CanSave(QObject* c) const {
    return qobject_cast<ui::DBGrid*>(c) || qobject_cast<db::DataSet*>(c) || qobject_cast<ui::DBComboBox*>(c);
}

void TDBGridsPropSave::ProcessComponent(TPropSaveAction action, TPropSaveFile& f, QObject* c,
                                        const QString& key) {
    if (auto* combo = qobject_cast<ui::DBComboBox*>(c)) {
        if (action == psaDelete) {
            f.EraseSection(key);
        } else if (action == psaSave) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            f.WriteStrings(key, items);
        } else {
            QStringList items;
            // The present items go into ReadStrings as the starting list, and the comparison below
            // leaves the box alone if nothing differs.
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            const QStringList before = items;
            f.ReadStrings(key, items);
            if (items != before) {
                // Taken before clear(), which empties the current text along with the items.
                const QString text = combo->currentText();
                // Refilling the box would otherwise send change signals, as if the user had picked
                // another item.
                const QSignalBlocker block(combo);
                combo->clear();
                combo->addItems(items);
                // A list-only box shows the item of its field's value.
                if (!combo->isEditable()) {
                    try {
                        // With a current record the field's value decides which item is shown;
                        // without one, the text shown before.
                        const QString value =
                            combo->link().hasRow() ? combo->link().field().asString() : text;
                        const int i = combo->findText(value);
                        if (i >= 0) combo->setCurrentIndex(i);
                    } catch (const std::exception&) {
                        // The box stays on no item.
                    }
                } else {
                    combo->setEditText(text);
                }
            }
        }
    } else if (auto* grid = qobject_cast<ui::DBGrid*>(c)) {
        processGrid(action, f, grid, key);
    } else if (auto* ds = qobject_cast<db::DataSet*>(c)) {
        processDataSet(action, f, ds, key);
    }
}

void TDBGridsPropSave::processGrid(TPropSaveAction action, TPropSaveFile& f, QTableView* view,
                                   const QString& key) {
    // A filtering grid arrives here as a ui::DBGrid too, so the more specific type is tried first
    // and decides which adapter is used.
    auto* rgrid = qobject_cast<TrDBGrid*>(view);
    auto* plain = qobject_cast<ui::DBGrid*>(view);
    // The adapters live in these optionals and cols only points into one of them, so it is valid
    // until this function returns.
    std::optional<TrColumns> rcols;
    std::optional<PlainColumns> pcols;
    TSavedGridColumns* cols = nullptr;
    if (rgrid)
        cols = &rcols.emplace(rgrid);
    else if (plain)
        cols = &pcols.emplace(plain);
    if (!cols) return;
    // With the global grid settings a grid keeps only its columns here.
    const bool global = GlobalCfg().PropSaveCfg.Grids_UseGlobalSetting;
    switch (action) {
    case psaDelete:
        deleteGridLook(f, key);
        for (int i = 0; i < cols->Count(); ++i)
            f.EraseSection(GetColumnKey(key, i));
        return;
    case psaSave:
        if (!global) saveGridLook(f, *view, rgrid, key, ScaleRatio);
        if (StoreColumns) {
            f.WriteInteger(key, QStringLiteral("ColCount"), cols->Count());
            for (int i = 0; i < cols->Count(); ++i)
                cols->Save(f, GetColumnKey(key, i), i, StoreColumnsProp, ScaleRatio);
        }
        return;
    default:
        // What is neither a delete nor a save is a load. The look is read first, then the columns.
        if (!global) {
            if (rgrid)
                readFilteringGridLook(f, *rgrid, key, ScaleRatio);
            else
                readPlainGridLook(f, *view, key, ScaleRatio);
        }
        if (StoreColumns) processColumns(action, f, *cols, key);
    }
}

void TDBGridsPropSave::processColumns(TPropSaveAction, TPropSaveFile& f, TSavedGridColumns& cols,
                                      const QString& key) {
    // When nothing was stored this is -1 and the loop over stored columns does not run, but the
    // fields still get their titles and Commit is still called.
    const int n = ReadDBColumnList(f, key);
    const int count = cols.Count();
    // New columns (not stored) keep their place: taken once, in design order.
    std::vector<bool> isNew(size_t(count), false);
    for (int j = 0; j < count; ++j)
        isNew[size_t(j)] = !SavedDBColumnFieldList.contains(cols.FieldName(j), Qt::CaseInsensitive);
    for (int i = 0; i < n; ++i) {
        const QString& stored = SavedDBColumnFieldList[i];
        int found = -1;
        for (int j = 0; j < cols.Count(); ++j)
            if (!stored.isEmpty() && cols.FieldName(j) == stored) found = j;
        if (found < 0) {
            // The stored column has no live counterpart, so its section can go. Its number still
            // counts in the places of the columns after it.
            if (EraseUnusedSection) f.EraseSection(GetColumnKey(key, i));
            continue;
        }
        const int last = count - 1;
        // There may be more stored entries than live columns, so the index into isNew is capped at
        // the last column.
        const int m = std::min(i, last);
        int target = i;
        // Makes room for new columns: one step for each at a place before i, then one for each in
        // the run starting at i. With design order A, N, B and stored order B, A, the new N holds
        // place 1: B goes to place 0, then A skips N and goes to 2, giving B, N, A.
        for (int j = 0; j < m; ++j)
            if (isNew[size_t(j)]) ++target;
        for (int j = m; j <= last && isNew[size_t(j)]; ++j)
            ++target;
        target = std::min(target, last);
        cols.Move(found, target);
        // Read after the move and at the target place, because the column is no longer at found.
        cols.Read(f, GetColumnKey(key, i), target, StoreColumnsProp, ScaleRatio);
        // A section numbered past the live columns is of no more use, but it is erased only after
        // its settings were read.
        if (EraseUnusedSection && i >= count) f.EraseSection(GetColumnKey(key, i));
    }
    // Every column, stored or not, gives its field its alignment and title:
    // a field's label (the title of a dataset's export, of a filter dialog)
    // is then the same on a first start as after the settings were saved.
    for (int j = 0; j < cols.Count(); ++j)
        cols.GiveField(j);
    // Must stay last: a plain grid receives its columns only here, so a later change to the
    // adapter would be lost.
    cols.Commit();
}

void TDBGridsPropSave::processDataSet(TPropSaveAction action, TPropSaveFile& f, db::DataSet* ds,
                                      const QString& key) {
    const int count = ds->fieldCount();
    if (action == psaDelete) {
        for (int i = 0; i < count; ++i)
            f.EraseSection(GetFieldKey(key, i));
        return;
    }
    if (action == psaSave) {
        f.WriteInteger(key, QStringLiteral("FieldCount"), count);
        for (int i = 0; i < count; ++i) {
            const db::FieldDef& d = ds->fieldDefs()[size_t(i)];
            const QString s = GetFieldKey(key, i);
            f.WriteString(s, kFieldName, d.name);
            f.WriteInteger(s, QStringLiteral("FieldWidth"), d.displayWidth);
            f.WriteBool(s, QStringLiteral("FieldVisible"), d.visible);
            if (StoreColumnsProp) {
                f.WriteInteger(s, QStringLiteral("ColAlign"), fieldAlignCode(d));
                f.WriteString(s, QStringLiteral("ColTitle"), d.displayLabel);
                saveFieldFormat(f, s, d, true);
            }
        }
        return;
    }
    // A missing FieldCount means this dataset was not saved under this key, and its fields stay as
    // they are.
    const int n = f.ReadInteger(key, QStringLiteral("FieldCount"), -1);
    if (n < 0) return;
    // The stored layout fits only when it names the dataset's own fields.
    bool fits = n == count;
    // Stops at the first name the dataset does not know. With a different number of fields no name
    // is read at all.
    for (int i = 0; fits && i < n; ++i)
        fits = ds->fieldIndex(f.ReadString(GetFieldKey(key, i), kFieldName, QString())) >= 0;
    if (!fits) {
        // Goes by the sections that exist, not by FieldCount, since the stored count has just
        // proved not to match or its names are unknown. It ends at the first gap or after index
        // 1000.
        for (int i = 0; i <= 1000 && f.SectionExists(GetFieldKey(key, i)); ++i)
            f.EraseSection(GetFieldKey(key, i));
        return;
    }
    // The cursor layer keeps its fields in stored order: each stored field's
    // settings are put back by name.
    for (int i = 0; i < n; ++i) {
        const QString s = GetFieldKey(key, i);
        // The check above found every stored name in the dataset, so fieldIndex does not give a
        // negative index here.
        db::Field fld = ds->field(ds->fieldIndex(f.ReadString(s, kFieldName, QString())));
        db::FieldDef& d = fld.def();
        if (!UsesNewWidth(d.name))
            d.displayWidth = std::max(0, f.ReadInteger(s, QStringLiteral("FieldWidth"), d.displayWidth));
        d.visible = f.ReadBool(s, QStringLiteral("FieldVisible"), d.visible);
        if (StoreColumnsProp) {
            // A missing or out-of-range code leaves the field's alignment alone.
            if (const int a = readCode(f, s, QStringLiteral("ColAlign"), 2); a >= 0)
                d.alignment = fieldAlignOf(a);
            d.displayLabel = f.ReadString(s, QStringLiteral("ColTitle"), d.displayLabel);
            if (hasFormat(d))
                d.displayFormat = f.ReadString(s, QStringLiteral("FieldFormat"), d.displayFormat);
        }
    }
}

#include "moc_dbgridspropsave.cpp"
