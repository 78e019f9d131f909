#pragma once
// What the receipt and the correction forms share: the browser over the
// heads with the lines of the current one (search, navigation, the line
// editor run on a new or the current head, the result posted through the
// posting service) and the modal line editor with its work table of forty
// rows, its totals and its OK and cancel.
//
// The head stays in insert or edit state in the browser while its editor is
// open, as the editor's controls edit it; nothing is written before OK: the
// browser then reads the head's values, drops the pending row and hands
// head and lines to the posting service.
#include "common/grid_columns.h"
#include "common/launch.h"
#include "master/line_cells.h"
#include "platform/db/memtable.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/form.h"
#include "platform/ui/guarded.h"
#include "stock/posting.h"

#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace stock {

class LineEditor;

// The value of a line as a calculated field of a line dataset, under name
// (a stored column of the same name may come first): the stored column
// `given` where it holds a value, else KESZLET × EGYSEGAR.
void addValueField(db::DataSet& lines, const QString& name, const QString& given = QString());
// The value of a stored line as "szamitott_ertek": a receipt line keeps the
// value it was given (its ERTEK; a line stored before lines kept it is worth
// its quantity at its price); the other kinds' lines, whose tables keep an
// unwritten ERTEK column, are worth their quantity at their price.
void addLineValueField(db::DataSet& lines, DocKind kind);

// "A bizonylatnak nincs egyetlen tétele sem, ...": OK on a document without lines.
QString emptyDocumentMessage();

// A row of a code table found by its whole code (case and trailing blanks
// ignored); empty when there is none. Column names upper-cased.
QVariantMap rowByCode(const QString& table, const QString& code);

// Runs an action when the widget gets the focus from the user (a click,
// Tab, a button moving it there), not when a closing dialog gives it back;
// with mouseToo also on every mouse press, and then a click runs it once:
// the focus a click gives comes before its press, which acts for both.
class UserFocusTap : public QObject {
  public:
    UserFocusTap(QWidget* w, std::function<void()> action, bool mouseToo = false);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> m_action;
    bool m_mouse;
    ui::EchoGuard m_guard;
};

using gridcolumns::maskedColumn;
using gridcolumns::plainColumn;

class DocumentBrowser : public ui::Form {
    Q_OBJECT
  public:
    DocumentBrowser(DocKind kind, QWidget* parent = nullptr);
    // A browser of other head and line tables (a summary of the kind's documents).
    DocumentBrowser(DocKind kind, const QString& headTable, const QString& lineTable,
                    QWidget* parent = nullptr);

    db::Table* Table1; // heads, in number order
    db::Table* Table2; // the lines of the current head ('kod; id')
    QTabWidget* lapvezerles;
    ui::DBGrid* dbgrid1;
    ui::DBGrid* DBGrid2;
    QFrame* Shape1; // frame of the search box
    QLineEdit* betuk;
    QPushButton* BitBtn6; // first
    QPushButton* BitBtn1; // previous
    QPushButton* BitBtn2; // next
    QPushButton* BitBtn5; // last
    QPushButton* Bbtup;   // 10 back
    QPushButton* bbtpgup; // 10 forward
    QPushButton* BitBtn8; // "Kilépés"
    QMenu* Bevetelmenu;   // popup of the head grids

    QString adatmuvelet; // "INS", "MOD", or "xxx" after a cancelled editor
    int laptetel = 10;   // rows per page of the navigation

    // --- behaviour (handlers; tests drive them directly)
    virtual void ujBizonylat() = 0;         // "Új", Ins
    virtual void javitas() = 0;             // "Javít", Alt+M, double click
    virtual void nyomtatas() = 0;           // "Nyomtat", Alt+P
    void searchStep(QChar typed = QChar()); // typed in a head grid; a null character adds nothing
    void betukEnter();
    void kilepes();
    void refreshTables();
    bool locateNumber(const QString& kod);
    QString currentNumber() const;
    // The last document current: the browser opens on it.
    void toLastDocument();

    // The last posting's result (tests read it).
    const PostResult& lastResult() const { return m_lastResult; }

  signals:
    void soundPlayed(const QString& key);

  protected:
    void formActivate() override;

