#include "components/libstartup.h"

#include "components/glyphs.h"
#include "components/gridlookstyles.h"
#include "components/rtools.h"
#include "components/zelkcompconfig.h"

namespace rlib {

namespace {
enum class Phase { NotStarted, Starting, Started, Ended };
Phase g_phase = Phase::NotStarted;
} // namespace

void LibraryStartup() {
    if (g_phase != Phase::NotStarted) return;
    g_phase = Phase::Starting;
    clearCreatedFormsList();
    SetConfigDefaults(GlobalCfg());
    InitGridLookStyles();
    GlobalGlyphs().LoadGlyphs();
    g_phase = Phase::Started;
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
