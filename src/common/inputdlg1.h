#pragma once
// The number dialog: one edit ("Összesítendő napok száma" unless the caller
// sets another caption and title).
#include "common/paramdialog.h"
#include "platform/ui/formregistry.h"

class Tinputdlg1 : public ui::Form, public paramdialog::ValueDialog<QString> {
    Q_OBJECT
  public:
    explicit Tinputdlg1(QWidget* parent = nullptr);
    ~Tinputdlg1() override;

    TGradPan* GradPan1;
    QLabel* Label1;
    QLineEdit* inputdlg1;
    QPushButton* bitbtn1; // "OK"

    // The text of the edit.
    QString value() const override;
    void setValue(const QString& v) override;
    void confirm() override;
    QString label() const;
    void setLabel(const QString& text);

  protected:
    bool formKeyDown(QKeyEvent& event) override;
};

inline const registry::FormRef<Tinputdlg1> inputdlg1{"inputdlg1"};
