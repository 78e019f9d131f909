// Forms and handlers of the application shell.
#include "app/dolgozom.h"
#include "app/fooldal.h"
#include "app/jelszobekeres.h"
#include "app/registry.h"
#include "data/adat.h"

void registerAppForms() {
    registry::addStartForm(QStringLiteral("Fooldal"), [] { return Fooldal = new TFooldal; });
    registry::addStartForm(QStringLiteral("adat"), [] { return adat = new Tadat; });
    registry::addStartForm(QStringLiteral("dolgozom"), [] { return dolgozom = new Tdolgozom; });
    registry::addStartForm(QStringLiteral("Jelszobekeres"), [] { return Jelszobekeres = new TJelszobekeres; });
}
