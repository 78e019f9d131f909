/*
 * Passes the grid's copy text to the spreadsheet layer's codec, turning its SheetError into
 * ELibError, and reads pasted numbers and date-times.
 */
#include "components/grid/copytext.h"

#include "platform/base/huformat.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/tabtext.h"

#include "components/liberror.h"

// The codec is the spreadsheet layer's own: the export's clipboard wrappers
// read and write the same text.
QString CopyTextCell(const QString& text) {
    return sheet::tabTextCell(text);
}

QString CopyTextLine(const QStringList& cells) {
    return sheet::tabTextLine(cells);
}

QList<QStringList> ReadCopyText(const QString& text) {
    try {
        return sheet::readTabText(text);
    } catch (const sheet::SheetError& e) {
        throw ELibError(e.text());
    }
}

QString PastedNumberText(const QString& cell) {
    QString t = cell;
    t.remove(' ');
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    return t;
}

bool PastedDateTime(const QString& cell, QDateTime& value) {
    // Cleared first, so a false result leaves an invalid value behind.
    value = QDateTime();
    const QString t = cell.trimmed();
    if (t.isEmpty()) return true;
    qsizetype split = t.indexOf(u' ');
    // The "T" form is tried only when there is no blank; without either, the whole text is the
    // date and the time is midnight.
    if (split < 0) split = t.indexOf(u'T');
    const auto day = hu::parseDate(split < 0 ? t : t.left(split));
    if (!day) return false;
    QTime time(0, 0);
    if (split >= 0) {
        const QString rest = t.mid(split + 1).trimmed();
        // The formats are tried in turn, so "8:05", "8:05:30" and "8:05:30.250" are all accepted.
        time = QTime::fromString(rest, QStringLiteral("H:mm:ss"));
        if (!time.isValid()) time = QTime::fromString(rest, QStringLiteral("H:mm"));
        if (!time.isValid()) time = QTime::fromString(rest, QStringLiteral("H:mm:ss.zzz"));
        if (!time.isValid()) return false;
    }
    value = QDateTime(*day, time);
    return true;
}
