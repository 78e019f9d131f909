#pragma once
// Small SQL text helpers of the menu routines.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace menus {

// "?, ?, ?" for n bound values.
inline QString placeholders(qsizetype n) {
    return db::Connection::placeholders(n);
}

} // namespace menus
