#pragma once
// The number dialog: one edit ("Összesítendő napok száma" unless the caller
// sets another caption and title).
#include "common/paramdialog.h"
#include "platform/ui/formregistry.h"

class Tinputdlg1 : public ui::Form {
    Q_OBJECT
  public:
    explicit Tinputdlg1(QWidget* parent = nullptr);
    ~Tinputdlg1() override;

    TGradPan* GradPan1;
    QLabel* Label1;
    QLineEdit* inputdlg1;
    QPushButton* bitbtn1; // "OK"

  protected:
    bool formKeyDown(QKeyEvent& event) override;
};

inline const registry::FormRef<Tinputdlg1> inputdlg1{"inputdlg1"};
