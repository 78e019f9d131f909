#pragma once
// The receipt browser "Bevételezések sorszám szerint növekvő sorrendben":
// the only place where receipts are made, changed, reversed, closed and
// printed. Its line editor is fbevetelimp, its print fpbevetelnyom.
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "stock/document_forms.h"

class TBevetelek : public stock::DocumentBrowser {
    Q_OBJECT
  public:
    explicit TBevetelek(QWidget* parent = nullptr);
    ~TBevetelek() override;

    db::Table* ugyfelek; // suppliers, for the name of the head's supplier
    ui::DBGrid* DBGrid3; // "Pénzügyi"
    ui::DBMemo* DBMemo1; // the note (MEGJEGYZES), edited in place
    ui::DBNavigator* DBNavigator1;
    QPushButton* BitBtn9;       // "Új"
    QPushButton* BitBtn7;       // "Javít"
    QPushButton* bitbtn12;      // "Sztornózás"
    QPushButton* lezarogomb;    // "Lezárás"
    QPushButton* BitBtn4;       // "Nyomtat"
    QPushButton* BitBtn3;       // "Milyen ?"
    QPushButton* btn_felv_jegy; // "Felv.j.ny"
    QPushButton* Button1;       // "Őstermelők listája"
    QPushButton* Button3;       // "Fejsor összesen"

    void ujBizonylat() override;
    void javitas() override;
    void nyomtatas() override;
    void sztornozas();        // "Sztornózás"
    void lezaras();           // "Lezárás"
    void milyen();            // "Milyen ?"
    void felvasarlasiJegy();  // "Felv.j.ny"
    void ostermelokListaja(); // "Őstermelők listája"
    void fejsorOsszesen();    // "Fejsor összesen"

  protected:
    void formCreate() override;

  private:
    void buildWindow();
    // The fields the browser derives after the editor: payment date, the
    // supplier's name and address; a primary producer's purchase number.
    void deriveHead(stock::DocumentChange& change, bool reversing);
};

inline const registry::FormRef<TBevetelek> Bevetelek{"Bevetelek"};
