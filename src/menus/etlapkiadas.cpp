/*
 * Edits the menu of one day and one work number in a fixed grid of cells, each holding a meal, a
 * recipe, portions, a document number and seven values, and issues the materials of its dishes.
 * Cells are filled by a recipe pick, a typed code or a reload; saving and issuing read them as
 * entries, have a plan made, ask the user, post, and write the document numbers back. A number is
 * stamped with its day and work number and dropped when either changes. Typed codes must be taken
 * before the entries are read, and markSaved must follow a successful store, as the close question
 * compares with its snapshot.
 */
#include "menus/etlapkiadas.h"
#include "menus/day_intake.h"

#include "common/datumtolig.h"
#include "common/shell.h"
#include "common/launch.h"
#include "common/settings.h"
#include "master/fmunkaszamok.h"
#include "master/keytap.h"
#include "master/receptek.h"
#include "menuprint/etlapnyomkulsomsz.h"
#include "menuprint/etlapnyomkulsomsz_dinamikus.h"
#include "menus/day_issue.h"
#include "menus/etlapnyomtatas_excel_fekvo.h"
#include "menus/hetietlap_reszletes.h"
#include "menus/print_dispatch.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "platform/ui/sessionend.h"
#include "platform/ui/statusline.h"
#include "master/code_tables.h"
#include "master/hetek.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using menus::Part;

namespace {

// Runs a handler of the editor: the server's own words of a failed
// statement are never shown alone, a Hungarian sentence comes first.
bool guardedHandler(const std::function<void()>& handler) {
    // The inner try rewrites the error before ui::guarded sees it, so the user reads the Hungarian
    // sentence on the first line and the server's text below it.
    return ui::guarded([&handler] {
        try {
            handler();
        } catch (const db::DbError& e) {
            // Code 0 goes on unchanged. With another code the error is thrown anew with the longer
            // text, and the code is kept for whoever handles it further out.
            if (e.code() == 0) throw;
            throw db::DbError(QStringLiteral("A művelet adatbázis-hiba miatt nem sikerült.\n") + e.text(),
                              e.code());
        }
    });
}

// The window's resting title. fejkiiras and ButClick put the recipe's text in its place while they
// post and set this one again afterwards.
const QString kCaption = QStringLiteral("Napi étlap szerkesztése anyagkiadással egybekötve. ");
// Heights of the print panel in pixels. panelOpen reads the height back as the panel's state, so
// the two values must differ and the panel must be resized through these constants alone.
const int kPanelClosed = 12;
const int kPanelOpen = 480;

// Widths of the grid's columns: meal, recipe, portions, K, document, T, then the seven values.
const int kColumnWidths[] = {108, 270, 48, 26, 78, 26, 64, 64, 64, 64, 64, 64, 64};
// Shared by the grid and the footer's sums: with the same gap and the same widths in both, each
// total stands under its own column.
const int kSpacing = 3;

// Width of the first columns together (the footer's label stands over them).
int leadWidth(int columns) {
    // Widths plus one gap per column: leadWidth(6) adds 108 + 270 + 48 + 26 + 78 + 26 = 556 and
    // six gaps of 3, which makes 574.
    int w = 0;
    for (int i = 0; i < columns; ++i)
        w += kColumnWidths[i] + kSpacing;
    // Six columns have five gaps between them. The sixth is the footer layout's own spacing after
    // the label, so it is taken off again: 574 - 3 = 571.
    return w - kSpacing;
}

// A double click on the widget runs the handler.
class DoubleClick : public QObject {
  public:
    // The watched widget becomes the parent and deletes the filter with itself, which is why
    // callers write a bare new and keep no pointer.
    DoubleClick(QWidget* w, std::function<void()> handler) : QObject(w), m_handler(std::move(handler)) {
        w->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonDblClick) return false;
        // The event is consumed afterwards, so the line edit does not also select the word under
        // the mouse in the text the handler has just set.
        guardedHandler(m_handler);
        return true;
    }

  private:
    std::function<void()> m_handler;
};

// A click on the widget runs the handler (the work-number edit).
class Click : public QObject {
  public:
    // Owned by the widget in the same way as DoubleClick.
    Click(QWidget* w, std::function<void()> handler) : QObject(w), m_handler(std::move(handler)) {
        w->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Acts on the release, when the press is over, because the handler may open a modal
        // picker.
        if (e->type() != QEvent::MouseButtonRelease) return false;
        guardedHandler(m_handler);
        // Not consumed, unlike the double click: the edit still gets its release and ends its own
        // mouse handling.
        return false;
    }

  private:
    std::function<void()> m_handler;
};

// Starts at "0", the same text tablatorlesClick puts back. The field is left editable here, so a
// cell's values can be typed over; buildFooter makes its totals and norms read-only itself.
QLineEdit* valueEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(QStringLiteral("0"), parent);
    e->setObjectName(name);
    e->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    e->setAlignment(Qt::AlignRight);
    return e;
}

// Builds a plain named button for the whole window, whether or not it issues material. The click
// is connected by the caller.
QPushButton* issueButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// Builds the widgets and nothing more. formCreate must run before the editor is used: it empties
// the cells, folds the print panel and takes the first snapshot that hasUnsavedDishes compares
// with.
Tetlapkiadas::Tetlapkiadas(QWidget* parent) : ui::Form(parent) {
    setObjectName(etlapkiadas.name());
    setCaption(kCaption);
    setPosition(Position::ScreenCenter);
    setKeyPreview(true);
    buildWindow();
}

Tetlapkiadas::~Tetlapkiadas() = default;

// ---- building

void Tetlapkiadas::buildWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(buildHeader());
    // The grid alone has a stretch factor. It scrolls, so it is the part that gives up height when
    // the print panel below it opens.
    layout->addWidget(buildGrid(), 1);
    layout->addWidget(buildFooter());
    buildPrintPanel();
    layout->addWidget(P_etkezesek);
    resize(1080, 760);

    PopupMenu1 = new QMenu(this);
    // Makes one menu entry and one form shortcut for the same action. The member is passed by
    // reference and must be set before the shortcut's lambda, which copies the pointer.
    auto item = [this](QAction*& member, const char* name, const QString& caption, const QKeySequence& key,
                       std::function<void()> action) {
        member = PopupMenu1->addAction(caption);
        member->setObjectName(QString::fromLatin1(name));
        member->setShortcut(key);
        member->setShortcutContext(Qt::WidgetShortcut); // the form handles the keys
        connect(member, &QAction::triggered, this, [action] { guardedHandler(action); });
        addShortcut(key, [member, action] {
            // The state is read when the key is pressed, so disabling the menu entry turns its key
            // off as well.
            if (member->isEnabled()) guardedHandler(action);
        });
    };
    item(Kilpsmentsnlkl1, "Kilpsmentsnlkl1", QStringLiteral("Kilépés mentés nélkül"),
         QKeySequence(Qt::Key_Escape), [this] { Button4Click(); });
    item(Kilipsanyagkirssal1, "Kilipsanyagkirssal1", QStringLiteral("Kilipés anyagkiírással"),
         QKeySequence(Qt::ALT | Qt::Key_K), [this] { Button1Click(); });
    item(Kilpstlapkirssal1, "Kilpstlapkirssal1", QStringLiteral("Kilépés étlap kiírással"),
         QKeySequence(Qt::ALT | Qt::Key_E), [this] { Button3Click(); });
    item(Tblatrlse1, "Tblatrlse1", QStringLiteral("Tábla törlése"), QKeySequence(Qt::ALT | Qt::Key_T),
         [this] { tablatorlesClick(); });
    // Line edits bring up their own standard menu. This one answers where no child widget takes
    // the request.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->exec(mapToGlobal(p)); });
}

QWidget* Tetlapkiadas::buildHeader() {
    auto* box = new QFrame(this);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    auto label = [box](const QString& text) { return new QLabel(text, box); };

    aktdatum = new ui::DateEdit(box);
    aktdatum->setObjectName(QStringLiteral("aktdatum"));
    DBEdit1 = new QLineEdit(box);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    // Shows the name only; the code that queries and saves use is in m_workNumber, and
    // chooseWorkNumber sets both together.
    DBEdit1->setReadOnly(true);
    DBEdit1->setMinimumWidth(220);
    BitBtn_recepkorkivalaszto = issueButton(box, QStringLiteral("BitBtn_recepkorkivalaszto"),
                                            QStringLiteral("Recept korcsoportok ->"));
    // A display text. The group in force is receptkorcsoport in the session, which formCreate
    // clears, so this text and the empty filter agree at the start.
    Ed_korcsoport = new QLineEdit(QStringLiteral("00  Nem lényeges"), box);
    Ed_korcsoport->setObjectName(QStringLiteral("Ed_korcsoport"));
    Ed_korcsoport->setReadOnly(true);
    BitBtn1 =
        issueButton(box, QStringLiteral("BitBtn1"), QStringLiteral("Receptcsere korcsoport szerintire"));

    Button3 = issueButton(box, QStringLiteral("Button3"), QStringLiteral("Étlap érvényesitése (ALT-E)"));
    Button1 =
        issueButton(box, QStringLiteral("Button1"), QStringLiteral("Teljes étlap  anyagkiadása ( ALt-K)"));
    Button37 = issueButton(box, QStringLiteral("Button37"), QStringLiteral("Kiad.b. törlés mind"));

    Ed_etlapfejsor = new QLineEdit(box);
    Ed_etlapfejsor->setObjectName(QStringLiteral("Ed_etlapfejsor"));
    Ed_alairo = new QLineEdit(box);
    Ed_alairo->setObjectName(QStringLiteral("Ed_alairo"));
    BitBtn_hetekereses =
        issueButton(box, QStringLiteral("BitBtn_hetekereses"), QStringLiteral("Hetek szerint"));

    g->addWidget(label(QStringLiteral("Aktuális dátum:")), 0, 0);
    g->addWidget(aktdatum, 0, 1);
    g->addWidget(label(QStringLiteral("Munkaszámok (Korcsoportok )")), 0, 2);
    g->addWidget(DBEdit1, 0, 3);
    g->addWidget(BitBtn_recepkorkivalaszto, 0, 4);
    g->addWidget(Ed_korcsoport, 0, 5);
    g->addWidget(Button3, 1, 0, 1, 2);
    g->addWidget(Button1, 1, 2, 1, 2);
    g->addWidget(Button37, 1, 4);
    g->addWidget(BitBtn1, 1, 5, 1, 2);
    g->addWidget(label(QStringLiteral("Étlap megnevése ( fejsor )")), 2, 0);
    g->addWidget(Ed_etlapfejsor, 2, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Aláiró ")), 2, 4);
    g->addWidget(Ed_alairo, 2, 5);
    g->addWidget(BitBtn_hetekereses, 2, 6);

    aktdatum->setMinimumWidth(130);
    Ed_korcsoport->setMinimumWidth(170);
    Ed_alairo->setMinimumWidth(170);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 1);

    // Every header button reaches its method through guardedHandler, so that a database error gets
    // its Hungarian sentence here as it does from the keys and the menu.
    auto click = [this](QPushButton* b, void (Tetlapkiadas::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { guardedHandler([this, handler] { (this->*handler)(); }); });
    };
    click(BitBtn_recepkorkivalaszto, &Tetlapkiadas::BitBtn_recepkorkivalasztoClick);
    click(BitBtn1, &Tetlapkiadas::BitBtn1Click);
    click(Button3, &Tetlapkiadas::Button3Click);
    click(Button1, &Tetlapkiadas::Button1Click);
    click(Button37, &Tetlapkiadas::Button37Click);
    click(BitBtn_hetekereses, &Tetlapkiadas::BitBtn_hetekeresesClick);
    // The edit is read-only, so a click cannot be meant for typing: it opens the work number pick.
    new Click(DBEdit1, [this] { DBEdit1Change(); });
    // Another day (typed, picked, the week search): the cells keep no number of the day before.
    connect(aktdatum, &ui::DateEdit::dateChanged, this, [this] { forgetForeignNumbers(); });
    // Enter leads from the date to the work number, and from there through DBEdit1KeyPress to the
    // meal of cell 11, the start of the grid.
    master::onEnter(aktdatum->lineEdit(), [this] { DBEdit1->setFocus(); });
    master::onEnter(DBEdit1, [this] { DBEdit1KeyPress(); });
    return box;
}

