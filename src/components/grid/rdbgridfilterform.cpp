/*
 * Shows a column's values as a check list and turns the ticks into a filter. LoadList collects the
 * values from the grid's OnLoadFunnelFilter handler or from a scan, and fillCheckList puts them
 * below the "select all" line. OK, the clear button and the condition dialog each supply an
 * expression to ApplyValueFilter, which passes it to the grid. Line i of the list stands for
 * m_display[i - 1], which points into m_values, so the list and the two vectors must be filled
 * together. m_displayField gives the texts shown, m_valueField the values compared.
 */
#include "components/grid/rdbgridfilterform.h"

#include "components/controls/dlgimages.h"
#include "components/controls/rbutton.h"
#include "components/controls/rchecklistbox.h"
#include "components/controls/rimagelistex.h"
#include "components/dbhelpers.h"
#include "components/grid/filtervalues.h"
#include "components/grid/rdbgridfiltercondform.h"
#include "components/propsave/propsavefile.h"
#include "components/propsave/propsavemain.h"
#include "components/rdlg.h"
#include "components/rtools.h"
#include "components/zelkcompconfig.h"
#include "platform/base/huformat.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One dialog shared by all the funnels. It exists only while tbEnterClick runs, and the pointer is
// null otherwise.
QPointer<TrDBGridFilterCondForm> FilterCondDlg;

// Values line up like the column's cells; "(mindet kiválaszt)" may be bold.
class FunnelDelegate : public TrCheckListDelegate {
  public:
    FunnelDelegate(TrCheckListBox* list, TrDBGridFilterForm* form)
        : TrCheckListDelegate(list), m_form(form) {}

    // The style first draws the item without its text, which gives the background, selection and
    // check box. The text is then drawn on top with its own font and alignment.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyle* style = m_list->style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, m_list);
        QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, m_list);
        r.adjust(2, 0, -2, 0);
        const TrDBGridCfg& cfg = GlobalCfg().rDBGridCfg;
        const bool selectAll = index.row() == 0;
        QFont f = opt.font;
        if (selectAll && cfg.FilterListBoldSelectAll) f.setBold(true);
        Qt::Alignment align = Qt::AlignLeft;
        if (cfg.FilterListUseColumnAlignment && !selectAll && text != kFilterEmptyValue) {
            align = m_align;
            // Right or centred values are aligned within the widest one, not the whole line, so
            // they stay near their check boxes. With a widest text of 40 in a line of 100, the
            // rectangle is 42 wide.
            if (align != Qt::AlignLeft) r.setWidth(std::min(r.width(), m_form->MaxTextWidth() + 2));
        }
        if (m_list->layoutDirection() == Qt::RightToLeft && align == Qt::AlignLeft) align = Qt::AlignRight;
        p->save();
        p->setFont(f);
        p->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                       : QPalette::Text));
        p->drawText(r, int(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
        p->restore();
    }
    // Set by LoadList to the alignment of the column being shown.
    Qt::Alignment m_align = Qt::AlignLeft;

  private:
    TrDBGridFilterForm* m_form;
};

const QString kLoadingText = QStringLiteral("Betöltés") + QStringLiteral(" adata...");

} // namespace

