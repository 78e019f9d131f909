// Partner, article, work-number and employee forms, made known to the shell.
#include "app/registry.h"

void registerArticleForms() {}