QWidget* Tetlapkiadas::buildGrid() {
    grid = new QScrollArea(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* inner = new QWidget(grid);
    auto* g = new QGridLayout(inner);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(kSpacing);
    g->setVerticalSpacing(1);
    const QStringList headings = {QStringLiteral("Étk.tipusa"),
                                  QStringLiteral("Recept megnevezése"),
                                  QStringLiteral("Adag"),
                                  QString(),
                                  QStringLiteral("Kiadási bizonylatok"),
                                  QString()};
    for (int col = 0; col < 13; ++col) {
        if (col == 5) continue; // the document heading stands over the T buttons too
        // Columns 0 to 5 have headings of their own; from 6 on, col - 6 gives the index of the
        // value, so column 12 shows the heading of value 6. Column 4 spans two columns, which is
        // why column 5 is skipped.
        auto* h = new QLabel(col < 6 ? headings[col] : menus::valueHeading(col - 6), inner);
        g->addWidget(h, 0, col, 1, col == 4 ? 2 : 1);
    }
    // Row 0 holds the headings.
    int row = 1;
    for (const menus::GridRow& r : menus::gridRows()) {
        // A group label takes a whole row, in the recipe column. A group with an empty label takes
        // none, and its cells follow the group before directly.
        if (*r.label) g->addWidget(new QLabel(QString::fromUtf8(r.label), inner), row++, 1);
        for (int p = 1; p <= r.positions; ++p) {
            // The cell number is the digit times ten plus the position: digit 8, position 5 is
            // cell 85. The index is used unchecked, so gridRows may name only cells that cellIndex
            // knows; a negative index would become a huge size_t.
            Cell& c = m_cells[size_t(menus::cellIndex(r.digit * 10 + p))];
            c.number = r.digit * 10 + p;
            buildCell(c, g, row++);
        }
    }
    // The empty row after the last cell takes the spare height, so the cells stay together at the
    // top.
    g->setRowStretch(row, 1);
    g->setColumnStretch(13, 1); // room to spare stays right of the cells
    grid->setWidget(inner);
    grid->setWidgetResizable(true);
    return grid;
}

// Fills the widgets of one cell and connects them. c.number must be set before, since the object
// names, the default meal and all the handlers derive from it.
void Tetlapkiadas::buildCell(Cell& c, QGridLayout* g, int row) {
    QWidget* inner = g->parentWidget();
    // The handlers capture the number instead of the cell reference and look the cell up when they
    // run.
    const int n = c.number;
    c.etk = new QComboBox(inner);
    c.etk->setObjectName(menus::componentName(Part::Meal, n));
    // A meal may be typed freely, but NoInsert keeps the typed text out of the box's list.
    c.etk->setEditable(true);
    c.etk->setInsertPolicy(QComboBox::NoInsert);
    c.etk->addItems(menus::mealTexts());
    c.etk->setEditText(menus::rowMeal(n));
    c.edit = new QLineEdit(inner);
    c.edit->setObjectName(menus::componentName(Part::Recipe, n));
    QFont bold = c.edit->font();
    bold.setBold(true);
    c.edit->setFont(bold);
    c.adag = new QLineEdit(inner);
    c.adag->setObjectName(menus::componentName(Part::Portions, n));
    c.adag->setFont(bold);
    c.but = issueButton(inner, menus::componentName(Part::KButton, n), QStringLiteral("K"));
    // A click on K does not take the focus, so a recipe code still being typed gets no
    // editingFinished from it. ButClick therefore takes the pending codes itself.
    c.but->setFocusPolicy(Qt::NoFocus);
    c.kod = new QLineEdit(inner);
    c.kod->setObjectName(menus::componentName(Part::DocNumber, n));
    c.kod->setFocusPolicy(Qt::ClickFocus);
    // The number is shown and not typed: it comes from a reload or from a posting, together with
    // the day and work number it belongs to.
    c.kod->setReadOnly(true);
    c.t = issueButton(inner, menus::componentName(Part::TButton, n), QStringLiteral("T"));
    for (size_t v = 0; v < 7; ++v)
        c.values[v] = valueEdit(inner, menus::componentName(menus::kValueParts[v], n));
    // The order must match the first six entries of kColumnWidths, as the loop uses one index for
    // both.
    QWidget* parts[] = {c.etk, c.edit, c.adag, c.but, c.kod, c.t};
    for (int col = 0; col < 6; ++col) {
        parts[col]->setFixedWidth(kColumnWidths[col]);
        g->addWidget(parts[col], row, col);
    }
    for (int v = 0; v < 7; ++v) {
        c.values[size_t(v)]->setFixedWidth(kColumnWidths[6 + v]);
        g->addWidget(c.values[size_t(v)], row, 6 + v);
    }
    // Sets the button from the cell's kUsed, the one flag that decides whether K can be pressed.
    updateKButton(c);
    connect(c.but, &QPushButton::clicked, this, [this, n] { guardedHandler([this, n] { ButClick(n); }); });
    connect(c.t, &QPushButton::clicked, this, [this, n] { guardedHandler([this, n] { TClick(n); }); });
    new DoubleClick(c.edit, [this, n] { recipePick(n); });
    // Keeps the last text the program set. setText clears the modified flag before this signal
    // comes, while typing sets it, so a half-typed code is not recorded and takeTypedRecipe can
    // put the former recipe back.
    connect(c.edit, &QLineEdit::textChanged, this, [this, n](const QString& text) {
        Cell& own = cell(n);
        if (!own.edit->isModified()) own.recipeShown = text;
    });
    // Leaving the edit within the editor; a code still pending when the
    // window loses focus or closes waits for the next command, or is dropped.
    connect(c.edit, &QLineEdit::editingFinished, this, [this, n] {
        // The modified flag keeps a mere pass through the field from looking the recipe up.
        // takeTypedRecipe clears it through setText whether the code is found or not, so the same
        // text is not handled twice.
        if (cell(n).edit->isModified() && isVisible() && isActiveWindow())
            guardedHandler([this, n] { takeTypedRecipe(n); });
    });
    cellKeys(c);
}

void Tetlapkiadas::cellKeys(Cell& c) {
    const int n = c.number;
    // Only the meal, the recipe and the portions take part in the walk; the number, the values and
    // the buttons keep their normal keys.
    auto tap = [this, n](QWidget* w, Part part) {
        new master::KeyTap(w, [this, n, part](QKeyEvent& e) { return walkKey(part, n, e); });
    };
    // The box takes the keys for its edit: both are watched.
    tap(c.etk, Part::Meal);
    // Both report the meal part, so the walk gives the same step whichever of the two receives the
    // key.
    tap(c.etk->lineEdit(), Part::Meal);
    tap(c.edit, Part::Recipe);
    tap(c.adag, Part::Portions);
}

// Translates the key, lets menus::walk decide where it leads, and carries the step out. True means
// the key is used up; false leaves it to the widget.
bool Tetlapkiadas::walkKey(Part part, int n, QKeyEvent& e) {
    menus::Key key;
    // The arrows count only without modifiers, so Alt+Down still opens the meal box's list.
    if (master::isEnterKey(e))
        key = menus::Key::Enter;
    else if (e.key() == Qt::Key_Up && e.modifiers() == Qt::NoModifier)
        key = menus::Key::Up;
    else if (e.key() == Qt::Key_Down && e.modifiers() == Qt::NoModifier)
        key = menus::Key::Down;
    else
        return false;
    const menus::WalkStep step = menus::walk(part, n, key);
    switch (step.kind) {
    case menus::WalkStep::Focus:
        focusComponent(step.part, step.cell);
        return true;
    case menus::WalkStep::Pick:
        // Enter on a typed code takes it as the pick's choice would be.
        if (step.cell == n && part == Part::Recipe && cell(n).edit->isModified() &&
            !cell(n).edit->text().trimmed().isEmpty()) {
            // A code that is not found stays with its cell: takeTypedRecipe has warned and put the
            // focus back on the recipe. The key is used up in both cases.
            if (takeTypedRecipe(n)) focusComponent(Part::Portions, n);
            return true;
        }
        // step.cell may be another cell than the one the key came from, so the pick opens for the
        // cell the walk names.
        recipePick(step.cell);
        return true;
    case menus::WalkStep::Stay:
        break;
    }
    // Enter and the arrows that lead nowhere stay in the edit (the meal box
    // keeps its own arrow keys).
    return key == menus::Key::Enter || part == Part::Portions;
}

void Tetlapkiadas::focusComponent(Part part, int n) {
    // component gives null for a number outside the grid, and a step leading there does nothing.
    if (QWidget* w = component(part, n)) {
        w->setFocus(Qt::OtherFocusReason);
        // What is typed next replaces the text (the "1" a pick writes into the portions).
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
        // The grid scrolls, so the focused widget may lie outside the visible part. The meal box
        // is no QLineEdit, so the cast above fails for it and its text is not selected.
        grid->ensureWidgetVisible(w);
    }
}

QWidget* Tetlapkiadas::buildFooter() {
    auto* box = new QFrame(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);

    auto* reload = new QHBoxLayout;
    Bujraolvas =
        issueButton(box, QStringLiteral("Bujraolvas"), QStringLiteral("Újraolvasás ANYAGKIADÁSOKBÓL"));
    Button2 = issueButton(box, QStringLiteral("Button2"), QStringLiteral("Újraolvasás ÉTLAPBÓL"));
    Chk_kell_kerekiteni =
        new QCheckBox(QStringLiteral("A kiadott mennyiségekeket kereiteni kell a kiadási egységekre."), box);
    Chk_kell_kerekiteni->setObjectName(QStringLiteral("Chk_kell_kerekiteni"));
    // Rounding is on by default. The box is read each time an issue request is made, so a change
    // applies from the next command on.
    Chk_kell_kerekiteni->setChecked(true);
    reload->addWidget(Bujraolvas);
    reload->addWidget(Button2);
    reload->addWidget(Chk_kell_kerekiteni);
    reload->addStretch(1);
    v->addLayout(reload);

    auto* sums = new QGridLayout;
    sums->setHorizontalSpacing(kSpacing);
    auto* totalsLabel = new QLabel(QStringLiteral("Tényleges össz"), box);
    // 571 pixels, the width of the six columns before the values. With the layout's gap after it,
    // the first total begins where the grid's value columns begin.
    totalsLabel->setFixedWidth(leadWidth(6));
    totalsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* normsLabel = new QLabel(QStringLiteral("Max. össz"), box);
    normsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sums->addWidget(totalsLabel, 0, 0);
    sums->addWidget(normsLabel, 1, 0);
    // Addresses of the members, so that the loop can create them. The order is that of the grid's
    // value columns and of the texts szamoldossze writes; a new total has to go into both places
    // alike.
    QLineEdit** totals[] = {&so, &onk, &ener, &szen, &feh, &zs, &ca};
    const char* totalNames[] = {"so", "onk", "ener", "szen", "feh", "zs", "ca"};
    for (int i = 0; i < 7; ++i) {
        *totals[i] = valueEdit(box, QString::fromLatin1(totalNames[i]));
        (*totals[i])->setReadOnly(true);
        (*totals[i])->setFixedWidth(kColumnWidths[6 + i]);
        sums->addWidget(*totals[i], 0, 1 + i);
    }
    // The norms stand in the second row under the first three totals and take the widths of those
    // columns.
    QLineEdit** norms[] = {&so_aja, &onk_aja, &ener_aja};
    const char* normNames[] = {"so_aja", "onk_aja", "ener_aja"};
    for (int i = 0; i < 3; ++i) {
        *norms[i] = valueEdit(box, QString::fromLatin1(normNames[i]));
        (*norms[i])->setReadOnly(true);
        (*norms[i])->setFixedWidth(kColumnWidths[6 + i]);
        sums->addWidget(*norms[i], 1, 1 + i);
    }
    // Column 0 is the label and 1 to 7 are the totals. The empty column 8 takes the spare width,
    // which would otherwise spread the totals away from their columns.
    sums->setColumnStretch(8, 1);
    v->addLayout(sums);

    auto* commands = new QHBoxLayout;
    Button40 = issueButton(box, QStringLiteral("Button40"), QStringLiteral("Munkatábla törlése"));
    Button38 = issueButton(box, QStringLiteral("Button38"), QStringLiteral("Tápanyag összesítés "));
    Btn_etlapb = issueButton(box, QStringLiteral("Btn_etlapb"), QStringLiteral("Heti étlap (B) "));
    BitBtn_reszletes =
        issueButton(box, QStringLiteral("BitBtn_reszletes"), QStringLiteral("Részletes napi bontású étlap"));
    Button4 = issueButton(box, QStringLiteral("Button4"), QStringLiteral("Kilépés (ESC)"));
    // Button4 is missing here on purpose of the layout: it is added after the stretch and so
    // stands alone at the right edge.
    for (QPushButton* b : {Button40, Button38, Btn_etlapb, BitBtn_reszletes})
        commands->addWidget(b);
    commands->addStretch(1);
    commands->addWidget(Button4);
    v->addLayout(commands);

    auto click = [this](QPushButton* b, void (Tetlapkiadas::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { guardedHandler([this, handler] { (this->*handler)(); }); });
    };
    click(Bujraolvas, &Tetlapkiadas::BujraolvasClick);
    click(Button2, &Tetlapkiadas::Button2Click);
    // The same method as the Alt+T menu entry, so both empty the grid in the same way.
    click(Button40, &Tetlapkiadas::tablatorlesClick);
    click(Btn_etlapb, &Tetlapkiadas::Btn_etlapbClick);
    click(BitBtn_reszletes, &Tetlapkiadas::BitBtn_reszletesClick);
    click(Button38, &Tetlapkiadas::Button38Click);
    click(Button4, &Tetlapkiadas::Button4Click);
    return box;
}

void Tetlapkiadas::buildPrintPanel() {
    // All controls of the panel are children of this frame, directly or not. The folding code
    // relies on that: it hides and shows whatever findChildren returns.
    P_etkezesek = new QFrame(this);
    P_etkezesek->setObjectName(QStringLiteral("P_etkezesek"));
    P_etkezesek->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(P_etkezesek);
    g->addWidget(new QLabel(QStringLiteral("Megjelenített étkezések"), P_etkezesek), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("( 3 vagy 4 étkezés )"), P_etkezesek), 0, 1);
    // Btn_etlapbClick and printOptions list the boxes in this same order and pair them by index
    // with the session flags and the printed meals. A change here must be made there too.
    QCheckBox** boxes[] = {&Creggeli, &Ctizorai, &Cebed, &Cuzsonna, &Cvacsora, &Cebedb, &Cutovacs, &Cebedc};
    const char* names[] = {"Creggeli", "Ctizorai", "Cebed",    "Cuzsonna",
                           "Cvacsora", "Cebedb",   "Cutovacs", "Cebedc"};
    const char* captions[] = {"Reggeli", "Tizorai", "Ebéd",       "Uzsonna",
                              "Vacsora", "Ebéd B",  "Utóvacsora", "Ebéd C"};
    for (int i = 0; i < 8; ++i) {
        *boxes[i] = new QCheckBox(QString::fromUtf8(captions[i]), P_etkezesek);
        (*boxes[i])->setObjectName(QString::fromLatin1(names[i]));
        // Four boxes to a row below the title: Cebedb, with i = 5, goes to row 1 + 5 / 4 = 2 and
        // column 5 % 4 = 1.
        g->addWidget(*boxes[i], 1 + i / 4, i % 4);
    }
    // These ticks last until the panel is first opened; Btn_etlapbClick sets all eight from the
    // session each time.
    Creggeli->setChecked(true);
    Cebed->setChecked(true);
    Cvacsora->setChecked(true);
    Chk_otnapos_kell = new QRadioButton(QStringLiteral("5 napos étlap kell"), P_etkezesek);
    Chk_hatnapos_kell = new QRadioButton(QStringLiteral("6 napos étlap kell"), P_etkezesek);
    Chk_hetnapos_kell = new QRadioButton(QStringLiteral("7 napos étlap kell"), P_etkezesek);
    Chk_otnapos_kell->setObjectName(QStringLiteral("Chk_otnapos_kell"));
    Chk_hatnapos_kell->setObjectName(QStringLiteral("Chk_hatnapos_kell"));
    Chk_hetnapos_kell->setObjectName(QStringLiteral("Chk_hetnapos_kell"));
    // The three radio buttons share one parent, so Qt lets just one be checked. Seven days is also
    // what printOptions falls back to when neither of the others is.
    Chk_hetnapos_kell->setChecked(true);
    g->addWidget(Chk_otnapos_kell, 3, 0);
    g->addWidget(Chk_hatnapos_kell, 3, 1);
    g->addWidget(Chk_hetnapos_kell, 3, 2);
    BitBtn_elapb_lasd =
        issueButton(P_etkezesek, QStringLiteral("BitBtn_elapb_lasd"), QStringLiteral("Étlap nyomtatás "));
    BitBtn2 = issueButton(P_etkezesek, QStringLiteral("BitBtn2"), QStringLiteral("Étlap nyomt (+alegének)"));
    Chk_allergenek_kodolva = new QCheckBox(QStringLiteral("( Allergének kódolva )"), P_etkezesek);
    Chk_allergenek_kodolva->setObjectName(QStringLiteral("Chk_allergenek_kodolva"));
    Chk_suritett = new QCheckBox(QStringLiteral("( Sűritett elrendezés )"), P_etkezesek);
    Chk_suritett->setObjectName(QStringLiteral("Chk_suritett"));
    Btn_xls_keszites =
        issueButton(P_etkezesek, QStringLiteral("Btn_xls_keszites"), QStringLiteral("XLS készítése"));
    BitBtn_etlapb_megse =
        issueButton(P_etkezesek, QStringLiteral("BitBtn_etlapb_megse"), QStringLiteral("Mégsem"));
    Button41 = issueButton(P_etkezesek, QStringLiteral("Button41"),
                           QStringLiteral("Heti étlap ( Tízórai, Ebéd A, Ebéd B, Uzsonna )"));
    Button39 = issueButton(P_etkezesek, QStringLiteral("Button39"),
                           QStringLiteral("Heti étlap ( Reggeli, Ebéd A, Ebéd B, Vacsora )"));
    g->addWidget(BitBtn_elapb_lasd, 4, 0);
    g->addWidget(BitBtn2, 4, 1);
    g->addWidget(Chk_allergenek_kodolva, 4, 2);
    g->addWidget(Chk_suritett, 4, 3);
    g->addWidget(Btn_xls_keszites, 5, 0);
    g->addWidget(BitBtn_etlapb_megse, 5, 3);
    g->addWidget(Button41, 6, 0, 1, 2);
    g->addWidget(Button39, 6, 2, 1, 2);
    g->setRowStretch(7, 1); // the controls keep together at the top of the open panel
    auto click = [this](QPushButton* b, void (Tetlapkiadas::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { guardedHandler([this, handler] { (this->*handler)(); }); });
    };
    click(BitBtn_etlapb_megse, &Tetlapkiadas::BitBtn_etlapb_megseClick);
    click(BitBtn_elapb_lasd, &Tetlapkiadas::BitBtn_elapb_lasdClick);
    click(BitBtn2, &Tetlapkiadas::BitBtn2Click);
    click(Btn_xls_keszites, &Tetlapkiadas::Btn_xls_keszitesClick);
    click(Button41, &Tetlapkiadas::Button41Click);
    click(Button39, &Tetlapkiadas::Button39Click);
}

