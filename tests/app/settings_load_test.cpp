/*
 * Checks how the settings rows in the database become the session values the program works with,
 * and how start values go back into the row. The test changes the default rows, loads them and
 * compares the session, then loads again after a second change. The session object is shared by
 * these calls, so each load has to replace what the one before left there.
 */
#include "common/settings.h"
#include "common/settings_load.h"
#include "data/schema.h"
#include "support/testdb.h"

namespace {

class SettingsFromRows : public SchemaTest {
  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        schema::insertDefaultRows(*conn, QDate(2019, 6, 2));
    }
};

TEST_F(SettingsFromRows, RowsGiveTheProgramWideSettings) {
    // The closed day is the last of 2018, so the open month falls in 2019 while AKTEV still says
    // 2018; this keeps the two sources of the year apart.
    conn->exec("UPDATE `system` SET AKTEV = '2018', LEZARTHO = '2018-12-31', TULAJDONOS = 'Napsugár Óvoda', "
               "IRSZAM = '7621', VAROS = 'Pécs', CIM = 'Fő utca 1.', KELLJELSZO = 1, BIZELOSZAM = '18'");
    conn->exec("UPDATE system_plus SET SZOVEG2 = ' 123 ', SZOVEG3 = '   ', LOGIKA04 = 1");
    settingsload::loadProgramSettings(*conn);
    EXPECT_EQ(session::current().akthonap, "2019.01");
    EXPECT_EQ(session::current().aktualisev, "2018"); // the open month's year only from the first activation
    EXPECT_EQ(session::current().aktbizeloszam, "18");
    EXPECT_EQ(session::current().tulajvaros, "7621 Pécs");
    EXPECT_EQ(settingsload::ownerLine(), "Napsugár Óvoda 7621 Pécs Fő utca 1.");
    EXPECT_EQ(session::current().ugyfelazonosito, "123");
    EXPECT_EQ(session::current().arforras, "ELS Elszámolói egységár");
    EXPECT_TRUE(session::current().otrekerekiteskell);
    EXPECT_EQ(session::current().aktdolgozokod, "xxx");
    EXPECT_EQ(session::current().aktjelszo, ".");
    EXPECT_TRUE(session::current().keresopcio.caseInsensitive && session::current().keresopcio.partialKey);
    EXPECT_TRUE(session::current().lablecszoveg.startsWith("DomuSoft program"));
    EXPECT_TRUE(session::current().lablecszoveg.endsWith("V 2.2.2 "));

    // With no closed day the month falls back to 1900.01, and KELLJELSZO = 0 changes the worker
    // code from "xxx" to "nem kell".
    conn->exec("UPDATE `system` SET LEZARTHO = NULL, KELLJELSZO = 0");
    settingsload::loadProgramSettings(*conn);
    EXPECT_EQ(session::current().akthonap, "1900.01");
    EXPECT_EQ(session::current().aktdolgozokod, "nem kell");

    // The write-back receives only the connection and the path, so the version for PRG_VER has to
    // be in the session before the call.
    session::current().prgvaltozat = "222";
    settingsload::writeBackStartValues(*conn, "/konyha/work");
    auto r = conn->select("SELECT OP_NEV, PRG_VER, KONYHA_UTV FROM `system`");
    EXPECT_EQ(r->value(0, 0).toString(), "");
    EXPECT_EQ(r->value(0, 1).toString(), "222");
    EXPECT_EQ(r->value(0, 2).toString(), "/konyha/work");
}

} // namespace
