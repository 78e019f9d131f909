#include "app/startup.h"

#include "app/cimlap.h"
#include "app/fooldal.h"
#include "app/register_all.h"
#include "common/backuppending.h"
#include "common/registry.h"
#include "data/database.h"
#include "platform/db/connection.h"
#include "platform/db/server.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "platform/ui/sessionend.h"
#include "platform/ui/styles.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <vector>

namespace startup {

namespace {

// The main window closes as "Vége" closes it, once no modal loop is left
// open above the main loop (each ends when control comes back to it).
void closeWhenUnwound(int tries = 0) {
    if (QThread::currentThread()->loopLevel() > 1 && tries < 500) {
        ui::rejectOpenWindows(Fooldal());
        QTimer::singleShot(10, qApp, [tries] { closeWhenUnwound(tries + 1); });
        return;
    }
    if (Fooldal() && Fooldal()->isVisible()) Fooldal()->close();
    QCoreApplication::quit();
}

// The message loop runs until the main window closes, also while another
// window of the program is still shown; closed under a modal window (which
// only an accessibility action can do), it ends once that window has closed.
void quitWhenUnwound() {
    if (QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(50, qApp, quitWhenUnwound);
        return;
    }
    QCoreApplication::quit();
}

void endSession() {
    ui::rejectOpenWindows(Fooldal());
    closeWhenUnwound();
}

// The start's timed log ends with the main window's first paint.
class FirstPaint : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            database::startStep("shown");
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

// What the start created, in creation order; a form destroyed meanwhile
// reads as null here as in the registry.
std::vector<QPointer<QObject>> g_created;

// Makes a form of the start set: stored under its name before its
// formCreate runs, and freed by the close.
void makeStartForm(const QString& name) {
    const registry::Factory create = registry::startForm(name);
    if (!create) return;
    QObject* obj = nullptr;
    ui::guarded([&] { obj = create(); });
    if (!obj) return;
    registry::setForm(name, obj);
    g_created.emplace_back(obj);
    if (auto* form = qobject_cast<ui::Form*>(obj)) form->runCreate();
}

} // namespace

void startServerEarly() {
    const QString dir = QDir::currentPath();
    if (!database::lockWorkingDirectory(dir)) return;
    const database::ConfName conf = database::readLoginEmbConf(dir);
    if (!conf.usable || !conf.notice.isEmpty() || backuppending::hasPendingRestore(dir)) return;
    database::startServerEarly(conf.name);
}

bool start(QApplication& app) {
    auto* splash = new Tcimlap;
    splash->show();
    splash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    database::startStep("splash");

    if (!ui::applyStyle(ui::defaultStyleName()))
        ui::showError(TFooldal::styleRefusedText(ui::defaultStyleName()));
    app.setApplicationName(TFooldal::programTitle() + QStringLiteral(" V 2.2.2"));
    app.setApplicationDisplayName(TFooldal::programTitle());

    registry::registerAll();
    database::startStep("registry");
    // The forms that live for the whole run: the main window first (its
    // creation opens the database), then the others, each made when first
    // asked for (nothing reads them before).
    makeStartForm(Fooldal.name());
    database::startStep("main window");
    splash->hide();
    delete splash;
    // Without its database the program cannot work: stop here.
    if (Fooldal() && !Fooldal()->databaseReady()) {
        Fooldal()->offerRestore();
        return false;
    }
    for (const QString& name : registry::startFormNames())
        if (name != Fooldal.name()) registry::formSlot(name).setMaker([name] { makeStartForm(name); });
    registry::runStartChecks();
    // Its notices shown (the report of cut work forgets them as it is
    // answered), the start closes what it wrote: a program killed while idle
    // leaves nothing for the next start to repair or report.
    database::startNoticesShown(db::Connection::main().database());
    ui::guarded([] { database::closeWrittenTables(db::Connection::main()); });
    database::startStep("start checks");
    if (qEnvironmentVariableIsSet("PELVAR_START_LOG"))
        Fooldal()->installEventFilter(new FirstPaint(Fooldal()));
    QObject::connect(Fooldal(), &QDialog::finished, qApp, quitWhenUnwound);
    Fooldal()->show();
    return true;
}

void closeForms() {
    // Forms not made by now are not made any more.
    for (const QString& name : registry::startFormNames())
        registry::formSlot(name).setMaker({});
    // In reverse creation order; the registry reads each as null afterwards.
    for (auto it = g_created.rbegin(); it != g_created.rend(); ++it)
        delete it->data();
    g_created.clear();
}

void finish() {
    closeForms();
    db::Connection::main().close();
    db::Server::stop();
}

int run(QApplication& app) {
    // One program per working directory, taken before the database server
    // starts: a second start ends at once and touches nothing.
    if (!database::lockWorkingDirectory(QDir::currentPath())) {
        ui::showError(QStringLiteral("A program már fut ebben a munkakönyvtárban."),
                      TFooldal::programTitle());
        return 1;
    }
    ui::SessionEnd::install(endSession);
    if (!start(app)) {
        finish();
        return 1;
    }
    // A signal that came while starting: no loop to run, the closing below does it.
    const int rc = ui::SessionEnd::requested() ? 0 : app.exec();
    // Ended from outside (the session manager's quit) with the main window
    // still open: it closes now, asking nothing.
    if (Fooldal() && Fooldal()->isVisible()) {
        ui::SessionEnd::request();
        Fooldal()->close();
    }
    finish();
    return rc;
}

} // namespace startup
