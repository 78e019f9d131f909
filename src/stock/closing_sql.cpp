#include "stock/closing_sql.h"

#include "stock/movement_journal.h"

namespace stock {

void insertLiteralRows(db::Connection& conn, const QString& table, const QStringList& columns,
                       const QStringList& rows) {
    QStringList quoted;
    for (const QString& c : columns)
        quoted << db::Connection::quoteIdent(c);
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                             .arg(db::Connection::quoteIdent(table), quoted.join(QLatin1Char(',')));
    constexpr int kSlice = 2000;
    for (int from = 0; from < rows.size(); from += kSlice)
        conn.exec(head + rows.mid(from, kSlice).join(QLatin1Char(',')));
}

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
