/*
 * Computes headcounts and money per work number and meal for a date range and prints them as one
 * of three norm lists. A collect function reads the register, the menus or the issues into a
 * NormRun; writeScratch then stores its figures in munkaszamok, and the report's query reads them
 * back from there. Detail lines and column sums come from that query, while the single figures at
 * the foot are computed from m_run, so both must stem from the same collect. The scratch columns
 * are shared by all three kinds, and each run overwrites the figures of the one before.
 */
#include "lists/norms/norm_lists.h"

#include "common/dolgozom.h"
#include "common/list_support.h"
#include "common/code_key.h"
#include "platform/base/huformat.h"
#include "platform/db/dbthread.h"
#include "platform/db/query.h"
#include "platform/db/tablelock.h"
#include "platform/ui/modal.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <map>

using lists::kRow;
using report::Band;
using report::Element;

namespace norms {

namespace {

// Returns the indexes of the meals whose mark occurs anywhere in the text, in meal order. The
// search is case-sensitive, and a text may name several meals or none.
std::vector<int> mealsOf(const QString& text, const char* const (&marks)[kMeals]) {
    std::vector<int> out;
    for (int m = 0; m < kMeals; ++m)
        if (text.contains(QString::fromUtf8(marks[m]))) out.push_back(m);
    return out;
}

// The work numbers with their norm prices; the scratch figures start at 0.
std::vector<NormRow> workNumbers(db::Connection& conn, bool byCode) {
    const db::ResultPtr r = conn.select(
        QStringLiteral(
            "SELECT id, KOD, NEV, RNORMA, TNORMA, ENORMA, UNORMA, VNORMA FROM munkaszamok ORDER BY ") +
        (byCode ? QStringLiteral("KOD, id") : QStringLiteral("id")));
    std::vector<NormRow> rows;
    for (size_t i = 0; i < r->rowCount(); ++i) {
        NormRow n;
        n.id = r->value(i, 0).toLongLong();
        n.kod = r->value(i, 1).toString();
        n.nev = r->value(i, 2).toString();
        // Columns 3 to 7 are the norms in meal order; changing the SELECT list shifts them.
        for (int m = 0; m < kMeals; ++m)
            n.norma[size_t(m)] = r->value(i, 3 + m).toDouble();
        rows.push_back(std::move(n));
    }
    return rows;
}

// The row of each whole code: the first one.
QHash<QString, size_t> rowIndex(const std::vector<NormRow>& rows) {
    QHash<QString, size_t> idx;
    // Figures of a code that occurs twice all go to its first row in the given order; the later
    // rows stay at 0.
    for (size_t i = 0; i < rows.size(); ++i)
        if (!idx.contains(codes::codeKey(rows[i].kod))) idx.insert(codes::codeKey(rows[i].kod), i);
    return idx;
}

// Per work number and day: the largest portions and the money of each meal.
struct DayFigures {
    std::array<double, kMeals> most{}, money{};
};

void addDays(std::vector<NormRow>& rows, const std::map<std::pair<size_t, QDate>, DayFigures>& days) {
    // Adds each day's largest headcount to the period. With 50 portions on one day and 40 on the
    // next, fo grows by 90.
    for (const auto& [k, d] : days)
        for (int m = 0; m < kMeals; ++m) {
            rows[k.first].fo[size_t(m)] += d.most[size_t(m)];
            rows[k.first].ft[size_t(m)] += d.money[size_t(m)];
        }
}

} // namespace

std::vector<int> mealsOfMenuText(const QString& etknapszak) {
    // The marks "Reg" and "Eb" need their capital, while the others leave out the first letter:
    // "Reggeli, Uzsonna" gives meals 0 and 3.
    static const char* const marks[kMeals] = {"Reg", "rai", "Eb", "zso", "acs"};
    return mealsOf(etknapszak, marks);
}

std::vector<int> mealsOfIssueText(const QString& bizszam) {
    // All five marks leave out the start of the word, so "Ebéd" and "ebéd" both give meal 2
    // through "éd".
    static const char* const marks[kMeals] = {"egg", "rai", "éd", "zso", "acs"};
    return mealsOf(bizszam, marks);
}

double NormRow::ertek() const {
    double s = 0;
    for (double v : ft)
        s += v;
    return s;
}

double NormRow::nftErtek() const {
    double s = 0;
    for (int m = 0; m < kMeals; ++m)
        s += nft(m);
    return s;
}

// Sums the typed register rows as they stand. Several rows of one work number on one day add up
// here, unlike in the two other collectors, which take the day's largest headcount.
NormRun collectFromRegister(db::Connection& conn, const QDate& from, const QDate& to) {
    NormRun run{from, to, workNumbers(conn, true), {}, 0};
    const QHash<QString, size_t> idx = rowIndex(run.rows);
    const db::ResultPtr r = conn.select(
        QStringLiteral(
            "SELECT MUNKASZAM, REGGELI_FO, TIZORAI_FO, EBED_FO, UZSONNA_FO, VACSORA_FO, REGGELI_FT, "
            "TIZORAI_FT, EBED_FT, UZSONNA_FT, VACSORA_FT FROM munkaszam_letszam_elok WHERE DATUM BETWEEN "
            "? AND ? ORDER BY DATUM, id"),
        {from, to});
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const auto it = idx.constFind(codes::codeKey(r->value(i, 0).toString()));
        if (it == idx.constEnd()) continue; // a work number no longer kept
        NormRow& row = run.rows[*it];
        for (int m = 0; m < kMeals; ++m) {
            // The five headcounts start at column 1 and the five amounts at column 6, both in meal
            // order.
            const double fo = r->value(i, 1 + m).toDouble(), ft = r->value(i, 6 + m).toDouble();
            row.fo[size_t(m)] += fo;
            // The register holds an amount per head: 20 people at 450 add 9000 to the money.
            row.ft[size_t(m)] += ft * fo;
        }
    }
    // The sum covers the whole period and is not split by work number. SUM over no rows is NULL,
    // which becomes 0.
    run.felhertek =
        conn.scalar(QStringLiteral("SELECT SUM(KESZLET * EGYSEGAR) FROM mktet WHERE DATUM BETWEEN ? AND ?"),
                    {from, to})
            .toDouble();
    return run;
}

