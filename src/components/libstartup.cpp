/*
 * Brings the library's program-wide state up and down through a phase that only moves forward, so
 * neither routine does its work twice and nothing starts again after shut-down.
 */
#include "components/libstartup.h"

#include "components/glyphs.h"
#include "components/gridlookstyles.h"
#include "components/rtools.h"
#include "components/zelkcompconfig.h"

#include <QCoreApplication>

#include <cstdlib>

namespace rlib {

namespace {
enum class Phase { NotStarted, Starting, Started, Ended };
Phase g_phase = Phase::NotStarted;
} // namespace

void LibraryStartup() {
    if (g_phase != Phase::NotStarted) return;
    // Set before any work: the first use of GlobalCfg() calls start-up too, and that nested call
    // must return at once.
    g_phase = Phase::Starting;
    clearCreatedFormsList();
    SetConfigDefaults(GlobalCfg());
    InitGridLookStyles();
    GlobalGlyphs().LoadGlyphs();
    g_phase = Phase::Started;
    // Shut-down runs once at the end of the run, after the last form is gone.
    if (QCoreApplication::instance())
        qAddPostRoutine(LibraryShutdown);
    else
        std::atexit(LibraryShutdown);
}

void LibraryShutdown() {
    if (g_phase != Phase::Started) return;
    GlobalGlyphs().FreeGlyphs();
    clearCreatedFormsList();
    g_phase = Phase::Ended;
}

bool LibraryStarted() {
    return g_phase == Phase::Started;
}

} // namespace rlib
