/*
 * Prints the count sheets: one line per row of the leltar table with an empty box for the counted
 * quantity. The constructor lays out the page and ties name and unit to each row through lookups
 * in cikktorzs; beforePrint() opens or refreshes both tables and stops the print when no row is
 * left. The two free functions serve this list and the value list alike: one puts the signature
 * lines in the page footer, the other tells an unbuilt sheet from an empty selection.
 */
#include "stock/leltarurlap.h"

#include "common/ledger_account.h"
#include "common/list_support.h"
#include "platform/base/huformat.h"
#include "platform/db/connection.h"
#include "platform/ui/modal.h"

#include <QDate>

using report::Band;
using report::Element;

namespace {
constexpr double kSheetLine = 6;
}

// The three lines start at 0, 65 and 130, each 50 wide. With top 5 the rule lies at 11, the names
// run from 11.5 to 15.5 and the footer is at least 16 high; a footer that is taller already keeps
// its height.
void addInventorySignatures(report::Report& r, double top) {
    Band& foot = r.pageFooter();
    const char* const names[] = {"Felvette", "Kiállitotta", "Ellenőrizte"};
    double x = 0;
    for (const char* n : names) {
        foot.hLine(x, top + 6, 50, 0.2);
        foot.label(QString::fromUtf8(n), {x, top + 6.5, 50, 4}, Qt::AlignHCenter);
        x += 65;
    }
    foot.height = std::max(foot.height, top + 11);
}

bool inventoryRowsOrSay(db::DataSet& sheet) {
    if (!sheet.isEmpty()) return true;
    // The filter can hide all rows of a sheet that exists, so the whole table is counted without
    // it: 300 rows there but none for the account means nothing to print, 0 rows means the sheet
    // must be built first.
    const bool built =
        db::Connection::main().scalar(QStringLiteral("SELECT COUNT(*) FROM leltar")).toLongLong() > 0;
    ui::showMessage(built ? QStringLiteral("Nincs nyomtatható sor.")
                          : QStringLiteral("Előbb készítse el a leltártörzset (3.9.1)."));
    return false;
}

Tleltarurlap::Tleltarurlap(const QString& account, bool storageOrder)
    : ListFrame(QStringLiteral("raktarkodlista")), m_account(account.trimmed()) {
    report().title = QStringLiteral("Aktuális raktár lleltár istája");
    setTitle(ledger::isEveryAccount(m_account) || m_account.isEmpty()
                 ? QStringLiteral("Leltár jegyzék")
                 : QStringLiteral("Leltár jegyzék ( ") + m_account + QStringLiteral(" )"));
    setDayText(hu::shortDate(QDate::currentDate()));
    setAddress(Address::Street);
    setFooter(Footer::FooterLine, QString(), Stamp::Date);
    cikktorzs = new db::Table(QStringLiteral("cikktorzs"));
    keszlet = new db::Table(QStringLiteral("leltar"));
    // CIKKSZAM closes the storage order, so articles sharing one place print in a fixed order.
    keszlet->setIndexFieldNames(storageOrder ? QStringLiteral("HELYSEG; POLC; SORSZAMA; CIKKSZAM")
                                             : QStringLiteral("CIKKSZAM"));
    keszlet->addLookupField(QStringLiteral("cikknev"), db::FieldType::String, 50, QStringLiteral("CIKKSZAM"),
                            cikktorzs, QStringLiteral("KOD"), QStringLiteral("NEV"));
    keszlet->addLookupField(QStringLiteral("megyseg"), db::FieldType::String, 5, QStringLiteral("CIKKSZAM"),
                            cikktorzs, QStringLiteral("KOD"), QStringLiteral("MEGYSEG"));
    keszlet->onFilterRecord = [this](db::DataSet& ds) {
        return ledger::isEveryAccount(m_account) ||
               ds.field(QStringLiteral("RAKTARSZAM")).asString().trimmed() == m_account;
    };
    keszlet->setFiltered(true);

    report::Report& r = report();
    r.dataSet = keszlet;
    const double y = captionTop();
    caption(QStringLiteral("Cikkszám"), {0, y, 25, 4.5});
    caption(QStringLiteral("Megnevezés"), {27, y, 75, 4.5});
    caption(QStringLiteral("Gép szerinti készlet"), {104, y, 32, 4.5}, Qt::AlignRight);
    caption(QStringLiteral("Me."), {139, y, 12, 4.5});
    caption(QStringLiteral("leltározott készlet"), {152, y, 38, 4.5});
    captionRule(y + 5);
    r.pageHeader().height = y + 6;

    Band& detail = r.detail();
    detail.name = QStringLiteral("tetelek");
    detail.height = kSheetLine;
    Element& code = detail.dataText(QStringLiteral("CIKKSZAM"), {0, 1, 25, 4.5});
    code.name = QStringLiteral("cikkszam");
    Element& name = detail.dataText(QStringLiteral("cikknev"), {27, 1, 75, 4.5});
    name.name = QStringLiteral("cikknev");
    detail.dataText(QStringLiteral("LKESZLET"), {104, 1, 32, 4.5}, QStringLiteral("0.000"), Qt::AlignRight)
        .name = QStringLiteral("gepi");
    detail.dataText(QStringLiteral("megyseg"), {139, 1, 12, 4.5}).name = QStringLiteral("megyseg");
    detail.label(QStringLiteral("[______________]"), {152, 1, 38, 4.5}).name = QStringLiteral("doboz");
    lists::growingRow(detail, {&code, &name});
    addInventorySignatures(r, 5);
}

Tleltarurlap::~Tleltarurlap() {
    // keszlet goes first: its lookup fields refer to cikktorzs.
    delete keszlet;
    delete cikktorzs;
}

bool Tleltarurlap::beforePrint() {
    // cikktorzs comes first in the list, so the lookups have their names and units when keszlet is
    // read.
    for (db::Table* t : {cikktorzs, keszlet})
        if (t->isActive())
            t->refresh();
        else
            t->open();
    keszlet->first();
    return inventoryRowsOrSay(*keszlet);
}
