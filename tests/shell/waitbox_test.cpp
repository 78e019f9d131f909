// The wait box as long operations drive it: shown for the operation and
// hidden whatever ends it, in front of a modal window while input is held
// back, and its problem list shown until the user closes it.
#include "common/dolgozom.h"
#include "support/scripted_modal.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class WaitBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dolgozom.set(&box);
        ASSERT_TRUE(box.runCreate());
    }
    void TearDown() override { dolgozom.set(nullptr); }
    Tdolgozom box;
};

TEST_F(WaitBoxTest, ShownForTheOperationAndHiddenWhateverEndsIt) {
    for (const WaitBox::Input input : {WaitBox::Input::Open, WaitBox::Input::HeldBack}) {
        const bool heldBack = input == WaitBox::Input::HeldBack;
        SCOPED_TRACE(heldBack ? "input held back" : "input open");
        try {
            WaitBox wait(QStringLiteral("1/2. "), input);
            EXPECT_TRUE(box.isVisible());
            EXPECT_EQ(box.mitcsinalok->text(), "1/2. ");
            EXPECT_EQ(box.windowModality(), heldBack ? Qt::ApplicationModal : Qt::NonModal);
            wait.progress(QStringLiteral("A011 Sertéshús"), 3, 7);
            EXPECT_EQ(box.mitcsinalok->text(), "A011 Sertéshús");
            EXPECT_EQ(box.ScrollBar1->value(), 3);
            EXPECT_EQ(box.ScrollBar1->maximum(), 7);
            wait.reporter()(QStringLiteral("B001 Só"));
            EXPECT_EQ(box.mitcsinalok->text(), "B001 Só");
            throw std::runtime_error("a failed step");
        } catch (const std::runtime_error&) {
        }
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.windowModality(), Qt::NonModal);
    }
    // A long run shows a few of its rows a second, and always its last.
    WaitBox wait;
    wait.step(QStringLiteral("row 1"), 1, 3);
    wait.step(QStringLiteral("row 3"), 3, 3);
    EXPECT_EQ(box.mitcsinalok->text(), "row 3");
    EXPECT_EQ(box.ScrollBar1->value(), 3);
}

TEST_F(WaitBoxTest, TheProblemListStaysUntilClosedAndTheBoxComesBackAsDesigned) {
    ScriptedModal modal;
    QString label, listed;
    int height = 0;
    modal.dialogs.push_back([&](QDialog& d) {
        EXPECT_EQ(&d, &box);
        label = box.mitcsinalok->text();
        listed = box.Memo1->toPlainText();
        height = box.height();
        box.okbuttonClick();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(showProblemList(QStringLiteral("Ismeretlen alapanyag.\nA sor ár nélkül maradt."),
                                {QStringLiteral("A099 Nincs ilyen"), QStringLiteral("A098 Ez sincs")}));
    EXPECT_EQ(modal.dialogCount, 1);
    EXPECT_EQ(label, "Ismeretlen alapanyag.");
    EXPECT_EQ(listed, "A sor ár nélkül maradt.\n\nA099 Nincs ilyen\nA098 Ez sincs");
    EXPECT_EQ(height, Tdolgozom::kExpandedHeight);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.height(), Tdolgozom::kDesignedHeight);

    // Without a wait box the caller says the problems another way.
    dolgozom.set(nullptr);
    EXPECT_FALSE(showProblemList(QStringLiteral("Ismeretlen alapanyag."), {QStringLiteral("A099")}));
    EXPECT_EQ(modal.dialogCount, 1);
}

} // namespace
