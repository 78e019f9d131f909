// Column recipes, made known to the shell.
#include "master/register_colrecipes.h"

#include "common/launch.h"
#include "common/registry.h"
#include "master/receptek_korcsop.h"
#include "master/receptimp_korcsop.h"

void registerColumnRecipeForms() {
    // Both forms are made for the button's use and freed afterwards; the browser is shown.
    registry::addLauncher(QStringLiteral("ButtonClick"),
                          [] { launch::onDemand({}, receptek_korcsop, receptimp_korcsop); });
}
