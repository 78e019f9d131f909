// The stock card, the price checks and the error lists, made known to the
// shell.
#include "common/dolgozom.h"
#include "common/shell.h"
#include "common/launch.h"
#include "common/registry.h"
#include "common/settings.h"
#include "common/settings_load.h"
#include "master/fforaktar.h"
#include "platform/db/connection.h"
#include "platform/ui/modal.h"
#include "stock/forakkarton.h"
#include "stock/hibasanyagok.h"
#include "stock/price_check_launch.h"

#include <memory>

namespace stock {

namespace {

void windowStatus(const QString& text) {
    if (shell::Window* w = shell::window()) w->message(text);
}

} // namespace

PriceCheckMonths programMonths() {
    PriceCheckMonths m;
    m.examined = session::current().akthonap;
    if (shell::Window* w = shell::window(); w && !w->closedMonth().isEmpty()) {
        m.lastClosed = w->closedMonth();
    } else {
        const QVariant closed = db::Connection::main().scalar(
            QStringLiteral("SELECT LEZARTHO FROM `system` ORDER BY id LIMIT 1"));
        m.lastClosed = settingsload::deriveMonths(closed.toDate()).lezarthonap;
    }
    return m;
}

void runRepricing() {
    repriceArticles(db::Connection::main(), programMonths(), windowStatus);
}

void runMonthPriceCheck() {
    checkMonthPrices(db::Connection::main(), programMonths(), windowStatus);
}

void runPurchasePriceRebuild() {
    const WaitBox wait(QString(), WaitBox::Input::HeldBack);
    rebuildPurchasePrices(db::Connection::main(), [&wait](const QString& text) {
        windowStatus(text);
        wait.progress(text);
    });
}

} // namespace stock

namespace {

// "3.5  Anyagkarton megtekintése": the article, then the range of the
// current year; the card of that article and range.
void showStockCard() {
    const launch::PickResult article = launch::pick(fforaktar);
    if (!article.chosen) return;
    const std::optional<RangeValue> range = launch::yearRangeDialog();
    if (!range) return;
    TForakkarton::Request r;
    r.cikkszam = article.kod();
    r.nev = article.nev();
    r.from = range->from;
    r.to = range->to;
    r.fromText = range->fromText;
    r.toText = range->toText;
    r.year = session::current().aktualisev.toInt();
    if (!r.from.isValid() || !r.to.isValid()) {
        ui::showError(QStringLiteral("Az anyagkartonhoz adja meg a kezdő és a záró dátumot."));
        return;
    }
    if (r.from > r.to) {
        ui::showError(QStringLiteral("A kezdő dátum (%1) későbbi, mint a záró dátum (%2); az anyagkarton nem "
                                     "készül el.")
                          .arg(r.fromText, r.toText));
        return;
    }
    std::unique_ptr<TForakkarton> card(new TForakkarton(r));
    Forakkarton.set(card.get());
    if (!card->runCreate()) return;
    card->showModal();
    card->hide();
}

} // namespace

void registerStockHistoryForms() {
    // "3.5  Anyagkarton megtekintése" (Ctrl+A) and the button "Anyagkarton (CTRL+A)".
    registry::addLauncher(QStringLiteral("Anyagkartonmegtekntse1Click"), [] { showStockCard(); });
    // "6.2 Árak ellenörzése" (Tecnikai prg.).
    registry::addLauncher(QStringLiteral("rakellenrzse2Click"), [] { stock::runRepricing(); });
    // "6.3 Max és utolsó beszerzési árak pontositása".
    registry::addLauncher(QStringLiteral("Maxsutolsbeszerzsirakpontositsa1Click"), [] {
        stock::runPurchasePriceRebuild();
        ui::showMessage(stock::purchasePricesDoneText());
    });
    // "7.2 Árak ellenörzése" (Zárás).
    registry::addLauncher(QStringLiteral("rakellenrzse1Click"), [] { stock::runMonthPriceCheck(); });
    // "7.3 Hibajavitás": the error lists, a form of the start set.
    registry::addStartForm(hibasanyagok);
    registry::addLauncher(QStringLiteral("Hibajavits1Click"), [] { launch::startSetForm(hibasanyagok()); });
}