TrDBGridFilterForm::TrDBGridFilterForm(QWidget* parent) : QWidget(parent, Qt::Popup) {
    setObjectName(QStringLiteral("rDBGridFilterForm"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    // OpenFunnelFilter uses these minimum sizes when it fits the form to the column and the grid.
    setMinimumSize(128, 150);
    resize(133, 152);

    ImgList = new TrImageList(this);
    ImgList->setObjectName(QStringLiteral("ImgList"));
    FillFilterToolImages(*ImgList);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pClient = new QFrame(this);
    pClient->setObjectName(QStringLiteral("pClient"));
    pClient->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outer->addWidget(pClient);
    auto* lay = new QVBoxLayout(pClient);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);

    tbTop = new QToolBar(pClient);
    tbTop->setObjectName(QStringLiteral("tbTop"));
    tbTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbTop->setIconSize(QSize(16, 16));
    tbEnter = tbTop->addAction(ImgList->Icon(0), QStringLiteral("Szűrő..."));
    tbEnter->setObjectName(QStringLiteral("tbEnter"));
    tbEnter->setIconText(tbEnter->text()); // the tool button keeps the "...".
    tbEnter->setToolTip(QStringLiteral("Adja meg a szűrési feltételt"));
    tbTop->addSeparator()->setObjectName(QStringLiteral("tbSep"));
    tbClear = tbTop->addAction(ImgList->Icon(1), QString());
    tbClear->setObjectName(QStringLiteral("tbClear"));
    tbClear->setToolTip(QStringLiteral("Törlés"));
    // The clear button shows its image only, so both buttons fit the narrowest form.
    if (auto* b = qobject_cast<QToolButton*>(tbTop->widgetForAction(tbClear)))
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbTop->setContentsMargins(0, 0, 0, 0);
    if (tbTop->layout()) tbTop->layout()->setSpacing(1);
    lay->addWidget(tbTop);

    CheckBoxList = new TrCheckListBox(pClient);
    CheckBoxList->setObjectName(QStringLiteral("CheckBoxList"));
    CheckBoxList->setItemDelegate(new FunnelDelegate(CheckBoxList, this));
    lay->addWidget(CheckBoxList, 1);

    chAnd = new QCheckBox(QStringLiteral("Add to act. filter"), pClient);
    chAnd->setObjectName(QStringLiteral("chAnd"));
    lay->addWidget(chAnd);

    pBtn = new QWidget(pClient);
    pBtn->setObjectName(QStringLiteral("pBtn"));
    pBtn->setFixedHeight(34);
    btOk = new TrButton(QStringLiteral("Rendben"), pBtn);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setGeometry(4, 4, 57, 25);
    btOk->setDefault(true);
    btCancel = new TrButton(QStringLiteral("Mégsem"), pBtn);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setGeometry(64, 4, 57, 25);
    lay->addWidget(pBtn);

    PropSaveFile1 = new TPropSaveFile(this);
    PropSaveFile1->setObjectName(QStringLiteral("PropSaveFile1"));
    PropSaveFile1->setFileName(QStringLiteral("rDBGridFilterForm"));
    PropSaveFile1->DisableAll = true;
    PropSaveFile1->loaded();

    connect(btOk, &QPushButton::clicked, this, [this] { ui::guarded([this] { btOkClick(); }); });
    connect(btCancel, &QPushButton::clicked, this, [this] { btCancelClick(); });
    connect(tbEnter, &QAction::triggered, this, [this] { ui::guarded([this] { tbEnterClick(); }); });
    connect(tbClear, &QAction::triggered, this, [this] { ui::guarded([this] { tbClearClick(); }); });
    connect(CheckBoxList, &TrCheckListBox::ClickCheck, this, &TrDBGridFilterForm::CheckBoxListClickCheck);
}

TrDBGridFilterForm::~TrDBGridFilterForm() = default;

// Gives null unless the condition dialog is open at the moment.
TrDBGridFilterCondForm* TrDBGridFilterForm::CondDialog() {
    return FilterCondDlg.data();
}

// The display line holds the index of its value entry, so m_display can be sorted without touching
// m_values. One unchecked value is enough to clear m_checkAll. The empty marker is left out of the
// width because the delegate does not align it with the values.
void TrDBGridFilterForm::AddToList(const QString& displayText, const QString& valueText, bool checked) {
    m_values.push_back({valueText, checked, {}, valueText == kFilterEmptyValue});
    m_display.push_back({displayText, int(m_values.size()) - 1});
    if (!checked) m_checkAll = false;
    if (displayText != kFilterEmptyValue)
        m_maxw = std::max(m_maxw, CheckBoxList->fontMetrics().horizontalAdvance(displayText));
}

bool TrDBGridFilterForm::progressTick(int percent) {
    if (m_useProgress) {
        // Pending events run on a time slice, so the cancel link stays live
        // without slowing the scan down.
        const qint64 now = m_clock.elapsed();
        // A negative m_lastSlice lets the first tick through at once. Ticks at 0, 10 and 30 ms
        // lead to updates at 0 and 30.
        if (m_lastSlice < 0 || now - m_lastSlice >= 25) {
            m_lastSlice = now;
            rlib::ShowProgressEx(kLoadingText, m_grid, percent, [this] { AbortLoading(); });
        }
    }
    // Read after the progress call, because the cancel link sets it from within that call. False
    // asks the scan to stop.
    return !m_aborted;
}

void TrDBGridFilterForm::LoadList(TrDBGrid* grid, int column) {
    m_display.clear();
    m_values.clear();
    CheckBoxList->clear();
    m_grid = grid;
    m_gridCol = -1;
    m_displayField = m_valueField = db::Field();
    TColumn* c = grid ? grid->Column(column) : nullptr;
    const db::Field field = c ? c->Field() : db::Field();
    // Leaving here gives an empty form: no list lines, invalid fields and m_gridCol at -1.
    // BuildValueFilter then returns an empty expression.
    if (!field.isValid() || (!rlib::IsSimpleField(field) && !rlib::IsMemoField(field))) return;
    m_gridCol = column;
    db::DataSet* ds = grid->dataSet();
    m_displayField = field;
    m_valueField = field;
    // A lookup field shows its own text, but the filter compares the key behind it. Of several key
    // fields only the first is used: "A;B" gives "A". If the dataset has no such field, the lookup
    // field itself stays.
    if (field.def().kind == db::FieldKind::Lookup) {
        const QString key = field.def().keyFields.split(u';').value(0).trimmed();
        if (const db::Field k = ds->findField(key); k.isValid()) m_valueField = k;
    }
    if (auto* d = dynamic_cast<FunnelDelegate*>(CheckBoxList->itemDelegate()))
        d->m_align = c->EffectiveAlignment() & Qt::AlignHorizontal_Mask;
    m_checkAll = true;
    m_maxw = 0;
    // A typed condition is offered only for plain data fields, and not for Booleans.
    tbEnter->setEnabled(field.def().kind == db::FieldKind::Data && field.type() != db::FieldType::Boolean);
    tbClear->setEnabled(grid->IsFiltered());

    bool loaded = false;
    // The handler adds its values through the callback and sets loaded to true to take the place
    // of the scan.
    if (grid->OnLoadFunnelFilter) {
        grid->OnLoadFunnelFilter(
            this, ds, field.name(),
            [this](const QString& d, const QString& v, bool checked) { AddToList(d, v, checked); }, loaded);
        if (loaded) {
            // The handler's values are sorted like the scanned ones.
            const bool dates = rlib::IsDateTimeField(field), numbers = rlib::IsNumericField(field);
            // Only the display lines move; their indexes into m_values stay valid. Being stable,
            // the sort keeps the handler's order for lines that compare equal.
            std::stable_sort(m_display.begin(), m_display.end(),
                             [&](const DisplayLine& a, const DisplayLine& b) {
                                 if (dates) return rlib::CompareItemsAsDates(a.text, b.text) < 0;
                                 if (numbers) return rlib::CompareItemsAsNumbers(a.text, b.text) < 0;
                                 return hu::sortKey(a.text) < hu::sortKey(b.text);
                             });
        }
    }
    if (!loaded) {
        m_aborted = false;
        // Rows hidden by the present filter are counted as well: 800 in view and 300 filtered out
        // make 1100, which is over 1000 and brings up the progress display instead of the
        // hourglass.
        const int total = ds->recordCount() + (ds->filtered() ? int(ds->filteredOutRows().size()) : 0);
        m_useProgress = total > 1000;
        m_lastSlice = -1;
        m_clock.start();
        int cursor = 0;
        if (m_useProgress)
            rlib::ShowProgressCancel(kLoadingText, grid, [this] { AbortLoading(); });
        else
            cursor = rlib::SetHourGlassCursor();
        TFilterValueList list;
        try {
            list = LoadFilterValues(m_displayField, m_valueField,
                                    [this](int percent) { return progressTick(percent); });
        } catch (...) {
            if (m_useProgress)
                rlib::ShowProgress(QString());
            else
                rlib::SetScreenCursor(cursor);
            throw;
        }
        if (m_useProgress)
            rlib::ShowProgress(QString());
        else
            rlib::SetScreenCursor(cursor);
        // The stop may have come from the cancel link or be reported by the scan. Values collected
        // up to then are still listed.
        m_aborted = m_aborted || list.Aborted;
        for (const TFilterValueItem& item : list.Items) {
            AddToList(item.Display, item.Value, item.Checked);
            // The scan knows these two flags exactly, so they replace what AddToList assumed for
            // the entry it has just added.
            m_values.back().exact = item.Exact;
            m_values.back().empty = item.Empty;
        }
        // Overrides the state that AddToList worked out from the single values.
        m_checkAll = list.CheckAll;
    }
    fillCheckList();
}

void TrDBGridFilterForm::fillCheckList() {
    CheckBoxList->clear();
    CheckBoxList->AddItem(kFilterSelectAll, m_checkAll);
    for (const DisplayLine& d : m_display) {
        const ValueEntry& v = m_values[size_t(d.value)];
        // The line may be written differently from the stored text, so later code goes back to
        // m_display for the text and does not read the list. With m_checkAll set, each line starts
        // ticked.
        CheckBoxList->AddItem(FunnelLineText(d.text, v.empty), m_checkAll || v.checked);
    }
}

QString TrDBGridFilterForm::ValueOfLine(int line) const {
    if (line < 1 || line > int(m_display.size())) return QString();
    return m_values[size_t(m_display[size_t(line - 1)].value)].text;
}

void TrDBGridFilterForm::CheckBoxListClickCheck(int index) {
    if (index == 0) {
        const bool on = CheckBoxList->Checked(0);
        for (int i = 1; i < CheckBoxList->count(); ++i)
            CheckBoxList->SetChecked(i, on);
    } else if (!CheckBoxList->Checked(index)) {
        CheckBoxList->SetChecked(0, false);
    }
}

QString TrDBGridFilterForm::BuildValueFilter() const {
    // With "select all" ticked or nothing listed there is no condition, and the empty expression
    // stands for that.
    if (CheckBoxList->count() == 0 || CheckBoxList->Checked(0)) return QString();
    QList<TFilterValueItem> items;
    for (int i = 1; i < CheckBoxList->count() && i <= int(m_display.size()); ++i) {
        if (!CheckBoxList->Checked(i)) continue;
        const ValueEntry& v = m_values[size_t(m_display[size_t(i - 1)].value)];
        items.append({m_display[size_t(i - 1)].text, v.text, true, v.exact, v.empty});
    }
    return ::BuildEntriesFilter(m_valueField, items, false);
}

void TrDBGridFilterForm::ApplyValueFilter(const QString& expression) {
    TrDBGrid* g = m_grid;
    if (!g) {
        hide();
        return;
    }
    // A handler that returns true has done the filtering itself, so the grid's own path is
    // skipped. It receives the value field, while SetFilterForField below gets the displayed one.
    if (g->OnSetColumnFilter && g->OnSetColumnFilter(g, g->dataSet(), m_valueField, expression, QString())) {
        hide();
        g->Invalidate();
        if (g->OnFilterChanged) g->OnFilterChanged(g);
        return;
    }
    // Without "Add to act. filter" the value filter replaces every other column's.
    const bool addTo = chAnd->isChecked() && !chAnd->isHidden();
    hide();
    g->SetFilterForField(m_displayField, expression, addTo, true, true);
}

void TrDBGridFilterForm::btOkClick() {
    ApplyValueFilter(BuildValueFilter());
}

void TrDBGridFilterForm::btCancelClick() {
    hide();
    if (m_grid) {
        // Forgets the open drop-down's column.
        m_grid->ColumnFilterStore().SetFilteredFieldNames(m_grid->FilteredFieldNames());
        m_grid->FilterDlgLastColIdx = -1;
    }
}

void TrDBGridFilterForm::tbClearClick() {
    // The empty expression removes the condition, by the same route as OK with "select all"
    // ticked.
    ApplyValueFilter(QString());
}

void TrDBGridFilterForm::tbEnterClick() {
    if (!m_grid || !m_displayField.isValid()) return;
    // The popup has to be off the screen before a modal dialog runs, as it holds the mouse and
    // keyboard. This only hides the form, so the list and fields used below remain.
    btCancelClick();
    rlib::CreateFormOnce(FilterCondDlg, true);
    TrDBGridFilterCondForm* dlg = FilterCondDlg;
    // Goes before ReadProperties, because it sets the saver's key to the field and puts each list
    // on its first operator, which the saved values may then replace.
    dlg->InitCond(m_grid, m_displayField);
    dlg->DlgPropSave->setPropSaveFile(PropSaveFile1);
    dlg->DlgPropSave->ReadProperties();
    // The texts themselves, without the quotes of a text read as the funnel's own line.
    QStringList values;
    for (int i = 1; i < CheckBoxList->count() && i <= int(m_display.size()); ++i)
        values << m_display[size_t(i - 1)].text;
    // The entry for empty values is dropped when it is the first line; it is no text the user
    // could compare with.
    if (!values.isEmpty() && !m_display.empty() && m_values[size_t(m_display.front().value)].empty)
        values.removeFirst();
    // Follows ReadProperties, since SetValueItems keeps whatever text the combo holds at that
    // time.
    dlg->SetValueItems(values);
    const int result = ui::execModal(*dlg);
    if (result == QDialog::Accepted) {
        ApplyValueFilter(dlg->FilterString);
        // Saved after the filter has been applied, so values are not kept if applying them throws.
        dlg->DlgPropSave->SaveProperties();
    }
    // The dialog does not outlive this call; the next one gets its last values from PropSaveFile1.
    rlib::FreeFormOnce(FilterCondDlg);
}

// Receives the keys that the focused child has not used. Esc is handled here so that it takes the
// way of the cancel button and the grid forgets the open column.
void TrDBGridFilterForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        btCancelClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ui::guarded([this] { btOkClick(); });
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

#include "moc_rdbgridfilterform.cpp"
