#pragma once
// The code-table form: one window pattern for every code table of the
// program (article main groups, ledger codes, age groups, cities, movement
// kinds, weeks, ...). The same window maintains its table when the main menu
// opens it and serves as a picker when another form shows it.
//
// A member table is declared as data: a CodeTableSpec names the table, its
// columns and captions and picks the variants (edit dialog, record filter,
// guarded search, order choice, ...). A form with controls of its own
// derives from TCodeTable and overrides the hooks below.
//
// Pick protocol: the caller may put a code into betuk, shows the form
// modally (pick() does both), then reads betuk: "xxx" means cancelled,
// anything else a choice; the chosen row is Table1's current row. Forms that
// write it leave the current row's code as the main window's picked code whenever they
// lose activation.
#include "master/code_rules.h"
#include "master/grid_typing.h"
#include "platform/db/table.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/form.h"

#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <vector>

class TCodeEditDialog;
class TCodeTable;
class TPropSaveMain;

struct CodeTableSpec {
    enum class Edit {
        Inline,     // insert through finsmod, modify in the inline editor
        Dialog,     // insert and modify through the member's bound dialog
        InlineBoth, // insert and modify in the inline editor
        None        // rows are neither added, changed nor deleted here
    };
    enum class Filter { Flag, Record };
    enum class ActivationSearch { Step, Locate, None };

    struct SideEdit {
        QString field, label;
    };

    // --- identity
    QString name;            // registry name and object name ("cikkfej")
    bool registered = false; // created into the registry under its name
    QString caption;
    QString table;
    QString keyField = QStringLiteral("KOD");
    QString nameField = QStringLiteral("NEV"); // empty: the table has no name column
    QString memoField = QStringLiteral("INFORMACIO");
    QString flagField = QStringLiteral("SZURO");

    // --- window and grid
    bool sizeable = false; // a sizeable window centred on the screen, not a tool window
    std::vector<ui::GridColumn> columns;
    bool titles = false;
    bool gridReadOnly = false; // a read-only grid ignores Ctrl+Del
    bool redFixed = true;      // the grid's fixed cells red
    QString gridHint = QStringLiteral("ITJ SZTJ megjelenitő ablak");
    QString memoHint = QStringLiteral("Adott ITJ egyedi jellemzése,");
    QString memoLabel;
    QString editorHint = QStringLiteral("Adatszerkesztő ablak,");
    QString searchLabel = QStringLiteral("Keresés");
    QString searchHint = QStringLiteral("Település keresés az eejétől kezdve,");
    QString filterLabel = QStringLiteral("Szükités");
    QString filterHint = QStringLiteral("szótöredék amit keresni kell,");
    QStringList chooserItems = {QStringLiteral("ITJSZJ"), QStringLiteral("Név"),
                                QStringLiteral("Információ")};
    QString chooserText; // initial text of the field chooser
    // Chooser text -> filter column; other texts leave the column unchanged.
    std::vector<std::pair<QString, QString>> chooserMap = {
        {QStringLiteral("ITJSZJ"), QStringLiteral("kod")},
        {QStringLiteral("Név"), QStringLiteral("nev")},
        {QStringLiteral("Információ"), QStringLiteral("informacio")}};
    QString pageTab;                 // the grid sits on this tab ("Alapadatok")
    std::vector<SideEdit> sideEdits; // bound edits beside the grid
    // Hints of the navigation buttons: first, previous, next, last, page back, page forward.
    QStringList navHints = {QStringLiteral("Ugrás az első tételre,HOME bill,"),
                            QStringLiteral("Előző tétel,CRSR fel bill,"),
                            QStringLiteral("Következő tétel,CRSR le bill,"),
                            QStringLiteral("Ugrás az utolsó tételre,END bill,"),
                            QStringLiteral("Lapozás vissza,PGUP bill,"),
                            QStringLiteral("Lapozás előre,PGDN bill,")};
    int pageRows = 10;

