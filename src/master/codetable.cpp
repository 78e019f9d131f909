#include "master/codetable.h"

#include "common/shell.h"
#include "common/settings.h"
#include "components/propsave/propsavemain.h"
#include "components/grid/rdbgridspropsave.h"
#include "components/controls/xlsexport.h"
#include "components/zelkcompconfig.h"
#include "master/codeeditdialog.h"
#include "master/finsmod.h"
#include "master/keytap.h"
#include "master/typeahead.h"
#include "platform/base/huformat.h"
#include "platform/ui/columnlimit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/frameborder.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "platform/ui/userfocus.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <optional>

namespace {

// Paints the frame around a search or filter box while the box has the focus.
class FocusFrame : public QObject {
  public:
    FocusFrame(QFrame* frame, const QColor* active, const QColor* inactive)
        : QObject(frame), m_frame(frame), m_active(active), m_inactive(inactive) {
        paint(false);
    }
    void paint(bool focused) { ui::setFrameBorder(m_frame, focused ? *m_active : *m_inactive); }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) paint(true);
        if (e->type() == QEvent::FocusOut) paint(false);
        return false;
    }

  private:
    QFrame* m_frame;
    const QColor* m_active;
    const QColor* m_inactive;
};

using master::KeyTap;

bool isKey(const QKeyEvent& e, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const int k = e.key() == Qt::Key_Enter ? int(Qt::Key_Return) : e.key();
    return k == key && (e.modifiers() & ~Qt::KeypadModifier) == mods;
}

QPushButton* button(const QString& caption, const QString& hint, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QFrame* frameAround(const QString& name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    auto* l = new QHBoxLayout(f);
    l->setContentsMargins(3, 3, 3, 3);
    return f;
}

} // namespace

// ---- construction

TCodeTable::TCodeTable(CodeTableSpec spec, QWidget* parent) : ui::Form(parent), m_spec(std::move(spec)) {
    setObjectName(m_spec.name);
    setCaption(m_spec.caption);
    laptetel = m_spec.pageRows;
    if (m_spec.sizeable) {
        setBorder(Border::Sizeable);
        setPosition(Position::ScreenCenter);
    } else {
        setBorder(Border::Single);
    }
    Table1 = new db::Table(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    buildWindow();
}

TCodeTable::~TCodeTable() = default;

void TCodeTable::buildWindow() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    buildSearchBar(outer);
    m_extraRow = new QHBoxLayout;
    outer->addLayout(m_extraRow);
    buildGridAndSide(outer);
    buildButtons(outer);
    connectHandlers();
    buildPopupMenu();
    resize(m_spec.sizeable ? 760 : 640, 460);
}

// Search, filter and order.
void TCodeTable::buildSearchBar(QVBoxLayout* outer) {
    auto* top = new QHBoxLayout;
    outer->addLayout(top);
    top->addWidget(new QLabel(m_spec.searchLabel, this));
    Shape3 = frameAround(QStringLiteral("Shape3"), this);
    betuk = new QLineEdit(Shape3);
    betuk->setObjectName(QStringLiteral("betuk"));
    betuk->setToolTip(m_spec.searchHint);
    betuk->setFixedWidth(110);
    Shape3->layout()->addWidget(betuk);
    top->addWidget(Shape3);
    top->addSpacing(12);
    top->addWidget(new QLabel(m_spec.filterLabel, this));
    Shape2 = frameAround(QStringLiteral("Shape2"), this);
    mszuro = new QLineEdit(Shape2);
    mszuro->setObjectName(QStringLiteral("mszuro"));
    mszuro->setToolTip(m_spec.filterHint);
    msturomezonev = new QComboBox(Shape2);
    msturomezonev->setObjectName(QStringLiteral("msturomezonev"));
    msturomezonev->setEditable(true);
    msturomezonev->addItems(m_spec.chooserItems);
    msturomezonev->setEditText(m_spec.chooserText);
    msturomezonev->setToolTip(QStringLiteral("Szótöredék keresés tárgya,"));
    Shape2->layout()->addWidget(mszuro);
    Shape2->layout()->addWidget(msturomezonev);
    top->addWidget(Shape2);
    if (m_spec.orderChoice) {
        auto* box = new QGroupBox(m_spec.orderLabel, this);
        auto* l = new QHBoxLayout(box);
        RadioButton1 = new QRadioButton(m_spec.orderCodeCaption, box);
        RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
        RadioButton1->setToolTip(m_spec.orderCodeHint);
        RadioButton2 = new QRadioButton(m_spec.orderNameCaption, box);
        RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
        RadioButton2->setToolTip(m_spec.orderNameHint);
        RadioButton1->setChecked(true);
        l->addWidget(RadioButton1);
        l->addWidget(RadioButton2);
        top->addWidget(box);
        connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
            if (on) ui::guarded([this] { setOrder(1); });
        });
        connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
            if (on) ui::guarded([this] { setOrder(2); });
        });
    }
    top->addStretch(1);
    {
        auto* f = new FocusFrame(Shape3, &claktiv, &clinaktiv);
        betuk->installEventFilter(f);
        auto* g = new FocusFrame(Shape2, &claktiv, &clinaktiv);
        mszuro->installEventFilter(g);
        auto* h = new FocusFrame(Shape2, &claktiv, &clinaktiv);
        msturomezonev->installEventFilter(h);
        ui::onFocusOut(msturomezonev, [this] { chooseFilterField(); });
    }
}

