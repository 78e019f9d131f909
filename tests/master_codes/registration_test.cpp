// Every form of the code tables is registered under its registry name and
// opens from its menu item, on a database filled by the generator.
#include "app/register_all.h"
#include "common/registry.h"
#include "fixtures/gen_codes.h"
#include "helpers.h"

#include <gtest/gtest.h>

namespace {

// The test creates the forms in this order and frees them in reverse. Some are only dialogs of
// other forms and have no menu item below.
const char* const kStartForms[] = {"fnaptar",      "Fvarosok",  "Fitjsztj",         "alergenek",
                                   "finsmod",      "cikkfej",   "belsomozgasok",    "fokszamok",
                                   "korcsoportok", "korinsmod", "etelkaegoria",     "tipinsmod",
                                   "anyagcsoport", "aginsmod",  "orv_etelkaegoria", "tipinsmod_adag",
                                   "hetek",        "ebetusok",  "ebetuinsmod"};

struct MenuItem {
    const char* handler;
    const char* caption;   // of the form it shows
    const char* trail;     // status line while it is open
    // Where this is false the test expects no rows at all, since it runs generateCodes alone. A
    // table that is unexpectedly filled fails just like one that is unexpectedly empty.
    bool generated = true; // rows come from generateCodes (the others from generateKitchen)
};
const MenuItem kMenu[] = {
    {"Naptr1Click", "Naptár  ", "->"},
    {"Teleplsek1Click", "Települések és irányitószámaik táblázata", "->"},
    {"ITJSZSTJszmok1Click", "VTSZ-SZJ számok és értelmezései", "->"},
    {"Sajthatskrmozgsnemek1Click", "Belső hatáskörü mozgásnemek ", "->"},
    {"cikkszmokfcsoportjai1Click", "Anyag ( cikkszám ) főcsoportok", "->"},
    {"Cikkszmfokszmkapcsolat1Click", "Fökönyvi kódok táblázata", "->Fökönyvi számok ->"},
    {"Alapanyagcsoportok1Click", "Alapanyag csoportok táblázata", "->Etel kategoriák ->"},
    {"N117Azvehetei1Click", "Hetek táblázata", "->"},
    {"receptek1Click", "Korcsoportok táblázata", "->", false},
    {"Eteltipusok", "Ételféleség föcsoportok", "->"},
    {"N120Alergnanyagok1Click", "Allergén anyagok", "->", false},
    {"N1161Click", "Orvosi szempontból kategórizált étel féleségek", "->Diéta kategoriák ->"},
    {"N120Ekdoksrte4lmezsei1Click", "E-betüs adalékok és megnevezéseik táblázata", "->"},
};

} // namespace

TEST_F(CodeFormTest, EveryMenuItemOpensItsFormOnGeneratedData) {
    ScriptedModal modal;
    fixtures::generateCodes(*conn, 3);
    EXPECT_EQ(codetest::count(*conn, "SELECT COUNT(*) FROM naptar1"), 366);
    EXPECT_EQ(codetest::count(*conn, "SELECT COUNT(*) FROM belsomozgasok WHERE KOD = '125'"), 1);

    // Has to come before the loop, which looks up each factory by name.
    registerMasterForms();
    // Held as QObject because the factories return that type; a form that is a ui::Form is
    // recognised by the cast below and only then gets runCreate.
    std::vector<std::unique_ptr<QObject>> forms;
    for (const char* name : kStartForms) {
        SCOPED_TRACE(name);
        const registry::Factory create = registry::startForm(QString::fromLatin1(name));
        ASSERT_TRUE(create);
        QObject* obj = registry::setForm(QString::fromLatin1(name), create()); // as the start does
        ASSERT_TRUE(obj);
        EXPECT_EQ(obj->objectName(), QString::fromLatin1(name));
        forms.emplace_back(obj);
        if (auto* f = qobject_cast<ui::Form*>(obj)) {
            EXPECT_TRUE(f->runCreate());
        }
    }
    EXPECT_TRUE(modal.messages.empty());

    for (const MenuItem& m : kMenu) {
        SCOPED_TRACE(m.handler);
        QString trail;
        // Stays at -1 if the dialog has no child named Table1, which then counts as having no
        // rows.
        int rows = -1;
        modal.dialogs.push_back([&](QDialog& d) {
            // Read while the form is open, because the status line is back at "->" once the
            // launcher returns, as checked below.
            trail = Fooldal()->muveletsor->message();
            if (auto* t = d.findChild<db::DataSet*>("Table1")) rows = t->recordCount();
            return 0;
        });
        // The number of dialogs so far is also the index of the next title. With 4 shown before,
        // the new title is at index 4 and the count must become exactly 5, so a launcher that
        // opens nothing or a second dialog fails.
        const int before = modal.dialogCount;
        ASSERT_TRUE(registry::runLauncher(QString::fromLatin1(m.handler)));
        EXPECT_EQ(modal.dialogCount, before + 1);
        EXPECT_EQ(modal.dialogTitles.value(before), QString::fromUtf8(m.caption));
        EXPECT_EQ(trail, QString::fromUtf8(m.trail));
        EXPECT_EQ(Fooldal()->muveletsor->message(), "->");
        // Compares two truth values, not a row count; the count is printed only on failure.
        EXPECT_EQ(rows > 0, m.generated) << rows;
    }
    EXPECT_TRUE(modal.messages.empty()) << modal.texts().join('\n').toStdString();
    // Freed in reverse order of creation, as at program end.
    while (!forms.empty())
        forms.pop_back();
}
