#pragma once
// Program start: splash, look, title, the forms that live for the whole run
// created in their fixed order, then the main window.
#include <QString>

class QApplication;

namespace startup {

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
