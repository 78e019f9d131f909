// The Lists and Closing menus' list launchers.
#include "lists/stock/list_launch.h"

#include "common/datumtol.h"
#include "common/datumtolig.h"
#include "common/launch.h"
#include "common/registry.h"
#include "common/settings.h"
#include "common/szamlaszamtol_ig.h"
#include "lists/stock/closing_lists.h"
#include "lists/stock/closing_prints.h"
#include "lists/stock/collections.h"
#include "lists/stock/period_lists.h"
#include "lists/stock/rakkeszletlist_gyujtes_excel.h"
#include "lists/stock/stock_lists.h"
#include "platform/db/connection.h"
#include "platform/ui/modal.h"
#include "stock/price_check_launch.h"

#include <memory>

namespace lists {

bool checkedRange(ListParams& p) {
    if (!datumtolig()) throw db::DbError(QStringLiteral("A paraméter ablak nem érhető el."));
    const int result = datumtolig()->showModal();
    const QDate from = datumtolig()->Datumtol->date();
    const QDate to = datumtolig()->Datumig->date();
    if (result != QDialog::Accepted) {
        ui::showMessage(QStringLiteral("Az időszak választása elmaradt; a lista nem készül el."));
        return false;
    }
    if (!from.isValid() || !to.isValid()) {
        ui::showError(QStringLiteral("Adja meg a kezdő és a záró dátumot; a lista nem készül el."));
        return false;
    }
    if (from > to) {
        ui::showError(
            QStringLiteral("A kezdő dátum (%1) későbbi, mint a záró dátum (%2); a lista nem készül el.")
                .arg(datumtolig()->Datumtol->text(), datumtolig()->Datumig->text()));
        return false;
    }
    p.from = from;
    p.to = to;
    p.fromText = datumtolig()->Datumtol->text();
    p.toText = datumtolig()->Datumig->text();
    return true;
}

bool checkedAccountRange(ListParams& p) {
    if (!szamlaszamtol_ig()) throw db::DbError(QStringLiteral("A paraméter ablak nem érhető el."));
    const int result = szamlaszamtol_ig()->showModal();
    const QString from = szamlaszamtol_ig()->edszamlaszamtol->text();
    const QString to = szamlaszamtol_ig()->Edszamlaszamig->text();
    if (result != QDialog::Accepted) {
        ui::showMessage(QStringLiteral("A számlaszámok választása elmaradt; a lista nem készül el."));
        return false;
    }
    if (from.trimmed() > to.trimmed()) {
        ui::showError(
            QStringLiteral(
                "A kezdő számlaszám (%1) nagyobb, mint a záró számlaszám (%2); a lista nem készül el.")
                .arg(from.trimmed(), to.trimmed()));
        return false;
    }
    p.accountFrom = from;
    p.accountTo = to;
    return true;
}

void pickSupplier(ListParams& p) {
    const launch::PickResult r = launch::pick(QStringLiteral("fugyfelek"));
    p.supplier = r.chosen ? r.kod() : QString();
    p.supplierName = r.chosen ? r.text(QStringLiteral("NEV1")) : QString();
}

bool pickWorkNumber(ListParams& p) {
    const launch::PickResult r = launch::pick(QStringLiteral("Fmunkaszamok"));
    if (!r.chosen) return false;
    p.workNumber = r.kod();
    return true;
}

void pickAccountFilter(ListParams& p) {
    const launch::PickResult r = launch::pick(QStringLiteral("fokszamok"));
    p.szamlaszamszuro = r.chosen ? r.kod() : QStringLiteral("xxx");
    session::current().szamlaszamszuro = p.szamlaszamszuro;
}

} // namespace lists

