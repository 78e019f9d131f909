#pragma once
// The day menu editor "Napi étlap szerkesztése anyagkiadással egybekötve. ":
// one day's menu of one work number in 42 cells (meal, recipe, portions,
// issue document and the dish's values of one portion), with the day totals
// against the work number's norms, saving and reloading the day, the
// age-group swap of the recipes and the week search. The cells are built
// from one table (menu_cells.h); saving, reloading and the values are plain
// routines (menu_save.h, menu_reload.h, menu_values.h), the material issue
// too (day_issue.h). The print panel and
// the print buttons open the week's outputs (print_dispatch.h): the weekly
// spreadsheet, the dynamic weekly prints (plain and with allergens), the
// detailed weekly report and the fixed-grid weekly prints.
#include "menus/day_issue.h"
#include "menus/menu_cells.h"
#include "menus/menu_reload.h"
#include "menus/menu_save.h"
#include "menus/menu_values.h"
#include "common/print_options.h"
#include "menuprint/print_selection.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <array>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace ui {
class DateEdit;
}

class Tetlapkiadas : public ui::Form {
    Q_OBJECT
  public:
    explicit Tetlapkiadas(QWidget* parent = nullptr);
    ~Tetlapkiadas() override;

    // --- header
    ui::DateEdit* aktdatum;                 // the working date
    QLineEdit* DBEdit1;                     // name of the chosen work number; a click picks another
    QPushButton* BitBtn_recepkorkivalaszto; // "Recept korcsoportok ->"
    QLineEdit* Ed_korcsoport;
    QPushButton* BitBtn1;            // "Receptcsere korcsoport szerintire"
    QPushButton* Button3;            // "Étlap érvényesitése (ALT-E)"
    QPushButton* Button1;            // "Teljes étlap  anyagkiadása ( ALt-K)"
    QPushButton* Button37;           // "Kiad.b. törlés mind"
    QLineEdit* Ed_etlapfejsor;       // menu heading
    QLineEdit* Ed_alairo;            // signatory
    QPushButton* BitBtn_hetekereses; // "Hetek szerint"
    QScrollArea* grid;

    // --- footer
    QPushButton* Bujraolvas; // "Újraolvasás ANYAGKIADÁSOKBÓL"
    QPushButton* Button2;    // "Újraolvasás ÉTLAPBÓL"
    QCheckBox* Chk_kell_kerekiteni;
    QLineEdit *so, *onk, *ener, *szen, *feh, *zs, *ca; // "Tényleges össz"
    QLineEdit *so_aja, *onk_aja, *ener_aja;            // "Max. össz"
    QPushButton* Button40;                             // "Munkatábla törlése"
    QPushButton* Button38;                             // "Tápanyag összesítés "
    QPushButton* Btn_etlapb;                           // "Heti étlap (B) "
    QPushButton* BitBtn_reszletes;                     // "Részletes napi bontású étlap"
    QPushButton* Button4;                              // "Kilépés (ESC)"

    // --- print panel
    QFrame* P_etkezesek;
    QCheckBox *Creggeli, *Ctizorai, *Cebed, *Cuzsonna, *Cvacsora, *Cebedb, *Cutovacs, *Cebedc;
    QRadioButton *Chk_otnapos_kell, *Chk_hatnapos_kell, *Chk_hetnapos_kell;
    QPushButton *BitBtn_elapb_lasd, *BitBtn2, *Btn_xls_keszites, *BitBtn_etlapb_megse;
    QCheckBox *Chk_allergenek_kodolva, *Chk_suritett;
    QPushButton *Button41, *Button39; // the four-row fixed-grid weekly prints
    QString etlapforma;               // layout code of the last spreadsheet launch ("7nap3etk")

    QMenu* PopupMenu1;
    QAction *Kilpsmentsnlkl1, *Kilipsanyagkirssal1, *Kilpstlapkirssal1, *Tblatrlse1;

