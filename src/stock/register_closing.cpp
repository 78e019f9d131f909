// The monthly closing, the year change and the inventory, made known to
// the shell.
#include "common/dolgozom.h"
#include "common/evho.h"
#include "common/launch.h"
#include "common/ledger_account.h"
#include "common/registry.h"
#include "common/settings.h"
#include "common/settings_load.h"
#include "common/shell.h"
#include "common/zipbackup.h"
#include "master/code_tables.h"
#include "platform/db/connection.h"
#include "platform/ui/modal.h"
#include "stock/cikktorzslista_elteres.h"
#include "stock/closing_launch.h"
#include "stock/closing_stock.h"
#include "stock/dleltar.h"
#include "stock/hozaras.h"
#include "stock/inventory.h"
#include "stock/leltarerteklista.h"
#include "stock/leltarjav.h"
#include "stock/leltarurlap.h"
#include "stock/month_check.h"
#include "stock/month_close.h"

#include <QDate>
#include <QDateTime>

#include <memory>
#include <optional>

namespace stock {

// The open month as the program shows it, trimmed. The window's own value comes first; the
// database is asked only when there is no window or its month is blank. Callers use this where the
// open month matters, because the session's akthonap can be another month that is merely being
// examined.
QString programOpenMonth() {
    if (shell::Window* w = shell::window(); w && !w->openMonth().trimmed().isEmpty())
        return w->openMonth().trimmed();
    const QVariant closed =
        db::Connection::main().scalar(QStringLiteral("SELECT LEZARTHO FROM `system` ORDER BY id LIMIT 1"));
    // A value that holds no date reaches deriveMonths as an invalid QDate.
    return settingsload::deriveMonths(closed.toDate()).akthonap;
}

// Records the examined month beside the open one, then switches menus and commands to match. It
// works in both directions: calling it with two equal months enables again what an earlier call
// disabled. Without a window only the months are recorded.
void applyExaminedMonth(const QString& examined, const QString& open) {
    setExaminedMonth(examined, open);
    shell::Window* w = shell::window();
    if (!w) return;
    // Both sides are trimmed, so that padding alone does not count as another month and lock the
    // menus.
    const bool same = examined.trimmed() == open.trimmed();
    // Work on another month than the open one: only "Zárás", "Súgó", "Vége"
    // and "Prog" stay open, and of "Zárás" only what does not change stock.
    w->setMenusEnabled({QStringLiteral("&Alapadatok"), QStringLiteral("Előkalkuláció"),
                        QStringLiteral("Forgalmazás"), QStringLiteral("Utókalkuláció"),
                        QStringLiteral("Listák"), QStringLiteral("&Tecnikai prg."),
                        QStringLiteral("Mentések kezelése"), QStringLiteral("Receptek mozgatása")},
                       same);
    // An entry without a launcher stays disabled.
    for (const char* h : {"Zrkszletszerkesztseb1Click", "rakellenrzse1Click", "Hibajavits1Click"})
        w->setCommandEnabled(QString::fromLatin1(h), same && registry::hasLauncher(QString::fromLatin1(h)));
}

// Runs the quick backup and answers with an empty string when there is one, otherwise with the
// reason for the failure. purge() hands this to purgeYear as a callback, so the meaning of the
// empty string must stay as it is.
QString yearChangeBackup(const std::function<void(int, int)>& progress) {
    const zipbackup::Outcome o = zipbackup::quickBackup(
        db::Connection::main(), zipbackup::Site::fromSettings(), QDateTime::currentDateTime(), progress);
    // A backup that exists already counts as success, just as one written now.
    if (o.status == zipbackup::Outcome::Written || o.status == zipbackup::Outcome::Exists) return QString();
    // The reason is never left empty here, since an empty answer would be taken for success. A
    // detail follows in brackets, as "reason (detail)".
    QString why = o.reason.isEmpty() ? QStringLiteral("Mentés nem sikerült.") : o.reason;
    if (!o.detail.isEmpty()) why += QStringLiteral(" (") + o.detail + QLatin1Char(')');
    return why;
}

} // namespace stock

