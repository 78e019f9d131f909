#pragma once
// The nutrient intake lists declared as data on the list frame: text columns
// at the left, number columns with their group-header limits and their
// footer totals (sums, sums averaged over the days of a range, shares from
// the group's sums, the sugar share), work-number and meal groups, the red
// totals against the work number's limits, and an optional summary band.
#include "common/listframe.h"
#include "lists/nutrition/nutrients.h"
#include "platform/db/query.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace nutrition {

enum class Foot {
    None,
    Sum,        // sum of the field (averaged where the level says so)
    Share,      // sum of the field ÷ sum of szenergia × 100
    SugarMenu,  // sums of CUKOR and ENERGIA, ÷ 4.12
    SugarIssue, // sums of cukor_adag and kaloria_adag, ÷ 4.18
};

enum class Colour {
    None,
    Energy, // black only within k_energia … a_energia
    Upper,  // red above the limit field `limit`
};

struct TextCol {
    QString field;
    double width;
    QString caption = {}; // its own second caption (instead of the shared one)
};

struct NumCol {
    QString caption1, caption2;
    QString field;        // detail value ("" = none)
    QString mask;         // detail mask
    QString head = {};    // group-header limit field
    QString headLow = {}; // printed before the head as "low - high"
    QString headMask = QStringLiteral("0.00");
    Foot foot = Foot::Sum;
    QString footField = {}; // summed field when it is not `field`
    QString footMask = {};  // "" = the detail mask
    Colour colour = Colour::None;
    QString limit = {}; // upper limit field of Colour::Upper
    double width = 15;

    QString summed() const { return footField.isEmpty() ? field : footField; }
};

struct Level {
    QString name;        // group name; its bands are <name>fej and <name>lab
    QString keyField;    // breaks on this field
    QStringList header;  // texts of the header (bold), side by side
    bool limits = false; // the header prints the limits of the columns
    bool headerRule = false;
    bool footer = true;
    QString footLabel;  // "%1" takes the served days where they divide
    double divisor = 1; // footer sums ÷ this (shares never)
    // Footer sums ÷ the days with lines of the group (DATUM), not a fixed
    // divisor: a day without a menu is no day of intake.
    bool perServedDay = false;
    bool colour = false;
};

struct IntakeDecl {
    QString title;
    QString dayText;
    QString stampPrefix = QStringLiteral("Készült: ");
    QString caption1, caption2; // over the text columns
    std::vector<TextCol> texts;
    std::vector<NumCol> cols;
    std::vector<Level> levels; // outermost first
    bool detail = true;
    bool summary = false;
    QString summaryLabel = {};
};

struct IntakeSource {
    QString sql;
    QVariantList params;
    std::function<void(db::DataSet&)> fields; // adds the calculated fields
};

class IntakeList : public ListFrame {
  public:
    IntakeList(const IntakeDecl& decl, const IntakeSource& source);
    ~IntakeList() override;

    db::Query& rows() { return *m_rows; }
    const IntakeDecl& decl() const { return m_decl; }
    // Only the group headers and footers print (the totals-only question).
    void setTotalsOnly(bool on);
    // The rows, opened (tests and benchmarks read them without printing).
    db::Query& openRows();

  protected:
    bool beforePrint() override;

  private:
    void build();
    void buildLevel(report::Group& g, const Level& level);
    double x(int col) const;
    double numX(int col) const;
    QVariant footValue(const Level& level, const NumCol& c);
    // Days with lines of the group the rows stand on (at least 1).
    int servedDays(const Level& level) const;

    // The name and limits of a work number's first row in `munkaszamok`.
    struct WorkNumber {
        QString name;
        Limits limits;
    };
    // The work numbers the rows name (column "mszid"), read once an opening
    // when a header first asks.
    void readWorkNumbers();
    const WorkNumber& rowWorkNumber(); // of the row the rows stand on
    // A limit the group header prints ("a_energia", "k_energia", ...).
    double rowLimit(const QString& field);

    IntakeDecl m_decl;
    std::unique_ptr<db::Query> m_rows;
    QHash<qint64, WorkNumber> m_workNumbers; // by the id of their row
    bool m_workNumbersRead = false;
    Limits m_limits;                  // of the work-number group being printed
    QHash<QString, int> m_servedDays; // by group key, for the levels that divide by them
    double m_textWidth = 0;
    double m_scale = 1;
};

// The SQL column "mszid" and its join: the id of the first row of
// `munkaszamok` (by id) whose code the server takes for `on`. The list reads
// those rows' names ("msznev") and limits once, not with every line.
QString limitKeyColumn(const QString& alias);
QString limitJoin(const QString& alias, const QString& on);

} // namespace nutrition
