#pragma once
// The printed stock documents: the receipt (Tfpbevetelnyom), the purchase
// note of a primary producer (Tfpfelvasarlasnyom), the list of purchases
// from primary producers (Tostermeloknyom) and the stock correction
// (Tkeszlethelyesbitesnyom), portrait A4. Each print is made for the head
// and lines it is given, prepared once and shown in the preview or sent to
// the application's printer; owner, header words and footer come from the
// settings when it prints.
#include "common/listframe.h"
#include "platform/db/dataset.h"
#include "platform/report/report.h"
#include "platform/ui/formregistry.h"

#include <QDate>
#include <QObject>

#include <memory>

namespace stock {

// The parts the document prints share (positions in mm, A4 portrait).
namespace print {
inline constexpr double kLine = 4.5;
inline constexpr double kWidth = 190;
void bindText(report::Element& e, std::function<QString()> text);
// The frame of a document print: the owner and the header words at the
// top, the title, and the print time after its prefix with the footer line
// at the bottom; the report's rows are the lines.
std::unique_ptr<report::Report> documentReport(const QString& title, db::DataSet& lines,
                                               const QString& stampPrefix = QStringLiteral("Nyomtatva: "));
// A field of the head (not the report's lines) in a band.
report::Element& headField(report::Band& band, db::DataSet& head, const char* field, const QRectF& box,
                           const QString& mask = {}, Qt::Alignment align = Qt::AlignLeft);
// A computed text in a band.
report::Element& computed(report::Band& band, const QString& name, std::function<QVariant()> value,
                          const QRectF& box, const QString& mask = {}, Qt::Alignment align = Qt::AlignLeft);
struct Column {
    const char* caption;
    const char* field;
    double x, w;
    const char* mask;
    bool right;
};
// Column captions in the header band at y and the detail band's fields.
void addColumns(report::Report& r, report::Band& head, double y, const std::vector<Column>& cols);
// Signature rules with their captions across the band at y.
void signatures(report::Band& band, double y, const QStringList& titles);
} // namespace print

// The purchase note's copy label: "Eredeti példány" for the first print,
// then "2. másolat", "3. másolat", … (potlFt = prints so far).
QString copyLabel(double potlFt);
// "Ez a felvásárlási jegy a <n> felvásárlási jegy sztornója." when the
// reversed receipt exists (its purchase-note number may be empty); else "".
QString reversalSentence(const QString& storno);

// A print of one document: a head and its lines. A QObject so that the
// registry can keep the instance a document form uses.
class DocumentPrint : public QObject {
  public:
    virtual ~DocumentPrint() = default;
    // A report over the lines, for the head's current row.
    virtual std::unique_ptr<report::Report> make(db::DataSet& head, db::DataSet& lines) = 0;
    // Prepared once, then previewed maximised or printed.
    bool preview(db::DataSet& head, db::DataSet& lines);
    bool print(db::DataSet& head, db::DataSet& lines);
};

class Tfpbevetelnyom : public DocumentPrint {
  public:
    std::unique_ptr<report::Report> make(db::DataSet& head, db::DataSet& lines) override;
};

class Tfpfelvasarlasnyom : public DocumentPrint {
  public:
    std::unique_ptr<report::Report> make(db::DataSet& head, db::DataSet& lines) override;
};

class Tkeszlethelyesbitesnyom : public DocumentPrint {
  public:
    std::unique_ptr<report::Report> make(db::DataSet& head, db::DataSet& lines) override;
};

// The producers' purchases of a period: heads dated from..to (both
// included) with a purchase-note number.
class Tostermeloknyom : public ListFrame {
  public:
    Tostermeloknyom(const QDate& from, const QDate& to, const QString& fromText, const QString& toText);
    ~Tostermeloknyom() override;
    bool preview(QWidget* parent = nullptr);

  private:
    std::unique_ptr<db::DataSet> m_rows;
};

} // namespace stock

inline const registry::FormRef<stock::Tfpbevetelnyom> fpbevetelnyom{"fpbevetelnyom"};
inline const registry::FormRef<stock::Tkeszlethelyesbitesnyom> keszlethelyesbitesnyom{
    "keszlethelyesbitesnyom"};
