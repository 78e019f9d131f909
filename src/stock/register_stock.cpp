// Forms and handlers of this subsystem, made known to the shell: receipts,
// issues and their daily summary, stock corrections and the stock
// regeneration, and the repair of a posting that the program's last run left
// unfinished.
#include "common/dolgozom.h"
#include "common/shell.h"
#include "common/launch.h"
#include "common/registry.h"
#include "platform/db/connection.h"
#include "platform/ui/modal.h"
#include "stock/bevetelek.h"
#include "stock/document_prints.h"
#include "stock/fbevetelimp.h"
#include "stock/fmunkaszamra_kia.h"
#include "stock/fmunkaszamra_kia_ossz.h"
#include "stock/keszlethelyesbites.h"
#include "stock/keszletjavimp.h"
#include "stock/mszkiimp.h"
#include "stock/mszkiimp_ossz.h"
#include "stock/posting.h"
#include "stock/price_check_launch.h"
#include "stock/regeneration.h"

namespace stock {

// The regeneration with its phases on the status line and in the wait box,
// which holds back the user's input until it ends.
void runRegeneration() {
    launch::ButtonLock lock(QStringLiteral("Button14"));
    const WaitBox wait(QString(), WaitBox::Input::HeldBack);
    const stock::RegenerationResult r = stock::regenerateStock(db::Connection::main(), [&wait](int phase) {
        const QString text = stock::regenerationPhase(phase);
        if (shell::Window* w = shell::window()) w->message(text);
        wait.progress(text);
    });
    // The blank of the last phase would leave no trace that the run ended.
    if (shell::Window* w = shell::window()) w->message(stock::regenerationDoneText(r.articles));
}

} // namespace stock

void registerStockHistoryForms();
void registerClosingForms();

void registerStockForms() {
    registerStockHistoryForms();
    registerClosingForms();
    // "3.1  Vásárlások" (Alt+B) and the button "Bevételezés (Alt+B)".
    registry::addLauncher(QStringLiteral("Bevtelezsiszmlk1Click"), [] {
        launch::Options o;
        o.button = QStringLiteral("Button4");
        o.trail = QStringLiteral("Vásárlások->");
        o.beforeShow = [] { Bevetelek()->toLastDocument(); };
        launch::onDemand(o, Bevetelek, fbevetelimp, fpbevetelnyom);
    });
    // "3.2  Anyagkiadás munkaszámra" (Alt+A) and the button "Anyagkiadás (Alt+A)".
    registry::addLauncher(QStringLiteral("Anyagkiadsmunkaszmra1Click"), [] {
        launch::Options o;
        o.button = QStringLiteral("Button5");
        o.beforeShow = [] { fmunkaszamra_kia()->toLastDocument(); };
        launch::onDemand(o, fmunkaszamra_kia, mszkiimp);
    });
    // "3.3  Anyagkiadás naponta összesitve" and the button "Anyagkiadás naponta össz.".
    registry::addLauncher(QStringLiteral("Anyagkiadsnapontasszesitve1Click"), [] {
        launch::Options o;
        o.button = QStringLiteral("Button13");
        o.trail = QStringLiteral("Anyagkiadás munkaszámra->");
        o.beforeShow = [] { fmunkaszamra_kia_ossz()->toLastDocument(); };
        launch::onDemand(o, fmunkaszamra_kia_ossz, mszkiimp_ossz);
    });
    // "3.4  Készlet helyesbités,korrekció" and the button "Készlethelyesbités".
    registry::addLauncher(QStringLiteral("Kszlethelyesbits1Click"), [] {
        launch::Options o;
        o.button = QStringLiteral("Button10");
        o.trail = QStringLiteral("Anyagkészlet helyesbítése ->");
        o.beforeShow = [] { keszlethelyesbites()->toLastDocument(); };
        launch::onDemand(o, keszlethelyesbites, keszletjavimp, keszlethelyesbitesnyom);
    });
    // "6.1 Raktár készletének ujragenerálása" and the button "Raktárkészlet átszámítás".
    registry::addLauncher(QStringLiteral("raktrakkszletnekujragenerlsa1Click"),
                          [] { stock::runRegeneration(); });

    registry::addStartCheck([] {
        auto ask = [](const QString& text) { return ui::askYesNo(text); };
        if (stock::reportUnfinishedPostings(db::Connection::main(), ask)) stock::runRegeneration();
    });
}
