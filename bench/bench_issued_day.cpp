// The day's issued materials (4.4.4) on a five-year kitchen whose last menu
// days were issued through the day menu editor (documents with a recipe and
// its portions on their heads): the busiest day's list made and laid out
// into its pages, against the same documents and lines (with their recipes'
// names) read by one plain SQL join through the C API in the same run. Beside
// the figure: the same list up to its preview window drawn, the way from the
// picker's OK to what the user sees.
#include "fixtures/gen_menu_issues.h"
#include "fixtures/generator.h"
#include "lists/napikiadaslistaelokalk.h"
#include "platform/db/server.h"
#include "platform/report/preview.h"
#include "support/harness.h"

#include <QApplication>

#include <cstdlib>
#include <optional>

namespace {

const int kSamples = 21;

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    db::Connection& conn = bench::openDatabase(QStringLiteral("bench_issued_day"), QDate(2019, 6, 28));
    const fixtures::KitchenSize size = bench::menuKitchen();
    bench::kitchen(conn, size, 23);
    const fixtures::MenuIssueCounts issued = fixtures::issueMenuDays(conn, size.lastDay);
    if (issued.documents == 0) std::abort();

    // The day with the most documents of a recipe.
    const QDate day =
        conn.scalar(QStringLiteral("SELECT DATUM FROM mszkifej WHERE RECEPT <> '' GROUP BY DATUM "
                                   "ORDER BY COUNT(*) DESC, DATUM DESC LIMIT 1"))
            .toDate();
    if (!day.isValid()) std::abort();
    const QString dayText = day.toString(QStringLiteral("yyyy.MM.dd"));

    std::optional<bench::RawClient> raw(std::in_place, "bench_issued_day");
    const QByteArray join = "SELECT SQL_NO_CACHE h.KOD, h.RECEPT, h.ADAGSZAM, h.AVNEV, r.NEV, "
                            "l.CIKKSZAM, l.NEV, l.KESZLET, l.MEGYSEG "
                            "FROM mszkifej h LEFT JOIN mktet l ON l.KOD = h.KOD "
                            "LEFT JOIN receptfej r ON r.KOD = h.RECEPT "
                            "WHERE h.DATUM = '" +
                            day.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + "' ORDER BY h.KOD, l.id";
    size_t rows = 0;
    auto read = [&] { rows = raw->select(join).rows; };
    int pages = 0, lines = 0;
    auto list = [&] {
        Tnapikiadaslistautokalk l(day, dayText);
        if (!l.report().prepare()) std::abort();
        const report::Document& doc = l.report().document();
        pages = doc.pageCount();
        lines = 0;
        for (const char* name : {"l_cikk", "r_cikk"})
            for (const report::PageItem* item : doc.findAll(QString::fromLatin1(name)))
                if (!item->text.isEmpty()) ++lines;
    };
    read();
    list();
    // Every line read is printed once.
    const int withLines =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mszkifej h JOIN mktet l ON l.KOD = h.KOD "
                                   "WHERE h.DATUM = ?"),
                    {day})
            .toInt();
    if (lines != withLines || rows < size_t(withLines) || pages == 0) std::abort();
    const auto [made, base] = bench::inTurns(list, read, kSamples);
    const double shown = bench::medianSeconds(
        [&] {
            Tnapikiadaslistautokalk l(day, dayText);
            if (!l.report().prepare()) std::abort();
            report::PreviewDialog preview(l.report().document());
            preview.setWindowState(Qt::WindowMaximized);
            preview.show();
            preview.grab();
        },
        5);
    const int documents =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mszkifej WHERE DATUM = ?"), {day}).toInt();
    bench::report("lists_issued_of_day", made, base, 2,
                  {QStringLiteral("day=%1").arg(dayText), QStringLiteral("documents=%1").arg(documents),
                   QStringLiteral("lines=%1").arg(lines), QStringLiteral("pages=%1").arg(pages),
                   QStringLiteral("to_preview_s=%1").arg(shown, 0, 'f', 4)});
    raw.reset(); // before the server stops
    conn.close();
    db::Server::stop();
    return 0;
}
