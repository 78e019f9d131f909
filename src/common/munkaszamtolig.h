#pragma once
// The work-number range dialog: a first and a last work number.
#include "common/paramdialog.h"
#include "platform/ui/formregistry.h"

class Tmunkaszamtolig : public ui::Form, public paramdialog::ValueDialog<WorkNumberRange> {
    Q_OBJECT
  public:
    explicit Tmunkaszamtolig(QWidget* parent = nullptr);
    ~Tmunkaszamtolig() override;

    TGradPan* GradPan1;
    QLabel* Label1;
    QLineEdit* Edtol;
    QLabel* Label2;
    QLineEdit* Edig;
    QPushButton* BitBtn1; // "Rendben"

    // A click into either edit picks a work number into it.
    void pickInto(QLineEdit* target);

    WorkNumberRange value() const override;
    void setValue(const WorkNumberRange& v) override;
    void confirm() override;
};

inline const registry::FormRef<Tmunkaszamtolig> munkaszamtolig{"munkaszamtolig"};
