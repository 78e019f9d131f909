#pragma once
// Display flags of fields that the cursor layer does not keep itself: a
// field marked required gets a star on its caption label. The marks live on
// the dataset and hold for every control bound to it.
#include "platform/db/dataset.h"

namespace ui {

void setFieldRequired(db::DataSet* dataSet, const QString& fieldName, bool required);
bool isFieldRequired(const db::Field& field);

} // namespace ui
