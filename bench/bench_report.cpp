// Report and spreadsheet figures.
//
// 1. A 3,000-row grouped list of about 50 pages, prepared (bands, groups,
//    sums, events) and written to PDF, against the same rows drawn directly
//    with a QPainter into a QPdfWriter in the same run. Goal: at most 2x.
// 2. 100,000 rows x 10 columns exported to .xlsx through TrXLSExport, and the
//    same export of 10,000 rows. Peak memory is measured in a child process
//    per size: the child fills its dataset, resets its peak resident size
//    (writing "5" to /proc/self/clear_refs sets VmHWM back to the current
//    VmRSS), runs the export and reports VmHWM minus the VmRSS it had just
//    before the export, i.e. the export's own peak growth. The dataset's
//    rows are not counted: they are the caller's. Goal: at most 1.5x the
//    memory for 10x the rows.
#include "components/controls/xlsexport.h"
#include "platform/db/memtable.h"
#include "platform/report/exporters.h"
#include "platform/report/formatter.h"
#include "platform/report/renderer.h"
#include "platform/report/report.h"
#include "support/harness.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <cstdio>
#include <cstring>

namespace {

const int kReportRows = 3000;
const int kPdfTurns = 9;

void fillLines(db::MemTable& t, int rows) {
    t.addField("MUNKASZAM", db::FieldType::String, 11);
    t.addField("CIKKSZAM", db::FieldType::String, 11);
    t.addField("NEV", db::FieldType::String, 40);
    t.addField("KESZLET", db::FieldType::Float);
    t.addField("EGYSEGAR", db::FieldType::Float);
    t.open();
    for (int i = 0; i < rows; ++i) {
        t.append();
        t.field("MUNKASZAM").setValue(QStringLiteral("M%1").arg(i / 100, 3, 10, QChar('0')));
        t.field("CIKKSZAM").setValue(QStringLiteral("%1").arg(100000 + i));
        t.field("NEV").setValue(QStringLiteral("Őszibarack befőtt %1").arg(i));
        t.field("KESZLET").setValue(1.25 + i % 17);
        t.field("EGYSEGAR").setValue(120.5 + i % 31);
        t.post();
    }
}

QVariant product(db::MemTable& t) {
    return t.field("KESZLET").asFloat() * t.field("EGYSEGAR").asFloat();
}

void declareList(report::Report& r, db::MemTable& t) {
    r.dataSet = &t;
    r.title = "Napi anyagkiszabatok";
    r.font.pointSize = 8;
    auto& ph = r.pageHeader();
    ph.label("Napsugár Óvoda", {0, 0, 60, 4.5}).font.bold = true;
    ph.label("1111 Budapest, Fő utca 1.", {0, 4.5, 60, 4.5});
    ph.systemData(report::SystemData::PageNumber, {80, 0, 30, 4.5}, QString(), Qt::AlignHCenter).font.bold =
        true;
    ph.label("   Konyhák    ", {130, 0, 60, 4.5}, Qt::AlignRight).font.bold = true;
    ph.label("anyagprogramja", {130, 4.5, 60, 4.5}, Qt::AlignRight);
    auto& title = ph.label("Napi anyagkiszabatok", {0, 10, 190, 7}, Qt::AlignHCenter);
    title.font.pointSize = 12;
    title.font.bold = true;
    auto& ch = r.columnHeader();
    for (auto [text, x, w] : {std::tuple{"Cikkszám", 0.0, 20.0},
                              {"Megnevezés", 22.0, 70.0},
                              {"Mennyiség", 95.0, 25.0},
                              {"Egységár", 122.0, 30.0},
                              {"Érték", 155.0, 35.0}})
        ch.label(text, {x, 0, w, 4.5}).font.bold = true;
    ch.hLine(0, 5, 190);
    auto& g = r.addGroup("msz", "MUNKASZAM");
    g.header().dataText("MUNKASZAM", {0, 0, 40, 4.5}).font.bold = true;
    g.footer().label("Munkaszám összesen:", {95, 0, 55, 4.5});
    g.footer()
        .aggregate(report::AggregateFunc::Sum, QString(), {155, 0, 35, 4.5}, "###,###,##0.00 Ft")
        .value = [&t] { return product(t); };
    auto& d = r.detail();
    d.dataText("CIKKSZAM", {0, 0, 20, 4});
    d.dataText("NEV", {22, 0, 70, 4});
    d.dataText("KESZLET", {95, 0, 25, 4}, "0.000", Qt::AlignRight);
    d.dataText("EGYSEGAR", {122, 0, 30, 4}, "0.00 Ft", Qt::AlignRight);
    d.expression([&t] { return product(t); }, {155, 0, 35, 4}, "###,###,##0.00 Ft", Qt::AlignRight);
    r.summary()
        .aggregate(report::AggregateFunc::Sum, QString(), {155, 0, 35, 4.5}, "###,###,##0.00 Ft")
        .value = [&t] { return product(t); };
    auto& pf = r.pageFooter();
    pf.systemData(report::SystemData::DateTime, {0, 0, 90, 4}, "Készült: ").font.pointSize = 7;
    pf.label("DomuSoft program  www.domusoft.hu", {100, 0, 90, 4}, Qt::AlignRight).font.pointSize = 7;
}

// The same rows drawn straight onto a PDF: the texts a list shows, 62 rows a
// page, with a header and a footer on every page.
int drawDirect(db::MemTable& t, const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(1200);
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    writer.setPageLayout(layout);
    QPainter p(&writer);
    const double mm = writer.resolution() / 25.4;
    const double scale = 1.0; // fonts in points at the writer's resolution
    QFont normal = report::fontFor({"Arial", 8 * scale});
    QFont bold = normal;
    bold.setBold(true);
    auto text = [&](const QFont& f, double x, double y, double w, const QString& s,
                    int align = Qt::AlignLeft) {
        p.setFont(f);
        p.drawText(QRectF((10 + x) * mm, y * mm, w * mm, 4.5 * mm), align, s);
    };
    int page = 0, onPage = 0;
    double y = 0;
    auto header = [&] {
        ++page;
        text(bold, 0, 10, 60, "Napsugár Óvoda");
        text(normal, 0, 14.5, 60, "1111 Budapest, Fő utca 1.");
        text(bold, 80, 10, 30, QString::number(page), Qt::AlignHCenter);
        text(bold, 130, 10, 60, "   Konyhák    ", Qt::AlignRight);
        text(normal, 130, 14.5, 60, "anyagprogramja", Qt::AlignRight);
        text(bold, 0, 20, 190, "Napi anyagkiszabatok", Qt::AlignHCenter);
        y = 28;
        for (auto [s, x, w] : {std::tuple{"Cikkszám", 0.0, 20.0},
                               {"Megnevezés", 22.0, 70.0},
                               {"Mennyiség", 95.0, 25.0},
                               {"Egységár", 122.0, 30.0},
                               {"Érték", 155.0, 35.0}})
            text(bold, x, y, w, s);
        p.drawLine(QPointF(10 * mm, (y + 5) * mm), QPointF(200 * mm, (y + 5) * mm));
        y += 5.5;
        text(normal, 0, 283, 90, "Készült: 2019.06.02. 10:00:00");
        text(normal, 100, 283, 90, "DomuSoft program  www.domusoft.hu", Qt::AlignRight);
        onPage = 0;
    };
    header();
    for (t.first(); !t.eof(); t.next()) {
        if (onPage == 62) {
            writer.newPage();
            header();
        }
        const double v = product(t).toDouble();
        text(normal, 0, y, 20, t.field("CIKKSZAM").asString());
        text(normal, 22, y, 70, t.field("NEV").asString());
        text(normal, 95, y, 25, report::formatFloat("0.000", t.field("KESZLET").asFloat()), Qt::AlignRight);
        text(normal, 122, y, 30, report::formatFloat("0.00 Ft", t.field("EGYSEGAR").asFloat()),
             Qt::AlignRight);
        text(normal, 155, y, 35, report::formatFloat("###,###,##0.00 Ft", v), Qt::AlignRight);
        y += 4;
        ++onPage;
    }
    return page;
}

long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Child: one export of `rows` rows; prints "rows seconds growth_kb".
int xlsxChild(int rows) {
    db::MemTable t;
    for (int c = 0; c < 5; ++c)
        t.addField(QStringLiteral("SZOVEG%1").arg(c), db::FieldType::String, 30);
    for (int c = 0; c < 5; ++c)
        t.addField(QStringLiteral("SZAM%1").arg(c), db::FieldType::Float);
    t.open();
    for (int r = 0; r < rows; ++r) {
        t.append();
        for (int c = 0; c < 5; ++c)
            t.field(c).setValue(QStringLiteral("Szöveg %1/%2").arg(r).arg(c));
        for (int c = 0; c < 5; ++c)
            t.field(5 + c).setValue(r * 0.25 + c);
        t.post();
    }
    TrXLSExport x;
    x.ExportFile = QDir::current().filePath(QStringLiteral("export_%1.xlsx").arg(rows));
    x.ActionAfter = aaNone;
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    const bool reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    const long before = reset ? statusKb("VmRSS:") : statusKb("VmHWM:");
    QElapsedTimer timer;
    timer.start();
    if (!x.ExportDBTable(&t, true)) return 1;
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long growth = statusKb("VmHWM:") - before;
    std::printf("%d %.6f %ld %d\n", rows, seconds, growth, reset ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QDir::setCurrent(bench::scratchDir());
    if (argc == 3 && std::strcmp(argv[1], "--xlsx-child") == 0) return xlsxChild(std::atoi(argv[2]));

    // 1. Report to PDF against direct drawing.
    db::MemTable lines;
    fillLines(lines, kReportRows);
    int pages = 0;
    int directPages = 0;
    // In turns, so that both sides meet the same state of the machine.
    const auto [reportTime, directTime] = bench::inTurns(
        [&] {
            report::Report r;
            declareList(r, lines);
            r.prepare();
            pages = r.document().pageCount();
            report::writePdf(r.document(), "lista.pdf");
        },
        [&] { directPages = drawDirect(lines, "kozvetlen.pdf"); }, kPdfTurns);
    bench::report(
        "report_pdf_3000_rows", reportTime, directTime, 2.0,
        {QStringLiteral("pages=%1").arg(pages), QStringLiteral("direct_pages=%1").arg(directPages)});

    // 2. xlsx export: time and peak memory growth, each size in its own process.
    auto child = [&](int rows, double* seconds, long* kb) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {"--xlsx-child", QString::number(rows)});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) return false;
        const QStringList v = QString::fromLatin1(p.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
        *seconds = v.value(1).toDouble();
        *kb = v.value(2).toLong();
        return true;
    };
    double small = 0, large = 0;
    long smallKb = 0, largeKb = 0;
    if (!child(10000, &small, &smallKb) || !child(100000, &large, &largeKb)) {
        std::printf("BENCH xlsx_export_memory failed\n");
        return 1;
    }
    const double memRatio = smallKb > 0 ? double(largeKb) / double(smallKb) : 0;
    std::printf("BENCH xlsx_export_memory ratio=%.2f goal=1.5 peak_growth_10k_kb=%ld peak_growth_100k_kb=%ld "
                "seconds_10k=%.3f seconds_100k=%.3f rows_per_s_100k=%.0f\n",
                memRatio, smallKb, largeKb, small, large, large > 0 ? 100000 / large : 0);
    std::fflush(stdout);
    return 0;
}