// The grid and the side column: memo, side edits and the inline editor.
void TCodeTable::buildGridAndSide(QVBoxLayout* outer) {
    auto* middle = new QHBoxLayout;
    outer->addLayout(middle, 1);
    DBGrid1 = new ui::DBGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(m_spec.gridHint);
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->setTitles(m_spec.titles);
    if (m_spec.redFixed)
        DBGrid1->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: red; }"));
    if (m_spec.pageTab.isEmpty()) {
        DBGrid1->setParent(this);
        middle->addWidget(DBGrid1, 3);
    } else {
        PageControl1 = new QTabWidget(this);
        auto* page = new QWidget;
        auto* pl = new QVBoxLayout(page);
        pl->setContentsMargins(2, 2, 2, 2);
        pl->addWidget(DBGrid1);
        PageControl1->addTab(page, m_spec.pageTab);
        middle->addWidget(PageControl1, 3);
    }
    m_side = new QVBoxLayout;
    middle->addLayout(m_side, 2);
    memoLabel = new QLabel(m_spec.memoLabel, this);
    memoLabel->setWordWrap(true);
    memoLabel->setVisible(!m_spec.memoLabel.isEmpty());
    m_side->addWidget(memoLabel);
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setToolTip(m_spec.memoHint);
    m_side->addWidget(DBMemo1, 1);
    for (const auto& se : m_spec.sideEdits) {
        m_side->addWidget(new QLabel(se.label, this));
        auto* e = new ui::DBEdit(this);
        e->setObjectName(se.field);
        m_side->addWidget(e);
        sideEdits.push_back(e);
    }
    itjsztjimp = new QFrame(this);
    itjsztjimp->setObjectName(QStringLiteral("itjsztjimp"));
    itjsztjimp->setFrameShape(QFrame::Panel);
    itjsztjimp->setToolTip(m_spec.editorHint);
    // The code above the name, so that the name gets the panel's whole width.
    auto* el = new QVBoxLayout(itjsztjimp);
    dbmkod = new ui::DBEdit(itjsztjimp);
    dbmkod->setObjectName(QStringLiteral("dbmkod"));
    dbmkod->setFixedWidth(120);
    dbmnev = new ui::DBEdit(itjsztjimp);
    dbmnev->setObjectName(QStringLiteral("dbmnev"));
    el->addWidget(dbmkod, 0, Qt::AlignLeft);
    el->addWidget(dbmnev);
    itjsztjimp->hide();
    dbmkod->hide();
    dbmnev->hide();
    m_side->addWidget(itjsztjimp);
}

// The navigation, editing and closing buttons.
void TCodeTable::buildButtons(QVBoxLayout* outer) {
    m_buttons = new QHBoxLayout;
    outer->addLayout(m_buttons);
    const QStringList& nh = m_spec.navHints;
    BitBtn6 = button(QStringLiteral("|◀"), nh.value(0), this);
    bitbtn11 = button(QStringLiteral("◀◀"), nh.value(4), this);
    BitBtn1 = button(QStringLiteral("◀"), nh.value(1), this);
    BitBtn2 = button(QStringLiteral("▶"), nh.value(2), this);
    bitbtn10 = button(QStringLiteral("▶▶"), nh.value(5), this);
    BitBtn5 = button(QStringLiteral("▶|"), nh.value(3), this);
    for (QPushButton* b : {BitBtn6, bitbtn11, BitBtn1, BitBtn2, bitbtn10, BitBtn5}) {
        b->setFixedWidth(36);
        m_buttons->addWidget(b);
    }
    m_buttons->addSpacing(12);
    BitBtn3 = button(QStringLiteral("Új"), QStringLiteral("Uj tétel felvitele"), this);
    BitBtn4 = button(QStringLiteral("Javítás"), QStringLiteral("Módositás"), this);
    bitbtn12 = button(QStringLiteral("Törlés"), QStringLiteral("Aktuális sor törlése"), this);
    m_buttons->addWidget(BitBtn3);
    m_buttons->addWidget(BitBtn4);
    m_buttons->addWidget(bitbtn12);
    m_buttons->addStretch(1);
    BitBtn9 = button(
        QStringLiteral("Mégse"),
        QStringLiteral("A teljes számla kitőltése,\nmódositása megszakad, és \nérvéntelenitődik."), this);
    BitBtn7 = button(QStringLiteral("OK"),
                     QStringLiteral("Megnyomása esetén a számla\nadatai véglegsitődnek."), this);
    m_buttons->addWidget(BitBtn9);
    m_buttons->addWidget(BitBtn7);
    if (m_spec.edit == CodeTableSpec::Edit::None) {
        BitBtn3->hide();
        BitBtn4->hide();
        bitbtn12->hide();
    }
}

