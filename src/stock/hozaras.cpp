/*
 * Shows the closing figures of one month and recalculates them on request. The month is taken from
 * the session at construction and filters the table to that month's records. The button runs
 * stock::buildClosingTable, keeps its result in m_last, and then showRow reads the table again and
 * fills the labels. The labels are not bound to the data, so they change only when showRow runs.
 */
#include "stock/hozaras.h"

#include "common/shell.h"
#include "common/settings.h"
#include "platform/db/connection.h"
#include "platform/report/formatter.h"
#include "platform/ui/modal.h"
#include "stock/closing_stock.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// The month is copied once, so a later change in the session does not switch a form that already
// exists.
Thozaras::Thozaras(QWidget* parent) : ui::Form(parent), m_month(session::current().akthonap.trimmed()) {
    setObjectName(hozaras.name());
    setCaption(QStringLiteral("Havi zárás összesitése"));
    setPosition(Position::ScreenCenter);
    Table1 = new db::Table(QStringLiteral("hozaras"), this);
    Table1->setObjectName(QStringLiteral("Thozaras"));
    Table1->setIndexFieldNames(QStringLiteral("EVHO"));
    Table1->onFilterRecord = [this](db::DataSet& ds) {
        // The field is trimmed like m_month was; a padded EVHO would otherwise never match and the
        // form would stay empty.
        return ds.field(QStringLiteral("EVHO")).asString().trimmed() == m_month;
    };
    Table1->setFiltered(true);

    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Tárgyhó"), this), row, 0);
    DBEdit1 = new ui::DBEdit(Table1, QStringLiteral("EVHO"), this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setReadOnly(true);
    DBEdit1->link().setReadOnly(true);
    grid->addWidget(DBEdit1, row++, 1);
    // Creates one figure: the label goes into the member passed by reference, and its pairing with
    // a field goes into m_figures. showRow walks that list, so a figure added here is filled
    // without touching showRow. The shared row counter places each one below the last.
    auto edit = [&](QLabel*& e, const char* name, const char* field, const char* caption) {
        e = new QLabel(this);
        e->setObjectName(QString::fromLatin1(name));
        m_figures.push_back({e, QString::fromLatin1(field)});
        e->setFrameShape(QFrame::StyledPanel);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setMinimumWidth(140);
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(e, row, 1);
        ++row;
    };
    edit(nyito, "nyito", "NYITO", "Nyitó");
    edit(beszerz, "beszerz", "BESZERZES", "Beszerzések");
    edit(felhasz, "felhasz", "FELHASZNAL", "Felhasználás");
    edit(helyesb, "helyesb", "M999", "Helyesbitések");
    edit(szzaro, "szzaro", "SZ_ZARO", "Számitott záró");
    edit(zaro, "zaro", "ZARO", "Zárókeszlet");
    edit(elteres, "elteres", "ELTERES", "Árhiba,kerekités");
    // The colour is fixed, so a difference of 0.00 is red as well.
    elteres->setStyleSheet(QStringLiteral("color: red;"));
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Táblázat kiszámitása"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    ok = new QPushButton(QStringLiteral("Kilépés"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setToolTip(QStringLiteral("Kilépés érvényes adattal"));
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    outer->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(ok, &QPushButton::clicked, this, [this] { okClick(); });
    setCancelButton(ok);
    resize(380, 320);
}

Thozaras::~Thozaras() = default;

void Thozaras::formShow() {
    showRow();
}

void Thozaras::showRow() {
    if (Table1->isActive())
        Table1->refresh();
    else
        Table1->open();
    // Places the cursor on the month's record; if several match, the first in EVHO order is shown.
    Table1->first();
    // The figures of the month's row, as "0.00".
    for (const auto& [label, field] : m_figures)
        label->setText(Table1->isEmpty()
                           ? QString()
                           : report::formatFloat(QStringLiteral("0.00"), Table1->field(field).asFloat()));
}

void Thozaras::BitBtn1Click() {
    // Keeps a second click from starting another calculation until this one has returned.
    BitBtn1->setEnabled(false);
    // Progress texts go to the main window as they arrive and are dropped when there is none.
    m_last = stock::buildClosingTable(db::Connection::main(), m_month, [](const QString& text) {
        if (shell::Window* w = shell::window()) w->message(text);
    });
    BitBtn1->setEnabled(true);
    // Runs before the result is checked, so after a failure too the form shows what the table now
    // holds.
    showRow();
    if (!m_last.ok) {
        ui::showError(m_last.error);
        return;
    }
    if (shell::Window* w = shell::window()) w->message(stock::closingTableDoneText());
    QString text = stock::closingTableDoneText();
    // Missing codes do not make the run a failure: the success text still appears, followed by a
    // blank line and the list of codes.
    if (!m_last.missingCodes.isEmpty())
        text +=
            QStringLiteral("\n\n") +
            stock::missingCodesText(QStringLiteral("Az anyagtörzsben nem található cikkszámok (a mátrixból "
                                                   "kimaradtak):"),
                                    m_last.missingCodes);
    ui::showMessage(text);
}

void Thozaras::okClick() {
    close();
}

#include "moc_hozaras.cpp"
