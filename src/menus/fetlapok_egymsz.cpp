/*
 * Lets the user pick a work number, limits the line table to it and opens an editor that works on
 * that number alone. The choice is kept in the register, turned into a range on the line table,
 * and handed to a new editor at each modify. There it decides which rows count and is stamped on
 * rows whose recipe is picked. A modify reads the day's lines into the editor, puts the head into
 * edit state and runs the editor. It then either cancels the head or posts it and writes the lines
 * back.
 */
#include "menus/fetlapok_egymsz.h"

#include "common/launch.h"
#include "menus/register_days.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "master/fmunkaszamok.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

// ---- the editor

Tetlapimp_egymsz::Tetlapimp_egymsz(QWidget* parent) : Tetlapimp(parent) {
    setObjectName(QStringLiteral("etlapimp_egymsz"));
    // The head's name and totals give way to the work number.
    for (QWidget* w :
         {static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBEdit2), static_cast<QWidget*>(DBEdit3),
          static_cast<QWidget*>(DBEdit4), static_cast<QWidget*>(DBEdit5), static_cast<QWidget*>(DBEdit6)})
        w->parentWidget()->hide();
    // The date is locked because a modify here rewrites lines of an existing day and must not move
    // them to another.
    DBDateEdit1->link().setReadOnly(true);
    Ed_mszkod = new QLineEdit(this);
    Ed_mszkod->setObjectName(QStringLiteral("Ed_mszkod"));
    Ed_mszkod->setReadOnly(true);
    Ed_msznev = new QLineEdit(this);
    Ed_msznev->setObjectName(QStringLiteral("Ed_msznev"));
    Ed_msznev->setReadOnly(true);
    m_header->addWidget(new QLabel(QStringLiteral("Munkaszám"), this));
    m_header->addWidget(Ed_mszkod);
    m_header->addWidget(Ed_msznev, 1);
}

// Call this before the editor runs: countsRow and recipePicked both use the stored code, which is
// null until then.
void Tetlapimp_egymsz::setWorkNumber(const QString& kod, const QString& nev) {
    m_kod = kod;
    Ed_mszkod->setText(kod);
    Ed_msznev->setText(nev);
}

bool Tetlapimp_egymsz::countsRow(int row) const {
    return menus::ofWorkNumber(
        Table1->rowValue(row, Table1->fieldIndex(QStringLiteral("MUNKASZAM"))).toString(), m_kod);
}

// The whole code is stored, not only its first three characters. A row left without it would fall
// outside the register's range once saved.
void Tetlapimp_egymsz::recipePicked() {
    Table1->field(QStringLiteral("MUNKASZAM")).setAsString(m_kod);
}

// BBTmennyiClick runs before the move, while the edited cell is still current. Leaving
// PosEtknapszak goes to the next row, except on the last one, where the cursor stays on the same
// row. If no recipe is picked, the cursor waits on PosNev; the closing test leaves it there
// because it only sends columns below PosNev to PosSsz.
void Tetlapimp_egymsz::gridEnter() {
    BBTmennyiClick();
    switch (column()) {
    case PosEtknapszak:
        BBTmennyiClick();
        if (Table1->recNo() < Table1->recordCount()) Table1->next();
        setColumn(PosSsz);
        break;
    case PosKeszlet:
        setColumn(PosEtknapszak);
        break;
    case PosReceptkod:
        setColumn(PosNev);
        if (pickRecipe()) {
            setColumn(PosKeszlet);
            BBTmennyiClick();
        }
        break;
    default:
        break;
    }
    if (column() >= 0 && column() < PosNev) setColumn(PosSsz);
}

// ---- the register

