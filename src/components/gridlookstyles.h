#pragma once
// The fourteen look styles of the library's data grids. Entry 0 is the base:
// every other entry takes entry 0's value for each colour it does not set.
#include "components/tcolor.h"
#include "components/zelkcompconfig.h"

#include <QString>

#include <array>

struct TGridLookStyleDef {
    QString StyleName;
    TColor GradientStartColor = clNone;
    TColor GradientEndColor = clNone;
    TColor TitleFontColor = clNone;
    TColor TextFontColor = clNone;
    TColor TextBkColor = clNone;
    TColor TextBkColorActiveRow = clNone;
    TColor TextBkColorOddRow = clNone; // clNone: odd rows are not coloured
};

const std::array<TGridLookStyleDef, 14>& GridLookStyleDefs();
// Builds the table (a start-up step of the library; repeated calls rebuild it).
void InitGridLookStyles();
