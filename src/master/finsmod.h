#pragma once
// The code-and-name strip that the code tables insert through: a borderless
// window with two plain edits. The caller places it and asks it for a code
// and a name; "xxx" in the code means cancelled.
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QLineEdit>
#include <QPushButton>

#include <optional>

class Tfinsmod : public ui::Form {
    Q_OBJECT
  public:
    explicit Tfinsmod(QWidget* parent = nullptr);
    ~Tfinsmod() override;

    QLineEdit* Edkod;
    QLineEdit* Ednev;
    QPushButton* Spdbno;  // "X"
    QPushButton* BitBtok; // OK

    struct Entry {
        QString code, name;
    };
    // Shows the strip modally with a code and a name: what they read on OK,
    // nothing when it was cancelled.
    std::optional<Entry> ask(const QString& code, const QString& name);

    void BitBtokClick();
    // "X" and Esc: cancelled.
    void SpdbnoClick();

  protected:
    void formActivate() override;
    void formClose(CloseAction& action) override;
    // Only OK enters the row: a close asks before it drops what was typed.
    bool formCloseQuery() override;

  private:
    bool m_confirmed = false;
    Entry m_asked; // what the strip was shown with
};

inline const registry::FormRef<Tfinsmod> finsmod{"finsmod"};
