/*
 * Sums the use of each material group by age group and prints it as a landscape list. collect()
 * loads the groups, lets collectAgeGroups walk either the menus or the issue documents, and hands
 * the sums to writeAccumulators. The report does not print from memory: its query reads the
 * accumulator columns of anyagcsoportok, so these must be written before the query is opened. The
 * lists of the family share those columns, and each run overwrites the figures of the one before.
 */
#include "lists/norms/agegroup_lists.h"

#include "common/code_key.h"
#include "common/list_support.h"
#include "lists/precalc.h"
#include "platform/base/huformat.h"
#include "platform/db/dbthread.h"
#include "platform/db/query.h"
#include "platform/db/tablelock.h"
#include "platform/ui/modal.h"

#include <algorithm>

using lists::kRow;
using report::Band;
using report::Element;

namespace norms {

const QString kSkippedValueLines =
    QStringLiteral("Az alábbi tételek mértékegységéhez nincs grammban megadott súly, ezért kimaradtak:");

QString unparseableMessage(const QString& workNumberName) {
    return QStringLiteral("Feldolgozhatatlan munkaszám.") + workNumberName + QLatin1Char('\r') +
           QStringLiteral("Lehetséges variációk: 0-3,3-6,7-10,11-14,15-18,19-60,60f") + QLatin1Char('\r') +
           QStringLiteral("A fentiek közül valamelyiknek szereplenie kell a munkaszám megnevezésében.") +
           QStringLiteral("Az eredmény nem használható a hiba kijavításáig.");
}

namespace {

// Adds one source line: its figure goes to every selected column of the
// article's group. A line of an unknown article or group adds nothing.
struct Adder {
    const AgeGroupRun& run;
    const Articles& articles;
    const MaterialGroups& groups;
    AgeGroupResult& out;

