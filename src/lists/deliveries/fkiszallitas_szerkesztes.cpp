#include "lists/deliveries/fkiszallitas_szerkesztes.h"

#include "platform/report/formatter.h"
#include "platform/ui/modal.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QTime>

#include <algorithm>

using namespace deliveries;

TFkiszallitas_szerkesztes* Fkiszallitas_szerkesztes = nullptr;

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
    DBGrid1 = new QTableWidget(0, 5, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setMaximumHeight(220);
    grid->addWidget(DBGrid1, 1, 0, 1, 4);
    grid->addWidget(
        new QLabel(QStringLiteral("Az oszlopok a kiszállítandó ételek kódját mutatja, a sorok pedig a "
                                  "lehetséges kiszállítási helyek sorszámát és megnevezését"),
                   this),
        2, 0, 1, 4);
    SGrid1 = new QTableWidget(0, 1, this);
    SGrid1->setObjectName(QStringLiteral("SGrid1"));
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
    connect(PngBitBtn1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(SGrid1, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!m_filling) cellEntered(row, column);
    });
    connect(DBGrid1, &QTableWidget::cellActivated, this, [this](int row, int) {
        if (auto* item = DBGrid1->item(row, 0)) findDishColumn(item->text());
    });
}

TFkiszallitas_szerkesztes::~TFkiszallitas_szerkesztes() {
    if (Fkiszallitas_szerkesztes == this) Fkiszallitas_szerkesztes = nullptr;
}

void TFkiszallitas_szerkesztes::formCreate() {
    setCaption(QStringLiteral("Adott napra tervezett kiszállítások szerkesztése (") +
               m_input.day.toString(QStringLiteral("yyyy.MM.dd.")) + QStringLiteral(" ) ") + m_mealNames);
    rebuild();
}

void TFkiszallitas_szerkesztes::rebuild() {
    m_plan = buildDayPlan(db::Connection::main(), m_input);
    showPlan();
    if (!m_plan.problems.isEmpty()) ui::showWarning(m_plan.problems.join(QStringLiteral("\n\n")));
}

void TFkiszallitas_szerkesztes::showPlan() {
    m_filling = true;
    SGrid1->clear();
    SGrid1->setRowCount(int(m_plan.places.size()));
    SGrid1->setColumnCount(int(m_plan.dishes.size()) + 1);
    QStringList header{QString()};
    for (const PlannerDish& d : m_plan.dishes)
        header << d.code;
    SGrid1->setHorizontalHeaderLabels(header);
    SGrid1->setColumnWidth(0, 350);
    for (int c = 1; c <= int(m_plan.dishes.size()); ++c)
        SGrid1->setColumnWidth(c, 40);
    for (int r = 0; r < int(m_plan.places.size()); ++r) {
        auto* label = new QTableWidgetItem(m_plan.places[size_t(r)].label);
        label->setFlags(label->flags() & ~Qt::ItemIsEditable);
        SGrid1->setItem(r, 0, label);
        for (int d = 0; d < int(m_plan.dishes.size()); ++d)
            SGrid1->setItem(r, d + 1, new QTableWidgetItem(m_plan.cells[size_t(r)][size_t(d)]));
    }
    m_filling = false;
    showDishes();
}

void TFkiszallitas_szerkesztes::showDishes() {
    // Dish columns, then the work numbers that have portions.
    std::vector<int> used;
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
    DBGrid1->setColumnCount(int(header.size()));
    DBGrid1->setHorizontalHeaderLabels(header);
    DBGrid1->setRowCount(int(m_plan.dishes.size()));
    for (int r = 0; r < int(m_plan.dishes.size()); ++r) {
        const PlannerDish& d = m_plan.dishes[size_t(r)];
        QStringList cells{d.code, d.name, d.korcsoport, report::formatFloat(QString(), d.cooked),
                          report::formatFloat(QString(), d.delivered)};
        for (int n : used)
            cells << report::formatFloat(QString(), d.perWorkNumber[size_t(n)]);
        for (int c = 0; c < cells.size(); ++c)
            DBGrid1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void TFkiszallitas_szerkesztes::readCells() {
    for (int r = 0; r < int(m_plan.places.size()); ++r)
        for (int d = 0; d < int(m_plan.dishes.size()); ++d) {
            const QTableWidgetItem* item = SGrid1->item(r, d + 1);
            m_plan.cells[size_t(r)][size_t(d)] = item ? item->text() : QString();
        }
}

void TFkiszallitas_szerkesztes::cellEntered(int row, int column) {
    if (column < 1 || row < 0) return;
    readCells();
    recomputeDelivered(m_plan, column - 1);
    if (auto* item = DBGrid1->item(column - 1, 4))
        item->setText(report::formatFloat(QString(), m_plan.dishes[size_t(column - 1)].delivered));
}

void TFkiszallitas_szerkesztes::findDishColumn(const QString& code) {
    const int d = m_plan.dishIndex(code);
    if (d >= 0) SGrid1->setCurrentCell(std::max(SGrid1->currentRow(), 0), d + 1);
}

void TFkiszallitas_szerkesztes::save() {
    readCells();
    const Result r = saveDayPlan(db::Connection::main(), m_plan);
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
    const Generation g =
        generateDocuments(db::Connection::main(), m_input.day, m_input.meals, QTime::currentTime());
    if (g.ok)
        ui::showMessage(g.message);
    else
        ui::showWarning(g.message);
}

#include "moc_fkiszallitas_szerkesztes.cpp"
