// Forms and handlers of this subsystem, made known to the shell.
#include "app/registry.h"

// The stock, closing and period lists of the Lists and Closing menus.
#include "lists/stock/list_launch.h"

void registerListsForms() {
    registerStockListsForms();
}
