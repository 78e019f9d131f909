/*
 * Runs the employee browser together with an edit panel that sits beside the grid instead of in a
 * dialog of its own. insertRow and modifyRow put Table1 into insert or edit state and open the
 * panel; panelOk posts the row and panelCancel drops it. Whether the panel is hidden is the state
 * shared by the closing, activation and exit methods: while it shows, a row is still unsettled.
 * The beforePost handler set in formCreate refuses a post in that time, and m_panelStoring lifts
 * the refusal for panelOk's own post. The form's exits go through panelSettled before the base
 * class closes anything.
 */
#include "master/fdolgozok.h"

#include "common/shell.h"
#include "common/launch.h"
#include "master/fmunkaszamok.h"
#include "master/keytap.h"
#include "master/serial_codes.h"
#include "platform/db/dberror.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

#include <QGridLayout>
#include <QKeyEvent>

namespace {

CodeTableSpec makeSpec() {
    CodeTableSpec s;
    s.name = Fdolgozok.name();
    s.caption = QStringLiteral("Dolgozók táblázata");
    s.table = QStringLiteral("dolgozok");
    // "cfonok" is not stored in dolgozok: prepareTable adds it as a calculated field, so the name
    // here and the name there must stay the same.
    s.columns = {ui::GridColumn(QStringLiteral("KOD"), QStringLiteral("kód"), 60),
                 ui::GridColumn(QStringLiteral("NEV"), QStringLiteral("név"), 180),
                 ui::GridColumn(QStringLiteral("ANEV"), QStringLiteral("név folyt."), 120),
                 ui::GridColumn(QStringLiteral("cfonok"), QStringLiteral("Jelleg"), 80)};
    s.titles = true;
    s.deleteTrail = QStringLiteral("Dolgozó törlése->");
    s.deleteQuestion = QStringLiteral(" Valóban akarja törölni a dolgozót ?");
    s.search.resetAfterFive = false;
    s.refreshOnActivate = true;
    s.activationSearch = CodeTableSpec::ActivationSearch::None;
    s.writesMkodverem = false;
    return s;
}

// Hands Esc and Enter of the panel's edits to the form before the edits' own handlers.
class PanelKeys : public QObject {
  public:
    // The edit is the parent of the filter and deletes it, which is why the constructor below
    // creates these objects without keeping a pointer. An empty enter function leaves Enter to the
    // edit itself.
    PanelKeys(TFdolgozok* form, QLineEdit* edit, std::function<void()> enter)
        : QObject(edit), m_form(form), m_enter(std::move(enter)) {
        edit->installEventFilter(this);
    }

  protected:
    // Returning true ends the key here: the edit does not see it, so its returnPressed is not
    // emitted and the key does not travel on to the form, where Enter and Esc are ways out. Other
    // keys return false and are typed as usual.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Escape) {
            ui::guarded([this] { m_form->panelEscape(); });
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_enter) {
            ui::guarded(m_enter);
            return true;
        }
        return false;
    }

  private:
    TFdolgozok* m_form;
    std::function<void()> m_enter;
};

} // namespace

