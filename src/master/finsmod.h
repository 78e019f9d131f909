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
    // Shows the strip modally with a code and a name, each edit stopping at
    // its column's width (0: none): what they read on OK, nothing when it
    // was cancelled.
    std::optional<Entry> ask(const QString& code, const QString& name, int codeWidth = 0, int nameWidth = 0);

    void BitBtokClick();
    // "X": cancelled.
    void SpdbnoClick();
    // Esc: cancelled, after the drop question when something was typed.
    void escape();

  protected:
    void formActivate() override;
    void formClose(CloseAction& action) override;
    // Only OK enters the row: a close asks before it drops what was typed.
    bool formCloseQuery() override;

  private:
    bool typed() const;
    bool m_confirmed = false;
    Entry m_asked; // what the strip was shown with
};

inline const registry::FormRef<Tfinsmod> finsmod{"finsmod"};
