#pragma once
// Links of the library's labels and anchors: only http, https and mailto
// links open (through the UI layer's shell-open seam); an anchor never
// launches a local file or program. Exported files go through ui::shellOpen.
#include <QString>
#include <QUrl>

namespace rlib {

// The link as a URL when it is an http, https or mailto link (blanks and one
// pair of surrounding quotes ignored), else an invalid URL.
QUrl allowedLinkUrl(const QString& link);
bool isAllowedLink(const QString& link);
// Opens an allowed link; false when refused or when the desktop failed.
bool shellOpenLink(const QString& link);
// Opens a file the program wrote (an existing document, never a program).
bool shellOpenFile(const QString& path);

} // namespace rlib
