#pragma once
// The code-and-name strip that the code tables insert through: a borderless
// window with two plain edits. The caller fills and places it, shows it
// modally and reads Edkod back: "xxx" means cancelled.
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QLineEdit>
#include <QPushButton>

class Tfinsmod : public ui::Form {
    Q_OBJECT
  public:
    explicit Tfinsmod(QWidget* parent = nullptr);
    ~Tfinsmod() override;

    QLineEdit* Edkod;
    QLineEdit* Ednev;
    QPushButton* Spdbno;  // "X"
    QPushButton* BitBtok; // OK

    void BitBtokClick();
    // "X" and Esc: cancelled.
    void SpdbnoClick();

  protected:
    void formActivate() override;
    void formClose(CloseAction& action) override;

  private:
    bool m_confirmed = false;
};

inline const registry::FormRef<Tfinsmod> finsmod{"finsmod"};
