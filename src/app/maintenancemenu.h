#pragma once
// The launchers of the technical menu's maintenance items, the schema
// corrections, the table browser and the settings form: each asks what its
// item asks, checks the answers, runs the operation and tells the result.
namespace maintenancemenu {

// Registers every launcher of these items under its menu handler name.
void registerLaunchers();

} // namespace maintenancemenu
