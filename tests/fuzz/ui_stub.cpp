// The archive component's two message boxes, answered without a window.
#include "platform/ui/modal.h"

namespace ui {
void showError(const QString&, const QString&) {}
bool askOkCancel(const QString&, const QString&, MsgIcon) {
    return false;
}
} // namespace ui
