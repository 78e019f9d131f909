// Feeds arbitrary text to the dataset filter parser, binds it to a fixed set
// of typed fields and evaluates it over a few rows (NULLs, empty texts and
// texts of no-break spaces and soft hyphens among them). Any input must end in an expression or a DbError,
// never in a crash, a hang or another exception; where the fast path takes the expression, it must answer as
// the plain evaluation does, over the server's raw texts and over values alike.
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/filterexpr.h"
#include "platform/db/filterfast.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>

namespace {

struct FieldSpec {
    const char* name;
    db::FieldType type;
};
const FieldSpec kFields[] = {{"NEV", db::FieldType::String}, {"AR", db::FieldType::Float},
                             {"DB", db::FieldType::Integer}, {"SZURO", db::FieldType::Boolean},
                             {"DATUM", db::FieldType::Date}, {"IDO", db::FieldType::DateTime},
                             {"MEGJ", db::FieldType::Memo}};
constexpr int kFieldCount = int(sizeof kFields / sizeof kFields[0]);

QVariant cell(int row, int field) {
    switch (field) {
    case 0:
        return row == 0   ? QVariant(QStringLiteral("Alma"))
               : row == 1 ? QVariant(QString())
               : row == 3 ? QVariant(QString::fromUtf8("\uff21lma\u00a0"))
                          : QVariant();
    case 1:
        return row == 2 ? QVariant() : QVariant(1.5 * row - 1);
    case 2:
        return row == 1 ? QVariant() : QVariant(qint64(row * 7 - 3));
    case 3:
        return row == 2 ? QVariant() : QVariant(row == 0);
    case 4:
        return row == 1 ? QVariant() : QVariant(QDate(2019, 5, 1 + row));
    case 5:
        return row == 0 ? QVariant() : QVariant(QDateTime(QDate(2019, 5, 31), QTime(10, row)));
    case 6:
        return row == 2   ? QVariant(QStringLiteral("őszi\r\nbarack"))
               : row == 3 ? QVariant(QString::fromUtf8("\u00ad\u00a0"))
                          : QVariant();
    default:
        return QVariant();
    }
}

// The same cells as the server's raw texts.
const char* raw(int row, int field) {
    static const char* const cells[4][kFieldCount] = {
        {"Alma", "-1", "-3", "1", "2019-05-01", nullptr, nullptr},
        {"", "0.5", nullptr, "0", nullptr, "2019-05-31 10:01:00", nullptr},
        {nullptr, nullptr, "11", nullptr, "2019-05-03", "2019-05-31 10:02:00", "őszi\r\nbarack"},
        {"\uff21lma\u00a0", "3.5", "18", "0", "2019-05-04", "2019-05-31 10:03:00", "\u00ad\u00a0"},
    };
    return cells[row][field];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        auto e = db::FilterExpr::parse(text, [](const QString& name) {
            for (int i = 0; i < kFieldCount; ++i)
                if (name.compare(QLatin1String(kFields[i].name), Qt::CaseInsensitive) == 0) return i;
            return -1;
        });
        e->bindFieldTypes([](int f) { return kFields[f].type; });
        const auto fast = db::FastFilter::compile(*e, [](int f) { return kFields[f].type; });
        if (fast) (void)fast->range();
        for (int row = 0; row < 4; ++row) {
            const bool plain = e->eval([row](int f) { return cell(row, f); }, false);
            e->eval([row](int f) { return cell(row, f); }, true);
            if (!fast) continue;
            QVariant values[kFieldCount];
            for (int f = 0; f < kFieldCount; ++f)
                values[f] = cell(row, f);
            const auto fromValues = fast->eval([&](int f) {
                db::RawCell c;
                c.value = &values[f];
                return c;
            });
            const auto fromRaw = fast->eval([row](int f) {
                db::RawCell c;
                c.data = raw(row, f);
                c.len = c.data ? quint32(qstrlen(c.data)) : 0;
                return c;
            });
            if ((fromValues && *fromValues != plain) || (fromRaw && *fromRaw != plain)) __builtin_trap();
        }
    } catch (const db::DbError&) {
    }
    return 0;
}
