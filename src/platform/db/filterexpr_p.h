#pragma once
// The parsed form of a filter expression, shared by the parser and the step
// that binds literals to the types of the fields they are compared with.
#include "platform/db/filterexpr.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace db {

struct FilterExpr::Node {
    enum Kind { Or, And, Not, Compare, Like, IsNull, FieldRef, Literal, BoolField } kind;
    QString op;
    int field = -1;
    QVariant literal;
    std::unique_ptr<Node> a, b;
    // Operands of Or and And: a long chain stays one flat node, so neither
    // evaluation nor destruction recurses once per term.
    std::vector<std::unique_ptr<Node>> items;
    // A comparison or LIKE of a text field: it ignores case whatever the
    // dataset says, orders by the collation, and reads a NULL as a blank text.
    bool foldCase = false;
    // Such a comparison's text literal, weighed once for every row.
    FilterTextWeights literalText;
};

// The operands of an Or or And node, whether they are held as a pair or as a
// flat chain.
inline std::vector<const FilterExpr::Node*> operandsOf(const FilterExpr::Node& n) {
    std::vector<const FilterExpr::Node*> out;
    if (n.a) out.push_back(n.a.get());
    if (n.b) out.push_back(n.b.get());
    for (const auto& item : n.items)
        out.push_back(item.get());
    return out;
}

} // namespace db
