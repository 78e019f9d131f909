#pragma once
// The template workbooks of the menu spreadsheets, as this program ships
// them in excelbe/: the nine weekly landscape layouts ("7nap5etk.xlsx" …
// "5nap3etk.xlsx") and the three two-week flyer sheets. Each holds the
// captions, widths, borders and fonts of its cells; the program writes its
// texts into them and the cells keep their look. tools/make_templates
// writes them into assets/excelbe/.
#include <QString>
#include <QStringList>

namespace menus {

inline const QString kFlyerOneSheetTemplate = QStringLiteral("kethetes_etlap_minta_egy_lapon_2oldal.xlsx");
inline const QString kFlyerFrontTemplate = QStringLiteral("kethetes_etlap_minta.xlsx");
inline const QString kFlyerBackTemplate = QStringLiteral("kethetes_etlap_minta_hatlap.xlsx");

// The file names of the twelve templates.
QStringList templateNames();
// Writes one template into the folder (made when missing). Throws
// sheet::SheetError; std::invalid_argument for a name that is no template.
void writeTemplate(const QString& name, const QString& folder);
void writeAllTemplates(const QString& folder);

} // namespace menus