    void add(const QString& article, double quantity, const QString& unit, double divisor,
             const std::vector<int>& columns, const QString& where) {
        const ArticleFacts* a = articles.find(article);
        if (!a) return;
        const int g = groups.indexOf(a->fokszam);
        if (g < 0) return;
        // The quantity is divided before it is converted, so waste and price apply to the share
        // and not to the whole line: 10 with a divisor of 50 goes on as 0.2 in the line's unit.
        const double net = afterWaste(grams(quantity / divisor, unit, *a), *a);
        double figure = net;
        if (run.figure == Figure::Value) {
            const std::optional<double> v = value(net, *a);
            if (!v) {
                // The text carries the article's own unit, not that of the line. Equal texts are
                // kept once, so an article that fails twice in one recipe and day is listed once.
                const QString c = where + QLatin1Char(' ') + article.trimmed() + QStringLiteral(" (") +
                                  a->megyseg.trimmed() + QLatin1Char(')');
                if (!out.skipped.contains(c)) out.skipped << c;
                return;
            }
            figure = *v;
        }
        // Each column gets the whole figure, not a share of it: 12 for a work number with columns
        // 1 and 2 adds 12 to both.
        for (int c : columns)
            out.sums[size_t(g)][size_t(c)] += figure;
    }
};

// Menus are divided by their own portions in every case; the run's perPortion and feedingDays are
// not read here. The columns of a work number are kept by its code key, so its name is parsed once
// however many menus it has.
void fromMenus(db::Connection& conn, const AgeGroupRun& run, Adder& adder, AgeGroupResult& out) {
    const precalc::Expansion e =
        precalc::expand(conn, precalc::Selection::range(run.from, run.to), precalc::variants::needList);
    const lists::WorkNumberNames names(conn);
    QHash<QString, std::vector<int>> columnsOf;
    for (const precalc::MenuNeed& m : e.menuLines) {
        // This test comes before the age check, so a work number without an age token does not
        // stop the walk while its menus have no need lines.
        if (m.lines.empty()) continue;
        const QString key = codes::codeKey(m.workNumber);
        auto it = columnsOf.find(key);
        if (it == columnsOf.end()) it = columnsOf.insert(key, ageColumnsOf(names.name(m.workNumber)));
        if (it->empty()) {
            // The walk ends here; what was counted until now prints.
            out.stopped = true;
            out.stopMessage = unparseableMessage(names.name(m.workNumber));
            return;
        }
        const double divisor = portionDivisor(m.adagszam);
        for (const precalc::NeedLine& n : m.lines)
            adder.add(n.article, n.recipeQuantity, n.unit, divisor, *it,
                      m.dayKey + QLatin1Char(' ') + m.recipe);
    }
}

// Works in two passes: the heads of the period give each document its work number and portions,
// then the lines of those documents are added with the divisor of their head.
void fromIssues(db::Connection& conn, const AgeGroupRun& run, Adder& adder) {
    struct Head {
        QString kod, avkod;
        double adagszam = 0;
    };
    const db::ResultPtr h = conn.select(
        QStringLiteral("SELECT KOD, AVKOD, ADAGSZAM FROM mszkifej WHERE DATUM BETWEEN ? AND ? ORDER BY id"),
        {run.from, run.to});
    QHash<QString, Head> heads; // a number's first head speaks for it
    // Rows come in id order, so of two heads with one number, ids 5 and 9, the portions and work
    // number of 5 are used.
    for (size_t i = 0; i < h->rowCount(); ++i) {
        const QString key = codes::codeKey(h->value(i, 0).toString());
        if (heads.contains(key)) continue;
        heads.insert(key, {h->value(i, 0).toString(), h->value(i, 1).toString(), h->value(i, 2).toDouble()});
    }
    if (heads.isEmpty()) return;
    // DISTINCT lets a line come once even if several heads carry its KOD; a plain join to the
    // heads would count it once for each of them.
    const db::ResultPtr l = conn.select(
        QStringLiteral(
            "SELECT l.KOD, l.CIKKSZAM, l.KESZLET, l.MEGYSEG FROM (SELECT DISTINCT KOD FROM mszkifej "
            "WHERE DATUM BETWEEN ? AND ?) u STRAIGHT_JOIN mktet l ON l.KOD = u.KOD"),
        {run.from, run.to});
    const lists::WorkNumberNames names(conn);
    QHash<QString, std::vector<int>> columnsOf;
    for (size_t i = 0; i < l->rowCount(); ++i) {
        const auto head = heads.constFind(codes::codeKey(l->value(i, 0).toString()));
        if (head == heads.constEnd()) continue;
        const QString wn = codes::codeKey(head->avkod);
        auto it = columnsOf.find(wn);
        if (it == columnsOf.end()) it = columnsOf.insert(wn, ageColumnsOf(names.name(head->avkod)));
        // A work number without a token adds nothing, silently.
        if (it->empty()) continue;
        // Values are always divided by the portions, and by the feeding days when there are some:
        // a portion divisor of 40 with 5 days gives 200, with 0 days 40. Grams follow perPortion;
        // without it the divisor stays 1 and the full quantity counts.
        double divisor = 1;
        if (run.figure == Figure::Value) {
            divisor = portionDivisor(head->adagszam) * (run.feedingDays > 0 ? run.feedingDays : 1);
        } else if (run.perPortion) {
            divisor = portionDivisor(head->adagszam);
        }
        adder.add(l->value(i, 1).toString(), l->value(i, 2).toDouble(), l->value(i, 3).toString(), divisor,
                  *it, head->kod);
    }
}

} // namespace

AgeGroupResult collectAgeGroups(db::Connection& conn, const AgeGroupRun& run, const MaterialGroups& groups) {
    AgeGroupResult out;
    // One zeroed entry for each material group, in the order of groups.rows(). It must be sized
    // before the walk, because the adder indexes it without a check.
    out.sums.assign(groups.rows().size(), {});
    const Articles articles(conn);
    Adder adder{run, articles, groups, out};
    if (run.source == Source::Menus)
        fromMenus(conn, run, adder, out);
    else
        fromIssues(conn, run, adder);
    return out;
}

// Sums and group rows are paired by index alone, so result must have been collected with the same
// groups.
void writeAccumulators(db::Connection& conn, const MaterialGroups& groups, const AgeGroupResult& result) {
    const QStringList columns = accumulatorColumns();
    QStringList zero, set;
    // The reset covers every name of accumulatorColumns(), while the sums go to the first
    // kAgeColumns of them; these must therefore stand first, in the order of the age columns.
    for (const QString& c : columns)
        zero << c + QStringLiteral(" = 0");
    for (int i = 0; i < kAgeColumns; ++i)
        set << columns.at(i) + QStringLiteral(" = ?");
    db::DbThread::instance().call([&] {
        db::TableLock lock(conn, {QStringLiteral("anyagcsoportok")});
        // Having no WHERE, this clears every row, which is what allows the loop below to pass over
        // groups whose sums are all zero.
        conn.exec(QStringLiteral("UPDATE anyagcsoportok SET ") + zero.join(QStringLiteral(", ")));
        for (size_t g = 0; g < result.sums.size() && g < groups.rows().size(); ++g) {
            const auto& s = result.sums[g];
            if (std::all_of(s.begin(), s.end(), [](double v) { return v == 0; })) continue;
            QVariantList params;
            for (double v : s)
                params << v;
            params << groups.rows()[g].id;
            conn.exec(QStringLiteral("UPDATE anyagcsoportok SET ") + set.join(QStringLiteral(", ")) +
                          QStringLiteral(" WHERE id = ?"),
                      params);
        }
    });
}

} // namespace norms

// Members without collectOnPrint collect here; for the others result() stays empty until
// beforePrint runs. layout() needs m_groups to exist, as it hands the query to the report.
AgeGroupList::AgeGroupList(const Member& member, const Params& params) : m_member(member), m_params(params) {
    setLandscape(true);
    setDayText(params.dayText);
    const bool issues = member.source == norms::Source::Issues;
    setFooter(issues ? Footer::MakerLine : Footer::FooterLine, QStringLiteral("Készült:"));
    const QString title = QString::fromUtf8(member.title);
    setTitle(member.titlePrefix ? params.feedingDaysText + QLatin1Char(' ') + title : title);
    m_groups = std::make_unique<db::Query>(
        QStringLiteral("SELECT KOD, NEV, SZEAR, F3_6, G3_6, F7_14, G7_14, G15_18, G19_60, G60F FROM "
                       "anyagcsoportok ORDER BY KOD, id"),
        QVariantList());
    if (!member.collectOnPrint) collect();
    layout();
}

