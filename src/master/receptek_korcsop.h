#pragma once
// The column-recipe browser ("Anyagkiszabatok - receptúrák korcsoport
// oszlopos elrendezésben"): the heads with the lines of the current one,
// search, filters and ordering; new, changed and deleted column recipes
// (edited in receptimp_korcsop), the split into ordinary recipes and the
// article check of every column recipe.
#include "master/recipe_browser.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

class QVBoxLayout;

class Treceptek_korcsop : public RecipeBrowser {
    Q_OBJECT
  public:
    explicit Treceptek_korcsop(QWidget* parent = nullptr);
    ~Treceptek_korcsop() override;

    // --- tables
    // Table1: receptfej_oszlop
    db::Table* Table2;        // recepttet_oszlop, the lines of Table1's current head ("kod; id")
    db::Table* Tkorcsoportok; // age groups, for orientation

    // --- controls
    ui::DBGrid* dbgrid1; // heads
    ui::DBGrid* DBGrid2; // lines, read-only
    ui::DBGrid* DBGrid3; // age groups, read-only
    ui::DBMemo* DBMemo1; // INFORMACIO
    QLineEdit* mszuro;
    QComboBox* msturomezonev;
    QPushButton* katszuro;
    QLineEdit* kategoriaszuro;
    QComboBox* csorrend;
    QPushButton* BitBtn_uj;      // "Új"
    QPushButton* BitBtn_javitas; // "Javítás"
    QPushButton* delbt;          // "Törlés"
    QPushButton* BitBtn_ok;      // "OK"
    QPushButton* BitBtn_megse;   // "Mégse"
    QPushButton* Btn_bontas;     // "Bevezetés a bontott rendszerbe"
    QPushButton* Btn_ellenorzes; // "Receptek cikkszám ellenőrzése"
    QCheckBox* Chk_kell_kerdes;  // "Rá kell kérdezni módosítások átvezetésére"
    QMenu* Bevetelmenu;

    // --- state
    QString adatmuvelet;                           // "INS", "MOD", or "xxx" after an aborted editor
    QString receptindex = QStringLiteral("kod");   // "kod", "nev" or "katnev"
    QString receptszuro;                           // text of the category filter
    QString mszuromezonev = QStringLiteral("kod"); // column of the substring filter
    int foindex = 1;
    int laptetel = 10;

    // --- operations (handlers of the controls; tests drive them directly)
    void ujRecept();                        // "Új"
    void javitas();                         // "Javítás"
    void torles();                          // "Törlés"
    void okExit();                          // "OK", Enter in the heads grid
    void searchStep(QChar typed = QChar()); // type-ahead (a null character adds nothing)
    void betukEnter();
    void mszuroEnter();       // the substring filter on or off
    void chooseFilterField(); // leaving msturomezonev
    void orderChosen();       // Enter in or leaving csorrend
    void katszuroClick();     // category filter on or off
    void bontas();            // "Bevezetés a bontott rendszerbe"
    void ellenorzes();        // "Receptek cikkszám ellenőrzése"
    void refreshTables();

  protected:
    void formCreate() override;
    void formShow() override;

  private:
    void buildWindow();
    void buildSearchRow(QVBoxLayout* top);
    void buildGrids(QVBoxLayout* top);
    void buildButtonRows(QVBoxLayout* top);
    void buildPopupMenu();
    void connectHandlers();
    bool headGridKey(QKeyEvent& event);
    QString orderFields() const;
    // Runs the editor on the head in insert or edit state; false when aborted.
    bool runEditor();
    void splitQuestion();
    void showProblems(const QString& title, const QStringList& problems);
};

inline const registry::FormRef<Treceptek_korcsop> receptek_korcsop{"receptek_korcsop"};
