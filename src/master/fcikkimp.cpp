/*
 * Runs the editing dialog of one article: bind ties the controls to the columns of a data set,
 * formActivate records the starting state, and the pickers write chosen codes into the row.
 * FocusTap objects start the code and VAT checks when a field is left and open pickers when one is
 * entered or clicked. m_picking is shared by the pickers and formActivate, so that neither a
 * second picker nor a renewed activation interferes while one is open. OK validates and posts; any
 * other way out cancels the edit.
 */
#include "master/fcikkimp.h"

#include "common/launch.h"
#include "master/article_rules.h"
#include "master/codetable.h"
#include "master/fforaktar.h"
#include "master/vat_check.h"
#include "platform/base/huformat.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>

namespace {

// Runs a handler when a widget loses the focus, gets it from the user, or is clicked.
class FocusTap : public QObject {
  public:
    // Leave fires when the focus goes, EnterOrClick on entry by Tab or mouse and on a click in the
    // focused widget, Click on every mouse press.
    enum class On { Leave, EnterOrClick, Click };
    // The widget becomes the parent and deletes the tap with itself, so callers need not keep the
    // pointer.
    FocusTap(QWidget* w, On on, std::function<void()> handler)
        : QObject(w), m_on(on), m_handler(std::move(handler)) {
        w->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (m_on == On::Leave && e->type() == QEvent::FocusOut) {
            // A window of its own (a message, a picker) taking the focus is no leaving.
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason) ui::guarded(m_handler);
        } else if (m_on != On::Leave) {
            if (m_on == On::EnterOrClick && e->type() == QEvent::FocusIn) {
                // Only a user's Tab or mouse entry counts. Focus set by code, or given back when
                // the window becomes active again, has another reason and must not open a picker.
                const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
                if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason)
                    ui::guarded(m_handler);
            } else if (e->type() == QEvent::MouseButtonPress &&
                       (m_on == On::Click || static_cast<QWidget*>(o)->hasFocus())) {
                // For EnterOrClick the press counts only while the widget has the focus. When
                // entry by mouse has already run the handler and that moved the focus on, as
                // szamlaszamValasztas does, the same click does not open the picker twice.
                ui::guarded(m_handler);
            }
        }
        // The event is only observed; the widget still has to process it.
        return false;
    }

  private:
    On m_on;
    std::function<void()> m_handler;
};

bool isNewRow(db::DataSet* t) {
    return t && t->state() == db::DataSetState::Insert;
}

} // namespace

