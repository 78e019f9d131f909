/*
 * Keeps the required marks in a dynamic property of the dataset, as a list of upper-cased field
 * names, so case does not matter.
 */
#include "platform/ui/fieldflags.h"

#include <QStringList>
#include <QVariant>

namespace ui {

namespace {
const char* kRequired = "pelvarRequiredFields";
}

void setFieldRequired(db::DataSet* dataSet, const QString& fieldName, bool required) {
    if (!dataSet) return;
    QStringList names = dataSet->property(kRequired).toStringList();
    const QString key = fieldName.toUpper();
    // Removing first keeps a name from being listed twice.
    names.removeAll(key);
    if (required) names << key;
    dataSet->setProperty(kRequired, names);
}

bool isFieldRequired(const db::Field& field) {
    if (!field.isValid()) return false;
    return field.dataSet()->property(kRequired).toStringList().contains(field.name().toUpper());
}

} // namespace ui
