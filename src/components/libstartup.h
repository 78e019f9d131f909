#pragma once
// Start-up and shut-down of the library's program-wide state, in a fixed
// order and once per run: the created-forms list, then the global
// configuration with its look styles and glyphs. Start-up also runs on the
// first use of GlobalCfg(), so a component created before the main window's
// explicit call already sees the defaults.
namespace rlib {

void LibraryStartup();
void LibraryShutdown();
bool LibraryStarted();

} // namespace rlib
