#pragma once
// The recipe browser "Anyagkiszabatok - receptúrák": lists the recipe heads
// with the lines of the current one, searches, orders and filters them, and
// starts new, copied, changed and deleted recipes (the line editor receptimp
// writes them), the calculation tools, the prints and two maintenance tools.
//
// It is also the recipe picker of the daily menus: a caller may put it on
// its last recipe (toLastRecipe) and set the shared age-group filter
// `receptkorcsoport`, then picks through launch::pick, which reads betuk
// ("xxx" when cancelled, else the chosen KOD) and the current head of
// Table1. Unlike the code tables it does not write the main window's picked code.
#include "master/recipe_browser.h"
#include "master/recipe_filter.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

namespace report {
class Report;
}

class Treceptek : public RecipeBrowser {
    Q_OBJECT
  public:
    explicit Treceptek(QWidget* parent = nullptr);
    ~Treceptek() override;

    // --- tables
    // Table1: receptfej; calculated field energia_kcal
    db::Table* Table2; // recepttet, the lines of Table1's current head ("kod; id")

    // --- controls
    QTabWidget* lapvezerles;
    ui::DBGrid* dbgrid1; // "Anyagkiszabatok"
    ui::DBGrid* DBGrid3; // "Tápértékek"
    ui::DBGrid* DBGrid4; // "Árak"
    ui::DBGrid* DBGrid5; // "Allergének"
    ui::DBGrid* DBGrid6; // "E-adalékok"
    ui::DBGrid* DBGrid2; // the lines
    ui::DBMemo* DBMemo1;
    QLabel* armegnevezes;
    QFrame* Shape3;
    QLineEdit* mszuro;
    QComboBox* msturomezonev;
    QFrame* Shape2;
    QPushButton* katszuro;
    QLineEdit* kategoriaszuro;
    QPushButton* korszuro;
    QLineEdit* korcsoportszuro;
    QComboBox* csorrend;
    QPushButton* BitBtn7;           // "Új"
    QPushButton* BitBtn3;           // "Új másolással"
    QPushButton* BitBtn10;          // "Javítás"
    QPushButton* delbt;             // "Törlés"
    QPushButton* BitBtn8;           // "OK"
    QPushButton* BitBtn9;           // "Mégse"
    QPushButton* Btn_egyar;         // "Egy recept árszámitása"
    QPushButton* Btn_osszesar;      // "Össszes árszámitása"
    QPushButton* Btn_egynyomtat;    // "Egy recept"
    QPushButton* Btn_receptek;      // "Receptek"
    QPushButton* Btn_tapanyag;      // nutrients, allergens and prices of the view
    QPushButton* Btn_tapanyag_b;    // the same for every recipe, with a problem list
    QPushButton* Btn_eladasiar;     // "Eladási ár kiszámítása"
    QLineEdit* Ed_arszorzo;         // "Haszon %"
    QPushButton* Btn_osszesnyomtat; // "Össz. recept nyomtatása"
    QPushButton* Btn_ellenorzes;    // empty-line check
    QLineEdit* Ed_akttetel;
    QPushButton* Btn_korcsoporttorles; // delete the recipes of one age group
    QMenu* Bevetelmenu;

    // --- state
    QString adatmuvelet;                           // "INS", "MOD", or "xxx" after an aborted editor
    QString receptindex = QStringLiteral("kod");   // "kod", "nev", "katnev", "kornev"
    QString receptszuro;                           // text of the category or age-group filter
    QString mszuromezonev = QStringLiteral("nev"); // column of the substring filter
    int foindex = 1;
    QColor claktiv = Qt::white;
    QColor clinaktiv = QColor(192, 192, 192);
    report::Report* areport = nullptr; // the report being shown

    // --- line transfer with the editor's work table (receptimp->Table1)
    void tetelbeolv1();
    void tetelki1();
    void bontottban_ell();

    // --- operations (handlers of the controls; tests drive them directly)
    void ujRecept();                        // "Új"
    void masolas();                         // "Új másolással"
    void javitas();                         // "Javítás"
    void torles();                          // "Törlés"
    void okExit();                          // "OK", Enter in a head grid
    void searchStep(QChar typed = QChar()); // type-ahead (a null character adds nothing)
    void betukEnter();
    void mszuroEnter();        // the substring filter on or off
    void chooseFilterField();  // leaving msturomezonev
    void orderChosen();        // leaving csorrend
    void katszuroClick();      // category filter on or off
    void korszuroClick();      // age-group filter on or off
    void egyReceptAr();        // "Egy recept árszámitása"
    void osszesAr();           // "Össszes árszámitása"
    void tapanyagNezet();      // nutrients, allergens and prices of the view
    void tapanyagMind();       // "(B)": every recipe, problems listed in the wait box
    void eladasiAr();          // "Eladási ár kiszámítása"
    void egyReceptNyomtatas(); // "Egy recept"
    void osszesNyomtatas();    // "Össz. recept nyomtatása"
    void receptekNyomtatas();  // "Receptek"
    void uresSorok();          // empty-line check
    void korcsoportTorles();   // delete the recipes of one age group
    void refreshTables();
    // The last recipe current: the browser and the picker open on it.
    void toLastRecipe();
    // The substring filter off and the search text emptied, as a caller leaves the picker.
    void clearSearch();

    // The codes of the heads in the current view (filter and order).
    QStringList viewCodes() const;

  protected:
    void formCreate() override;
    void formShow() override;

  private:
    void buildWindow();
    QPushButton* commandButton(const QString& caption, const char* name, void (Treceptek::*f)());
    QLabel* buildSearchRow(QVBoxLayout* outer);
    void buildPriceRow(QVBoxLayout* outer);
    void buildPopupMenu();
    void buildHeadGrids(QVBoxLayout* outer);
    void buildLines(QVBoxLayout* outer);
    void buildBottomRow(QVBoxLayout* outer, QLabel* orderLabel);
    void connectKeys();
    QWidget* buildSpecialTab();
    ui::DBGrid* addHeadGrid(const QString& tab, const std::vector<ui::GridColumn>& columns);
    bool headGridKey(QKeyEvent& event);
    // Orders the heads as receptindex says and switches the filter on when a
    // category or age-group filter is chosen; then returns to the code.
    void restoreView(const QString& code);
    // Runs the line editor for the head in insert or edit state; false (and
    // adatmuvelet "xxx") when the editor was closed another way than by OK.
    bool runEditor();
    // Runs the editor; a confirmed head is posted with its lines (true), an aborted one cancelled.
    bool storeOrDrop();
    // Runs edit, then shows the view at code; on an error the head's edit is cancelled first.
    void editInView(const QString& code, const std::function<void()>& edit);
    // Appends a head under the next free code, lets fill set its fields, and edits it.
    void appendRecipe(const QString& fallback, const std::function<void()>& fill);
    void switchFilter(bool on);
    void removeChoiceFilter(QPushButton* button, const QString& caption, QLineEdit* own, QLineEdit* other);
    void chooseFilter(QPushButton* button, const QString& removeCaption, const QString& picker,
                      QLineEdit* edit, const QString& index, int orderItem);

    recipes::HeadFilter m_filter;
};

inline const registry::FormRef<Treceptek> receptek{"receptek"};
