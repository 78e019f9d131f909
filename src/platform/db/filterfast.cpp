/*
 * Turns a parsed filter into a smaller tree that can be tested directly on raw cell bytes.
 * compile() translates the expression and gives null when some part has no fast form, so the
 * caller needs another evaluation to fall back on. eval() walks the tree for one row, fetching
 * cells through the reader, and answers true, false or nothing, the last meaning undecided here.
 * range() draws bounds for one field from the AND terms, and rangeKey() puts a cell on the same
 * numeric scale. Literals must be bound to their field types before compile(), because their
 * stored type selects the node kind.
 */
#include "platform/db/filterfast.h"

#include "platform/base/huformat.h"
#include "platform/base/utf8text.h"
#include "platform/db/connection.h"
#include "platform/db/filterexpr_p.h"

#include <QDate>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace db {

using Expr = FilterExpr::Node;

// One struct serves all kinds, and kind tells which members count: field and type for the kinds
// that read a cell, op for the three comparisons, day for DateCmp, number for NumCmp, and the text
// members for TextEq. The tree owns its children.
struct FastFilter::Node {
    enum Kind { And, Or, Not, Const, IsNull, BoolField, DateCmp, NumCmp, TextEq } kind = Const;
    enum Op { Eq, Ne, Lt, Gt, Le, Ge } op = Eq;
    FieldType type = FieldType::String;
    int field = -1;
    bool constant = false;
    qint64 day = 0; // julian day of a date literal
    double number = 0;
    QString text;              // literal, trailing blanks dropped
    FilterTextWeights weights; // the same weighed
    QByteArray ascii;          // the same folded to lower case, when it is plain ASCII
    bool asciiOnly = false;
    std::unique_ptr<Node> a;                  // of Not
    std::vector<std::unique_ptr<Node>> items; // of And and Or, in order
};

