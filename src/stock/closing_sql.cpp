#include "stock/closing_sql.h"

#include "stock/movement_journal.h"

namespace stock {

QString textLiteral(const db::Connection& conn, const QString& text, int width) {
    if (text.isNull()) return QStringLiteral("NULL");
    return conn.quote(text.left(width));
}

QString chopTrailing(const QString& text) {
    QString s = text;
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

QString storeArticleKey(const QString& store, const QString& code) {
    return articleKey(store) + QChar(0x1f) + articleKey(code);
}

} // namespace stock