TFdolgozok::TFdolgozok(QWidget* parent) : TCodeTable(makeSpec(), parent) {
    setTypedOnClose(TypedOnClose::Ask, QStringLiteral("Elveti a dolgozó módosításait?"));
    dolgozokimp = new QFrame(this);
    dolgozokimp->setObjectName(QStringLiteral("dolgozokimp"));
    dolgozokimp->setFrameShape(QFrame::Panel);
    auto* grid = new QGridLayout(dolgozokimp);
    // The code and name edits of the template live in this panel.
    dbmkod->setParent(dolgozokimp);
    dbmnev->setParent(dolgozokimp);
    // The template's own reaction to Enter in the name edit is taken off, because here Enter only
    // moves to the next edit of the panel through PanelKeys.
    disconnect(dbmnev, &QLineEdit::returnPressed, this, nullptr);
    dbanev = new ui::DBEdit(dolgozokimp);
    dbanev->setObjectName(QStringLiteral("dbanev"));
    dbanev->setMaxLength(30);
    edjelszo1 = new QLineEdit(dolgozokimp);
    edjelszo1->setObjectName(QStringLiteral("edjelszo1"));
    edjelszo2 = new QLineEdit(dolgozokimp);
    edjelszo2->setObjectName(QStringLiteral("edjelszo2"));
    for (QLineEdit* e : {edjelszo1, edjelszo2})
        e->setMaxLength(12);
    dbemlekezteto = new ui::DBEdit(dolgozokimp);
    dbemlekezteto->setObjectName(QStringLiteral("dbemlekezteto"));
    dbfonok = new ui::DBCheckBox(QStringLiteral("Fönöki jogok járnak"), dolgozokimp);
    dbfonok->setObjectName(QStringLiteral("dbfonok"));
    Btn_munkaszam = new QPushButton(QStringLiteral("Munkaszám ->"), dolgozokimp);
    Btn_munkaszam->setToolTip(QStringLiteral("A dolgozó munkaszámának kiválasztása"));
    // The chosen work number is shown; it is set only through the picker.
    dbmunkaszam = new ui::DBEdit(dolgozokimp);
    dbmunkaszam->setObjectName(QStringLiteral("dbmunkaszam"));
    dbmunkaszam->setReadOnly(true);
    dbmunkaszam->setFocusPolicy(Qt::NoFocus);
    BitBtn_ok = new QPushButton(QStringLiteral("&OK"), dolgozokimp);
    BitBtn_megse = new QPushButton(QStringLiteral("Mégse"), dolgozokimp);
    int row = 0;
    // Puts a caption in column 0 and its edit in column 1, then steps the row; the increment
    // stands in the second addWidget so that both land on the same row.
    auto line = [&](const QString& caption, QWidget* w) {
        auto* label = new QLabel(caption, dolgozokimp);
        label->setWordWrap(true);
        grid->addWidget(label, row, 0);
        grid->addWidget(w, row++, 1);
    };
    grid->setColumnStretch(1, 1);
    line(QStringLiteral("Sorszám"), dbmkod);
    line(QStringLiteral("Dolgozó neve"), dbmnev);
    line(QStringLiteral("Név folytatása"), dbanev);
    line(QStringLiteral("Jelszó"), edjelszo1);
    line(QStringLiteral("Jelszó ismét biztos ami biztos"), edjelszo2);
    line(QStringLiteral("Jelszó emlékeztető"), dbemlekezteto);
    grid->addWidget(dbfonok, row++, 1);
    // The row is not stepped here, so the button and the read-only work number share one. The six
    // captioned lines take rows 0 to 5, the boss right row 6, this pair row 7 and the two closing
    // buttons row 8.
    grid->addWidget(Btn_munkaszam, row, 0);
    grid->addWidget(dbmunkaszam, row++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn_ok);
    buttons->addWidget(BitBtn_megse);
    grid->addLayout(buttons, row, 1);
    // From here on a hidden panel means that no row is being edited in it. The tests use
    // isHidden() and not isVisible(), as isVisible() is also false when merely the form around the
    // panel is not shown.
    dolgozokimp->hide();
    sideColumn()->addWidget(dolgozokimp);
    // Wide enough for the grid's four columns beside the open panel.
    resize(880, 500);
    // Tab walks the panel in its visual order.
    QWidget* order[] = {dbmkod,        dbmnev,  dbanev,        edjelszo1, edjelszo2,
                        dbemlekezteto, dbfonok, Btn_munkaszam, BitBtn_ok, BitBtn_megse};
    // setTabOrder links two widgets at a time, so the ten entries need nine calls, made from front
    // to back; the bound i + 1 keeps the last call inside the array.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    new PanelKeys(this, dbmkod, [this] { dbmnev->setFocus(); });
    new PanelKeys(this, dbmnev, [this] { panelLeave(); });
    new PanelKeys(this, dbanev, [this] { panelLeave(); });
    new PanelKeys(this, edjelszo1, [this] { edjelszo2->setFocus(); });
    new PanelKeys(this, edjelszo2, [this] { dbemlekezteto->setFocus(); });
    new PanelKeys(this, dbemlekezteto, [this] { dbfonok->setFocus(); });
    // Enter on the boss right moves on; it must not toggle the right.
    master::onEnter(dbfonok, [this] { BitBtn_ok->setFocus(); });
    connect(BitBtn_ok, &QPushButton::clicked, this, [this] { ui::guarded([this] { panelOk(); }); });
    connect(BitBtn_megse, &QPushButton::clicked, this, [this] { ui::guarded([this] { panelCancel(); }); });
    connect(Btn_munkaszam, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { munkaszamValasztas(); }); });
}

TFdolgozok::~TFdolgozok() = default;

// Adds the text behind the "Jelleg" column: a true FONOK reads "Főnök", anything else "Beosztott".
// The longer word has 9 characters and fits the declared 10; a longer label needs a longer field.
void TFdolgozok::prepareTable() {
    Table1->addCalcField(QStringLiteral("cfonok"), db::FieldType::String, 10);
    Table1->onCalcFields = [](db::DataSet& ds) {
        ds.field(QStringLiteral("cfonok"))
            .setAsString(ds.field(QStringLiteral("FONOK")).asBoolean() ? QStringLiteral("Főnök")
                                                                       : QStringLiteral("Beosztott"));
    };
}

