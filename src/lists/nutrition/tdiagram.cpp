/*
 * Shows one nutrient category of one work number as a chart over a period, with the work number's
 * lower and upper limits, above a grid of the lines behind it. The constructor only builds the
 * widgets; formCreate opens the work number table, loads the lines and draws the first chart. From
 * then on a click on a category or a move in the table leads to StringGrid1Click, which stores the
 * category and its limits in members, and then to szamoldki, which computes and draws.
 */
#include "lists/nutrition/tdiagram.h"

#include "platform/base/huformat.h"
#include "platform/ui/guarded.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

TdiagramForm::TdiagramForm(int span, const QDate& first, int days, QWidget* parent)
    : ui::Form(parent), m_span(span), m_chart(span, first, days) {
    // A span of 30 gives the name diagram30; any other value falls to diagram10.
    setObjectName(span == 30 ? QStringLiteral("diagram30") : QStringLiteral("diagram10"));
    setCaption(QStringLiteral("%1 napi energia és tápanyag bevitel listája ").arg(span));
    resize(1000, 760);
    // The table is created here but opened in formCreate, which is why later code checks isActive
    // before reading a field.
    Table2 = std::make_unique<db::Table>(QStringLiteral("munkaszamok"));

    auto* v = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    Label1 = new QLabel(QStringLiteral("Munkaszámok és tápanyag és energia minimumok"), this);
    DBGrid1 = new ui::DBGrid(this);
    Label2 = new QLabel(QStringLiteral("Munkaszámok és tápanyag és energia maximumok"), this);
    DBGrid3 = new ui::DBGrid(this);
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(DBGrid1),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(DBGrid3)})
        left->addWidget(w);
    grids->addLayout(left, 3);
    auto* right = new QVBoxLayout;
    Label3 = new QLabel(QStringLiteral("Kategória kiválasztása"), this);
    StringGrid1 = new QTableWidget(9, 2, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, 200);
    StringGrid1->setColumnWidth(1, 100);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    right->addWidget(Label3);
    right->addWidget(StringGrid1);
    grids->addLayout(right, 2);
    v->addLayout(grids);

    Chart1 = new chart::LineChartView(this);
    Chart1->setMinimumHeight(300);
    v->addWidget(Chart1, 3);
    auto* edits = new QHBoxLayout;
    kezdo_datum = new QLineEdit(this);
    kezdo_datum->setReadOnly(true);
    Ed_atlag = new QLineEdit(this);
    Ed_atlag->setReadOnly(true);
    edits->addWidget(kezdo_datum);
    edits->addWidget(Ed_atlag);
    Lb_megjegyzes = new QLabel(this);
    edits->addWidget(Lb_megjegyzes);
    edits->addStretch(1);
    v->addLayout(edits);
    DBGrid2 = new ui::DBGrid(this);
    v->addWidget(DBGrid2, 2);
    auto* bottom = new QHBoxLayout;
    Panel2 = new QLabel(
        QStringLiteral("Zöld = Napi adatok \nPiros = Minimum és maximum \nSötétzőld = átlagérték"), this);
    BitBtn7 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn7->setStyleSheet(QStringLiteral("color: green"));
    bottom->addWidget(Panel2);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn7);
    v->addLayout(bottom);

    setModalResult(BitBtn7, 1);
    // The column is ignored, so a click on the name or on the unit picks the same category.
    connect(StringGrid1, &QTableWidget::cellClicked, this,
            [this](int row, int) { ui::guarded([this, row] { StringGrid1Click(row); }); });
}