    // --- editing
    Edit edit = Edit::Inline;
    // Edit::Dialog: the member's dialog; perUse creates a new one for every use.
    std::function<TCodeEditDialog*()> dialog;
    bool dialogPerUse = false;
    bool dialogPlacedOnModify = false; // modify places the dialog like insert does
    bool insertAtEnd = false;
    QString insertTrail = QStringLiteral("Uj téteI ->");
    QString modifyTrail = QStringLiteral("ITJ SZJ modositás ->");
    QString deleteTrail;
    QString deleteQuestion = QStringLiteral(" Valóban akarja törölni az adatsort ?");
    // A further rule for a code about to be stored (after the empty and
    // doubled-code checks): why it is refused, or an empty text.
    std::function<QString(db::Connection&, const QString& code, const QVariant& ownId)> refuseCode;
    QString menuDeleteQuestion; // the popup's own question, when it differs

    // --- search and filter
    coderules::SearchRules search;
    bool typeAhead = true;     // characters typed in the grid search
    bool enterAppends = false; // a search without a character appends Enter (and so finds nothing)
    Filter filter = Filter::Flag;
    bool orderChoice = false;
    QString orderLabel = QStringLiteral("Rendezettség");
    QString orderCodeCaption, orderNameCaption, orderCodeHint, orderNameHint;
    bool orderedAtCreation = true;

    // --- activation
    bool refreshOnActivate = false;
    bool activationClearsFilterText = true; // mszuro emptied
    bool activationFilterOff = true;        // the filter switched off
    ActivationSearch activationSearch = ActivationSearch::Step;
    bool clickRefresh = false; // a click on the form's background re-reads the table
    bool writesMkodverem = true;

    // --- popup menu (on the grid and on "OK", or on the whole form)
    bool popupOnGrid = true;
    bool popupOnForm = false;
    bool popupInsert = true;
    bool popupModify = false;
    bool popupDelete = true;
    bool popupExits = true;
    QString returnCaption = QStringLiteral("Kilépés visszatérő értékkel"); // Enter
    QString cancelCaption = QStringLiteral("Kilépés érvénytelen adattal"); // Esc
    QString modifyCaption = QStringLiteral("Módositás");                   // Alt+M
    bool exportItem = false;     // "Táblázat exportálása XLS-be"
    bool saveProperties = false; // the order choice kept in the property file
    // The grid's layout kept along with it: none, the data grid saver, or the
    // library grid saver with the design settings.
    enum class GridSaver { None, Columns, ColumnsAndDesign };
    GridSaver gridSaver = GridSaver::None;
};

class TCodeTable : public ui::Form {
    Q_OBJECT
  public:
    explicit TCodeTable(CodeTableSpec spec, QWidget* parent = nullptr);
    ~TCodeTable() override;

    const CodeTableSpec& tableSpec() const { return m_spec; }

    // --- the pick protocol
    // Puts the preset (when not empty) into betuk, shows the form modally and
    // returns whether a row was chosen.
    bool pick(const QString& preset = QString());
    bool cancelled() const { return betuk->text() == QLatin1String("xxx"); }
    db::Field field(const QString& name) { return Table1->field(name); }
    // Finds a code-table form of the start set by its registry name.
    static TCodeTable* find(const QString& name);
    // Puts the cursor of the named picker on the first row whose code begins
    // with the text (any case), as callers do before showing it.
    static void positionOn(const QString& name, const QString& code);

    // --- controls
    db::Table* Table1;
    ui::DBGrid* DBGrid1;
    ui::DBMemo* DBMemo1;
    QLabel* memoLabel;
    QFrame* itjsztjimp; // the inline editor
    ui::DBEdit* dbmkod;
    ui::DBEdit* dbmnev;
    QLineEdit* betuk;
    QFrame* Shape3; // frame of betuk
    QLineEdit* mszuro;
    QComboBox* msturomezonev;
    QFrame* Shape2;                       // frame of mszuro and the chooser
    QRadioButton* RadioButton1 = nullptr; // order by code
    QRadioButton* RadioButton2 = nullptr; // order by name
    QTabWidget* PageControl1 = nullptr;
    std::vector<ui::DBEdit*> sideEdits;
    QPushButton* BitBtn3;  // "Új"
    QPushButton* BitBtn4;  // "Javítás"
    QPushButton* bitbtn12; // "Törlés"
    QPushButton* BitBtn6;  // first
    QPushButton* BitBtn1;  // previous
    QPushButton* BitBtn2;  // next
    QPushButton* BitBtn5;  // last
    QPushButton* bitbtn11; // page back
    QPushButton* bitbtn10; // page forward
    QPushButton* BitBtn9;  // "Mégse"
    QPushButton* BitBtn7;  // "OK"
    QMenu* PopupMenu1;