Tfcikkimp::Tfcikkimp(QWidget* parent) : ui::Form(parent) {
    setObjectName(fcikkimp.name());
    setCaption(QStringLiteral("Anyagok adatainak karbantartása"));
    // Only OK stores; a close asks before it drops what was typed.
    setTypedOnClose(TypedOnClose::Ask, QStringLiteral("Elveti az anyag módosításait?"));
    setBorder(Border::Dialog);
    setPosition(Position::ScreenCenter);
    setEnterMovesFocus(true);
    auto* grid = new QGridLayout(this);
    int row = 0;
    auto edit = [this](const char* name) {
        auto* e = new ui::DBEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    // These buttons never take the focus, so clicking one does not make the current field lose it
    // and set off its check before the picker opens.
    auto small = [this](const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, this);
        b->setFixedWidth(36);
        b->setToolTip(hint);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // Adds one row: caption in column 0, button in 1, field in 2, extra widget in 3. It advances
    // the shared row counter, so the order of the calls is the order on screen.
    auto line = [&](const QString& caption, QWidget* w, QPushButton* button = nullptr,
                    QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        if (button) grid->addWidget(button, row, 1);
        grid->addWidget(w, row, 2);
        if (extra) grid->addWidget(extra, row, 3);
        ++row;
    };

    EditKOD = edit("EditKOD");
    // Tab passes over the code; it gets the focus by a click or from focsoportValasztas.
    EditKOD->setFocusPolicy(Qt::ClickFocus);
    Btn_focsoport = small(QStringLiteral(">"), QStringLiteral("A.f.cs"));
    line(QStringLiteral("Anyagkód"), EditKOD, Btn_focsoport);
    EditNEV = edit("EditNEV");
    EditNEV->setMinimumWidth(320);
    line(QStringLiteral("Anyag, tevékenység megnevezése"), EditNEV);
    DBCafa = new ui::DBComboBox(this);
    DBCafa->setObjectName(QStringLiteral("DBCafa"));
    DBCafa->setEditable(true);
    DBCafa->addItems({QStringLiteral("27"), QStringLiteral("25"), QStringLiteral("20"), QStringLiteral("18"),
                      QStringLiteral("15"), QStringLiteral("12"), QStringLiteral("7"), QStringLiteral("5"),
                      QStringLiteral("0")});
    line(QStringLiteral("ÁFA %"), DBCafa);
    edmegyseg = edit("edmegyseg");
    line(QStringLiteral("M.egység"), edmegyseg);
    DBszamlaszam = edit("DBszamlaszam");
    line(QStringLiteral("Fökönyvi számlaszám"), DBszamlaszam);
    DBEkia_me = edit("DBEkia_me");
    line(QStringLiteral("Kerekités"), DBEkia_me);
    Edititjsztj = edit("Edititjsztj");
    Btn_itjsztj = small(QStringLiteral(">"), QStringLiteral("ITJ - SZTJ választása"));
    line(QStringLiteral("ITJ - SZTJ"), Edititjsztj, Btn_itjsztj);
    DBanyagkategoria = edit("DBanyagkategoria");
    // Not bound to a column: showGroupName and anyagcsoportValasztas fill it, and it is for
    // display only.
    Edanyagcsoportnev = new QLineEdit(this);
    Edanyagcsoportnev->setObjectName(QStringLiteral("Edanyagcsoportnev"));
    Edanyagcsoportnev->setReadOnly(true);
    Edanyagcsoportnev->setFocusPolicy(Qt::NoFocus);
    line(QStringLiteral("Anyagcsoport  és megnevezése"), DBanyagkategoria, nullptr, Edanyagcsoportnev);
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setTabChangesFocus(true);
    DBMemo1->setFixedHeight(60);
    // Memo label and memo span all four columns and therefore bypass line(), so they advance row
    // themselves.
    grid->addWidget(new QLabel(QStringLiteral("Adott anyaghoz rendelt kötetlen tartalmú információ"), this),
                    row++, 0, 1, 4);
    grid->addWidget(DBMemo1, row++, 0, 1, 4);
    DBforakmin = edit("DBforakmin");
    line(QStringLiteral("Min.készlet"), DBforakmin);
    DBforakmax = edit("DBforakmax");
    line(QStringLiteral("Max.készlet"), DBforakmax);
    DBEegysegar = edit("DBEegysegar");
    line(QStringLiteral("Elszámoló ár"), DBEegysegar);
    Editeladar = edit("Editeladar");
    line(QStringLiteral("Eladási ár"), Editeladar);
    DBEdit2 = edit("DBEdit2");
    line(QStringLiteral("Max.beszár"), DBEdit2);
    DBEdit1 = edit("DBEdit1");
    line(QStringLiteral("Ut.beszár."), DBEdit1);
    Editkeszlet = edit("Editkeszlet");
    line(QStringLiteral("Pill.készlet"), Editkeszlet);
    Editbeszar = edit("Editbeszar");
    line(QStringLiteral("Előkalkulációs ár"), Editbeszar);
    DBEszallito = edit("DBEszallito");
    Btn_szallito = small(QStringLiteral(">"), QStringLiteral("Beszállító választása"));
    line(QStringLiteral("Beszállitó kódja"), DBEszallito, Btn_szallito);

    Btn_tovabbi = new QPushButton(QStringLiteral("További ..."), this);
    Btn_tovabbi->setFocusPolicy(Qt::NoFocus);
    tovabbiMenu = new QMenu(Btn_tovabbi);
    // i is captured by value, so each of the nine entries keeps its own number for ekodValasztas.
    for (int i = 1; i <= 9; ++i)
        connect(tovabbiMenu->addAction(QStringLiteral("E-kód %1. választása").arg(i)), &QAction::triggered,
                this, [this, i] { ui::guarded([this, i] { ekodValasztas(i); }); });
    tovabbiMenu->addSeparator();
    connect(tovabbiMenu->addAction(QStringLiteral("Anyagcsoport a főkönyvi kódok közül")),
            &QAction::triggered, this, [this] { ui::guarded([this] { fokszamFokonyvbol(); }); });
    connect(tovabbiMenu->addAction(QStringLiteral("Energia: kJ -> kcal")), &QAction::triggered, this,
            [this] { ui::guarded([this] { kjToKcal(); }); });
    connect(tovabbiMenu->addAction(QStringLiteral("Energia: kcal -> kJ")), &QAction::triggered, this,
            [this] { ui::guarded([this] { kcalToKj(); }); });
    Btn_tovabbi->setMenu(tovabbiMenu);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Mégse"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Btn_tovabbi);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, row, 0, 1, 4);
    // Esc asks before it drops what was typed; "Mégse" drops.
    setCancelButton(BitBtn2, EscapeAsks::First);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { okClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ui::guarded([this] { cancelClick(); }); });
    connect(Btn_focsoport, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { focsoportValasztas(); }); });
    connect(Btn_itjsztj, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { itjsztjValasztas(); }); });
    connect(Btn_szallito, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { szallitoValasztas(); }); });
    // Both checks run when the field is left, not at each keystroke, so a half-typed code or rate
    // raises no message.
    new FocusTap(EditKOD, FocusTap::On::Leave, [this] { kodEllenorzes(); });
    new FocusTap(DBCafa, FocusTap::On::Leave, [this] { afaEllenorzes(); });
    new FocusTap(DBszamlaszam, FocusTap::On::EnterOrClick, [this] { szamlaszamValasztas(); });
    // The material group opens its picker on a click only; typed codes stay typed.
    new FocusTap(DBanyagkategoria, FocusTap::On::Click, [this] { anyagcsoportValasztas(); });
}