// Prices menu lines by their recipe and gathers them per work number, day and meal. Prices that
// differ from the recipe's are also written back to the menu lines, so collecting changes etlaptet
// as well as reading it.
NormRun collectFromMenus(db::Connection& conn, const QDate& from, const QDate& to) {
    NormRun run{from, to, workNumbers(conn, false), {}, 0};
    const QHash<QString, size_t> idx = rowIndex(run.rows);
    QHash<QString, double> recipePrice; // the first head of a code
    {
        const db::ResultPtr h =
            conn.select(QStringLiteral("SELECT KOD, EGYSEGAR FROM receptfej ORDER BY id"));
        for (size_t i = 0; i < h->rowCount(); ++i) {
            const QString k = codes::codeKey(h->value(i, 0).toString());
            // Ordered by id, so the first head of a code sets its price; heads without a code are
            // left out, so a line with no recipe code finds no price.
            if (!k.isEmpty() && !recipePrice.contains(k)) recipePrice.insert(k, h->value(i, 1).toDouble());
        }
    }
    const db::ResultPtr l = conn.select(
        QStringLiteral(
            "SELECT id, MUNKASZAM, DATUM, ETKNAPSZAK, RECEPTKOD, NEV, KESZLET, EGYSEGAR FROM etlaptet "
            "WHERE DATUM BETWEEN ? AND ? ORDER BY KOD, id"),
        {from, to});
    std::map<std::pair<size_t, QDate>, DayFigures> days;
    std::vector<std::pair<qint64, double>> repriced;
    for (size_t i = 0; i < l->rowCount(); ++i) {
        const auto it = idx.constFind(codes::codeKey(l->value(i, 1).toString()));
        // A line whose work number is not in munkaszamok is passed over without being reported.
        if (it == idx.constEnd()) continue;
        double price = l->value(i, 7).toDouble();
        const QString recipe = l->value(i, 4).toString();
        const auto p = recipePrice.constFind(codes::codeKey(recipe));
        // An unpriced line is reported but still counts, with the price stored on it. The text is
        // built from day, work number, recipe and name, so equal lines appear once.
        if (p == recipePrice.constEnd()) {
            // Only a recipe found by its whole code prices a line.
            const QString c = l->value(i, 2).toDate().toString(QStringLiteral("yyyy.MM.dd")) +
                              QLatin1Char(' ') + l->value(i, 1).toString().trimmed() + QLatin1Char(' ') +
                              recipe.trimmed() + QLatin1Char(' ') + l->value(i, 5).toString().trimmed();
            if (!run.problems.contains(c)) run.problems << c;
        } else if (*p != price) {
            // The recipe's price is used for this run at once; the stored line is noted here and
            // updated after the loop.
            price = *p;
            repriced.push_back({l->value(i, 0).toLongLong(), price});
        }
        const double portions = l->value(i, 6).toDouble();
        DayFigures& d = days[{*it, l->value(i, 2).toDate()}];
        for (int m : mealsOfMenuText(l->value(i, 3).toString())) {
            // Lines of the same meal are dishes for the same people, so portions take the maximum
            // while money adds up. 50 portions at 120 and 45 at 80 give 50 people and 6000 + 3600
            // = 9600.
            d.most[size_t(m)] = std::max(d.most[size_t(m)], portions);
            d.money[size_t(m)] += portions * price;
        }
    }
    addDays(run.rows, days);
    // Without a changed price neither the database thread nor the table lock is needed.
    if (!repriced.empty())
        db::DbThread::instance().call([&] {
            db::TableLock lock(conn, {QStringLiteral("etlaptet")});
            for (const auto& [id, price] : repriced)
                conn.exec(QStringLiteral("UPDATE etlaptet SET EGYSEGAR = ? WHERE id = ?"), {price, id});
        });
    return run;
}

