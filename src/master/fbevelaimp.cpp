/*
 * Builds a partner dialog from a table of field descriptions and binds each control to the column
 * it is named after. The constructor fills m_controls, bind connects those controls to a data set,
 * and formActivate prepares each showing. OK posts the row and sets m_stored; every other way out
 * cancels the edit, with formClose catching what the buttons did not handle. The city picker
 * writes to the data set and not to the controls.
 */
#include "master/fbevelaimp.h"

#include "common/launch.h"
#include "platform/ui/guarded.h"
#include "master/code_tables.h"

#include <QGridLayout>
#include <QLabel>

namespace {

enum class Kind { Edit, ReadOnly, Combo, Date };

// One entry of the layout table: field serves as column name, object name and key in m_controls.
// It must be in upper case, because control() converts the requested name to upper case before the
// lookup.
struct Control {
    const char* field;
    const char* label;
    Kind kind;
    int column; // 0 left, 1 right
};

// The dialog's fields in tab order.
const Control kControls[] = {
    {"KOD", "ssz", Kind::ReadOnly, 0},
    {"NEV1", "Cég neve", Kind::Edit, 0},
    {"NEV2", "Alárendelt név információ", Kind::Edit, 0},
    {"IRSZAM", "Irányítószám", Kind::Edit, 0},
    {"VAROS", "Település", Kind::Edit, 0},
    {"CIM", "Cim", Kind::Edit, 0},
    {"TELEFON", "Telefon", Kind::Edit, 0},
    {"TELEFAX", "Telefax", Kind::Edit, 0},
    {"PENZ_INTEZ", "Bank", Kind::Edit, 0},
    {"SZAMLASZAM", "Banki számlaszám", Kind::Edit, 0},
    {"KEDVEZMENY", "Kedvezmény °%", Kind::Edit, 0},
    {"FIZMOD", "Jellemző fizetési mód", Kind::Combo, 0},
    {"ATUT_HAT", "Átut.hat.napokban", Kind::Edit, 0},
    {"ADOSZAM", "Adószáma", Kind::Edit, 1},
    {"OSTERMIGSZ", "Östermelői igsz /nyilv.szám", Kind::Edit, 1},
    {"ADOAZONOS", "Adóazonositó", Kind::Edit, 1},
    {"ANYJANEVE", "Anyja neve", Kind::Edit, 1},
    {"SZULIDO", "Szül idő", Kind::Date, 1},
    {"SZULHELY", "Szül.hely", Kind::Edit, 1},
    {"TAJSZAM", "TAJ ", Kind::Edit, 1},
    {"REGSZAM", "Regisztrációs szám", Kind::Edit, 1},
    {"CS_G_NY_SZ", "Családi gazdasági nyilvántartási szám", Kind::Edit, 1},
    {"VADOMOD", "Választott adózási mód", Kind::Combo, 1},
    {"LEANYKORIN", "Leánykori név", Kind::Edit, 1},
    {"T1", "Felir szám", Kind::Edit, 1},
};

// Every field other than FIZMOD gets the taxation list, so a further combo in kControls needs its
// own branch here.
QStringList comboItems(const QString& field) {
    if (field == QLatin1String("FIZMOD")) return {QStringLiteral("Készpénz"), QStringLiteral("Átutalás")};
    return {QStringLiteral("Tételes költségelszámolás"),
            QStringLiteral("10% vélelmezett kölséghányad szerint"), QStringLiteral("Általányadózás")};
}

} // namespace

