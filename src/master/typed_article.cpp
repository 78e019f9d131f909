/*
 * Resolves a typed article code against cikktorzs in two passes, whole code first and then
 * beginning of a code, and supplies the short-code expansion and the refusal message. The look-up
 * only reports its result; acting on it is up to the caller.
 */
#include "master/typed_article.h"

#include "platform/base/huformat.h"

namespace articles {

// An empty text returns at once as Empty, without a query. The exact pass has to come first: "A1"
// may be a code and also begin "A10".
TypedCode lookUpTypedCode(db::Connection& conn, const QString& typed) {
    TypedCode t;
    t.typed = typed.trimmed();
    if (t.typed.isEmpty()) return t;
    // The server's match ignores accents as well; each candidate is checked again here.
    auto exact =
        conn.select(QStringLiteral("SELECT KOD FROM cikktorzs WHERE KOD = ? ORDER BY id"), {t.typed});
    // If several rows hold the same code, the lowest id decides.
    for (size_t i = 0; i < exact->rowCount(); ++i)
        if (hu::sameKey(exact->value(i, 0).toString(), t.typed)) {
            t.match = TypedCode::Match::Exact;
            t.code = exact->value(i, 0).toString();
            return t;
        }
    const QString folded = hu::foldCase(t.typed);
    // The typed text is escaped, so a typed % or _ is looked for as itself and only the appended %
    // is a wildcard.
    auto begins = conn.select(QStringLiteral("SELECT KOD FROM cikktorzs WHERE KOD LIKE ? ORDER BY KOD, id"),
                              {db::Connection::likeEscaped(t.typed) + QLatin1Char('%')});
    for (size_t i = 0; i < begins->rowCount(); ++i) {
        const QString kod = begins->value(i, 0).toString();
        if (!hu::foldCase(kod).startsWith(folded)) continue;
        t.match = TypedCode::Match::Prefix;
        t.code = kod;
        return t;
    }
    t.match = TypedCode::Match::Unknown;
    return t;
}

// "123456" becomes "00000123456"; a text of any other length is returned merely trimmed.
QString completedCode(const QString& typed) {
    const QString code = typed.trimmed();
    return code.size() == 6 ? QStringLiteral("00000") + code : code;
}

QString unknownCodeMessage(const QString& code) {
    return QStringLiteral("A(z) %1 cikkszám nincs a cikktörzsben.").arg(code.trimmed());
}

} // namespace articles
