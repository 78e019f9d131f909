#include "app/startup.h"

#include "app/cimlap.h"
#include "app/dolgozom.h"
#include "app/fooldal.h"
#include "app/jelszobekeres.h"
#include "data/adat.h"
#include "platform/db/connection.h"
#include "platform/db/server.h"
#include "platform/ui/guarded.h"
#include "platform/ui/styles.h"

#include <QApplication>

#include <functional>
#include <vector>

namespace startup {

namespace {

struct StartForm {
    const char* name;
    std::function<QObject*()> create;
};

// The forms that live for the whole run, in their creation order: the main
// window first (its creation opens the database), the data module second.
std::vector<StartForm> startSet() {
    return {
        {"Fooldal", [] { return Fooldal = new TFooldal; }},
        {"adat", [] { return adat = new Tadat; }},
        {"dolgozom", [] { return dolgozom = new Tdolgozom; }},
        {"Jelszobekeres", [] { return Jelszobekeres = new TJelszobekeres; }},
    };
}

std::vector<QObject*> g_created;

} // namespace

bool start(QApplication& app) {
    auto* splash = new Tcimlap;
    splash->show();
    splash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    ui::applyStyle(ui::defaultStyleName());
    app.setApplicationName(TFooldal::programTitle() + QStringLiteral(" V 2.2.2"));
    app.setApplicationDisplayName(TFooldal::programTitle());

    bool ok = true;
    for (const StartForm& f : startSet()) {
        QObject* obj = nullptr;
        ui::guarded([&] { obj = f.create(); });
        if (!obj) continue;
        g_created.push_back(obj);
        if (auto* form = qobject_cast<ui::Form*>(obj)) form->runCreate();
        // Without its database the program cannot work: stop here.
        if (obj == Fooldal && !Fooldal->databaseReady()) {
            ok = false;
            break;
        }
    }
    splash->hide();
    delete splash;
    if (!ok) return false;
    Fooldal->show();
    return true;
}

void closeForms() {
    for (auto it = g_created.rbegin(); it != g_created.rend(); ++it) delete *it;
    g_created.clear();
    Fooldal = nullptr;
    adat = nullptr;
    dolgozom = nullptr;
    Jelszobekeres = nullptr;
}

void finish() {
    closeForms();
    db::Connection::main().close();
    db::Server::stop();
}

int run(QApplication& app) {
    if (!start(app)) {
        finish();
        return 1;
    }
    const int rc = app.exec();
    finish();
    return rc;
}

} // namespace startup