// The buttons', the edits' and the grid's handlers and keys.
void TCodeTable::connectHandlers() {
    auto on = [this](QPushButton* b, void (TCodeTable::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { ui::guarded([&] { (this->*handler)(); }); });
    };
    on(BitBtn6, &TCodeTable::firstRow);
    on(bitbtn11, &TCodeTable::pageBack);
    on(BitBtn1, &TCodeTable::priorRow);
    on(BitBtn2, &TCodeTable::nextRow);
    on(bitbtn10, &TCodeTable::pageForward);
    on(BitBtn5, &TCodeTable::lastRow);
    on(BitBtn3, &TCodeTable::insertRow);
    on(BitBtn4, &TCodeTable::modifyRow);
    connect(bitbtn12, &QPushButton::clicked, this, [this] { ui::guarded([this] { deleteRow(); }); });
    on(BitBtn9, &TCodeTable::cancelExit);
    on(BitBtn7, &TCodeTable::okExit);
    connect(betuk, &QLineEdit::returnPressed, this, [this] { ui::guarded([this] { betukEnter(); }); });
    connect(mszuro, &QLineEdit::returnPressed, this, [this] { ui::guarded([this] { applyFilter(); }); });
    connect(dbmkod, &QLineEdit::returnPressed, this, [this] {
        if (dbmnev->isVisible()) dbmnev->setFocus();
    });
    connect(dbmnev, &QLineEdit::returnPressed, this, [this] { ui::guarded([this] { storeInlineEdit(); }); });
    // Esc in the inline editor drops what it began (asking first when something was typed there).
    for (QWidget* w : {static_cast<QWidget*>(dbmkod), static_cast<QWidget*>(dbmnev)})
        new KeyTap(w, [this](QKeyEvent& e) {
            if (!isKey(e, Qt::Key_Escape)) return false;
            inlineEscape();
            return true;
        });
    if (m_spec.edit != CodeTableSpec::Edit::None)
        connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this,
                [this] { ui::guarded([this] { modifyRow(); }); });
    DBGrid1->keyHook = [this](QKeyEvent& e) { return gridKey(e); };
    m_gridTyping = new GridTyping(this);
    m_gridTyping->watch(DBGrid1);
}

// The popup menu: on the grid and on "OK", or on the whole form.
void TCodeTable::buildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    auto item = [this](const QString& caption, const QKeySequence& key, std::function<void()> action) {
        QAction* a = PopupMenu1->addAction(caption);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetShortcut); // the keys are handled by the form
        if (action) connect(a, &QAction::triggered, this, [action] { ui::guarded(action); });
        return a;
    };
    const QString menuQuestion = m_spec.menuDeleteQuestion;
    item(QStringLiteral("Törlés"), QKeySequence(Qt::ALT | Qt::Key_Delete),
         m_spec.popupDelete ? std::function<void()>([this, menuQuestion] { deleteRow(menuQuestion); })
                            : nullptr);
    item(QStringLiteral("Uj tétel "), QKeySequence(Qt::Key_Insert),
         m_spec.popupInsert ? std::function<void()>([this] { insertRow(); }) : nullptr);
    item(m_spec.modifyCaption, QKeySequence(Qt::ALT | Qt::Key_M),
         m_spec.popupModify ? std::function<void()>([this] { modifyRow(); }) : nullptr);
    PopupMenu1->addSeparator();
    if (m_spec.popupExits) {
        item(m_spec.returnCaption, QKeySequence(Qt::Key_Return), [this] { returnExit(); });
        item(m_spec.cancelCaption, QKeySequence(Qt::Key_Escape), [this] { cancelExit(); });
    }
    if (m_spec.exportItem) {
        item(QStringLiteral("Ablakoszlop szélesség alaphelyzetbe állítása"), QKeySequence(),
             [this] { resetColumnWidths(); });
        item(QStringLiteral("Táblázat exportálása XLS-be"), QKeySequence(), [this] { exportTable(); });
    }
    auto showMenu = [this](QWidget* w) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& p) { PopupMenu1->exec(w->mapToGlobal(p)); });
    };
    if (m_spec.popupOnForm) {
        showMenu(this);
        if (m_spec.popupDelete)
            addShortcut(QKeySequence(Qt::ALT | Qt::Key_Delete),
                        [this, menuQuestion] { deleteRow(menuQuestion); });
        if (m_spec.popupInsert) addShortcut(QKeySequence(Qt::Key_Insert), [this] { insertRow(); });
        if (m_spec.popupModify) addShortcut(QKeySequence(Qt::ALT | Qt::Key_M), [this] { modifyRow(); });
    }
    if (m_spec.popupOnGrid && !m_spec.popupOnForm) showMenu(DBGrid1);
    if (!m_spec.popupOnForm) {
        showMenu(BitBtn7);
        new KeyTap(BitBtn7, [this](QKeyEvent& e) { return popupKey(e); });
    }
}

