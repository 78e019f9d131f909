#include "common/settings.h"
#include "common/listframe.h"
#include "platform/db/memtable.h"
#include "platform/report/preview.h"
#include "platform/ui/printer.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

// A small list declared on the frame: title, captions, data and a total.
class SampleList : public ListFrame {
  public:
    SampleList() {
        setTitle("Napi anyagkiszabatok");
        rows.addField("KOD", db::FieldType::String, 5);
        rows.addField("ERTEK", db::FieldType::Float);
        rows.open();
        report().dataSet = &rows;
        caption("Kód", {0, captionTop(), 30, 5});
        caption("Érték", {100, captionTop(), 40, 5}, Qt::AlignRight);
        captionRule(captionTop() + 5.5);
        report().detail().dataText("KOD", {0, 0, 30, 5}).name = "kod";
        report().detail().dataText("ERTEK", {100, 0, 40, 5}, "###,###,##0.00 Ft", Qt::AlignRight);
        report().summary().aggregate(report::AggregateFunc::Sum, "ERTEK", {100, 0, 40, 5}, "0.00").name =
            "total";
    }
    void add(const QString& kod, double v) {
        rows.append();
        rows.field("KOD").setValue(kod);
        rows.field("ERTEK").setValue(v);
        rows.post();
    }
    int runs = 0;
    db::MemTable rows;

  protected:
    bool beforePrint() override {
        ++runs;
        return true;
    }
};

class ListFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = {session::current().tulajnev, session::current().tulajcim, session::current().tulajvaros,
                 session::current().lablecszoveg};
    }
    void TearDown() override {
        session::current().tulajnev = saved[0];
        session::current().tulajcim = saved[1];
        session::current().tulajvaros = saved[2];
        session::current().lablecszoveg = saved[3];
    }
    QStringList saved;
};

TEST_F(ListFrameTest, FrameTextsComeFromSettingsWhenPrinting) {
    SampleList list;
    list.add("A1", 1234.5);
    list.add("A2", 10);
    list.setDayText(" 2019.06.02");
    // Values set after the list was declared are the ones printed.
    session::current().tulajnev = "Napsugár Óvoda";
    session::current().tulajcim = "Fő utca 1.";
    session::current().tulajvaros = "1111 Budapest";
    session::current().lablecszoveg = QString("Lábléc szövege ").repeated(12); // longer than one line
    list.setAddress(ListFrame::Address::Both);
    list.report().setPrintTime(QDateTime(QDate(2019, 6, 3), QTime(8, 0, 0)));
    ASSERT_TRUE(list.report().prepare());
    const report::Document& doc = list.report().document();
    ASSERT_EQ(doc.pageCount(), 1);
    auto text = [&](const char* name) {
        const report::PageItem* it = doc.find(0, name);
        return it ? it->text : QStringLiteral("<nincs>");
    };
    EXPECT_EQ(text("QRLabel6"), "Napsugár Óvoda");
    EXPECT_EQ(text("QRLabel16"), "1111 Budapest");
    EXPECT_EQ(text("QRLabel8"), "Fő utca 1.");
    EXPECT_EQ(text("QRLprcim"), session::current().fejlecszo1);
    EXPECT_EQ(text("QRLverzio"), session::current().fejlecszo2);
    EXPECT_EQ(text("mraktarszam"), "Napi anyagkiszabatok");
    EXPECT_EQ(text("QRLabel2"), " 2019.06.02"); // unchanged, blank kept
    EXPECT_EQ(text("oldalszam"), "1");
    EXPECT_EQ(text("nyomtatva"), "Készült: 2019.06.03. 8:00:00");
    EXPECT_EQ(text("lablec"), session::current().lablecszoveg);
    // A long footer line wraps inside the page instead of losing its start.
    const report::PageItem* footer = doc.find(0, "lablec");
    EXPECT_GT(footer->rect.height(), 5.0); // two lines
    EXPECT_LE(footer->rect.bottom(), 297 - 10 + 1e-6);
    EXPECT_GE(footer->rect.left(), 10.0);
    EXPECT_EQ(text("total"), "1244,50");
    // Captions lie under the frame texts and above the first row.
    EXPECT_GT(doc.find(0, "kod")->rect.top(), doc.find(0, "QRLabel2")->rect.bottom());
    EXPECT_EQ(list.runs, 1);

    // A landscape list with the maker's line and a date stamp.
    SampleList wide;
    wide.setLandscape(true);
    wide.setAddress(ListFrame::Address::Street);
    wide.setFooter(ListFrame::Footer::MakerLine, "Készült:", ListFrame::Stamp::Date);
    wide.report().setPrintTime(QDateTime(QDate(2019, 6, 3), QTime(8, 0, 0)));
    ASSERT_TRUE(wide.report().prepare());
    const report::Document& w = wide.report().document();
    EXPECT_TRUE(w.landscape);
    EXPECT_EQ(w.find(0, "QRLabel16")->text, "Fő utca 1.");
    EXPECT_EQ(w.find(0, "QRLabel8"), nullptr);
    EXPECT_EQ(w.find(0, "lablec")->text, session::footerText());
    EXPECT_EQ(w.find(0, "nyomtatva")->text, "Készült:2019.06.03.");
    EXPECT_NEAR(w.find(0, "QRLprcim")->rect.right(), 297 - 10, 1e-6);
    // An empty list still prints a page with its frame.
    EXPECT_EQ(w.pageCount(), 1);
    EXPECT_NE(w.find(0, "mraktarszam"), nullptr);
}

