#include "menuprint/week_lines.h"

#include "lists/listframe.h"
#include "menuprint/allergen_names.h"
#include "platform/base/huformat.h"
#include "platform/db/query.h"
#include "platform/ui/modal.h"

#include <array>

namespace menuprint {

QString mealLabel(int meal) {
    static const std::array<const char*, kMealCount> labels = {
        "1 Reggeli", "2 Tizórai", "3 Ebéd", "4 Uzsonna", "5 Vacsora", "6 Ebéd B", "7 Utóvacsora", "8 Ebéd C"};
    if (meal < 1 || meal > kMealCount) return QString();
    return QString::fromUtf8(labels[size_t(meal - 1)]);
}

int mealCode(const QString& etknapszak) {
    const QString text = etknapszak.trimmed();
    if (text.isEmpty()) return 1;
    const QChar c = text.at(0);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : -1;
}

QString workNumberOfBox(const QString& boxText) {
    const QString text = boxText.trimmed();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

QString workNumberName(const QString& code) {
    // The list frame owns the one look-up of work-number names by code.
    ListFrame frame;
    return frame.workNumberName(code);
}

QString codeKey(const QString& code) {
    qsizetype end = code.size();
    while (end > 0 && code.at(end - 1).isSpace())
        --end;
    return hu::foldCase(code.left(end));
}

QHash<QString, RecipeHead> loadRecipeHeads(db::Connection& conn, const QStringList& codes) {
    QHash<QString, RecipeHead> heads;
    QStringList wanted;
    QSet<QString> seen;
    for (const QString& c : codes) {
        const QString key = codeKey(c);
        if (key.isEmpty() || seen.contains(key)) continue;
        seen.insert(key);
        wanted << c;
    }
    const int kChunk = 200;
    for (qsizetype from = 0; from < wanted.size(); from += kChunk) {
        const QStringList part = wanted.mid(from, kChunk);
        QVariantList params;
        for (const QString& c : part)
            params << c;
        QStringList marks(part.size(), QStringLiteral("?"));
        db::Query q(QStringLiteral("SELECT KOD, NEV, ALER1, ALER2, ALER3, ALER4, ALER5, ALER6, ALER7, ALER8, ALER9 "
                                   "FROM receptfej WHERE KOD IN (%1) ORDER BY id")
                        .arg(marks.join(QStringLiteral(", "))),
                    params);
        q.setConnection(&conn);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            // The server's collation also ignores accents: keep whole keys only.
            const QString key = codeKey(q.field(0).asString());
            if (!seen.contains(key) || heads.contains(key)) continue;
            RecipeHead h;
            h.kod = q.field(0).asString();
            h.nev = q.field(1).asString().left(40);
            for (int i = 0; i < 9; ++i) {
                const QString a = q.field(2 + i).asString().trimmed();
                if (a.isEmpty()) break;
                h.allergens << a;
            }
            heads.insert(key, h);
        }
    }
    return heads;
}

std::vector<MenuLine> gatherWeek(db::Connection& conn, const WeekRequest& request) {
    // Work numbers are compared without case; trailing blanks do not count.
    const QString workNumber = request.match == WorkNumberMatch::Prefix3
                                   ? QStringLiteral("RTRIM(LOWER(LEFT(MUNKASZAM, 3)))")
                                   : QStringLiteral("TRIM(LOWER(MUNKASZAM))");
    const QString code = request.match == WorkNumberMatch::Prefix3 ? request.workNumber.left(3)
                                                                    : request.workNumber.trimmed();
    db::Query q(QStringLiteral("SELECT id, DATUM, MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV, KESZLET, ENERGIA, ZSIR, "
                               "KOLESZTERI, FEHERJE, SZENHIDRAT, CUKOR, SO, TELE_ZSIR, TRAN_ZSIR, T1, T2 "
                               "FROM etlaptet WHERE DATUM BETWEEN ? AND ? AND "
                               "CONVERT(%1 USING utf8mb4) COLLATE utf8mb4_bin = "
                               "CONVERT(RTRIM(LOWER(?)) USING utf8mb4) COLLATE utf8mb4_bin "
                               "ORDER BY DATUM, %2id")
                    .arg(workNumber, request.order == LineOrder::DateMealId ? QStringLiteral("ETKNAPSZAK, ")
                                                                            : QString()),
                {request.from, request.to, code});
    q.setConnection(&conn);
    q.open();

    std::vector<MenuLine> lines;
    lines.reserve(size_t(q.recordCount()));
    QStringList recipeCodes;
    for (q.first(); !q.eof(); q.next()) {
        MenuLine l;
        l.id = q.field(0).asInteger();
        l.date = q.field(1).asDate();
        l.day = l.date.dayOfWeek();
        l.workNumber = q.field(2).asString();
        l.mealText = q.field(3).asString();
        l.meal = mealCode(l.mealText);
        l.recipeCode = q.field(4).asString();
        l.storedName = q.field(5).asString();
        l.portions = q.field(6).asFloat();
        l.energia = q.field(7).asFloat();
        l.zsir = q.field(8).asFloat();
        l.koleszteri = q.field(9).asFloat();
        l.feherje = q.field(10).asFloat();
        l.szenhidrat = q.field(11).asFloat();
        l.cukor = q.field(12).asFloat();
        l.teleZsir = q.field(14).asFloat();
        l.tranZsir = q.field(15).asFloat();
        l.kalcium = q.field(16).asFloat();
        l.natrium = q.field(17).asFloat();
        l.so = saltOf(q.field(13).asFloat(), l.natrium);
        recipeCodes << l.recipeCode;
        lines.push_back(std::move(l));
    }

    const QHash<QString, RecipeHead> heads = loadRecipeHeads(conn, recipeCodes);
    for (MenuLine& l : lines) {
        const auto it = heads.constFind(codeKey(l.recipeCode));
        if (it == heads.constEnd()) continue;
        l.recipeFound = true;
        l.recipeName = it->nev;
        l.allergens = it->allergens;
    }
    return lines;
}

// ---------------------------------------------------------------- warnings

const QString GatherWarnings::kBadMeal = QStringLiteral("Ismeretlen étkezés, a sor kimaradt:");
const QString GatherWarnings::kMissingRecipe =
    QStringLiteral("Nincs ilyen recept, a tárolt név nyomtatva, allergének nélkül:");
const QString GatherWarnings::kUnknownAllergen = QStringLiteral("Ismeretlen allergénkód, helyette „ism.” nyomtatva:");

void GatherWarnings::noteLine(const MenuLine& line, const AllergenNames& names) {
    if (!line.validMeal()) {
        add(kBadMeal, QStringLiteral("%1 „%2” %3").arg(hu::shortDate(line.date), line.mealText.trimmed(),
                                                       line.dishName().trimmed()));
        return;
    }
    const QString code = line.recipeCode.trimmed();
    const QString recipe = (code.isEmpty() ? QStringLiteral("(nincs receptkód)") : code) + QLatin1Char(' ') +
                           line.dishName().trimmed();
    if (!line.recipeFound) {
        add(kMissingRecipe, recipe);
        return;
    }
    for (const QString& a : line.allergens)
        if (!names.knows(a)) add(kUnknownAllergen, QStringLiteral("%1 (%2)").arg(a.trimmed(), recipe));
}

void GatherWarnings::add(const QString& heading, const QString& item) {
    for (Section& s : m_sections)
        if (s.heading == heading) {
            if (!s.items.contains(item)) s.items << item;
            return;
        }
    m_sections.push_back({heading, {item}});
}

QStringList GatherWarnings::items(const QString& heading) const {
    for (const Section& s : m_sections)
        if (s.heading == heading) return s.items;
    return {};
}

QString GatherWarnings::text() const {
    QStringList out{QStringLiteral("Az étlap néhány sora nem a tárolt adatok szerint nyomtatható.")};
    for (const Section& s : m_sections) {
        out << QString() << s.heading;
        for (const QString& item : s.items)
            out << QStringLiteral("  ") + item;
    }
    return out.join(QLatin1Char('\n'));
}

void GatherWarnings::show() const {
    if (!isEmpty()) ui::showWarning(text());
}

} // namespace menuprint
