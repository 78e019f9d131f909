/*
 * Ties menu handler names to the dialogs around maintenance work: a question where the item has
 * one, the operation in maintenance or schemafix, then a message with the outcome. Registration
 * hands closures to the registry, and the work waits until a launcher is called. A closure
 * therefore carries its own copies of what it needs, while the connection and the main window are
 * looked up when it runs. Operations that go through many rows report through a Progress object,
 * which withProgress ties to a wait box and vatIntoLines to the status line.
 */
#include "app/maintenancemenu.h"

#include "common/datumtol.h"
#include "common/dolgozom.h"
#include "app/fdatabase_desktop.h"
#include "app/fooldal.h"
#include "app/fregistracio.h"
#include "common/inputdlg1.h"
#include "common/launch.h"
#include "app/maintenance.h"
#include "common/registry.h"
#include "app/schemafix.h"
#include "common/settings.h"
#include "platform/db/connection.h"
#include "platform/ui/modal.h"
#include "stock/closing_launch.h"

#include <QDate>
#include <QDir>

#include <functional>

namespace maintenancemenu {

namespace {

db::Connection& conn() {
    return db::Connection::main();
}

// Runs an operation that walks rows in the wait box (its text emptied
// first), a few updates a second; the operation's notices are messages.
void withProgress(const std::function<void(const maintenance::Progress&)>& run,
                  WaitBox::Input input = WaitBox::Input::Open) {
    WaitBox::setText(QString());
    WaitBox wait(QString(), input);
    maintenance::Progress p;
    // The closure holds a reference to the local wait box, so the Progress is good only until run
    // returns; an operation must not keep a copy of it for later.
    p.step = [&wait](const QString& text, int position, int maximum) { wait.step(text, position, maximum); };
    p.notice = [](const QString& text) { ui::showMessage(text); };
    run(p);
}

// Asks before a deletion; true on Yes. Enter means No: a reflex press
// deletes nothing.
bool ask(const char* question) {
    return ui::askYesNoDefaultNo(QString::fromUtf8(question));
}

// Each step can end the deletion: the question, the month window, the month's check and the
// backup. Only after all four have passed does maintenance::deleteDocuments run, so every early
// return leaves the documents as they were.
void deleteDocuments() {
    // Stock and its value go together: no article keeps a value without stock.
    if (!ask(" A bizonylatok törlése elkezdhető  ?\n(A cikkek készlete, átlagára és készletértéke – KESZLET, "
             "OKESZLET, EGYSEGAR, ERTEK, OERTEK – is nullára áll.)"))
        return;
    // The start month is asked and checked before anything is deleted.
    const std::optional<QString> typed =
        launch::askText(QStringLiteral("Adja meg a kezdő évet és hónapot: (EEEE.HH)"), QString(),
                        QDate::currentDate().toString(QStringLiteral("yyyy.MM")));
    // A closed window is no start month: everything stays.
    if (!typed) {
        ui::showMessage(QStringLiteral("A törlés nem történt meg."));
        return;
    }
    // An empty result means the typed text was not accepted as a start month. The message quotes
    // the text back, so the user sees what was refused.
    const auto start = maintenance::startMonth(*typed);
    if (!start) {
        ui::showMessage(QStringLiteral("Hibás kezdő év és hónap: \"%1\" (EEEE.HH). A törlés nem történt meg.")
                            .arg(*typed));
        return;
    }
    // The documents go only once they are in a backup, as the year change's purge does.
    if (const QString failed = stock::yearChangeBackup(); !failed.isEmpty()) {
        // The backup reports failure by returning a text and success by returning an empty one, so
        // the test is for a non-empty string and the text itself goes into the error window.
        ui::showError(
            QStringLiteral("Az adatmentés nem sikerült, ezért a bizonylatok nem törlődtek.\n%1").arg(failed));
        return;
    }
    if (Fooldal()) Fooldal()->uzenet(QStringLiteral("Törlés folyamatban. "));
    maintenance::deleteDocuments(conn(), *start);
    ui::showMessage(QStringLiteral("A bizonylatok törlődtek, a cikkek készlete, átlagára és készletértéke "
                                   "(ERTEK, OERTEK) nulla. A tárgyhónap %1.%2.\nA program újraindul.")
                        .arg(start->aktev, start->aktho));
    // Closing comes last because the message above still needs the running program. Once the main
    // window has finished, startup ends the message loop and closes the connection.
    if (Fooldal()) Fooldal()->close();
}

// The tables go to maintenance::emptyTables in one call after a single question, so items made of
// a head and a line table are confirmed together.
void emptyAfterQuestion(const char* question, const QStringList& tables) {
    if (!ask(question)) return;
    maintenance::emptyTables(conn(), tables);
    ui::showMessage(QStringLiteral("A törlés befejeződött."));
}

void settingsForm() {
    // Left by Esc nothing changed; otherwise the new settings apply at the next start.
    if (launch::onDemand({}, Fregistracio) == TFregistracio::kLeftUnchanged) return;
    if (Fooldal()) Fooldal()->close();
}

void deleteDeliveryNotes() {
    if (!ask(" A kiszállítási jegyek törlése elkezdhető  ?")) return;
    maintenance::deleteDeliveryNotes(conn());
    ui::showMessage(QStringLiteral("A kiszállítási jegyek törlése befejeződött."));
}

// The rows of the years before the current one, in the wait box (painted
// while the rows go, its text the step and the row's key); the closing
// message names the rows kept and why.
void deleteEarlierYears(
    const char* question,
    const std::function<maintenance::EarlierYears(const QString& year, const maintenance::Progress&)>& run) {
    if (!ask(question)) return;
    maintenance::EarlierYears result;
    // The closure writes into result by reference, and withProgress returns only after it has run,
    // so result is filled when the message is built. The wait box is destroyed on that return,
    // before the message opens. The year comes from the session, not from the computer's clock, so
    // the limit follows the year being worked in.
    withProgress([&](const maintenance::Progress& p) { result = run(session::current().aktualisev, p); },
                 WaitBox::Input::HeldBack);
    ui::showMessage(maintenance::earlierYearsMessage(result));
}

void lastSupplierToArticles() {
    withProgress([](const maintenance::Progress& p) { maintenance::lastSupplierToArticles(conn(), p); });
    ui::showMessage(QStringLiteral("A beszállitók kigyüjtése a cikktörzsbe befejeződött."));
}

void refreshRecipeLineNames() {
    if (!ask(" Indulhat a receptúra alapanyag megnevezésének pontosítása  ?")) return;
    withProgress([](const maintenance::Progress& p) { maintenance::refreshRecipeLineNames(conn(), p); });
    ui::showMessage(QStringLiteral(" A csere befejeződött."));
}

void refreshAgeGroupNames() {
    withProgress([](const maintenance::Progress& p) { maintenance::refreshAgeGroupNames(conn(), p); });
    ui::showMessage(
        QStringLiteral("Receptek <-> korcsoportok név összefüggéseinek pontosítása befejeződött."));
}

void fillRecipeDates() {
    const std::optional<DayValue> day = launch::dayDialog();
    // Without a day from the dialog nothing is written and no message appears.
    if (!day) return;
    maintenance::fillRecipeDates(conn(), day->day);
    ui::showMessage(QStringLiteral("A beírás befejeződött."));
}

// The articles' VAT into the lines of the tables, each article's code on the status line.
void vatIntoLines(const QStringList& tables) {
    // Only step is set here; notice stays an empty function, unlike in withProgress. The position
    // and maximum are ignored because the status line shows just the code.
    maintenance::Progress p;
    p.step = [](const QString& code, int, int) {
        if (Fooldal()) Fooldal()->nema_uzenet(code);
    };
    maintenance::vatIntoLines(conn(), tables, p);
    ui::showMessage(QStringLiteral("Kész."));
}

// Only shows a list: the names found, one per line, or the folder's path when there are none. The
// path is built from the process's current directory at the time of the call.
void listLegacyFiles() {
    // The folder of an older installation, beside the working directory's data.
    const QString folder = QDir::current().filePath(QStringLiteral("regi_adatbazis"));
    const QStringList files = maintenance::legacyFiles(folder);
    ui::showMessage(files.isEmpty() ? QStringLiteral("Nincs *.dbf fájl: %1").arg(folder) : files.join('\n'));
}

// An operation without a question, then its message.
void addFix(const char* handler, const std::function<void()>& run, const char* done) {
    // The closure outlives this call. It copies run, but of done it copies only the pointer, so
    // callers must pass a string literal or other text that lasts as long as the launcher.
    registry::addLauncher(QString::fromLatin1(handler), [run, done] {
        run();
        ui::showMessage(QString::fromUtf8(done));
    });
}

// A table emptied after its question.
void addEmptying(const char* handler, const char* question, const QStringList& tables) {
    // As in addFix, question is kept as a bare pointer and must be a literal; the table list is
    // copied.
    registry::addLauncher(QString::fromLatin1(handler),
                          [question, tables] { emptyAfterQuestion(question, tables); });
}

// The handler names are the keys by which launchers are found, so their odd spelling must stay
// exactly as it is.
void registerDeletions() {
    using registry::addLauncher;
    addLauncher(QStringLiteral("N671Bizonylatoktrlse1Click"), deleteDocuments);
    addLauncher(QStringLiteral("N672Kiszllitsijegyektrlse1Click"), deleteDeliveryNotes);
    addLauncher(QStringLiteral("N673Korbbivekbenksztetttlapoktteleinektrlse1Click"), [] {
        // The inner closure only adds the connection; the question, the year, the wait box and the
        // closing message come from deleteEarlierYears, which the next item shares.
        deleteEarlierYears(" Az elavult étlapok törlése elkezdhető  ?",
                           [](const QString& year, const maintenance::Progress& p) {
                               return maintenance::deleteOldMenus(conn(), year, p);
                           });
    });
    addLauncher(QStringLiteral("N674Nemtrgyvizrsoktrlse1Click"), [] {
        deleteEarlierYears(" Az korábbi zárások törlése elkezdhető  ?",
                           [](const QString& year, const maintenance::Progress& p) {
                               return maintenance::deleteOldClosings(conn(), year, p);
                           });
    });
    addEmptying("N678Cikktrzstrlse1Click", " A cikktörzs törlése elkezdhető  ?",
                {QStringLiteral("cikktorzs")});
    addEmptying("N689Oszloprendszerrecepturktrlse1Click", " Az oszlopos receptúra törlése elkezdhető  ?",
                {QStringLiteral("receptfej_oszlop"), QStringLiteral("recepttet_oszlop")});
    addEmptying("N6810Receptratrlse1Click", " A receptúra törlése elkezdhető  ?",
                {QStringLiteral("receptfej"), QStringLiteral("recepttet")});
    addEmptying("N6811Beszlltktrlse1Click", " A beszállítók törlése elkezdhető  ?",
                {QStringLiteral("ugyfelek")});
}

void registerRepairs() {
    using registry::addLauncher;
    addLauncher(QStringLiteral("Utolsbeszlltbersaacikktrzsbe1Click"), lastSupplierToArticles);
    // No closing message is added here: what the user reads comes from the operation's own
    // notices, shown by withProgress.
    addLauncher(QStringLiteral("Receptekanyagaicikkszmmeglvsgellenrzse1Click"), [] {
        withProgress([](const maintenance::Progress& p) { maintenance::addMissingArticles(conn(), p); });
    });
    addLauncher(QStringLiteral("Receptttelekanyagneveinekpontositsacikktrzsmegnevezsekkel1Click"),
                refreshRecipeLineNames);
    addLauncher(QStringLiteral("Receptekkorcsoportmegnevezsnekpontositsa1Click"), refreshAgeGroupNames);
    // Items registered through addFix start at once when launched, without a question, and the
    // message appears only if the operation returns normally; an exception skips it.
    addFix(
        "Receptrbanafogyaszhatsg3ra1Click", [] { maintenance::setShelfLife3Hours(conn()); },
        "Javítás befejeződött.");
    addLauncher(QStringLiteral("Receptekdtumadatnakfeltltse1Click"), fillRecipeDates);
    addFix(
        "FAkorrekci2025rl27ra1Click", [] { maintenance::vatTo27(conn()); }, "Konverzió befejeződött.");
    addFix(
        "AzsszesFAkulcs0rairsa1Click", [] { maintenance::vatToZero(conn()); }, "Konverzió befejeződött.");
    // This item and the next share vatIntoLines and differ only in the tables: mktet alone here,
    // mktet and kbtet there.
    addLauncher(QStringLiteral("fautlagosbeirsaakiadsokba1Click"),
                [] { vatIntoLines({QStringLiteral("mktet")}); });
    addLauncher(QStringLiteral("CikktrzsFAabizonylatokba1Click"), [] {
        vatIntoLines({QStringLiteral("mktet"), QStringLiteral("kbtet")});
    });
    addFix(
        "TizoraiTizrai1Click", [] { maintenance::fixTizorai(conn()); }, "Kész");
    addLauncher(QStringLiteral("Hulladktrlsedbmdx1Click"), listLegacyFiles);
}

void registerSchemaFixes() {
    for (const schemafix::Fix& fix : schemafix::fixes()) {
        const QString handler = fix.handler;
        // Captures the handler name and looks the fix up again when launched. The dereference
        // relies on the name having come from fixes(), the same list that fixByHandler searches,
        // so it cannot be null. A db::DbError from run is not caught here and passes to the
        // launcher's caller.
        registry::addLauncher(handler, [handler] {
            schemafix::run(conn(), *schemafix::fixByHandler(handler),
                           [](const QString& m) { ui::showMessage(m); });
        });
    }
}

} // namespace

void registerLaunchers() {
    registry::addLauncher(QStringLiteral("N64Rendszeralapadatok1Click"), settingsForm);
    registry::addLauncher(QStringLiteral("Databasedesktop1Click"),
                          [] { launch::onDemand({}, Fdatabase_desktop); });
    registerDeletions();
    registerRepairs();
    registerSchemaFixes();
}

} // namespace maintenancemenu
