// Weekly menu print figures, over five years of menu lines of twelve work
// numbers (nine lines a day each: every meal, lunch twice).
//
// 1. menu_week_gather: one week of one work number read by the gathering
//    core (lines, recipe heads, allergen codes), against the same lines
//    and recipe heads read with one bare SELECT through the C API in the
//    same run. Goal: at most 2x.
// 2. menu_blocks_pdf: one week printed in the nine new-style layouts
//    (gathering, block table, report, PDF), against a QPainter drawing the
//    same texts, lines and frames into PDFs. Goal: at most 2x.
// 3. menu_fixed_pdf: one week printed in the four fixed-grid layouts and
//    the weekly CH and Cal print (gathering, its work table, report, PDF),
//    against a QPainter drawing the same texts, lines and frames. Goal: at
//    most 2x.
// 4. menu_dynamic_pdf: one week printed in the fourteen dynamic layouts,
//    plain and with highlighted allergens (gathering, cells, fitting the
//    dish boxes, report, PDF), against a QPainter drawing the same texts,
//    runs, lines and frames into PDFs. Goal: at most 2x.
#include "data/schema.h"
#include "menuprint/etlapnyom_plus.h"
#include "menuprint/etlapnyomkulsomsz.h"
#include "menuprint/etlapnyomkulsomsz_dinamikus.h"
#include "menuprint/etlapnyomkulsomsz_uj.h"
#include "menuprint/week_lines.h"
#include "platform/base/huformat.h"
#include "platform/db/dbthread.h"
#include "platform/db/server.h"
#include "platform/report/exporters.h"
#include "platform/report/renderer.h"
#include "platform/ui/modal.h"
#include "support/harness.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <mysql.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const int kWorkNumbers = 12;
const int kRecipes = 300;
const QDate kFirstDay(2015, 1, 5); // a Monday
const int kDays = 5 * 365 + 1;
const char* const kMeals[] = {"1 Reggeli", "2 Tizórai", "3 Ebéd ",       "3 Ebéd ", "4 Uzsonna",
                              "5 Vacsora", "6 Ebéd B ", "7 Utóvacsora ", "8 Ebéd C"};

QString workNumber(int i) {
    return QStringLiteral("%1%2").arg(QChar('A' + i)).arg(1, 4, 10, QChar('0'));
}
QString recipeCode(int i) {
    return QStringLiteral("%1").arg(i + 1, 5, 10, QChar('0'));
}

void fill(db::Connection& c) {
    // The program's own keys: a week's lines are found by day and work number.
    schema::ensureSchema(c);
    const char* allergens[] = {"Glutén", "Rák",        "Tojás",       "Hal",      "Földimogyoró",
                               "Szója",  "Tej",        "Diófélék",    "Zeller",   "Mustár",
                               "Szezám", "Kén-dioxid", "Csillagfürt", "Puhatestű"};
    for (int i = 0; i < 14; ++i)
        c.exec("INSERT INTO alergenek (KOD, ROVIDITES) VALUES (?, ?)",
               {QString::number(i + 1), QString::fromUtf8(allergens[i])});
    for (int i = 0; i < kWorkNumbers; ++i)
        c.exec("INSERT INTO munkaszamok (kod, nev) VALUES (?, ?)",
               {workNumber(i), QStringLiteral("Konyha %1").arg(i + 1)});
    QStringList rows;
    for (int i = 0; i < kRecipes; ++i)
        rows << QStringLiteral("('%1', 'Recept %2 paradicsomos káposztával', '%3', '%4', '')")
                    .arg(recipeCode(i))
                    .arg(i + 1)
                    .arg(i % 14 + 1)
                    .arg((i * 5) % 14 + 1);
    c.exec("INSERT INTO receptfej (KOD, NEV, ALER1, ALER2, ALER3) VALUES " + rows.join(','));
    rows.clear();
    int n = 0;
    for (int d = 0; d < kDays; ++d) {
        const QString day = kFirstDay.addDays(d).toString(QStringLiteral("yyyy-MM-dd"));
        for (int w = 0; w < kWorkNumbers; ++w)
            for (const char* meal : kMeals) {
                const int r = (n * 7919) % kRecipes;
                rows << QStringLiteral("('%1', '%2', '%3', '%4', 'Recept', %5, %6, %7, %8, 30, 5)")
                            .arg(day, workNumber(w), QString::fromUtf8(meal), recipeCode(r))
                            .arg(200 + n % 900)
                            .arg(n % 40)
                            .arg(0.5 + n % 3)
                            .arg(100 + n % 500);
                ++n;
                if (rows.size() == 2000) {
                    c.exec("INSERT INTO etlaptet (DATUM, MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV, ENERGIA, "
                           "ZSIR, SO, "
                           "T2, FEHERJE, CUKOR) VALUES " +
                           rows.join(','));
                    rows.clear();
                }
            }
    }
    if (!rows.isEmpty())
        c.exec("INSERT INTO etlaptet (DATUM, MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV, ENERGIA, ZSIR, SO, T2, "
               "FEHERJE, "
               "CUKOR) VALUES " +
               rows.join(','));
}

