#include "platform/ui/guarded.h"

#include "platform/db/dberror.h"
#include "platform/ui/modal.h"

#include <exception>

namespace ui {

bool guarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const db::DbError& e) {
        showError(e.text());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        showError(QStringLiteral("Váratlan hiba történt."));
    }
    return false;
}

} // namespace ui
