#pragma once
// The password prompt: the form itself collects the keys, showing one "#"
// per character; there is no edit control.
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QLabel>
#include <QPushButton>

class TJelszobekeres : public ui::Form {
    Q_OBJECT
  public:
    explicit TJelszobekeres(QWidget* parent = nullptr);
    ~TJelszobekeres() override;
    QLabel* csillagsor;
    QLabel* ed_jelszokeres; // hidden: the typed text
    QLabel* Label1;
    QPushButton* Button1;

    // The password typed.
    QString typed() const { return ed_jelszokeres->text(); }
    void Button1Click();
    // Handles one typed key: Backspace deletes, Enter and Esc move to OK.
    void FormKeyPress(QChar key);

  protected:
    void formActivate() override;
    bool formKeyDown(QKeyEvent& event) override;
};

inline const registry::FormRef<TJelszobekeres> Jelszobekeres{"Jelszobekeres"};
