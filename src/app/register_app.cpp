// Forms and handlers of the application shell.
#include "common/datumtol.h"
#include "common/datumtol_etktip.h"
#include "common/datumtol_etktip_kisz.h"
#include "common/datumtolig.h"
#include "common/dolgozom.h"
#include "common/evho.h"
#include "app/fooldal.h"
#include "common/hettolig.h"
#include "common/inputdlg1.h"
#include "common/inputdlg1_tapkalk.h"
#include "app/jelszobekeres.h"
#include "app/maintenancemenu.h"
#include "common/munkaszamtolig.h"
#include "app/register_all.h"
#include "common/registry.h"
#include "common/szamlaszamtol_ig.h"
#include "data/adat.h"

// Runs before any form exists: it only names the start forms. Startup then makes the main window
// first and gives the others a maker that creates each when it is first asked for.
void registerAppForms() {
    using registry::addStartForm;
    addStartForm(Fooldal);
    addStartForm(adat);
    addStartForm(dolgozom);
    addStartForm(Jelszobekeres);
    // The parameter dialogs live for the whole run and keep their values.
    addStartForm(evho);
    addStartForm(datumtolig);
    addStartForm(hettolig);
    addStartForm(szamlaszamtol_ig);
    addStartForm(inputdlg1);
    addStartForm(datumtol);
    addStartForm(munkaszamtolig);
    addStartForm(inputdlg1_tapkalk);
    addStartForm(datumtol_etktip);
    addStartForm(datumtol_etktip_kisz);

    using registry::addLauncher;
    // Each closure asks for the main window when it is launched, not now, because the window is
    // created only after registration has ended. It is used without a null check, so these
    // launchers need a living main window.
    addLauncher(QStringLiteral("Sug1Click"), [] { Fooldal()->Sug1Click(); });
    addLauncher(QStringLiteral("Vge1Click"), [] { Fooldal()->Vge1Click(); });
    addLauncher(QStringLiteral("Button15Click"), [] { Fooldal()->Button15Click(); });
    addLauncher(QStringLiteral("btn_grafikaClick"), [] { Fooldal()->btn_grafikaClick(); });
    addLauncher(QStringLiteral("PngBitBtn2Click"), [] { Fooldal()->PngBitBtn2Click(); });
    maintenancemenu::registerLaunchers();
}