// ---- life cycle

void TCodeTable::formCreate() {
    betuk->clear();
    foindex = 1;
    laptetel = m_spec.pageRows;
    // A table without a name column filters its codes.
    mszuromezonev = m_spec.nameField.isEmpty() ? m_spec.keyField.toLower() : QStringLiteral("nev");
    claktiv = Qt::white;
    clinaktiv = QColor(192, 192, 192);
    Table1->setTableName(m_spec.table);
    prepareTable();
    if (m_spec.orderedAtCreation) Table1->setIndexFieldNames(m_spec.keyField);
    Table1->open();
    if (m_spec.filter == CodeTableSpec::Filter::Flag) {
        Table1->setFilter(m_spec.flagField);
    } else {
        // The filter text in force is the one of the last Enter in mszuro.
        Table1->onFilterRecord = [this](db::DataSet& ds) {
            const db::Field f = ds.findField(mszuromezonev);
            return !f.isValid() || coderules::recordFilterAccepts(f.asString(), m_appliedFilter);
        };
    }
    Table1->first();
    Table1->afterEdit = [this](db::DataSet& ds) { m_keyAtEdit = ds.field(m_spec.keyField).asString(); };
    Table1->afterInsert = [this](db::DataSet& ds) {
        m_keyAtEdit.clear();
        // A row added while the flag filter narrows the table stays in sight.
        if (m_spec.filter == CodeTableSpec::Filter::Flag && ds.filtered())
            if (const db::Field flag = ds.findField(m_spec.flagField); flag.isValid())
                flag.setAsBoolean(true);
    };
    Table1->beforePost = [this](db::DataSet&) { checkBeforePost(); };
    connect(Table1, &db::DataSet::dataChanged, this, &TCodeTable::updateButtons);
    connect(Table1, &db::DataSet::stateChanged, this, &TCodeTable::updateButtons);
    connect(Table1, &db::DataSet::stateChanged, this, [this] {
        if (!Table1->isEditing()) m_rowRefused = false;
    });

    DBGrid1->setDataSet(Table1);
    resetColumnWidths();
    DBMemo1->bind(Table1, m_spec.memoField);
    dbmkod->bind(Table1, m_spec.keyField);
    if (!m_spec.nameField.isEmpty()) dbmnev->bind(Table1, m_spec.nameField);
    for (size_t i = 0; i < sideEdits.size(); ++i)
        sideEdits[i]->bind(Table1, m_spec.sideEdits[i].field);

    if (m_spec.saveProperties) {
        m_saver = new TPropSaveMain(this);
        m_saver->PropSaveEvents = pseFormShowHide;
        m_saver->StdCtrl->Components = {QStringLiteral("RadioButton1"), QStringLiteral("RadioButton2")};
        if (m_spec.gridSaver != CodeTableSpec::GridSaver::None) {
            TDBGridsPropSave* grids = nullptr;
            if (m_spec.gridSaver == CodeTableSpec::GridSaver::ColumnsAndDesign) {
                auto* r = new TrDBGridsPropSave(this);
                r->StoreDesignSetting = true;
                grids = r;
            } else {
                grids = new TDBGridsPropSave(this);
            }
            grids->setObjectName(QStringLiteral("DBGridsPropSave1"));
            grids->StoreColumnsProp = true;
            grids->Components = {QStringLiteral("DBGrid1")};
            grids->setPropSaveMain(m_saver);
        }
        m_saver->setPropSaveFile(GlobalCfg().Global_PropSaveFile);
        m_saver->loaded();
    }
    updateButtons();
}

void TCodeTable::formShow() {
    m_exitChosen = false;
    // The cancel mark is for the caller, read after the form closed; it is
    // never shown, nor searched for.
    if (cancelled()) betuk->clear();
    m_gridTyping->restart();
    // The property file may have been opened after this form was created.
    if (m_saver && !m_saver->PropSaveFile() && GlobalCfg().Global_PropSaveFile) {
        m_saver->setPropSaveFile(GlobalCfg().Global_PropSaveFile);
        m_saver->ReadProperties();
    }
}

