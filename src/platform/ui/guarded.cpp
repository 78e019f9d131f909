#include "platform/ui/guarded.h"

#include "platform/db/dberror.h"
#include "platform/ui/modal.h"

#include <exception>
#include <optional>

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

// Runs the handler; the text of its error, or none when it ran through.
std::optional<QString> errorOf(const std::function<void()>& handler) {
    try {
        handler();
        return std::nullopt;
    } catch (const db::DbError& e) {
        return describe(e);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Váratlan hiba történt.");
    }
}

} // namespace

bool guarded(const std::function<void()>& handler) {
    const std::optional<QString> error = errorOf(handler);
    if (!error) return true;
    showError(*error);
    return false;
}

bool EchoGuard::run(const std::function<void()>& handler) {
    if (m_showing) return false;
    const std::optional<QString> error = errorOf(handler);
    if (!error) {
        m_shown.reset();
        return true;
    }
    if (error == m_shown) return false;
    m_shown = error;
    m_showing = true;
    // The box's own event loop may delete the guard's owner.
    const std::shared_ptr<bool> alive = m_alive;
    showError(*error);
    if (*alive) m_showing = false;
    return false;
}

} // namespace ui
