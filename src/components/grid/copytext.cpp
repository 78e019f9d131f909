#include "components/grid/copytext.h"

#include "platform/base/huformat.h"

#include "components/liberror.h"

QString CopyTextCell(const QString& text) {
    if (!text.contains('\n') && !text.contains('\r') && !text.contains('"') && !text.contains('\t'))
        return text;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace('"', QStringLiteral("\"\""));
    return '"' + t + '"';
}

QString CopyTextLine(const QStringList& cells) {
    QStringList quoted;
    quoted.reserve(cells.size());
    for (const QString& c : cells)
        quoted << CopyTextCell(c);
    return quoted.join('\t') + QStringLiteral("\r\n");
}

QList<QStringList> ReadCopyText(const QString& text) {
    QString t = text;
    if (t.endsWith(QLatin1String("\r\n")))
        t.chop(2);
    else if (t.endsWith('\n'))
        t.chop(1);
    QList<QStringList> lines;
    if (t.isEmpty()) return lines;
    QStringList line;
    const int n = int(t.size());
    int i = 0;
    for (;;) {
        QString cell;
        if (i < n && t.at(i) == '"') {
            const int start = i++;
            for (;;) {
                if (i >= n)
                    throw ELibError(
                        QStringLiteral("Hibás beillesztett szöveg: a %1. sor idézőjele nincs lezárva.")
                            .arg(lines.size() + 1));
                const QChar c = t.at(i++);
                if (c == '"') {
                    if (i < n && t.at(i) == '"') {
                        cell += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                // The copy wrote each CR LF as LF: every LF is one again. A CR
                // before it is a character of its own ("a CR CR LF b").
                if (c == '\n') cell += '\r';
                cell += c;
            }
            if (i < n && t.at(i) != '\t' && t.at(i) != '\n' &&
                !(t.at(i) == '\r' && i + 1 < n && t.at(i + 1) == '\n'))
                throw ELibError(
                    QStringLiteral("Hibás beillesztett szöveg: a %1. sorban szöveg áll a záró idézőjel "
                                   "után (%2).")
                        .arg(lines.size() + 1)
                        .arg(t.mid(start, 20)));
        } else {
            while (i < n && t.at(i) != '\t' && t.at(i) != '\n' &&
                   !(t.at(i) == '\r' && i + 1 < n && t.at(i + 1) == '\n'))
                cell += t.at(i++);
        }
        line << cell;
        if (i >= n) break;
        if (t.at(i) == '\t') {
            ++i;
            continue;
        }
        i += t.at(i) == '\r' ? 2 : 1; // the line ends
        lines << line;
        line.clear();
    }
    lines << line;
    return lines;
}

QString PastedNumberText(const QString& cell) {
    QString t = cell;
    t.remove(' ');
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    return t;
}

bool PastedDateTime(const QString& cell, QDateTime& value) {
    value = QDateTime();
    const QString t = cell.trimmed();
    if (t.isEmpty()) return true;
    qsizetype split = t.indexOf(u' ');
    if (split < 0) split = t.indexOf(u'T');
    const auto day = hu::parseDate(split < 0 ? t : t.left(split));
    if (!day) return false;
    QTime time(0, 0);
    if (split >= 0) {
        const QString rest = t.mid(split + 1).trimmed();
        time = QTime::fromString(rest, QStringLiteral("H:mm:ss"));
        if (!time.isValid()) time = QTime::fromString(rest, QStringLiteral("H:mm"));
        if (!time.isValid()) time = QTime::fromString(rest, QStringLiteral("H:mm:ss.zzz"));
        if (!time.isValid()) return false;
    }
    value = QDateTime(*day, time);
    return true;
}
