#pragma once
// Filter expressions of datasets: ( ), AND/OR/NOT, = <> < > <= >=, LIKE with
// * or % wildcards, IS [NOT] NULL and "= NULL", quoted literals with doubled
// quotes, numbers, TRUE/FALSE, field names (also as [Name]); a bare field name
// is a Boolean test ("szuro"). Parsed once, evaluated on the client per row.
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace db {

class FilterExpr {
public:
    struct Node;
    using FieldResolver = std::function<int(const QString&)>; // -1 when unknown
    using ValueGetter = std::function<QVariant(int)>;

    // Throws DbError with a Hungarian message on a bad text. An empty text
    // gives an expression that keeps every row.
    static std::shared_ptr<FilterExpr> parse(const QString& text, const FieldResolver& resolve);
    bool eval(const ValueGetter& value, bool caseInsensitive) const;
    ~FilterExpr();

private:
    std::unique_ptr<Node> m_root;
};

// LIKE matching with * or % for any run and _ or ? for one character.
bool likeMatch(const QString& text, const QString& pattern, bool caseInsensitive);

} // namespace db
