#pragma once
// The recipe line editor "Adott étel anyagkiszabata": the head data of one
// recipe and its lines in a work table of at least forty rows. The browser
// fills the work table, shows the editor modally and stores the head and
// the lines afterwards; the head controls edit the browser's current head,
// which is in insert or edit state meanwhile. Every confirmed cell
// recomputes the lines and the head's values of one portion.
#include "master/line_cells.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QMenu>
#include <QPushButton>

#include <array>

class QGridLayout;
class QVBoxLayout;

class Treceptimp : public ui::Form {
    Q_OBJECT
  public:
    explicit Treceptimp(QWidget* parent = nullptr);
    ~Treceptimp() override;

    // Entry grid columns.
    enum Column {
        ColKod = 0,
        ColSsz = 1,
        ColCikkszam = 2,
        ColNev = 3,
        ColKeszlet = 4,
        ColMegyseg = 5,
        ColHulladek = 6
    };

    db::MemTable* Table1; // the work table

    ui::DBEdit* DBE_nev;
    ui::DBEdit* dbe_etelkategoria;
    QPushButton* Btn_etelkategoria;
    ui::DBEdit* DBE_korcsoport;
    QPushButton* Btn_korcsoport;
    ui::DBEdit* DBE_adag;
    ui::DBEdit* DBEME_1ADAG;
    ui::DBComboBox* DBL_MEGYSEG;
    ui::DBDateEdit* DBeszamlakelte;
    ui::DBEdit* DBEdit1;                // shelf life in hours
    std::array<ui::DBEdit*, 9> DBEdit_; // additives EKOD1-EKOD9 (DBEdit_1 ... DBEdit_9)
    ui::DBComboBox* DBComboBox1;        // delivery unit
    ui::DBEdit* DBEdit2;                // delivery factor
    ui::DBEdit* DBEdit3;                // cost of one portion, read-only
    ui::DBMemo* DBMemo1;
    ui::DBGrid* DBGrid1;           // entry grid
    ui::DBGrid* DBGrid2;           // nutrients
    QPushButton* BitBtn1;          // "OK"
    QPushButton* BitBtn2;          // "Megszakitás"
    QPushButton* BitBtn3;          // "Mennyi ?"
    QPushButton* BitBtn_arkereses; // "Árak újraolvasása"
    QMenu* PopupMenu1;

    // Edits the head (the browser's current row, in insert or edit) and its
    // lines in the work table, modally; true when closed with OK. A new
    // head (newHead) closed another way is dropped.
    bool edit(db::DataSet& head, bool newHead);
    // The head the controls edit.
    void setHead(db::DataSet* head);
    db::DataSet* head() const { return m_head; }
    // The work table filled with the recipe's stored lines, and its lines stored under the code.
    void loadLines(const QString& code);
    void saveLines(const QString& code);

    // The entry grid's selected column.
    int column() const;
    void setColumn(int column);

    // --- behaviour (handlers; tests drive them directly)
    void gridEnter();          // Enter or double click in the entry grid
    void mennyi();             // "Mennyi ?" and "Árak újraolvasása": the totals
    void okClick();            // "OK"
    void megszakitas();        // "Megszakitás", "Vissza mentés nélkül"; Esc after the close question
    void kategoriaValasztas(); // category edit or its ">" button
    void korcsoportValasztas();
    void adalekValasztas(int n); // additive 1..9
    void kiszallitasiEgyseg();   // leaving the delivery unit: the factor

  protected:
    void formCreate() override;
    void formShow() override;
    void formClose(CloseAction& action) override;
    bool formCloseQuery() override;

  private:
    void buildWindow();
    void buildHeadFields();
    void layOutHead(QGridLayout* headGrid);
    void buildLineGrids(QVBoxLayout* outer);
    void buildButtons(QVBoxLayout* outer);
    void buildPopupMenu();
    void bindHead();
    void showCost();
    QString headKod() const;
    // An edited cell left by a click or another control: its line is settled.
    void cellLeft(const lines::EditedCell& cell);
    // False when the typed code was refused.
    bool articleEntered();
    // The quantity of the current row confirmed: a new one lets the article's
    // waste apply again; one out of range is refused and the cell kept.
    bool quantityConfirmed();
    // Every row's quantity in range; else the first other one is shown in edit.
    bool quantitiesValid();
    // Puts a code into the current row without taking it for the user's typing.
    void setRowCode(const QString& code);
    // Asks about each line left at quantity 0; false keeps the editor open on the one kept.
    bool confirmZeroRows();
    bool gridKey(QKeyEvent& event);
    // The code and name chosen in a picker go into a head field.
    void pickIntoHead(const QString& picker, const QString& field);

    db::DataSet* m_head = nullptr;
    db::DataSet* m_bound = nullptr;
    bool m_shown = false;
    bool m_wasteTyped = false;
    QString m_storedAgeGroup; // the head's age group when the editor opened
    bool m_recalculating = false;
    bool m_okChosen = false;
    bool m_newHead = false;
    bool m_accepted = false;
    int m_wasteField = -1;
    lines::CellEdits* m_cells = nullptr;
    lines::SettledRows m_settled; // the rows as last accepted: a refused value gives its line back
    lines::OpenedValues m_opened;
};

inline const registry::FormRef<Treceptimp> receptimp{"receptimp"};
