#pragma once
// "Adatok mentése merevlemezre": the data backup into a ".bck" archive.
#include "app/backupfile.h"
#include "app/backupform.h"

class Tfmentes : public SaveFormBase {
    Q_OBJECT
  public:
    explicit Tfmentes(QWidget* parent = nullptr);

    TBackupFile Bmentes;

    void activate();
    void mentesHddClick() override;
    void valasztottHelyClick() override;
    void SpeedButton1Click() override;

    static void launch();

  protected:
    void formShow() override { activate(); }
};