Tfetlapok_egymsz::Tfetlapok_egymsz(QWidget* parent) : MenuRegisterBase(parent) {
    setObjectName(QStringLiteral("fetlapok_egymsz"));
    // This has to come first, since m_top and m_buttons are null until the window is built.
    buildCommon(
        QStringLiteral("Kiállitott étlaptervek időrendi sorrendben ( 001 Ez a munkaszám megnevezése )"));
    m_top->addSpacing(20);
    m_top->addWidget(new QLabel(QStringLiteral("Munkaszám és megnevezése"), this));
    DBEdit_mszkod = new QLineEdit(this);
    DBEdit_mszkod->setObjectName(QStringLiteral("DBEdit_mszkod"));
    DBEdit_mszkod->setReadOnly(true);
    DBEdit_mszkod->setFixedWidth(90);
    DBEdit_msznev = new QLineEdit(this);
    DBEdit_msznev->setObjectName(QStringLiteral("DBEdit_msznev"));
    DBEdit_msznev->setReadOnly(true);
    m_top->addWidget(DBEdit_mszkod);
    m_top->addWidget(DBEdit_msznev, 1);
    Btn_mmszkereses = addButton(m_top, QStringLiteral("Munkaszám ->"), "Btn_mmszkereses",
                                [this] { Btn_mmszkeresesClick(); });

    BitBtn3 = addButton(m_buttons, QStringLiteral("Javít"), "BitBtn3", [this] { BitBtn3Click(); });
    m_buttons->addStretch(1);
    addPopupItem(QStringLiteral("módósitás"), QKeySequence(Qt::ALT | Qt::Key_M), [this] { BitBtn3Click(); });
    addPopupItem(QStringLiteral("Kilépés"), QKeySequence(Qt::Key_Escape), [this] { BitBtvegeClick(); });
    // An empty choice sets the range that matches no line, so the register starts without lines
    // until a number is picked.
    selectWorkNumber(QString(), QString());
}

Tfetlapok_egymsz::~Tfetlapok_egymsz() = default;

void Tfetlapok_egymsz::formCreate() {
    betuk->clear();
    lapvezerles->setCurrentIndex(0);
    refreshTables();
}

QString Tfetlapok_egymsz::workNumber() const {
    // Never null: with no choice yet no line is shown or written.
    return m_kod.isNull() ? QStringLiteral("") : m_kod;
}

void Tfetlapok_egymsz::selectWorkNumber(const QString& kod, const QString& nev) {
    m_kod = kod;
    m_nev = nev;
    DBEdit_mszkod->setText(kod);
    DBEdit_msznev->setText(nev);
    // A blank code gets a condition that is false for every row. Otherwise a code such as "001/2"
    // is bound as "001" and matches lines starting with those three characters.
    if (kod.trimmed().isEmpty())
        Table2->setRange(QStringLiteral("1 = 0"));
    else
        Table2->setRange(QStringLiteral("LEFT(MUNKASZAM, 3) = ?"), {kod.left(3)});
    // While the heads are not open, as may be the case during construction, only the range is set.
    if (Table1->isActive()) {
        refreshTables();
        Table2->first();
    }
}

void Tfetlapok_egymsz::Btn_mmszkeresesClick() {
    const launch::PickResult picked = launch::pick(Fmunkaszamok);
    // The picker's current row is the choice, whatever the answer.
    if (picked.row.isEmpty()) return;
    selectWorkNumber(picked.kod(), picked.nev());
}

void Tfetlapok_egymsz::BitBtn3Click() {
    if (currentKey().isEmpty()) return;
    if (m_kod.trimmed().isEmpty()) {
        ui::showWarning(QStringLiteral("Nincs kiválasztott munkaszám."));
        return;
    }
    auto editor = std::make_unique<Tetlapimp_egymsz>();
    etlapimp_egymsz = editor.get();
    // Locals are destroyed in reverse order, so this guard clears the public pointer before the
    // editor is deleted, on every way out of the method.
    struct Clear {
        Tetlapimp_egymsz*& p;
        ~Clear() { p = nullptr; }
    } clear{etlapimp_egymsz};
    adatmuvelet = QStringLiteral("MOD");
    // The ids of the lines read here are kept so that tetelki1 knows which stored lines the edited
    // rows replace.
    const std::vector<qint64> replaced = tetelbeolv1(*editor);
    editor->setWorkNumber(m_kod, m_nev);
    Table1->edit();
    // On cancel tetelki1 is not reached, so the day's stored lines stay as they were.
    if (!runEditor(*editor)) {
        Table1->cancel();
        return;
    }
    Table1->post();
    tetelki1(*editor, replaced);
}

#include "moc_fetlapok_egymsz.cpp"