// ---- cells

Tetlapkiadas::Cell& Tetlapkiadas::cell(int number) {
    // The checked way to a cell. A number outside the grid is a caller's error and raises, unlike
    // component, which answers null for it.
    const int i = menus::cellIndex(number);
    if (i < 0) throw db::DbError(QStringLiteral("Nincs %1. cella.").arg(number));
    return m_cells[size_t(i)];
}

const Tetlapkiadas::Cell& Tetlapkiadas::cell(int number) const {
    // The lookup changes nothing; the cast only avoids writing it twice, and the result is const
    // again.
    return const_cast<Tetlapkiadas*>(this)->cell(number);
}

// Finds a widget by its part and cell number for the keyboard walk and the focus.
QWidget* Tetlapkiadas::component(Part part, int n) const {
    const int i = menus::cellIndex(n);
    if (i < 0) return nullptr;
    const Cell& c = m_cells[size_t(i)];
    switch (part) {
    case Part::Meal:
        return c.etk;
    case Part::Recipe:
        return c.edit;
    case Part::Portions:
        return c.adag;
    case Part::KButton:
        return c.but;
    case Part::DocNumber:
        return c.kod;
    case Part::TButton:
        return c.t;
    default:
        // The seven value parts are searched in kValueParts, so their place in that array decides
        // the field, not the numeric order of the enum.
        for (size_t v = 0; v < 7; ++v)
            if (menus::kValueParts[v] == part) return c.values[v];
    }
    return nullptr;
}