void TCodeTable::formActivate() {
    if (m_busy > 0) {
        m_activationPending = true;
        return;
    }
    activate();
}

void TCodeTable::activate() {
    if (!Table1->isActive()) return;
    // A row being put right in the inline editor is neither stored nor lost
    // by the re-reading (a refusal's message box activates the form again).
    if (Table1->isEditing() && !itjsztjimp->isHidden()) return;
    if (m_spec.refreshOnActivate) refreshTable();
    if (m_spec.activationClearsFilterText) mszuro->clear();
    if (m_spec.activationFilterOff) Table1->setFiltered(false);
    if (PageControl1) PageControl1->setCurrentIndex(0);
    if (!betuk->text().isEmpty()) {
        switch (m_spec.activationSearch) {
        case CodeTableSpec::ActivationSearch::Step:
            searchStep();
            break;
        case CodeTableSpec::ActivationSearch::Locate:
            Table1->locate(m_spec.keyField, betuk->text(), db::kPrefixLookup);
            break;
        case CodeTableSpec::ActivationSearch::None:
            break;
        }
    }
    DBGrid1->setFocus();
}

void TCodeTable::formDeactivate() {
    if (shell::Window* w = shell::window(); m_spec.writesMkodverem && w) w->setPickedCode(currentCode());
}

bool TCodeTable::formCloseQuery() {
    // A row whose code the table refuses is not lost by a close either: it
    // waits at its code, to be put right or dropped with Esc.
    m_codeRefused = false;
    return !Table1->isEditing() || ui::guarded([this] { Table1->checkBrowseMode(); }) || !m_codeRefused;
}

void TCodeTable::formClose(CloseAction& action) {
    Q_UNUSED(action)
    // A row left in the inline editor is stored as the data layer would on a scroll.
    if (Table1->isEditing() && !ui::guarded([this] { Table1->checkBrowseMode(); })) Table1->cancel();
    itjsztjimp->hide();
    // Closed by the window's close box: nothing was chosen.
    if (!m_exitChosen) betuk->setText(QStringLiteral("xxx"));
    m_exitChosen = false;
}

void TCodeTable::mousePressEvent(QMouseEvent* event) {
    if (m_spec.clickRefresh && event->button() == Qt::LeftButton) ui::guarded([this] { refreshTable(); });
    ui::Form::mousePressEvent(event);
}

TCodeTable::Busy::Busy(TCodeTable* form) : m_form(form) {
    ++m_form->m_busy;
}

TCodeTable::Busy::~Busy() {
    if (--m_form->m_busy > 0 || !m_form->m_activationPending) return;
    m_form->m_activationPending = false;
    if (m_form->isVisible() && m_form->isActiveForm()) ui::guarded([this] { m_form->activate(); });
}

// ---- pick protocol

bool TCodeTable::pick(const QString& preset) {
    if (!preset.isEmpty()) betuk->setText(preset);
    showModal();
    return !cancelled();
}

TCodeTable* TCodeTable::find(const QString& name) {
    // A form of the start set is made when first asked for through the registry.
    return registry::form<TCodeTable>(name);
}

void TCodeTable::positionOn(const QString& name, const QString& code) {
    if (code.trimmed().isEmpty()) return;
    if (TCodeTable* picker = find(name); picker && picker->Table1->isActive())
        picker->Table1->locate(picker->m_spec.keyField, code.trimmed(), db::kPrefixLookup);
}

QString TCodeTable::currentCode() const {
    if (!Table1->isActive() || Table1->isEmpty()) return QString();
    return Table1->field(m_spec.keyField).asString();
}

void TCodeTable::closeWith(const QString& code, int result) {
    // A row whose code the table refuses is not lost by a choice: it waits
    // at its code to be put right or dropped with Esc. Only a cancel leaves
    // without it.
    m_codeRefused = false;
    if (Table1->isEditing() && !ui::guarded([this] { Table1->checkBrowseMode(); })) {
        if (result == QDialog::Accepted && m_codeRefused) return;
        Table1->cancel();
    }
    itjsztjimp->hide();
    betuk->setText(code);
    m_exitChosen = true;
    done(result);
}

void TCodeTable::okExit() {
    playSound(QStringLiteral("bezar"));
    // On an empty table there is nothing to choose.
    closeWith(Table1->isEmpty() ? QStringLiteral("xxx") : currentCode(), QDialog::Accepted);
}

void TCodeTable::returnExit() {
    closeWith(Table1->isEmpty() ? QStringLiteral("xxx") : currentCode(), QDialog::Accepted);
}

void TCodeTable::cancelExit() {
    closeWith(QStringLiteral("xxx"), QDialog::Rejected);
}

