/*
 * Shows the stored week codes for one year at a time: the rows hold no dates, and the Monday and
 * Sunday columns are calculated from the year box. A change of year therefore only needs a
 * refresh. The same calculated texts decide whether a week may be chosen, and they are what the
 * callers receive, together with the work number kept in a box outside the table.
 */
#include "master/hetek.h"

#include "common/launch.h"
#include "common/settings.h"
#include "master/weeks.h"
#include "platform/base/huformat.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "master/fmunkaszamok.h"

namespace {

CodeTableSpec spec() {
    CodeTableSpec s;
    s.name = QStringLiteral("hetek");
    s.caption = QStringLiteral("Hetek táblázata");
    s.table = QStringLiteral("hetek");
    s.nameField.clear();
    s.edit = CodeTableSpec::Edit::None;
    s.titles = true;
    s.columns = {{QStringLiteral("KOD"), QStringLiteral("Hét")},
                 {QStringLiteral("cdatumtol"), QStringLiteral("Hétfő"), 110},
                 {QStringLiteral("cdatumig"), QStringLiteral("Vasárnap"), 110}};
    s.clickRefresh = true;
    // The table has no name column: only codes are searched and filtered.
    s.search.nameField.clear();
    s.chooserItems = {QStringLiteral("Hét"), QStringLiteral("Információ")};
    s.chooserMap = {{QStringLiteral("Hét"), QStringLiteral("kod")},
                    {QStringLiteral("Információ"), QStringLiteral("informacio")}};
    return s;
}

} // namespace

Thetek::Thetek(QWidget* parent) : TCodeTable(spec(), parent) {
    extraRow()->addWidget(new QLabel(QStringLiteral("Vizsgált év"), this));
    aktev = new QComboBox(this);
    aktev->setObjectName(QStringLiteral("aktev"));
    aktev->setEditable(true);
    // The list is a convenience only: the box is editable, so a year outside 2000 to 2035 can be
    // typed as well.
    for (int y = 2000; y <= 2035; ++y)
        aktev->addItem(QString::number(y));
    extraRow()->addWidget(aktev);
    extraRow()->addSpacing(16);
    extraRow()->addWidget(new QLabel(QStringLiteral("Munkaszám"), this));
    mkorcsoport = new QLineEdit(this);
    mkorcsoport->setObjectName(QStringLiteral("mkorcsoport"));
    mkorcsoport->setMinimumWidth(260);
    extraRow()->addWidget(mkorcsoport, 1);
    Button2 = new QPushButton(QStringLiteral(">"), this);
    Button2->setFixedWidth(28);
    extraRow()->addWidget(Button2);
    connect(Button2, &QPushButton::clicked, this, [this] { ui::guarded([this] { Button2Click(); }); });
    connect(aktev, &QComboBox::activated, this, [this] { ui::guarded([this] { aktevExit(); }); });
    connect(aktev->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { ui::guarded([this] { aktevExit(); }); });
}

Thetek::~Thetek() = default;

void Thetek::prepareTable() {
    Table1->addCalcField(QStringLiteral("cdatumtol"), db::FieldType::String, 15);
    Table1->addCalcField(QStringLiteral("cdatumig"), db::FieldType::String, 15);
    // Runs per row and reads the year box each time. For 2019 and week 23 it gives 2019.06.03.
    // and, six days on, 2019.06.09. A year text that is no number goes to isoMonday as 0.
    Table1->onCalcFields = [this](db::DataSet& ds) {
        // A week the year does not have shows no dates.
        const auto monday = weeks::isoMonday(aktev->currentText().trimmed().toInt(),
                                             weeks::weekOf(ds.field(QStringLiteral("KOD")).asString()));
        ds.field(QStringLiteral("cdatumtol")).setValue(monday ? hu::shortDate(*monday) : QString());
        ds.field(QStringLiteral("cdatumig")).setValue(monday ? hu::shortDate(monday->addDays(6)) : QString());
    };
}

void Thetek::formCreate() {
    // Set before the base class's set-up, because the calculated dates depend on this box.
    aktev->setEditText(session::current().aktualisev);
    weeks::fillWeeks(db::Connection::main());
    TCodeTable::formCreate();
    // The work number with the lowest id is the default; with no work numbers the box stays as it
    // is.
    const auto first =
        db::Connection::main().select(QStringLiteral("SELECT kod, nev FROM munkaszamok ORDER BY id LIMIT 1"));
    if (first->rowCount() > 0)
        mkorcsoport->setText(first->value(0, 0).toString().left(3) + QLatin1Char(' ') +
                             first->value(0, 1).toString());
}

bool Thetek::weekChosenOk() {
    // An empty Monday text is the mark of a week missing from the year. An empty table passes, as
    // it has no row to refuse.
    if (Table1->isEmpty() || !Table1->field(QStringLiteral("cdatumtol")).asString().isEmpty()) return true;
    // A week the year does not have gives the callers no dates.
    ui::showWarning(QStringLiteral("A(z) %1. évnek nincs %2. hete. Válasszon másik hetet.")
                        .arg(aktev->currentText().trimmed())
                        .arg(weeks::weekOf(currentCode())));
    DBGrid1->setFocus();
    return false;
}

void Thetek::okExit() {
    if (weekChosenOk()) TCodeTable::okExit();
}

void Thetek::returnExit() {
    if (weekChosenOk()) TCodeTable::returnExit();
}

void Thetek::aktevExit() {
    refreshTable();
    Table1->first();
}

// With no current row both dates stay empty, while the work number is still returned.
WeekValue Thetek::value() const {
    WeekValue v;
    if (Table1->isActive() && !Table1->isEmpty()) {
        v.fromText = Table1->field(QStringLiteral("cdatumtol")).asString();
        v.toText = Table1->field(QStringLiteral("cdatumig")).asString();
    }
    v.workNumberBox = mkorcsoport->text();
    return v;
}

void Thetek::setValue(const WeekValue& v) {
    mkorcsoport->setText(v.workNumberBox);
    const std::optional<QDate> monday = hu::parseDate(v.fromText);
    // A date text that cannot be parsed leaves the year and the row alone, but the work number
    // above has already been taken over.
    if (!monday) return;
    int year = 0;
    // The year comes from the ISO week, not from the date: 2018.12.31. is week 1 of 2019, so the
    // box must show 2019. With 2018 in it, week 1 would start on 2018.01.01.
    const int week = monday->weekNumber(&year);
    aktev->setEditText(QString::number(year));
    aktevExit();
    // Has to follow aktevExit, which moves the cursor to the first row.
    Table1->locateExact(QStringLiteral("KOD"), weeks::weekCode(week));
}

// Takes the same path as OK, so a week without dates is refused here too.
void Thetek::confirm() {
    okExit();
}

void Thetek::Button2Click() {
    Busy busy(this);
    const launch::PickResult r = launch::pick(Fmunkaszamok);
    if (r.chosen) mkorcsoport->setText(r.kod().left(3) + QLatin1Char(' ') + r.nev());
}

namespace weeks {

std::optional<WeekValue> pickWeek(const QString& seed) {
    const launch::PickResult week = launch::pick(hetek, seed);
    if (!week.chosen) return std::nullopt;
    // The dates come from the picked row, but the work number is no column of it and is read from
    // the form itself.
    return WeekValue{week.text(QStringLiteral("cdatumtol")), week.text(QStringLiteral("cdatumig")),
                     hetek() ? hetek()->value().workNumberBox : QString()};
}

} // namespace weeks

#include "moc_hetek.cpp"