// The texts as they stand in the fields, unparsed. menus::szamoldossze gets them through here and
// reports a text it cannot use.
menus::CellValues Tetlapkiadas::cellValues(int n) const {
    menus::CellValues out;
    const Cell& c = cell(n);
    for (size_t v = 0; v < 7; ++v)
        out[v] = c.values[v]->text();
    return out;
}

// Leaves the totals as they are: the callers run szamoldossze when they are done, so that a reload
// or a swap of many cells sums once.
void Tetlapkiadas::setCellValues(int n, const menus::CellValues& values) {
    Cell& c = cell(n);
    for (size_t v = 0; v < 7; ++v)
        c.values[v]->setText(values[v]);
}

void Tetlapkiadas::updateKButton(Cell& c) {
    c.but->setEnabled(!c.kUsed);
}

// The stamp is taken from the date and work number set at this moment, so both must already be
// those the number belongs to. An empty number frees the K button again.
void Tetlapkiadas::setNumber(Cell& c, const QString& number) {
    c.kod->setText(number);
    c.kodDay = aktdatum->date();
    c.kodWork = m_workNumber.kod;
    c.kUsed = !number.trimmed().isEmpty();
    updateKButton(c);
}

// Drops the numbers stamped with another day or work number. When the date moves from Monday to
// Tuesday, Monday's numbers go and their K buttons open, while recipes, meals and portions stay in
// the cells.
void Tetlapkiadas::forgetForeignNumbers() {
    for (Cell& c : m_cells)
        if (!c.kod->text().isEmpty() &&
            (c.kodDay != aktdatum->date() || !hu::sameKey(c.kodWork, m_workNumber.kod)))
            setNumber(c, QString());
}

// The dropped numbers go first, so a cell named in both lists ends with the number it keeps. Cells
// outside the grid are skipped here instead of raising an error through cell().
void Tetlapkiadas::applyPlanNumbers(const menus::DayPlan& plan) {
    for (const menus::DayPlan::DroppedNumber& d : plan.droppedNumbers)
        if (const int i = menus::cellIndex(d.cell); i >= 0) setNumber(m_cells[size_t(i)], QString());
    for (const menus::DayPlan::DroppedNumber& k : plan.keptNumbers)
        if (const int i = menus::cellIndex(k.cell); i >= 0) setNumber(m_cells[size_t(i)], k.number);
}

// Issue uses the cell's recipe text and portions as entered, and the work number in force now. The
// place is worked out from both the cell and its meal, as the meal can be changed by hand.
menus::IssueCell Tetlapkiadas::issueCell(const menus::CellEntry& e) const {
    return {e.cell, m_workNumber.kod, e.recipeText, e.portions, e.meal, menus::cellPlace(e.cell, e.meal)};
}

// One entry for each cell, empty ones included, in the order of m_cells. A recipe still being
// typed would be read as raw text, so the save and issue commands call takeTypedRecipes first.
std::vector<menus::CellEntry> Tetlapkiadas::cellEntries() const {
    std::vector<menus::CellEntry> out;
    out.reserve(m_cells.size());
    for (const Cell& c : m_cells)
        out.push_back({c.number, c.edit->text(), c.adag->text(), c.etk->currentText(), c.kod->text()});
    return out;
}

menus::PrintOptions Tetlapkiadas::printOptions() const {
    menus::PrintOptions o;
    // The same order as in buildPrintPanel; o.meals is filled by this index.
    const QCheckBox* boxes[] = {Creggeli, Ctizorai, Cebed, Cuzsonna, Cvacsora, Cebedb, Cutovacs, Cebedc};
    for (size_t i = 0; i < 8; ++i)
        o.meals[i] = boxes[i]->isChecked();
    o.heading = Ed_etlapfejsor->text();
    o.signatory = Ed_alairo->text();
    o.allergensCoded = Chk_allergenek_kodolva->isChecked();
    o.compact = Chk_suritett->isChecked();
    // Neither five nor six checked means seven.
    o.dayCount = Chk_otnapos_kell->isChecked() ? 5 : Chk_hatnapos_kell->isChecked() ? 6 : 7;
    o.date = aktdatum->date();
    o.workNumber = m_workNumber.kod;
    o.workNumberName = m_workNumber.nev;
    return o;
}

// ---- life cycle

void Tetlapkiadas::formCreate() {
    // First, because it brings the cells to their blank state and stores that as the first
    // snapshot; otherwise closing an untouched editor could ask about changes.
    tablatorlesClick();
    P_etkezesek->setFixedHeight(kPanelClosed);
    // Hiding is needed besides the small height: hidden controls cannot be reached with Tab in the
    // folded strip.
    for (QWidget* w : P_etkezesek->findChildren<QWidget*>())
        w->setVisible(false);
    // A group left in the session would filter the recipe picker while the header says that no
    // group matters.
    session::current().receptkorcsoport.clear();
}

void Tetlapkiadas::formShow() {
    // Only a flag: formActivate uses it up, so the focus goes to the date once per showing and not
    // at each later activation.
    m_shownNow = true;
}

void Tetlapkiadas::formActivate() {
    // Shown: the day first. Activated again (after a message of its own, or
    // coming back from another window): the focus stays where it was.
    if (!m_shownNow) return;
    m_shownNow = false;
    aktdatum->lineEdit()->setFocus();
}

void Tetlapkiadas::formClose(CloseAction& action) {
    // The order matters: at the end of the session nothing is asked, an unchanged grid closes
    // without a question, and the question itself defaults to No, so a stray Enter keeps the work.
    if (!ui::SessionEnd::requested() && hasUnsavedDishes() &&
        !ui::askYesNoDefaultNo(QStringLiteral("Elveti az étlap módosításait?"))) {
        // Returns before the age group is cleared, since the editor stays open and its recipe
        // picks must go on with the same filter.
        action = CloseAction::None;
        return;
    }
    // The recipe picker no longer filters by the age group chosen here.
    session::current().receptkorcsoport.clear();
}

// One text per cell as recipe|portions|meal, in the order of m_cells. Document numbers and values
// are not part of it, so neither issuing nor a typed value alone makes the grid count as changed.
QStringList Tetlapkiadas::gridDishes() const {
    QStringList out;
    for (const Cell& c : m_cells) {
        // A meal alone does not fill a cell. An unfilled cell gives an empty text, but keeps its
        // place in the list, because ButClick addresses the snapshot by cell index.
        const bool filled = !c.edit->text().trimmed().isEmpty() || !c.adag->text().trimmed().isEmpty();
        out << (filled ? QStringLiteral("%1|%2|%3")
                             .arg(c.edit->text(), c.adag->text().trimmed(), c.etk->currentText().trimmed())
                       : QString());
    }
    return out;
}

void Tetlapkiadas::markSaved() {
    // To be called once the grid's dishes are stored, reloaded over an unchanged grid, or emptied.
    m_savedDishes = gridDishes();
}

