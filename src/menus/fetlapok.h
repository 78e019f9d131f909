#pragma once
// The menu register "Kiállitott étlaptervek időrendi sorrendben": the menu
// days (etlapok) in key order with the lines (etlaptet) of the current day,
// the day commands (new, modify, copy through the detail editor Tetlapimp;
// renumbering; the refresh from the recipes), the issue of menu lines and
// the page of the two-week flyer. The logic lives in register_days.h and
// register_issue.h; the form binds it to its controls.
#include "platform/db/table.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/gridcolumn.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QHBoxLayout;
class QKeyEvent;
class QKeySequence;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class Tetlapimp;

namespace menus {
class FlyerPage;
struct StoredDay;
} // namespace menus

namespace ui {
class DBGrid;
}

// What both registers share: the head and line tables, the key search, the
// modify through the detail editor and the issue buttons.
class MenuRegisterBase : public ui::Form {
    Q_OBJECT
  public:
    explicit MenuRegisterBase(QWidget* parent = nullptr);
    ~MenuRegisterBase() override;

    db::Table* Table1;               // menu heads, index "kod"
    db::Table* Table2;               // the current day's lines, index "kod; id"
    QTabWidget* lapvezerles;         // head pages
    QTabWidget* PageControl2;        // line pages
    ui::DBGrid* DBGrid1;             // heads: "Kiállitott étlap elemek"
    ui::DBGrid* DBGrid2;             // lines: "Adott nap étkezési"
    ui::DBGrid* DBGrid3;             // lines: "Energia,Koleszterin,Szénhidrát"
    QFrame* Shape1;                  // frame of the search edit
    QLineEdit* betuk;                // "Bizonylat ker."
    QPushButton* BitBtn3;            // "Javít"
    QPushButton* BitBtvege;          // "Kilépés"
    QPushButton* Btn_anyagkiadasegy; // "Aktiv sor kiadási bizonylatának készítése"
    QPushButton* Button_osszes;      // "Ősszes  -->"
    QMenu* PopupMenu1;

    QString adatmuvelet; // "INS", "MOD", "xxx"

    // --- behaviour (handlers; tests drive them directly)
    void searchStep(QChar typed = QChar()); // a key typed in a head grid
    void betukEnter();
    virtual void BitBtn3Click() = 0; // "Javít"
    void BitBtvegeClick();
    void Btn_anyagkiadasegyClick();
    void Button_osszesClick();
    void refreshTables();
    // The last day's head current: the register opens on it.
    void toLastDay();
    // The work number whose lines the register shows; null: every line.
    virtual QString workNumber() const { return QString(); }

    // The last issue's closing message (tests read it).
    QString lastIssueMessage() const { return m_lastIssue; }

  signals:
    void soundPlayed(const QString& key);

  protected:
    void formShow() override;
    // Builds the window; the subclass adds its pages and buttons.
    void buildCommon(const QString& caption);
    ui::DBGrid* headGrid(QWidget* parent);
    ui::DBGrid* lineGrid(QWidget* parent, const std::vector<ui::GridColumn>& columns);
    QPushButton* addButton(QHBoxLayout* row, const QString& caption, const char* name,
                           std::function<void()> handler);
    // A popup menu entry whose shortcut works on the whole window as well.
    void addPopupItem(const QString& text, const QKeySequence& key, std::function<void()> handler);
    bool headGridKey(QKeyEvent& e);
    QString currentKey() const;
    QDate currentDate() const;
    // Runs the editor on the pending head; true on OK.
    bool runEditor(Tetlapimp& editor);
    // Drops the pending head and the editor's work rows (a cancelled command).
    void dropPending(Tetlapimp& editor);
    // The current day's lines into the editor's work table (tetelbeolv1).
    std::vector<qint64> tetelbeolv1(Tetlapimp& editor);
    // The work table written back as the day's lines (tetelki1).
    void tetelki1(Tetlapimp& editor, const std::vector<qint64>& replaced);
    void issueLines(const std::vector<qint64>& ids, bool all);

    QVBoxLayout* m_outer = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    QHBoxLayout* m_top = nullptr;

  private:
    QString m_lastIssue;
};

class Tfetlapok : public MenuRegisterBase {
    Q_OBJECT
  public:
    explicit Tfetlapok(QWidget* parent = nullptr);
    ~Tfetlapok() override;

    ui::DBGrid* DBGrid4;     // head totals: "energia,koleszterin,stb"
    ui::DBGrid* DBGrid5;     // lines: "Alergének"
    menus::FlyerPage* flyer; // "Étlap excelbe"
    QPushButton* BitBtn7;    // "Új"
    QPushButton* BitBtn4;    // "Másolás"
    QPushButton* BitBtn8;    // "Sorszámozás"
    QPushButton* Button1;    // "Étlapon felhasznált receptek adatainak pontositása"
    QPushButton* Button2;    // "Adott nap pontosítása"

    // The detail editor: the shared one (the launcher's), else its own.
    Tetlapimp& editor();

    void BitBtn7Click(); // "Új"
    void BitBtn3Click() override;
    void BitBtn4Click(); // "Másolás"
    void BitBtn8Click(); // "Sorszámozás"
    void Button1Click(); // refresh from the current day to the last
    void Button2Click(); // refresh the current day

  protected:
    void formCreate() override;

  private:
    std::unique_ptr<Tetlapimp> m_ownEditor;
};

inline const registry::FormRef<Tfetlapok> fetlapok{"fetlapok"};
