#pragma once
// What the files of the cursor layer share besides dataset.h: its messages
// and the value conversions and key texts that ordering, searching, editing
// and the master link compare by.
#include "platform/base/huformat.h"
#include "platform/db/dataset.h"

#include <utility>

namespace db::detail {

inline const QString kNotEditing = QStringLiteral("Az adattábla nincs szerkesztés vagy beszúrás módban.");
inline const QString kEmpty = QStringLiteral("Üres adattáblán ez a művelet nem végezhető el.");
inline const QString kClosed = QStringLiteral("Az adattábla nincs megnyitva.");

inline bool isTextType(FieldType t) {
    return t == FieldType::String || t == FieldType::Memo;
}

// A key comparison turned by the direction of the order's entry i.
inline int directed(int c, const std::vector<bool>& descending, size_t i) {
    return i < descending.size() && descending[i] ? -c : c;
}

// Converts a value to the storage type of a field; throws on bad text.
QVariant coerce(const FieldDef& f, const QVariant& v);

// Canonical text of a value for key comparisons.
inline QString keyText(const QVariant& v, FieldType type, bool ci, bool trimRight) {
    if (v.isNull()) return QString();
    switch (type) {
    case FieldType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LongWord:
        return QString::number(v.toLongLong());
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    default: {
        QString s = v.toString();
        if (trimRight) s = hu::withoutTrailingBlanks(s);
        return ci ? hu::foldCase(s) : s;
    }
    }
}

inline int compareKeyValues(const QVariant& a, const QVariant& b) {
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    switch (a.typeId()) {
    case QMetaType::QString: {
        int c = a.toString().compare(b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case QMetaType::QDate:
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    case QMetaType::QDateTime:
        return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
    case QMetaType::Bool:
        return int(a.toBool()) - int(b.toBool());
    default: {
        double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    }
}

} // namespace db::detail
