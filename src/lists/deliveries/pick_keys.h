#pragma once
// Keys of the read-only grids the delivery forms choose from.
#include <QDialog>
#include <QKeyEvent>

#include <functional>

namespace deliveries {

// Enter and Escape close the dialog accepted; a printable character typed
// without modifiers (Shift aside) goes to `search`.
inline std::function<bool(QKeyEvent&)> pickKeys(QDialog* dialog, std::function<void(QChar)> search) {
    return [dialog, search = std::move(search)](QKeyEvent& key) {
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape) {
            dialog->done(QDialog::Accepted);
            return true;
        }
        if (!key.text().isEmpty() && key.text().at(0).isPrint() &&
            (key.modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
            search(key.text().at(0));
            return true;
        }
        return false;
    };
}

} // namespace deliveries