    // --- state
    int laptetel;
    int foindex = 1;
    QString mszuromezonev = QStringLiteral("nev");
    QColor claktiv = Qt::white;
    QColor clinaktiv = QColor(192, 192, 192);

    // --- behaviour (handlers of the controls; tests drive them directly)
    // Appends the character (a null character adds nothing) and searches.
    void searchStep(QChar typed = QChar());
    void betukEnter();
    void applyFilter();       // Enter in mszuro
    void chooseFilterField(); // leaving the field chooser
    void setOrder(int index); // 1 by code, 2 by name
    virtual void insertRow();
    virtual void modifyRow();
    virtual void deleteRow(const QString& question = QString());
    void storeInlineEdit(); // Enter in dbmnev
    // Esc in the inline editor: with typed text (or a refused row, which
    // holds what was typed for it) the form's drop question first ("Nem"
    // keeps the editor and the text); without, it closes.
    void inlineEscape();
    void firstRow();
    void priorRow();
    void nextRow();
    void lastRow();
    void pageBack();
    void pageForward();
    void refreshTable();
    void exportTable();
    void resetColumnWidths();
    virtual void okExit();     // "OK": the current code, sound "bezar"
    virtual void returnExit(); // Enter: the current code
    virtual void cancelExit(); // "Mégse", Esc: "xxx"

    // The code of the current row ("" on an empty table).
    QString currentCode() const;

  signals:
    // A sound the form played (only while sounds are switched on).
    void soundPlayed(const QString& key);

  protected:
    void formCreate() override;
    void formShow() override;
    void formActivate() override;
    void formDeactivate() override;
    void formClose(CloseAction& action) override;
    bool formCloseQuery() override;
    void mousePressEvent(QMouseEvent* event) override;

    // Called before Table1 opens (calculated fields).
    virtual void prepareTable() {}
    // The activation algorithm; runs after the handler that opened one of the
    // form's own dialogs has finished.
    virtual void activate();
    // Keys typed in the grid; true when consumed.
    virtual bool gridKey(QKeyEvent& event);
    // A printable character typed in the grid (when type-ahead is on).
    virtual void typeAheadKey(QChar typed) { searchStep(typed); }

    void playSound(const QString& key);
    // Area above the grid for controls of a derived form.
    QHBoxLayout* extraRow() const { return m_extraRow; }
    QVBoxLayout* sideColumn() const { return m_side; }
    QHBoxLayout* buttonRow() const { return m_buttons; }
    // Counts a handler that may open dialogs; activation waits for it.
    class Busy {
      public:
        explicit Busy(TCodeTable* form);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

      private:
        TCodeTable* m_form;
    };
    QString orderFields() const;
    void closeWith(const QString& code, int result);
    void openInlineEditor(bool focusCode);
    // Letters typed into the grids start their own search text.
    GridTyping* gridTyping() const { return m_gridTyping; }

  private:
    void buildWindow();
    void buildSearchBar(QVBoxLayout* outer);
    void buildGridAndSide(QVBoxLayout* outer);
    void buildButtons(QVBoxLayout* outer);
    void connectHandlers();
    void buildPopupMenu();
    bool popupKey(QKeyEvent& event);
    void runDialog(bool inserting);
    void storeOrCorrect();
    void checkBeforePost();
    void updateButtons();

    CodeTableSpec m_spec;
    QHBoxLayout* m_extraRow = nullptr;
    QVBoxLayout* m_side = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    TPropSaveMain* m_saver = nullptr;
    GridTyping* m_gridTyping = nullptr;
    int m_busy = 0;
    bool m_activationPending = false;
    bool m_exitChosen = false;
    bool m_codeRefused = false; // the last store was refused for the row's code
    bool m_rowRefused = false;  // the row in edit was refused once (it holds what was typed for it)
    QString m_keyAtEdit;        // the row's code when its edit began
    QString m_appliedFilter;    // mszuro at its last Enter (record filter)
};