namespace {

// Without a window the text is dropped, so callers need not check for one.
void status(const QString& text) {
    if (shell::Window* w = shell::window()) w->message(text);
}

// The program ends; the new month or year takes effect at the next start.
void restart() {
    if (shell::Window* w = shell::window()) w->closeWindow();
}

// Shared by both closing stock commands; the builder decides the source and whether a wait box
// appears. The inner block ends the box's life before any message is shown, so that the held-back
// input does not meet a dialog waiting for an answer.
void buildClosing(stock::ClosingBuilder builder) {
    stock::ClosingBuildResult r;
    {
        // The user's input is held back while the closing stock is built from the last closing.
        std::optional<WaitBox> wait;
        // For the other builder the optional stays empty, and the progress callback then writes to
        // the status line only.
        if (builder == stock::ClosingBuilder::FromLastClosing)
            wait.emplace(QString(), WaitBox::Input::HeldBack);
        // Built for the session's month, which is the examined one and may differ from
        // programOpenMonth().
        r = stock::buildClosingStock(db::Connection::main(), builder, session::current().akthonap,
                                     [&wait](const QString& t) {
                                         status(t);
                                         if (wait) wait->progress(t);
                                     });
    }
    if (!r.ok) {
        ui::showError(r.error);
        return;
    }
    // Codes without an article do not make the build fail: it has succeeded by now, and the user
    // gets the number of rows and the list of codes.
    if (!r.missingCodes.isEmpty())
        ui::showMessage(stock::missingCodesText(
            QStringLiteral(
                "A zárókészlet elkészült (%1 sor). Ezek a cikkszámok nincsenek az anyagtörzsben; soruk "
                "megnevezés nélkül került a zárókészletbe:")
                .arg(r.rows),
            r.missingCodes));
}

// Compares the closing stock of the session's month and previews the differences. The same trimmed
// month goes to the query and to the list, so the heading and the rows belong together.
void reconcile() {
    const QString month = session::current().akthonap.trimmed();
    const stock::Reconciliation rows = stock::reconcileClosingStock(db::Connection::main(), month);
    status(QStringLiteral(">"));
    // The list of the main store.
    Tcikktorzslista_elteres list(rows, month, true);
    list.preview();
}

// Accepts the open month: refusal, question, work, message, end of the program. The refusal is
// asked for first, so the user is not made to confirm something that cannot be done.
void accept() {
    db::Connection& conn = db::Connection::main();
    // Read once, so the month that was checked is also the month that is accepted.
    const QString open = stock::programOpenMonth();
    if (const QString refusal = stock::acceptRefusal(conn, open); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return;
    }
    if (!ui::askYesNo(stock::acceptQuestion())) return;
    const stock::StepResult r = stock::acceptMonth(conn, open);
    if (!r.ok) {
        ui::showError(r.message);
        return;
    }
    // The message comes before restart(), which closes the window.
    ui::showMessage(r.message);
    restart();
}

// Unlike accept(), this has no check ahead of the question and leaves the program running
// afterwards; a failure is known only from the result.
void unlock() {
    if (!ui::askYesNo(stock::unlockQuestion())) return;
    const stock::StepResult r = stock::unlockMonths(db::Connection::main(), stock::programOpenMonth());
    if (r.ok)
        ui::showMessage(r.message);
    else
        ui::showError(r.message);
}

void examinedMonth() {
    // Without the form there is no month to choose, and the menus stay as they are.
    if (!evho()) return;
    evho()->showModal();
    // The month is read back from the session once the dialog has closed, however it was closed.
    // If it did not change, the same menu state is simply applied again.
    stock::applyExaminedMonth(session::current().akthonap, stock::programOpenMonth());
}

// Carries the closing stock over for the session's year. The year is copied at the start, so the
// check, the question and the work all speak of the same one.
void carryOver() {
    const QString year = session::current().aktualisev;
    if (const QString refusal = stock::carryOverRefusal(db::Connection::main(), year); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return;
    }
    if (!ui::askYesNo(stock::carryOverQuestion(year))) return;
    status(QStringLiteral("Előkészités folyamatban. "));
    const stock::StepResult r = stock::carryOverClosingStock(db::Connection::main(), year);
    if (r.ok)
        ui::showMessage(r.message);
    else
        ui::showError(r.message);
}

// Deletes the year's documents, with a backup handed to purgeYear as a callback. The backup is
// therefore not made here: purgeYear calls it and receives the reason for a failure, or an empty
// string.
void purge() {
    db::Connection& conn = db::Connection::main();
    const QString year = session::current().aktualisev;
    if (const QString refusal = stock::purgeRefusal(conn, year); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return;
    }
    if (!ui::askYesNo(stock::purgeQuestion(year))) return;
    status(QStringLiteral("Előkészités folyamatban. "));
    // Declared outside the block, because the result is needed after the wait box is gone.
    stock::StepResult r;
    {
        // Must outlive the purgeYear call, since both the backup callback and the reporter work on
        // this box.
        WaitBox wait(QString(), WaitBox::Input::HeldBack);
        // The box is painted while the backup is written, then while the documents go.
        const auto backup = [&wait] {
            return stock::yearChangeBackup([&wait](int done, int all) {
                wait.step(QStringLiteral("Adatmentés: %1 / %2 fájl").arg(done).arg(all), done, all);
            });
        };
        r = stock::purgeYear(conn, year, backup, wait.reporter());
    }
    if (!r.ok) {
        ui::showError(r.message);
        return;
    }
    // The status line takes only the first line of the message; the dialog below shows all of it.
    status(r.message.section(QLatin1Char('\n'), 0, 0));
    ui::showMessage(r.message);
}

// Opens the new year in the same order as accept(), and likewise ends the program on success. A
// refusal, a "no" or an error leaves it running.
void newYear() {
    db::Connection& conn = db::Connection::main();
    const QString year = session::current().aktualisev;
    if (const QString refusal = stock::newYearRefusal(conn, year); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return;
    }
    if (!ui::askYesNo(stock::newYearQuestion(year))) return;
    const stock::StepResult r = stock::openNewYear(conn, year);
    if (!r.ok) {
        ui::showError(r.message);
        return;
    }
    ui::showMessage(r.message);
    restart();
}

void seed() {
    db::Connection& conn = db::Connection::main();
    // The plan is made before the question and the same plan is carried out after it, so what the
    // user confirms is what seedFromCurrentStock receives.
    const stock::SeedPlan plan = stock::planSeeding(conn);
    if (!plan.error.isEmpty()) {
        ui::showMessage(plan.error);
        return;
    }
    if (!ui::askYesNo(plan.question())) return;
    const stock::SeedResult r = stock::seedFromCurrentStock(conn, plan);
    if (!r.ok) {
        ui::showError(r.error);
        return;
    }
    ui::showMessage(QStringLiteral("Elkészült"));
}

// ---- inventory

void newSheet() {
    if (ui::askYesNo(stock::newSheetQuestion())) {
        // This answer only decides whether the book stock goes onto the sheet; a "no" still builds
        // it.
        const bool withStock = ui::askYesNo(stock::bookStockQuestion());
        const stock::SheetResult r = stock::buildInventorySheet(db::Connection::main(), withStock);
        if (!r.ok) {
            ui::showError(r.error);
            return;
        }
    }
    ui::showMessage(stock::sheetDoneText());
}

// The ledger account of the sheets to print, or every account.
QString chooseAccount() {
    // Closing the picker without a choice, or choosing a blank code, means every account.
    // Cancelling here therefore does not cancel the printing that called it.
    const launch::PickResult p = launch::pick(fokszamok);
    return p.chosen && !p.kod().trimmed().isEmpty() ? p.kod().trimmed() : ledger::everyAccount();
}

void printSheets() {
    const QString account = chooseAccount();
    const bool storage = ui::askYesNo(QStringLiteral(" Tárolási sorrendben legyen a leltráriven ?"));
    status(QStringLiteral("Nyomtatás"));
    Tleltarurlap list(account, storage);
    list.preview();
}

void enterCounts() {
    // The form lives until this function returns. The global is set before runCreate, so that
    // anything reached during creation through leltarjav already finds this form.
    std::unique_ptr<Tleltarjav> form(new Tleltarjav);
    leltarjav.set(form.get());
    if (!form->runCreate()) return;
    form->showModal();
}

void printValues() {
    const QString account = chooseAccount();
    status(QStringLiteral("Raktárkészlet nyomtatása"));
    Tleltarerteklista list(account);
    list.preview();
}

// Books the counted differences. The plan is asked for a refusal twice, because one obstacle,
// articles without a count, depends on an answer the user has not given yet.
void book() {
    db::Connection& conn = db::Connection::main();
    const stock::BookingPlan plan = stock::planInventoryBooking(conn);
    // With true the uncounted articles are taken as settled, so only refusals that no answer could
    // lift stop the booking here.
    if (const QString refusal = plan.refusal(true); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return;
    }
    if (!ui::askYesNo(stock::bookingQuestion())) return;
    // Stays false when everything was counted, as the question is then not asked.
    bool uncountedAsZero = false;
    if (plan.uncounted > 0) {
        uncountedAsZero = ui::askYesNo(stock::uncountedQuestion(plan.uncounted));
        // Now with the real answer: with 3 uncounted articles and a "no", this is refusal(false),
        // which may stop what refusal(true) let through.
        if (const QString refusal = plan.refusal(uncountedAsZero); !refusal.isEmpty()) {
            ui::showMessage(refusal);
            return;
        }
    }
    const stock::BookingResult r = stock::bookInventory(conn, uncountedAsZero, QDate::currentDate());
    if (!r.ok) {
        ui::showError(r.error);
        return;
    }
    // Index 0 of the numbers belongs to the increases and index 1 to the decreases; the order of
    // the arg calls has to follow the placeholders.
    QString text = stock::bookingDoneText() + QStringLiteral("\n") +
                   QStringLiteral("Többlet (125): %1, %2 sor; hiány (225): %3, %4 sor.")
                       .arg(r.numbers.value(0))
                       .arg(r.increaseLines)
                       .arg(r.numbers.value(1))
                       .arg(r.decreaseLines);
    if (!r.skippedText.isEmpty()) text += QStringLiteral("\n\n") + r.skippedText;
    ui::showMessage(text);
}

} // namespace

