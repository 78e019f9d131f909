#include "platform/ui/guarded.h"

#include "platform/db/dberror.h"
#include "platform/ui/modal.h"

#include <exception>

namespace ui {

namespace {

// A damaged MyISAM table: the server's text alone tells the user nothing.
QString describe(const db::DbError& e) {
    switch (e.code()) {
    case 126:  // incorrect key file
    case 127:  // record file crashed
    case 134:  // record was already deleted (or record file crashed)
    case 144:  // crashed and last repair failed
    case 145:  // marked as crashed and should be repaired
    case 1034: // incorrect key file for table
    case 1194: // marked as crashed and should be repaired
    case 1195: // marked as crashed and last repair failed
        return QStringLiteral("Sérült adattábla, a program nem tudja olvasni.\n"
                              "Lépjen ki a programból és indítsa újra: induláskor a program megvizsgálja és "
                              "kijavítja a sérült táblákat. Ha a hiba ismétlődik, töltse vissza a legutóbbi "
                              "adatmentést.\n(%1)")
            .arg(e.serverText().isEmpty() ? e.text() : e.serverText());
    default:
        return e.text();
    }
}

} // namespace

bool guarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const db::DbError& e) {
        showError(describe(e));
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        showError(QStringLiteral("Váratlan hiba történt."));
    }
    return false;
}

} // namespace ui