namespace {

using lists::ListParams;

// The settings fresh from the program; the selector `listaszuro` as the launcher sets it.
ListParams& fresh(const QString& listaszuro = QString()) {
    ListParams& p = lists::listParams();
    p = lists::paramsFromSettings();
    if (!listaszuro.isNull()) {
        session::current().listaszuro = listaszuro;
        p.listaszuro = listaszuro;
    }
    return p;
}

QString mainStore() {
    return session::current().foraktarszam;
}

void gross(ListParams& p) {
    p.bruttoar = launch::askGross();
}

// Makes the list with the settings in force and previews it maximised.
template <class T, class... Args> void show(const QString& status, Args&&... args) {
    if (!status.isEmpty()) launch::status(status);
    std::unique_ptr<T> list(new T(std::forward<Args>(args)...));
    list->preview();
}

void add(const char* handler, std::function<void()> run) {
    registry::addLauncher(QString::fromLatin1(handler), std::move(run));
}

// Zeroes the scratch columns when the collection's list is done, whatever happened.
struct ClearAfter {
    ~ClearAfter() {
        try {
            lists::clearCollection(db::Connection::main());
        } catch (...) {
            // The next collection zeroes them first anyway.
        }
    }
};

void collection(lists::Collection kind) {
    ListParams& p = fresh(mainStore());
    if (!lists::checkedRange(p)) return;
    const bool purchases =
        kind == lists::Collection::Purchases || kind == lists::Collection::PurchasesByLines;
    if (purchases) lists::pickSupplier(p);
    std::unique_ptr<ClearAfter> clear;
    if (!lists::keepsFigures(kind)) clear = std::make_unique<ClearAfter>();
    const lists::CollectionResult r = lists::collect(db::Connection::main(), kind, p.from, p.to, p.supplier);
    if (!r.skipped.isEmpty())
        ui::showMessage(lists::extremePriceHeading() + QLatin1Char('\n') + r.skipped.join(QLatin1Char('\n')));
    p.gyujtesmod = purchases ? QStringLiteral("beszerzes") : QString();
    session::current().gyujtesmod = p.gyujtesmod;
    show<Trakkeszletlist_gyujtes>(QStringLiteral("Raktárkészlet nyomtatása"));
    if (kind == lists::Collection::PurchasesByLines && launch::askExcel()) {
        auto form = std::make_unique<Trakkeszletlist_gyujtes_excel>();
        rakkeszletlist_gyujtes_excel.set(form.get());
        form->showModal();
    }
}

void registerListsMenu() {
    const QString stockStatus = QStringLiteral("Raktárkészlet nyomtatása");
    add("Teljescikktrzslistja1Click", [stockStatus] {
        ListParams& p = fresh(mainStore());
        p.abc = launch::askAbc();
        show<Tcikktorzslista>(stockStatus);
    });
    add("Pillanatnyikszletlistjaelszmoliron1Click", [stockStatus] {
        fresh(mainStore());
        show<Trakkeszletlist>(stockStatus);
    });
    add("Pillanatnyikszletlistjaszmlaszmszerintirendezettsgben1Click", [stockStatus] {
        fresh(mainStore());
        show<Trakkeszletlistfokszam>(stockStatus);
    });
    add("N533FraktrpillanatnyikszleteTROLSszerintrendezve1Click", [stockStatus] {
        ListParams& p = fresh();
        lists::pickAccountFilter(p);
        p.listaszuro = session::current().listaszuro = mainStore();
        show<Trakkeszletlist_tarolas>(stockStatus);
    });
    add("Raktrkszletlistja1Click", [stockStatus] {
        ListParams& p = fresh(mainStore());
        if (!lists::checkedAccountRange(p)) return;
        show<Trakkeszletlistfokszam_eladaron>(stockStatus);
    });
    add("Adottnapraszmtottraktrikszlet1Click", [] {
        ListParams& p = fresh();
        if (!launch::plainDayDialog()) {
            ui::showMessage(QStringLiteral("Nincs megadva a nap; a lista nem készül el."));
            return;
        }
        p.setDay(datumtol()->dDatumtol->date());
        p.abc = launch::askAbc();
        show<Tcikktorzslista_egynapra>(QString());
    });
    auto receipts = [](bool landscape) {
        ListParams& p = fresh();
        if (!lists::checkedRange(p)) return;
        lists::pickSupplier(p);
        if (landscape)
            show<Tfpbeveteleknyom_fekvo>(QString());
        else
            show<Tfpbeveteleknyom>(QString());
    };
    add("Killitottbevtelezseklistja1Click", [receipts] { receipts(false); });
    add("N544Killitottbevtelezseklistjafelvformtum1Click", [receipts] { receipts(true); });
    add("Felhasznlsoklistja1Click", [] {
        ListParams& p = fresh();
        if (!lists::checkedRange(p)) return;
        show<Tfelhasznalasoknyom>(QString());
    });
    auto oneWorkNumber = [](bool summed) {
        ListParams& p = fresh();
        if (!lists::checkedRange(p)) return;
        if (!lists::pickWorkNumber(p)) return;
        if (summed) gross(p);
        p.listaszuro = session::current().listaszuro = QStringLiteral("xxxxx");
        const QString status = QStringLiteral("Egy munkaszám felhasználásainak nyomtatása");
        if (summed)
            show<Tegymszlistaossz>(status);
        else
            show<Tegymszlista>(status);
    };
    add("Egymunkaszmatuliskszlete1Click", [oneWorkNumber] { oneWorkNumber(true); });
    add("Egymunkaszmrafeladottanyagoklistja1Click", [oneWorkNumber] { oneWorkNumber(false); });
    add("Szlltkforgalma1Click", [] {
        ListParams& p = fresh();
        if (!lists::checkedRange(p)) return;
        // Every supplier prints: a period without receipts would be a page of zeros.
        if (lists::collectSupplierTurnover(db::Connection::main(), p.from, p.to) == 0) {
            ui::showMessage(ListFrame::noRowsText());
            return;
        }
        show<Tbeszforgnyom>(QString());
    });
    add("Alapanyagokfelhasznlsacikkszmonknt1Click", [] { collection(lists::Collection::Usage); });
    add("N511AlapanyagokfelhasznlsacikkszmonkntB1Click", [] { collection(lists::Collection::UsageByLines); });
    add("N512Alapanyagokbeszerzsecikkszmonknt1Click", [] { collection(lists::Collection::Purchases); });
    add("N512AlapanyagokbeszerzsecikkszmonkntB1Click",
        [] { collection(lists::Collection::PurchasesByLines); });
}

void registerClosingMenu() {
    const QString matrixStatus = QStringLiteral("Zárás - mátrix nyomtatása");
    add("Mtrixnyomtatsa1Click", [matrixStatus] {
        fresh();
        show<Thozarasmatrixnyom>(matrixStatus);
    });
    add("Almtrixnyomtatsa1Click", [matrixStatus] {
        fresh();
        show<Thozarasalmatrixnyom>(matrixStatus);
    });
    add("Cikkszmmtrix1Click", [] {
        fresh();
        show<Thozarascikkszammatrixnyom>(QStringLiteral("Cikkszám mátrix nyomtatása"), false);
    });
    add("Cikkszmmatrixcsakhibselemek1Click", [matrixStatus] {
        fresh();
        show<Thozarascikkszammatrixnyom>(matrixStatus, true);
    });
    add("Cikkszmkszletmtrixnyomtatsa1Click", [] {
        fresh();
        show<Thozarascikkszammatrixnyom_keszlet>(QStringLiteral("Cikkszám mátrix nyomtatása"));
    });
    add("Nyitkszletnyomtatsa1Click", [] {
        ListParams& p = fresh(stock::programMonths().lastClosed);
        p.stockTitle = QStringLiteral("Nyitókészlet elszámolói áron");
        show<Thozarasfokszamlista>(QStringLiteral("Nyitókészlet nyomtatása"));
    });
    add("Zrkszletnyomtatsa1Click", [] {
        fresh(session::current().akthonap);
        show<Thozarasfokszamlista>(QStringLiteral("Zarókészlet nyomtatása"));
    });
    const QString all = QStringLiteral("xxxxx");
    add("Beszerzseknyomtatsa1Click", [all] {
        ListParams& p = fresh(all);
        gross(p);
        show<Thozarbevlista>(QStringLiteral("Zázás beszerzések nyomtatása"));
    });
    add("Beszerzseklistjanapibontsba1Click", [all] {
        fresh(all);
        show<Thozardatumlista_bev>(QStringLiteral("Beszerzések nyomtatása"));
    });
    add("Felhasznlsoknyomtatsa1Click", [all] {
        ListParams& p = fresh(all);
        gross(p);
        show<Thozarfelhlista>(QStringLiteral("Zárás - felhasználások nyomtatása"));
    });
    add("Felhasznlsoknyomtatsanapibontsbantteles1Click", [all] {
        fresh(all);
        launch::status(QStringLiteral("Felhasználások nyomtatása"));
        Thozardatumlista list;
        list.report().group(QStringLiteral("QRGroup2"))->enabled = false;
        list.report().bandNamed(QStringLiteral("QRBand2"))->enabled = false;
        list.preview();
    });
    add("AnyagfelhasznlsokMunkaszmszerint1Click", [all] {
        fresh(all);
        show<Thozarmszlista>(QStringLiteral("Msz.felhasználások nyomtatása"));
    });
    add("Felhasznlsoksszesen1Click", [all] {
        fresh(all);
        show<Thozarosszmszlista>(QStringLiteral("Msz.felhasználások nyomtatása"));
    });
    add("Egybbmozgsoklistja1Click", [all] {
        fresh(all);
        show<Thozaregyeblista>(QStringLiteral("Egyébb anyag moszgások nyomtatása"));
    });
    add("ApplicationCreateFormThozarosszmszlistahozarosszmszlista1Click", [all] {
        fresh(all);
        show<Thozarosszmszlista_eves>(QString());
    });
    add("Ellenrzlista1Click", [] {
        fresh(session::current().akthonap);
        show<Thozarelllista>(QString());
    });
    add("Ellenrzmtrix1Click", [] {
        fresh();
        show<Thozarellmatrixnyom>(QString());
    });
    add("Ellenrzszmlaszmoslista1Click", [] {
        fresh(session::current().akthonap);
        show<Thozarellfoklista>(QStringLiteral("Zarókészlet nyomtatása"));
    });
}

} // namespace

void registerStockListsForms() {
    registerListsMenu();
    registerClosingMenu();
}
