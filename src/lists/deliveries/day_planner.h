#pragma once
// The day planner of deliveries: the day's dishes per work number (work
// table `napirecept_msz_work`), the places × dishes grid with the saved
// distribution (`szerkesztett_kiszallitasok`), saving the grid and
// generating the second-version documents from what was saved.
#include "lists/deliveries/delivery_docs.h"

#include <QDate>
#include <QTime>

#include <array>

namespace deliveries {

// Meal letter of a menu line: the third character of its meal text
// ("6 Ebéd B " -> 'E', "7 Utóvacsora " -> 'U').
QChar mealLetter(const QString& etknapszak);
// "R", "T", "E", "U", "V" of the ticked meals, in this order; and their names.
QString mealLetters(bool r, bool t, bool e, bool u, bool v);
QString mealNames(bool r, bool t, bool e, bool u, bool v);

struct PlannerInput {
    QDate day;
    QString meals; // meal letters (`metk_tip`)
    QString place; // a single place ("00000" or empty: every place)
    QString placeName;
    QString workNumbers; // the single place's work-number list ("001,002")
    bool singlePlace() const { return !place.trimmed().isEmpty() && place.left(5) != QLatin1String("00000"); }
};

struct PlannerDish {
    QString code, name, korcsoport;
    double cooked = 0;                       // `FADAG_OSSZ`
    std::array<double, 100> perWorkNumber{}; // [n] = `ADAGMSZnn`
    double delivered = 0;                    // `KADAG_OSSZ`
};

struct PlannerPlace {
    QString kod, label;
};

struct DayPlan {
    QDate day;
    QString dayKey; // yyyy.MM.dd
    QString meals;
    std::vector<PlannerDish> dishes;         // grid columns 1..
    std::vector<PlannerPlace> places;        // grid rows 1..
    std::vector<std::vector<QString>> cells; // [place][dish]
    QStringList problems;                    // menu lines not counted, said once
    int dishIndex(const QString& code) const;
    int placeIndex(const QString& kod) const;
};

// Short key of a place, day and meals: two-digit year, month and day with
// their dots, the full place number and the meal letters ("18.01.0800001E").
QString shortKey(const QDate& day, const QString& place, const QString& meals);

// Builds the dishes (and rewrites the work table), the grid and the saved values.
DayPlan buildDayPlan(db::Connection& conn, const PlannerInput& input);
// A cell's whole number of portions; nothing for empty, other text or < 0.
std::optional<qint64> cellPortions(const QString& text);
// Recomputes a dish's delivered portions from its column.
void recomputeDelivered(DayPlan& plan, int dish);

// "Szerkesztett adatok kiíása": the grid replaces the saved rows of the day
// and meal set for the places and dishes it shows; the saved rows of other
// places and dishes stay. Cells that are not whole numbers >= 0 are listed
// and nothing is written.
Result saveDayPlan(db::Connection& conn, const DayPlan& plan);

struct Generation {
    bool ok = false;
    QString message;
    int heads = 0, lines = 0;
    int removedHeads = 0; // open documents deleted, those replaced and those dropped
    QStringList dropped;  // "place name (number)" of the open documents deleted without a new one
};
// "Kisz.jegyzék készítése": one document per place with saved rows of the
// day and meals (a document without lines is never written); every open
// document of the day and meals is deleted, also a place's whose saved
// portions are gone (the message names those); numbered or closed ones
// stay. Nothing made: the message says why.
Generation generateDocuments(db::Connection& conn, const QDate& day, const QString& meals, const QTime& now);

} // namespace deliveries
