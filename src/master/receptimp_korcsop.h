#pragma once
// The editor of one column recipe ("Adott étel anyagkiszabata oszlopos
// elrendezésben"): the head fields and per-column settings of the browser's
// current head, bound to it, and the material lines in a work table of at
// least 40 rows with one quantity column per age group. The browser puts
// the head into insert or edit state, loads the lines, shows the editor and
// stores head and lines afterwards unless the editor was aborted.
#include "master/line_cells.h"
#include "platform/db/memtable.h"
#include "platform/db/table.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <vector>

class QVBoxLayout;

class Treceptimp_korcsop : public ui::Form {
    Q_OBJECT
  public:
    explicit Treceptimp_korcsop(QWidget* parent = nullptr);
    ~Treceptimp_korcsop() override;

    // Binds the head controls to the head table (the browser's Table1).
    void bindHead(db::DataSet* head);
    db::DataSet* head() const { return m_head; }
    // True after "Megszakitás", Esc or the close box: nothing is to be stored.
    bool aborted() const { return m_aborted; }
    // Edits the head (the browser's current row, in insert or edit) and the
    // lines in the work table, modally; false when the editor was aborted.
    bool edit(db::DataSet& head);
    // The work table filled with the recipe's stored lines, and its lines
    // stored under the code.
    void loadLines(const QString& code);
    void saveLines(const QString& code);

    db::MemTable* Table1;     // the work table of the lines
    db::Table* Tkorcsoportok; // age groups (kategoriak)
    ui::DBGrid* DBGrid1;      // the lines
    ui::DBGrid* DBG_korcsoport;
    ui::DBEdit* DBE_nev;
    ui::DBEdit* DBE_adagszam;
    ui::DBEdit* DBE_t1;
    ui::DBDateEdit* DBE_datum;
    ui::DBEdit* DBE_kategoria;
    QPushButton* Btn_kategoria; // ">"
    ui::DBComboBox* DBC_megyseg;
    ui::DBMemo* DBM_informacio;
    std::vector<ui::DBEdit*> reckodEdits, dietaEdits, adagEdits; // columns 01 to 10
    QPushButton* Btn_beemeles;       // "Recept beemelése a megfelelő korcsoportba ..."
    QPushButton* Btn_alaphelyzet;    // "Alaphelyzetbe állitás "
    QPushButton* Btn_mennyi;         // "Mennyi ?"
    QPushButton* BitBtn_ok;          // "OK"
    QPushButton* BitBtn_megszakitas; // "Megszakitás"
    QMenu* PopupMenu1;               // "Vissza mentés nélkül" (Esc)

    // --- behaviour (handlers of the controls; tests drive them directly)
    // Enter (or a double click) in the line grid on the selected column.
    void gridEnter();
    // The article typed into (or picked for) the current row.
    void articleEntered();
    void beemeles();           // "Recept beemelése ..."
    void alaphelyzet();        // "Alaphelyzetbe állitás "
    void mennyi();             // "Mennyi ?"
    void okClick();            // "OK"
    void megszakitas();        // "Megszakitás", "Vissza mentés nélkül"
    void kategoriaValasztas(); // ">" beside the category

    // The quantity column chosen by the age-group list's current row (1 to 10).
    int currentColumn() const;
    // Selects a column of the line grid in the current row.
    void selectColumn(const QString& field);
    QString selectedField() const;

  protected:
    void formCreate() override;
    void formShow() override;
    void formClose(CloseAction& action) override;
    bool formCloseQuery() override;

  private:
    void buildWindow();
    void buildHead(QVBoxLayout* top);
    void buildColumnSettings(QVBoxLayout* top);
    void buildGrids(QVBoxLayout* top);
    void buildButtons(QVBoxLayout* top);
    QAction* buildPopupMenu();
    void connectHandlers(QAction* back);
    QString headCode() const;

    db::DataSet* m_head = nullptr;
    bool m_aborted = false;
    bool m_ok = false;
    QString m_articleBefore; // the article of the row when its edit began
    int m_articleBeforeRow = -1;
    lines::CellEdits* m_cells = nullptr;
    lines::OpenedValues m_opened;
    // Gives the row back the article it had before the user typed `typed` over it.
    void restoreArticle(const QString& typed);
    // The age-group column (1 to 10) of a quantity field, 0 for any other field.
    static int quantityColumn(const QString& field);
    // Every row's quantities within a recipe line's limits; the first that is not waits in edit.
    bool quantitiesValid();
};

inline const registry::FormRef<Treceptimp_korcsop> receptimp_korcsop{"receptimp_korcsop"};
