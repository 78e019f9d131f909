#pragma once
// The weekly range dialog: a range within the calendar year of today, and a
// work number.
#include "common/paramdialog.h"
#include "platform/ui/formregistry.h"

class Thettolig : public RangeDialog {
    Q_OBJECT
  public:
    explicit Thettolig(QWidget* parent = nullptr);
    ~Thettolig() override;

    QLabel* Label5; // "Munkaszám"
    void mkorcsoportClick();

  protected:
    void formActivate() override;
    QString currentYear() const override;
};

inline const registry::FormRef<Thettolig> hettolig{"hettolig"};
