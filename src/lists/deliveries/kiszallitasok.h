#pragma once
// The delivery places form "Lehetséges kiszállítási helyek táblázata" and
// its edit dialog; the form is also the place picker of the delivery
// editors and of the delivery dialog.
#include "master/codeeditdialog.h"
#include "master/codetable.h"
#include "platform/ui/formregistry.h"

class TKiszallitasimp : public TCodeEditDialog {
    Q_OBJECT
  public:
    explicit TKiszallitasimp(QWidget* parent = nullptr);
    ~TKiszallitasimp() override;

    ui::DBEdit* EditIRSZAM;
    ui::DBEdit* EditVAROS;
    ui::DBEdit* EditCIM;
    QPushButton* Bbtvaros;      // ">"
    QPushButton* btmegszakitas; // "Mégse"

    // ">": postcode and town from the postcode picker.
    void pickTown();

  protected:
    void formShow() override;
};

class Tkiszallitasok : public TCodeTable {
    Q_OBJECT
  public:
    explicit Tkiszallitasok(QWidget* parent = nullptr);
    ~Tkiszallitasok() override;

    // Closing by any button answers with the current row.
    void cancelExit() override;
};

inline const registry::FormRef<Tkiszallitasok> kiszallitasok{"kiszallitasok"};
inline const registry::FormRef<TKiszallitasimp> Kiszallitasimp{"Kiszallitasimp"};

namespace deliveries {
// Registers the place picker "Tkiszallitasok" (pick protocol of launch.h).
void registerPlacePicker();
} // namespace deliveries
