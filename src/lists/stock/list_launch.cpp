// The Lists and Closing menus' list launchers.
#include "lists/stock/list_launch.h"

#include "common/launch.h"
#include "common/registry.h"
#include "common/settings.h"
#include "lists/stock/closing_lists.h"
#include "lists/stock/closing_prints.h"
#include "lists/stock/collections.h"
#include "lists/stock/period_lists.h"
#include "lists/stock/rakkeszletlist_gyujtes_excel.h"
#include "lists/stock/stock_lists.h"
#include "platform/db/connection.h"
#include "platform/ui/modal.h"
#include "stock/price_check_launch.h"
#include "master/code_tables.h"
#include "master/fmunkaszamok.h"
#include "master/fugyfelek.h"

#include <memory>

namespace lists {

// Asks for the period and fills p only when it is usable. On cancel, a missing date or a reversed
// range it tells the user, leaves p as it was and returns false; the caller must then stop.
bool checkedRange(ListParams& p) {
    const std::optional<RangeValue> r = launch::rangeDialog();
    if (!r) {
        ui::showMessage(QStringLiteral("Az időszak választása elmaradt; a lista nem készül el."));
        return false;
    }
    if (!r->from.isValid() || !r->to.isValid()) {
        ui::showError(QStringLiteral("Adja meg a kezdő és a záró dátumot; a lista nem készül el."));
        return false;
    }
    // Both dates are known to be valid here. Equal dates pass, giving a one-day list.
    if (r->from > r->to) {
        ui::showError(
            QStringLiteral("A kezdő dátum (%1) későbbi, mint a záró dátum (%2); a lista nem készül el.")
                .arg(r->fromText, r->toText));
        return false;
    }
    p.from = r->from;
    p.to = r->to;
    p.fromText = r->fromText;
    p.toText = r->toText;
    return true;
}

bool checkedAccountRange(ListParams& p) {
    const std::optional<AccountRange> r = launch::accountRangeDialog();
    if (!r) {
        ui::showMessage(QStringLiteral("A számlaszámok választása elmaradt; a lista nem készül el."));
        return false;
    }
    const QString from = r->from, to = r->to;
    // The accounts are compared as text, not as numbers: 311 to 38 is accepted because '1' sorts
    // before '8' in the second place.
    if (from.trimmed() > to.trimmed()) {
        ui::showError(
            QStringLiteral(
                "A kezdő számlaszám (%1) nagyobb, mint a záró számlaszám (%2); a lista nem készül el.")
                .arg(from.trimmed(), to.trimmed()));
        return false;
    }
    // Kept as entered; the trimming above serves only the comparison and the message.
    p.accountFrom = from;
    p.accountTo = to;
    return true;
}

// Choosing nobody is a valid answer, so there is no result to test: the supplier stays empty, and
// collect then takes the receipts of all suppliers.
void pickSupplier(ListParams& p) {
    const launch::PickResult r = launch::pick(fugyfelek);
    p.supplier = r.chosen ? r.kod() : QString();
    p.supplierName = r.chosen ? r.text(QStringLiteral("NEV1")) : QString();
}

bool pickWorkNumber(ListParams& p) {
    const launch::PickResult r = launch::pick(Fmunkaszamok);
    // Unlike the supplier, the work number is required; without one the caller drops the list
    // silently.
    if (!r.chosen) return false;
    p.workNumber = r.kod();
    return true;
}

void pickAccountFilter(ListParams& p) {
    const launch::PickResult r = launch::pick(fokszamok);
    // No choice means no restriction, expressed by the everyAccount value rather than by an empty
    // text.
    p.szamlaszamszuro = r.chosen ? r.kod() : ListParams::everyAccount();
}

} // namespace lists

