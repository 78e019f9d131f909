/*
 * Turns the text of a filter condition into a tree of nodes and evaluates that tree against the
 * values of a row. The lexer hands out tokens on demand, and a recursive descent parser with one
 * token of lookahead builds the nodes, with field names already resolved to indexes; malformed
 * input ends in a DbError. Evaluation walks the tree, fetches cell values through the caller's
 * getter and compares them as numbers, dates or texts. Its logic has two values: a comparison that
 * cannot be decided is false, not unknown as in SQL.
 */
#include "platform/db/filterexpr.h"

#include "platform/base/huformat.h"
#include "platform/db/dberror.h"
#include "platform/db/filterexpr_p.h"

#include <optional>
#include <vector>

namespace db {

namespace {

using Node = FilterExpr::Node;

// Brackets and NOTs nest at most this deep; a deeper text would only come
// from a fault or a hostile input, and recursing through it could overflow
// the stack.
constexpr int kMaxDepth = 64;

// The default type is End, so a token that nothing was filled into marks the end of the text. The
// text member holds the content without its delimiters: a Field without brackets, a String without
// its quotes and with doubled quotes reduced to one.
struct Token {
    enum Type { End, Ident, Field, String, Number, Op, LParen, RParen } type = End;
    QString text;
};

// Reads the text once from left to right, one token per call. It keeps only a reference, so the
// string must outlive the lexer. Once the end is reached, each further call gives End again.
class Lexer {
  public:
    explicit Lexer(const QString& s) : m_s(s) {}
    Token next() {
        while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
            ++m_pos;
        Token t;
        if (m_pos >= m_s.size()) return t;
        const QChar c = m_s.at(m_pos);
        if (c == '(') {
            ++m_pos;
            t.type = Token::LParen;
            return t;
        }
        if (c == ')') {
            ++m_pos;
            t.type = Token::RParen;
            return t;
        }
        if (c == '\'' || c == '"') {
            const QChar q = c;
            ++m_pos;
            QString v;
            for (;;) {
                if (m_pos >= m_s.size())
                    throw DbError(QStringLiteral("Hibás szűrőfeltétel: lezáratlan szöveg."));
                QChar d = m_s.at(m_pos++);
                if (d == q) {
                    // A doubled quote stands for one quote character inside the text: 'a''b' gives
                    // a'b. The other kind of quote needs no doubling.
                    if (m_pos < m_s.size() && m_s.at(m_pos) == q) {
                        v += q;
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                v += d;
            }
            t.type = Token::String;
            t.text = v;
            return t;
        }
        if (c == '[') {
            // The name runs to the first closing bracket and is taken as it stands, blanks
            // included, so a field name with a ] in it cannot be written this way.
            int end = m_s.indexOf(']', m_pos);
            if (end < 0) throw DbError(QStringLiteral("Hibás szűrőfeltétel: hiányzó ]."));
            t.type = Token::Field;
            t.text = m_s.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return t;
        }
        if (c.isDigit() ||
            ((c == '-' || c == '.') && m_pos + 1 < m_s.size() && m_s.at(m_pos + 1).isDigit())) {
            int start = m_pos++;
            while (m_pos < m_s.size() && (m_s.at(m_pos).isDigit() || m_s.at(m_pos) == '.'))
                ++m_pos;
            t.type = Token::Number;
            t.text = m_s.mid(start, m_pos - start);
            return t;
        }
        if (c == '<' || c == '>' || c == '=' || c == '!') {
            int start = m_pos++;
            // The second character is taken only if it belongs to the operator, so a<-5 gives "<"
            // and then the number -5.
            if (m_pos < m_s.size() && (m_s.at(m_pos) == '=' || (c == '<' && m_s.at(m_pos) == '>'))) ++m_pos;
            t.type = Token::Op;
            t.text = m_s.mid(start, m_pos - start);
            // Both spellings of "not equal" become <>, the only one that the parser and
            // compareHolds test for.
            if (t.text == QLatin1String("!=")) t.text = QStringLiteral("<>");
            if (t.text == QLatin1String("!")) throw DbError(QStringLiteral("Hibás szűrőfeltétel."));
            return t;
        }
        if (c.isLetter() || c == '_') {
            int start = m_pos++;
            while (m_pos < m_s.size() && (m_s.at(m_pos).isLetterOrNumber() || m_s.at(m_pos) == '_'))
                ++m_pos;
            t.type = Token::Ident;
            t.text = m_s.mid(start, m_pos - start);
            return t;
        }
        throw DbError(QStringLiteral("Hibás szűrőfeltétel: váratlan jel (%1).").arg(c));
    }

  private:
    const QString& m_s;
    int m_pos = 0;
};

// One method per level of precedence, the loosest first: OR, AND, NOT, comparison, operand. So a
// OR b AND c becomes Or(a, And(b, c)). Each method starts with m_tok on its first token and leaves
// it on the first one it did not use. The text and the resolver are held by reference and must
// outlive the parser.
class Parser {
  public:
    Parser(const QString& s, const FilterExpr::FieldResolver& r) : m_lex(s), m_resolve(r) { advance(); }

    std::unique_ptr<Node> parseAll() {
        auto n = parseOr();
        // A complete condition may be followed by leftovers, as in "a = 1 )", which no inner
        // method looks at.
        if (m_tok.type != Token::End) fail();
        return n;
    }

  private:
    [[noreturn]] void fail() { throw DbError(QStringLiteral("Hibás szűrőfeltétel.")); }
    void advance() { m_tok = m_lex.next(); }
    bool isKeyword(const char* kw) const {
        // Only bare words count as keywords, in any letter case; a quoted 'and' or a bracketed
        // [and] has another token type.
        return m_tok.type == Token::Ident && m_tok.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    static std::unique_ptr<Node> make(Node::Kind k) {
        auto n = std::make_unique<Node>();
        n->kind = k;
        return n;
    }

    // Counts one level of nesting while it lives.
    struct Nest {
        explicit Nest(Parser& p) : m_p(p) {
            // The 64th level still passes and the 65th throws. The destructor does not run after a
            // throw here, but the exception abandons the whole parser, count included.
            if (++m_p.m_depth > kMaxDepth)
                throw DbError(QStringLiteral("Hiba a kifejezésben.\n"
                                             "A zárójelek és a NOT szavak legfeljebb %1 szint mélyen "
                                             "ágyazhatók egymásba.")
                                  .arg(kMaxDepth));
        }
        ~Nest() { --m_p.m_depth; }
        Parser& m_p;
    };

    std::unique_ptr<Node> parseOr() {
        auto first = parseAnd();
        // A single operand is returned without a wrapper, so an Or node has at least two items. A
        // chain is gathered by the loop into one flat node, so its length adds no recursion depth;
        // parseAnd works the same way.
        if (!isKeyword("OR")) return first;
        auto n = make(Node::Or);
        n->items.push_back(std::move(first));
        while (isKeyword("OR")) {
            advance();
            n->items.push_back(parseAnd());
        }
        return n;
    }
    std::unique_ptr<Node> parseAnd() {
        auto first = parseNot();
        if (!isKeyword("AND")) return first;
        auto n = make(Node::And);
        n->items.push_back(std::move(first));
        while (isKeyword("AND")) {
            advance();
            n->items.push_back(parseNot());
        }
        return n;
    }
    std::unique_ptr<Node> parseNot() {
        if (isKeyword("NOT")) {
            // NOT calls itself for each repeated NOT, so a long row of them has to count as
            // nesting just as brackets do. It binds tighter than AND: NOT a = 1 AND b = 2 negates
            // only the first comparison.
            Nest nest(*this);
            advance();
            auto n = make(Node::Not);
            n->a = parseNot();
            return n;
        }
        return parseCompare();
    }
    std::unique_ptr<Node> parseCompare() {
        // Brackets enclose a whole condition, not an operand: parseOperand accepts no bracket, and
        // after the closing one no comparison operator is looked for.
        if (m_tok.type == Token::LParen) {
            Nest nest(*this);
            advance();
            auto inner = parseOr();
            if (m_tok.type != Token::RParen) fail();
            advance();
            return inner;
        }
        auto left = parseOperand();
        if (m_tok.type == Token::Op) {
            QString op = m_tok.text;
            advance();
            auto right = parseOperand();
            // NULL on either side: the blank-cell test of the other; no order
            // compares with it.
            const bool nullRight = isNullLiteral(*right);
            if (nullRight || isNullLiteral(*left)) {
                if (op != QLatin1String("=") && op != QLatin1String("<>")) fail();
                // NULL <> a becomes Not(IsNull(a)). With NULL on both sides the left one stays as
                // the operand, so NULL = NULL holds.
                return nullTest(nullRight ? std::move(left) : std::move(right), op == QLatin1String("<>"));
            }
            auto n = make(Node::Compare);
            n->op = op;
            n->a = std::move(left);
            n->b = std::move(right);
            return n;
        }
        bool negate = false;
        if (isKeyword("NOT")) {
            advance();
            negate = true;
            // After an operand NOT can only introduce LIKE; the NOT of IS NOT NULL is read further
            // down, after IS.
            if (!isKeyword("LIKE")) fail();
        }
        if (isKeyword("LIKE")) {
            advance();
            auto n = make(Node::Like);
            n->a = std::move(left);
            n->b = parseOperand();
            return negated(std::move(n), negate);
        }
        if (isKeyword("IS")) {
            advance();
            bool isNot = false;
            if (isKeyword("NOT")) {
                isNot = true;
                advance();
            }
            if (!isKeyword("NULL")) fail();
            advance();
            return nullTest(std::move(left), isNot);
        }
        if (left->kind == Node::FieldRef) {
            // A field standing alone is a condition of its own. The node is reused and keeps its
            // field index; only its kind changes, so that evalNode tests it for truth.
            left->kind = Node::BoolField;
            return left;
        }
        if (left->kind == Node::Literal) return left;
        fail();
    }
    static bool isNullLiteral(const Node& n) { return n.kind == Node::Literal && n.literal.isNull(); }
    static std::unique_ptr<Node> negated(std::unique_ptr<Node> n, bool negate) {
        if (!negate) return n;
        auto no = make(Node::Not);
        no->a = std::move(n);
        return no;
    }
    // The blank-cell test of an operand, negated when asked.
    static std::unique_ptr<Node> nullTest(std::unique_ptr<Node> operand, bool negate) {
        auto n = make(Node::IsNull);
        n->a = std::move(operand);
        return negated(std::move(n), negate);
    }
    std::unique_ptr<Node> parseOperand() {
        // A copy, because advance() overwrites m_tok while the token's text is still needed.
        Token t = m_tok;
        switch (t.type) {
        case Token::String: {
            advance();
            auto n = make(Node::Literal);
            n->literal = t.text;
            return n;
        }
        case Token::Number: {
            advance();
            auto n = make(Node::Literal);
            bool ok = false;
            double v = t.text.toDouble(&ok);
            if (!ok) fail();
            n->literal = v;
            return n;
        }
        case Token::Field:
        case Token::Ident: {
            if (t.type == Token::Ident) {
                if (isKeyword("TRUE") || isKeyword("FALSE")) {
                    bool v = isKeyword("TRUE");
                    advance();
                    auto n = make(Node::Literal);
                    n->literal = v;
                    return n;
                }
                if (isKeyword("NULL")) {
                    advance();
                    auto n = make(Node::Literal);
                    // The literal stays unset, which is how isNullLiteral recognises NULL.
                    return n;
                }
            }
            advance();
            int idx = m_resolve(t.text);
            // A negative index is the resolver's answer for an unknown name. Names are checked
            // while parsing, so evaluation works with indexes alone.
            if (idx < 0) throw DbError(QStringLiteral("Ismeretlen mező a szűrőfeltételben: %1").arg(t.text));
            auto n = make(Node::FieldRef);
            n->field = idx;
            return n;
        }
        default:
            fail();
        }
    }

    Lexer m_lex;
    const FilterExpr::FieldResolver& m_resolve;
    Token m_tok;
    int m_depth = 0;
};

// Bool counts as a number, so a TRUE literal equals a cell holding 1.
bool isNumeric(const QVariant& v) {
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

// -2 = not comparable. Texts compare by the collation when ci is set (a
// text field's comparison always sets it), else by code units.
int compareValues(const QVariant& a, const QVariant& b, bool ci) {
    if (a.isNull() || b.isNull()) return -2;
    // One numeric side is enough to make the comparison numeric: the text '12' is parsed and
    // equals 12. A text that is not a number makes the pair not comparable rather than falling
    // back to text order.
    if (isNumeric(a) || isNumeric(b)) {
        auto num = [](const QVariant& v) -> std::optional<double> {
            if (isNumeric(v)) return v.toDouble();
            return hu::parseNumber(v.toString());
        };
        auto x = num(a), y = num(b);
        if (!x || !y) return -2;
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    // Tested before plain dates, so that a date meeting a date-time counts as midnight of its day:
    // 1 May is less than 1 May 08:00. The date branch below would have no direct conversion for
    // the date-time side.
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) {
        auto dt = [](const QVariant& v) -> std::optional<QDateTime> {
            if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
            if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
            return parseFilterDateTime(v.toString());
        };
        auto x = dt(a), y = dt(b);
        if (!x || !y) return -2;
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate) {
        auto dt = [](const QVariant& v) -> std::optional<QDate> {
            if (v.typeId() == QMetaType::QDate) return v.toDate();
            return hu::parseDate(v.toString());
        };
        auto x = dt(a), y = dt(b);
        if (!x || !y) return -2;
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    if (ci) return compareFilterText(a.toString(), b.toString());
    // The collation pads the shorter text with blanks, so the comparison by code units also passes
    // both sides through withoutTrailingBlanks.
    const int c = hu::withoutTrailingBlanks(a.toString())
                      .compare(hu::withoutTrailingBlanks(b.toString()), Qt::CaseSensitive);
    // QString::compare promises only the sign of its result. It is reduced to -1, 0 or 1 so that
    // it cannot be mistaken for the -2 that means not comparable.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool isBlankValue(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && isBlankFilterText(v.toString()));
}

// A NULL cell of a text field is a blank text to its comparisons.
QVariant textOperand(const QVariant& v, bool textField) {
    // The variant returned holds an empty string and is itself not null, so the null checks in
    // compareValues and in the Like case let it through.
    if (textField && v.isNull()) return QString();
    return v;
}

QVariant operandValue(const Node& n, const FilterExpr::ValueGetter& get) {
    if (n.kind == Node::FieldRef) return get(n.field);
    return n.literal;
}

// The comparison operator on a three-way result.
bool compareHolds(const QString& op, int c) {
    if (op == QLatin1String("=")) return c == 0;
    if (op == QLatin1String("<>")) return c != 0;
    if (op == QLatin1String("<")) return c < 0;
    if (op == QLatin1String(">")) return c > 0;
    if (op == QLatin1String("<=")) return c <= 0;
    if (op == QLatin1String(">=")) return c >= 0;
    return false;
}

// The recursion is as deep as the tree, which kMaxDepth limits while parsing. The flag ci asks for
// case-insensitive text comparison throughout; foldCase asks for it on a single node.
bool evalNode(const Node& n, const FilterExpr::ValueGetter& get, bool ci) {
    switch (n.kind) {
    case Node::Or:
        for (const auto& item : n.items)
            if (evalNode(*item, get, ci)) return true;
        return false;
    case Node::And:
        for (const auto& item : n.items)
            if (!evalNode(*item, get, ci)) return false;
        return true;
    case Node::Not:
        // Plain inversion, so an undecided comparison turns true: for a NULL number n, n <> 5 is
        // false but NOT n = 5 is true.
        return !evalNode(*n.a, get, ci);
    case Node::IsNull:
        return isBlankValue(operandValue(*n.a, get));
    case Node::BoolField: {
        QVariant v = get(n.field);
        if (v.isNull()) return false;
        if (isNumeric(v)) return v.toDouble() != 0;
        // QVariant reads a text as false when it is empty, "0" or "false", and as true otherwise.
        return v.toBool();
    }
    case Node::Literal:
        return n.literal.toBool();
    case Node::Like: {
        // With foldCase a NULL cell is matched as an empty text, so LIKE '%' holds for it and LIKE
        // '_' does not. Without foldCase a NULL matches no pattern.
        const QVariant v = textOperand(operandValue(*n.a, get), n.foldCase);
        if (v.isNull()) return false;
        return likeMatch(v.toString(), operandValue(*n.b, get).toString(), ci || n.foldCase);
    }
    case Node::Compare: {
        if (!n.literalText.isNull()) {
            // A text field against its text literal, weighed once.
            const bool literalFirst = n.a->kind == Node::Literal;
            const QVariant v = textOperand(operandValue(literalFirst ? *n.b : *n.a, get), true);
            // A cell that holds no string, such as a number, goes on to the general comparison
            // below, which chooses by type.
            if (v.typeId() == QMetaType::QString) {
                const int c = n.literalText.compare(v.toString());
                // The result tells how the cell stands to the literal, so it is turned round when
                // the literal is written first. For 'b' < field and a cell "c" the result is 1,
                // turned to -1, and < holds.
                return compareHolds(n.op, literalFirst ? -c : c);
            }
        }
        const int c = compareValues(textOperand(operandValue(*n.a, get), n.foldCase),
                                    textOperand(operandValue(*n.b, get), n.foldCase), ci || n.foldCase);
        // Must come before compareHolds, where -2 would pass as "less" and make <, <= and <> true.
        if (c == -2) return false;
        return compareHolds(n.op, c);
    }
    case Node::FieldRef:
        return get(n.field).toBool();
    }
    return false;
}

} // namespace

// Defaulted here, where Node is a complete type, which deleting the tree requires.
FilterExpr::~FilterExpr() = default;

std::shared_ptr<FilterExpr> FilterExpr::parse(const QString& text, const FieldResolver& resolve) {
    auto e = std::make_shared<FilterExpr>();
    // A blank text is a valid filter without a root, and eval then accepts every row.
    if (text.trimmed().isEmpty()) return e;
    // The parser lives only within this call, so its references to text and resolve stay valid. If
    // it throws, the half-built expression is released and the caller gets the DbError.
    Parser p(text, resolve);
    e->m_root = p.parseAll();
    return e;
}

bool FilterExpr::eval(const ValueGetter& value, bool caseInsensitive) const {
    if (!m_root) return true;
    return evalNode(*m_root, value, caseInsensitive);
}

} // namespace db