// Ties each menu command to its action. The strings are lookup keys and must keep their exact
// spelling: applyExaminedMonth repeats one of them, Zrkszletszerkesztseb1Click, to disable that
// command. Nothing runs at registration; each action fetches the connection and the session when
// its command is chosen.
void registerClosingForms() {
    using registry::addLauncher;
    registry::addStartForm(Dleltar);
    // "7.1 Zárókészlet szerkesztése (b)" and "Zárókészlet szerkesztése (1)".
    addLauncher(QStringLiteral("Zrkszletszerkesztseb1Click"),
                [] { buildClosing(stock::ClosingBuilder::FromLastClosing); });
    // This key differs from the one above by a single "b", and only the builder passed on tells
    // the two commands apart.
    addLauncher(QStringLiteral("Zrkszletszerkesztse1Click"),
                [] { buildClosing(stock::ClosingBuilder::FromOpening); });
    // "7.4 Mátrix készitése".
    addLauncher(QStringLiteral("Ellenrztechnikaitblzat1Click"), [] { launch::onDemand({}, hozaras); });
    // "5.13" and "7.8 Zárókészlet raktárkészlet egyeztetése".
    addLauncher(QStringLiteral("Zrkszletraktrkszletegyeztetse1Click"), [] { reconcile(); });
    // "7.9 Zárás elfogadása", "6.5 Előző időszakok feloldása", the examined month.
    addLauncher(QStringLiteral("Zrselfogadsa1Click"), [] { accept(); });
    addLauncher(QStringLiteral("Akvetkezvmegnyitsa1Click"), [] { unlock(); });
    addLauncher(QStringLiteral("Elzidszakokdtumbellitsa1Click"), [] { examinedMonth(); });
    // "6.6 Évváltás előző időszakok törlésével", its three steps.
    addLauncher(QStringLiteral("vvlts1Click"), [] { carryOver(); });
    addLauncher(QStringLiteral("N781Click"), [] { purge(); });
    addLauncher(QStringLiteral("vvltsbizonylatsorszmokrendszeralapadatok1Click"), [] { newYear(); });
    // "Prog" -> "pill készletből lastrk zkeszlet generálás".
    addLauncher(QStringLiteral("pillkszletbllastrkzkeszletgenerls1Click"), [] { seed(); });
    // "3.9  Leltár".
    addLauncher(QStringLiteral("Leltrtrzskszitse1Click"), [] { newSheet(); });
    addLauncher(QStringLiteral("Leltriveknyomtatsa1Click"), [] { printSheets(); });
    addLauncher(QStringLiteral("Leltreltrsekfelvitele1Click"), [] { enterCounts(); });
    addLauncher(QStringLiteral("Kitltttleltrveknyomtatsa1Click"), [] { printValues(); });
    addLauncher(QStringLiteral("Leltreltrsekelknyvelse1Click"), [] { book(); });
}