// Takes headcount and value from the issue documents' heads, with the meal read from the BIZSZAM
// text. The value is the document's own SZAMLFT, so no portion count is multiplied in.
NormRun collectFromIssues(db::Connection& conn, const QDate& from, const QDate& to) {
    NormRun run{from, to, workNumbers(conn, false), {}, 0};
    const QHash<QString, size_t> idx = rowIndex(run.rows);
    const db::ResultPtr h =
        conn.select(QStringLiteral("SELECT KOD, AVKOD, DATUM, BIZSZAM, ADAGSZAM, SZAMLFT FROM "
                                   "mszkifej WHERE DATUM BETWEEN ? AND ? ORDER BY DATUM, id"),
                    {from, to});
    std::map<std::pair<size_t, QDate>, DayFigures> days;
    for (size_t i = 0; i < h->rowCount(); ++i) {
        const auto it = idx.constFind(codes::codeKey(h->value(i, 1).toString()));
        if (it == idx.constEnd()) continue;
        const QString bizszam = h->value(i, 3).toString();
        const std::vector<int> meals = mealsOfIssueText(bizszam);
        // Without a meal there is no column to put the figures in, so the document is left out of
        // the totals and reported by its code and text.
        if (meals.empty()) {
            run.problems << kUnknownMeal + h->value(i, 0).toString() + QLatin1Char(' ') + bizszam;
            continue;
        }
        DayFigures& d = days[{*it, h->value(i, 2).toDate()}];
        const double portions = h->value(i, 4).toDouble(), value = h->value(i, 5).toDouble();
        for (int m : meals) {
            // Several documents for one meal on one day count its people once: 30 and 25 portions
            // give 30, while their values add up.
            d.most[size_t(m)] = std::max(d.most[size_t(m)], portions);
            d.money[size_t(m)] += value;
        }
    }
    addDays(run.rows, days);
    return run;
}

