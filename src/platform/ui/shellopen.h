#pragma once
// Opening documents with the desktop: the files the program wrote (local
// files that exist) and http, https and mailto links. Nothing else is
// launched: no programs, no scripts, no other link kinds.
#include <QString>
#include <QUrl>

#include <functional>

namespace ui {

// The URL the target would be opened as, or an empty URL when it is refused.
QUrl shellOpenUrl(const QString& target);
bool isShellOpenAllowed(const QString& target);
// Opens an allowed target with the desktop's default program; false when refused or failed.
bool shellOpen(const QString& target);

// What actually opens a URL (QDesktopServices by default). Tests install a
// recorder; returns the previous opener. An empty function restores the default.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener setUrlOpener(UrlOpener opener);

} // namespace ui
