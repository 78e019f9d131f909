/*
 * Prints one work number's menu for eight days with carbohydrate and calorie figures, five meals
 * in each day's block. The constructor does the whole job in a fixed order: it reads the menu
 * lines, groups them into days, writes those days to the work table, opens that table with
 * calculated day totals and lays out the report over it. The days also stay in memory, and the
 * print callbacks take full dish names from them while the figures come from the table's current
 * row. An unknown work number or an unreadable date does not throw here; callers learn of it from
 * nothingToPrint().
 */
#include "menuprint/etlapnyom_plus.h"

#include "common/settings.h"
#include "common/list_support.h"
#include "menuprint/print_parts.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"
#include "platform/db/dbthread.h"

using namespace menuprint;
using report::Element;

namespace {

// Positions inside the bands are given in 1/96 inch, as the list was drawn.
constexpr double kPlusUnit = kDrawingUnit;

// Dish columns: the name and the CH under it share a left edge; Cal stands
// beside the CH. The meal totals follow at the right.
constexpr double kNameLefts[kPlusSlots] = {60, 212, 388, 576, 744};
// A figure box is 48 units wide, so the first slot's CH ends at 60 + 48 = 108, just before its Cal
// at 112.
constexpr double kCalLefts[kPlusSlots] = {112, 272, 448, 644, 812};
// Each name ends 4 units before the next slot begins (60 + 148 = 208, next at 212); the last ends
// at 744 + 176 = 920, where the rule above the day totals starts.
constexpr double kNameWidths[kPlusSlots] = {148, 172, 184, 164, 176};
constexpr double kTotalChLeft = 928, kTotalCalLeft = 996;
constexpr double kNumberWidth = 48;
// The gap to the next top has to hold a meal's name, its figures and the rule: lunch has 107 - 72
// = 35 units.
constexpr double kMealTops[kPlusMeals] = {0, 36, 72, 107, 146};
const char* const kMealCaptions[kPlusMeals] = {"Reggeli", "Tízórai", "Ebéd", "Uzsonna", "Vacsora"};
const QString kNumberMask = QStringLiteral("0.#");

report::TextStyle arial(double size, bool bold = false, bool italic = false) {
    return textStyle("Arial", size, bold, italic);
}

} // namespace

Tetlapnyom_plus::Tetlapnyom_plus(const DayChoice& choice)
    : m_table(std::make_unique<db::Table>(QStringLiteral("etlap_plus"))), m_choice(choice) {
    // A plain pointer to the table m_table owns; the callbacks set up in build() read the current
    // row through it.
    Table1 = m_table.get();
    db::Connection& conn = db::Connection::main();
    // The work number's whole code (an 11-character code matches too); a box
    // that holds the code and the name ("001 Óvoda") gives its code.
    m_workNumber = workNumberOfBox(choice.workNumberBox);
    const auto from = hu::parseDate(choice.dayText);
    // An unreadable date becomes an invalid QDate, which nothingToPrint() tests for.
    m_from = from.value_or(QDate());
    std::vector<MenuLine> lines;
    try {
        // Both reads in one visit of the database thread.
        db::DbThread::instance().call([&] {
            // The lambda fills members and `lines` by reference, and the code below uses them at
            // once, so the visit must be over before the constructor goes on.
            m_workNumberName = workNumberNameByWholeCode(conn, m_workNumber);
            m_knownWorkNumber = workNumberExists(conn, m_workNumber);
            // With an unknown work number or a bad date nothing is read; `lines` stays empty and
            // the later steps still run.
            if (from && m_knownWorkNumber) {
                WeekRequest request;
                request.portions = false;
                request.from = *from;
                // The last day is included, hence the minus one: eight days from the 3rd end on
                // the 10th.
                request.to = from->addDays(kPlusDays - 1);
                request.workNumber = m_workNumber;
                request.match = WorkNumberMatch::WholeCode;
                request.order = LineOrder::DateMealId;
                lines = gatherWeek(conn, request);
            }
        });
    } catch (const db::DbError& e) {
        // The original error code is passed on, so a caller can still tell database errors apart
        // behind the Hungarian text.
        throw db::DbError(QStringLiteral("Az étlap sorait nem sikerült beolvasni.\n%1").arg(e.text()),
                          e.code());
    }
    m_days = buildPlusDays(lines, m_warnings);
    // Written before Table1 is opened, so that open() finds the new rows; this also runs when
    // there are no days.
    writePlusTable(conn, m_days);

    Table1->setIndexFieldNames(QStringLiteral("datum"));
    Table1->addCalcField(QStringLiteral("ch_ossz"), db::FieldType::Float);
    Table1->addCalcField(QStringLiteral("cal_ossz"), db::FieldType::Float);
    // Adds up the five stored meal totals, not the single dishes, of the row being calculated.
    Table1->onCalcFields = [](db::DataSet& t) {
        double ch = 0, cal = 0;
        for (int m = 1; m <= kPlusMeals; ++m) {
            ch += t.field(plusMealPrefix(m) + QStringLiteral("_CH")).asFloat();
            cal += t.field(plusMealPrefix(m) + QStringLiteral("_CAL")).asFloat();
        }
        t.field(QStringLiteral("ch_ossz")).setAsFloat(ch);
        t.field(QStringLiteral("cal_ossz")).setAsFloat(cal);
    };
    try {
        Table1->open();
    } catch (const db::DbError& e) {
        throw db::DbError(kPlusWriteFailed + QLatin1Char('\n') + e.text(), e.code());
    }
    Table1->first();
    build();
    // Shown last, after the steps that can throw, so a failed print reports its error alone.
    m_warnings.show();
}

