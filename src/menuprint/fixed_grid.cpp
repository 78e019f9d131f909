/*
 * Builds four fixed layouts once as data and sorts menu lines into a meal-by-weekday grid of text.
 * collectFixedGrid sends each line it can place through fixedDishLine, which formats it with the
 * layout's energy text, and appends the result to the cell of its meal and day. The layout's rows
 * and day count do not limit which cells are filled; they only decide whether a missing recipe is
 * reported.
 */
#include "menuprint/fixed_grid.h"

#include "menuprint/print_parts.h"
#include "platform/report/formatter.h"

namespace menuprint {

namespace {

report::TextStyle timesFont(double size, bool bold = false) {
    return textStyle("Times New Roman", size, bold);
}

// The caption is decoded as UTF-8 because it holds accented letters; read as Latin-1, "Ebéd" would
// come out garbled.
FixedRow row(const char* caption, int meal, const char* memo, bool left = false) {
    return {QString::fromUtf8(caption), meal, QString::fromLatin1(memo), left};
}

} // namespace

const FixedRow* FixedGridMember::rowOf(int meal) const {
    for (const FixedRow& r : rows)
        if (r.meal == meal) return &r;
    return nullptr;
}

// The list is built on the first call and kept until the program ends, so pointers and references
// to its members stay valid. The launchers that print these layouts hold such references.
const std::vector<FixedGridMember>& fixedGridMembers() {
    static const std::vector<FixedGridMember> members = [] {
        FixedGridMember base;
        base.form = QStringLiteral("Tetlapnyomkulsomsz");
        base.caption = QStringLiteral("Étlapok nyomtatása");
        base.handler = QStringLiteral("tlapnyomtatsa1Click");
        base.rows = {
            row("Reggeli", 1, "1"),      row("Tizórai", 2, "2", true), row("Ebéd A menü", 3, "3a", true),
            row("Ebéd B menü", 6, "3b"), row("Uzsonna", 4, "4"),       row("Vacsora", 5, "5")};
        base.energyOpen = QStringLiteral(". [");
        base.energyFormat = QStringLiteral("%4.0N");
        base.energyClose = QStringLiteral("Kj] ");
        base.cellFont = timesFont(8);

        // Each variant starts as a copy, so whatever it does not reassign carries over. A change
        // to teu's energy text, for example, also reaches rev and five.
        FixedGridMember teu = base;
        teu.form = QStringLiteral("Tetlapnyomkulsomsz_teu");
        teu.handler.clear();
        teu.rows = {row("Tizórai", 2, "2"), row("Ebéd A menü", 3, "3a"), row("Ebéd B menü", 6, "3b"),
                    row("Uzsonna", 4, "4")};
        teu.energyOpen = QStringLiteral(". [ ");
        teu.energyFormat = QStringLiteral("%9.0N");
        teu.energyClose = QStringLiteral(" Kj] ");

        FixedGridMember rev = teu;
        rev.form = QStringLiteral("Tetlapnyomkulsomsz_rev");
        rev.rows = {row("Reggeli", 1, "1"), row("Ebéd A menü", 3, "3a"), row("Ebéd B menü", 6, "3b"),
                    row("Vacsora", 5, "5")};

        FixedGridMember five = teu;
        five.form = QStringLiteral("Tetlapnyomkulsomsz5");
        five.caption = QStringLiteral("Étlapok nyomtatása 5 napos");
        five.handler = QStringLiteral("tlapnyomtatsa5napos1Click");
        five.days = 5;
        // Counted from a Monday, the period ends on Friday (+4) while lines are gathered up to
        // Saturday (+5), a day that has no column here.
        five.window = 5;
        five.period = 4;
        five.rows = {row("Reggeli", 1, "1"),      row("Tizórai", 2, "2"), row("Ebéd A menü", 3, "3a"),
                     row("Ebéd B menü", 6, "3b"), row("Uzsonna", 4, "4"), row("Vacsora", 5, "5")};
        five.cellFont = timesFont(10, true);
        five.footer = FixedGridMember::Footer::ProgramLine;
        five.geometry = FixedGridMember::Geometry::FiveDay;
        // The five-day print walks its lines to the end and prints the
        // date of the line it stopped on.
        five.detailDate = FixedGridMember::DetailDate::LastLine;
        return std::vector<FixedGridMember>{base, teu, rev, five};
    }();
    return members;
}

const FixedGridMember* fixedGridMember(const QString& form) {
    for (const FixedGridMember& m : fixedGridMembers())
        if (m.form == form) return &m;
    return nullptr;
}

// In ". [3 682Kj] " only the blank inside the number changes; those before "[" and after "]"
// remain places where a line may break. A "]" without an opening bracket is ignored, and a "["
// that is never closed protects every blank up to the end.
QString unbrokenBrackets(const QString& text) {
    QString out = text;
    int depth = 0;
    for (QChar& c : out) {
        if (c == QLatin1Char('[')) ++depth;
        if (c == QLatin1Char(']') && depth > 0) --depth;
        if (depth > 0 && c == QLatin1Char(' ')) c = QChar(0x00A0);
    }
    return out;
}

QString fixedDishLine(const MenuLine& line, const FixedGridMember& member, bool energy) {
    // Only the name is cut, before the energy is added, so a long name never costs the bracket its
    // end.
    QString text = line.dishName().left(40);
    if (energy)
        // The bracket "[ 3 682 Kj]" is one piece: a line never breaks inside the number.
        text += unbrokenBrackets(member.energyOpen + report::formatText(member.energyFormat, {line.energia}) +
                                 member.energyClose);
    return text + QLatin1Char('\r');
}

QString noMealRowHeading(int count) {
    return QStringLiteral("Ezeknek az étkezéseknek nincs sora az étlapon, %1 menüsor kimaradt:").arg(count);
}

FixedGridCells collectFixedGrid(const std::vector<MenuLine>& lines, const FixedGridMember& member,
                                bool energy, GatherWarnings& warnings) {
    FixedGridCells cells;
    QStringList skipped;
    for (const MenuLine& l : lines) {
        // Tested before the day, so a line of meal 7 is counted whatever its day, and the index
        // meal - 1 below stays within 0 to 5.
        if (l.meal < 1 || l.meal > kFixedMeals) {
            ++cells.skipped;
            skipped << GatherWarnings::lineText(l);
            continue;
        }
        // A day outside 1 to 7 drops the line without counting or naming it.
        if (l.day < 1 || l.day > kFixedDays) continue;
        cells.text[size_t(l.meal - 1)][size_t(l.day - 1)] += fixedDishLine(l, member, energy);
        // Lines of a meal the layout has no row for, and of days it does
        // not print, are collected and not printed.
        if (member.rowOf(l.meal) && l.day <= member.days) warnings.noteMissingRecipe(l);
    }
    // The heading contains the final count, so the line texts wait in skipped until the loop is
    // done.
    const QString heading = noMealRowHeading(cells.skipped);
    for (const QString& s : skipped)
        warnings.add(heading, s);
    return cells;
}

} // namespace menuprint