namespace {

using lists::ListParams;

// The settings fresh from the program; the selector `listaszuro` as the launcher sets it.
ListParams fresh(const QString& listaszuro = QString()) {
    // Called inside the launchers, so the settings are read at each click and not once at
    // registration.
    ListParams p = lists::paramsFromSettings();
    p.listaszuro = listaszuro;
    return p;
}

QString mainStore() {
    return session::current().foraktarszam;
}

void gross(ListParams& p) {
    p.bruttoar = launch::askGross();
}

// Makes the list with the launcher's settings and previews it maximised.
template <class T, class... Args> void show(const QString& status, const ListParams& p, Args&&... args) {
    // An empty status text leaves the status line as it is.
    if (!status.isEmpty()) launch::status(status);
    // Extra arguments go before the settings: show<Thozarascikkszammatrixnyom>(status, p, true)
    // constructs it with (true, p). The list is destroyed once preview returns.
    std::unique_ptr<T> list(new T(std::forward<Args>(args)..., p));
    list->preview();
}

void add(const char* handler, std::function<void()> run) {
    // The handler name is plain text that the compiler does not check, so the odd spellings passed
    // in below must be kept exactly.
    registry::addLauncher(QString::fromLatin1(handler), std::move(run));
}

// Zeroes the scratch columns when the collection's list is done, whatever happened.
struct ClearAfter {
    // An exception leaving a destructor would end the program, hence the catch-all around the
    // database call.
    ~ClearAfter() {
        try {
            lists::clearCollection(db::Connection::main());
        } catch (...) {
            // The next collection zeroes them first anyway.
        }
    }
};

// Runs one per-article collection from question to print: period, supplier for purchases,
// collecting, the notice of skipped lines, then the list. A refused period returns before anything
// is written to the database.
void collection(lists::Collection kind) {
    ListParams p = fresh(mainStore());
    if (!lists::checkedRange(p)) return;
    const bool purchases =
        kind == lists::Collection::Purchases || kind == lists::Collection::PurchasesByLines;
    if (purchases) lists::pickSupplier(p);
    std::unique_ptr<ClearAfter> clear;
    // Created before collect, so the columns are zeroed even if collecting or printing throws. It
    // lives to the end of the function, past the preview and the Excel form. For Purchases it
    // stays null and the figures remain.
    if (!lists::keepsFigures(kind)) clear = std::make_unique<ClearAfter>();
    const lists::CollectionResult r = lists::collect(db::Connection::main(), kind, p.from, p.to, p.supplier);
    // Shown before the list, so the user knows which lines its totals lack.
    if (!r.skipped.isEmpty())
        ui::showMessage(lists::extremePriceHeading() + QLatin1Char('\n') + r.skipped.join(QLatin1Char('\n')));
    // One list class prints all four kinds; this text is what tells it purchases from usage.
    p.gyujtesmod = purchases ? QStringLiteral("beszerzes") : QString();
    show<Trakkeszletlist_gyujtes>(QStringLiteral("Raktárkészlet nyomtatása"), p);
    // The Excel question comes only after the preview has returned, and only for this kind.
    if (kind == lists::Collection::PurchasesByLines && launch::askExcel()) {
        auto form = std::make_unique<Trakkeszletlist_gyujtes_excel>();
        // The global is set before the form is shown; the form itself still belongs to the local
        // unique_ptr.
        rakkeszletlist_gyujtes_excel.set(form.get());
        form->showModal();
    }
}

void registerListsMenu() {
    // The launchers capture this by value because they run long after this function has returned;
    // a reference would dangle.
    const QString stockStatus = QStringLiteral("Raktárkészlet nyomtatása");
    add("Teljescikktrzslistja1Click", [stockStatus] {
        ListParams p = fresh(mainStore());
        p.abc = launch::askAbc();
        show<Tcikktorzslista>(stockStatus, p);
    });
    add("Pillanatnyikszletlistjaelszmoliron1Click",
        [stockStatus] { show<Trakkeszletlist>(stockStatus, fresh(mainStore())); });
    add("Pillanatnyikszletlistjaszmlaszmszerintirendezettsgben1Click",
        [stockStatus] { show<Trakkeszletlistfokszam>(stockStatus, fresh(mainStore())); });
    add("N533FraktrpillanatnyikszleteTROLSszerintrendezve1Click", [stockStatus] {
        ListParams p = fresh();
        // Leaving the account choice empty does not stop this list. The account goes to its own
        // field, since `listaszuro` holds the store.
        lists::pickAccountFilter(p);
        p.listaszuro = mainStore();
        show<Trakkeszletlist_tarolas>(stockStatus, p);
    });
    add("Raktrkszletlistja1Click", [stockStatus] {
        ListParams p = fresh(mainStore());
        if (!lists::checkedAccountRange(p)) return;
        show<Trakkeszletlistfokszam_eladaron>(stockStatus, p);
    });
    add("Adottnapraszmtottraktrikszlet1Click", [] {
        ListParams p = fresh();
        const std::optional<DayValue> day = launch::plainDayDialog();
        // Cancelling the day ends the launcher without a message, before the next question.
        if (!day) return;
        p.setDay(day->day);
        p.abc = launch::askAbc();
        show<Tcikktorzslista_egynapra>(QString(), p);
    });
    // Both receipt launchers share these questions and differ only in the list class. Here too,
    // choosing no supplier still prints.
    auto receipts = [](bool landscape) {
        ListParams p = fresh();
        if (!lists::checkedRange(p)) return;
        lists::pickSupplier(p);
        if (landscape)
            show<Tfpbeveteleknyom_fekvo>(QString(), p);
        else
            show<Tfpbeveteleknyom>(QString(), p);
    };
    add("Killitottbevtelezseklistja1Click", [receipts] { receipts(false); });
    add("N544Killitottbevtelezseklistjafelvformtum1Click", [receipts] { receipts(true); });
    add("Felhasznlsoklistja1Click", [] {
        ListParams p = fresh();
        if (!lists::checkedRange(p)) return;
        show<Tfelhasznalasoknyom>(QString(), p);
    });
    // `summed` decides two things: whether gross prices are asked about, and which list is made.
    // The period and the work number are both required.
    auto oneWorkNumber = [](bool summed) {
        ListParams p = fresh();
        if (!lists::checkedRange(p)) return;
        if (!lists::pickWorkNumber(p)) return;
        if (summed) gross(p);
        p.listaszuro = QStringLiteral("xxxxx");
        const QString status = QStringLiteral("Egy munkaszám felhasználásainak nyomtatása");
        if (summed)
            show<Tegymszlistaossz>(status, p);
        else
            show<Tegymszlista>(status, p);
    };
    add("Egymunkaszmatuliskszlete1Click", [oneWorkNumber] { oneWorkNumber(true); });
    add("Egymunkaszmrafeladottanyagoklistja1Click", [oneWorkNumber] { oneWorkNumber(false); });
    add("Szlltkforgalma1Click", [] {
        ListParams p = fresh();
        if (!lists::checkedRange(p)) return;
        // Every supplier prints: a period without receipts would be a page of zeros.
        if (lists::collectSupplierTurnover(db::Connection::main(), p.from, p.to) == 0) {
            // collectSupplierTurnover has already set SZAM to 0 for every partner, so the figures
            // of an earlier run are gone even though nothing prints.
            ui::showMessage(ListFrame::noRowsText());
            return;
        }
        // Nothing clears SZAM after this list; the turnover stays in the partner table until the
        // next run replaces it.
        show<Tbeszforgnyom>(QString(), p);
    });
    // The four launchers differ only in the kind they pass; collection derives the questions, the
    // clearing and the Excel offer from it.
    add("Alapanyagokfelhasznlsacikkszmonknt1Click", [] { collection(lists::Collection::Usage); });
    add("N511AlapanyagokfelhasznlsacikkszmonkntB1Click", [] { collection(lists::Collection::UsageByLines); });
    add("N512Alapanyagokbeszerzsecikkszmonknt1Click", [] { collection(lists::Collection::Purchases); });
    add("N512AlapanyagokbeszerzsecikkszmonkntB1Click",
        [] { collection(lists::Collection::PurchasesByLines); });
}

// None of these launchers asks for a period: the settings supply it, and some pass a month as
// `listaszuro`. fresh is called within each launcher, so a month changed while the program runs is
// picked up.
void registerClosingMenu() {
    const QString matrixStatus = QStringLiteral("Zárás - mátrix nyomtatása");
    add("Mtrixnyomtatsa1Click", [matrixStatus] { show<Thozarasmatrixnyom>(matrixStatus, fresh()); });
    add("Almtrixnyomtatsa1Click", [matrixStatus] { show<Thozarasalmatrixnyom>(matrixStatus, fresh()); });
    add("Cikkszmmtrix1Click", [] {
        show<Thozarascikkszammatrixnyom>(QStringLiteral("Cikkszám mátrix nyomtatása"), fresh(), false);
    });
    // Same class as the launcher above; true restricts it to the rows with a difference.
    add("Cikkszmmatrixcsakhibselemek1Click",
        [matrixStatus] { show<Thozarascikkszammatrixnyom>(matrixStatus, fresh(), true); });
    add("Cikkszmkszletmtrixnyomtatsa1Click", [] {
        show<Thozarascikkszammatrixnyom_keszlet>(QStringLiteral("Cikkszám mátrix nyomtatása"), fresh());
    });
    add("Nyitkszletnyomtatsa1Click", [] {
        // The opening stock is the stock of the last closed month, so this is the closing stock
        // list with another month and its own title. The launcher below leaves the title unset.
        ListParams p = fresh(stock::programMonths().lastClosed);
        p.stockTitle = QStringLiteral("Nyitókészlet elszámolói áron");
        show<Thozarasfokszamlista>(QStringLiteral("Nyitókészlet nyomtatása"), p);
    });
    add("Zrkszletnyomtatsa1Click", [] {
        show<Thozarasfokszamlista>(QStringLiteral("Zarókészlet nyomtatása"),
                                   fresh(session::current().akthonap));
    });
    const QString all = QStringLiteral("xxxxx");
    add("Beszerzseknyomtatsa1Click", [all] {
        ListParams p = fresh(all);
        // Asked before the list is made, because the list takes its settings in the constructor.
        gross(p);
        show<Thozarbevlista>(QStringLiteral("Zázás beszerzések nyomtatása"), p);
    });
    add("Beszerzseklistjanapibontsba1Click",
        [all] { show<Thozardatumlista_bev>(QStringLiteral("Beszerzések nyomtatása"), fresh(all)); });
    add("Felhasznlsoknyomtatsa1Click", [all] {
        ListParams p = fresh(all);
        gross(p);
        show<Thozarfelhlista>(QStringLiteral("Zárás - felhasználások nyomtatása"), p);
    });
    add("Felhasznlsoknyomtatsanapibontsbantteles1Click", [all] {
        const ListParams p = fresh(all);
        launch::status(QStringLiteral("Felhasználások nyomtatása"));
        // Built here instead of through show, since two parts must be switched off between
        // construction and preview.
        Thozardatumlista list(p);
        // The group and the band are found by name at run time, so renaming either in the list
        // must be followed here.
        list.report().group(QStringLiteral("QRGroup2"))->enabled = false;
        list.report().bandNamed(QStringLiteral("QRBand2"))->enabled = false;
        list.preview();
    });
    add("AnyagfelhasznlsokMunkaszmszerint1Click",
        [all] { show<Thozarmszlista>(QStringLiteral("Msz.felhasználások nyomtatása"), fresh(all)); });
    add("Felhasznlsoksszesen1Click",
        [all] { show<Thozarosszmszlista>(QStringLiteral("Msz.felhasználások nyomtatása"), fresh(all)); });
    add("Egybbmozgsoklistja1Click",
        [all] { show<Thozaregyeblista>(QStringLiteral("Egyébb anyag moszgások nyomtatása"), fresh(all)); });
    add("ApplicationCreateFormThozarosszmszlistahozarosszmszlista1Click",
        [all] { show<Thozarosszmszlista_eves>(QString(), fresh(all)); });
    add("Ellenrzlista1Click", [] { show<Thozarelllista>(QString(), fresh(session::current().akthonap)); });
    // No month is passed, as this matrix covers every month; the check lists on either side take
    // the session's current one.
    add("Ellenrzmtrix1Click", [] { show<Thozarellmatrixnyom>(QString(), fresh()); });
    add("Ellenrzszmlaszmoslista1Click", [] {
        show<Thozarellfoklista>(QStringLiteral("Zarókészlet nyomtatása"), fresh(session::current().akthonap));
    });
}

} // namespace

// Only stores the launchers; no settings are read and no list is made until one of them runs.
void registerStockListsForms() {
    registerListsMenu();
    registerClosingMenu();
}
