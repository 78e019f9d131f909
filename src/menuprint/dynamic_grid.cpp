/*
 * Describes the menu sheets as a table of layouts and turns the accumulator's cells into the text
 * they print. dynamicMembers() builds the table once, and a layout then decides the nutrient
 * block, the dish separator and the form of the allergen lists. Dishes pass from dishEntries(),
 * which settles their allergen text, to formazas(), which breaks them into styled runs;
 * fitDishes() repeats that step with shorter names or smaller type until the box holds them.
 * fittingText() does the shrinking for text that has a single style.
 */
#include "menuprint/dynamic_grid.h"

#include "common/allergen_names.h"
#include "common/list_support.h"
#include "menuprint/print_parts.h"
#include "platform/report/formatter.h"
#include "platform/report/renderer.h"

#include <QSet>

#include <algorithm>

namespace menuprint {

using Acc = menus::MenuCellAccumulator;

namespace {

// The grid of the layouts without their own geometry: the day columns and
// the meal rows spread evenly between the day strip and the band's bottom.
DynamicGeometry evenGeometry(int days, int rows, double nutrientHeight) {
    constexpr double left = 2, right = 1038, stripBottom = 117, bottom = 676;
    DynamicGeometry g;
    // Seven days give a pitch of 1036 / 7 = 148, so each column is 136 wide and starts 6 right of
    // its rule.
    const double pitchX = (right - left) / days;
    const double pitchY = (bottom - stripBottom) / rows;
    g.columnWidth = pitchX - 12;
    for (int d = 0; d <= days; ++d)
        g.vRules.push_back(left + d * pitchX);
    for (int d = 0; d < days; ++d)
        g.columnLefts.push_back(left + d * pitchX + 6);
    g.nutrientHeight = nutrientHeight;
    for (int r = 0; r < rows; ++r) {
        const double top = stripBottom + r * pitchY;
        // No rule is added for the first row's top, which is the bottom of the day strip. The rule
        // that closes the last row follows after the loop.
        if (r > 0) g.hRules.push_back(top);
        g.captionTops.push_back(top + 2);
        // The nutrient block is placed from the row's bottom upwards and the dishes get what is
        // left. With three rows and a height of 84 the pitch is about 186.3: in the first row
        // dishes start at 135, nutrients at 216.3, and dishHeight is 79.3.
        const double nutrientTop = top + pitchY - nutrientHeight - 3;
        g.dishTops.emplace_back(size_t(days), top + 18);
        g.nutrientTops.emplace_back(size_t(days), nutrientTop);
        g.dishHeight = nutrientTop - 2 - (top + 18);
    }
    g.hRules.push_back(bottom);
    g.ruleBottom = bottom;
    return g;
}

// The six-day layouts with allergens, as they were drawn.
DynamicGeometry sixDayThreeRows() {
    // Fields not set here keep the defaults of DynamicGeometry, unlike evenGeometry(), which also
    // sets the column width, the nutrient height and the bottom of the rules.
    DynamicGeometry g;
    g.columnLefts = {8, 184, 356, 528, 700, 872};
    g.vRules = {174, 346, 518, 690, 864, 1038};
    g.hRules = {300, 492};
    // The captions as drawn (112, 296, 488) sit on the rules: just under them.
    g.captionTops = {118, 301, 493};
    for (double top : {128, 312, 504})
        g.dishTops.emplace_back(6, top);
    for (double top : {244, 436, 624})
        g.nutrientTops.emplace_back(6, top);
    // Tops are kept per row and per day, so a single cell can differ: the fourth day's first
    // nutrient block sits 4 higher than its neighbours.
    g.nutrientTops[0][3] = 240;
    g.dishHeight = 110;
    return g;
}

DynamicGeometry sixDayFourRows() {
    DynamicGeometry g;
    g.periodTop = 34;
    g.logoLeft = 980;
    g.noticeLeft = 448;
    g.columnLefts = {8, 184, 356, 528, 700, 872};
    g.vRules = {174, 346, 522, 694, 864, 1038};
    g.hRules = {252, 392, 528};
    // The captions as drawn (112, 248, 388, 524) sit on the rules: just under them.
    g.captionTops = {118, 253, 393, 529};
    // The first day's dishes start a little lower than those of the other days, for example 124
    // against 120 in the first row.
    const double firstTops[] = {124, 260, 404, 540};
    const double tops[] = {120, 256, 396, 536};
    for (int r = 0; r < 4; ++r) {
        std::vector<double> row(6, tops[r]);
        row[0] = firstTops[r];
        g.dishTops.push_back(row);
    }
    for (double top : {196, 336, 472, 616})
        g.nutrientTops.emplace_back(6, top);
    g.dishHeight = 70;
    return g;
}

const QString kCaption = QStringLiteral("Étlapok nyomtatása dinamikus rendszerű");
const QString kNotice = QStringLiteral("Az étlapváltoztatás jogát fenntartjuk !");

// Layouts made here leave the allergens setting at its default; tapszerk() adds the cell's
// allergen line to the nutrient block when a layout is not per dish.
DynamicMember plain(const char* form, int days, int rows,
                    DynamicMember::DishSeparator sep = DynamicMember::DishSeparator::Return) {
    DynamicMember m;
    m.form = QString::fromLatin1(form);
    m.caption = kCaption;
    m.days = days;
    m.rows = rows;
    m.dishSeparator = sep;
    m.nutrientSize = 7;
    m.notice = kNotice;
    // Five lines of 7 pt, and room for a long allergen line where the rows allow.
    m.geometry = evenGeometry(days, rows, rows == 3 ? 84 : rows == 4 ? 70 : 58);
    return m;
}

// Layouts made here print allergens behind each dish. The list separator also decides the dish
// separator, so changing one in the table can change how dishes are parted.
DynamicMember withAllergens(const char* form, int days, int rows, DynamicMember::ListSeparator list,
                            double nutrientSize) {
    DynamicMember m;
    m.form = QString::fromLatin1(form);
    m.caption = kCaption;
    m.allergens = DynamicMember::Allergens::PerDish;
    m.days = days;
    m.rows = rows;
    m.listSeparator = list;
    // The layouts that cut the list's last separator also offer the condensed layout.
    m.dishSeparator = list == DynamicMember::ListSeparator::CommaBlankLastCut
                          ? DynamicMember::DishSeparator::CommaWhenCondensed
                          : DynamicMember::DishSeparator::Return;
    m.nutrientSize = nutrientSize;
    m.ownerAddress = true;
    m.notice = kNotice;
    m.geometry = evenGeometry(days, rows, 50);
    return m;
}

} // namespace

// The table is built on the first call and stays unchanged until the program ends, so pointers and
// references into it may be kept.
const std::vector<DynamicMember>& dynamicMembers() {
    static const std::vector<DynamicMember> members = [] {
        using LS = DynamicMember::ListSeparator;
        std::vector<DynamicMember> m = {
            plain("Tetlapnyomkulsomsz_b", 7, 3),
            plain("Tetlapnyomkulsomsz_b4", 7, 4),
            plain("Tetlapnyomkulsomsz_b5", 7, 5, DynamicMember::DishSeparator::CommaBlank),
            plain("Tetlapnyomkulsomsz_b_5napos", 5, 3),
            plain("Tetlapnyomkulsomsz_b4_5napos", 5, 4),
            plain("Tetlapnyomkulsomsz_b_6napos", 6, 3),
            plain("Tetlapnyomkulsomsz_b4_6napos", 6, 4),
            withAllergens("Tetlapnyomkulsomsz_c", 7, 3, LS::CommaBlankLastCut, 8),
            withAllergens("Tetlapnyomkulsomsz_c4", 7, 4, LS::CommaKept, 7),
            withAllergens("Tetlapnyomkulsomsz_c5", 7, 5, LS::CommaBlankLastCut, 7),
            withAllergens("Tetlapnyomkulsomsz_c_5napos", 5, 3, LS::CommaKept, 8),
            withAllergens("Tetlapnyomkulsomsz_c4_5napos", 5, 4, LS::CommaKept, 7),
            withAllergens("Tetlapnyomkulsomsz_c_6napos", 6, 3, LS::CommaKept, 8),
            withAllergens("Tetlapnyomkulsomsz_c4_6napos", 6, 4, LS::CommaKept, 7),
        };
        // The exceptions are applied after the common builders have run, because they replace
        // values those have already set, the even geometry among them.
        for (DynamicMember& d : m) {
            if (d.form == QLatin1String("Tetlapnyomkulsomsz_c5"))
                d.caption = QStringLiteral("Étlapok nyomtatása dinamikus rendszerű ( alergénnel bővitve)");
            if (d.form == QLatin1String("Tetlapnyomkulsomsz_c_6napos")) {
                d.breakfastCaption = QStringLiteral("Regelli");
                d.notice = QStringLiteral("Az étlapváltozatás jogát fenntartjuk !");
                d.geometry = sixDayThreeRows();
            }
            if (d.form == QLatin1String("Tetlapnyomkulsomsz_c4_6napos")) {
                d.breakfastCaption = QStringLiteral("Regelli");
                d.geometry = sixDayFourRows();
            }
        }
        return m;
    }();
    return members;
}

// The form name must match exactly, including case. The pointer leads into the static table and
// must not be deleted; an unknown form gives null.
const DynamicMember* dynamicMember(const QString& form) {
    for (const DynamicMember& m : dynamicMembers())
        if (m.form == form) return &m;
    return nullptr;
}

QString dynamicRowCaption(const DynamicMember& member, int meal) {
    static const char* const captions[] = {"Reggeli", "Tízórai", "Ebéd",       "Uzsonna",
                                           "Vacsora", "Ebéd B",  "Utóvacsora", "Ebéd C"};
    if (meal < 1 || meal > 8) return QString();
    // The first meal's caption comes from the layout, since some layouts spell it differently.
    if (meal == 1) return member.breakfastCaption;
    return QString::fromUtf8(captions[meal - 1]);
}

// Builds the nutrient block as lines that each end in "\r"; breakAllergenLine() relies on those
// ends to find the allergen line.
QString tapszerk(const Acc& cells, int meal, int day, const DynamicMember& member) {
    auto s = [&](int slot) { return cells.tp(meal, day, slot); };
    // A per-dish layout prints nothing for a cell whose energy sum is zero, even if other sums are
    // not. The other layouts print the block with its zeros, and their allergen line with it.
    if (member.perDish() && s(Acc::penergia) == 0) return QString();
    auto f = [](const char* format, double v) {
        return report::formatText(QString::fromLatin1(format), {v});
    };
    QString out = QStringLiteral("E:") + f("%4.0N", s(Acc::penergia)) + QStringLiteral("(Kj)") +
                  QLatin1Char(' ') + f("%4.0N", s(Acc::pkcal)) + QStringLiteral("(KCal)\r");
    out += QStringLiteral("F:") + f("%3.0N", s(Acc::pfeherje)) + QStringLiteral("(g)Kol:") +
           f("%3.0N", s(Acc::pkoleszteri)) + QStringLiteral("(g)Sz:") + f("%3.0N", s(Acc::pszenhidrat)) +
           QStringLiteral("(g)\r");
    out += QStringLiteral("Zsir:") + f("%3.0N", s(Acc::pzsir)) + QStringLiteral("(g)Cuk:") +
           f("%3.0N", s(Acc::pcukor)) + QStringLiteral("(g)Só:") + f("%3.2N", s(Acc::pso)) +
           QStringLiteral("(g)\r");
    out += QStringLiteral("Tel.Zs:") + f("%3.0N", s(Acc::ptele_zsir)) + QStringLiteral("(g)Ca: ") +
           f("%3.0N", s(Acc::ptran_zsir)) + QStringLiteral("(mg)\r");
    if (!member.perDish()) out += QStringLiteral("Allergén:") + cells.aler(meal, day) + QLatin1Char('\r');
    return out;
}

namespace {

// The printed form of each code, a code or printed form once.
QStringList printedAllergens(const QStringList& codes, const AllergenNames& names, bool coded) {
    // Duplicates are dropped twice: first by code key, then by printed text, because two codes may
    // have the same short name. The first occurrence keeps its place in the order.
    QStringList printed;
    QSet<QString> seenCodes;
    for (const QString& raw : codes) {
        const QString code = raw.trimmed();
        if (code.isEmpty()) continue;
        // Whole codes: "1" is not inside "14".
        const QString key = codeKey(code);
        if (seenCodes.contains(key)) continue;
        seenCodes.insert(key);
        const QString text = coded ? code : names.shortName(code);
        if (printed.contains(text)) continue;
        printed << text;
    }
    return printed;
}

} // namespace

// Each piece carries its own separator, so a line can break between pieces without losing one. For
// A and B, CommaKept gives "A," and "B,"; otherwise the pieces are "A, " and "B".
QStringList DishEntry::listPieces() const {
    QStringList pieces;
    for (qsizetype i = 0; i < allergens.size(); ++i) {
        if (separator == DynamicMember::ListSeparator::CommaKept)
            pieces << allergens[i] + QLatin1Char(',');
        else
            pieces << (i + 1 < allergens.size() ? allergens[i] + QStringLiteral(", ") : allergens[i]);
    }
    return pieces;
}

QString DishEntry::list() const {
    return listPieces().join(QString());
}

// Goes through a nameless DishEntry, so a list printed alone gets the same separators as one
// behind a dish.
QString dishAllergenList(const QStringList& codes, const AllergenNames& names, bool coded,
                         DynamicMember::ListSeparator separator) {
    return DishEntry{QString(), printedAllergens(codes, names, coded), separator}.list();
}

// A dish without its recipe gets an empty list and so prints without parentheses.
std::vector<DishEntry> dishEntries(const std::vector<Acc::Dish>& dishes, const AllergenNames& names,
                                   bool coded, DynamicMember::ListSeparator separator) {
    std::vector<DishEntry> out;
    out.reserve(dishes.size());
    for (const Acc::Dish& d : dishes)
        out.push_back(
            {d.name, d.recipeFound ? printedAllergens(d.allergens, names, coded) : QStringList(), separator});
    return out;
}

// The condensed flag matters only to layouts set to CommaWhenCondensed; the others ignore it.
QString dishSeparator(const DynamicMember& member, bool condensed) {
    switch (member.dishSeparator) {
    case DynamicMember::DishSeparator::CommaBlank:
        return QStringLiteral(", ");
    case DynamicMember::DishSeparator::CommaWhenCondensed:
        return condensed ? QStringLiteral(", ") : QStringLiteral("\r");
    case DynamicMember::DishSeparator::Return:
        break;
    }
    return QStringLiteral("\r");
}

// The separator also follows the last dish here, whereas formazas() leaves out a final "\r".
QString cellText(const std::vector<DishEntry>& dishes, const QString& separator) {
    QString text;
    for (const DishEntry& d : dishes) {
        text += d.name;
        if (const QString list = d.list(); !list.isEmpty())
            text += QStringLiteral(" (") + list + QLatin1Char(')');
        text += separator;
    }
    return text;
}

std::vector<report::TextRun> formazas(const std::vector<DishEntry>& dishes, const QString& separator,
                                      double scale, double width) {
    // Dish names and separators are bold 8 pt and allergens red 7 pt. Both sizes take the same
    // scale, so their proportion holds when fitDishes() shrinks them.
    const report::TextStyle dish = textStyle("Times New Roman", 8 * scale, true);
    report::TextStyle allergen = textStyle("Times New Roman", 7 * scale);
    allergen.color = QColor(255, 0, 0);
    // A line may break after a word of a dish name and between two allergens.
    std::vector<lists::Piece> pieces;
    for (size_t i = 0; i < dishes.size(); ++i) {
        const QString& name = dishes[i].name;
        for (qsizetype start = 0; start < name.size();) {
            // Blanks stay with the word before them, so "Rántott hús" becomes "Rántott " and "hús"
            // and a new line does not begin with a blank.
            qsizetype end = name.indexOf(QLatin1Char(' '), start);
            while (end >= 0 && end < name.size() && name.at(end) == QLatin1Char(' '))
                ++end;
            if (end < 0) end = name.size();
            pieces.push_back({{name.mid(start, end - start), dish}});
            start = end;
        }
        const QStringList list = dishes[i].listPieces();
        if (!list.isEmpty()) {
            // A dish with an empty name adds no piece, and back() on an empty vector is undefined,
            // so an empty piece is put in first.
            if (pieces.empty()) pieces.emplace_back();
            // The blank before the list joins the last word, which lets a line break fall just
            // before the opening parenthesis.
            pieces.back().push_back({QStringLiteral(" "), dish});
            for (qsizetype k = 0; k < list.size(); ++k) {
                QString text = list[k];
                // The parentheses are attached to the first and last allergen, so neither can be
                // left alone on a line. A single allergen gets both.
                if (k == 0) text.prepend(QLatin1Char('('));
                if (k + 1 == list.size()) text += QLatin1Char(')');
                pieces.push_back({{text, allergen}});
            }
        }
        // The separator goes with what it follows.
        if (i + 1 < dishes.size() || separator != QLatin1String("\r")) {
            if (pieces.empty()) pieces.emplace_back();
            pieces.back().push_back({separator, dish});
        }
    }
    return lists::breakBetween(pieces, width);
}

namespace {

// Measures the runs as a word-wrapped page item. The 0.01 allowance keeps rounding in the
// measurement from rejecting text that just fills the box.
bool runsFit(const std::vector<report::TextRun>& runs, const QSizeF& box) {
    report::PageItem item;
    item.rect = QRectF(QPointF(0, 0), box);
    item.runs = runs;
    item.wordWrap = true;
    item.alignment = Qt::AlignHCenter | Qt::AlignTop;
    // A line wider than the box would break inside a name.
    return report::textHeight(item) <= box.height() + 0.01 && report::textWidth(item) <= box.width() + 0.01;
}

// The name cut to `length` characters and "…"; a parenthesis the cut
// leaves open goes too, so the highlighting still ends with the dish.
QString cutName(const QString& name, qsizetype length) {
    if (name.size() <= length) return name;
    // "Leves (hideg)" cut to 8 gives "Leves (h"; the open parenthesis is dropped with what follows
    // it, and the result is "Leves…". The mark comes on top of the length, so a cut name can be
    // one character longer than asked.
    QString cut = name.left(length);
    if (cut.count(QLatin1Char('(')) > cut.count(QLatin1Char(')')))
        cut = cut.left(cut.lastIndexOf(QLatin1Char('(')));
    return cut.trimmed() + QStringLiteral("…");
}

// Expects one length per dish, in the same order. The allergens are copied whole, since only names
// may be shortened.
std::vector<DishEntry> cutNames(const std::vector<DishEntry>& dishes, const std::vector<qsizetype>& lengths) {
    std::vector<DishEntry> cut = dishes;
    for (size_t i = 0; i < cut.size(); ++i)
        cut[i].name = cutName(cut[i].name, lengths[i]);
    return cut;
}

// Half size is the lower limit, which makes dish names 4 pt and allergens 3.5 pt.
constexpr double kSmallestScale = 0.5;
// A dish stays recognisable: its name keeps this many letters when cut.
constexpr qsizetype kShortestName = 8;
constexpr double kScaleStep = 0.05;

} // namespace

// Tries the full names at full size first. After that, each size is tried with whole names and
// then with cut ones before the type gets smaller, so names may be cut at full size although whole
// names would fit in smaller type. Allergens are not cut at any stage.
FittedDishes fitDishes(const std::vector<DishEntry>& dishes, const QString& separator, const QSizeF& boxMm) {
    FittedDishes out;
    out.runs = formazas(dishes, separator, 1, boxMm.width());
    if (out.runs.empty() || runsFit(out.runs, boxMm)) return out;
    qsizetype longest = 0;
    for (const DishEntry& d : dishes)
        longest = std::max(longest, d.name.size());
    // The small margin in the condition absorbs the rounding that builds up from repeated
    // subtraction; without it the step at half size could be missed.
    for (double scale = 1; scale >= kSmallestScale - 1e-9; scale -= kScaleStep) {
        auto runsAt = [&](const std::vector<qsizetype>& lengths) {
            return formazas(cutNames(dishes, lengths), separator, scale, boxMm.width());
        };
        auto fitsAt = [&](const std::vector<qsizetype>& lengths) { return runsFit(runsAt(lengths), boxMm); };
        out.scale = scale;
        // At full size the whole names were already found too large above, so that test is not
        // repeated.
        if (scale < 1) {
            out.runs = formazas(dishes, separator, scale, boxMm.width());
            if (runsFit(out.runs, boxMm)) {
                out.cut = false;
                return out;
            }
        }
        // The allergens with every name cut to its first few letters: shrink
        // further when even they overflow.
        std::vector<qsizetype> lengths(dishes.size(), kShortestName);
        // If even the shortest names overflow, no longer ones are tried at this size.
        if (!fitsAt(lengths)) continue;
        // The longest names are cut first: one length for all names…
        qsizetype lo = kShortestName, hi = std::max(longest, kShortestName + 1); // lo fits, hi does not
        while (hi - lo > 1) {
            const qsizetype mid = (lo + hi) / 2;
            std::fill(lengths.begin(), lengths.end(), mid);
            (fitsAt(lengths) ? lo : hi) = mid;
        }
        std::fill(lengths.begin(), lengths.end(), lo);
        // … then each name takes back what still fits, in dish order.
        for (size_t i = 0; i < dishes.size(); ++i) {
            // The upper end is one past the full length, so a name can be restored completely.
            // With lo at 14 and a name of 20, the first try is 17. A name no longer than lo is
            // whole already and skips the loop.
            qsizetype keep = lo, over = dishes[i].name.size() + 1;
            while (over - keep > 1) {
                const qsizetype mid = (keep + over) / 2;
                lengths[i] = mid;
                (fitsAt(lengths) ? keep : over) = mid;
            }
            // The last length tried may have been one that overflowed, so the one known to fit is
            // put back before the next dish is tried against it.
            lengths[i] = keep;
        }
        out.runs = runsAt(lengths);
        out.cut = true;
        return out;
    }
    // Nothing fits even at the smallest size: the box clips what is left.
    out.scale = kSmallestScale;
    // Length 0 turns each name that is not empty into "…" alone, which leaves as much room as
    // possible for the allergens.
    out.runs = formazas(cutNames(dishes, std::vector<qsizetype>(dishes.size(), 0)), separator, kSmallestScale,
                        boxMm.width());
    out.cut = true;
    return out;
}

// Finds the largest size, from the given one down to half of it, at which the text fits. Only the
// point size changes; the rest of the style is kept.
FittedText fittingText(const std::function<QString(const report::TextStyle&)>& textAt,
                       const report::TextStyle& style, const QSizeF& boxMm, Qt::Alignment alignment) {
    report::PageItem item;
    item.rect = QRectF(QPointF(0, 0), boxMm);
    item.wordWrap = true;
    item.alignment = alignment;
    item.style = style;
    for (double scale = 1; scale >= kSmallestScale - 1e-9; scale -= kScaleStep) {
        item.style.pointSize = style.pointSize * scale;
        // The text is asked for again at each size, because line breaks that depend on the font's
        // width differ from size to size.
        item.text = textAt(item.style);
        // A line wider than the box would break inside a name.
        if (report::textHeight(item) <= boxMm.height() + 0.01 &&
            report::textWidth(item) <= boxMm.width() + 0.01)
            return {item.text, item.style.pointSize};
    }
    // When no size fits, the text at half size is returned uncut, so the caller can still get text
    // larger than the box.
    item.style.pointSize = style.pointSize * kSmallestScale;
    return {textAt(item.style), item.style.pointSize};
}

// Adds line breaks after commas in the allergen line alone, so that a long list wraps between
// names. The rest of the block comes back unchanged, as does a block without such a line.
QString breakAllergenLine(const QString& block, const report::TextStyle& style, double width) {
    static const QString prefix = QStringLiteral("Allergén:");
    // The prefix counts only at the start of a line, that is at the start of the block or right
    // after a "\r".
    const qsizetype at = block.startsWith(prefix) ? 0 : block.indexOf(QLatin1Char('\r') + prefix);
    if (at < 0) return block;
    // A match further on points at the "\r" before the line, so one is added to step over it; a
    // match at the start of the block has none.
    const qsizetype start = at == 0 ? 0 : at + 1;
    qsizetype end = block.indexOf(QLatin1Char('\r'), start);
    // The allergen line may be the last one without a closing "\r"; it then runs to the end of the
    // block.
    if (end < 0) end = block.size();
    return block.left(start) +
           lists::breakAfter(block.mid(start, end - start), QLatin1Char(','), style, width) + block.mid(end);
}

} // namespace menuprint
