/*
 * Edits one day's delivery plan in two tables that are both filled from m_plan: the dishes with
 * their cooked and delivered portions above, the places by dishes grid below. rebuild() reads the
 * plan and shows it; a typed portion goes through cellEntered() into m_plan, and the dish's new
 * total goes back to the upper table. m_unsaved links the rest: an edit sets it, a rebuild or a
 * successful save clears it, and it decides whether closing asks and whether generate() saves
 * first.
 */
#include "lists/deliveries/fkiszallitas_szerkesztes.h"

#include "platform/report/formatter.h"
#include "platform/ui/modal.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QTime>

#include <algorithm>

using namespace deliveries;

// Only builds the widgets and their connections; the plan is first read by formCreate(). The meal
// names serve the caption alone, the meals used for generating are in the input.
TFkiszallitas_szerkesztes::TFkiszallitas_szerkesztes(PlannerInput input, QString mealNames, QWidget* parent)
    : ui::Form(parent), m_input(std::move(input)), m_mealNames(std::move(mealNames)) {
    setObjectName(QStringLiteral("Fkiszallitas_szerkesztes"));
    setPosition(Position::ScreenCenter);
    resize(1100, 700);
    auto* grid = new QGridLayout(this);
    grid->addWidget(
        new QLabel(QStringLiteral("Felhasznált receptek munkaszám  szerint bontva , munkaszám és  "
                                  "korcsoport szerint rendezve"),
                   this),
        0, 0, 1, 4);
    DBGrid1 = new ui::TextTable(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setMaximumHeight(220);
    grid->addWidget(DBGrid1, 1, 0, 1, 4);
    grid->addWidget(
        new QLabel(QStringLiteral("Az oszlopok a kiszállítandó ételek kódját mutatja, a sorok pedig a "
                                  "lehetséges kiszállítási helyek sorszámát és megnevezését"),
                   this),
        2, 0, 1, 4);
    SGrid1 = new ui::TextTable(this);
    SGrid1->setObjectName(QStringLiteral("SGrid1"));
    // Column 0 holds the place labels; the dishes' cells take the portions.
    SGrid1->cells().setEditable([](int, int column) { return column > 0; });
    grid->addWidget(SGrid1, 3, 0, 1, 4);
    BitBtn_kiiras = new QPushButton(QStringLiteral("Szerkesztett adatok kiíása"), this);
    BitBtn_tabla_alapba = new QPushButton(QStringLiteral("Alapállapot olvasása"), this);
    BitBtn_kisz_jegy_iras = new QPushButton(QStringLiteral("Kisz.jegyzék készítése"), this);
    PngBitBtn1 = new QPushButton(QStringLiteral("Kilépés"), this);
    grid->addWidget(BitBtn_kiiras, 4, 0);
    grid->addWidget(BitBtn_tabla_alapba, 4, 1);
    grid->addWidget(BitBtn_kisz_jegy_iras, 4, 2);
    grid->addWidget(PngBitBtn1, 4, 3);
    connect(BitBtn_kiiras, &QPushButton::clicked, this, &TFkiszallitas_szerkesztes::save);
    connect(BitBtn_tabla_alapba, &QPushButton::clicked, this, &TFkiszallitas_szerkesztes::rebuild);
    connect(BitBtn_kisz_jegy_iras, &QPushButton::clicked, this, &TFkiszallitas_szerkesztes::generate);
    // "Kilépés" closes as the close box does: typed portions go only after the question.
    connect(PngBitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(&SGrid1->cells(), &ui::TextTableModel::cellEdited, this, &TFkiszallitas_szerkesztes::cellEntered);
    // Activating a dish in the upper table moves the lower grid to that dish's column; column 0 of
    // the upper table holds the dish code.
    connect(DBGrid1, &QAbstractItemView::activated, this,
            [this](const QModelIndex& i) { findDishColumn(DBGrid1->text(i.row(), 0)); });
}

TFkiszallitas_szerkesztes::~TFkiszallitas_szerkesztes() = default;

void TFkiszallitas_szerkesztes::formCreate() {
    setCaption(QStringLiteral("Adott napra tervezett kiszállítások szerkesztése (") +
               m_input.day.toString(QStringLiteral("yyyy.MM.dd.")) + QStringLiteral(" ) ") + m_mealNames);
    rebuild();
}

void TFkiszallitas_szerkesztes::rebuild() {
    // The whole plan is replaced, typed portions included, so nothing counts as unsaved
    // afterwards. Problems are reported last, when both tables already show the new plan.
    m_plan = buildDayPlan(db::Connection::main(), m_input);
    m_unsaved = false;
    showPlan();
    if (!m_plan.problems.isEmpty()) ui::showWarning(m_plan.problems.join(QStringLiteral("\n\n")));
}

void TFkiszallitas_szerkesztes::showPlan() {
    // The empty first caption belongs to the place labels and shifts the dishes by one: dish 0
    // stands in grid column 1. cellEntered() and findDishColumn() both count on this offset.
    QStringList header{QString()};
    for (const PlannerDish& d : m_plan.dishes)
        header << d.code;
    std::vector<QStringList> rows;
    rows.reserve(m_plan.places.size());
    for (size_t r = 0; r < m_plan.places.size(); ++r) {
        QStringList row{m_plan.places[r].label};
        // Cells are stored by place, then by dish, so each place's row needs one cell per dish to
        // line up with the header.
        for (const QString& cell : m_plan.cells[r])
            row << cell;
        rows.push_back(std::move(row));
    }
    SGrid1->cells().reset(std::move(rows), header);
    SGrid1->setColumnWidth(0, 350);
    for (int c = 1; c <= int(m_plan.dishes.size()); ++c)
        SGrid1->setColumnWidth(c, 40);
    showDishes();
}

void TFkiszallitas_szerkesztes::showDishes() {
    // Dish columns, then the work numbers that have portions.
    std::vector<int> used;
    // With the work numbers in the outer loop the columns come out ascending, and the break keeps
    // a number from being listed twice. If one dish has portions for 3 and 12 and another for 3,
    // the columns are 003 and 012. Each perWorkNumber must reach index 99.
    for (int n = 1; n <= 99; ++n)
        for (const PlannerDish& d : m_plan.dishes)
            if (d.perWorkNumber[size_t(n)] != 0) {
                used.push_back(n);
                break;
            }
    QStringList header{QStringLiteral("Rec.kód"), QStringLiteral("Megnevezése"),
                       QStringLiteral("MSZ ( korcsoport )"), QStringLiteral("Föz.adag"),
                       QStringLiteral("Kisz.adag")};
    for (int n : used)
        header << QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
    std::vector<QStringList> rows;
    for (const PlannerDish& d : m_plan.dishes) {
        QStringList cells{d.code, d.name, d.korcsoport, report::formatFloat(QString(), d.cooked),
                          report::formatFloat(QString(), d.delivered)};
        // A dish without portions for a listed work number still gets its cell, otherwise the
        // later values would slide under the wrong captions.
        for (int n : used)
            cells << report::formatFloat(QString(), d.perWorkNumber[size_t(n)]);
        rows.push_back(std::move(cells));
    }
    // Rows follow the order of m_plan.dishes, which lets cellEntered() use the dish index as the
    // row number.
    DBGrid1->cells().reset(std::move(rows), header);
}

void TFkiszallitas_szerkesztes::cellEntered(int row, int column) {
    const int dish = column - 1;
    // An edit in the label column would give dish -1; that and positions outside the plan are
    // ignored.
    if (dish < 0 || dish >= int(m_plan.dishes.size()) || row < 0 || row >= int(m_plan.places.size())) return;
    m_plan.cells[size_t(row)][size_t(dish)] = SGrid1->text(row, column);
    m_unsaved = true;
    // The total is computed from the plan's cells, so the new text must be stored first. An edit
    // in grid column 3 changes dish 2 and refreshes row 2 of the upper table, where column 4 is
    // "Kisz.adag".
    recomputeDelivered(m_plan, dish);
    DBGrid1->cells().setText(dish, 4, report::formatFloat(QString(), m_plan.dishes[size_t(dish)].delivered));
}

void TFkiszallitas_szerkesztes::findDishColumn(const QString& code) {
    const int d = m_plan.dishIndex(code);
    // Keeps the current place row, or takes row 0 when no cell is current and the row is -1. A
    // code that is not in the plan leaves the selection alone.
    if (d >= 0)
        SGrid1->setCurrentIndex(SGrid1->model()->index(std::max(SGrid1->currentIndex().row(), 0), d + 1));
}

bool TFkiszallitas_szerkesztes::formCloseQuery() {
    // The question comes up only with unsaved portions, and its default answer keeps the form
    // open.
    return !m_unsaved || ui::askYesNoDefaultNo(QStringLiteral("Elveti a kiszállítások módosításait?"));
}

void TFkiszallitas_szerkesztes::save() {
    const Result r = saveDayPlan(db::Connection::main(), m_plan);
    // After a failed save the flag stays set, so closing still asks and generate() tries the save
    // again.
    if (r.ok) m_unsaved = false;
    if (r.ok)
        ui::showMessage(r.message);
    else
        ui::showWarning(r.message);
}

void TFkiszallitas_szerkesztes::generate() {
    if (!ui::askYesNo(
            QStringLiteral(" Ha elkészíti az új kiszállítási jegyet adott napra készített korábbi törlődik.\n"
                           "( Kivétel ha van sorszáma. )\nA bizonylatok generálása elkezdhető  ?")))
        return;
    // The documents are made from the saved portions: what was typed into the grid is saved first.
    QString saved;
    if (m_unsaved) {
        const Result r = saveDayPlan(db::Connection::main(), m_plan);
        if (!r.ok) {
            ui::showWarning(r.message + QStringLiteral("\nA kiszállítási jegyek nem készültek el."));
            return;
        }
        m_unsaved = false;
        saved = r.message + QLatin1Char('\n');
    }
    const Generation g =
        generateDocuments(db::Connection::main(), m_input.day, m_input.meals, QTime::currentTime());
    // A run that succeeds but makes no document is shown as a warning too.
    if (g.ok && g.heads > 0)
        ui::showMessage(saved + g.message);
    else
        ui::showWarning(saved + g.message);
}

#include "moc_fkiszallitas_szerkesztes.cpp"
