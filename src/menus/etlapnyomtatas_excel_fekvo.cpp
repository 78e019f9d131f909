/*
 * Writes one week's spreadsheet from a request fixed at construction and tells the user how it
 * went. The file name is worked out from the request and shown before the run; afterwards the path
 * of the result takes its place. A run passes m_cells to the writer, shows the warnings gathered
 * there, then reports the failure, opens the file or says that it is ready. The outcome stays in
 * m_result for the caller to read.
 */
#include "menus/etlapnyomtatas_excel_fekvo.h"

#include "common/dolgozom.h"
#include "platform/db/dberror.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tetlapnyomtatas_excel_fekvo::Tetlapnyomtatas_excel_fekvo(const menus::WeekSheetRequest& request,
                                                         QWidget* parent)
    : ui::Form(parent), m_request(request) {
    setObjectName(QStringLiteral("etlapnyomtatas_excel_fekvo"));
    setCaption(QStringLiteral("Heti étlap készítése ( fekvő  elrendezésű )"));
    setPosition(Position::ScreenCenter);
    auto* g = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("A készítendő excel tábla neve ( nev.xls  )"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ed_excelnev = new QLineEdit(this);
    ed_excelnev->setObjectName(QStringLiteral("ed_excelnev"));
    ed_excelnev->setReadOnly(true);
    ed_excelnev->setMinimumWidth(560);
    kell_nezni = new QCheckBox(QStringLiteral("Exel tábla megtekintése elkészítés után"), this);
    kell_nezni->setObjectName(QStringLiteral("kell_nezni"));
    BitBtn1 = new QPushButton(QStringLiteral("Ird ki excelbe"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn8 = new QPushButton(QStringLiteral("Kilépés"), this);
    BitBtn8->setObjectName(QStringLiteral("BitBtn8"));
    BitBtn8->setToolTip(QStringLiteral("Kilépés érvényes adattal"));
    g->addWidget(Label1, 0, 0, 1, 2);
    g->addWidget(ed_excelnev, 1, 0, 1, 2);
    g->addWidget(kell_nezni, 2, 0, 1, 2);
    g->addWidget(BitBtn1, 3, 0);
    g->addWidget(BitBtn8, 3, 1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn1Click(); }); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn8Click(); }); });
    setCancelButton(BitBtn8);
}

Tetlapnyomtatas_excel_fekvo::~Tetlapnyomtatas_excel_fekvo() = default;

void Tetlapnyomtatas_excel_fekvo::formCreate() {
    ed_excelnev->setText(menus::weekSheetName(m_request));
}

void Tetlapnyomtatas_excel_fekvo::BitBtn1Click() {
    // Cleared first, so that a run ended by an exception not caught below cannot leave the
    // previous outcome in result().
    m_result = {};
    {
        // The inner block ends the wait box before a warning or message window opens.
        WaitBox wait;
        try {
            m_result = menus::writeWeekSheet(db::Connection::main(), m_request, m_cells, wait.reporter());
        } catch (const db::DbError& e) {
            // The assignment above did not take place, so the cleared result gets the planned
            // name, which keeps the name field filled, and a reason for the message.
            m_result.path = menus::weekSheetName(m_request);
            m_result.reason = QStringLiteral("Az étlap sorait nem sikerült beolvasni: %1").arg(e.text());
        }
    }
    ed_excelnev->setText(m_result.path);
    // Shown before the outcome is tested, so a failed run shows its warnings too.
    m_cells.warnings().show();
    if (!m_result.ok) {
        ui::showError(QStringLiteral("Az excel tábla nem készült el.\n") + m_result.failureText());
        return;
    }
    if (kell_nezni->isChecked())
        menus::openWrittenFile(m_result.path);
    else
        ui::showMessage(QStringLiteral(" Az excel tábla elkészült"));
}

void Tetlapnyomtatas_excel_fekvo::BitBtn8Click() {
    reject();
}

#include "moc_etlapnyomtatas_excel_fekvo.cpp"