// The preview is shown maximised through the modal seam; printing and a
// second preview reuse the prepared pages.
TEST_F(ListFrameTest, PreviewAndPrintThroughTheSeams) {
    ScriptedModal modal;
    SampleList list;
    for (int i = 0; i < 80; ++i)
        list.add(QStringLiteral("K%1").arg(i), i);
    bool maximised = false;
    int pages = 0;
    modal.onDialog = [&](QDialog& dlg) {
        auto* preview = dynamic_cast<report::PreviewDialog*>(&dlg);
        if (!preview) return int(QDialog::Rejected);
        maximised = preview->windowState() & Qt::WindowMaximized;
        pages = preview->document().pageCount();
        preview->setPage(pages - 1);
        EXPECT_EQ(preview->currentPage(), pages - 1);
        EXPECT_FALSE(preview->action("next")->isEnabled());
        modal.files.push_back("mentett.html");
        EXPECT_TRUE(preview->save());
        // The other three formats of the save dialog; no name means PDF.
        for (const char* name : {"mentett", "mentett.csv", "mentett.xlsx"}) {
            modal.files.push_back(name);
            EXPECT_TRUE(preview->save()) << name;
        }
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(list.preview());
    EXPECT_TRUE(maximised);
    EXPECT_GE(pages, 2);
    for (const char* name : {"mentett.html", "mentett.pdf", "mentett.csv", "mentett.xlsx"})
        EXPECT_GT(QFile(name).size(), 100) << name;
    EXPECT_EQ(modal.dialogCount, 1);

    QPrinter& printer = ui::appPrinter();
    const QPrinter::OutputFormat format = printer.outputFormat();
    const QString file = printer.outputFileName();
    printer.setOutputFormat(QPrinter::PdfFormat);
    modal.files.push_back("nyomtatott.pdf");
    EXPECT_TRUE(list.print());
    printer.setOutputFileName(file);
    printer.setOutputFormat(format);
    EXPECT_GT(QFile("nyomtatott.pdf").size(), 1000);
    ASSERT_TRUE(list.preview());
    EXPECT_EQ(list.runs, 1); // prepared once for all three
}

class WorkNumberNames : public DbTest {};

TEST_F(WorkNumberNames, FirstThreeCharactersOfBothCodes) {
    conn->exec(
        "CREATE TABLE munkaszamok (id INT AUTO_INCREMENT PRIMARY KEY, kod VARCHAR(11), nev VARCHAR(40))");
    conn->exec("INSERT INTO munkaszamok (kod, nev) VALUES ('A0101', 'hosszú kód'), ('a01', 'Óvoda'), "
               "('A01', 'második'), ('B02 ', 'Iskola'), ('1', 'egy'), ('K001', 'Konyha')");
    ListFrame frame;
    const std::pair<const char*, const char*> cases[] = {
        {"A01", "hosszú kód"},    // the first row in table order sharing the three characters
        {"a01xyz", "hosszú kód"}, // any case, any length of the printed code
        {"K001", "Konyha"},       // a stored code longer than three characters
        {"K00", "Konyha"},
        {"b02", "Iskola"}, // trailing blanks of the code ignored
        {"C03", ""},       // no such code: empty name
        {"10", ""},        // no prefix match: "1" is not "10"
        {"", ""},
    };
    for (const auto& [code, name] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(frame.workNumberName(code), QString(name));
    }
}

} // namespace
