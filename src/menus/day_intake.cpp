/*
 * Keeps one process-wide callback that setDayIntakePreview replaces and previewDayIntake calls if
 * set.
 */
#include "menus/day_intake.h"

namespace menus {

namespace {
// Built on first use, so it is ready even during static initialization.
DayIntakePreview& dayIntakePreview() {
    static DayIntakePreview preview;
    return preview;
}
} // namespace

void setDayIntakePreview(DayIntakePreview preview) {
    dayIntakePreview() = std::move(preview);
}

void previewDayIntake(const QDate& day, const QString& kod, const QString& nev, QWidget* parent) {
    if (dayIntakePreview()) dayIntakePreview()(day, kod, nev, parent);
}

} // namespace menus
