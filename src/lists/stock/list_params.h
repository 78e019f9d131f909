#pragma once
// What the stock, closing and period lists read when they are made: the
// program-wide list settings and the answers of the dialogs and pickers
// that their launchers showed. A launcher fills one and hands it to its
// list; a test passes its own.
#include <QDate>
#include <QString>

namespace lists {

struct ListParams {
    QString akthonap;     // examined month "yyyy.mm"
    QString lastClosed;   // last closed month "yyyy.mm"
    QString foraktarszam; // main store
    QString listaszuro;   // the store or month the list selects
    // The ledger account; "xxx" (the picker's cancel, printed in the title) = every account.
    QString szamlaszamszuro = everyAccount();
    QString gyujtesmod; // "beszerzes" for the purchases' collection
    bool bruttoar = false;
    // The range dialog: dates and their texts as the dialog shows them.
    QDate from, to;
    QString fromText, toText;
    // The supplier picker: "" = every supplier.
    QString supplier, supplierName;
    // The work-number picker.
    QString workNumber;
    // The ledger-account range dialog.
    QString accountFrom, accountTo;
    // The day dialog, and the alphabetical order asked.
    QDate day;
    QString dayText;
    bool abc = false;
    // Title of the closing-stock print, when the launcher replaces it.
    QString stockTitle;

    // The range from two dates, with their texts.
    void setRange(const QDate& f, const QDate& t);
    void setDay(const QDate& d);
    // The examined month's first day and the day after its last.
    QDate monthStart() const;
    QDate monthEnd() const;
    QDate yearStart() const;
    QDate yearEnd() const;
    // "Főraktár aktuális készlete elszámolói áron." or "Összkészlet listája elszámolói áron.".
    QString stockTitleByFilter() const;
    bool mainStoreOnly() const { return listaszuro == foraktarszam; }
    static QString everyAccount() { return QStringLiteral("xxx"); }
    bool allAccounts() const { return szamlaszamszuro == everyAccount(); }
};

// A fresh set from the program-wide settings (dialog answers left empty).
ListParams paramsFromSettings();

} // namespace lists