void writeScratch(db::Connection& conn, const NormRun& run) {
    // One statement: the work numbers with figures take theirs, every other
    // one zeros. Its text depends only on how many have figures, so it is
    // prepared once a session and bound each time.
    std::vector<const NormRow*> taken;
    for (const NormRow& r : run.rows)
        for (int m = 0; m < kMeals; ++m)
            if (r.fo[size_t(m)] != 0 || r.ft[size_t(m)] != 0) {
                // One nonzero figure is enough, and the break keeps a row from being taken twice.
                taken.push_back(&r);
                break;
            }
    QString whens;
    // Each row taken adds one id and value pair to every CASE, so the same text serves all ten
    // fields.
    for (size_t i = 0; i < taken.size(); ++i)
        whens += QStringLiteral(" WHEN ? THEN ?");
    QStringList set;
    QVariantList params;
    for (int m = 0; m < kMeals; ++m)
        for (const char* s : {"_FO", "_FT"}) {
            const QString field = mealFields()[size_t(m)] + QLatin1String(s);
            // A CASE without a single WHEN is not valid SQL, so with no figures at all each field
            // is simply set to 0.
            if (taken.empty()) {
                set << field + QStringLiteral(" = 0");
                continue;
            }
            set << field + QStringLiteral(" = CASE id") + whens + QStringLiteral(" ELSE 0 END");
            // The third character tells "_FO" from "_FT" and picks headcount or money.
            const bool people = s[2] == 'O';
            // Parameters are positional: for each field in the order of set, the id and value of
            // each taken row. Three rows make 10 * 3 * 2 = 60 parameters, and reordering either
            // loop would bind figures to the wrong field.
            for (const NormRow* r : taken)
                params << r->id << (people ? r->fo[size_t(m)] : r->ft[size_t(m)]);
        }
    const QString update = QStringLiteral("UPDATE munkaszamok SET ") + set.join(QStringLiteral(", "));
    if (taken.empty())
        conn.exec(update);
    else
        conn.execPrepared(update, params);
}

} // namespace norms

// Sets the headings, builds the query that prints munkaszamok and lays out the bands. The query
// computes norm money as norm times headcount in SQL, so its rows are right only after
// writeScratch has stored this run's figures.
NormList::NormList(Kind kind, const QDate& from, const QDate& to, const QString& fromText,
                   const QString& toText)
    : m_kind(kind), m_from(from), m_to(to) {
    setLandscape(true);
    setAddress(Address::Street);
    setFooter(kind == Kind::Register ? Footer::MakerLine : Footer::FooterLine, QStringLiteral("Készült:"));
    setTitle(kind == Kind::Register ? QStringLiteral("Normaszámitás")
             : kind == Kind::Menus
                 ? QStringLiteral("Normaszámitás előkalkuláció alapján")
                 : QStringLiteral("Normaszámítás ( bevitt létszám kiadási bizonylatok alapján )"));
    setDayText(rangeText(fromText, toText));
    QStringList cols{QStringLiteral("KOD"), QStringLiteral("NEV")};
    QStringList ft, nft;
    for (int m = 0; m < norms::kMeals; ++m) {
        const QString f = norms::mealFields()[size_t(m)];
        cols << f + QStringLiteral("_FO") << f + QStringLiteral("_FT");
        ft << f + QStringLiteral("_FT");
        const QString n = norms::normFields()[size_t(m)] + QStringLiteral(" * ") + f + QStringLiteral("_FO");
        cols << n + QStringLiteral(" AS ") + f.toLower() + QStringLiteral("_nft");
        nft << n;
    }
    cols << QStringLiteral("(") + ft.join(QStringLiteral(" + ")) + QStringLiteral(") AS ertek");
    cols << QStringLiteral("(") + nft.join(QStringLiteral(" + ")) + QStringLiteral(") AS nft_ertek");
    // Norm money less actual money, so a positive figure means that less was spent than the norm
    // allows.
    cols << QStringLiteral("(") + nft.join(QStringLiteral(" + ")) + QStringLiteral(") - (") +
                ft.join(QStringLiteral(" + ")) + QStringLiteral(") AS ertekres");
    m_rows = std::make_unique<db::Query>(
        QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM munkaszamok ORDER BY ") +
            (kind == Kind::Register ? QStringLiteral("KOD, id") : QStringLiteral("id")),
        QVariantList());
    // Menus and issues are collected once, here, and their figures stay fixed for the life of the
    // list; the register is collected in beforePrint instead.
    if (kind != Kind::Register) collect();
    layout();
}

