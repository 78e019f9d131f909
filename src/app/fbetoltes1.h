#pragma once
// "Receptura és anyagtörzs adatmentésének visszatöltése ": restores a recipe
// transfer archive from "recept_mentes"; the launcher ends the program.
// Before anything is written the load says what it would replace and asks
// (No is the default); a quick backup is made before the files are staged.
#include "app/fbetoltes.h"
#include "common/zipbackup.h"

#include <QDateTime>

#include <functional>

class TFbetoltes1 : public TFbetoltes {
    Q_OBJECT
  public:
    explicit TFbetoltes1(QWidget* parent = nullptr);

    // Where the quick backup goes, and the time that names it.
    zipbackup::Site site = zipbackup::Site::fromSettings();
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    void beolvasasClick() override;

    // Menu "Recept feladás betöltése". The program ends afterwards; returns
    // whether a restore waits for the next start.
    static bool launch();

  private:
    // Reads the archive, says what it would do and asks; true on Yes.
    bool confirmLoad(const QString& file);
};
