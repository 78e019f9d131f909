#pragma once
// The purchase totals of a period as a new workbook ("Beszerzések
// összesítése cikkszám alapján"): a caption row and one row per article
// with a collected quantity, written into a bare file name inside
// "excelbe" (a name with folders is refused). A failed save names the
// path and the reason; success opens the file or says so.
#include "platform/db/connection.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QString>
#include <QStringList>

#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lists {

// A row of the workbook: the grid shows its texts, the workbook stores
// its numbers with the format they show with.
using SheetRow = std::vector<sheet::Cell>;
SheetRow textRow(const QStringList& texts);

// The caption row.
QStringList purchaseTotalsCaptions();
// One row per article whose collected quantity is not 0, in table order.
std::vector<SheetRow> purchaseTotalsRows(db::Connection& conn);

struct WorkbookResult {
    bool ok = false;
    QString path;    // the file written (or meant)
    QString message; // what went wrong, for the user
};
// The path inside "excelbe" of a typed bare file name; "" with `error` set
// when the name is empty or names a folder.
QString workbookPath(const QString& typed, QString* error);
// Writes the rows from the first until the first whose first cell is empty.
WorkbookResult writePurchaseTotals(const std::vector<SheetRow>& rows, const QString& typed);

} // namespace lists

class Trakkeszletlist_gyujtes_excel : public ui::Form {
    Q_OBJECT
  public:
    explicit Trakkeszletlist_gyujtes_excel(QWidget* parent = nullptr);
    ~Trakkeszletlist_gyujtes_excel() override;

    QLineEdit* ed_excelnev;
    QTableWidget* StringGrid1;
    QCheckBox* kell_nezni;
    QPushButton* Button1; // "Fejsor generálás"
    QPushButton* Button2; // "Adattöltés"
    QPushButton* Button3; // "Ird ki excelbe"
    QPushButton* Button4; // "Kilépés"

    void Button1Click();
    void Button2Click();
    void Button3Click();

  private:
    void putRow(int row, const lists::SheetRow& cells);
    std::vector<lists::SheetRow> gridRows() const;
};

inline const registry::FormRef<Trakkeszletlist_gyujtes_excel> rakkeszletlist_gyujtes_excel{
    "rakkeszletlist_gyujtes_excel"};
