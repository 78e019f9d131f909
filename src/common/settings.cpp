/*
 * Keeps one settings object for the whole process, built with its member defaults on the first
 * call and shared by later callers.
 */
#include "common/settings.h"

#include <QFile>

namespace session {

Settings& current() {
    static Settings settings;
    return settings;
}

QString footerText() {
    return QStringLiteral("DomuSoft program  www.domusoft.hu  Tel.: +36 1 555 0199  "
                          "E-mail: info@domusoft.hu  V 2.2.2 ");
}

bool isDeveloperMachine() {
    return QFile::exists(QStringLiteral("fejleszto.flag"));
}

} // namespace session
