#pragma once
// Forms and launchers of the deliveries, made known to the shell.
void registerDeliveriesForms();
