// Forms and handlers of the backups, made known to the shell.
#include "app/registry.h"

void registerBackupForms() {}