namespace {

using FNode = FastFilter::Node;
using Verdict = std::optional<bool>;

// Blanks, tabs and printable ASCII: each its own weight to the collation,
// letters alike in either case; other bytes are read the collation's way.
bool plainAscii(unsigned c) {
    // The second range is 9 to 13, so line breaks pass as well. NUL, the other control characters
    // and 0x7F fail, which sends the text to the collation, where control characters are skipped.
    return (c >= 0x20 && c < 0x7F) || (c >= '\t' && c <= '\r');
}

// Boolean is left out; both callers add it themselves.
bool isNumberType(FieldType t) {
    return t == FieldType::Float || t == FieldType::Integer || t == FieldType::SmallInt ||
           t == FieldType::LongWord;
}

bool isNumericValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// On an unknown operator op stays unset, so the result must be tested before op is read.
bool opOf(const QString& s, FNode::Op& op) {
    if (s == QLatin1String("="))
        op = FNode::Eq;
    else if (s == QLatin1String("<>"))
        op = FNode::Ne;
    else if (s == QLatin1String("<"))
        op = FNode::Lt;
    else if (s == QLatin1String(">"))
        op = FNode::Gt;
    else if (s == QLatin1String("<="))
        op = FNode::Le;
    else if (s == QLatin1String(">="))
        op = FNode::Ge;
    else
        return false;
    return true;
}

// Swaps the sides of a comparison: 5 < field becomes field > 5, while = and <> stay as they are.
FNode::Op mirrored(FNode::Op op) {
    switch (op) {
    case FNode::Lt:
        return FNode::Gt;
    case FNode::Gt:
        return FNode::Lt;
    case FNode::Le:
        return FNode::Ge;
    case FNode::Ge:
        return FNode::Le;
    default:
        return op;
    }
}

// As the evaluator compares: a three-way result first (so that a NaN is
// "equal" there too), then the operator on it.
template <class T> bool holds(FNode::Op op, const T& x, const T& y) {
    // A NaN on either side fails both tests and leaves c at 0, so =, <= and >= hold for it while
    // <>, < and > do not.
    const int c = x < y ? -1 : (x > y ? 1 : 0);
    switch (op) {
    case FNode::Eq:
        return c == 0;
    case FNode::Ne:
        return c != 0;
    case FNode::Lt:
        return c < 0;
    case FNode::Gt:
        return c > 0;
    case FNode::Le:
        return c <= 0;
    case FNode::Ge:
        return c >= 0;
    }
    return false;
}

std::unique_ptr<FNode> make(FNode::Kind k) {
    auto n = std::make_unique<FNode>();
    n->kind = k;
    return n;
}

std::unique_ptr<FNode> constant(bool v) {
    auto n = make(FNode::Const);
    n->constant = v;
    return n;
}

// A null result spreads upwards: one operand that cannot be translated gives up the whole
// expression, so no partly translated tree gets out.
std::unique_ptr<FNode> compileNode(const Expr& e, const FilterExpr::FieldTyper& typeOf) {
    switch (e.kind) {
    case Expr::And:
    case Expr::Or: {
        auto n = make(e.kind == Expr::And ? FNode::And : FNode::Or);
        // The operands come in their written order, which evalFast() relies on when it stops at
        // the first deciding one.
        for (const Expr* operand : operandsOf(e)) {
            auto item = compileNode(*operand, typeOf);
            if (!item) return nullptr;
            n->items.push_back(std::move(item));
        }
        return n;
    }
    case Expr::Not: {
        auto a = compileNode(*e.a, typeOf);
        if (!a) return nullptr;
        auto n = make(FNode::Not);
        n->a = std::move(a);
        return n;
    }
    case Expr::Literal:
        return constant(e.literal.toBool());
    case Expr::BoolField: {
        const FieldType t = typeOf(e.field);
        // A bare field name is a test for nonzero, which rawNumber() can read from these types.
        if (!isNumberType(t) && t != FieldType::Boolean) return nullptr;
        auto n = make(FNode::BoolField);
        n->field = e.field;
        n->type = t;
        return n;
    }
    case Expr::IsNull: {
        // With a literal the answer is the same for each row, so it is settled now: '' IS NULL
        // becomes a constant true.
        if (e.a->kind == Expr::Literal) {
            const QVariant& v = e.a->literal;
            return constant(v.isNull() ||
                            (v.typeId() == QMetaType::QString && isBlankFilterText(v.toString())));
        }
        if (e.a->kind != Expr::FieldRef) return nullptr;
        const FieldType t = typeOf(e.a->field);
        // isBlankCell() has no date-time case and would call any raw cell with data filled, so
        // this test gets no fast form.
        if (t == FieldType::DateTime) return nullptr;
        auto n = make(FNode::IsNull);
        n->field = e.a->field;
        n->type = t;
        return n;
    }
    case Expr::Compare: {
        FNode::Op op;
        // An unknown operator does not give up the compilation; the comparison becomes a constant
        // false.
        if (!opOf(e.op, op)) return constant(false);
        const Expr* field = nullptr;
        const Expr* lit = nullptr;
        // Exactly one side must be a field and the other a literal. evalFast() puts the cell on
        // the left, so a literal written first needs its operator mirrored.
        if (e.a->kind == Expr::FieldRef && e.b->kind == Expr::Literal) {
            field = e.a.get();
            lit = e.b.get();
        } else if (e.b->kind == Expr::FieldRef && e.a->kind == Expr::Literal) {
            field = e.b.get();
            lit = e.a.get();
            op = mirrored(op);
        } else {
            return nullptr;
        }
        const FieldType t = typeOf(field->field);
        const QVariant& v = lit->literal;
        std::unique_ptr<FNode> n;
        // The types of field and literal must both fit; a date-time literal on a Date field gets
        // no fast form. Days compare as whole numbers: 2019-05-10 is 2458614.
        if (t == FieldType::Date && v.typeId() == QMetaType::QDate) {
            n = make(FNode::DateCmp);
            n->day = v.toDate().toJulianDay();
        } else if ((isNumberType(t) || t == FieldType::Boolean) && isNumericValue(v)) {
            n = make(FNode::NumCmp);
            n->number = v.toDouble();
        } else if ((t == FieldType::String || t == FieldType::Memo) && v.typeId() == QMetaType::QString &&
                   e.foldCase && (op == FNode::Eq || op == FNode::Ne)) {
            n = make(FNode::TextEq);
            n->text = hu::withoutTrailingBlanks(v.toString());
            n->weights = FilterTextWeights(n->text);
            // The byte comparison needs a literal that is plain throughout: 'Alma ' is kept as
            // "Alma" in text and "alma" in ascii. A single other character clears the flag, and
            // each raw cell is then compared by weights.
            n->asciiOnly = true;
            for (QChar c : n->text)
                if (!plainAscii(c.unicode())) n->asciiOnly = false;
            if (n->asciiOnly) n->ascii = n->text.toLatin1().toLower();
        } else {
            return nullptr;
        }
        n->op = op;
        n->field = field->field;
        n->type = t;
        return n;
    }
    // LIKE ends here, so a filter containing one has no fast form.
    default:
        return nullptr;
    }
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The julian day of a raw date as the cursor reads it (day 0 and bad dates
// are NULL). The server writes "yyyy-mm-dd"; anything else is read the
// cursor's slower way.
std::optional<qint64> rawDay(const char* data, quint32 len) {
    // The code below reads data[0] to data[9], so a shorter cell counts as no date. In the usual
    // form anything after the tenth byte is ignored.
    if (!data || len < 10) return std::nullopt;
    int y, m, d;
    if (digit(data[0]) && digit(data[1]) && digit(data[2]) && digit(data[3]) && data[4] == '-' &&
        digit(data[5]) && digit(data[6]) && data[7] == '-' && digit(data[8]) && digit(data[9])) {
        y = (data[0] - '0') * 1000 + (data[1] - '0') * 100 + (data[2] - '0') * 10 + (data[3] - '0');
        m = (data[5] - '0') * 10 + (data[6] - '0');
        d = (data[8] - '0') * 10 + (data[9] - '0');
    } else {
        // The parts are still expected at offsets 0, 5 and 8, but the separators may differ: atoi
        // stops at the first non-digit, so "2019.05.10" gives 2019, 5 and 10.
        y = std::atoi(data);
        m = std::atoi(data + 5);
        d = std::atoi(data + 8);
    }
    const QDate date(y, m, d);
    if (!date.isValid()) return std::nullopt;
    return date.toJulianDay();
}

// No length is passed: the strto functions read on until a character that cannot belong to the
// number, so the cell's bytes must be followed by one, such as a NUL. data must not be null;
// callers check that first.
double rawNumber(FieldType t, const char* data) {
    switch (t) {
    case FieldType::Float:
        return std::strtod(data, nullptr);
    case FieldType::LongWord:
        return double(qint64(std::strtoull(data, nullptr, 10)));
    case FieldType::Boolean:
        // Any nonzero number becomes 1, so a raw cell of -1 equals a TRUE literal.
        return std::strtol(data, nullptr, 10) != 0 ? 1.0 : 0.0;
    default:
        return double(qint64(std::strtoll(data, nullptr, 10)));
    }
}

// The blank test of a cell: NULL, a text of blanks, a date that is none.
bool isBlankCell(const FNode& n, const RawCell& c) {
    // A cell comes in one of two forms: a ready QVariant in value, which is looked at first, or
    // raw bytes in data and len, where null data means NULL. The other cell readers below keep
    // this order.
    if (c.value) {
        const QVariant& v = *c.value;
        return v.isNull() || (v.typeId() == QMetaType::QString && isBlankFilterText(v.toString()));
    }
    if (!c.data) return true;
    if (n.type == FieldType::String || n.type == FieldType::Memo) {
        // A text of blanks is blank too (no-break spaces and characters
        // without weight among them).
        bool blanks = true, plain = true;
        for (quint32 i = 0; i < c.len; ++i) {
            const unsigned char ch = static_cast<unsigned char>(c.data[i]);
            blanks = blanks && ch == ' ';
            plain = plain && plainAscii(ch);
        }
        // Plain bytes with anything but spaces among them settle the answer without decoding. An
        // empty text leaves both flags true and is blank; a no-break space is not plain and goes
        // on to the collation's test.
        if (blanks || plain) return blanks;
        return isBlankFilterText(textFromUtf8(c.data, qsizetype(c.len)));
    }
    if (n.type == FieldType::Date) return !rawDay(c.data, c.len);
    // A number or Boolean with data is filled, even when it is 0.
    return false;
}

// The equality of a text cell with the node's literal, letter case aside.
Verdict textEquals(const FNode& n, const RawCell& c) {
    // The literal is never blank (that is the blank test), so a NULL
    // cell, blank to the user, differs from it.
    QString value;
    if (c.value) {
        if (c.value->isNull()) return n.op == FNode::Ne;
        if (c.value->typeId() != QMetaType::QString) return std::nullopt;
        value = c.value->toString();
    } else {
        if (!c.data) return n.op == FNode::Ne;
        // The literal lost its trailing blanks at compile time, so the cell must lose them too
        // before lengths are compared: "ALMA  " shrinks from 6 bytes to 4 and then matches "alma".
        quint32 len = c.len;
        while (len > 0 && c.data[len - 1] == ' ')
            --len;
        bool ascii = n.asciiOnly;
        for (quint32 i = 0; ascii && i < len; ++i)
            if (!plainAscii(static_cast<unsigned char>(c.data[i]))) ascii = false;
        if (ascii) {
            bool same = len == quint32(n.ascii.size());
            for (quint32 i = 0; same && i < len; ++i) {
                char ch = c.data[i];
                // Folding the cell's letter is enough, as ascii is already in lower case.
                if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
                same = ch == n.ascii.at(int(i));
            }
            return n.op == FNode::Eq ? same : !same;
        }
        // The full length is passed, since compare() does not count trailing blanks.
        value = textFromUtf8(c.data, qsizetype(c.len));
    }
    const bool same = n.weights.compare(value) == 0;
    return n.op == FNode::Eq ? same : !same;
}

// An empty verdict means undecided and passes up through And, Or and Not. An undecided operand
// ends a chain just as a deciding one does: undecided AND false stays undecided, but false AND
// undecided is false.
Verdict evalFast(const FNode& n, const FastFilter::CellReader& cell) {
    switch (n.kind) {
    case FNode::And:
        // As the plain evaluation: from the left, stopping at the first false.
        for (const auto& item : n.items) {
            const Verdict v = evalFast(*item, cell);
            if (!v || !*v) return v;
        }
        return true;
    case FNode::Or:
        for (const auto& item : n.items) {
            const Verdict v = evalFast(*item, cell);
            if (!v || *v) return v;
        }
        return false;
    case FNode::Not: {
        const Verdict a = evalFast(*n.a, cell);
        if (!a) return a;
        return !*a;
    }
    case FNode::Const:
        return n.constant;
    case FNode::IsNull:
        return isBlankCell(n, cell(n.field));
    case FNode::BoolField: {
        const RawCell c = cell(n.field);
        if (c.value) {
            const QVariant& v = *c.value;
            // NULL makes the test false rather than undecided, so NOT over it gives true, unlike
            // SQL's three-valued logic.
            if (v.isNull()) return false;
            if (!isNumericValue(v)) return std::nullopt;
            return v.toDouble() != 0;
        }
        if (!c.data) return false;
        return rawNumber(n.type, c.data) != 0;
    }
    case FNode::DateCmp: {
        const RawCell c = cell(n.field);
        std::optional<qint64> day;
        if (c.value) {
            if (c.value->isNull()) return false;
            if (c.value->typeId() != QMetaType::QDate) return std::nullopt;
            day = c.value->toDate().toJulianDay();
        } else {
            day = rawDay(c.data, c.len);
        }
        // A NULL or invalid date fails every operator, <> included. NumCmp treats NULL the same
        // way, whereas in textEquals() a NULL cell passes <>.
        if (!day) return false;
        return holds(n.op, *day, n.day);
    }
    case FNode::NumCmp: {
        const RawCell c = cell(n.field);
        double x = 0;
        if (c.value) {
            if (c.value->isNull()) return false;
            if (!isNumericValue(*c.value)) return std::nullopt;
            x = c.value->toDouble();
        } else {
            if (!c.data) return false;
            x = rawNumber(n.type, c.data);
        }
        return holds(n.op, x, n.number);
    }
    case FNode::TextEq:
        return textEquals(n, cell(n.field));
    }
    return std::nullopt;
}

// Flattens nested ANDs into one list: (p AND q) AND r gives three entries. An Or or Not goes in
// whole. A row passes when all entries hold, so each entry alone is a condition on passing rows.
void collectConjuncts(const FNode& n, std::vector<const FNode*>& out) {
    if (n.kind == FNode::And) {
        for (const auto& item : n.items)
            collectConjuncts(*item, out);
    } else {
        out.push_back(&n);
    }
}

} // namespace

// The first usable comparison picks the field and terms on other fields are skipped, so rows
// inside the range still need eval(). For n >= 3 AND n < 10 AND k = 1 the range is on n, from 3
// included to 10 excluded. Contradictory terms can leave low above high, where no ordinary number
// fits.
std::optional<FastFilter::Range> FastFilter::range() const {
    std::vector<const FNode*> conjuncts;
    collectConjuncts(*m_root, conjuncts);
    std::optional<Range> best;
    for (const FNode* c : conjuncts) {
        // <> rules out a single point and so bounds nothing.
        if ((c->kind != FNode::DateCmp && c->kind != FNode::NumCmp) || c->op == FNode::Ne) continue;
        if (best && best->field != c->field) continue;
        if (!best) {
            best = Range();
            best->field = c->field;
        }
        const double k = c->kind == FNode::DateCmp ? double(c->day) : c->number;
        // holds() finds any number equal to a NaN literal, which no bounds can express, so the
        // range is given up.
        if (std::isnan(k)) return std::nullopt;
        const bool low = c->op == FNode::Eq || c->op == FNode::Gt || c->op == FNode::Ge;
        const bool high = c->op == FNode::Eq || c->op == FNode::Lt || c->op == FNode::Le;
        const bool strict = c->op == FNode::Gt || c->op == FNode::Lt;
        // The tighter bound wins, and at the same value the strict one: n >= 3 AND n > 3 gives 3
        // excluded. An = sets both ends.
        if (low && (!best->hasLow || k > best->low || (k == best->low && strict))) {
            best->hasLow = true;
            best->low = k;
            best->lowIncluded = !strict;
        }
        if (high && (!best->hasHigh || k < best->high || (k == best->high && strict))) {
            best->hasHigh = true;
            best->high = k;
            best->highIncluded = !strict;
        }
    }
    return best;
}

// An empty result has two meanings. With unsure false the cell is NULL or an invalid date, which
// no comparison behind a range accepts; with unsure true it could not be placed, and eval() has to
// decide. type must be that of the range's field.
std::optional<double> FastFilter::rangeKey(FieldType type, const RawCell& cell, bool& unsure) {
    unsure = false;
    std::optional<double> key;
    if (cell.value) {
        const QVariant& v = *cell.value;
        if (v.isNull()) return std::nullopt;
        if (type == FieldType::Date && v.typeId() == QMetaType::QDate)
            key = double(v.toDate().toJulianDay());
        else if (type != FieldType::Date && isNumericValue(v))
            key = v.toDouble();
    } else {
        if (!cell.data) return std::nullopt;
        if (type == FieldType::Date) {
            const auto day = rawDay(cell.data, cell.len);
            if (!day) return std::nullopt;
            key = double(*day);
        } else {
            key = rawNumber(type, cell.data);
        }
    }
    // A NaN cell passes =, <= and >= in holds() although it lies within no bounds, so it must not
    // be reported like a NULL.
    if (!key || std::isnan(*key)) {
        unsure = true;
        return std::nullopt;
    }
    return key;
}

FastFilter::~FastFilter() = default;

std::unique_ptr<FastFilter> FastFilter::compile(const FilterExpr& expr,
                                                const FilterExpr::FieldTyper& typeOf) {
    // An expression without a root also gives null, so the result does not tell it from one that
    // has no fast form.
    if (!expr.root()) return nullptr;
    auto root = compileNode(*expr.root(), typeOf);
    if (!root) return nullptr;
    auto f = std::make_unique<FastFilter>();
    f->m_root = std::move(root);
    return f;
}

// m_root must be set, which compile() does before handing the filter out; range() depends on it
// too.
std::optional<bool> FastFilter::eval(const CellReader& cell) const {
    return evalFast(*m_root, cell);
}

} // namespace db
