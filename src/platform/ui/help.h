#pragma once
// The help pages: "<name>.html" in the working directory, opened in the
// desktop's browser. "pelvar", "pelvar.hlp" and "pelvar.HLP" all name
// "pelvar.html".
#include <QString>

namespace ui {

// The page's path in the working directory.
QString helpPagePath(const QString& name);
// Opens the page; a missing page gives a message and false.
bool showHelp(const QString& name);

} // namespace ui