Tetlapnyom_plus::~Tetlapnyom_plus() = default;

QString Tetlapnyom_plus::nothingToPrint() const {
    // The order of the tests matters: an empty or unknown work number and a bad date also leave
    // m_days empty, so the general "no menu" message comes last, when the narrower reasons are
    // ruled out.
    if (m_workNumber.isEmpty())
        return QStringLiteral("A heti étlap egy munkaszám étlapja: adja meg a munkaszámot.");
    if (!m_knownWorkNumber) return QStringLiteral("Nincs ilyen munkaszám: %1").arg(m_workNumber);
    if (!m_from.isValid()) return QStringLiteral("Hibás dátum: %1").arg(m_choice.dayText);
    // The four texts go in with one arg() call, which replaces all places in a single pass; a work
    // number name containing "%3" is therefore printed as it is.
    if (m_days.empty())
        return QStringLiteral("A(z) %1 %2 munkaszámnak nincs étlapja %3 és %4 között.")
            .arg(m_workNumber, m_workNumberName, hu::shortDate(m_from),
                 hu::shortDate(m_from.addDays(kPlusDays - 1)));
    return QString();
}

const PlusDish* Tetlapnyom_plus::dishOfRow(int meal, int slot) const {
    // The table's row is the day written from the days in memory, by its short date.
    const QString day = Table1->field(QStringLiteral("DATUM")).asString().trimmed();
    // The result points into m_days, which is filled before build() and not changed afterwards, so
    // it stays valid while the report prints.
    for (const PlusDay& d : m_days)
        if (hu::shortDate(d.date).left(10) == day) {
            const PlusDish& dish = d.meals[size_t(meal)].dishes[size_t(slot)];
            return dish.taken ? &dish : nullptr;
        }
    return nullptr;
}

