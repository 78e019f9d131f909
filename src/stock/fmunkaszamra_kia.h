#pragma once
// The issue document browser "Anyagkiadás munkaszámra a föraktár
// készletéből": the documents by which materials leave the main store for a
// work number. New documents, modifications and copies go through the line
// editor Tmszkiimp and are posted by the posting service (stock and daily
// summary); the browser also recomputes document values, prints, exports,
// and offers the recalculations and the norm settlement.
//
// Its three grids are filtering grids: the text filter bar on both head
// grids, the funnel buttons on the first one (on the number, voucher, date,
// work number and note columns). A new document or a modification starts
// from unfiltered tables. The grids' layouts are kept in the program's
// property file between showings and runs.
#include "platform/ui/formregistry.h"
#include "stock/document_forms.h"

#include <array>

class TPropSaveMain;
class TrDBGrid;
class TrDBGridsPropSave;

class Tfmunkaszamra_kia : public stock::DocumentBrowser {
    Q_OBJECT
  public:
    explicit Tfmunkaszamra_kia(QWidget* parent = nullptr);
    ~Tfmunkaszamra_kia() override;

    db::Table* munkaszamok; // the work numbers, for their names
    TrDBGrid* DBGrid3;      // "Pénzügyi kimutatás"
    TPropSaveMain* PropSaveMain1 = nullptr;
    TrDBGridsPropSave* DBGridsPropSave1 = nullptr; // the three grids' layouts
    QPushButton* BitBtn10;                         // "Új"
    QPushButton* BitBtn7;                          // "Javít"
    QPushButton* BitBtn3;                          // "Új másolva"
    QPushButton* BitBtn11;                         // "Nyomtat"
    QPushButton* BitBtn9;                          // "Milyen ?"
    QPushButton* Button3;                          // "Fejsor össz."
    QPushButton* BitBtn12;                         // next

    void ujBizonylat() override; // "Új", Insert
    void javitas() override;     // "Javít", Alt+M, double click
    void nyomtatas() override;   // "Nyomtat", Alt+P
    void ujMasolva();            // "Új másolva": a new document copied from the current one
    void milyen();               // "Milyen ?"
    void fejsorOsszesen();       // "Fejsor össz."
    void fejnapszamClick();      // values of the current document and the day's run after it
    void Button1Click();         // usages: recalculations, then the norm settlement
    void Button2Click();         // cost recalculation
    void Button4Click();         // line date repair
    void Button9Click();         // fill from recipe
    void lezarogombClick();      // closed flag
    void szurokAlaphelyzet();    // "Szürők alaphelyzetbe állítása"
    void szurokTorlese();        // the grids' filters and the tables' filters off, the document kept
    void oszlopokAlaphelyzet();  // "Ablakoszlop szélesség alaphelyzetbe állítása"
    void aktivExport();          // "Aktív táblázat exportálása XLS-be"
    void fejsorExport();         // "Teljes bizonylat fejsor exportálása XLS-be"

  protected:
    void formCreate() override;
    void formShow() override;
    ui::DBGrid* newGrid(QWidget* parent) override;

  private:
    void buildWindow();
    // The three grids' base options, buttons and title hints.
    void setGridOptions();
    // dbgrid1, DBGrid2 and DBGrid3.
    std::array<TrDBGrid*, 3> racsok() const;
    void deriveHead(stock::DocumentChange& change);
    // Runs an action on the documents from the current one on and comes back to it.
    void fromCurrent(const std::function<void(const QString& kod)>& action);
};

inline const registry::FormRef<Tfmunkaszamra_kia> fmunkaszamra_kia{"fmunkaszamra_kia"};
