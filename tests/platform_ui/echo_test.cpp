// A refusal of a handler that the closing of its own message box brings
// back (a window's activation, its showing, a control's focus coming and
// going) is shown once, and the window stays usable. The boxes behave as on
// the desktop: each takes the activation and the focus while it is open and
// gives them back as it closes.
#include "platform/ui/form.h"
#include "platform/ui/userfocus.h"
#include "support/echo_modal.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const char* const kRefusal = "A kód nem lehet üres.";

class RefusingForm : public ui::Form {
  public:
    RefusingForm() {
        auto* box = new QVBoxLayout(this);
        box->addWidget(first = new QLineEdit(this));
        box->addWidget(second = new QLineEdit(this));
    }
    bool refuseActivation = false;
    bool refuseShow = false;
    int activations = 0;
    QLineEdit* first;
    QLineEdit* second;

  protected:
    void formShow() override {
        if (refuseShow) throw std::runtime_error(kRefusal);
    }
    void formActivate() override {
        ++activations;
        if (refuseActivation) throw std::runtime_error(kRefusal);
    }
};

void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Another window of the program takes the activation, then the form gets it back.
void leaveAndComeBack(QWidget& form) {
    QWidget other;
    other.show();
    other.activateWindow();
    settle();
    form.activateWindow();
    settle();
}

TEST(Echo, ARefusalOfActivationShowOrFocusIsShownOnceAndTheFormStaysUsable) {
    struct Case {
        const char* kind;
        std::function<void(RefusingForm&)> arm;    // before the form is shown
        std::function<void(RefusingForm&)> refuse; // the form shown: the refusing handler runs
    } cases[] = {
        {"activation",
         {},
         [](RefusingForm& f) {
             f.refuseActivation = true;
             leaveAndComeBack(f);
         }},
        {"show", [](RefusingForm& f) { f.refuseShow = true; }, [](RefusingForm&) {}},
        {"focus in",
         [](RefusingForm& f) { ui::onFocusIn(f.second, [] { throw std::runtime_error(kRefusal); }); },
         [](RefusingForm& f) { f.second->setFocus(Qt::TabFocusReason); }},
        {"focus out that takes the focus back",
         [](RefusingForm& f) {
             ui::onFocusOut(f.first, [&f] {
                 f.first->setFocus(Qt::OtherFocusReason);
                 throw std::runtime_error(kRefusal);
             });
         },
         [](RefusingForm& f) { f.second->setFocus(Qt::TabFocusReason); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EchoModal modal;
        RefusingForm form;
        form.runCreate();
        if (c.arm) c.arm(form);
        form.show();
        form.activateWindow();
        settle();
        form.first->setFocus(Qt::OtherFocusReason);
        settle();
        c.refuse(form);
        settle();
        EXPECT_EQ(modal.texts(), QStringList{QString::fromUtf8(kRefusal)});

        // Usable: it is the active form, and the next clean activation runs.
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.isActiveForm());
        form.refuseActivation = false;
        const int before = form.activations;
        leaveAndComeBack(form);
        EXPECT_EQ(form.activations, before + 1);
        EXPECT_EQ(modal.messages.size(), 1u);
        form.hide();
    }
}

TEST(Echo, TheSameRefusalIsShownAgainOnceTheHandlerHasRunThrough) {
    EchoModal modal;
    RefusingForm form;
    form.runCreate();
    form.show();
    form.activateWindow();
    settle();
    form.refuseActivation = true;
    leaveAndComeBack(form);
    leaveAndComeBack(form); // still refused: nothing new to say
    EXPECT_EQ(modal.messages.size(), 1u);
    form.refuseActivation = false;
    leaveAndComeBack(form);
    form.refuseActivation = true;
    leaveAndComeBack(form);
    EXPECT_EQ(modal.messages.size(), 2u);
    form.hide();
}

} // namespace