bool Tetlapkiadas::hasUnsavedDishes() const {
    // Compares contents instead of keeping a changed flag: portions altered from 30 to 40 and back
    // to 30 count as saved again.
    return gridDishes() != m_savedDishes;
}

void Tetlapkiadas::Button4Click() {
    reject();
}

// ---- work number and norms

void Tetlapkiadas::chooseWorkNumber(const QString& kod, const QString& nev) {
    // Must be set before forgetForeignNumbers, which compares each cell's stamp with this work
    // number.
    m_workNumber = {kod, nev};
    DBEdit1->setText(nev);
    forgetForeignNumbers();
}

void Tetlapkiadas::openOn(const QDate& day) {
    // The day is set before the work number is asked for, so that the number choice already finds
    // the right date for its check of the cells.
    aktdatum->setDate(day);
    DBEdit1Change();
}

void Tetlapkiadas::DBEdit1Change() {
    // A chosen row becomes the work number. A cancelled pick keeps the one already set; without
    // one, the picker's current row is taken if there is any.
    const launch::PickResult picked = launch::pick(Fmunkaszamok);
    if (picked.chosen) {
        chooseWorkNumber(picked.kod(), picked.nev());
    } else if (m_workNumber.kod.isEmpty() && Fmunkaszamok()) {
        // A cancelled first pick goes on with the row the picker stands on.
        if (const auto standing = Fmunkaszamok()->current()) chooseWorkNumber(standing->kod, standing->nev);
    }
    // Also after a cancelled pick, as the norms of the work number in force are read again from
    // the database.
    showNorms(false);
}

void Tetlapkiadas::DBEdit1KeyPress() {
    // The same norms as after a pick, written with generalText instead of floattostr_kz.
    showNorms(true);
    focusComponent(Part::Meal, 11);
}

void Tetlapkiadas::showNorms(bool general) {
    // Both callers read the same norms; the flag chooses the number format and nothing else.
    const menus::Norms n = menus::workNumberNorms(db::Connection::main(), m_workNumber.kod);
    ener_aja->setText(general ? menus::generalText(n.energy) : menus::floattostr_kz(n.energy));
    onk_aja->setText(general ? menus::generalText(n.cost) : menus::floattostr_kz(n.cost));
    // repaint draws at once, where setText would wait for the event loop.
    ener_aja->repaint();
    onk_aja->repaint();
}

// ---- entry

void Tetlapkiadas::recipePick(int n) {
    // The picker may not exist yet, hence the check. If it does, it is first moved to its last
    // recipe, before the modal pick starts.
    if (receptek()) receptek()->toLastRecipe();
    const launch::PickResult picked = launch::pick(receptek);
    if (!picked.chosen) return; // a cancelled pick leaves the cell as it was
    menus::RecipeHead head;
    // The recipe is read again from the table, so the cell gets the stored figures and not those
    // the picker loaded earlier.
    if (auto found = menus::findRecipe(db::Connection::main(), picked.kod())) {
        head = *found;
    } else {
        // The picker's row, should the recipe be gone from the table meanwhile.
        auto num = [&](const char* f) { return picked.row.value(QString::fromLatin1(f)).toDouble(); };
        // Fills the head with the code, the name and the figures found in the picked row; fields
        // not set here keep their defaults.
        head.kod = picked.kod();
        head.nev = picked.nev();
        head.egysegar = num("EGYSEGAR");
        head.energia = num("ENERGIA");
        head.szenhidrat = num("SZENHIDRAT");
        head.feherje = num("FEHERJE");
        head.zsir = num("ZSIR");
        head.so = num("SO");
        head.t2 = num("T2");
        head.t3 = num("T3");
    }
    // Writes "1" into the portions, whatever stood there; focusComponent then selects that text,
    // so a typed count replaces it.
    fillFromRecipe(n, head);
    focusComponent(Part::Portions, n);
}

void Tetlapkiadas::fillFromRecipe(int n, const menus::RecipeHead& head, bool keepPortions) {
    Cell& c = cell(n);
    // setText clears the modified flag, so the recipe no longer counts as typed and recipeShown
    // takes the new text.
    c.edit->setText(menus::recipeText(head));
    if (shell::Window* w = shell::window(); (n == 61 || n == 66 || n == 85) && w)
        w->statusLine()->setMessage(session::current().mentettmuvelet);
    // A pick sets 1. With keepPortions, portions of 40 entered before the code stay 40, and an
    // empty field still gets 1.
    if (!keepPortions || c.adag->text().trimmed().isEmpty()) c.adag->setText(QStringLiteral("1"));
    setCellValues(n, menus::pickValues(head));
    szamoldossze();
}

bool Tetlapkiadas::takeTypedRecipe(int n) {
    // True means that nothing is pending and the command may go on; false means the typed code was
    // refused and the caller must stop.
    Cell& c = cell(n);
    if (!c.edit->isModified()) return true;
    const QString typed = c.edit->text();
    // Emptying the field is valid input and frees the cell: the values go to zero and the totals
    // are summed without it. Portions, meal and document number are left as they are.
    if (typed.trimmed().isEmpty()) {
        // An emptied recipe: a free cell, whose figures no longer count.
        c.edit->setText(QString());
        setCellValues(n, menus::zeroValues());
        szamoldossze();
        return true;
    }
    // Blanks around a typed code are no part of it.
    const QString code = menus::recipeCodeOf(typed.trimmed()).trimmed();
    if (const auto head = menus::findRecipe(db::Connection::main(), code)) {
        // Portions typed before the code stay: the cell may be saved at once (Alt+E).
        fillFromRecipe(n, *head, true);
        return true;
    }
    // Put back before the warning opens: the modified flag is cleared by it, so the focus change
    // caused by the message cannot start the same lookup again.
    c.edit->setText(c.recipeShown);
    ui::showWarning(
        QStringLiteral("%1\nA(z) „%2” kódú recept nincs a receptek között; a sor változatlan maradt.")
            .arg(menus::dishName(n, QString(), aktdatum->date(), c.etk->currentText()), code));
    focusComponent(Part::Recipe, n);
    c.edit->selectAll();
    return false;
}

bool Tetlapkiadas::takeTypedRecipes() {
    // Stops at the first refused code, with the focus on that cell. Codes further on stay pending
    // and are tried again by the next command.
    for (int n : menus::screenOrder())
        if (cell(n).edit->isModified() && !takeTypedRecipe(n)) return false;
    return true;
}

// Empties the window's cells and totals; the stored menu of the day is not touched here.
void Tetlapkiadas::tablatorlesClick() {
    // BujraolvasClick disables the button after a reload. With the grid empty, the documents can
    // be brought in again.
    Bujraolvas->setEnabled(true);
    for (Cell& c : m_cells) {
        for (QLineEdit* v : c.values)
            v->setText(QStringLiteral("0"));
        c.edit->setText(QString()); // not clear(): that counts as typed
        c.adag->clear();
        c.etk->setEditText(menus::rowMeal(c.number)); // a meal left from a reload would move the next dish
        // Clears the stamp's number and kUsed together, so the K button can be pressed again.
        setNumber(c, QString());
    }
    for (QLineEdit* t : {so, onk, ener, szen, feh, zs, ca})
        t->setText(QStringLiteral("0"));
    // The empty grid becomes the saved state, so closing right after it asks nothing.
    markSaved();
}

void Tetlapkiadas::BitBtn_hetekeresesClick() {
    const launch::PickResult week = launch::pick(hetek);
    if (!week.chosen) return;
    const QString monday = week.text(QStringLiteral("CDATUMTOL"));
    // The week's first day comes as text. If it cannot be read as a date, the day and the heading
    // stay as they were.
    const auto date = hu::parseDate(monday);
    if (!date) {
        ui::showError(QStringLiteral("A hét kezdőnapja („%1”) nem érvényes dátum.").arg(monday.trimmed()));
        return;
    }
    // A date change fires dateChanged, which drops the document numbers of the day before.
    aktdatum->setDate(*date);
    // Work number AB and week code 12 would give the heading "AB ( 12 )".
    Ed_etlapfejsor->setText(m_workNumber.nev + QStringLiteral(" ( ") + week.kod() + QStringLiteral(" )"));
}

// ---- day totals

bool Tetlapkiadas::szamoldossze() {
    // The work is done by the function of the same name in menus; this method gathers the cells
    // and shows the result.
    std::vector<menus::TotalsCell> cells;
    cells.reserve(m_cells.size());
    for (const Cell& c : m_cells)
        cells.push_back({c.number, cellValues(c.number), c.edit->text()});
    const menus::DayTotals t = menus::szamoldossze(cells);
    // On a text that cannot be summed the former totals stay on screen and the caller gets false.
    if (!t.ok) {
        ui::showError(t.message);
        return false;
    }
    // Same order as t.texts and as the footer's fields.
    QLineEdit* totals[] = {so, onk, ener, szen, feh, zs, ca};
    for (size_t i = 0; i < 7; ++i)
        totals[i]->setText(t.texts[i]);
    for (QLineEdit* e : {onk, ener, szen, feh})
        e->repaint();
    return true;
}

// ---- reloads

