#pragma once
// Work numbers (consumer groups, cost centres): the work-number table and
// the work-number picker of the whole program.
#include "master/codetable.h"
#include "platform/ui/formregistry.h"

#include <optional>

class TFmunkaszamok : public TCodeTable {
    Q_OBJECT
  public:
    explicit TFmunkaszamok(QWidget* parent = nullptr);
    ~TFmunkaszamok() override;

    // Recommended values; opened at creation and never moved, so readers see its first row.
    db::Table* Table2;
    QPushButton* Btn_ajanlott;  // copy of the recommended ranges
    QPushButton* Btn_nyilvanos; // public flag

    // Copies the recommended nutrient ranges of the reference row into the current work number.
    void ajanlottAtvetel();
    // Toggles the public flag FKOD of the current work number.
    void nyilvanosValtas();

    // The work number the picker stands on (the one chosen last, else the
    // first); none while its table is closed or empty.
    struct Current {
        QString kod, nev;
    };
    std::optional<Current> current() const;

  protected:
    void formCreate() override;
    void prepareTable() override;
};

inline const registry::FormRef<TFmunkaszamok> Fmunkaszamok{"Fmunkaszamok"};
