// Forms and handlers of the backups, made known to the shell.
#include "app/fbetoltes.h"
#include "app/fbetoltes1.h"
#include "app/fbetoltes_zip.h"
#include "app/fmentes1.h"
#include "app/fmentes_zip.h"
#include "app/fooldal.h"
#include "app/register_all.h"
#include "common/registry.h"

namespace {
// A staged restore completes at the next start: the program ends after its
// form, so nothing entered afterwards is overwritten then. A restore that
// staged nothing leaves the program running.
void endProgram() {
    if (Fooldal()) Fooldal()->close();
}
} // namespace

void registerBackupForms() {
    registry::addLauncher(QStringLiteral("Button8Click"), [] { quickBackup(); });
    registry::addLauncher(QStringLiteral("Button9Click"), [] {
        const QString caption = toggleAutoBackup();
        if (Fooldal()) Fooldal()->showAutoBackup(caption);
    });
    registry::addLauncher(QStringLiteral("Adatmentsksztse1Click"), [] { Tfmentes_zip::launch(); });
    registry::addLauncher(QStringLiteral("Adatmentsbetltse1Click"), [] {
        if (TFbetoltes_zip::launch()) endProgram();
    });
    registry::addLauncher(QStringLiteral("Receptfeladskszitselemezre1Click"), [] { Tfmentes1::launch(); });
    registry::addLauncher(QStringLiteral("Receptfeladsbetltse1Click"), [] {
        if (TFbetoltes1::launch()) endProgram();
    });
}