void Tetlapkiadas::placeRecords(const std::vector<menus::ReloadRecord>& read, bool issueDocuments) {
    // Has to come before the numbers are collected: a number left from another day would otherwise
    // hold back a record as shown already.
    forgetForeignNumbers();
    QStringList gridNumbers;
    for (const Cell& c : m_cells)
        gridNumbers << c.kod->text();
    // One document, one cell: what the grid shows already is not brought in again.
    const menus::ReloadSplit split = menus::withoutShownDocuments(read, gridNumbers);
    // A reference into split. The pointers gathered below point into the same vector, so split has
    // to live until the messages are made.
    const std::vector<menus::ReloadRecord>& records = split.place;
    std::array<bool, menus::kCellCount> occupied{};
    for (size_t i = 0; i < m_cells.size(); ++i)
        occupied[i] = !m_cells[i].edit->text().isEmpty();
    // The issue documents go to their menu lines' meals; the menu lines fill the cells in order.
    QStringList meals;
    for (const menus::ReloadRecord& r : records)
        meals << (r.meal ? *r.meal : QString());
    // One cell number per record, in the records' order; 0 means that no cell was free for it.
    const std::vector<int> target =
        issueDocuments ? menus::mealCells(occupied, meals) : menus::freeCells(occupied, int(records.size()));
    std::vector<const menus::ReloadRecord*> left;
    std::vector<std::pair<const menus::ReloadRecord*, QString>> withoutLine;
    for (size_t i = 0; i < records.size(); ++i) {
        const menus::ReloadRecord& r = records[i];
        if (target[i] == 0) {
            left.push_back(&r);
            continue;
        }
        Cell& c = cell(target[i]);
        c.edit->setText(r.recipeText);
        c.adag->setText(r.portions);
        // Number and stamp are set directly and not through setNumber, because the K button
        // follows another rule here: a record from the issue documents locks it even when its
        // number is empty.
        c.kod->setText(r.docNumber);
        c.kodDay = aktdatum->date();
        c.kodWork = m_workNumber.kod;
        // Without a meal in the record the cell keeps the one it has.
        if (r.meal) c.etk->setEditText(*r.meal);
        if (r.values) setCellValues(c.number, *r.values);
        // Reads the meal box, so the record's meal must have been set above.
        if (r.withoutLine) withoutLine.emplace_back(&r, menus::cellPlace(c.number, c.etk->currentText()));
        if (issueDocuments) {
            c.kUsed = true;
            updateKButton(c);
        }
    }
    // For menu lines the number decides. The pass covers the whole grid, so cells filled before
    // this reload are locked too if they show a number.
    if (!issueDocuments)
        for (Cell& c : m_cells)
            if (!c.kod->text().isEmpty()) {
                c.kUsed = true;
                updateKButton(c);
            }
    if (!issueDocuments) {
        for (const QString& m :
             {menus::missingRecipesMessage(records), menus::droppedNumbersMessage(records)})
            if (!m.isEmpty()) ui::showMessage(m);
    }
    if (const QString m = menus::withoutLineMessage(withoutLine); !m.isEmpty()) ui::showMessage(m);
    // Records for which target was 0.
    const QString overflow = menus::overflowMessage(left);
    if (!overflow.isEmpty()) ui::showMessage(overflow);
    if (const QString shown = menus::shownDocumentsMessage(split.shown); !shown.isEmpty())
        ui::showMessage(shown);
}

void Tetlapkiadas::Button2Click() {
    // Asked before the cells change, since placing records alters the very texts that are
    // compared.
    const bool clean = !hasUnsavedDishes();
    placeRecords(menus::menuLinesOfDay(db::Connection::main(), aktdatum->date(), m_workNumber.kod), false);
    // The menu lines may bring values with them, and placeRecords does not sum.
    szamoldossze();
    if (clean) markSaved(); // what was read back is stored
}

void Tetlapkiadas::BujraolvasClick() {
    // As in Button2Click: changes pending before the reload must stay unsaved after it.
    const bool clean = !hasUnsavedDishes();
    const std::vector<menus::ReloadRecord> records =
        menus::issuedDishesOfDay(db::Connection::main(), aktdatum->date(), m_workNumber.kod);
    placeRecords(records, true);
    // Off until the grid is emptied: tablatorlesClick enables it again.
    Bujraolvas->setEnabled(false);
    // The documents of menu lines brought their lines' values.
    if (std::any_of(records.begin(), records.end(),
                    [](const menus::ReloadRecord& r) { return r.values.has_value(); }))
        szamoldossze();
    if (clean) markSaved();
}

// ---- saving

menus::SaveRequest Tetlapkiadas::saveRequest(const std::vector<menus::CellEntry>& cells) const {
    // Takes the date and work number in force at the call. fejkiiras replaces the work number
    // afterwards.
    return {aktdatum->date(), m_workNumber.kod, session::current().akthonap, cells};
}

namespace {

// What a save planned leaves out or keeps beside the lines, one message each.
void tellLeftOut(const menus::DayPlan& plan) {
    for (const QString& m :
         {menus::missingRecipesMessage(plan), menus::skippedCellsMessage(plan), menus::zeroCellsMessage(plan),
          menus::droppedNumbersMessage(plan), menus::besideMessage(plan)})
        if (!m.isEmpty()) ui::showMessage(m);
}

// Asked by Button1Click when stored lines would be lost and the new plan has no line at all.
const QString kEmptyGridQuestion = QStringLiteral("A munkatábla üres; törli a nap mentett étlapját?");

} // namespace

// Stores the grid as the day's menu. Checks, plan and questions come first and each may end the
// command; after that the lines are written, alone or with the documents they affect, and the
// cells get the numbers of the plan.
void Tetlapkiadas::Button3Click() {
    if (!takeTypedRecipes()) return;
    const menus::SaveRequest request = saveRequest(cellEntries());
    const QString fault = menus::checkRequest(request);
    if (!fault.isEmpty()) {
        ui::showWarning(fault);
        return;
    }
    // Needs the same entries as the request, so that what is checked is what is saved.
    if (refusedAsRepeated(request.cells, false)) return;
    db::Connection& conn = db::Connection::main();
    menus::DayPlan plan;
    try {
        plan = menus::planDay(conn, request);
    } catch (const db::DbError& e) {
        ui::showError(QStringLiteral("Az étlap nem menthető, semmi sem került mentésre.\n") + e.text());
        return;
    }
    // The documents the save would change: a closed month's day refuses them before any question.
    const menus::DocumentAgreement agreement = menus::documentAgreement(conn, plan);
    // The month's closing matters only if documents would change; menu lines without documents go
    // on.
    if (!agreement.empty() && refusedAsClosed(QStringLiteral("mentésre"))) return;
    if (!plan.replacedLines.empty() && !ui::askYesNo(menus::overwriteQuestion())) return;
    // The cells start empty. settleDocuments may add cells, documents to take back and meal moves.
    menus::DayIssueRequest documents{
        aktdatum->date(), Chk_kell_kerekiteni->isChecked(), {}, session::current().akthonap};
    if (!settleDocuments(agreement, documents)) return;
    // None of the three was added, so the lines are saved by themselves without a posting.
    if (documents.cells.empty() && documents.takeBack.isEmpty() && documents.mealMoves.empty()) {
        try {
            menus::savePlan(conn, plan);
        } catch (const db::DbError& e) {
            ui::showError(QStringLiteral("Mentés nem sikerült.\n") + e.text());
            return;
        }
    } else {
        // The documents change with the lines, in one posting.
        const menus::DayIssuePlan issue = menus::planDayIssue(conn, documents);
        if (!issue.ok()) {
            ui::showWarning(issue.error);
            return;
        }
        // A shortage is told and does not stop the posting.
        if (const QString m = menus::shortageMessage(issue); !m.isEmpty()) ui::showMessage(m);
        // The flag is true where the whole grid is stored, here and in Button1Click, and false for
        // the single cell of ButClick.
        const menus::DayIssueResult r =
            menus::postDayIssue(conn, issue, session::current().akthonap, {{request, true}});
        if (!r.ok) {
            ui::showError(r.error);
            return;
        }
        // Before applyPlanNumbers below, so that a number the plan keeps is written last.
        forgetNumbers(issue.takeBack);
        if (!r.skippedText.isEmpty()) ui::showWarning(r.skippedText);
        // The posting returns its own plan of the lines; cells and messages follow that one
        // instead of the plan made before the questions.
        if (!r.menuPlans.empty()) plan = r.menuPlans.front();
    }
    applyPlanNumbers(plan);
    tellLeftOut(plan);
    markSaved();
    ui::showMessage(QStringLiteral("Étlap kiírása befejezödött."));
}

// Asks about documents that would lose their line or differ from it in portions. Both questions
// default to No, and the request is changed only after both are passed, so a refusal leaves it as
// it was.
bool Tetlapkiadas::settleDocuments(const menus::DocumentAgreement& a, menus::DayIssueRequest& request) {
    if (const QString q = menus::orphanQuestion(a, request.date); !q.isEmpty() && !ui::askYesNoDefaultNo(q))
        return false;
    if (const QString q = menus::portionChangeQuestion(a, request.date);
        !q.isEmpty() && !ui::askYesNoDefaultNo(q))
        return false;
    menus::addAgreement(request, a, m_workNumber.kod);
    return true;
}

bool Tetlapkiadas::refusedAsClosed(const QString& what) {
    // An empty text means the day is open. True tells the caller to stop; the argument ends the
    // sentence, such as "mentésre" or "kiadásra".
    const QString e = menus::closedDayError(db::Connection::main(), aktdatum->date());
    if (e.isEmpty()) return false;
    ui::showWarning(QStringLiteral("%1\nSemmi sem került %2.").arg(e, what));
    return true;
}

bool Tetlapkiadas::refusedAsRepeated(const std::vector<menus::CellEntry>& cells, bool forIssue) {
    // The focus goes to the cell the check names as the repeating one, so the order of the entries
    // handed in matters; ButClick puts its own cell last for this.
    const std::optional<menus::RepeatedDish> repeated = menus::repeatedDish(cells);
    if (!repeated) return false;
    ui::showWarning(menus::repeatedDishMessage(*repeated, cells, aktdatum->date(), forIssue));
    focusComponent(Part::Recipe, repeated->typed);
    return true;
}

void Tetlapkiadas::forgetNumbers(const QStringList& numbers) {
    // One document may be shown in several cells, so the whole grid is searched. Both sides are
    // compared trimmed and without regard to case on the cell's text, and blank numbers are passed
    // over.
    for (Cell& c : m_cells)
        if (!c.kod->text().trimmed().isEmpty() &&
            numbers.contains(c.kod->text().trimmed(), Qt::CaseInsensitive))
            setNumber(c, QString());
}

