#pragma once
// The line editor of the delivery documents: the second version's
// `Tmszkiimp_kiszal2` and the first version's `Tmszkiimp_kiszal` (with the
// work-number selection and the import from the menus). Its rows live in the
// in-memory `Table1` under the grid, edited as the other line editors' cells
// are (master/line_cells.h): a typed recipe code is looked up as the list's
// choice, and a line is recalculated as soon as its cell is left by Enter,
// Tab or a click. The browser saves the rows.
#include "lists/deliveries/delivery_docs.h"
#include "master/line_cells.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

class Tmszkiimp_kiszal : public ui::Form {
    Q_OBJECT
  public:
    // Grid columns, in the order of the grid.
    enum Column {
        ColKod,
        ColSsz,
        ColMsz,
        ColMsznev,
        ColCikkszam,
        ColNev,
        ColAdag,
        ColEgyadag,
        ColEgyadagme,
        ColKeszlet,
        ColMegyseg,
        ColHofok,
        ColValto,
        ColCount
    };

    Tmszkiimp_kiszal(deliveries::Version version, QWidget* parent = nullptr);
    ~Tmszkiimp_kiszal() override;

    // Loads a document: its head values and lines (padded to 40 rows).
    void load(const deliveries::Row& head, std::vector<deliveries::Row> lines);
    // The head values and the rows as edited.
    deliveries::Row headValues() const;
    std::vector<deliveries::Row> rows() const;
    bool cancelledByUser() const { return m_cancelled; }

    db::MemTable* Table1;
    ui::DBGrid* DBGrid1;
    QLineEdit* dbmvevokod; // AVKOD
    QLineEdit* dbmvevonev; // AVNEV
    QLineEdit* DBE_elkeszites;
    QLineEdit* DBE_elszallitas;
    QLineEdit* DBE_eheto;
    QLineEdit* DBE_megjegyzes;
    QPushButton* BI_GradientButton1; // "Átvevők"
    QPushButton* BitBtrendben;       // "&OK"
    QPushButton* Bitbmegszakit;      // "Megszakitás"
    // First version only.
    QTableWidget* DBGrid2 = nullptr; // work numbers, "Kell"
    QComboBox* etk_kod = nullptr;
    QLineEdit* Date_evhonapnap = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Beemelés étlapokból"
    QPushButton* BitBtn3 = nullptr; // "<-- Étlapok"

    void chooseReceiver();  // "Átvevők"
    void importFromMenus(); // "Beemelés étlapokból"
    void okClick();         // "&OK"
    // Enter in the grid's current cell (the editor's key rules).
    void gridEnter();
    int column() const;
    void setColumn(int column);

  protected:
    void formActivate() override;
    // Only OK stores: a close by the window manager asks before it drops what was typed.
    bool formCloseQuery() override;

  private:
    void limitHeadEdits();
    // Where a settled cell sends the cursor.
    enum Step { Stay = -1, Refused = -2, NextRow = -3 };
    void fillTable();
    void readTable(std::vector<deliveries::Row>& into) const;
    bool gridKey(QKeyEvent& e);
    void cellLeft(const lines::EditedCell& cell);
    // Settles the current row's cell as leaving it does: the recipe looked
    // up, the total recomputed. walk: Enter's walk (the lists may open).
    int settleCell(int column, bool walk);
    int recipeEntered(bool walk);
    void pickWorkNumber();
    void recompute();
    void fillWorkNumbers();
    deliveries::Version m_version;
    deliveries::Row m_head;
    std::vector<deliveries::Row> m_rows; // every field of the lines; the grid's fields in Table1
    lines::CellEdits* m_cells = nullptr;
    lines::SettledRows m_settled;
    bool m_cancelled = false;
    bool m_opened = false;
    lines::OpenedValues m_loadedLines;
    deliveries::Row m_loadedHead;
};