    // Builds the common window: head grids go into lapvezerles (addHeadGrid),
    // buttons into buttonRow, extra controls into the layouts.
    void buildCommon();
    // Makes each grid of the window (the standard data grid; a form may use a richer one).
    virtual ui::DBGrid* newGrid(QWidget* parent);
    // A head grid on a tab of its own; extra goes under it on the same tab.
    ui::DBGrid* addHeadGrid(const QString& tab, const std::vector<ui::GridColumn>& columns,
                            QWidget* extra = nullptr);
    // The navigation buttons and "Kilépés", in a row of their own.
    void addNavigation();
    QPushButton* addButton(const QString& caption, const char* name, std::function<void()> handler);
    QHBoxLayout* buttonRow() const { return m_buttons; }
    QVBoxLayout* outerLayout() const { return m_outer; }

    // Runs the editor on the current head (appended or in edit state) and its
    // work table; true when it was closed with OK. A cancel sets adatmuvelet
    // to "xxx".
    bool runEditor(LineEditor& editor);
    // A new head appended under the next number with the defaults of every
    // new document; false when no number is left.
    bool appendNewHead();
    // The defaults of every new document: cash payment, today's dates.
    void newHeadDefaults();
    // The current head may be changed: a closed one is refused with the kind's message.
    bool modifiable();
    // Runs the editor on the pending head and its work table, filled before;
    // on OK the head's values (derive adds the fields the kind derives) and
    // the editor's lines are posted as change. A cancel drops the pending
    // head (cancelled sees the values typed into it first) and gives false.
    bool editAndPost(LineEditor& editor, DocumentChange change,
                     const std::function<void(DocumentChange&)>& derive = {},
                     const std::function<void(const Values& typed)>& cancelled = {});
    // The shared form (the launcher's), or one made for the while.
    template <class T> static T& formOf(T* global, std::unique_ptr<T>& own) {
        if (global) return *global;
        own = std::make_unique<T>();
        return *own;
    }
    // What a kind adds to "Javít": derive the fields it derives on OK;
    // cancelled what it keeps of a cancelled editor, given the modification
    // (its op and number) and the head as stored and as typed.
    struct Modification {
        std::function<void(DocumentChange&)> derive;
        std::function<void(DocumentChange modification, const Values& stored, const Values& typed)> cancelled;
    };
    // "Javít": the current document, when it may be changed, in the editor
    // (the shared one or one made for the while) with its lines, its head in
    // edit state; on OK posted as its modification with the modification
    // count raised where the head keeps one (UTTORES).
    template <class T> void modifyCurrent(T* shared, const Modification& how = {}) {
        adatmuvelet = QStringLiteral("MOD");
        if (!modifiable()) return;
        std::unique_ptr<T> own;
        modifyIn(formOf(shared, own), how);
    }
    // "Új": a new head under the next number (prepare fills what the kind
    // adds to it) in the editor; on OK posted as a new document. False when
    // no number was left.
    template <class T>
    bool newDocument(T* shared, const std::function<void(DocumentChange&)>& derive = {},
                     const std::function<void()>& prepare = {}) {
        adatmuvelet = QStringLiteral("INS");
        if (!appendNewHead()) return false;
        if (prepare) prepare();
        std::unique_ptr<T> own;
        T& editor = formOf(shared, own);
        loadEditor(editor);
        editAndPost(editor, DocumentChange(), derive);
        return true;
    }
    // A new document made from the current one (a reversal, a copy): its
    // lines under the next number, each changed by line; the new head
    // appended under that number and filled by head from the current one's
    // values. On OK posted as a new document; a cancel comes back to the
    // current one.
    struct Copy {
        std::function<void(db::DataSet& line)> line;
        std::function<void(const Values& current)> head;
        std::function<void(DocumentChange&)> derive;
    };
    template <class T> void newFromCurrent(T* shared, const Copy& how) {
        adatmuvelet = QStringLiteral("INS");
        const QString original = currentNumber();
        const Values current = headValues();
        std::unique_ptr<T> own;
        copyIn(formOf(shared, own), original, current, how);
    }
    // The editor on the current head and its stored lines.
    void loadEditor(LineEditor& editor);
    // "Nyomtat" and "Milyen ?": the current document on the printer or in
    // the preview of its print (the shared one or one made for the while).
    enum class Output { Printer, Preview };
    template <class P> void printCurrent(P* shared, Output output) {
        if (!Table1->isActive() || Table1->isEmpty()) return;
        std::unique_ptr<P> own;
        P& print = formOf(shared, own);
        if (output == Output::Preview)
            print.preview(*Table1, *Table2);
        else
            print.print(*Table1, *Table2);
    }
    // The table of the heads' AVKOD codes (suppliers, movement kinds, work
    // numbers) in code order, its nameColumn shown in the heads' lookup
    // field "vevonev" of width characters.
    db::Table* addCodeNames(const QString& table, const QString& objectName, int width,
                            const QString& nameColumn);
    // The data fields of the current head row (without id).
    Values headValues() const;
    // Posts the change, tells the user what was refused or skipped, re-reads
    // the tables and shows the document. True when posted.
    bool postChange(const DocumentChange& change);
    // The number the next new document gets, or a message and "".
    QString proposedNumber();

