#pragma once
// The parsed form of a filter expression, shared by the parser and the step
// that binds literals to the types of the fields they are compared with.
#include "platform/db/filterexpr.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace db {

struct FilterExpr::Node {
    enum Kind { Or, And, Not, Compare, Like, IsNull, FieldRef, Literal, BoolField } kind;
    QString op;
    int field = -1;
    QVariant literal;
    std::unique_ptr<Node> a, b;
    bool foldCase = false; // a comparison that ignores case whatever the dataset says
};

} // namespace db
