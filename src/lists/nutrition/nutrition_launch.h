#pragma once
// The menu items of the nutrient intake lists and charts, and the day
// editor's nutrient summary.
#include <QDate>
#include <QString>

#include <optional>

class QWidget;

namespace nutrition {

// A day count typed in a dialog: a whole number from 0; an empty text counts
// 1. Anything else gives the message "Hibás napszám: " + the text and nullopt.
std::optional<int> dayCountOf(const QString& text);

// The day editor's "Tápanyag összesítés ": the one-day list of the working
// day for the work numbers sharing the chosen one's first three characters
// (the code, a blank and the name go into the day dialog's work-number field).
void previewDayIntake(const QDate& day, const QString& kod, const QString& nev, QWidget* parent = nullptr);

} // namespace nutrition

void registerNutritionListsForms();