// Defined here because the header only declares db::Query, and the unique_ptr needs the full type
// to delete it.
AgeGroupList::~AgeGroupList() = default;

void AgeGroupList::collect() {
    db::Connection& c = db::Connection::main();
    const norms::MaterialGroups groups(c);
    norms::AgeGroupRun run;
    run.source = m_member.source;
    run.figure = m_member.figure;
    run.from = m_params.from;
    run.to = m_params.to;
    run.perPortion = m_params.perPortion;
    run.feedingDays = m_params.feedingDays;
    m_result = norms::collectAgeGroups(c, run, groups);
    // Written even when the walk stopped, so the list prints the part counted until then.
    norms::writeAccumulators(c, groups, m_result);
    if (m_result.stopped) ui::showMessage(m_result.stopMessage);
    if (!m_result.skipped.isEmpty())
        ui::showMessage(norms::kSkippedValueLines + QStringLiteral("\n\n") +
                        m_result.skipped.join(QLatin1Char('\n')));
}

bool AgeGroupList::beforePrint() {
    if (m_member.collectOnPrint) collect();
    // The query is closed and opened again so that a repeated print reads the accumulators as they
    // are now.
    if (m_groups->isActive()) m_groups->close();
    m_groups->open();
    return true;
}

void AgeGroupList::layout() {
    report::Report& r = report();
    r.dataSet = m_groups.get();
    const bool issues = m_member.source == norms::Source::Issues;
    const bool money = m_member.figure == norms::Figure::Value;
    const double y = captionTop();
    const double w = pageWidth();
    if (m_member.subtitle)
        r.pageHeader()
            .label(QString::fromUtf8(m_member.subtitle), {0, y - kRow - 0.5, w, kRow}, Qt::AlignHCenter)
            .name = QStringLiteral("alcim");
    if (money && !issues)
        r.pageHeader().label(QStringLiteral("értéke"), {0, y, 40, kRow}).name = QStringLiteral("ertekeszo");
    caption(QStringLiteral("Anyagcsoportok  és megnevezései"), {0, y + kRow, 80, kRow});
    if (!money) caption(QStringLiteral("egységár"), {82, y + kRow, 20, kRow}, Qt::AlignRight);
    // Indexed by age column, so the order must match norms::ageColumns() and there must be a text
    // for each of the kAgeColumns.
    static const char* const ages[] = {"0-3 éves",     "3-6 éves",     "7 10 éves",   "11 14 éves",
                                       "15 - 18 éves", "19 - 60 éves", "60 év felett"};
    // The age columns share the width right of 105 equally: a w of 280 and seven columns give a
    // step of 25, of which 23 is used and 2 is the gap.
    const double x0 = 105, step = (w - x0) / norms::kAgeColumns;
    const QString unit = money ? QStringLiteral("( Ft)") : QStringLiteral("( g)");
    for (int i = 0; i < norms::kAgeColumns; ++i) {
        const QString text = issues && i == 1 ? QStringLiteral("4-6 éves") : QString::fromUtf8(ages[i]);
        caption(text, {x0 + i * step, y + kRow, step - 2, kRow}, Qt::AlignRight);
        caption(unit, {x0 + i * step, y + 2 * kRow, step - 2, kRow}, Qt::AlignRight);
    }
    captionRule(y + 3 * kRow + 0.5);
    r.pageHeader().height = y + 3 * kRow + 1.5;

    const QString mask = issues ? QStringLiteral("0.00") : QStringLiteral("0");
    Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    d.height = kRow;
    d.dataText(QStringLiteral("KOD"), {0, 0, 12, kRow}).name = QStringLiteral("kod");
    d.dataText(QStringLiteral("NEV"), {14, 0, 66, kRow}).name = QStringLiteral("nev");
    if (!money)
        d.dataText(QStringLiteral("SZEAR"), {82, 0, 20, kRow}, issues ? mask : QStringLiteral("0.00"),
                   Qt::AlignRight)
            .name = QStringLiteral("szear");
    for (int i = 0; i < norms::kAgeColumns; ++i) {
        const QString field = QString::fromLatin1(norms::ageColumns()[size_t(i)].column);
        d.dataText(field, {x0 + i * step, 0, step - 2, kRow}, mask, Qt::AlignRight).name = field.toLower();
    }
    Band& sum = r.summary();
    // Gram lists end with just the rule; money lists need room below it for the totals.
    sum.height = money ? kRow + 2 : 1;
    sum.hLine(0, 0.5, w, 0.3);
    if (money)
        for (int i = 0; i < norms::kAgeColumns; ++i) {
            const QString field = QString::fromLatin1(norms::ageColumns()[size_t(i)].column);
            Element& t = sum.aggregate(report::AggregateFunc::Sum, field, {x0 + i * step, 1, step - 2, kRow},
                                       QStringLiteral("0."));
            t.name = QStringLiteral("ossz_") + field.toLower();
            t.font.bold = true;
        }
}
