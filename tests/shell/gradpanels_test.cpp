// The gradient panels of the shell's dialogs: which panel each form carries,
// with which effect, colours, outer bevel, placement and visibility.
#include "app/backupform.h"
#include "common/datumtol.h"
#include "common/datumtol_etktip.h"
#include "common/datumtol_etktip_kisz.h"
#include "common/datumtolig.h"
#include "app/fbetoltes.h"
#include "app/fbetoltes1.h"
#include "app/fbetoltes_zip.h"
#include "app/fmentes.h"
#include "app/fmentes1.h"
#include "app/fmentes_zip.h"
#include "common/hettolig.h"
#include "common/szamlaszamtol_ig.h"
#include "components/controls/gradpan.h"

#include <QLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Start colour of the date and account dialogs' panels; two of the rows use it for both ends.
constexpr TColor green = 7174980;
constexpr TColor defaultStart = 0x808000;

// Client means that the panel covers the form's whole inside, Part that it does not; the
// comparison with the form's rectangle below decides.
enum Fill { Part, Client };

struct PanelCase {
    // Appears just in the failure message; the form itself comes from "make".
    const char* form;
    std::function<ui::Form*()> make;
    // The object name by which the panel is looked up, so renaming the widget in the form breaks
    // its row.
    const char* panel;
    TDirection effect;
    TColor start, end;
    TBevelCut outer;
    Fill fill;
    bool shown;
};

// Gives back a function instead of a form, so building the table creates no dialogs. Each row
// makes its own when its turn comes, even where several rows look at the same class.
template <class F> std::function<ui::Form*()> make() {
    return [] { return new F; };
}

TEST(GradientPanels, EachDialogCarriesItsPanels) {
    const PanelCase cases[] = {
        {"datumtol", make<Tdatumtol>(), "GradPan1", bdDown, green, clSilver, bvNone, Client, true},
        {"datumtol", make<Tdatumtol>(), "mszpanel", bdVertIn, green, clSilver, bvNone, Part, true},
        {"datumtol", make<Tdatumtol>(), "etknapszakpanel", bdVertIn, green, clSilver, bvNone, Part, true},
        {"datumtol_etktip", make<Tdatumtol_etktip>(), "GradPan1", bdDown, green, clSilver, bvNone, Client,
         true},
        {"datumtol_etktip", make<Tdatumtol_etktip>(), "mszpanel", bdVertIn, green, green, bvNone, Part,
         false},
        {"datumtol_etktip_kisz", make<Tdatumtol_etktip_kisz>(), "GradPan1", bdDown, green, clSilver, bvNone,
         Client, true},
        {"datumtol_etktip_kisz", make<Tdatumtol_etktip_kisz>(), "mszpanel", bdVertIn, green, green, bvNone,
         Part, true},
        {"datumtolig", make<Tdatumtolig>(), "GradPan1", bdDown, green, clSilver, bvNone, Client, true},
        {"hettolig", make<Thettolig>(), "GradPan1", bdDown, green, clSilver, bvNone, Client, true},
        {"szamlaszamtol_ig", make<Tszamlaszamtol_ig>(), "GradPan1", bdDown, green, clSilver, bvNone, Client,
         true},
        {"fmentes", make<Tfmentes>(), "GradPan2", bdDown, clBlack, clGray, bvRaised, Client, true},
        {"fmentes1", make<Tfmentes1>(), "GradPan2", bdDown, clBlack, clGray, bvRaised, Part, true},
        {"fmentes_zip", make<Tfmentes_zip>(), "GradPan2", bdDown, clBlack, clGray, bvRaised, Client, true},
        {"Fbetoltes", make<TFbetoltes>(), "GradPan2", bdDown, clBlack, clGray, bvRaised, Client, true},
        {"Fbetoltes1", make<TFbetoltes1>(), "GradPan2", bdDown, clBlack, clGray, bvRaised, Client, true},
        {"Fbetoltes_zip", make<TFbetoltes_zip>(), "GradPan2", bdDown, clBlack, clGray, bvRaised, Client,
         true},
        {"fmentes", make<Tfmentes>(), "GradPan1", bdVertIn, defaultStart, clBlue, bvRaised, Part, true},
        {"fmentes1", make<Tfmentes1>(), "GradPan1", bdVertIn, defaultStart, clBlue, bvRaised, Part, true},
        {"fmentes_zip", make<Tfmentes_zip>(), "GradPan1", bdVertIn, defaultStart, clBlue, bvRaised, Part,
         true},
        {"Fbetoltes", make<TFbetoltes>(), "GradPan1", bdVertIn, defaultStart, clBlue, bvRaised, Part, true},
        {"Fbetoltes1", make<TFbetoltes1>(), "GradPan1", bdVertIn, defaultStart, clBlue, bvRaised, Part, true},
        {"Fbetoltes_zip", make<TFbetoltes_zip>(), "GradPan1", bdVertIn, defaultStart, clBlue, bvRaised, Part,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.panel);
        // The form owns its panels, so the pointer found below is valid until the end of this
        // round, when the form is deleted.
        std::unique_ptr<ui::Form> form(c.make());
        // The form is never shown, so nothing lays it out by itself. It gets a fixed size and its
        // layout is run at once; otherwise the panels would still have the geometry they had
        // before, and the comparison with the form's rectangle would mean nothing. A form without
        // a layout keeps the places it gave its panels.
        form->resize(600, 400);
        if (form->layout()) form->layout()->activate();
        auto* pan = form->findChild<TGradPan*>(QString::fromLatin1(c.panel));
        // Ends the whole test and not just this row, so the rows after a missing panel are not
        // examined.
        ASSERT_NE(pan, nullptr);
        EXPECT_EQ(pan->BackGroundEffect(), c.effect);
        EXPECT_EQ(pan->ColorStart(), c.start);
        EXPECT_EQ(pan->ColorEnd(), c.end);
        EXPECT_EQ(pan->BevelOuter, c.outer);
        EXPECT_EQ(pan->Caption(), QString());
        // Compares two truth values, so it works in both directions: with the form at 600 by 400,
        // a Part panel that fills all of it fails just as a Client panel that leaves a strip free.
        EXPECT_EQ(pan->geometry() == form->rect(), c.fill == Client);
        // isVisible() would be false for every panel, as the form is not on screen. isHidden()
        // tells whether the panel itself was hidden, which is what the row states.
        EXPECT_EQ(!pan->isHidden(), c.shown);
    }
}

} // namespace
