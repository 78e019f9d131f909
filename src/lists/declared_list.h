#pragma once
// A list declared as data on the list frame: its columns (caption, field,
// width, mask), its groups (key, header fields, footer label and sums), its
// summary sums and its subtitles. The rows come from one SELECT that the
// list runs when it prints; every figure a list sums is a column of that
// SELECT, so the server computes the values and the report only adds them.
#include "common/listframe.h"
#include "platform/db/query.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace lists {

struct Col {
    QString caption;
    QString field;
    double width = 20;
    QString mask = {};     // display mask; a masked column is right-aligned
    QString caption2 = {}; // second caption row ("Nettó" over "egységár Ft")
};

// A sum of a field, printed under the column showing `under` (the field's own column by default).
struct Sum {
    QString field;
    QString mask;
    QString under = {};
    QString label = {}; // printed left of the sum
};

struct GroupDecl {
    QString name;
    QString key;              // key field
    QStringList headerFields; // printed side by side in the group header
    QString footerLabel = {}; // at the left of the footer
    std::vector<Sum> sums = {};
    QStringList footerFields = {}; // printed at the left of the footer (after the label)
    bool headerEnabled = true;
    bool enabled = true;
};

struct ListDecl {
    QString reportName = QStringLiteral("hozarfelhlista");
    QString title;
    QStringList subtitles; // the first under the title, the others under it
    bool landscape = false;
    ListFrame::Address address = ListFrame::Address::Street;
    ListFrame::Footer footer = ListFrame::Footer::FooterLine;
    QString stampPrefix = QStringLiteral("Készült: ");
    ListFrame::Stamp stamp = ListFrame::Stamp::DateTime;
    QString groupCaption = {}; // a caption above the group header ("Számlaszám és megnevezése")
    std::vector<Col> cols;
    std::vector<GroupDecl> groups = {};
    bool detail = true;
    QString summaryLabel = {};
    std::vector<Sum> summary = {};
    // Said instead of printing when the list has no rows ("" prints an empty list).
    QString emptyMessage = {};
};

// A list's declaration with the SELECT of its rows.
struct ListSource {
    ListDecl decl;
    QString sql;
    QVariantList params = {};
};

class DeclaredList : public ListFrame {
  public:
    DeclaredList(const ListDecl& decl, const QString& sql, const QVariantList& params = {});
    explicit DeclaredList(const ListSource& source) : DeclaredList(source.decl, source.sql, source.params) {}
    ~DeclaredList() override;

    db::Query& rows() { return *m_rows; }
    const ListDecl& decl() const { return m_decl; }

  protected:
    bool beforePrint() override;
    // Work before the rows are read (filling a work table); false stops the list.
    virtual bool gather() { return true; }

  private:
    void build();
    // Places sums with their labels in a footer from `top`, keeping clear of the
    // first `reserved` mm of the first line; returns the lines used.
    int placeSums(report::Band& band, const std::vector<Sum>& sums, double top, double reserved,
                  const QString& sumPrefix, const QString& labelPrefix, double minWidth, double labelRoom);
    report::TextStyle boldFont();
    void layColumns();
    int columnIndex(const QString& field) const;
    int captionSpan(size_t column) const;
    double columnX(const QString& field) const;
    double columnWidth(const QString& field) const;

    ListDecl m_decl;
    std::unique_ptr<db::Query> m_rows;
    std::vector<double> m_widths; // of the columns as printed
    double m_gap = 1;             // between columns as printed
};

// The SQL pieces the lists share.
namespace sql {
// A VAT text as a whole number; any other text counts 0.
QString vatInt(const QString& expr);
// The gross of a net value at a VAT text: NULL when the text is no whole number.
QString grossOrNull(const QString& vatExpr, const QString& netExpr);
// Joins the first row (by id) of `table` whose `key` equals `on` (whole key,
// case and trailing blanks ignored) as `alias`.
QString firstRowJoin(const QString& table, const QString& key, const QString& alias, const QString& on);
// Its first half: `alias`_k.mid is the id of that row (NULL without one).
QString firstRowIdJoin(const QString& table, const QString& key, const QString& alias, const QString& on);
// A date as the short-date text "yyyy.mm.dd.".
QString shortDate(const QString& expr);
// The signed quantity of a correction line: kinds beginning with "1" raise the stock.
QString correctionQuantity(const QString& alias);
// A SELECT whose ORDER BY ends in a unique key, its rows sorted whole: the
// server keeps their fields in the sort instead of reading every sorted row
// again by its position, one read of the table file a row. Only for a
// unique order: rows sorted whole keep no physical order among equals.
QString sortedWhole(const QString& select);
} // namespace sql

} // namespace lists