void TFdolgozok::formCreate() {
    TCodeTable::formCreate();
    // The panel's row is stored by its "&OK" alone, once the two passwords
    // agree: no refresh, cursor move or closing of the form stores it half done.
    auto checks = Table1->beforePost;
    // The handler found after TCodeTable::formCreate is kept and called last, so the base class's
    // checks still hold for posts made with the panel closed. It may be empty, hence the test
    // before the call. The exception leaves the row unposted, and the panel keeps what was typed.
    Table1->beforePost = [this, checks](db::DataSet& ds) {
        if (!dolgozokimp->isHidden() && !m_panelStoring)
            throw db::DbError(
                QStringLiteral("A dolgozó adatai a panel „OK” gombjával tárolhatók, ha a két jelszó "
                               "egyezik. A panel adatai nem kerültek tárolásra."));
        if (checks) checks(ds);
    };
}

bool TFdolgozok::formCloseQuery() {
    // The open panel's row is stored by its "&OK" alone: a close by the
    // window manager asks before it drops what was typed there.
    if (dolgozokimp->isHidden()) return TCodeTable::formCloseQuery();
    // True lets the form close. An untouched panel closes without a question, and formClose then
    // drops its row.
    return !panelTyped() || ui::askYesNoDefaultNo(dropQuestion());
}

void TFdolgozok::formClose(CloseAction& action) {
    // The form closed over the open panel: its row is not stored, and the panel goes too.
    if (!dolgozokimp->isHidden()) {
        // The cancel comes before the hide: once the panel is hidden, the beforePost handler no
        // longer refuses, and a row left in edit state could be stored by the base class's
        // closing.
        if (Table1->isEditing()) Table1->cancel();
        dolgozokimp->hide();
    }
    TCodeTable::formClose(action);
}

// The password edits are plain edits outside the table binding, so they are compared with the
// password the panel opened with. If that was "abc", typing "abd" into either edit counts as a
// change, and typing "abc" back does not.
bool TFdolgozok::panelTyped() const {
    return hasTypedValues() || edjelszo1->text() != m_panelPassword || edjelszo2->text() != m_panelPassword;
}

void TFdolgozok::activate() {
    // A message shown over the open panel must not refresh (and so store) its row.
    if (!dolgozokimp->isHidden()) return;
    TCodeTable::activate();
    // A search text left from before is replaced by the code of the row that is current after the
    // refresh; an empty box stays empty.
    if (!betuk->text().isEmpty()) betuk->setText(currentCode());
}

// insertRow makes codes of five characters, so mid(2, 3) of "00123" hands over "123". Without a
// shell window nothing is handed over.
void TFdolgozok::formDeactivate() {
    // The login knows the employee by the last three digits of the code.
    if (shell::Window* w = shell::window()) w->setPickedCode(currentCode().mid(2, 3));
}

// Opens the panel on a new row that already has its serial code. The row exists only in Table1's
// insert state until panelOk posts it, so "Mégse" leaves nothing behind in the table.
void TFdolgozok::insertRow() {
    if (!Table1->isActive()) return;
    Table1->checkBrowseMode();
    Table1->setIndexFieldNames(QStringLiteral("kod"));
    QString code;
    {
        // The inner block ends the life of the trail as soon as the code has been found, before
        // the row is appended and the panel opens.
        ui::StatusLine::Trail trail(shell::window() ? shell::window()->statusLine() : nullptr,
                                    QStringLiteral("Uj dolgozó ->"));
        code = articles::nextSerialCode(Table1->connection(), QStringLiteral("dolgozok"),
                                        QStringLiteral("KOD"), 5);
    }
    Table1->last();
    Table1->append();
    Table1->field(QStringLiteral("KOD")).setAsString(code);
    openPanel(true);
}

void TFdolgozok::modifyRow() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    ui::StatusLine::Trail trail(shell::window() ? shell::window()->statusLine() : nullptr,
                                QStringLiteral("Dolgozó adatainak módosítása ->"));
    Table1->edit();
    openPanel(false);
}