void Tetlapkiadas::fejkiiras(const QString& mmsz, const QString& mrecept, int madag, const QString& metkezes,
                             const QString& mkod) {
    // Saves one dish given by its arguments. Cell 0 belongs to no place in the grid, and the grid
    // itself is neither read nor changed.
    menus::SaveRequest request = saveRequest({{0, mrecept, QString::number(madag), metkezes, mkod}});
    request.workNumber = mmsz;
    // Shows the dish being written; both the error path and the normal end put kCaption back.
    setCaption(mrecept);
    db::Connection& conn = db::Connection::main();
    try {
        menus::savePlan(conn, menus::planCells(conn, request));
    } catch (const db::DbError& e) {
        setCaption(kCaption);
        ui::showError(QStringLiteral("Mentés nem sikerült.\n") + e.text());
        return;
    }
    setCaption(kCaption);
}

// ---- material issue

void Tetlapkiadas::ButClick(int n) {
    if (!cell(n).kod->text().trimmed().isEmpty()) return; // issued already
    // All pending codes, not just this cell's, since the checks below read the whole grid.
    if (!takeTypedRecipes()) return;
    Cell& c = cell(n);
    const menus::CellEntry entry{n, c.edit->text(), c.adag->text(), c.etk->currentText(), QString()};
    const menus::SaveRequest save = saveRequest({entry});
    // Portions must be readable and not zero. An empty field gives "Nincs adagszáma" and a zero
    // "Az adagszáma 0"; a fault found by checkRequest is shown in place of both.
    int portions = 0;
    if (const QString fault = menus::checkRequest(save, true);
        !fault.isEmpty() || !menus::parsePortions(entry.portions, &portions) || portions == 0) {
        ui::showWarning(!fault.isEmpty()
                            ? fault
                            : QStringLiteral("%1\n%2: nincs mit kiadni.")
                                  .arg(menus::dishName(n, entry.recipeText, aktdatum->date(), entry.meal),
                                       entry.portions.isEmpty() ? QStringLiteral("Nincs adagszáma")
                                                                : QStringLiteral("Az adagszáma 0")));
        return;
    }
    // The other cells of its dish, then the cell: it is the one that repeats the dish.
    std::vector<menus::CellEntry> ofDish;
    // Two cells hold the same dish when the keys made from recipe code and meal are equal.
    for (const menus::CellEntry& e : cellEntries())
        if (e.cell != n && menus::dishKey(menus::recipeCodeOf(e.recipeText), e.meal) ==
                               menus::dishKey(menus::recipeCodeOf(entry.recipeText), entry.meal))
            ofDish.push_back(e);
    ofDish.push_back(entry);
    if (refusedAsRepeated(ofDish, true)) return;
    if (refusedAsClosed(QStringLiteral("kiadásra"))) return;
    db::Connection& conn = db::Connection::main();
    // A dish is issued once a day: the grid's numbers and the day's stored lines decide.
    if (!menus::recipeCodeOf(entry.recipeText).trimmed().isEmpty()) {
        // The whole grid is passed with just this cell wanted, so that a number shown by another
        // cell of the same dish is found too.
        const menus::IssueSelection chosen = menus::selectIssue(conn, saveRequest(cellEntries()), {n});
        if (!chosen.issuedAlready.empty()) {
            // The cell shows the document its dish is on.
            const menus::IssueSelection::Issued& already = chosen.issuedAlready.front();
            // The number may be unknown; then the cell keeps its empty one and the message alone
            // tells of the issue.
            if (!already.number.isEmpty()) setNumber(c, already.number);
            ui::showMessage(menus::issuedAlreadyMessage(already, entry, aktdatum->date()));
            return;
        }
    }
    menus::DayIssueRequest request{
        aktdatum->date(), Chk_kell_kerekiteni->isChecked(), {}, session::current().akthonap};
    request.cells.push_back(issueCell(entry));
    const menus::DayIssuePlan plan = menus::planDayIssue(conn, request);
    if (!plan.ok()) {
        ui::showWarning(plan.error);
        return;
    }
    // Nothing was left to issue; the reason for the skipped cell is shown and nothing is posted.
    if (plan.issues.empty()) {
        ui::showWarning(menus::skippedIssueCellsMessage(plan));
        return;
    }
    if (const QString m = menus::shortageMessage(plan); !m.isEmpty()) ui::showMessage(m);
    setCaption(entry.recipeText);
    const menus::DayIssueResult r =
        menus::postDayIssue(conn, plan, session::current().akthonap, {{save, false}});
    setCaption(kCaption);
    if (!r.ok) {
        ui::showError(r.error);
        return;
    }
    // One cell was issued, so its document is the first. value(0) gives an empty text if the list
    // is empty, and then K stays open.
    setNumber(c, r.numbers.value(0));
    for (const menus::DayPlan& p : r.menuPlans)
        applyPlanNumbers(p);
    // The cell's line is stored now.
    const int at = menus::cellIndex(n);
    // Updates the snapshot of this one cell. markSaved would also hide the unsaved changes of all
    // the others from the close question.
    if (at >= 0 && at < m_savedDishes.size()) m_savedDishes[at] = gridDishes().value(at);
    if (!r.skippedText.isEmpty()) ui::showWarning(r.skippedText);
}

// Issues every dish of the grid that has no document yet and stores the whole grid as the day's
// menu in the same posting. Cells, snapshot and messages are updated only after the posting
// succeeded.
void Tetlapkiadas::Button1Click() {
    if (!takeTypedRecipes()) return;
    menus::SaveRequest grid = saveRequest(cellEntries());
    if (const QString fault = menus::checkRequest(grid, true); !fault.isEmpty()) {
        ui::showWarning(fault);
        return;
    }
    if (refusedAsRepeated(grid.cells, true)) return;
    if (refusedAsClosed(QStringLiteral("kiadásra"))) return;
    db::Connection& conn = db::Connection::main();
    // A cell whose recipe was swapped shows the old dish's number: the new dish is issued now.
    menus::clearForeignNumbers(conn, grid);
    // The filled cells without a number (0 portions: cancelled); of them, the dishes not on a
    // document of the day yet.
    auto hasRecipe = [](const menus::CellEntry& e) {
        return !menus::recipeCodeOf(e.recipeText).trimmed().isEmpty();
    };
    // Cells to issue: no number, readable portions above zero and a recipe code. A cell with 0
    // portions is thus not asked for, but remains in the grid that is saved.
    std::vector<int> wanted;
    for (const menus::CellEntry& e : grid.cells) {
        int portions = 0;
        if (e.docNumber.trimmed().isEmpty() && menus::parsePortions(e.portions, &portions) && portions > 0 &&
            hasRecipe(e))
            wanted.push_back(e.cell);
    }
    const menus::IssueSelection chosen = menus::selectIssue(conn, grid, wanted);
    // The save uses the entries selectIssue returned, with the numbers it settled, and not those
    // read from the screen.
    menus::SaveRequest save = grid;
    save.cells = chosen.grid;
    menus::DayIssueRequest request{
        aktdatum->date(), Chk_kell_kerekiteni->isChecked(), {}, session::current().akthonap};
    for (const menus::CellEntry& e : save.cells) {
        // A cell with a number is on a document already; one without portions has nothing to
        // issue.
        if (!e.docNumber.trimmed().isEmpty() || e.portions.isEmpty()) continue;
        // A cell with a recipe must be among those chosen. One with portions but no recipe passes
        // this test and goes into the request, so planDayIssue gets to judge it.
        if (hasRecipe(e) &&
            std::find(chosen.toIssue.begin(), chosen.toIssue.end(), e.cell) == chosen.toIssue.end())
            continue;
        request.cells.push_back(issueCell(e));
    }
    // The day's lines as the save writes them: no stored line goes without a
    // yes, no document is left saying other than its line.
    menus::DayPlan day;
    try {
        day = menus::planDay(conn, save);
    } catch (const db::DbError& e) {
        ui::showError(QStringLiteral("Az étlap nem menthető, semmi sem került kiadásra.\n") + e.text());
        return;
    }
    // Asked only when stored lines would go. If the new plan has no line, the question says
    // outright that the day's menu would be deleted; otherwise it is the usual overwrite question.
    if (!day.lostLines.empty() &&
        !ui::askYesNoDefaultNo(day.lines.empty() ? kEmptyGridQuestion : menus::overwriteQuestion()))
        return;
    // Must come before planDayIssue, as it may add cells, takings back and meal moves to the
    // request.
    if (!settleDocuments(menus::documentAgreement(conn, day), request)) return;
    const menus::DayIssuePlan plan = menus::planDayIssue(conn, request);
    if (!plan.ok()) {
        ui::showWarning(plan.error);
        return;
    }
    if (const QString m = menus::shortageMessage(plan); !m.isEmpty()) ui::showMessage(m);
    const menus::DayIssueResult r =
        menus::postDayIssue(conn, plan, session::current().akthonap, {{save, true}});
    if (!r.ok) {
        ui::showError(r.error);
        return;
    }
    // The numbers run parallel to the planned issues: the number at i belongs to the cell of issue
    // i.
    for (size_t i = 0; i < plan.issues.size(); ++i)
        setNumber(cell(plan.issues[i].cell.cell), r.numbers.value(int(i)));
    // A cell whose dish is on a document shows its number.
    for (const menus::IssueSelection::Issued& a : chosen.issuedAlready) {
        // A dish typed twice is issued once. The second cell takes the number from the cell named
        // in sameAs, which the loop above has just written, so the two loops cannot change places.
        const QString n = a.number.isEmpty() && a.sameAs != 0 ? cell(a.sameAs).kod->text() : a.number;
        if (!n.isEmpty()) setNumber(cell(a.cell), n);
    }
    // Cells still showing a document that was taken back lose its number.
    forgetNumbers(plan.takeBack);
    if (!r.skippedText.isEmpty()) ui::showWarning(r.skippedText);
    for (const menus::DayPlan& p : r.menuPlans) {
        applyPlanNumbers(p);
        tellLeftOut(p);
    }
    // The whole grid is stored, so the full snapshot is right here, unlike in ButClick.
    markSaved();
    ui::showMessage(QStringLiteral("Étlap kiirása befejezödött."));
    // The entries are read again, because the cells now show the new numbers.
    ui::showMessage(menus::issueEndMessage(cellEntries(), aktdatum->date(), r.menuPlans));
}

