// Forms and handlers of this subsystem, made known to the shell.
#include "common/launch.h"
#include "common/registry.h"
#include "menus/etlapimp.h"
#include "menus/etlapkiadas.h"
#include "menus/fetlapok.h"
#include "menus/fetlapok_egymsz.h"

#include <QDate>

void registerMenusForms() {
    // "2.1 Étlapszerkesztés - anyagkiadás" (Ctrl+K) and the main window's button:
    // the work number is picked before the editor shows.
    registry::addLauncher(QStringLiteral("tlapszerkesztsanyagkiads1Click"), [] {
        launch::onDemand({.beforeShow = [] { etlapkiadas()->openOn(QDate::currentDate()); }}, etlapkiadas);
    });
    // "2.5 Szerkesztett étlap módositása,javitása" (Ctrl+Y) and Button12: the
    // register with its detail editor, on its last day.
    registry::addLauncher(QStringLiteral("Napitlapszerkesztse1Click"), [] {
        launch::onDemand(
            {.button = QStringLiteral("Button12"), .beforeShow = [] { fetlapok()->toLastDay(); }}, fetlapok,
            etlapimp);
    });
    registry::addLauncher(QStringLiteral("Btn_szerk_etl_mszkentClick"), [] {
        launch::onDemand({.button = QStringLiteral("Btn_szerk_etl_mszkent"),
                          .beforeShow = [] { fetlapok_egymsz()->toLastDay(); }},
                         fetlapok_egymsz);
    });
}
