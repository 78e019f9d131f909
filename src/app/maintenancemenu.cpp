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
#include <QElapsedTimer>

namespace maintenancemenu {

namespace {

db::Connection& conn() {
    return db::Connection::main();
}

// The wait box for the time of an operation; rows update it a few times a second.
class WaitBox {
  public:
    explicit WaitBox(const QString& text) {
        if (!dolgozom()) return;
        dolgozom()->mitcsinalok->setText(text);
        dolgozom()->show();
        dolgozom()->progress(text);
        m_clock.start();
    }
    ~WaitBox() {
        if (dolgozom()) dolgozom()->hide();
    }
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;

    maintenance::Progress progress() {
        maintenance::Progress p;
        p.step = [this](const QString& text, int position, int maximum) {
            if (!dolgozom() || (m_clock.elapsed() < 100 && position != maximum)) return;
            m_clock.restart();
            dolgozom()->ScrollBar1->setMaximum(std::max(maximum, 0));
            dolgozom()->ScrollBar1->setValue(position);
            dolgozom()->progress(text);
        };
        p.notice = [](const QString& text) { ui::showMessage(text); };
        return p;
    }

  private:
    QElapsedTimer m_clock;
};

// Asks before a deletion; true on Yes. Enter means No: a reflex press
// deletes nothing.
bool ask(const char* question) {
    return ui::askYesNoDefaultNo(QString::fromUtf8(question));
}

void deleteDocuments() {
    if (!ask(" A bizonylatok törlése elkezdhető  ?")) return;
    // The start month is asked and checked before anything is deleted.
    const std::optional<QString> typed =
        launch::askText(QStringLiteral("Adja meg a kezdő évet és hónapot: (EEEE.HH)"), QString(),
                        QDate::currentDate().toString(QStringLiteral("yyyy.MM")));
    // A closed window is no start month: everything stays.
    if (!typed) {
        ui::showMessage(QStringLiteral("A törlés nem történt meg."));
        return;
    }
    const auto start = maintenance::startMonth(*typed);
    if (!start) {
        ui::showMessage(QStringLiteral("Hibás kezdő év és hónap: \"%1\" (EEEE.HH). A törlés nem történt meg.")
                            .arg(*typed));
        return;
    }
    // The documents go only once they are in a backup, as the year change's purge does.
    if (const QString failed = stock::yearChangeBackup(); !failed.isEmpty()) {
        ui::showError(
            QStringLiteral("Az adatmentés nem sikerült, ezért a bizonylatok nem törlődtek.\n%1").arg(failed));
        return;
    }
    if (Fooldal()) Fooldal()->uzenet(QStringLiteral("Törlés folyamatban. "));
    maintenance::deleteDocuments(conn(), *start);
    ui::showMessage(QStringLiteral("A program újraindul."));
    if (Fooldal()) Fooldal()->close();
}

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

} // namespace

void registerLaunchers() {
    using registry::addLauncher;
    addLauncher(QStringLiteral("N64Rendszeralapadatok1Click"), settingsForm);
    addLauncher(QStringLiteral("Databasedesktop1Click"), [] { launch::onDemand({}, Fdatabase_desktop); });

    addLauncher(QStringLiteral("N671Bizonylatoktrlse1Click"), deleteDocuments);
    addLauncher(QStringLiteral("N672Kiszllitsijegyektrlse1Click"), [] {
        if (!ask(" A kiszállítási jegyek törlése elkezdhető  ?")) return;
        maintenance::deleteDeliveryNotes(conn());
        ui::showMessage(QStringLiteral("A kiszállítási jegyek törlése befejeződött."));
    });
    addLauncher(QStringLiteral("N673Korbbivekbenksztetttlapoktteleinektrlse1Click"), [] {
        if (!ask(" Az elavult étlapok törlése elkezdhető  ?")) return;
        {
            WaitBox wait(QStringLiteral("1/2. "));
            maintenance::deleteOldMenus(conn(), session::current().aktualisev);
        }
        ui::showMessage(QStringLiteral("Elkészült."));
    });
    addLauncher(QStringLiteral("N674Nemtrgyvizrsoktrlse1Click"), [] {
        if (!ask(" Az korábbi zárások törlése elkezdhető  ?")) return;
        {
            WaitBox wait(QStringLiteral("1/2. "));
            maintenance::deleteOldClosings(conn(), session::current().aktualisev);
        }
        ui::showMessage(QStringLiteral("Elkészült."));
    });
    addLauncher(QStringLiteral("N678Cikktrzstrlse1Click"), [] {
        emptyAfterQuestion(" A cikktörzs törlése elkezdhető  ?", {QStringLiteral("cikktorzs")});
    });
    addLauncher(QStringLiteral("N689Oszloprendszerrecepturktrlse1Click"), [] {
        emptyAfterQuestion(" Az oszlopos receptúra törlése elkezdhető  ?",
                           {QStringLiteral("receptfej_oszlop"), QStringLiteral("recepttet_oszlop")});
    });
    addLauncher(QStringLiteral("N6810Receptratrlse1Click"), [] {
        emptyAfterQuestion(" A receptúra törlése elkezdhető  ?",
                           {QStringLiteral("receptfej"), QStringLiteral("recepttet")});
    });
    addLauncher(QStringLiteral("N6811Beszlltktrlse1Click"), [] {
        emptyAfterQuestion(" A beszállítók törlése elkezdhető  ?", {QStringLiteral("ugyfelek")});
    });

    addLauncher(QStringLiteral("Utolsbeszlltbersaacikktrzsbe1Click"), [] {
        {
            WaitBox wait{QString()};
            maintenance::lastSupplierToArticles(conn(), wait.progress());
        }
        ui::showMessage(QStringLiteral("A beszállitók kigyüjtése a cikktörzsbe befejeződött."));
    });
    addLauncher(QStringLiteral("Receptekanyagaicikkszmmeglvsgellenrzse1Click"), [] {
        WaitBox wait{QString()};
        maintenance::addMissingArticles(conn(), wait.progress());
    });
    addLauncher(QStringLiteral("Receptttelekanyagneveinekpontositsacikktrzsmegnevezsekkel1Click"), [] {
        if (!ask(" Indulhat a receptúra alapanyag megnevezésének pontosítása  ?")) return;
        {
            WaitBox wait{QString()};
            maintenance::refreshRecipeLineNames(conn(), wait.progress());
        }
        ui::showMessage(QStringLiteral(" A csere befejeződött."));
    });
    addLauncher(QStringLiteral("Receptekkorcsoportmegnevezsnekpontositsa1Click"), [] {
        {
            WaitBox wait{QString()};
            maintenance::refreshAgeGroupNames(conn(), wait.progress());
        }
        ui::showMessage(
            QStringLiteral("Receptek <-> korcsoportok név összefüggéseinek pontosítása befejeződött."));
    });
    addLauncher(QStringLiteral("Receptrbanafogyaszhatsg3ra1Click"), [] {
        maintenance::setShelfLife3Hours(conn());
        ui::showMessage(QStringLiteral("Javítás befejeződött."));
    });
    addLauncher(QStringLiteral("Receptekdtumadatnakfeltltse1Click"), [] {
        const std::optional<DayValue> day = launch::dayDialog();
        if (!day) return;
        maintenance::fillRecipeDates(conn(), day->day);
        ui::showMessage(QStringLiteral("A beírás befejeződött."));
    });
    addLauncher(QStringLiteral("FAkorrekci2025rl27ra1Click"), [] {
        maintenance::vatTo27(conn());
        ui::showMessage(QStringLiteral("Konverzió befejeződött."));
    });
    addLauncher(QStringLiteral("AzsszesFAkulcs0rairsa1Click"), [] {
        maintenance::vatToZero(conn());
        ui::showMessage(QStringLiteral("Konverzió befejeződött."));
    });
    auto vatIntoLines = [](const QStringList& tables) {
        maintenance::Progress p;
        p.step = [](const QString& code, int, int) {
            if (Fooldal()) Fooldal()->nema_uzenet(code);
        };
        maintenance::vatIntoLines(conn(), tables, p);
        ui::showMessage(QStringLiteral("Kész."));
    };
    addLauncher(QStringLiteral("fautlagosbeirsaakiadsokba1Click"),
                [vatIntoLines] { vatIntoLines({QStringLiteral("mktet")}); });
    addLauncher(QStringLiteral("CikktrzsFAabizonylatokba1Click"), [vatIntoLines] {
        vatIntoLines({QStringLiteral("mktet"), QStringLiteral("kbtet")});
    });
    addLauncher(QStringLiteral("TizoraiTizrai1Click"), [] {
        maintenance::fixTizorai(conn());
        ui::showMessage(QStringLiteral("Kész"));
    });
    addLauncher(QStringLiteral("Hulladktrlsedbmdx1Click"), [] {
        // The folder of an older installation, beside the working directory's data.
        const QString folder = QDir::current().filePath(QStringLiteral("regi_adatbazis"));
        const QStringList files = maintenance::legacyFiles(folder);
        ui::showMessage(files.isEmpty() ? QStringLiteral("Nincs *.dbf fájl: %1").arg(folder)
                                        : files.join('\n'));
    });

    for (const schemafix::Fix& fix : schemafix::fixes()) {
        const QString handler = fix.handler;
        addLauncher(handler, [handler] {
            schemafix::run(conn(), *schemafix::fixByHandler(handler),
                           [](const QString& m) { ui::showMessage(m); });
        });
    }
}

} // namespace maintenancemenu
