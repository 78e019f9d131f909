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

void registerAppForms() {
    using registry::addStartForm;
    addStartForm(QStringLiteral("Fooldal"), [] { return new TFooldal; });
    addStartForm(QStringLiteral("adat"), [] { return new Tadat; });
    addStartForm(QStringLiteral("dolgozom"), [] { return new Tdolgozom; });
    addStartForm(QStringLiteral("Jelszobekeres"), [] { return new TJelszobekeres; });
    // The parameter dialogs live for the whole run and keep their values.
    addStartForm(QStringLiteral("evho"), [] { return new Tevho; });
    addStartForm(QStringLiteral("datumtolig"), [] { return new Tdatumtolig; });
    addStartForm(QStringLiteral("hettolig"), [] { return new Thettolig; });
    addStartForm(QStringLiteral("szamlaszamtol_ig"), [] { return new Tszamlaszamtol_ig; });
    addStartForm(QStringLiteral("inputdlg1"), [] { return new Tinputdlg1; });
    addStartForm(QStringLiteral("datumtol"), [] { return new Tdatumtol; });
    addStartForm(QStringLiteral("munkaszamtolig"), [] { return new Tmunkaszamtolig; });
    addStartForm(QStringLiteral("inputdlg1_tapkalk"), [] { return new Tinputdlg1_tapkalk; });
    addStartForm(QStringLiteral("datumtol_etktip"), [] { return new Tdatumtol_etktip; });
    addStartForm(QStringLiteral("datumtol_etktip_kisz"), [] { return new Tdatumtol_etktip_kisz; });

    using registry::addLauncher;
    addLauncher(QStringLiteral("Sug1Click"), [] { Fooldal()->Sug1Click(); });
    addLauncher(QStringLiteral("Vge1Click"), [] { Fooldal()->Vge1Click(); });
    addLauncher(QStringLiteral("Button15Click"), [] { Fooldal()->Button15Click(); });
    addLauncher(QStringLiteral("btn_grafikaClick"), [] { Fooldal()->btn_grafikaClick(); });
    addLauncher(QStringLiteral("PngBitBtn2Click"), [] { Fooldal()->PngBitBtn2Click(); });
    maintenancemenu::registerLaunchers();
}