void TCodeTable::playSound(const QString& key) {
    if (!session::current().hangkell) return;
    emit soundPlayed(key);
    if (shell::Window* w = shell::window()) w->sound(key);
}

// ---- search, filter, order

QString TCodeTable::orderFields() const {
    return foindex == 2 && !m_spec.nameField.isEmpty() ? m_spec.nameField : m_spec.keyField;
}

void TCodeTable::searchStep(QChar typed) {
    // Enter in a table that appends it searches for a carriage return (and so finds nothing).
    const QChar step = typed.isNull() && m_spec.enterAppends ? QChar('\r') : typed;
    const bool found = typeahead::step(*betuk, step, [this](QString& text) {
        return coderules::searchStep(*Table1, text, m_spec.search, orderFields()) !=
               coderules::Found::Nothing;
    });
    if (!found) playSound(QStringLiteral("nincs"));
}

void TCodeTable::betukEnter() {
    DBGrid1->setFocus();
    searchStep();
}

void TCodeTable::chooseFilterField() {
    const QString text = msturomezonev->currentText();
    for (const auto& [caption, column] : m_spec.chooserMap)
        if (caption == text) {
            // Only a column the table has: the filter must not fail on it.
            if (!Table1->isActive() || Table1->findField(column).isValid()) mszuromezonev = column;
            return;
        }
}

void TCodeTable::applyFilter() {
    const QString text = mszuro->text();
    if (m_spec.filter == CodeTableSpec::Filter::Flag) {
        Table1->setFiltered(false);
        try {
            coderules::flagRows(*Table1, mszuromezonev, m_spec.flagField, text);
        } catch (...) {
            DBGrid1->setFocus();
            throw;
        }
        Table1->setFiltered(!text.isEmpty());
    } else {
        Table1->setFiltered(false);
        m_appliedFilter = text;
        Table1->setFiltered(!text.trimmed().isEmpty());
        Table1->refilter();
    }
    DBGrid1->setFocus();
}

void TCodeTable::setOrder(int index) {
    foindex = index == 2 ? 2 : 1;
    Table1->setIndexFieldNames(orderFields());
    if (RadioButton1 && RadioButton2) {
        const QSignalBlocker b1(RadioButton1), b2(RadioButton2);
        RadioButton1->setChecked(foindex == 1);
        RadioButton2->setChecked(foindex == 2);
    }
}

void TCodeTable::refreshTable() {
    if (Table1->isActive()) Table1->refresh();
}

void TCodeTable::resetColumnWidths() {
    std::vector<ui::GridColumn> cols = m_spec.columns;
    if (cols.empty()) {
        cols.emplace_back(m_spec.keyField);
        if (!m_spec.nameField.isEmpty()) cols.emplace_back(m_spec.nameField, QString(), 250);
    }
    // A name column without a declared width gets the template's 250 pixels.
    for (ui::GridColumn& c : cols)
        if (c.width < 0 && c.field.compare(m_spec.nameField, Qt::CaseInsensitive) == 0) c.width = 250;
    // Declaring the columns again drops the widths the user dragged.
    DBGrid1->setColumns(cols);
    // The window grows so that the columns of a small table show side by
    // side; wide tables keep their horizontal scroll bar.
    int total = 2 * DBGrid1->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    for (const ui::GridColumn& c : cols)
        total += c.width < 0 ? DBGrid1->horizontalHeader()->defaultSectionSize() : c.width;
    DBGrid1->setMinimumWidth(std::min(total, 480));
}

void TCodeTable::exportTable() {
    TrXLSExport exporter;
    exporter.ShowProgressBar = true;
    exporter.ExportDBTable(DBGrid1, true);
}

// ---- keys

bool TCodeTable::popupKey(QKeyEvent& e) {
    if (isKey(e, Qt::Key_Delete, Qt::AltModifier)) {
        if (m_spec.popupDelete) deleteRow(m_spec.menuDeleteQuestion);
        return true;
    }
    if (isKey(e, Qt::Key_Insert)) {
        if (m_spec.popupInsert) insertRow();
        return true;
    }
    if (isKey(e, Qt::Key_M, Qt::AltModifier)) {
        if (m_spec.popupModify) modifyRow();
        return true;
    }
    if (m_spec.popupExits && isKey(e, Qt::Key_Return)) {
        returnExit();
        return true;
    }
    if (m_spec.popupExits && isKey(e, Qt::Key_Escape)) {
        cancelExit();
        return true;
    }
    return false;
}