    // --- cells
    struct Cell {
        int number = 0;
        QComboBox* etk = nullptr;
        QLineEdit* edit = nullptr; // recipe
        QLineEdit* adag = nullptr;
        QPushButton* but = nullptr;         // K
        QLineEdit* kod = nullptr;           // issue document number
        QPushButton* t = nullptr;           // T
        std::array<QLineEdit*, 7> values{}; // in the order of menus::CellValues
        bool kUsed = false;                 // its K button was used or its cell got a document number
        // The day and work number its document number was read or issued for:
        // another day's number never stays in the cell.
        QDate kodDay;
        QString kodWork;
        // The recipe text last written by the program: a typed text that
        // names no recipe goes back to it.
        QString recipeShown;
    };
    Cell& cell(int number);
    const Cell& cell(int number) const;
    QWidget* component(menus::Part part, int cell) const;
    menus::CellValues cellValues(int cell) const;
    void setCellValues(int cell, const menus::CellValues& values);

    // --- the chosen work number
    struct WorkNumber {
        QString kod, nev;
    };
    const WorkNumber& workNumber() const { return m_workNumber; }
    void chooseWorkNumber(const QString& kod, const QString& nev);

    // As the menu opens the editor: the working date set to the day, then the work number picked.
    void openOn(const QDate& day);

    // --- handlers
    void DBEdit1Change();      // picks the work number, shows its norms
    void DBEdit1KeyPress();    // Enter: the norms in general format, on to cell 11
    void recipePick(int cell); // EditNNClick: double click or Enter in a recipe edit
    // A recipe code typed into the cell (Enter, leaving the edit, or a
    // command while it is pending) is looked up as a pick's choice: the
    // cell is filled from the recipe (portions typed before are kept), or
    // the code is refused by name and the cell keeps what it held. False
    // when refused.
    bool takeTypedRecipe(int cell);
    bool takeTypedRecipes();
    void tablatorlesClick();        // grid clearing
    void BitBtn_hetekeresesClick(); // week search
    bool szamoldossze();            // day totals; false when a value is no number
    void Button2Click();            // reload from the menu lines
    void BujraolvasClick();         // reload from the issue documents
    void Button3Click();            // save the day
    void BitBtn_recepkorkivalasztoClick();
    void BitBtn1Click();             // age-group swap
    void Button4Click();             // exit without saving
    void Btn_etlapbClick();          // opens the print panel
    void BitBtn_etlapb_megseClick(); // closes it
    // The panel's launch: the meal count checked ("Több mint öt.",
    // "Kevesebb háromnál."; the panel stays open), then the panel closed,
    // the week left in the date dialogs and the layout chosen; none when
    // the meal count was refused.
    std::optional<menuprint::WeeklyLayout> panelLaunch();
    void BitBtn_elapb_lasdClick(); // "Étlap nyomtatás ": the dynamic weekly print
    void BitBtn2Click();           // "Étlap nyomt (+alegének)": the same with allergens
    void Btn_xls_keszitesClick();  // "XLS készítése": the weekly landscape spreadsheet
    void BitBtn_reszletesClick();  // "Részletes napi bontású étlap"
    void Button38Click();          // "Tápanyag összesítés ": the day's nutrient list
    void Button41Click();          // fixed grid: Tízórai, Ebéd A, Ebéd B, Uzsonna
    void Button39Click();          // fixed grid: Reggeli, Ebéd A, Ebéd B, Vacsora
    bool panelOpen() const;

    // One cell's head and line (the save of a cell after its issue).
    void fejkiiras(const QString& mmsz, const QString& mrecept, int madag, const QString& metkezes,
                   const QString& mkod);

