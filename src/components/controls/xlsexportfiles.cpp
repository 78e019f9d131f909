/*
 * Builds the names that exported workbooks get on disk and checks zoom percentages. The text from
 * readableBase is suited as the base for excelbeTarget, which creates the folder and returns a
 * path with no file on it yet; writing the workbook is left to the caller.
 */
#include "components/controls/xlsexportfiles.h"

#include "platform/db/table.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace xlsfiles {

QString xlsxName(const QString& path) {
    if (path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive)) return path + QLatin1Char('x');
    return path;
}

QString readableBase(const QString& title, const db::DataSet* ds) {
    QString base = title;
    if (base.trimmed().isEmpty())
        if (const auto* t = dynamic_cast<const db::Table*>(ds)) base = t->tableName();
    // Control characters go too; simplified() then joins the blanks, so "a/b: c" gives "a b c".
    base.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")), QStringLiteral(" "));
    base = base.simplified().left(60).trimmed();
    return base.isEmpty() ? QStringLiteral("tablazat") : base;
}

QString excelbeTarget(const QString& base) {
    QDir().mkpath(QStringLiteral("excelbe"));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd_HH.mm.ss"));
    QString path = QStringLiteral("excelbe/%1 %2.xlsx").arg(base, stamp);
    // A second export within the same second gets " (2)", the next one " (3)".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QStringLiteral("excelbe/%1 %2 (%3).xlsx").arg(base, stamp).arg(n);
    return path;
}

bool zoomInRange(int percent) {
    return percent >= 10 && percent <= 400;
}

QString zoomError(int percent) {
    return QStringLiteral("Hibás nagyítás: %1 százalék (10 és 400 között lehet).").arg(percent);
}

} // namespace xlsfiles
