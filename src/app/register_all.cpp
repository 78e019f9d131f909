/*
 * Calls the subsystems' registration functions in a fixed order, once per process: the flag is set
 * before the first call, so any later call returns immediately.
 */
#include "app/register_all.h"

#include "master/register_colrecipes.h"
#include "master/register_recipes.h"

namespace registry {

void registerAll() {
    static bool done = false;
    if (done) return;
    done = true;
    registerAppForms();
    registerBackupForms();
    registerMasterForms();
    registerArticleForms();
    registerRecipeForms();
    registerColumnRecipeForms();
    registerStockForms();
    registerMenusForms();
    registerListsForms();
    registerMenuprintForms();
}

} // namespace registry