void Tetlapnyom_plus::build() {
    setLandscape(true);
    setTitle(session::current().tulajnev + QStringLiteral(" heti étlapja"));
    setDayText(m_choice.dayText);
    setAddress(Address::Street);
    setFooter(Footer::MakerLine, QStringLiteral("Készült: "));
    report::Report& r = report();
    r.dataSet = Table1;
    const double w = pageWidth();

    // ---- page header: the work number and the column captions
    report::Band& head = r.pageHeader();
    // This box goes in without units(), unlike the captions below, so its numbers are page
    // measures and not 1/96 inch.
    Element& workNumber =
        head.label(m_workNumber + QLatin1Char(' ') + m_workNumberName, {0, 22.5, w, 4.5}, Qt::AlignHCenter);
    workNumber.name = QStringLiteral("QRLabel21");
    workNumber.font = arial(9, true);
    const double captionTop = 112 * kPlusUnit;
    auto captionPair = [&](double chLeft, double calLeft) {
        caption(QStringLiteral("CH"), units(chLeft, 112, kNumberWidth, 16), Qt::AlignRight).font =
            arial(9, true, true);
        caption(QStringLiteral("Cal"), units(calLeft, 112, kNumberWidth, 16), Qt::AlignRight).font =
            arial(9, true, true);
    };
    for (int k = 0; k < kPlusSlots; ++k)
        captionPair(kNameLefts[k], kCalLefts[k]);
    captionPair(kTotalChLeft, kTotalCalLeft);
    captionRule(captionTop + 17 * kPlusUnit);

    // ---- group header: the day
    report::Group& group = r.addGroup(QStringLiteral("QRGroup1"), QStringLiteral("DATUM"));
    // The group breaks when DATUM changes, so the rows of a day must stand together; the index set
    // in the constructor sees to that.
    report::Band& gh = group.header();
    gh.name = QStringLiteral("QRGroup1");
    Element& day = gh.dataText(QStringLiteral("DATUM"), units(0, 4, 300, 20));
    day.name = QStringLiteral("QRExpr1");
    day.font = arial(10, true, true);
    Element& bar = gh.rect({0, 25 * kPlusUnit, w, 4 * kPlusUnit}, 0);
    bar.fill = Qt::black;
    gh.height = 32 * kPlusUnit;

    // ---- detail: the five meals of the day
    report::Band& detail = r.detail();
    detail.name = QStringLiteral("tetelek");
    // A number prints when it is stored: an empty slot or a meal without
    // dishes shows nothing.
    auto number = [&](const QString& field, const QRectF& box, bool bold) -> Element& {
        // Shared by dish figures and meal totals; the returned element is kept by the caller so
        // that it can be moved later.
        Element& e = detail.dataText(field, box, kNumberMask, Qt::AlignRight);
        e.name = field;
        e.font = arial(8, bold);
        // The field name is captured by value because the callback runs after build() has
        // returned. A stored 0 still prints; only a null is cleared.
        e.onPrint = [this, field](report::PrintEvent& ev) {
            if (Table1->field(field).isNull()) ev.text.clear();
        };
        return e;
    };
    struct MealRow {
        double top; // units
        std::vector<Element*> names, numbers;
    };
    // Holds the addresses of elements in the detail band for use at print time, so those elements
    // must stay in place as more are added.
    std::vector<MealRow> meals;
    for (int m = 1; m <= kPlusMeals; ++m) {
        const double top = kMealTops[m - 1];
        const QString prefix = plusMealPrefix(m);
        MealRow row{top, {}, {}};
        Element& caption = detail.label(QString::fromUtf8(kMealCaptions[m - 1]), units(0, top, 58, 13));
        caption.name = QStringLiteral("felirat_") + prefix;
        caption.font = arial(8, false, true);
        for (int k = 1; k <= kPlusSlots; ++k) {
            const QString slot = prefix + QString::number(k);
            Element& name = detail.dataText(slot + QStringLiteral("_NEV"),
                                            units(kNameLefts[k - 1], top, kNameWidths[k - 1], 13));
            name.name = slot + QStringLiteral("_NEV");
            name.font = arial(8, true);
            row.names.push_back(&name);
            row.numbers.push_back(&number(slot + QStringLiteral("_CH"),
                                          units(kNameLefts[k - 1], top + 13, kNumberWidth, 13), false));
            row.numbers.push_back(&number(slot + QStringLiteral("_CAL"),
                                          units(kCalLefts[k - 1], top + 13, kNumberWidth, 13), false));
        }
        row.numbers.push_back(
            &number(prefix + QStringLiteral("_CH"), units(kTotalChLeft, top + 13, kNumberWidth, 13), true));
        row.numbers.push_back(
            &number(prefix + QStringLiteral("_CAL"), units(kTotalCalLeft, top + 13, kNumberWidth, 13), true));
        // m counts from 1, so kMealTops[m] is the next meal's top: the first rule lies at 36 - 3 =
        // 33 units. The last meal gets none.
        if (m < kPlusMeals) detail.hLine(0, (kMealTops[m] - 3) * kPlusUnit, w, 0.1);
        meals.push_back(std::move(row));
    }
    // A dish name prints whole (the work table keeps 40 characters of it):
    // smaller, or on two lines with the figures of its meal moved under it
    // (a meal's rows have room for that).
    for (size_t m = 0; m < meals.size(); ++m)
        for (size_t k = 0; k < meals[m].names.size(); ++k)
            meals[m].names[k]->onPrint = [this, m, k](report::PrintEvent& ev) {
                // When no dish is found in memory, the text from the table stands.
                if (const PlusDish* d = dishOfRow(int(m), int(k))) ev.text = d->name;
            };
    // Runs for each day's row before it prints. `meals` is captured by value because the local
    // vector is gone by then; the copies still point to the band's elements.
    detail.beforePrint = [this, meals](report::Band&, bool&) {
        for (size_t m = 0; m < meals.size(); ++m) {
            const MealRow& row = meals[m];
            // The tallest name of the meal sets the height for all five slots, so the figures stay
            // on one line; 13 units is the least.
            double nameHeight = 13 * kPlusUnit;
            for (size_t k = 0; k < row.names.size(); ++k) {
                const PlusDish* d = dishOfRow(int(m), int(k));
                // Has to be the text the name's onPrint will set, or the measured height would not
                // belong to the printed name.
                const QString text = d ? d->name : Table1->field(row.names[k]->field).asString();
                nameHeight = std::max(nameHeight, lists::fitText(*row.names[k], text, 8));
            }
            for (Element* name : row.names)
                name->box.setHeight(nameHeight);
            // Counted from the row's fixed top, so one day's shift does not carry over to the
            // next: a name 20 units high in the second meal puts the figures at 36 + 20 = 56
            // instead of 49.
            for (Element* n : row.numbers)
                n->box.moveTop(row.top * kPlusUnit + nameHeight);
        }
    };
    detail.hLine(920 * kPlusUnit, 172 * kPlusUnit, w - 920 * kPlusUnit);
    for (const auto& [field, left] :
         {std::pair{"ch_ossz", kTotalChLeft}, std::pair{"cal_ossz", kTotalCalLeft}}) {
        // The day totals are not touched by beforePrint; they keep their place however far the
        // meals' figures move.
        Element& total = detail.dataText(QString::fromLatin1(field), units(left, 174, kNumberWidth, 14),
                                         kNumberMask, Qt::AlignRight);
        total.name = QString::fromLatin1(field);
        total.font = arial(8, true);
    }
    Element& bottom = detail.rect({0, 195 * kPlusUnit, w, 4 * kPlusUnit}, 0);
    bottom.fill = Qt::black;
    detail.height = 200 * kPlusUnit;
}