// Takes back the documents the given cells show. Refusal, closed day and question come in this
// order, and the cells keep their numbers until the database has done its part.
void Tetlapkiadas::takeBack(const std::vector<int>& cells) {
    std::vector<menus::TakeBackCell> wanted;
    QStringList numbers;
    for (int n : cells) {
        const Cell& c = cell(n);
        const QString number = c.kod->text().trimmed();
        // A cell without a number has nothing to take back, so the whole-grid call can pass every
        // cell.
        if (number.isEmpty()) continue;
        wanted.push_back({n, number, menus::recipeCodeOf(c.edit->text()), c.edit->text()});
        if (!numbers.contains(number, Qt::CaseInsensitive)) numbers << number; // two cells may show one
    }
    if (wanted.empty()) return;
    db::Connection& conn = db::Connection::main();
    // Only the cells' own documents: another day's issue is never taken back from here.
    if (const QString refusal = menus::takeBackRefusal(conn, aktdatum->date(), m_workNumber.kod, wanted);
        !refusal.isEmpty()) {
        ui::showWarning(refusal);
        return;
    }
    if (refusedAsClosed(QStringLiteral("visszavételre"))) return;
    if (!ui::askYesNo(menus::takeBackQuestion(numbers))) return;
    const menus::TakeBackResult r = menus::takeBackCells(conn, aktdatum->date(), m_workNumber.kod, wanted);
    // On failure the cells still show their numbers, and the command can be repeated.
    if (!r.ok) {
        ui::showError(r.error);
        return;
    }
    // Only now: the whole-day issue cannot issue a cell twice. The cell, and
    // every other cell that showed the number, may be issued again.
    for (const menus::TakeBackCell& w : wanted)
        setNumber(cell(w.cell), QString());
    // Missing documents are treated like those taken back: they no longer exist, so a number
    // pointing to them must not keep a cell locked.
    forgetNumbers(r.takenBack + r.missing);
    if (!r.missing.isEmpty())
        ui::showMessage(
            QStringLiteral("A(z) %1 számú bizonylat már nem létezett.").arg(r.missing.join(", ")));
}

void Tetlapkiadas::TClick(int n) {
    // The one-cell case of the path Button37Click uses for the whole grid, with the same checks
    // and question.
    takeBack({n});
}

void Tetlapkiadas::Button37Click() {
    takeBack(menus::cellOrder());
}

// ---- age groups

void Tetlapkiadas::BitBtn_recepkorkivalasztoClick() {
    const launch::PickResult group = launch::pick(korcsoportok);
    // Here a cancelled pick has a meaning: it removes the filter, where in recipePick it leaves
    // things as they were.
    if (!group.chosen) {
        Ed_korcsoport->setText(QStringLiteral("00 Mind vagy nem lényeges"));
        session::current().receptkorcsoport.clear();
        return;
    }
    Ed_korcsoport->setText(group.kod() + QLatin1Char(' ') + group.nev());
    // The group is kept in the session: BitBtn1Click swaps by it, and the recipe picker filters by
    // it until the editor closes.
    session::current().receptkorcsoport = group.kod();
}

void Tetlapkiadas::BitBtn1Click() {
    if (!takeTypedRecipes()) return;
    // Without a group there is nothing to swap by, so the cells are left alone and the user is
    // told to choose one.
    if (session::current().receptkorcsoport.isEmpty()) {
        ui::showWarning(QStringLiteral("Nincs kiválasztott korcsoport: a receptcsere előtt válasszon "
                                       "korcsoportot („Recept korcsoportok ->”)."));
        return;
    }
    QStringList texts;
    std::vector<menus::SwapCell> cells;
    for (int n : menus::screenOrder()) {
        const Cell& c = cell(n);
        if (c.edit->text().isEmpty()) continue;
        texts << c.edit->text();
        // The third field tells whether the cell shows a document number, the fourth gives its
        // meal, so planSwap can take both into account.
        cells.push_back({n, c.edit->text(), !c.kod->text().trimmed().isEmpty(), c.etk->currentText()});
    }
    // Loaded once for all the texts together, instead of a query for each cell.
    const menus::SameNameRecipes same = menus::SameNameRecipes::load(db::Connection::main(), texts);
    const menus::SwapPlan swap = menus::planSwap(same, cells, session::current().receptkorcsoport);
    // A cell without a recipe of the name in the age group keeps its own.
    for (const auto& [n, head] : swap.swapped) {
        // Set directly and not through fillFromRecipe, so the portions stay and the totals are
        // summed once after the loop. A document number stays in the cell too; Button1Click sorts
        // out numbers of a former dish.
        cell(n).edit->setText(menus::recipeText(head));
        setCellValues(n, menus::pickValues(head));
    }
    if (!swap.swapped.empty()) szamoldossze();
    ui::showMessage(swap.message());
}

// ---- print panel

void Tetlapkiadas::Btn_etlapbClick() {
    const bool flags[] = {session::current().reggelikell, session::current().tizoraikell,
                          session::current().ebedkell,    session::current().uzsonnakell,
                          session::current().vacsorakell, session::current().ebedbkell,
                          session::current().utovacskell, session::current().ebedckell};
    // Paired by index with the flags above, so both lists must keep one order. Ticks changed while
    // the panel was open last time are overwritten by the session's.
    QCheckBox* boxes[] = {Creggeli, Ctizorai, Cebed, Cuzsonna, Cvacsora, Cebedb, Cutovacs, Cebedc};
    for (int i = 0; i < 8; ++i)
        boxes[i]->setChecked(flags[i]);
    for (QWidget* w : P_etkezesek->findChildren<QWidget*>())
        w->setVisible(true);
    P_etkezesek->setFixedHeight(kPanelOpen);
}

void Tetlapkiadas::BitBtn_etlapb_megseClick() {
    // Hiding does not change the controls, so printOptions still reads the user's choices once the
    // panel is folded.
    for (QWidget* w : P_etkezesek->findChildren<QWidget*>())
        w->setVisible(false);
    P_etkezesek->setFixedHeight(kPanelClosed);
}

bool Tetlapkiadas::panelOpen() const {
    return P_etkezesek->height() == kPanelOpen;
}

std::optional<menuprint::WeeklyLayout> Tetlapkiadas::panelLaunch() {
    // Common start of the panel's prints: checks the number of meals and the date, folds the panel
    // and presets the week dialogs. An empty result means the reason was shown and the caller must
    // not print.
    const menus::PrintOptions options = printOptions();
    const QString problem = menus::mealCountProblem(options.mealCount());
    if (!problem.isEmpty()) {
        ui::showMessage(problem);
        return std::nullopt;
    }
    if (!workingWeekKnown()) return std::nullopt;
    // Reached after both checks; a refused launch leaves the panel open for correction.
    BitBtn_etlapb_megseClick();
    menus::presetWeekDialogs(menus::weekStart(options.date), options.workNumber);
    return menuprint::weeklyLayout(options.dayCount, options.mealCount());
}

bool Tetlapkiadas::workingWeekKnown() {
    // weekStart needs a valid date, so the commands that print a week ask here first.
    if (aktdatum->date().isValid()) return true;
    ui::showWarning(QStringLiteral("Nincs megadva az aktuális dátum: a hét nem állapítható meg."));
    return false;
}

void Tetlapkiadas::BitBtn_elapb_lasdClick() {
    if (!panelLaunch()) return;
    // The options are read again after the launch. The second argument is all that differs from
    // BitBtn2Click.
    menuprint::previewDynamicWeek(printOptions(), false, this);
}

void Tetlapkiadas::BitBtn2Click() {
    if (!panelLaunch()) return;
    menuprint::previewDynamicWeek(printOptions(), true, this);
}

void Tetlapkiadas::Btn_xls_keszitesClick() {
    const auto layout = panelLaunch();
    if (!layout) return;
    // The layout code is kept in the member and handed to the sheet request; the two previews do
    // not use the layout.
    etlapforma = layout->code;
    Tetlapnyomtatas_excel_fekvo form(menus::weekSheetRequest(printOptions(), etlapforma), this);
    etlapnyomtatas_excel_fekvo.set(&form);
    // The form lives on the stack for this call, and the modal loop starts only if its creation
    // succeeded.
    if (form.runCreate()) form.showModal();
}

void Tetlapkiadas::BitBtn_reszletesClick() {
    if (!workingWeekKnown()) return;
    const QDate monday = menus::weekStart(aktdatum->date());
    menus::presetWeekDialogs(monday, m_workNumber.kod);
    // Default period of seven days: from Monday the 3rd, addDays(6) gives Sunday the 9th. It is
    // used as it stands when the period dialog does not exist.
    menus::DetailChoice choice{hu::editDate(monday), hu::editDate(monday.addDays(6)), m_workNumber.kod,
                               m_workNumber.nev};
    if (datumtolig()) {
        // The user may change the period and the work number; how the dialog closed does not count.
        datumtolig()->showModal();
        // Read from the dialogs after closing, so a changed period or work number replaces the
        // default.
        choice = menus::DetailChoice::current();
    }
    Thetietlap_reszletes list(choice);
    // Warnings come before the preview, which would otherwise cover them or delay them.
    list.warnings().show();
    list.preview(this);
}

void Tetlapkiadas::Button38Click() {
    menus::previewDayIntake(aktdatum->date(), m_workNumber.kod, m_workNumber.nev, this);
}

void Tetlapkiadas::Button41Click() {
    // The two fixed weekly prints need a valid date but not the meal boxes, so they skip
    // panelLaunch: no meal count is checked and the panel stays open.
    if (!workingWeekKnown()) return;
    menus::presetWeekDialogs(menus::weekStart(aktdatum->date()), m_workNumber.kod);
    menuprint::previewTeuWeek(aktdatum->date(), m_workNumber.kod);
}

void Tetlapkiadas::Button39Click() {
    if (!workingWeekKnown()) return;
    // Presets the dialogs with the same week and work number that the preview is then given.
    menus::presetWeekDialogs(menus::weekStart(aktdatum->date()), m_workNumber.kod);
    menuprint::previewRevWeek(aktdatum->date(), m_workNumber.kod);
}

#include "moc_etlapkiadas.cpp"