    // Material issue (day_issue.h). K: the cell's document and its menu line;
    // T: the cell's document taken back (only the cell's own: its day, work
    // number and recipe), its K enabled again; Button1 (Alt+K): every filled
    // cell without a number, then the day's lines of the work number
    // rewritten (asked first when stored lines the grid does not save would
    // go; an issued dish's new portions or meal carried to its document, or
    // the document of a dish that left the menu taken back, after a question,
    // as Button3 does too); Button37: every cell's document taken back. K and Alt+K issue
    // a dish once a day (menus::selectIssue): a cell whose dish is on a
    // document already shows that document's number instead. A day of a
    // closed month is refused before anything is asked.
    void ButClick(int cell);
    void TClick(int cell);
    void Button1Click();
    void Button37Click();

    // The cells as saving reads them, in cell order.
    std::vector<menus::CellEntry> cellEntries() const;
    // Dishes typed (or changed, or swapped) since the grid was last cleared,
    // saved or read back: the exit asks before they are thrown away.
    bool hasUnsavedDishes() const;
    menus::PrintOptions printOptions() const;

  protected:
    void formCreate() override;
    void formShow() override;
    void formActivate() override;
    void formClose(CloseAction& action) override;

  private:
    void buildWindow();
    QWidget* buildHeader();
    QWidget* buildGrid();
    QWidget* buildFooter();
    void buildPrintPanel();
    void buildCell(Cell& c, QGridLayout* layout, int row);
    // False, after a message, when the working date is empty.
    bool workingWeekKnown();
    void cellKeys(Cell& c);
    bool walkKey(menus::Part part, int cell, QKeyEvent& event);
    void focusComponent(menus::Part part, int cell);
    void showNorms(bool general);
    void updateKButton(Cell& c);
    // A cell's document number, read or issued for the working day and work number.
    void setNumber(Cell& c, const QString& number);
    // Empties the numbers that were not read or issued for the working day
    // and work number (after the day or the work number changed).
    void forgetForeignNumbers();
    // Empties the numbers a save left out as not the cells' own and shows
    // the numbers the dishes' stored lines kept.
    void applyPlanNumbers(const menus::DayPlan& plan);
    // The cell filled from a recipe, as a pick fills it; keepPortions: the
    // portions are set to 1 only when empty (a typed code).
    void fillFromRecipe(int cell, const menus::RecipeHead& head, bool keepPortions = false);
    // A cell as the issue and its messages take it.
    menus::IssueCell issueCell(const menus::CellEntry& entry) const;
    // The take-back of the cells' documents (T, "Kiad.b. törlés mind").
    void takeBack(const std::vector<int>& cells);
    // Places reloaded records into the free cells; the ones left over are listed.
    void placeRecords(const std::vector<menus::ReloadRecord>& records, bool issueDocuments);
    menus::SaveRequest saveRequest(const std::vector<menus::CellEntry>& cells) const;
    // The documents a save of the day would leave disagreeing with their
    // menu lines, put into the issue request after the user's yes (taken
    // back, issued anew for the new portions, their meal moved); false when
    // a question was answered No: nothing may be written then.
    bool settleDocuments(const menus::DocumentAgreement& agreement, menus::DayIssueRequest& request);
    // False when the working day's documents may change; else, after saying
    // why and that nothing was done (what: "kiadásra", …), true.
    bool refusedAsClosed(const QString& what);
    // False when no cell repeats a dish of its meal; else, after naming both
    // cells and putting the focus on the repeating one, true.
    bool refusedAsRepeated(const std::vector<menus::CellEntry>& cells, bool forIssue);
    // The cells that show a number taken back show none.
    void forgetNumbers(const QStringList& numbers);
    // The filled cells' recipe, portions and meal, one text a cell.
    QStringList gridDishes() const;
    void markSaved();

    std::array<Cell, menus::kCellCount> m_cells;
    WorkNumber m_workNumber;
    QStringList m_savedDishes; // gridDishes() when last cleared, saved or read back
    bool m_shownNow = false;   // the next activation is the first after showing
};

inline const registry::FormRef<Tetlapkiadas> etlapkiadas{"etlapkiadas"};