Tfcikkimp::~Tfcikkimp() = default;

// Object names and column names differ here, so this list is the only link between them:
// DBanyagkategoria, for example, edits FOKSZAM. The EKOD and KALORIA columns have no control in
// this dialog and are written straight to the row by the menu commands. Binding the same table
// again changes nothing.
void Tfcikkimp::bind(db::DataSet* table) {
    if (m_table == table) return;
    m_table = table;
    EditKOD->bind(table, QStringLiteral("KOD"));
    EditNEV->bind(table, QStringLiteral("NEV"));
    DBCafa->bind(table, QStringLiteral("AFA"));
    edmegyseg->bind(table, QStringLiteral("MEGYSEG"));
    DBszamlaszam->bind(table, QStringLiteral("SZAMLASZAM"));
    DBEkia_me->bind(table, QStringLiteral("KIAD_ME"));
    Edititjsztj->bind(table, QStringLiteral("ITJSZTJ"));
    DBanyagkategoria->bind(table, QStringLiteral("FOKSZAM"));
    DBMemo1->bind(table, QStringLiteral("INFORMACIO"));
    DBforakmin->bind(table, QStringLiteral("MINKESZLET"));
    DBforakmax->bind(table, QStringLiteral("MAXKESZLET"));
    DBEegysegar->bind(table, QStringLiteral("EGYSEGAR"));
    Editeladar->bind(table, QStringLiteral("ELADAR"));
    DBEdit2->bind(table, QStringLiteral("MAXBESZAR"));
    DBEdit1->bind(table, QStringLiteral("UTBESZAR"));
    Editkeszlet->bind(table, QStringLiteral("KESZLET"));
    Editbeszar->bind(table, QStringLiteral("BESZAR"));
    DBEszallito->bind(table, QStringLiteral("AVKOD"));
}

// Only a row in insert state gives INS; an edited row, a browsed row and a missing table all give
// MOD.
QString Tfcikkimp::adatmuvelet() const {
    return isNewRow(m_table) ? QStringLiteral("INS") : QStringLiteral("MOD");
}

void Tfcikkimp::formActivate() {
    // The dialog can be activated again while a picker runs. Without the m_picking test that would
    // replace rcikkszam by a code not yet checked, and move the focus to the name.
    if (!m_table || m_picking) return;
    m_stored = false;
    // The code at opening is the reference for kodEllenorzes: a code equal to it is not checked,
    // and a rejected one is replaced by it.
    rcikkszam = m_table->field(QStringLiteral("KOD")).asString();
    showGroupName();
    Btn_focsoport->setEnabled(isNewRow(m_table));
    EditNEV->setFocus();
    // A new article's placeholder name is typed over, not typed after.
    if (isNewRow(m_table)) EditNEV->selectAll();
}

// Needs a bound table; the callers test m_table first. A blank group, a group not found and a
// database error all end with an empty name.
void Tfcikkimp::showGroupName() {
    QString name;
    const QString group = m_table->field(QStringLiteral("FOKSZAM")).asString();
    if (!group.trimmed().isEmpty()) {
        try {
            const auto rows = db::Connection::main().select(
                QStringLiteral("SELECT KOD, NEV FROM anyagcsoportok WHERE KOD = ? ORDER BY id"), {group});
            for (size_t r = 0; r < rows->rowCount(); ++r)
                if (hu::sameKey(rows->value(r, 0).toString(), group)) {
                    name = rows->value(r, 1).toString();
                    break;
                }
        } catch (const db::DbError&) {
            // Without the material-group table there is no name to show.
        }
    }
    // Set even when empty, so that the name belonging to the previous article disappears.
    Edanyagcsoportnev->setText(name);
}