TFbevelaimp::TFbevelaimp(QWidget* parent) : ui::Form(parent) {
    setObjectName(Fbevelaimp.name());
    setCaption(QStringLiteral("Vásárló - beszállító ügyfél adatainak karbantartása"));
    // Only OK stores; a close asks before it drops what was typed.
    setTypedOnClose(TypedOnClose::Ask, QStringLiteral("Elveti az ügyfél módosításait?"));
    setBorder(Border::None);
    setPosition(Position::ScreenCenter);
    setEnterMovesFocus(true);
    auto* grid = new QGridLayout(this);
    auto* title = new QLabel(caption(), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    grid->addWidget(title, 0, 0, 1, 5);
    // Next free grid row of the left and the right half; row 0 holds the title.
    int rows[2] = {1, 1};
    for (const Control& c : kControls) {
        const QString field = QString::fromLatin1(c.field);
        QWidget* w = nullptr;
        switch (c.kind) {
        case Kind::Edit:
        case Kind::ReadOnly: {
            auto* e = new ui::DBEdit(this);
            if (c.kind == Kind::ReadOnly) {
                // Codes are given by the numbering, never typed.
                e->link().setReadOnly(true);
                e->setFocusPolicy(Qt::NoFocus);
            }
            w = e;
            break;
        }
        case Kind::Combo: {
            auto* cb = new ui::DBComboBox(this);
            cb->setEditable(true);
            cb->addItems(comboItems(field));
            w = cb;
            break;
        }
        case Kind::Date:
            w = new ui::DBDateEdit(this);
            break;
        }
        w->setObjectName(field);
        m_controls.insert(field, w);
        // Each half takes three grid columns: label, control and an optional button. The left half
        // starts at 0, the right one at 3.
        const int col = c.column * 3;
        int& row = rows[c.column];
        grid->addWidget(new QLabel(QString::fromUtf8(c.label), this), row, col);
        grid->addWidget(w, row, col + 1);
        // The constructor connects Btn_varos after the loop, so the IRSZAM entry must stay in
        // kControls; without it the pointer would still be null there.
        if (field == QLatin1String("IRSZAM")) {
            Btn_varos = new QPushButton(QStringLiteral(">"), this);
            Btn_varos->setFixedWidth(28);
            Btn_varos->setToolTip(QStringLiteral("Település kiválasztása"));
            Btn_varos->setFocusPolicy(Qt::TabFocus);
            grid->addWidget(Btn_varos, row, col + 2);
        }
        ++row;
    }
    // The memo goes below the longer half. With 13 fields on the left and 12 on the right the
    // counters end at 14 and 13, so its label is in row 14, the memo in 15 and the buttons in 16.
    const int bottom = std::max(rows[0], rows[1]);
    grid->addWidget(new QLabel(QStringLiteral("Ügyfélhez rendelt információ"), this), bottom, 0);
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("INFORMACIO"));
    DBMemo1->setTabChangesFocus(true);
    grid->addWidget(DBMemo1, bottom + 1, 0, 1, 5);
    m_controls.insert(QStringLiteral("INFORMACIO"), DBMemo1);
    BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Mégse"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, bottom + 2, 0, 1, 5);
    // Esc asks before it drops what was typed; "Mégse" drops.
    setCancelButton(BitBtn2, EscapeAsks::First);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { okClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ui::guarded([this] { cancelClick(); }); });
    connect(Btn_varos, &QPushButton::clicked, this, [this] { ui::guarded([this] { varosValasztas(); }); });
    resize(860, 560);
}

TFbevelaimp::~TFbevelaimp() = default;

// Gives nullptr for an unknown column and also for a control of another type, such as the combo of
// FIZMOD.
ui::DBEdit* TFbevelaimp::edit(const QString& field) const {
    return qobject_cast<ui::DBEdit*>(control(field));
}

// The map holds plain QWidget pointers, so the casts find the type whose bind is to be called. A
// new kind of control needs a branch here, or it stays unbound without any message. Binding the
// same table again does nothing.
void TFbevelaimp::bind(db::DataSet* table) {
    if (m_table == table) return;
    m_table = table;
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        if (auto* e = qobject_cast<ui::DBEdit*>(it.value()))
            e->bind(table, it.key());
        else if (auto* c = qobject_cast<ui::DBComboBox*>(it.value()))
            c->bind(table, it.key());
        else if (auto* d = qobject_cast<ui::DBDateEdit*>(it.value()))
            d->bind(table, it.key());
        else if (auto* m = qobject_cast<ui::DBMemo*>(it.value()))
            m->bind(table, it.key());
    }
}

void TFbevelaimp::formActivate() {
    // A dialog shown again after an OK must start unstored, or formClose would skip the cancel.
    m_stored = false;
    if (QWidget* name = control(QStringLiteral("NEV1"))) name->setFocus();
}

void TFbevelaimp::okClick() {
    // If post throws, the lines below are skipped: m_stored stays false and the dialog is not
    // closed, so the entry can be corrected.
    if (m_table && m_table->isEditing()) m_table->post();
    m_stored = true;
    done(QDialog::Accepted);
}

void TFbevelaimp::cancelClick() {
    if (m_table) m_table->cancel();
    done(QDialog::Rejected);
}

void TFbevelaimp::formClose(CloseAction& action) {
    Q_UNUSED(action)
    // Closed without "OK": what was typed is dropped (a new partner too).
    if (!m_stored && m_table && m_table->isEditing()) m_table->cancel();
}

// The typed postcode seeds the picker. Without a choice or a bound table nothing is written, but
// the focus returns to the postcode either way.
void TFbevelaimp::varosValasztas() {
    auto* postcode = edit(QStringLiteral("IRSZAM"));
    const launch::PickResult city = launch::pick(Fvarosok, postcode->text().trimmed());
    if (city.chosen && m_table) {
        // The button also works on a row that is only being browsed, so editing starts before the
        // first write.
        if (!m_table->isEditing()) m_table->edit();
        m_table->field(QStringLiteral("IRSZAM")).setAsString(city.kod());
        m_table->field(QStringLiteral("VAROS")).setAsString(city.nev());
    }
    postcode->setFocus();
}

#include "moc_fbevelaimp.cpp"
