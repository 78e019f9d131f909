#pragma once
// What the day menu editor hands to the weekly menu prints and spreadsheets:
// the chosen meals, heading, signatory, allergen and layout flags, day
// count, working date and work number, read once as one value.
#include <QDate>
#include <QString>

#include <array>

namespace menus {

struct PrintOptions {
    std::array<bool, 8>
        meals{}; // meal codes 1 … 8: Creggeli, Ctizorai, Cebed, Cuzsonna, Cvacsora, Cebedb, Cutovacs, Cebedc
    QString heading;             // Ed_etlapfejsor: the title of the dynamic prints when not empty
    QString signatory;           // Ed_alairo
    bool allergensCoded = false; // Chk_allergenek_kodolva
    bool compact = false;        // Chk_suritett
    int dayCount = 7;            // 5, 6 or 7 (Chk_otnapos_kell, Chk_hatnapos_kell, Chk_hetnapos_kell)
    QDate date;                  // aktdatum
    QString workNumber;          // KOD of the chosen work number
    QString workNumberName;      // its NEV

    int mealCount() const {
        int n = 0;
        for (bool m : meals)
            n += m ? 1 : 0;
        return n;
    }
};

} // namespace menus
