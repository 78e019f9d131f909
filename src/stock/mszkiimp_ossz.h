#pragma once
// The correction editor of a day's summed issue "Munkaszámra történő
// anyagkiadás tételei": the summary's lines with their corrected quantity
// ("Uj me."), and under them the day's issue lines of the selected article
// with theirs. A corrected total typed into "Javított mennyiség" is spread
// over the issue lines ("Javítsd ki "); the dialog is left through OK only,
// and its caller writes the correction (stock::summary::applyCorrection).
#include "master/line_cells.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"
#include "stock/issue_summary.h"

#include <QLineEdit>
#include <QPushButton>

class Tmszkiimp_ossz : public ui::Form {
    Q_OBJECT
  public:
    explicit Tmszkiimp_ossz(QWidget* parent = nullptr);
    ~Tmszkiimp_ossz() override;

    db::MemTable* Table1; // the summary's lines
    db::MemTable* Tet;    // the day's issue lines, shown for the article of Table1's row
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
    QLineEdit* Ed_ujkeszlet;   // "Javított mennyiség"
    QLineEdit* Ed_kalkulalt;   // "Kalkulált mennyiség" (the line's "Uj me.")
    QPushButton* BitBtn1;      // "Javítsd ki "
    QPushButton* BitBtrendben; // "OK"

    // Loads a summary: its lines of a quantity other than 0 and the issue lines of its day.
    void load(const QString& kod);
    bool accepted() const { return m_accepted; }

    // --- behaviour (handlers; tests drive them directly)
    void javitsdKi();    // spreads "Javított mennyiség" over the issue lines of the current article
    void tetelekEnter(); // Enter in the issue lines' "Uj me.": the summary line takes their sum
    void okClick();
    // The corrected lines and issue lines, as the correction writes them.
    stock::summary::Correction correction() const;

  protected:
    void formShow() override;

  private:
    void buildWindow();
    void showCurrent();

    QString m_article; // the article of Table1's current row (the issue lines' filter)
    bool m_accepted = false;
    lines::CellEdits* m_cells = nullptr;
};

inline const registry::FormRef<Tmszkiimp_ossz> mszkiimp_ossz{"mszkiimp_ossz"};
