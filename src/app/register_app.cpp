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
    addStartForm(QStringLiteral("Fooldal"), [] { return Fooldal = new TFooldal; });
    addStartForm(QStringLiteral("adat"), [] { return adat = new Tadat; });
    addStartForm(QStringLiteral("dolgozom"), [] { return dolgozom = new Tdolgozom; });
    addStartForm(QStringLiteral("Jelszobekeres"), [] { return Jelszobekeres = new TJelszobekeres; });
    // The parameter dialogs live for the whole run and keep their values.
    addStartForm(QStringLiteral("evho"), [] { return evho = new Tevho; });
    addStartForm(QStringLiteral("datumtolig"), [] { return datumtolig = new Tdatumtolig; });
    addStartForm(QStringLiteral("hettolig"), [] { return hettolig = new Thettolig; });
    addStartForm(QStringLiteral("szamlaszamtol_ig"), [] { return szamlaszamtol_ig = new Tszamlaszamtol_ig; });
    addStartForm(QStringLiteral("inputdlg1"), [] { return inputdlg1 = new Tinputdlg1; });
    addStartForm(QStringLiteral("datumtol"), [] { return datumtol = new Tdatumtol; });
    addStartForm(QStringLiteral("munkaszamtolig"), [] { return munkaszamtolig = new Tmunkaszamtolig; });
    addStartForm(QStringLiteral("inputdlg1_tapkalk"),
                 [] { return inputdlg1_tapkalk = new Tinputdlg1_tapkalk; });
    addStartForm(QStringLiteral("datumtol_etktip"), [] { return datumtol_etktip = new Tdatumtol_etktip; });
    addStartForm(QStringLiteral("datumtol_etktip_kisz"),
                 [] { return datumtol_etktip_kisz = new Tdatumtol_etktip_kisz; });

    using registry::addLauncher;
    addLauncher(QStringLiteral("Sug1Click"), [] { Fooldal->Sug1Click(); });
    addLauncher(QStringLiteral("Vge1Click"), [] { Fooldal->Vge1Click(); });
    addLauncher(QStringLiteral("Button15Click"), [] { Fooldal->Button15Click(); });
    addLauncher(QStringLiteral("btn_grafikaClick"), [] { Fooldal->btn_grafikaClick(); });
    addLauncher(QStringLiteral("PngBitBtn2Click"), [] { Fooldal->PngBitBtn2Click(); });
    maintenancemenu::registerLaunchers();
}
