#pragma once
// The day's nutrient intake preview the menu editor offers: the nutrition
// lists, a layer above the menus, set it when they register.
#include <QDate>
#include <QString>

#include <functional>

class QWidget;

namespace menus {

using DayIntakePreview =
    std::function<void(const QDate& day, const QString& kod, const QString& nev, QWidget* parent)>;
void setDayIntakePreview(DayIntakePreview preview);
// Runs it; nothing happens before the nutrition lists registered.
void previewDayIntake(const QDate& day, const QString& kod, const QString& nev, QWidget* parent);

} // namespace menus
