#pragma once
// The partner table as a table of texts (the export tab of the partner form).
#include "platform/db/dataset.h"

#include <QStringList>

namespace articles {

// Captions of the 14 columns.
QStringList partnerGridHeader();
// The texts of the current partner.
QStringList partnerGridRow(db::DataSet& partners);

// Default name of the partner export (relative to the working directory).
inline const char* const kPartnerSheetName = "excelbe/ugyfelek.xlsx";

} // namespace articles
