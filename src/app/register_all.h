#pragma once
// The shell calls each subsystem's registration (common/registry.h) once.

namespace registry {
void registerAll();
} // namespace registry

// Registration functions, one per subsystem, each in its own folder.
void registerAppForms();
void registerBackupForms();
void registerMasterForms();
void registerArticleForms();
void registerStockForms();
void registerMenusForms();
void registerListsForms();
void registerMenuprintForms();
