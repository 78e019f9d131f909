#pragma once
// "Receptura és anyagtörzs adatmentésének visszatöltése ": restores a recipe
// transfer archive from "recept_mentes"; the launcher ends the program.
#include "app/fbetoltes.h"

class TFbetoltes1 : public TFbetoltes {
    Q_OBJECT
  public:
    explicit TFbetoltes1(QWidget* parent = nullptr);

    // Menu "Recept feladás betöltése". The program ends afterwards; returns
    // whether a restore waits for the next start.
    static bool launch();
};
