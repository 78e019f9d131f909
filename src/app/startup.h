#pragma once
// Program start: splash, look, title, the forms that live for the whole run
// created in their fixed order, then the main window.
#include <QString>

class QApplication;

namespace startup {

// Begins the database server's start on its own thread, to run while Qt and
// the main window come up: only in a working directory this program holds
// (its lock taken), with a usable database name and no restore waiting.
void startServerEarly();
// Creates the start set and shows the main window. Returns false when the
// program cannot go on (the reason has been shown to the user).
bool start(QApplication& app);
// Frees the start set (the database server keeps running).
void closeForms();
// Frees the start set and stops the database server.
void finish();
// Start, message loop, finish: the program's exit code.
int run(QApplication& app);

} // namespace startup
