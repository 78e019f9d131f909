#pragma once
// The day detail editor "Napi étlap részletezése" of the menu register: the
// head's date, name and totals through data-aware controls bound to the
// register's head, and the day's lines in an in-memory work table that the
// register fills before the editor opens and writes back after it closes
// (register_days.h). The work table carries every column of a line; the
// grid shows the editor's eight columns.
#include "platform/db/memtable.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QString>

class QHBoxLayout;
class QKeyEvent;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace ui {
class DBGrid;
class DBDateEdit;
class DBEdit;
} // namespace ui

class Tetlapimp : public ui::Form {
    Q_OBJECT
  public:
    // Grid positions the Enter walk refers to.
    enum GridPos {
        PosKod = 0,
        PosSsz = 1,
        PosReceptkod = 2,
        PosNev = 3,
        PosKeszlet = 4,
        PosMegyseg = 5,
        PosEtknapszak = 6,
        PosMunkaszam = 7
    };
    static constexpr int kRows = 40;

    explicit Tetlapimp(QWidget* parent = nullptr);

    db::MemTable* Table1; // the work table
    ui::DBGrid* DBGrid1;
    ui::DBDateEdit* DBDateEdit1; // "Felh.dátuma"
    ui::DBEdit* DBEdit1;         // "Az étkezés megnevezése"
    ui::DBEdit* DBEdit2;         // "Szénhidrát"
    ui::DBEdit* DBEdit3;         // "Fehérje"
    ui::DBEdit* DBEdit4;         // "Energia"
    ui::DBEdit* DBEdit5;         // "Zsir"
    ui::DBEdit* DBEdit6;         // "Koleszterin"
    QPushButton* BitBtrendben;   // "OK"
    QPushButton* Bitbmegszakit;  // "Megszakitás"
    QPushButton* BBTmennyi;      // "Mennyi ?"
    QMenu* PopupMenu1;

    // The register's head the controls edit (its day, name and totals).
    void setHead(db::DataSet* head);
    db::DataSet* head() const { return m_head; }
    // Edits the head (pending in insert or edit) and the work rows modally;
    // true when closed with OK.
    bool edit(db::DataSet& head);

    // --- the work rows (the day's lines while they are edited)
    // The stored lines of the day (of one work number, or all when null)
    // put into the work table; returns the ids of the lines read.
    std::vector<qint64> loadDay(const QString& dayKey, const QString& workNumber);
    // The work rows written back as the day's lines in place of the ids
    // replaced, then emptied.
    void writeDay(const std::vector<qint64>& replaced, const QString& workNumber);
    // The work rows of a new day, and those of a day copied to another date, keyed for the day.
    void finishNewDay(const QString& dayKey, const QDate& date);
    void prepareCopy(const QString& dayKey, const QDate& date);
    void clearRows();
    // The head's date is shown but not changed while locked.
    void lockDate(bool locked);

    // --- behaviour (handlers; tests drive them directly)
    virtual void gridEnter(); // Enter, a click on the recipe column, double click
    virtual void BBTmennyiClick();
    void BitBtrendbenClick();  // "OK": "Mennyi ?", close
    void BitbmegszakitClick(); // "Megszakitás"; Esc after the close question
    bool accepted() const { return m_accepted; }

    int column() const;
    void setColumn(int column);

  protected:
    void formShow() override;
    void formClose(CloseAction& action) override;
    // The recipe pick of the current row; false when cancelled.
    bool pickRecipe();
    // Rows counted by "Mennyi ?" (the one-work-number editor: its own only).
    virtual bool countsRow(int row) const;
    // The picked recipe is in the current row (in edit), before it is posted.
    virtual void recipePicked() {}
    QString headText(const char* field) const;
    void editHead();

    QVBoxLayout* m_outer = nullptr;
    QHBoxLayout* m_header = nullptr;

  private:
    bool gridKey(QKeyEvent& e);
    db::DataSet* m_head = nullptr;
    bool m_accepted = false;
    bool m_defined = false;
};

inline const registry::FormRef<Tetlapimp> etlapimp{"etlapimp"};