NormList::~NormList() = default;

void NormList::collect() {
    db::Connection& c = db::Connection::main();
    WaitBox wait;
    wait.progress(QStringLiteral("Normaösszesítő"));
    switch (m_kind) {
    case Kind::Register:
        m_run = norms::collectFromRegister(c, m_from, m_to);
        break;
    case Kind::Menus:
        m_run = norms::collectFromMenus(c, m_from, m_to);
        break;
    case Kind::Issues:
        m_run = norms::collectFromIssues(c, m_from, m_to);
        break;
    }
    // Must come before m_rows is opened, since the query reads the figures from munkaszamok and
    // not from m_run.
    norms::writeScratch(c, m_run);
    if (!m_run.problems.isEmpty()) {
        // Problems do not stop the list: they are shown in one message, and printing goes on with
        // the figures collected.
        const QString heading = m_kind == Kind::Issues ? norms::kUnknownMeal : norms::kUnpricedLines;
        ui::showMessage(heading + QStringLiteral("\n\n") + m_run.problems.join(QLatin1Char('\n')));
    }
}

bool NormList::beforePrint() {
    // The register is read again for each print, so headcounts typed since the last one are
    // included.
    if (m_kind == Kind::Register) collect();
    // An open query would go on showing the rows it fetched before the scratch figures were
    // written.
    if (m_rows->isActive()) m_rows->close();
    m_rows->open();
    return true;
}

// Looks at the collected figures and not at the query, which returns each work number even when
// all its figures are 0. A consumption value alone is enough to make the list worth printing.
bool NormList::hasRows() const {
    if (m_run.felhertek != 0) return true;
    for (const norms::NormRow& row : m_run.rows)
        for (int m = 0; m < norms::kMeals; ++m)
            if (row.fo[size_t(m)] != 0 || row.ft[size_t(m)] != 0) return true;
    return false;
}

