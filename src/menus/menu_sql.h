#pragma once
// Small SQL text helpers of the menu routines.
#include <QString>
#include <QStringList>

namespace menus {

// "?, ?, ?" for n bound values.
inline QString placeholders(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace menus
