/*
 * Turns the server's English error texts into Hungarian sentences. serverMessage picks a case by
 * error number and takes the column, value or key out of the text with regular expressions. A text
 * that does not fit its case's pattern breaks out of the switch and ends in the general message,
 * which carries the number and the original text, so no error is lost. duplicateEntry and
 * duplicateMessage can also be used on their own, by a caller that knows the columns of the key.
 */
#include "platform/db/servermessages.h"

#include <QRegularExpression>

namespace db {

namespace {

// The column of "... for column `db`.`table`.`column` at row 1" (MariaDB) or "... for column 'column'".
QString columnOf(const QString& text) {
    static const QRegularExpression quoted(QStringLiteral("column '([^']*)'"));
    static const QRegularExpression dotted(QStringLiteral("column ((?:`[^`]*`\\.)*)`([^`]*)`"));
    // The repeated group takes up the qualifying names, so `db`.`cikk`.`nev` yields nev. An empty
    // result means that no column was named, and callers test for it.
    if (const auto m = dotted.match(text); m.hasMatch()) return m.captured(2);
    if (const auto m = quoted.match(text); m.hasMatch()) return m.captured(1);
    return QString();
}

// What a value of the server's type name must be, said as a user says it.
QString typeWanted(const QString& type) {
    const QString t = type.toLower();
    // A substring test, so that integer, bigint and smallint all match; the names below are
    // compared whole.
    if (t.contains(QLatin1String("int"))) return QStringLiteral("egész számot vár");
    if (t == QLatin1String("decimal") || t == QLatin1String("double") || t == QLatin1String("float"))
        return QStringLiteral("számot vár");
    if (t == QLatin1String("date")) return QStringLiteral("dátumot vár");
    if (t == QLatin1String("datetime") || t == QLatin1String("timestamp") || t == QLatin1String("time"))
        return QStringLiteral("dátumot és időt vár");
    return QStringLiteral("más típusú értéket vár");
}

QString quoted(const QString& s) {
    return QStringLiteral("„%1”").arg(s);
}

} // namespace

// Splits the text into value and key. The first group is greedy, so "Duplicate entry 'O'Neil' for
// key 'nev'" gives O'Neil and nev, and the dot option lets the value span line breaks. Any other
// text gives nullopt.
std::optional<DuplicateEntry> duplicateEntry(const QString& serverText) {
    // The value may hold quotes itself: the key is the last quoted part.
    static const QRegularExpression re(QStringLiteral("^Duplicate entry '(.*)' for key '([^']*)'$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(serverText.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // A key such as cikk.nev is cut after its last dot to nev; a plain name stays whole.
    QString key = m.captured(2);
    // Servers that name the key as table.key.
    if (const int dot = int(key.lastIndexOf(QLatin1Char('.'))); dot >= 0) key = key.mid(dot + 1);
    return DuplicateEntry{m.captured(1), key};
}

// The wording depends on how many columns are known: none names the key instead, one names the
// column, several are listed as being duplicate together. Value and names go into one arg call,
// which replaces all places at once, so a "%1" inside a value stays as it is.
QString duplicateMessage(const QStringList& columns, const QString& value, const QString& key) {
    if (columns.isEmpty())
        return QStringLiteral(
                   "Ez az érték már szerepel a táblában: %1 (kulcs: %2). Semmi sem került mentésre.")
            .arg(quoted(value), key);
    if (columns.size() == 1)
        return QStringLiteral("A(z) %1 oszlopban már szerepel ez az érték: %2. Semmi sem került mentésre.")
            .arg(quoted(columns.front()), quoted(value));
    QStringList names;
    for (const QString& c : columns)
        names << quoted(c);
    return QStringLiteral("A(z) %1 oszlopok együtt már szerepelnek ezzel az értékkel: %2. Semmi sem került "
                          "mentésre.")
        .arg(names.join(QStringLiteral(", ")), quoted(value));
}

QString serverMessage(unsigned code, const QString& serverText) {
    using namespace servererror;
    const QString text = serverText.trimmed();
    const QString column = columnOf(text);
    switch (code) {
    case kDuplicateEntry:
        // The server's text names only the key, so no columns are passed on.
        if (const auto d = duplicateEntry(text)) return duplicateMessage({}, d->value, d->key);
        break;
    case kDataTooLong:
        if (!column.isEmpty())
            return QStringLiteral("A(z) %1 oszlopba írt érték hosszabb, mint amennyi elfér benne. Semmi sem "
                                  "került mentésre.")
                .arg(quoted(column));
        break;
    case kWrongValue:
    case kWrongValueOfType: {
        // Fits both "Incorrect integer value: 'abc' for column `db`.`cikk`.`ar` at row 1" and
        // "Truncated incorrect DOUBLE value: '12x'". The groups are the type name and the value;
        // the end anchor makes the greedy value group give back a column name in single quotes.
        static const QRegularExpression re(
            QStringLiteral("^(?:Truncated )?[Ii]ncorrect (\\S+) value: '(.*)'(?: for column .*)?$"),
            QRegularExpression::DotMatchesEverythingOption);
        const auto m = re.match(text);
        if (!m.hasMatch()) break;
        // Without a column the error may come from a comparison rather than a write, so this
        // sentence does not speak of saving.
        if (column.isEmpty())
            return QStringLiteral("Nem megfelelő érték: %1 (az adatbázis %2).")
                .arg(quoted(m.captured(2)), typeWanted(m.captured(1)));
        return QStringLiteral("A(z) %1 oszlopba nem írható ez az érték: %2 (az oszlop %3). Semmi sem került "
                              "mentésre.")
            .arg(quoted(column), quoted(m.captured(2)), typeWanted(m.captured(1)));
    }
    case kOutOfRange:
        if (!column.isEmpty())
            return QStringLiteral("A(z) %1 oszlopba írt szám kívül esik a tárolható tartományon. Semmi sem "
                                  "került mentésre.")
                .arg(quoted(column));
        break;
    case kTruncated:
        if (!column.isEmpty())
            return QStringLiteral("A(z) %1 oszlopba írt érték nem fér el benne. Semmi sem került mentésre.")
                .arg(quoted(column));
        break;
    case kNotNull: {
        static const QRegularExpression re(QStringLiteral("^Column '([^']*)' cannot be null"));
        if (const auto m = re.match(text); m.hasMatch())
            return QStringLiteral("A(z) %1 oszlop nem maradhat üres. Semmi sem került mentésre.")
                .arg(quoted(m.captured(1)));
        break;
    }
    case kNoDefault: {
        static const QRegularExpression re(QStringLiteral("^Field '([^']*)' doesn't have a default value"));
        if (const auto m = re.match(text); m.hasMatch())
            return QStringLiteral("A(z) %1 oszlopnak értéket kell adni. Semmi sem került mentésre.")
                .arg(quoted(m.captured(1)));
        break;
    }
    case kNoTable: {
        static const QRegularExpression re(QStringLiteral("^Table '([^']*)' doesn't exist"));
        // The server names the table with its database: 'adat.cikk' is shown as cikk.
        if (const auto m = re.match(text); m.hasMatch())
            return QStringLiteral("A(z) %1 adattábla nem létezik.")
                .arg(quoted(m.captured(1).section('.', -1)));
        break;
    }
    case kUnknownColumn: {
        // Not anchored at the end, so the clause the server names after the column is ignored.
        static const QRegularExpression re(QStringLiteral("^Unknown column '([^']*)'"));
        if (const auto m = re.match(text); m.hasMatch())
            return QStringLiteral("Ismeretlen oszlop: %1.").arg(quoted(m.captured(1)));
        break;
    }
    case kSyntax:
        return QStringLiteral("Hibás SQL utasítás.\n(%1)").arg(text);
    default:
        break;
    }
    // Code 0 is no server error number, so the text passes without the Hungarian lead.
    if (code == 0) return text;
    // The number is filled in first and the text last, so a "%" sequence in the server's text is
    // not taken for a place to fill.
    return QStringLiteral("Az adatbázis hibát jelzett (%1).\n(%2)").arg(code).arg(text);
}

} // namespace db