void NormList::layout() {
    report::Report& r = report();
    r.dataSet = m_rows.get();
    const double y = captionTop();
    const double w = pageWidth();
    // Menus and issues print two lines per work number, norm money above actual money; the
    // register prints actual money alone.
    const bool pair = m_kind != Kind::Register;
    const QString money = m_kind == Kind::Register ? QString() : QStringLiteral("###,###,##0.-");
    static const char* const meals[] = {"Reggeli", "Tízórai", "Ebéd", "Uzsonna", "Vacsora"};
    // Meal m starts at 70 + 36 * m, so the third meal is at 142, with 12 for the headcount and its
    // money from 155 in a width of 21. The total column starts after five meals, at 250, and takes
    // the rest of the page.
    const double x0 = 70, mw = 36;
    caption(QStringLiteral("Munkaszám"), {0, y, 68, kRow});
    caption(QStringLiteral("( Étkező csoport )"), {0, y + kRow, 68, kRow});
    for (int m = 0; m < norms::kMeals; ++m) {
        caption(QString::fromUtf8(meals[m]), {x0 + m * mw, y, mw - 2, kRow}, Qt::AlignHCenter);
        caption(QStringLiteral("Fő"), {x0 + m * mw, y + kRow, 12, kRow}, Qt::AlignRight);
        caption(QStringLiteral("Értéke"), {x0 + m * mw + 13, y + kRow, mw - 15, kRow}, Qt::AlignRight);
    }
    caption(m_kind == Kind::Issues ? QStringLiteral("Összesen") : QStringLiteral("Osszesen"),
            {x0 + 5 * mw, y + kRow, w - x0 - 5 * mw, kRow}, Qt::AlignRight);
    captionRule(y + 2 * kRow + 0.5);
    r.pageHeader().height = y + 2 * kRow + 1.5;

    Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    d.height = pair ? 2 * kRow + 2 : kRow;
    d.dataText(QStringLiteral("KOD"), {0, 0, 14, kRow}).name = QStringLiteral("kod");
    d.dataText(QStringLiteral("NEV"), {15, 0, 53, kRow}).name = QStringLiteral("nev");
    for (int m = 0; m < norms::kMeals; ++m) {
        const QString f = norms::mealFields()[size_t(m)];
        d.dataText(f + QStringLiteral("_FO"), {x0 + m * mw, 0, 12, kRow}, QString(), Qt::AlignRight).name =
            f.toLower() + QStringLiteral("_fo");
        // The upper line carries the norm money when there are two lines; the actual money then
        // goes below it in the same column.
        Element& v = d.dataText(pair ? f.toLower() + QStringLiteral("_nft") : f + QStringLiteral("_FT"),
                                {x0 + m * mw + 13, 0, mw - 15, kRow}, money, Qt::AlignRight);
        v.name = pair ? f.toLower() + QStringLiteral("_nft") : f.toLower() + QStringLiteral("_ft");
        v.font.bold = pair;
        if (pair)
            d.dataText(f + QStringLiteral("_FT"), {x0 + m * mw + 13, kRow + 1, mw - 15, kRow}, money,
                       Qt::AlignRight)
                .name = f.toLower() + QStringLiteral("_ft");
    }
    // Follows the same choice as the meal columns, so the total is the sum of the figures to its
    // left.
    Element& total = d.dataText(pair ? QStringLiteral("nft_ertek") : QStringLiteral("ertek"),
                                {x0 + 5 * mw, 0, w - x0 - 5 * mw, kRow}, money, Qt::AlignRight);
    total.name = pair ? QStringLiteral("nft_ertek") : QStringLiteral("ertek");
    if (pair) {
        d.label(m_kind == Kind::Menus ? QStringLiteral("Receptúra szerinti költségkalkuláció")
                                      : QStringLiteral("Tényleges felhasználás"),
                {15, kRow + 1, 53, kRow});
        d.dataText(QStringLiteral("ertek"), {x0 + 5 * mw, kRow + 1, w - x0 - 5 * mw, kRow}, money,
                   Qt::AlignRight)
            .name = QStringLiteral("ertek");
        d.rect({14, kRow + 0.5, w - 14, kRow + 1}, 0.1);
    }

    // Totals from the numbers, never from printed text.
    Band& s = r.summary();
    s.hLine(0, 0.5, w, 0.3);
    const QString totalMask = pair ? money : QStringLiteral("0.");
    auto sum = [&](const QString& field, const QRectF& box, const QString& name) {
        Element& e = s.aggregate(report::AggregateFunc::Sum, field, box, totalMask);
        e.name = name;
        e.font.bold = true;
    };
    // Top of the next summary row; row and single each move it on, so the order of the calls below
    // is the order on paper.
    double line = 1;
    auto row = [&](const QString& label, bool heads, const QString& suffix, const QString& totalField,
                   const QString& prefix) {
        s.label(label, {0, line, 68, kRow}).font.bold = true;
        for (int m = 0; m < norms::kMeals; ++m) {
            const QString f = norms::mealFields()[size_t(m)];
            if (heads) {
                Element& h = s.aggregate(report::AggregateFunc::Sum, f + QStringLiteral("_FO"),
                                         {x0 + m * mw, line, 12, kRow}, QStringLiteral("0."));
                h.name = prefix + f.toLower() + QStringLiteral("_fo");
                h.font.bold = true;
            }
            // Norm fields are computed aliases in lower case, while the _FT fields keep the
            // table's spelling. The prefix keeps element names apart when two total rows are
            // printed.
            sum(suffix == QLatin1String("_nft") ? f.toLower() + suffix : f + suffix,
                {x0 + m * mw + 13, line, mw - 15, kRow}, prefix + f.toLower() + suffix.toLower());
        }
        sum(totalField, {x0 + 5 * mw, line, w - x0 - 5 * mw, kRow}, prefix + totalField);
        line += kRow + 1;
    };
    auto single = [&](const QString& label, const QString& name, std::function<QVariant()> value) {
        s.label(label, {0, line, 68, kRow}).font.bold = true;
        // Starts 40 left of the total column and ends at the same right edge, so larger amounts
        // fit and still line up.
        Element& e = s.expression(std::move(value), {x0 + 5 * mw - 40, line, w - x0 - 5 * mw + 40, kRow},
                                  pair ? money : QStringLiteral("%9.0N"), Qt::AlignRight);
        e.name = name;
        e.font.bold = true;
        line += kRow + 1;
    };
    // Sums one NormRow method over the work numbers. It captures only this and is copied into the
    // expressions below, because they are evaluated while printing, when the locals of layout are
    // gone.
    auto totalOf = [this](double (norms::NormRow::*f)() const) {
        double t = 0;
        for (const norms::NormRow& r : m_run.rows)
            t += (r.*f)();
        return t;
    };
    switch (m_kind) {
    case Kind::Register:
        row(QStringLiteral("Összesen:"), true, QStringLiteral("_FT"), QStringLiteral("ertek"),
            QStringLiteral("ossz_"));
        single(QStringLiteral("Felhasználás"), QStringLiteral("felhasznalas"),
               [this] { return QVariant(hu::roundHalfEven(m_run.felhertek)); });
        // The register's money less the period's consumption, so it turns negative when more was
        // used than the headcounts bring in.
        single(QStringLiteral("Egyenleg"), QStringLiteral("egyenleg"),
               [this, totalOf] { return QVariant(totalOf(&norms::NormRow::ertek) - m_run.felhertek); });
        break;
    case Kind::Menus:
        row(QStringLiteral("Receptura szerint összesen:"), true, QStringLiteral("_FT"),
            QStringLiteral("ertek"), QStringLiteral("ossz_"));
        single(QStringLiteral("Norma szerinti"), QStringLiteral("norma_ossz"),
               [totalOf] { return QVariant(totalOf(&norms::NormRow::nftErtek)); });
        // With norm money of 50000 and recipe costs of 46500 the balance is 3500; costs above the
        // norm make it negative.
        single(QStringLiteral("Egyenleg"), QStringLiteral("egyenleg"), [totalOf] {
            return QVariant(totalOf(&norms::NormRow::nftErtek) - totalOf(&norms::NormRow::ertek));
        });
        break;
    case Kind::Issues:
        row(QStringLiteral("Norma összesen:"), true, QStringLiteral("_nft"), QStringLiteral("nft_ertek"),
            QStringLiteral("norma_"));
        // Headcounts are left out of this second row, as they would only repeat those of the norm
        // row above.
        row(QStringLiteral("Tényleges felhasználás"), false, QStringLiteral("_FT"), QStringLiteral("ertek"),
            QStringLiteral("tenyl_"));
        single(QStringLiteral("Különbözet"), QStringLiteral("kulonbozet"), [totalOf] {
            return QVariant(totalOf(&norms::NormRow::nftErtek) - totalOf(&norms::NormRow::ertek));
        });
        break;
    }
    // Set last, because the number of rows differs by kind and line is now below the last of them.
    s.height = line + 1;
}
