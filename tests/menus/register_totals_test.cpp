// The register's day detail editor: the head's totals after "Mennyi ?" are
// figures of their columns' scale, never a run of decimals.
#include "data/schema.h"
#include "menufixture.h"
#include "menus/etlapimp.h"
#include "menus/fetlapok.h"
#include "menus/register_days.h"
#include "platform/ui/dbedit.h"
#include "support/scripted_modal.h"

#include <QDialog>

using namespace menutest;

namespace {

const QDate kTotalsDay(2019, 6, 3);

class RegisterTotals : public MenuDb {};

TEST_F(RegisterTotals, FiguresAreRoundedToTheirColumnsScale) {
    struct Case {
        const char* column;
        double value, rounded;
    } cases[] = {
        {"ENERGIA", 150.370370367, 150.3704}, // DECIMAL(14,4)
        {"EGYSEGAR", 2.34567, 2.35},          // DECIMAL(12,2)
        {"ADAGSZAM", 7.25, 7.25},             // no fixed scale: as it is
        {"NINCS", 1.23456, 1.23456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_DOUBLE_EQ(menus::roundToColumn("etlapok", QString::fromLatin1(c.column), c.value), c.rounded);
    }
}

TEST_F(RegisterTotals, TheHeadShowsItsTotalsToFourDecimals) {
    schema::insertDefaultRows(*conn, kTotalsDay);
    conn->exec("INSERT INTO etlapok (KOD, DATUM, NEV) VALUES ('2019.06.03', ?, 'Nap')", {kTotalsDay});
    conn->exec("INSERT INTO etlaptet (KOD, DATUM, MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV, KESZLET, ENERGIA) "
               "VALUES ('2019.06.03', ?, '001', '3 Ebéd ', '00010', 'Leves', 3, 50.1234)",
               {kTotalsDay});
    // A pick's figures carry more decimals than the stored lines.
    ScriptedModal modal;
    QString shown;
    modal.dialogs.push_back([&](QDialog& d) {
        auto& e = static_cast<Tetlapimp&>(d);
        e.Table1->first();
        e.Table1->edit();
        e.Table1->field("ENERGIA").setAsFloat(50.123456789);
        e.Table1->post();
        e.BBTmennyiClick();
        shown = e.DBEdit4->text();
        e.BitBtrendbenClick();
        return int(QDialog::Accepted);
    });
    Tfetlapok f;
    ASSERT_TRUE(f.runCreate());
    f.BitBtn3Click();
    EXPECT_EQ(shown, "150,3704");
    EXPECT_DOUBLE_EQ(num("SELECT ENERGIA FROM etlapok"), 150.3704);
}

} // namespace