bool TCodeTable::gridKey(QKeyEvent& e) {
    if (m_spec.popupOnGrid && !m_spec.popupOnForm && popupKey(e)) return true;
    // Without the popup's exits Enter still chooses and Esc still cancels.
    if (isKey(e, Qt::Key_Return)) {
        returnExit();
        return true;
    }
    if (isKey(e, Qt::Key_Escape)) {
        cancelExit();
        return true;
    }
    if (isKey(e, Qt::Key_Delete, Qt::ControlModifier)) {
        // The grid's own delete, with its own question.
        if (!m_spec.gridReadOnly && m_spec.edit != CodeTableSpec::Edit::None && !Table1->isEmpty() &&
            ui::askOkCancel(ui::kDeleteRecordQuestion))
            Table1->deleteRecord();
        return true;
    }
    // Home and End go to the first and the last row, as the hints say (the
    // grid selects whole rows, so its own Home and End would move nothing).
    if (isKey(e, Qt::Key_Home)) {
        Table1->first();
        return true;
    }
    if (isKey(e, Qt::Key_End)) {
        Table1->last();
        return true;
    }
    if (!m_spec.typeAhead) return false;
    const auto mods = e.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QString text = e.text();
    if (mods == Qt::NoModifier && !text.isEmpty() && text.at(0).isPrint()) {
        m_gridTyping->type(betuk, text.at(0), [this](QChar c) { typeAheadKey(c); });
        return true;
    }
    return false;
}

// ---- navigation

void TCodeTable::firstRow() {
    Table1->first();
    DBGrid1->setFocus();
}
void TCodeTable::priorRow() {
    Table1->prior();
    DBGrid1->setFocus();
}
void TCodeTable::nextRow() {
    Table1->next();
    DBGrid1->setFocus();
}
void TCodeTable::lastRow() {
    Table1->last();
    DBGrid1->setFocus();
}
void TCodeTable::pageBack() {
    Table1->moveBy(-laptetel);
    DBGrid1->setFocus();
}
void TCodeTable::pageForward() {
    Table1->moveBy(laptetel);
    DBGrid1->setFocus();
}

// ---- editing

void TCodeTable::updateButtons() {
    const bool rows = Table1->isActive() && !Table1->isEmpty();
    // Nothing to delete or modify on an empty table.
    bitbtn12->setEnabled(rows && m_spec.edit != CodeTableSpec::Edit::None);
    BitBtn4->setEnabled(rows && m_spec.edit != CodeTableSpec::Edit::None);
}

void TCodeTable::checkBeforePost() {
    const QString code = Table1->field(m_spec.keyField).asString();
    const bool inserting = Table1->state() == db::DataSetState::Insert;
    // A row whose code did not change keeps it, even an old empty or doubled one.
    if (!inserting && code == m_keyAtEdit) return;
    QVariant ownId;
    if (!inserting)
        if (const db::Field id = Table1->findField(QStringLiteral("id")); id.isValid()) ownId = id.value();
    QString why = coderules::codeRefusal(Table1->connection(), m_spec.table, m_spec.keyField, code, ownId);
    if (why.isEmpty() && m_spec.refuseCode) why = m_spec.refuseCode(Table1->connection(), code, ownId);
    if (why.isEmpty()) return;
    // Whatever of the form tried to store it (a scroll, a re-reading, a
    // button), the refused row goes back to its code in the inline editor to
    // be put right; Esc drops it. A dialog over the form that stores the row
    // keeps it itself.
    const QWidget* active = QApplication::activeWindow();
    if (isVisible() && itjsztjimp->isAncestorOf(dbmkod) &&
        (!active || active == this || !active->isVisible()))
        openInlineEditor(true);
    m_codeRefused = true;
    m_rowRefused = true;
    throw db::DbError(why);
}

// Stores the row. A refused one (a code that exists, an empty code) stays
// in the inline editor with what was typed, so that the code can be put
// right: Enter in the name stores it, Esc drops it.
void TCodeTable::storeOrCorrect() {
    try {
        Table1->post();
    } catch (const db::DbError& e) {
        ui::showWarning(e.text());
        openInlineEditor(true);
    }
}

