#pragma once
// The property file's ANSI code page: Windows-1250, the Central European page
// of the Hungarian desktop, used the same way for plain and compressed files.
#include <QByteArray>
#include <QString>

namespace rlib {

QString fromAnsi(const QByteArray& bytes);
// Characters outside the page become "?"; check fitsAnsi first.
QByteArray toAnsi(const QString& text);
bool fitsAnsi(const QString& text);

} // namespace rlib
