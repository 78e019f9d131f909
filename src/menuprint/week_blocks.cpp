/*
 * Arranges a week's menu lines into blocks of rows and writes those rows to an in-memory table
 * with one group of columns per weekday. placeInBlocks produces the rows, declareBlockTable
 * creates the columns, and fillBlockTable copies the rows in, so the table must be declared before
 * it is filled. Both table functions build column names from dayPrefix and cellNutrients, which
 * keeps declaring, writing and the kcal calculation in step.
 */
#include "menuprint/week_blocks.h"

#include "common/allergen_names.h"
#include "platform/db/memtable.h"

#include <map>

namespace menuprint {

bool BlockRow::taken() const {
    for (const DayCell& c : days)
        if (c.taken) return true;
    return false;
}

namespace {

const char* const kPrefixes[kWeekDays] = {"HETF", "KEDD", "SZER", "CSUT", "PENT", "SZOM", "VASA"};
const char* const kKcal[kWeekDays] = {"hetfo_kcal",  "kedd_kcal",    "szerda_kcal",  "csutortok_kcal",
                                      "pentek_kcal", "szombat_kcal", "vasarnap_kcal"};

bool validDay(int day) {
    return day >= 1 && day <= kWeekDays;
}

} // namespace

// The order here is also the order of DayCell::values: placing and filling both use the same
// index, so position 0 is ENER in each. A new entry needs kCellNutrients raised with it.
const std::array<CellNutrient, kCellNutrients>& cellNutrients() {
    static const std::array<CellNutrient, kCellNutrients> columns = {{{"ENER", &MenuLine::energia},
                                                                      {"ZSIR", &MenuLine::zsir},
                                                                      {"KOLE", &MenuLine::koleszteri},
                                                                      {"FEHE", &MenuLine::feherje},
                                                                      {"SZEN", &MenuLine::szenhidrat},
                                                                      {"CUKO", &MenuLine::cukor},
                                                                      {"SO", &MenuLine::so},
                                                                      {"TEZSI", &MenuLine::teleZsir},
                                                                      {"TAZSI", &MenuLine::tranZsir}}};
    return columns;
}

// Days run from 1 for Monday, so day 3 gives "SZER"; a day outside 1 to 7 gives an empty text
// instead of reading past the array.
QString dayPrefix(int day) {
    return validDay(day) ? QString::fromLatin1(kPrefixes[day - 1]) : QString();
}
QString kcalColumn(int day) {
    return validDay(day) ? QString::fromLatin1(kKcal[day - 1]) : QString();
}

QString dayName(int day) {
    static const char* const names[kWeekDays] = {"Hétfő",  "Kedd",    "Szerda",  "Csütörtök",
                                                 "Péntek", "Szombat", "Vasárnap"};
    return validDay(day) ? QString::fromUtf8(names[day - 1]) : QString();
}

std::vector<BlockRow> placeInBlocks(const std::vector<MenuLine>& lines, const std::vector<int>& blocks,
                                    const AllergenNames& names, GatherWarnings& warnings) {
    std::vector<std::vector<BlockRow>> byBlock(blocks.size());
    std::map<int, size_t> blockOf;
    for (size_t b = 0; b < blocks.size(); ++b) {
        // emplace keeps the first index when a meal code is listed twice. The second block then
        // receives no lines, and its empty rows are dropped at the end.
        blockOf.emplace(blocks[b], b);
        byBlock[b].resize(kBlockRows);
        for (BlockRow& r : byBlock[b]) {
            r.meal = blocks[b];
            r.label = mealLabel(blocks[b]);
        }
    }
    for (const MenuLine& line : lines) {
        // A line of an unknown meal is noted although it is placed nowhere; a known meal without a
        // block, or a day out of range, is passed over silently below.
        if (!line.validMeal()) {
            warnings.noteLine(line, names);
            continue;
        }
        const auto block = blockOf.find(line.meal);
        if (block == blockOf.end() || !validDay(line.day)) continue;
        warnings.noteLine(line, names);
        std::vector<BlockRow>& rows = byBlock[block->second];
        const size_t d = size_t(line.day - 1);
        size_t r = 0;
        // Looks for the first row still free on this day only. With two dishes on Monday and one
        // on Tuesday, Monday fills rows 0 and 1 and Tuesday starts again at row 0, beside Monday's
        // first dish.
        while (r < rows.size() && rows[r].days[d].taken)
            ++r;
        // All ten prepared rows are used for this day, so the block grows by one. The new row
        // needs its meal and label set here, since the preparation above covered only the first
        // ten.
        if (r == rows.size()) {
            rows.emplace_back();
            rows.back().meal = line.meal;
            rows.back().label = mealLabel(line.meal);
        }
        // The reference is taken after any growth, because emplace_back may move the rows and
        // leave an earlier reference dangling.
        BlockRow& row = rows[r];
        // A blank meal text falls back to the block's label. The row keeps one text for all days,
        // so a later line placed in it overwrites the earlier one.
        const QString stored = line.mealText.trimmed().isEmpty() ? row.label : line.mealText;
        row.etktip = stored;
        DayCell& c = row.days[d];
        c.taken = true;
        c.name = line.dishName();
        c.alerg = names.list(line.allergens);
        for (int n = 0; n < kCellNutrients; ++n)
            c.values[size_t(n)] = line.*cellNutrients()[size_t(n)].value;
    }
    // Blocks come out in the order given and rows by rank. The rows are moved out, so byBlock must
    // not be read afterwards.
    std::vector<BlockRow> out;
    for (auto& rows : byBlock)
        for (BlockRow& r : rows)
            if (r.taken()) out.push_back(std::move(r));
    return out;
}

void declareBlockTable(db::MemTable& t) {
    // Ninety columns are declared once and copied: one by one they cost
    // more than the rest of a print's table work.
    static db::MemTable* const prototype = [] {
        auto* p = new db::MemTable;
        p->addField(QStringLiteral("ETKTIP"), db::FieldType::String, 20);
        p->addField(QStringLiteral("SSZETKTIP"), db::FieldType::String, 20);
        // Each day adds twelve columns: the name, nine nutrients, the allergen list and the taken
        // flag. With the two meal texts that makes 86 before the kcal columns.
        for (int day = 1; day <= kWeekDays; ++day) {
            const QString prefix = dayPrefix(day) + QLatin1Char('_');
            p->addField(prefix + QStringLiteral("NEV"), db::FieldType::String, 80);
            for (const CellNutrient& n : cellNutrients())
                p->addField(prefix + QString::fromLatin1(n.column), db::FieldType::Float);
            // The list grows with its cell: it is never cut.
            p->addField(prefix + QStringLiteral("ALERG"), db::FieldType::Memo);
            p->addField(prefix + QStringLiteral("VAN"), db::FieldType::Boolean);
        }
        return p;
    }();
    t.copyStructure(*prototype);
    // The kcal columns and their handler are set on each table after the copy, not on the
    // prototype. They are derived from the day's ENER value, so fillBlockTable never writes them.
    for (int day = 1; day <= kWeekDays; ++day)
        t.addCalcField(kcalColumn(day), db::FieldType::Float);
    t.onCalcFields = [](db::DataSet& ds) {
        for (int day = 1; day <= kWeekDays; ++day)
            ds.field(kcalColumn(day))
                .setValue(kcalOf(ds.field(dayPrefix(day) + QStringLiteral("_ENER")).asFloat()));
    };
}

// Emptying first means a second call replaces the rows instead of adding to them.
void fillBlockTable(db::MemTable& t, const std::vector<BlockRow>& rows) {
    if (!t.isActive()) t.open();
    t.emptyTable();
    for (const BlockRow& r : rows) {
        t.append();
        t.field(QStringLiteral("ETKTIP")).setValue(r.etktip);
        t.field(QStringLiteral("SSZETKTIP")).setValue(r.label);
        // Days without a dish are written too, with an empty name and zeros. Only VAN tells such a
        // cell from a dish whose name is empty or whose values are zero.
        for (int day = 1; day <= kWeekDays; ++day) {
            const DayCell& c = r.days[size_t(day - 1)];
            const QString p = dayPrefix(day) + QLatin1Char('_');
            auto set = [&](const char* f, const QVariant& v) {
                t.field(p + QString::fromLatin1(f)).setValue(v);
            };
            set("NEV", c.name);
            for (int n = 0; n < kCellNutrients; ++n)
                set(cellNutrients()[size_t(n)].column, c.values[size_t(n)]);
            set("ALERG", c.alerg);
            set("VAN", c.taken);
        }
        t.post();
    }
    t.first();
}

} // namespace menuprint
