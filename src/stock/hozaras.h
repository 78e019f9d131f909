#pragma once
// "Havi zárás összesitése" (7.4 Mátrix készitése): the summary row of the
// examined month (hozaras) and the button that computes it with the rows
// by ledger account and by article.
#include "platform/db/table.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"
#include "stock/closing_table.h"

#include <QLabel>
#include <QPushButton>

#include <utility>
#include <vector>

class Thozaras : public ui::Form {
    Q_OBJECT
  public:
    explicit Thozaras(QWidget* parent = nullptr);
    ~Thozaras() override;

    db::Table* Table1;   // hozaras: the month's row (EVHO = akthonap)
    ui::DBEdit* DBEdit1; // EVHO
    // The figures of the row (shown, not edited):
    QLabel* nyito;        // "Nyitó"
    QLabel* beszerz;      // "Beszerzések"
    QLabel* felhasz;      // "Felhasználás"
    QLabel* helyesb;      // "Helyesbitések"
    QLabel* szzaro;       // "Számitott záró"
    QLabel* zaro;         // "Zárókeszlet"
    QLabel* elteres;      // "Árhiba,kerekités", red
    QPushButton* BitBtn1; // "Táblázat kiszámitása"
    QPushButton* ok;      // "Kilépés"

    // The month the form shows and computes.
    QString month() const { return m_month; }
    // The computation; its outcome is shown, and kept for the caller.
    void BitBtn1Click();
    void okClick();
    const stock::ClosingTableResult& lastResult() const { return m_last; }

  protected:
    void formShow() override;

  private:
    void showRow();
    QString m_month;
    stock::ClosingTableResult m_last;
    std::vector<std::pair<QLabel*, QString>> m_figures; // label, field of the row
};

inline const registry::FormRef<Thozaras> hozaras{"hozaras"};
