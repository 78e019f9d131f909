// Forms and handlers of this subsystem, made known to the shell.
#include "app/launch.h"
#include "app/registry.h"
#include "menus/etlapkiadas.h"
#include "platform/ui/dateedit.h"

#include <QDate>

void registerMenusForms() {
    // "2.1 Étlapszerkesztés - anyagkiadás" (Ctrl+K) and the main window's button:
    // the work number is picked before the editor shows.
    registry::addLauncher(QStringLiteral("tlapszerkesztsanyagkiads1Click"), [] {
        launch::onDemand({.beforeShow =
                              [] {
                                  etlapkiadas->aktdatum->setDate(QDate::currentDate());
                                  etlapkiadas->DBEdit1Change();
                              }},
                         etlapkiadas);
    });
}