// Runs of styled text, a paragraph at each "\r", wrapped at the box's width.
void drawRuns(QPainter& p, const report::PageItem& it, const QRectF& r, double scale) {
    QString text;
    QList<QTextLayout::FormatRange> formats;
    auto paragraph = [&](double& y) {
        QTextLayout layout(text, report::fontFor(it.style), p.device());
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setFormats(formats);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(r.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        layout.draw(&p, r.topLeft());
        text.clear();
        formats.clear();
    };
    double y = 0;
    for (const report::TextRun& run : it.runs) {
        const QStringList parts = run.text.split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0) paragraph(y);
            QTextLayout::FormatRange f;
            f.start = int(text.size());
            f.length = int(parts[i].size());
            QFont font = report::fontFor(run.style);
            font.setPointSizeF(run.style.pointSize * scale);
            f.format.setFont(font);
            f.format.setForeground(run.style.color);
            formats << f;
            text += parts[i];
        }
    }
    paragraph(y);
}

// The same texts, lines and frames drawn straight with a QPainter.
void drawDocument(const report::Document& doc, QIODevice* device) {
    QPdfWriter writer(device);
    writer.setResolution(1200);
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(),
                       QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    writer.setPageLayout(layout);
    QPainter p(&writer);
    const double mm = writer.resolution() / 25.4;
    for (int page = 0; page < doc.pageCount(); ++page) {
        if (page > 0) writer.newPage();
        for (const report::PageItem& it : doc.pages[size_t(page)].items) {
            const QRectF r(it.rect.x() * mm, it.rect.y() * mm, it.rect.width() * mm, it.rect.height() * mm);
            switch (it.kind) {
            case report::ItemKind::Line:
                p.setPen(QPen(it.penColor, it.penWidth * mm));
                p.drawLine(QLineF(r.topLeft(), r.bottomRight()));
                break;
            case report::ItemKind::Rect:
                p.setPen(it.penWidth > 0 ? QPen(it.penColor, it.penWidth * mm) : QPen(Qt::NoPen));
                p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
                p.drawRect(r);
                p.setBrush(Qt::NoBrush);
                break;
            case report::ItemKind::Text: {
                if (it.background.isValid()) p.fillRect(r, it.background);
                if (!it.runs.empty()) {
                    drawRuns(p, it, r, 1200.0 / writer.logicalDpiY());
                    break;
                }
                QFont f = report::fontFor(it.style);
                f.setPointSizeF(it.style.pointSize * 1200 / writer.logicalDpiY());
                p.setFont(f);
                p.setPen(it.style.color);
                p.drawText(r, int(it.alignment) | (it.wordWrap ? Qt::TextWordWrap : 0), it.text);
                break;
            }
            case report::ItemKind::Picture:
                break;
            }
        }
    }
}

// The PDF is made in memory and written in one go: the least work that
// yields the file.
void drawDirect(const report::Document& doc, const QString& path) {
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        drawDocument(doc, &buffer);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) std::abort();
}