void Tfcikkimp::okClick() {
    if (m_table && m_table->isEditing()) {
        // An article without a name or unit cannot be told apart or issued.
        if (const auto missing =
                articles::missingRequiredField(m_table->field(QStringLiteral("NEV")).asString(),
                                               m_table->field(QStringLiteral("MEGYSEG")).asString())) {
            ui::showWarning(missing->message);
            (missing->column == QLatin1String("NEV") ? EditNEV : edmegyseg)->setFocus();
            // Returning before post and done keeps the dialog open, with the row still in edit and
            // the cursor in the field to be filled.
            return;
        }
        // An exception from post leaves m_stored false and the dialog open. A row that is not
        // being edited skips both check and post, and OK merely closes.
        m_table->post();
    }
    m_stored = true;
    done(QDialog::Accepted);
}

void Tfcikkimp::cancelClick() {
    if (m_table) m_table->cancel();
    done(QDialog::Rejected);
}

// Covers a close by neither button: an unfinished edit is cancelled unless OK has set m_stored.
void Tfcikkimp::formClose(CloseAction& action) {
    Q_UNUSED(action)
    if (!m_stored && m_table && m_table->isEditing()) m_table->cancel();
}

namespace {
// Runs a picker of the dialog; the dialog's own activation waits meanwhile.
launch::PickResult pickFor(bool& picking, const QString& name, const QString& seed) {
    // picking refers to the dialog's m_picking. It must be cleared on the exception path too; left
    // true, it would make formActivate and every picker return at once.
    picking = true;
    try {
        launch::PickResult r = launch::pick(name, seed);
        picking = false;
        return r;
    } catch (...) {
        picking = false;
        throw;
    }
}
} // namespace

// Exchanges the group part of a new article's code and keeps its serial part. Existing articles
// are refused here as well, not just by the disabled button.
void Tfcikkimp::focsoportValasztas() {
    if (!m_table || !isNewRow(m_table) || m_picking) return;
    const launch::PickResult group = pickFor(m_picking, QStringLiteral("cikkfej"), QString());
    if (group.chosen && !group.row.isEmpty()) {
        // Keeps up to eight characters from the fourth on. With "00100000020" that is "00000020",
        // and choosing group "002" gives "00200000020". A code of three characters or fewer leaves
        // the serial empty.
        const QString serial = m_table->field(QStringLiteral("KOD")).asString().mid(3, 8);
        m_table->field(QStringLiteral("KOD")).setAsString(group.kod().trimmed() + serial);
        // Writing the field by code does not count as leaving it, so the check is called directly.
        // If the new code is taken, the old one returns, group part included.
        kodEllenorzes();
    }
    EditKOD->setFocus();
}

// Refuses a code that another article already holds. Only new rows are checked, since an existing
// article would find itself.
void Tfcikkimp::kodEllenorzes() {
    if (!m_table || !isNewRow(m_table)) return;
    const QString code = m_table->field(QStringLiteral("KOD")).asString();
    // Besides saving a query, this keeps the message from coming again after a rejected code was
    // set back to rcikkszam.
    if (code == rcikkszam) return;
    // The whole code decides: "001" does not clash with "00100000020".
    const auto rows =
        db::Connection::main().select(QStringLiteral("SELECT KOD FROM cikktorzs WHERE KOD = ?"), {code});
    for (size_t r = 0; r < rows->rowCount(); ++r)
        if (hu::sameKey(rows->value(r, 0).toString(), code)) {
            ui::showMessage(QStringLiteral("Ez a cikkszám már létezik."));
            m_table->field(QStringLiteral("KOD")).setAsString(rcikkszam);
            return;
        }
}

// Leaving the field without an edit in progress changes nothing. A rate that checkVatRate rejects
// becomes "0" after the message.
void Tfcikkimp::afaEllenorzes() {
    if (!m_table || !m_table->isEditing()) return;
    const db::Field afa = m_table->field(QStringLiteral("AFA"));
    const auto rate = articles::checkVatRate(afa.asString());
    if (!rate) {
        ui::showMessage(QString::fromUtf8(articles::kBadVatMessage));
        afa.setAsString(QStringLiteral("0"));
    } else if (*rate != afa.asString()) {
        // The accepted rate may be spelled differently from what was typed; the field is written
        // only in that case.
        afa.setAsString(*rate);
    }
}

