/*
 * Caps the characters a line edit accepts, either at a given width or at the size of a string
 * column looked up through the connection.
 */
#include "platform/ui/columnlimit.h"

namespace ui {

void limitToWidth(QLineEdit* edit, int width) {
    // QLineEdit's own default: as good as no limit.
    edit->setMaxLength(width > 0 ? width : 32767);
}

int fieldWidth(const db::Field& f) {
    return f.isValid() && f.type() == db::FieldType::String ? f.size() : 0;
}

void limitToColumn(QLineEdit* edit, db::Connection& conn, const QString& table, const QString& column) {
    int width = 0;
    for (const db::ColumnInfo& c : conn.columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0 && c.type == db::FieldType::String)
            width = c.size;
    // A size of 40 gives 40; a width still 0 gives 32767.
    limitToWidth(edit, width);
}

} // namespace ui
