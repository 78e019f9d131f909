/*
 * Adds an open-file dialog to PathEdit: choose() starts it at the current file, or the initial
 * folder when none is entered, and pathChanged is passed on as fileNameChanged.
 */
#include "platform/ui/filenameedit.h"

#include "platform/ui/modal.h"

#include <QFileInfo>

namespace ui {

FileNameEdit::FileNameEdit(QWidget* parent) : PathEdit(parent) {
    connect(this, &PathEdit::pathChanged, this, &FileNameEdit::fileNameChanged);
}

QString FileNameEdit::choose() const {
    QString dir = m_initialDir;
    if (!fileName().isEmpty()) dir = QFileInfo(fileName()).absoluteFilePath();
    return chooseOpenFile(dialogTitle(), dir, qtFilter(m_filter));
}

QString FileNameEdit::qtFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|'))) return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Pairs are read two at a time, so a last description without a pattern is dropped.
    // "Images|*.png;*.jpg" gives "Images (*.png *.jpg)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns =
            parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses of each entry.
        out << parts[i].trimmed() + QStringLiteral(" (") + patterns.trimmed() + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace ui

#include "moc_filenameedit.cpp"
