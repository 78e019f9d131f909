// The preview shows the pages that print: the same texts, broken into the
// same lines and cut by the same boxes, at any zoom, as the PDF.
#include "platform/report/exporters.h"
#include "platform/report/preview.h"
#include "platform/report/renderer.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A paint device that keeps the texts drawn on it within the clip, and
// where their baselines start (mm from the paper's corner).
class TextRecorder : public QPaintDevice {
  public:
    struct Drawn {
        QString text;
        QPointF at;
    };
    // `originPx` is where the paper's corner lands, `pxPerMm` its scale.
    TextRecorder(QPointF originPx, double pxPerMm) : m_engine(this), m_origin(originPx), m_px(pxPerMm) {}
    QPaintEngine* paintEngine() const override { return const_cast<Engine*>(&m_engine); }
    std::vector<Drawn> drawn;

  protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 20000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 20000 * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

  private:
    class Engine : public QPaintEngine {
      public:
        explicit Engine(TextRecorder* owner) : QPaintEngine(QPaintEngine::AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            QPainter* painter = this->painter();
            if (painter->hasClipping() && !painter->clipBoundingRect().contains(p)) return;
            const QPointF device = painter->combinedTransform().map(p);
            m_owner->drawn.push_back({item.text(), (device - m_owner->m_origin) / m_owner->m_px});
        }
        Type type() const override { return QPaintEngine::User; }

      private:
        TextRecorder* m_owner;
    };
    Engine m_engine;
    QPointF m_origin;
    double m_px;
};

// A menu cell that just holds its dishes and nine allergens, a long number,
// a wrapped note and a right-aligned code: what a menu print and a list put
// on a page.
report::Document menuPage() {
    report::Report r;
    r.title = "Étlap";
    auto& d = r.detail();
    report::TextStyle dish{"Times New Roman", 8, true, false, false, Qt::black};
    report::TextStyle allergen{"Times New Roman", 7, false, false, false, QColor(255, 0, 0)};
    std::vector<report::TextRun> runs = {
        {"Gyümölcssaláta tejszínhabbal ", dish},
        {"(Glutén,Tojás,Tej, laktóz,Halak,Zeller,Mustár,Szezám,Szója,Földimogyoró)", allergen},
        {"\rTejbegríz (Alsó tag.) ", dish},
        {"(Tej, laktóz,Glutén)", allergen}};
    report::PageItem probe;
    probe.runs = runs;
    probe.wordWrap = true;
    probe.rect = QRectF(0, 0, 38, 1);
    // The box is exactly as tall as its text: a line taller on screen would be cut.
    const double tight = report::textHeight(probe);
    report::Element& cell = d.richText(runs, {0, 0, 38, tight});
    cell.name = "cella";
    d.memo("Egy adag mennyisége = 3 dkg, a tálalás előtt hűtve, citromlével meglocsolva", {45, 0, 40, 20})
        .name = "megjegyzes";
    d.expression([] { return 5.58286666666667; }, {90, 0, 17, 5}, QString(), Qt::AlignRight).name =
        "osszesen";
    d.expression([] { return QStringLiteral("00100000281"); }, {110, 0, 14, 5}, QString(), Qt::AlignRight)
        .name = "kod";
    EXPECT_TRUE(r.prepare());
    return r.takeDocument();
}

std::vector<TextRecorder::Drawn> printed(const report::Document& doc) {
    const double px = 1200 / 25.4; // as the PDF draws
    TextRecorder rec(QPointF(0, 0), px);
    QPainter p(&rec);
    report::drawPage(p, doc, 0, px);
    p.end();
    return rec.drawn;
}

QStringList joinedTexts(const std::vector<TextRecorder::Drawn>& drawn) {
    QStringList out;
    for (const auto& d : drawn)
        out << d.text;
    return out;
}