    DocKind m_kind;

  private:
    void modifyIn(LineEditor& editor, const Modification& how);
    void copyIn(LineEditor& editor, const QString& original, const Values& current, const Copy& how);
    bool headGridKey(QKeyEvent& event);
    void playSound(const QString& key);

    QVBoxLayout* m_outer = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    PostResult m_lastResult;
};

class LineEditor : public ui::Form {
    Q_OBJECT
  public:
    static constexpr int kRows = 40;
    // Grid positions shared by both editors.
    enum GridPos {
        PosKod = 0,
        PosSsz = 1,
        PosCikkszam = 2,
        PosNev = 3,
        PosItj = 4,
        PosAfa = 5,
        PosKeszlet = 6,
        PosMegyseg = 7,
        PosEgysegar = 8,
        PosErtek = 9
    };

    explicit LineEditor(QWidget* parent = nullptr);

    db::MemTable* Table1; // the work table
    ui::DBGrid* DBGrid1;
    QPushButton* BitBtn1;      // "OK"
    QPushButton* BitBtn2;      // "Megszakitás"
    QPushButton* BitBtn3;      // "Mennyi ?"
    QLineEdit* edalap;         // net total
    QLineEdit* edafa;          // VAT total
    QLineEdit* edmindosszesen; // gross total
    QMenu* PopupMenu1;

    // The head the controls edit and the browser's operation ("INS", "MOD").
    void setHead(db::DataSet* head, const QString& operation);
    db::DataSet* head() const { return m_head; }
    QString operation() const { return m_operation; }
    bool accepted() const { return m_accepted; }

    int column() const;
    void setColumn(int column);

    // --- behaviour (handlers; tests drive them directly)
    // Enter (or Tab) in the grid: the line of the selected cell is settled,
    // the cursor walks on and the totals are shown.
    void gridEnter();
    // An edited cell left by a click, an arrow key or another control: its
    // line is settled and the totals shown; the cursor stays where it went
    // unless the value was refused.
    void cellLeft(const lines::EditedCell& cell);
    virtual void mennyi(); // "Mennyi ?": totals into the head and the boxes
    void okClick();        // "OK"
    void megszakitas();    // "Megszakitás"
    // Esc (a second one, after the cell editor's): with unsaved lines it
    // asks first, No being the default; a close by the window manager asks
    // the same (formCloseQuery).
    void escape();
    // True when the lines differ from those the editor opened with.
    bool linesChanged() const;
    // True when the head's fields differ from those the editor opened with
    // (those a cancelled modification keeps aside).
    bool headChanged() const;

    // Work rows as lines for the posting (rows of quantity 0 left out).
    std::vector<Values> lines() const;
    // Fills the work table from stored lines (tetelbeolv1).
    void loadLines(db::DataSet& stored);
    // Every work row put under the document number kod, then adjusted by
    // `adjust` when given (a copy's lines).
    void renumberLines(const QString& kod, const std::function<void(db::DataSet& line)>& adjust);

  protected:
    void formShow() override;
    void formClose(CloseAction& action) override;
    bool formCloseQuery() override;
    void keyPressEvent(QKeyEvent* event) override;

    // The article of the current row's typed code: the whole code takes its
    // article without a picker (unless alwaysPick); a code that begins an
    // article's code, and an empty cell, open the article picker on the row
    // the code finds; a code that begins none is refused with its message.
    struct ArticleChoice {
        enum Outcome { Chosen, Cancelled, Refused } outcome = Cancelled;
        QString code; // Chosen: the article's code
    };
    ArticleChoice chooseArticle(const QString& typed, bool alwaysPick = false);
    // The code cell of the current row confirmed: the article its code takes
    // (chooseArticle). Where short codes are completed, a six-character code
    // becomes the whole code in the cell first; a refused code puts the
    // cursor back on the code cell.
    enum class ShortCodes { Completed, AsTyped };
    ArticleChoice enteredArticle(ShortCodes shortCodes = ShortCodes::Completed);
    // The chosen article's row of the article master (column names
    // upper-cased); empty when none was chosen.
    static QVariantMap articleRow(const ArticleChoice& choice);
    // The current row takes the article (a row of the article master): its
    // code, name, VAT and unit, a quantity of 1 at the price in priceColumn,
    // under the head's number. Called within storeRow.
    void putArticle(const QVariantMap& article, const char* priceColumn);
    // Changes the current row in one edit (opened unless it is) and posts it.
    void storeRow(const std::function<void()>& change);

