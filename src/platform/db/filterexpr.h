#pragma once
// Filter expressions of datasets: ( ), AND/OR/NOT, = <> < > <= >=, LIKE with
// * or % wildcards, IS [NOT] NULL and "= NULL", quoted literals with doubled
// quotes, numbers, TRUE/FALSE, field names (also as [Name]); a bare field name
// is a Boolean test ("szuro"). Parsed once, evaluated on the client per row.
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace db {

enum class FieldType;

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

    // Binds the literals to the types of the fields they are compared with:
    // a date text ("2019.05.10.", also with a time) becomes a date or a
    // date-time, a number text a number, a Boolean word a Boolean. On a
    // text field a blank cell (NULL, '' or blanks) is one value: '' with =
    // or <> becomes the blank test, as "= NULL" is; comparisons and LIKE
    // read a NULL as ''; comparisons compare as compareFilterText, LIKE
    // matches as likeMatch ignoring case. Throws DbError when a literal
    // does not fit.
    using FieldTyper = std::function<FieldType(int)>;
    void bindFieldTypes(const FieldTyper& typeOf);
    const Node* root() const { return m_root.get(); }

  private:
    std::unique_ptr<Node> m_root;
};

// A date, or a date and time, of a filter text: "yyyy.MM.dd." or
// "yyyy.MM.dd" (also with "-"), optionally followed by "hh:mm" or "hh:mm:ss".
std::optional<QDateTime> parseFilterDateTime(const QString& text);

// LIKE matching with * or % for any run and _ or ? for one character, as
// the server matches: character by character (one code point each), the
// text's trailing blanks kept ("alma " is not LIKE "alma"). Case-
// insensitively, two characters match as sameFilterCharacter says.
bool likeMatch(const QString& text, const QString& pattern, bool caseInsensitive);
// One character matches another in a LIKE of the database's Hungarian
// collation: the same letters and accents, whatever the case or the
// compatibility form ("Ａ" is "a"); two characters without weight (soft
// hyphen, zero-width space) match each other. Characters of some blocks
// (ideographs, Hangul letters, mathematical letters among them) match only
// themselves, as on the server.
bool sameFilterCharacter(char32_t a, char32_t b);

// Texts as the database's Hungarian collation (accents significant, case
// not) orders them: the Unicode Collation Algorithm with ö, ő after o and ü,
// ű after u (letters of their own; other accented letters with their base
// letter), blanks, punctuation and symbols before digits before letters,
// then by the accents ("arviz" is not "Árvíz"). Trailing blanks do not
// count, characters without weight (soft hyphen, zero-width space, control
// characters) are skipped, compatibility forms (full-width letters,
// ligatures, "…") weigh as their ordinary characters.
int compareFilterText(const QString& a, const QString& b);
// A text weighed once, to be compared with many (a filter's literal).
class FilterTextWeights {
  public:
    FilterTextWeights() = default;
    explicit FilterTextWeights(const QString& text);
    bool isNull() const { return !m_data; }
    // compareFilterText(text, the text weighed here).
    int compare(const QString& text) const;
    struct Data; // the weights, as the collation's code reads them

  private:
    std::shared_ptr<const Data> m_data;
};
// A text that compares equal with '' (NULL, '' or blanks all show as a
// blank cell).
bool isBlankFilterText(const QString& text);
// A key that two texts share exactly when compareFilterText finds them equal.
QString filterTextKey(const QString& text);

} // namespace db
