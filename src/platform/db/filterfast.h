#pragma once
// A faster way through a bound filter expression for the shapes a grid's
// filters are made of: AND, OR, NOT, a date field compared with a date, a
// number field with a number, = and <> of a text field with a text, NULL
// tests and Boolean fields. It reads the server's raw texts without building
// values, and gives exactly what FilterExpr::eval gives; an expression with
// any other part is not compiled, and a row it cannot judge (a value of an
// unexpected type) gives no answer: the caller then evaluates as usual.
#include "platform/db/filterexpr.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace db {

enum class FieldType;

// One cell as a row holds it: the server's raw text (data, len), or a value;
// neither is NULL.
struct RawCell {
    const char* data = nullptr;
    quint32 len = 0;
    const QVariant* value = nullptr;
};

class FastFilter {
  public:
    struct Node;
    using CellReader = std::function<RawCell(int field)>;

    // Null when the expression holds a part this path does not take.
    static std::unique_ptr<FastFilter> compile(const FilterExpr& expr, const FilterExpr::FieldTyper& typeOf);
    std::optional<bool> eval(const CellReader& cell) const;
    ~FastFilter();

    // Bounds on one date or number field that every row the expression keeps
    // lies within (from comparisons AND-ed at the top), so that a sorted
    // index of that field can name the rows worth evaluating.
    struct Range {
        int field = -1;
        bool hasLow = false, hasHigh = false;
        bool lowIncluded = true, highIncluded = true;
        double low = 0, high = 0;
    };
    std::optional<Range> range() const;
    // A cell's place in such an index; nullopt when the cell lies in no range
    // (NULL), or, with unsure set, when the row must be evaluated whatever
    // the range says.
    static std::optional<double> rangeKey(FieldType type, const RawCell& cell, bool& unsure);

  private:
    std::unique_ptr<Node> m_root;
};

} // namespace db
