/*
 * Maps a help name to a page and opens it, warning and returning false when the file is missing or
 * cannot be opened.
 */
#include "platform/ui/help.h"

#include "platform/ui/modal.h"
#include "platform/ui/shellopen.h"

#include <QDir>
#include <QFileInfo>

namespace ui {

QString helpPagePath(const QString& name) {
    // Drops any directory and only the last suffix: "x/a.b.hlp" gives "a.b".
    const QString base = QFileInfo(name.trimmed()).completeBaseName();
    return QDir::current().absoluteFilePath(base + QStringLiteral(".html"));
}

bool showHelp(const QString& name) {
    const QString page = helpPagePath(name);
    if (!QFileInfo(page).isFile()) {
        showWarning(QStringLiteral("A súgó nem található: %1").arg(QFileInfo(page).fileName()));
        return false;
    }
    if (shellOpen(page)) return true;
    showWarning(QStringLiteral("A súgó nem nyitható meg: %1").arg(QFileInfo(page).fileName()));
    return false;
}

} // namespace ui