// Both password edits start with the stored password, so a change of other data passes the
// comparison in panelOk without retyping it. For a new employee they start empty, and
// m_panelPassword with them.
void TFdolgozok::openPanel(bool inserting) {
    const QString stored = inserting ? QString() : Table1->field(QStringLiteral("JELSZO")).asString();
    edjelszo1->setText(stored);
    edjelszo2->setText(stored);
    m_panelPassword = stored;
    dbanev->bind(Table1, QStringLiteral("ANEV"));
    dbemlekezteto->bind(Table1, QStringLiteral("EMLEKEZTET"));
    dbfonok->bind(Table1, QStringLiteral("FONOK"));
    dbmunkaszam->bind(Table1, QStringLiteral("MUNKASZAM"));
    // The serial code given to a new row by insertRow is not to be typed over; the link is left
    // writable when an existing row is changed.
    dbmkod->link().setReadOnly(inserting);
    dolgozokimp->show();
    // Qt hides a widget when its parent changes, and the constructor moved these two edits into
    // the panel, so they are shown explicitly.
    dbmkod->show();
    dbmnev->show();
    dbmnev->setFocus();
}

// Only hides the panel and returns to the grid. The row has to be posted or cancelled before the
// call, as nothing here settles it.
void TFdolgozok::closePanel() {
    dolgozokimp->hide();
    DBGrid1->setFocus();
}

void TFdolgozok::panelOk() {
    if (edjelszo1->text() != edjelszo2->text()) {
        // Mistyped passwords must not pass unnoticed: the panel stays open.
        ui::showWarning(QStringLiteral("A két jelszó nem egyezik. Írja be újra mindkét helyre."));
        edjelszo1->setFocus();
        return;
    }
    // Typing into the unbound password edits does not put the table into edit state, and the field
    // below can be written only in that state.
    if (!Table1->isEditing()) Table1->edit();
    // Both edits left empty store an empty password on purpose; a new
    // employee never keeps the column's NULL.
    const db::Field jelszo = Table1->field(QStringLiteral("JELSZO"));
    // NULL is tested first because it may read like an empty text and would then be taken for
    // equal. An unchanged password is not written again.
    if (jelszo.isNull() || jelszo.asString() != edjelszo1->text()) jelszo.setAsString(edjelszo1->text());
    // Opens the beforePost handler for this one post. It is set back before the panel closes and
    // also after a DbError, so that a later refresh or cursor move is refused again.
    m_panelStoring = true;
    try {
        Table1->post();
    } catch (const db::DbError& e) {
        m_panelStoring = false;
        ui::showWarning(e.text());
        // After a refused post the panel stays open with the typed values, and the focus goes to
        // the code for another try.
        dbmkod->setFocus();
        return;
    }
    m_panelStoring = false;
    closePanel();
}

void TFdolgozok::panelCancel() {
    Table1->cancel();
    closePanel();
}

void TFdolgozok::panelEscape() {
    if (panelTyped() && !ui::askYesNoDefaultNo(dropQuestion())) return;
    panelCancel();
}

// True means that no unsettled panel stands in the way of leaving. A panel in which nothing was
// typed is dropped even when store is true, so "OK" on the form right after insertRow adds no
// employee.
bool TFdolgozok::panelSettled(bool store) {
    if (dolgozokimp->isHidden()) return true;
    if (!panelTyped()) {
        panelCancel();
        return true;
    }
    if (!store) {
        if (!ui::askYesNoDefaultNo(dropQuestion())) return false;
        panelCancel();
        return true;
    }
    panelOk();
    // panelOk has no result; a panel that is still showing tells that the passwords differed or
    // the post was refused, and the form must stay.
    return dolgozokimp->isHidden();
}

void TFdolgozok::okExit() {
    if (panelSettled(true)) TCodeTable::okExit();
}

void TFdolgozok::returnExit() {
    if (panelSettled(true)) TCodeTable::returnExit();
}

void TFdolgozok::cancelExit() {
    if (panelSettled(false)) TCodeTable::cancelExit();
}

// Enter in dbmnev goes to dbanev, and Enter in dbanev goes to edjelszo1, the first password edit.
void TFdolgozok::panelLeave() {
    // The panel stays open until "&OK" or "Mégse": Enter walks on to the passwords.
    if (dbmnev->hasFocus())
        dbanev->setFocus();
    else
        edjelszo1->setFocus();
}

void TFdolgozok::munkaszamValasztas() {
    // An empty table is refused unless a row is being inserted: the first employee can still be
    // given a work number.
    if (Table1->isEmpty() && !Table1->isEditing()) return;
    const launch::PickResult picked = launch::pick(Fmunkaszamok);
    // The chosen number is only written into the row here; storing it is left to the later post.
    // The picker's search is cleared whether or not something was chosen.
    if (picked.chosen) {
        if (!Table1->isEditing()) Table1->edit();
        Table1->field(QStringLiteral("MUNKASZAM")).setAsString(picked.kod());
    }
    launch::clearSearch(Fmunkaszamok);
}

#include "moc_fdolgozok.cpp"