    // What settleCell gives besides the position the walk goes on to.
    static constexpr int kRefused = -1; // the cursor is on the refused cell
    static constexpr int kNextRow = -2; // on to the code of the next row
    // Settles the current row after its cell at pos was confirmed (the
    // line's own arithmetic, the article of a typed code); returns where the
    // Enter walk goes on from there.
    virtual int settleCell(int pos) = 0;
    // The next row becomes current; past the last one a new row is added.
    void toNextRow();
    // The rows as the editor last accepted them (a refused value gives its line back).
    lines::SettledRows m_settled;
    lines::CellEdits* m_cells = nullptr;

    // A negative quantity is a return only when the user says so, once per
    // row; rows the editor opened with (a stored or reversing document) are.
    // No puts the row back as it was accepted last.
    bool negativeConfirmed(); // the current row
    virtual int quantityColumn() const { return PosKeszlet; }
    bool negativesConfirmed(); // every row, before OK

    // The work table's fields that both kinds have (KOD of kodWidth characters).
    void defineFields(int kodWidth);
    void buildGrid(const std::vector<ui::GridColumn>& columns);
    // The totals row and the buttons row ("Mennyi ?", OK, cancel; own
    // buttons first); Alt+Enter and Alt+V focus the partner box.
    void buildFooter(const QString& vatCaption, const QString& grossCaption, QWidget* partnerBox,
                     const std::function<void(QHBoxLayout*)>& ownButtons = {});
    QPushButton* addButton(QHBoxLayout* row, const QString& caption, const char* name,
                           std::function<void()> f);
    // Alt+Enter and Alt+V (and their popup entries) focus the partner box.
    void addPartnerKeys(QWidget* partnerBox);
    QLineEdit* shownEdit(const char* name, bool bold = false);
    QHBoxLayout* m_totals = nullptr;
    QString headKod() const;
    void editHead(); // the head into edit state (when it is not)
    // The value of a work row (the line's value): its quantity at its price.
    virtual double rowValue(db::DataSet& row) const;
    void showTotals(double net, double vat);
    // Checks of the kind before the month check; false keeps the editor open.
    virtual bool kindChecksPass() = 0;
    // After the work table was padded and the totals shown.
    virtual void opened() {}
    // A row copied from a stored line, and an empty row added (before their post).
    virtual void loadedRow(db::DataSet& row) { Q_UNUSED(row) }
    virtual void paddedRow(db::DataSet& row) { Q_UNUSED(row) }
    // What a kept row takes from the head when the editor closes: its partner and date.
    virtual void finishRow(db::DataSet& row);
    // The head fields a cancelled modification still stores (its browser
    // keeps them): typed there, they are not dropped.
    virtual QStringList headKeptOnCancel() const { return {}; }
    // The head's partner code (AVKOD: the supplier, work number or movement
    // kind); none without a head.
    QString headPartner() const;
    // The partner's row in its code table; empty when there is none.
    QVariantMap partnerRow(const QString& table) const;
    // The partner a modification or a reversing document (a negative total)
    // starts on; none for a new document.
    QString ownPartner() const;
    // The partner picker opened on seed; none without a head or while it is
    // open already.
    std::optional<launch::PickResult> pickPartner(const QString& picker, const QString& seed);
    // A work row whose code names no article (rows of quantity 0 aside).
    QStringList unknownArticles() const;
    bool gridKey(QKeyEvent& event);

    QVBoxLayout* m_outer = nullptr;

  private:
    // The lines' identity for linesChanged: code, quantity, price (and a
    // receipt's value) of each kept row.
    QStringList lineKeys() const;
    // The head's data fields, but those a cancelled modification keeps.
    QVariantMap headFields() const;
    QSet<int> m_returns; // ssz of the rows whose negative quantity is a return
    QStringList m_openedLines;
    QVariantMap m_openedHead;

    db::DataSet* m_head = nullptr;
    QString m_operation;
    bool m_accepted = false;
    bool m_choosing = false;
};

} // namespace stock