void TCodeTable::insertRow() {
    if (m_spec.edit == CodeTableSpec::Edit::None || !Table1->isActive()) return;
    Busy busy(this);
    std::optional<ui::StatusLine::Trail> trail;
    if (shell::Window* w = shell::window(); !m_spec.insertTrail.isEmpty() && w)
        trail.emplace(w->statusLine(), m_spec.insertTrail);
    switch (m_spec.edit) {
    case CodeTableSpec::Edit::Inline: {
        Table1->checkBrowseMode();
        Table1->insert();
        if (!finsmod()) {
            finsmod.set(new Tfinsmod);
            finsmod()->runCreate();
        }
        finsmod()->move(x() + 10, y() + height() - 45);
        const db::Field key = Table1->field(m_spec.keyField);
        const db::Field name = m_spec.nameField.isEmpty() ? db::Field() : Table1->field(m_spec.nameField);
        const std::optional<Tfinsmod::Entry> entry =
            finsmod()->ask(key.asString(), name.isValid() ? name.asString() : QString(), ui::fieldWidth(key),
                           ui::fieldWidth(name));
        if (!entry) {
            Table1->cancel();
        } else {
            Table1->field(m_spec.keyField).setAsString(entry->code);
            if (!m_spec.nameField.isEmpty()) Table1->field(m_spec.nameField).setAsString(entry->name);
            storeOrCorrect();
        }
        break;
    }
    case CodeTableSpec::Edit::Dialog:
        runDialog(true);
        break;
    case CodeTableSpec::Edit::InlineBoth:
        Table1->checkBrowseMode();
        Table1->insert();
        openInlineEditor(true);
        return;
    case CodeTableSpec::Edit::None:
        break;
    }
    // A refused code left the row in the inline editor.
    if (itjsztjimp->isHidden()) DBGrid1->setFocus();
}

void TCodeTable::modifyRow() {
    if (m_spec.edit == CodeTableSpec::Edit::None || !Table1->isActive() || Table1->isEmpty()) return;
    Busy busy(this);
    std::optional<ui::StatusLine::Trail> trail;
    if (shell::Window* w = shell::window(); !m_spec.modifyTrail.isEmpty() && w)
        trail.emplace(w->statusLine(), m_spec.modifyTrail);
    if (m_spec.edit == CodeTableSpec::Edit::Dialog) {
        runDialog(false);
        if (itjsztjimp->isHidden()) DBGrid1->setFocus();
        return;
    }
    Table1->edit();
    openInlineEditor(false);
}

void TCodeTable::openInlineEditor(bool focusCode) {
    itjsztjimp->show();
    dbmkod->show();
    dbmnev->setVisible(!m_spec.nameField.isEmpty());
    if (focusCode || m_spec.nameField.isEmpty())
        dbmkod->setFocus();
    else
        dbmnev->setFocus();
}

void TCodeTable::inlineEscape() {
    // Typed text is dropped only on "Igen"; "Nem" keeps the editor with it.
    // A refused row waits here with what was typed for it (in the strip or
    // a dialog too).
    if ((hasTypedValues() || m_rowRefused) && !ui::askYesNoDefaultNo(dropQuestion())) return;
    Table1->cancel();
    itjsztjimp->hide();
    DBGrid1->setFocus();
}

void TCodeTable::storeInlineEdit() {
    if (Table1->isEditing()) {
        try {
            Table1->post();
        } catch (const db::DbError& e) {
            // The row stays in the editor to be put right (Esc drops it).
            ui::showWarning(e.text());
            dbmkod->setFocus();
            return;
        }
    }
    itjsztjimp->hide();
    dbmkod->hide();
    dbmnev->hide();
    DBGrid1->setFocus();
}

void TCodeTable::runDialog(bool inserting) {
    if (!m_spec.dialog) return;
    TCodeEditDialog* dialog = m_spec.dialog();
    if (!dialog) return;
    std::unique_ptr<TCodeEditDialog> owned(m_spec.dialogPerUse ? dialog : nullptr);
    dialog->runCreate();
    dialog->bind(Table1);
    dialog->setFocusOnCode(inserting);
    Table1->checkBrowseMode();
    if (inserting) {
        if (m_spec.insertAtEnd)
            Table1->append();
        else
            Table1->insert();
        dialog->placeAt(QPoint(x() + 10, y() + height() - 45));
    } else {
        Table1->edit();
        if (m_spec.dialogPlacedOnModify) dialog->placeAt(QPoint(x() + 10, y() + height() - 45));
    }
    dialog->showModal();
    // The edits are bound: what was typed is in the row already. The dialog
    // has no cancel, so the row is stored unless its code is refused.
    if (Table1->isEditing()) storeOrCorrect();
}

void TCodeTable::deleteRow(const QString& question) {
    if (m_spec.edit == CodeTableSpec::Edit::None || !Table1->isActive()) return;
    // Nothing to delete on an empty table: no question, no error.
    if (Table1->isEmpty() && !Table1->isEditing()) return;
    Busy busy(this);
    std::optional<ui::StatusLine::Trail> trail;
    if (shell::Window* w = shell::window(); !m_spec.deleteTrail.isEmpty() && w)
        trail.emplace(w->statusLine(), m_spec.deleteTrail);
    if (ui::askYesNo(question.isEmpty() ? m_spec.deleteQuestion : question)) {
        if (Table1->state() == db::DataSetState::Insert)
            Table1->cancel();
        else
            Table1->deleteRecord();
    }
    itjsztjimp->hide();
    DBGrid1->setFocus();
}

#include "moc_codetable.cpp"
