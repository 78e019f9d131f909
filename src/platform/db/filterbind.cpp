// Binding of filter literals to field types (see FilterExpr::bindFieldTypes).
#include "platform/base/huformat.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/filterexpr_p.h"

#include <QRegularExpression>

#include <cmath>

namespace db {

namespace {

using Node = FilterExpr::Node;

QString shown(const QVariant& v) {
    return v.isNull() ? QStringLiteral("NULL") : v.toString();
}

// Converts a literal to its field's type once, at binding, so bad text is refused when the filter
// is set and not while rows are judged. Null passes through unchanged.
QVariant bindLiteral(const QVariant& lit, FieldType type) {
    if (lit.isNull()) return lit;
    const bool isText = lit.typeId() == QMetaType::QString;
    switch (type) {
    case FieldType::Date:
    case FieldType::DateTime: {
        // A literal that is not text, such as a bare number, is refused for a date field too.
        const auto dt = isText ? parseFilterDateTime(lit.toString()) : std::nullopt;
        if (!dt) throw DbError(QStringLiteral("Hibás dátum a szűrőfeltételben: '%1'.").arg(shown(lit)));
        // '2024.03.05' becomes a plain date, while '2024.03.05 10:30' keeps its time even for a
        // Date field.
        if (type == FieldType::Date && dt->time() == QTime(0, 0)) return dt->date();
        return *dt;
    }
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LongWord: {
        if (!isText) return lit;
        const auto n = hu::parseNumber(lit.toString());
        // Infinite and NaN results are refused along with unreadable text.
        if (!n || !std::isfinite(*n))
            throw DbError(QStringLiteral("Hibás szám a szűrőfeltételben: '%1'.").arg(lit.toString()));
        return *n;
    }
    case FieldType::Boolean: {
        if (!isText) return lit;
        const QString s = lit.toString().trimmed().toLower();
        static const QStringList yes{QStringLiteral("true"), QStringLiteral("igen"), QStringLiteral("i"),
                                     QStringLiteral("t"), QStringLiteral("1")};
        static const QStringList no{QStringLiteral("false"), QStringLiteral("nem"), QStringLiteral("n"),
                                    QStringLiteral("f"), QStringLiteral("0")};
        if (yes.contains(s)) return true;
        if (no.contains(s)) return false;
        throw DbError(QStringLiteral("Hibás logikai érték a szűrőfeltételben: '%1'.").arg(lit.toString()));
    }
    default:
        return lit;
    }
}

// Takes the owning pointer by reference because a comparison with a blank text is replaced by
// another node in place.
void bindNode(std::unique_ptr<Node>& n, const FilterExpr::FieldTyper& typeOf) {
    if (!n) return;
    switch (n->kind) {
    case Node::Or:
    case Node::And:
    case Node::Not:
        // The child slots are visited whichever of the three kinds this is; unused ones are null
        // and return at once.
        bindNode(n->a, typeOf);
        bindNode(n->b, typeOf);
        for (auto& item : n->items)
            bindNode(item, typeOf);
        return;
    case Node::Compare: {
        // The field may stand on either side. Between two fields the left one gives the type and
        // there is no literal to convert.
        Node* field =
            n->a->kind == Node::FieldRef ? n->a.get() : (n->b->kind == Node::FieldRef ? n->b.get() : nullptr);
        Node* lit =
            n->a->kind == Node::Literal ? n->a.get() : (n->b->kind == Node::Literal ? n->b.get() : nullptr);
        if (!field) return;
        const FieldType type = typeOf(field->field);
        const bool equality = n->op == QLatin1String("=") || n->op == QLatin1String("<>");
        if (lit) {
            // Has to come before bindLiteral, which would refuse '' as a bad date or number. With
            // other operators, such as <, a blank text does go there.
            if (equality && lit->literal.typeId() == QMetaType::QString &&
                isBlankFilterText(lit->literal.toString())) {
                // A blank text is the blank cell: NULL, '' and blanks alike.
                auto isNull = std::make_unique<Node>();
                isNull->kind = Node::IsNull;
                // Moved out while the old comparison is still alive; its op is read once more
                // below.
                isNull->a = std::move(n->a->kind == Node::FieldRef ? n->a : n->b);
                if (n->op == QLatin1String("<>")) {
                    auto no = std::make_unique<Node>();
                    no->kind = Node::Not;
                    // So field <> '' becomes Not(IsNull(field)).
                    no->a = std::move(isNull);
                    n = std::move(no);
                } else {
                    n = std::move(isNull);
                }
                // The old node is gone, and lit with it, so nothing below may run.
                return;
            }
            lit->literal = bindLiteral(lit->literal, type);
        }
        if (type == FieldType::String || type == FieldType::Memo) {
            n->foldCase = true;
            // The weights of the literal are worked out once here instead of for each row.
            if (lit && lit->literal.typeId() == QMetaType::QString)
                n->literalText = FilterTextWeights(lit->literal.toString());
        }
        return;
    }
    // The pattern is left as written; just the case folding is set, and that for a text field on
    // the left.
    case Node::Like:
        if (n->a->kind == Node::FieldRef) {
            const FieldType type = typeOf(n->a->field);
            if (type == FieldType::String || type == FieldType::Memo) n->foldCase = true;
        }
        return;
    default:
        return;
    }
}

} // namespace

// Takes year, month and day with dots or dashes, an optional closing dot and an optional time.
// '2024.3.5. 8:05' gives 5 March 2024, 08:05:00; without a time it is midnight.
std::optional<QDateTime> parseFilterDateTime(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{4})[.-](\\d{1,2})[.-](\\d{1,2})\\.?(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks the shape alone: 2024.02.30 matches it and is refused here.
    if (!d.isValid()) return std::nullopt;
    QTime t(0, 0);
    if (m.capturedLength(4) > 0) {
        // Missing seconds are captured as empty text, which toInt turns into 0.
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!t.isValid()) return std::nullopt;
    }
    return QDateTime(d, t);
}

void FilterExpr::bindFieldTypes(const FieldTyper& typeOf) {
    // The root itself may be replaced, when the whole filter is one comparison with a blank text.
    bindNode(m_root, typeOf);
}

} // namespace db