// Answers the prints' questions with Yes and lets their warnings pass.
class Answers : public ui::ModalHandler {
  public:
    int message(const ui::MessageRequest&) override { return QMessageBox::Yes; }
    int exec(QDialog&) override { return 0; }
    QString file(const ui::FileRequest&) override { return QString(); }
    bool printerDialog(QPrinter&) override { return false; }
    QColor color(const QColor&) override { return QColor(); }
};

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QDir::setCurrent(bench::scratchDir());
    db::Server::start();
    db::Connection& conn = db::Connection::main();
    conn.openEmbedded("bench_menuprint", true);
    fill(conn);
    const qint64 lines = conn.scalar("SELECT COUNT(*) FROM etlaptet").toLongLong();

    // 1. One week of one work number, 50 different weeks per run.
    const int kWeeks = 50;
    auto weekStart = [](int k) { return kFirstDay.addDays(7 * ((k * 37) % 250)); };
    int gathered = 0;
    auto gatherWeeks = [&] {
        gathered = 0;
        for (int k = 0; k < kWeeks; ++k) {
            menuprint::WeekRequest request;
            request.from = weekStart(k);
            request.to = request.from.addDays(6);
            request.workNumber = workNumber(k % kWorkNumbers).left(3);
            gathered += int(menuprint::gatherWeek(conn, request).size());
        }
    };

    MYSQL* mysql = nullptr;
    db::DbThread::instance().call([&] {
        mysql = mysql_init(nullptr);
        mysql_options(mysql, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
        mysql_real_connect(mysql, nullptr, nullptr, nullptr, "bench_menuprint", 0, nullptr, 0);
        mysql_set_character_set(mysql, "utf8mb4");
    });
    // Each week's SELECT reaches the server as every statement of the
    // program does, in one call on the database thread.
    int fetched = 0;
    auto selectWeeks = [&] {
        fetched = 0;
        for (int k = 0; k < kWeeks; ++k) {
            const QDate from = weekStart(k);
            // The same lines with their recipe heads, as the core yields
            // them, by the same key and the same exact work-number test.
            const QString code = workNumber(k % kWorkNumbers).left(3);
            const QByteArray sql =
                QStringLiteral(
                    "SELECT e.id, e.DATUM, e.MUNKASZAM, e.ETKNAPSZAK, e.RECEPTKOD, e.NEV, e.KESZLET, "
                    "e.ENERGIA, e.ZSIR, e.KOLESZTERI, e.FEHERJE, e.SZENHIDRAT, e.CUKOR, e.SO, e.TELE_ZSIR, "
                    "e.TRAN_ZSIR, e.T1, e.T2, r.id, r.KOD, r.NEV, r.ALER1, r.ALER2, r.ALER3, r.ALER4, "
                    "r.ALER5, r.ALER6, r.ALER7, r.ALER8, r.ALER9, r.ME_1ADAG, r.MEGYSEG "
                    "FROM etlaptet e FORCE INDEX (datum_munkaszam) "
                    "LEFT JOIN receptfej r ON r.KOD = e.RECEPTKOD "
                    "WHERE e.DATUM BETWEEN '%1' AND '%2' AND LEFT(e.MUNKASZAM, 3) = '%3' AND "
                    "CONVERT(RTRIM(LOWER(LEFT(e.MUNKASZAM, 3))) USING utf8mb4) COLLATE utf8mb4_bin = "
                    "CONVERT(RTRIM(LOWER('%3')) USING utf8mb4) COLLATE utf8mb4_bin "
                    "ORDER BY e.DATUM, e.id")
                    .arg(from.toString(Qt::ISODate), from.addDays(6).toString(Qt::ISODate), code)
                    .toUtf8();
            db::DbThread::instance().call([&] {
                if (mysql_real_query(mysql, sql.constData(), sql.size())) std::abort();
                MYSQL_RES* res = mysql_store_result(mysql);
                while (MYSQL_ROW row = mysql_fetch_row(res))
                    if (row[0]) ++fetched;
                mysql_free_result(res);
            });
        }
    };
    // Run in turns, so that both meet the same load of the machine.
    const auto [core, raw] = bench::inTurns(gatherWeeks, selectWeeks, 11);
    db::DbThread::instance().call([&] { mysql_close(mysql); });
    bench::report("menu_week_gather", core, raw, 2,
                  {QStringLiteral("menu_lines=%1").arg(lines), QStringLiteral("weeks=%1").arg(kWeeks),
                   QStringLiteral("lines_gathered=%1").arg(gathered),
                   QStringLiteral("lines_fetched=%1").arg(fetched),
                   QStringLiteral("per_week_us=%1").arg(core / kWeeks * 1e6, 0, 'f', 0)});

    // 2. One week in the nine layouts to PDF.
    const QDate monday = kFirstDay.addDays(7 * 120);
    const menuprint::WeekChoice week{hu::shortDate(monday), hu::shortDate(monday.addDays(6)),
                                     workNumber(3).left(3) + QStringLiteral(" Konyha 4")};
    std::vector<report::Document> docs;
    int pages = 0;
    auto printLayouts = [&] {
        docs.clear();
        pages = 0;
        for (const menuprint::NewStyleMember& m : menuprint::newStyleMembers()) {
            Tetlapnyomkulsomsz_uj p(m, week);
            p.szamlanyomtatas.prepare();
            if (!report::writePdf(p.szamlanyomtatas.document(), m.form + QStringLiteral(".pdf")))
                std::abort();
            pages += p.szamlanyomtatas.document().pageCount();
            docs.push_back(p.szamlanyomtatas.takeDocument());
        }
    };
    auto drawLayouts = [&] {
        for (size_t i = 0; i < docs.size(); ++i)
            drawDirect(docs[i], QStringLiteral("kozvetlen%1.pdf").arg(i));
    };
    printLayouts(); // warms up and makes the documents that the drawing draws
    const auto [print, direct] = bench::interleavedMedians(printLayouts, drawLayouts, 7);
    bench::report("menu_blocks_pdf", print, direct, 2,
                  {QStringLiteral("layouts=%1").arg(docs.size()), QStringLiteral("pages=%1").arg(pages)});

    // 3. One week in the fixed-grid layouts and the weekly CH and Cal print to PDF.
    Answers answers;
    ui::setModalHandler(&answers);
    const menuprint::DayChoice day{hu::editDate(monday), workNumber(3)};
    auto printFixed = [&] {
        docs.clear();
        pages = 0;
        for (const menuprint::FixedGridMember& m : menuprint::fixedGridMembers()) {
            Tetlapnyomkulsomsz p(m, day);
            if (!report::writePdf(p.szamlanyomtatas.document(), m.form + QStringLiteral(".pdf")))
                std::abort();
            pages += p.szamlanyomtatas.document().pageCount();
            docs.push_back(p.szamlanyomtatas.takeDocument());
        }
        Tetlapnyom_plus plus(day);
        if (!plus.report().prepare() ||
            !report::writePdf(plus.report().document(), QStringLiteral("plus.pdf")))
            std::abort();
        pages += plus.report().document().pageCount();
        docs.push_back(plus.report().takeDocument());
    };
    printFixed();
    const auto [fixedPrint, fixedDirect] = bench::interleavedMedians(printFixed, drawLayouts, 7);
    bench::report("menu_fixed_pdf", fixedPrint, fixedDirect, 2,
                  {QStringLiteral("layouts=%1").arg(docs.size()), QStringLiteral("pages=%1").arg(pages)});

    // 4. One week in the fourteen dynamic layouts to PDF.
    int cutCells = 0;
    auto printDynamic = [&] {
        docs.clear();
        pages = 0;
        cutCells = 0;
        for (const menuprint::DynamicMember& m : menuprint::dynamicMembers()) {
            menus::PrintOptions o;
            for (int i = 0; i < m.rows; ++i)
                o.meals[size_t(i)] = true;
            o.date = monday.addDays(2);
            // The editor hands over the chosen work number's code and name.
            o.workNumber = workNumber(3);
            o.workNumberName = QStringLiteral("Konyha 4");
            Tetlapnyomkulsomsz_dinamikus p(m, o);
            if (!report::writePdf(p.szamlanyomtatas.document(), m.form + QStringLiteral(".pdf")))
                std::abort();
            pages += p.szamlanyomtatas.document().pageCount();
            cutCells += int(p.warnings().items(Tetlapnyomkulsomsz_dinamikus::kCutHeading).size());
            docs.push_back(p.szamlanyomtatas.takeDocument());
        }
    };
    // Fourteen short prints, each visiting the database thread: more turns
    // steady the figure on a busy machine.
    printDynamic();
    const auto [dynamicPrint, dynamicDirect] = bench::interleavedMedians(printDynamic, drawLayouts, 15);
    ui::setModalHandler(nullptr);
    bench::report("menu_dynamic_pdf", dynamicPrint, dynamicDirect, 2,
                  {QStringLiteral("layouts=%1").arg(docs.size()), QStringLiteral("pages=%1").arg(pages),
                   QStringLiteral("cut_cells=%1").arg(cutCells)});
    conn.close();
    db::Server::stop();
    return 0;
}