// Common path of the pickers that replace a code shown in the dialog. The result is returned so
// that the caller can use more of the chosen row, as anyagcsoportValasztas does with the name.
// Callers test m_table and m_picking beforehand.
launch::PickResult Tfcikkimp::pickCodeInto(const QString& field, const QString& picker) {
    // The picker opens on the article's current code.
    const QString current = m_table->field(field).asString().trimmed();
    TCodeTable::positionOn(picker, current);
    const launch::PickResult r = pickFor(m_picking, picker, current);
    // A result marked as chosen but without a row counts as no choice, and the old code stays.
    if (r.chosen && !r.row.isEmpty()) m_table->field(field).setAsString(r.kod());
    return r;
}

void Tfcikkimp::szamlaszamValasztas() {
    if (!m_table || m_picking) return;
    pickCodeInto(QStringLiteral("SZAMLASZAM"), QStringLiteral("fokszamok"));
    // The focus moves on to OK, because another click in the account field would open the picker
    // again.
    BitBtn1->setFocus();
}

void Tfcikkimp::itjsztjValasztas() {
    if (!m_table || m_picking) return;
    pickCodeInto(QStringLiteral("ITJSZTJ"), QStringLiteral("Fitjsztj"));
    Edititjsztj->setFocus();
}

void Tfcikkimp::anyagcsoportValasztas() {
    if (!m_table || m_picking) return;
    const launch::PickResult r = pickCodeInto(QStringLiteral("FOKSZAM"), QStringLiteral("anyagcsoport"));
    // The picked row already carries the name, so showGroupName and its query are not needed.
    if (r.chosen && !r.row.isEmpty()) Edanyagcsoportnev->setText(r.nev());
    BitBtn1->setFocus();
}

// Calls pickFor directly: the current supplier code is passed as the seed only, without the
// positionOn step of pickCodeInto.
void Tfcikkimp::szallitoValasztas() {
    if (!m_table || m_picking) return;
    const launch::PickResult r = pickFor(m_picking, QStringLiteral("fugyfelek"),
                                         m_table->field(QStringLiteral("AVKOD")).asString().trimmed());
    if (r.chosen && !r.row.isEmpty()) m_table->field(QStringLiteral("AVKOD")).setAsString(r.kod());
    DBEszallito->setFocus();
}

void Tfcikkimp::ekodValasztas(int index) {
    // The index becomes part of a column name, 3 giving EKOD3, so anything outside 1 to 9 is
    // turned away before the picker opens.
    if (!m_table || m_picking || index < 1 || index > 9) return;
    const QString field = QStringLiteral("EKOD%1").arg(index);
    const launch::PickResult r = pickFor(m_picking, QStringLiteral("ebetusok"), QString());
    if (r.chosen && !r.row.isEmpty()) {
        // The menu can be used before anything was typed, so the row may still have to be put into
        // edit.
        if (!m_table->isEditing()) m_table->edit();
        m_table->field(field).setAsString(r.kod());
    }
}

// Takes the material group from the picker that szamlaszamValasztas uses, but stores it in
// FOKSZAM.
void Tfcikkimp::fokszamFokonyvbol() {
    if (!m_table || m_picking) return;
    const launch::PickResult r = pickFor(m_picking, QStringLiteral("fokszamok"), QString());
    if (r.chosen && !r.row.isEmpty()) {
        if (!m_table->isEditing()) m_table->edit();
        m_table->field(QStringLiteral("FOKSZAM")).setAsString(r.kod());
        // The name is looked up among the material groups and not taken from the picked row, so a
        // code that is no group there shows an empty name.
        showGroupName();
    }
}

// Fills KALORIA_KK from KALORIA with 4.18 kJ to the kcal, unrounded: 418 becomes 100.
void Tfcikkimp::kjToKcal() {
    if (!m_table) return;
    const double kj = m_table->field(QStringLiteral("KALORIA")).asFloat();
    // Zero counts as not filled in; converting it would overwrite the other value with zero.
    if (kj == 0) return;
    if (!m_table->isEditing()) m_table->edit();
    m_table->field(QStringLiteral("KALORIA_KK")).setAsFloat(kj / 4.18);
}

// The reverse of kjToKcal, with the same factor and the same rule for zero: 100 becomes 418.
void Tfcikkimp::kcalToKj() {
    if (!m_table) return;
    const double kcal = m_table->field(QStringLiteral("KALORIA_KK")).asFloat();
    if (kcal == 0) return;
    if (!m_table->isEditing()) m_table->edit();
    m_table->field(QStringLiteral("KALORIA")).setAsFloat(kcal * 4.18);
}

// Locks only the edit control. focsoportValasztas writes the field of the row directly, so it
// depends on the insert state and not on this lock.
void Tfcikkimp::lockCode(bool locked) {
    EditKOD->link().setReadOnly(locked);
}

#include "moc_fcikkimp.cpp"
