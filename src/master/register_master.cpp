// Forms and handlers of this subsystem, made known to the shell.
#include "app/registry.h"

void registerMasterForms() {}
