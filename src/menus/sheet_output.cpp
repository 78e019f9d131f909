/*
 * Handles the file side of the menu spreadsheets: makes a base name from typed text, opens a
 * template, saves a filled book and opens the written file. Template and folder failures are
 * thrown as sheet::SheetError with the path in the text, while a missing written file is shown as
 * a warning.
 */
#include "menus/sheet_output.h"

#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/modal.h"
#include "platform/ui/shellopen.h"

#include <QDir>
#include <QFileInfo>

namespace menus {

QString safeBaseName(const QString& typed, const QString& fallback) {
    QString name = typed;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringLiteral(":*?\"<>|").contains(c)) c = QLatin1Char('_');
    auto trimEnds = [](QString& s) {
        while (!s.isEmpty() && (s.front().isSpace() || s.front() == QLatin1Char('.')))
            s.remove(0, 1);
        while (!s.isEmpty() && (s.back().isSpace() || s.back() == QLatin1Char('.')))
            s.chop(1);
    };
    // Trailing blanks must go first, or the extension would not be found at the end.
    trimEnds(name);
    for (const char* ext : {".xlsx", ".xls"})
        if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) {
            name.chop(qsizetype(qstrlen(ext)));
            break;
        }
    // Taking off the extension can bare new blanks or dots, as in "terv .xlsx".
    trimEnds(name);
    return name.isEmpty() ? fallback : name;
}

QString SheetResult::failureText() const {
    return path + QStringLiteral(": ") + reason;
}

sheet::Workbook openTemplate(const QString& folder, const QString& fileName) {
    const QString path = folder + QLatin1Char('/') + fileName;
    if (!QFileInfo(path).isFile())
        throw sheet::SheetError(QStringLiteral("A minta táblázat nem található: %1").arg(path));
    try {
        return sheet::Workbook(path);
    } catch (const sheet::SheetError& e) {
        // Thrown anew so that the message names the template as well as the reason.
        throw sheet::SheetError(
            QStringLiteral("A minta táblázat (%1) nem olvasható: %2").arg(path, e.text()));
    }
}

void saveWorkbook(sheet::Workbook& book, const QString& path) {
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        throw sheet::SheetError(QStringLiteral("A mappa nem hozható létre: %1").arg(folder));
    book.save(path);
}

bool openWrittenFile(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile()) {
        ui::showWarning(QStringLiteral("A fájl nem létezik: %1").arg(path));
        return false;
    }
    return ui::shellOpen(file.absoluteFilePath());
}

} // namespace menus