void TdiagramForm::formCreate() {
    const auto& cats = nutrition::categories();
    QFont bold = StringGrid1->font();
    bold.setBold(true);
    // The nine rows match the grid size set in the constructor, and categories() must hold at
    // least as many entries. The grid takes ownership of the items.
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 2; ++c) {
            auto* item = new QTableWidgetItem(c == 0 ? cats[size_t(r)].name : cats[size_t(r)].unit);
            item->setFont(bold);
            StringGrid1->setItem(r, c, item);
        }
    }
    kezdo_datum->setText(hu::shortDate(m_chart.first()));
    // This chart has axes but no data and stands until the StringGrid1Click call further down
    // replaces it.
    chart::LineChart initial;
    initial.title = QStringLiteral("10 napi energia bevitel a receptúra alapján");
    initial.bottom = chart::Axis{QStringLiteral("Napok száma "), 0, double(m_span), true};
    initial.left = chart::Axis{QStringLiteral("Eneregia ( Kcal )"), 0, 0, false};
    Chart1->setChart(initial);

    Table2->open();
    DBGrid1->setDataSet(Table2.get());
    DBGrid1->setColumns({{"KOD"},
                         {"NEV"},
                         {"ENER_TOL"},
                         {"FEHSZ_TOL"},
                         {"ZSIRSZ_TOL"},
                         {"SZENSZ_TOL"},
                         {"HCKSZ_TOL"},
                         {"SOSZ_TOL"},
                         {"CUKSZ_TOL"}});
    // Both grids share Table2 and so its current row: picking a work number among the maximums
    // also moves the grid of minimums.
    DBGrid3->setDataSet(Table2.get());
    DBGrid3->setColumns({{"KOD"},
                         {"NEV"},
                         {"ENER_IG"},
                         {"FEHSZ_IG"},
                         {"ZSIRSZ_IG"},
                         {"SZENSZ_IG"},
                         {"HCKSZ_IG"},
                         {"SOSZ_IG"},
                         {"CUKSZ_IG"}});
    for (ui::DBGrid* g : {DBGrid1, DBGrid3}) {
        g->setReadOnly(true);
        g->setRowSelect(true);
    }
    // Loading comes before the grid is bound and before workNumbers() is asked, as both depend on
    // the loaded lines.
    m_chart.load();
    DBGrid2->setDataSet(&m_chart.lines());
    std::vector<ui::GridColumn> lineColumns;
    for (const QString& f : m_chart.gridFields())
        lineColumns.emplace_back(f);
    DBGrid2->setColumns(std::move(lineColumns));
    DBGrid2->setReadOnly(true);

    // The chart opens drawn: the energy of the first work number whose lines
    // the table shows.
    const QStringList served = m_chart.workNumbers();
    if (!served.isEmpty() && !Table2->isEmpty()) {
        // The view points into served, which must therefore outlive the loop. Only three
        // characters are compared, so a line's "012A" finds the table row "012".
        const QStringView first = QStringView(served.front()).left(3);
        for (Table2->first(); !Table2->eof(); Table2->next())
            if (QStringView(Table2->field(QStringLiteral("KOD")).asString()).left(3) == first) break;
        // When no row matches, the loop ends past the last one, and the cursor goes back to the
        // first so that a work number is still current.
        if (Table2->eof()) Table2->first();
    }
    // Setting the current cell does not emit cellClicked, so the handler is called directly to
    // draw row 1.
    StringGrid1->setCurrentCell(1, 0);
    StringGrid1Click(1);
    // Attached last, so that the search loop above does not redraw the chart at each row it
    // passes. With no category chosen, moving in the table draws nothing.
    Table2->afterScroll = [this](db::DataSet&) {
        if (m_category > 0) ui::guarded([this] { StringGrid1Click(m_category); });
    };
}

void TdiagramForm::StringGrid1Click(int row) {
    const auto& cats = nutrition::categories();
    // Rows 1 to 8 are categories. Row 0 stores 0, which also stops the redraw on scrolling.
    m_category = row >= 1 && row <= 8 ? row : 0;
    // Clearing first keeps the limits of the previous category from being drawn when the table has
    // no row to read.
    m_upper = m_lower = 0;
    if (row >= 1 && row <= 8 && Table2->isActive() && !Table2->isEmpty()) {
        m_upper = Table2->field(cats[size_t(row)].upper).asFloat();
        m_lower = Table2->field(cats[size_t(row)].lower).asFloat();
    }
    szamoldki(row);
}

void TdiagramForm::szamoldki(int oszlopazonosito) {
    const QString kod = Table2->isActive() && !Table2->isEmpty()
                            ? Table2->field(QStringLiteral("KOD")).asString()
                            : QString();
    const nutrition::DayValues v = m_chart.compute(oszlopazonosito, kod);
    m_unslotted = v.unslotted;
    // Draws with the limits StringGrid1Click has just stored, so calling szamoldki alone would
    // reuse those of the last click.
    Chart1->setChart(m_chart.draw(oszlopazonosito, v, m_upper, m_lower));
    Ed_atlag->setText(v.averageText);
    QStringList notes;
    if (v.servedDays == 0) notes << QStringLiteral("A munkaszámnak nincs étlapsora az időszakban.");
    // The chart has one more day than its span, counted from 0: with a span of 10 the note speaks
    // of 11 days.
    if (v.unslotted > 0)
        notes << QStringLiteral("%1 menüsor napja kívül esik a diagram %2 napján, nem számít bele.")
                     .arg(v.unslotted)
                     .arg(m_span + 1);
    // With no notes the joined text is empty, which wipes the remark left by the previous work
    // number or category.
    Lb_megjegyzes->setText(notes.join(QLatin1Char(' ')));
}

#include "moc_tdiagram.cpp"