TEST(PreviewPrint, ThePreviewShowsWhatThePdfPrintsAtEveryZoom) {
    const report::Document doc = menuPage();
    const std::vector<TextRecorder::Drawn> pdf = printed(doc);
    // Lines are drawn one by one: compare the texts without their breaks.
    const QString all = joinedTexts(pdf).join(QString()).remove(' ');
    EXPECT_TRUE(all.contains("Szója,Földimogyoró)")) << all.toStdString();
    EXPECT_TRUE(all.contains("citromlévelmeglocsolva"));
    EXPECT_TRUE(all.contains("5,583"));
    EXPECT_TRUE(all.contains("00100000281"));

    report::PreviewDialog preview(doc);
    preview.setWindowState(Qt::WindowNoState);
    preview.resize(900, 700);
    preview.show();
    QApplication::processEvents();
    auto* area = preview.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    for (double zoom : {0.37, 0.5, 0.75, 1.0, 1.6}) {
        SCOPED_TRACE(zoom);
        preview.setZoom(zoom);
        QApplication::processEvents();
        QWidget* view = area->widget();
        const double px = zoom * view->logicalDpiX() / 25.4;
        TextRecorder rec(QPointF(12, 12), px); // the page lies 12 px into the grey desk
        view->render(&rec);
        const std::vector<TextRecorder::Drawn> shown = rec.drawn;
        EXPECT_EQ(joinedTexts(shown), joinedTexts(pdf));
        ASSERT_EQ(shown.size(), pdf.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_NEAR(shown[i].at.x(), pdf[i].at.x(), 0.05) << pdf[i].text.toStdString();
            EXPECT_NEAR(shown[i].at.y(), pdf[i].at.y(), 0.05) << pdf[i].text.toStdString();
        }
    }
    preview.close();

    // And the PDF file itself holds every allergen.
    ASSERT_TRUE(report::writePdf(doc, "etlap_elonezet.pdf"));
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    QProcess p;
    p.start(tool, {"-enc", "UTF-8", "etlap_elonezet.pdf", "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression("\\s"));
    EXPECT_TRUE(text.contains("Szója,Földimogyoró)")) << text.toStdString();
}

} // namespace

namespace {

// Only a text that needs more room than its box is cut: one that fits is
// drawn whole, in the PDF and at every zoom of the preview alike.
TEST(PreviewPrint, OnlyTheTextThatOverflowsItsBoxIsCut) {
    report::Document doc;
    doc.pages.emplace_back();
    auto text = [&](const QString& name, const QString& s, QRectF rect, bool wrap) {
        report::PageItem it;
        it.name = name;
        it.text = s;
        it.rect = rect;
        it.wordWrap = wrap;
        doc.pages[0].items.push_back(it);
    };
    const QString words = "egy kettő három négy öt hat hét nyolc kilenc tíz tizenegy tizenkettő";
    text("kivago", words, {10, 10, 30, 4}, true);
    text("elfer", words, {10, 30, 30, 40}, true);
    text("sor", "Rántott sajt", {10, 80, 40, 5}, false);
    for (double px : {1200 / 25.4, 96 / 25.4 * 0.75}) {
        SCOPED_TRACE(px);
        TextRecorder rec(QPointF(0, 0), px);
        QPainter p(&rec);
        report::drawPage(p, doc, 0, px);
        p.end();
        QString cut, whole, line;
        for (const auto& d : rec.drawn) {
            if (d.at.y() < 20)
                cut += d.text;
            else if (d.at.y() < 75)
                whole += d.text;
            else
                line += d.text;
        }
        // Lines are drawn one by one: compare the texts without their breaks.
        const QString all = QString(words).remove(' ');
        cut.remove(' ');
        EXPECT_TRUE(!cut.isEmpty() && all.startsWith(cut)) << cut.toStdString();
        EXPECT_LT(cut.size(), all.size() / 2);
        EXPECT_EQ(whole.remove(' '), all);
        EXPECT_EQ(line, "Rántott sajt");
    }
}

} // namespace
