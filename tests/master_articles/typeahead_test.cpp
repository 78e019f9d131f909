// The browsers' type-ahead gives what the code tables' search step gives;
// the registers' and document browsers' heads grid keys.
#include "master/code_rules.h"
#include "master/typeahead.h"
#include "platform/db/memtable.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Checks two type-ahead entry points one key at a time. The first test gives two equally filled
// in-memory tables to the general search step and to the article browsers' guarded version, and
// after each character compares outcome, remaining text, current row and sort order. The second
// passes key events straight to the head grid's handler; its steps share one edit, one table and
// one close counter, so their order matters.
void fill(db::MemTable& t) {
    t.addField("KOD", db::FieldType::String, 11);
    t.addField("NEV", db::FieldType::String, 50);
    t.open();
    const char* rows[][2] = {{"12", "Sárgarépa"}, {"11", "alma"}, {"121", "Alma, jonatán"},
                             {"2", "szilva"},     {"AB", "Sajt"}, {"3", "Só"},
                             {"13", "bab"},       {"130", "Bors"}};
    for (const auto& r : rows) {
        t.append();
        t.field("KOD").setAsString(QString::fromUtf8(r[0]));
        t.field("NEV").setAsString(QString::fromUtf8(r[1]));
        t.post();
    }
    t.first();
}

TEST(TypeAhead, SameOutcomeAsTheSearchStep) {
    // No expected results are listed, because the search step itself supplies them. The texts
    // reach codes that begin other codes (12 and 121, 13 and 130), names in either case, an
    // accented letter, and zz, which matches no row.
    const char* typed[] = {"12a", "s", "sa", "sáx", "al", "alma,", "ab", "1301", "b", "3", "zz", "AB"};
    for (const char* keys : typed) {
        SCOPED_TRACE(keys);
        // Each side needs its own table: a search moves the cursor and may change the sort order,
        // so a shared table would let the first call influence the second.
        db::MemTable a, b;
        fill(a);
        fill(b);
        coderules::SearchRules rules;
        // With both limits at 0 the text is measured against the current row's own code and name,
        // and a name hit leaves the table in name order. Change these settings only together with
        // guardedTypeAhead.
        rules.codeLimit = 0;
        rules.nameLimit = 0;
        rules.resetAfterFive = false;
        rules.keepFoundOrder = true;
        QString ta, tb;
        // Decoding first makes the loop step by characters, not bytes: "sáx" is three steps
        // although its á takes two bytes.
        for (QChar c : QString::fromUtf8(keys)) {
            ta += c;
            tb += c;
            const auto fa = coderules::searchStep(a, ta, rules, "kod");
            const auto fb = articles::guardedTypeAhead(b, tb, "kod", "nev", "kod");
            EXPECT_EQ(int(fa), int(fb));
            EXPECT_EQ(ta, tb);
            EXPECT_EQ(a.field("KOD").asString(), b.field("KOD").asString());
            EXPECT_EQ(a.indexFieldNames().toLower(), b.indexFieldNames().toLower());
        }
    }
}

// Esc and Enter close; a printable character typed without Ctrl or Alt is
// upper-cased into the search edit (Shift and the keypad allowed); a miss
// empties it; other keys are left to the grid.
TEST(TypeAhead, HeadGridKeysSearchTheHeadCode) {
    db::MemTable heads;
    heads.addField("KOD", db::FieldType::String, 10);
    heads.open();
    for (const char* kod : {"19-00001", "19-00012", "AB-7"}) {
        heads.append();
        heads.field("KOD").setAsString(kod);
        heads.post();
    }
    heads.first();
    QLineEdit edit;
    int closed = 0;
    struct Step {
        const char* what;
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
        bool used;
        const char* search;
        const char* current;
        int closed; // so far
    } const steps[] = {
        {"a digit", Qt::Key_1, Qt::NoModifier, "1", true, "1", "19-00001", 0},
        {"a keypad digit", Qt::Key_9, Qt::KeypadModifier, "9", true, "19", "19-00001", 0},
        {"a hyphen", Qt::Key_Minus, Qt::NoModifier, "-", true, "19-", "19-00001", 0},
        {"Ctrl with a digit", Qt::Key_1, Qt::ControlModifier, "1", false, "19-", "19-00001", 0},
        {"Alt with a digit", Qt::Key_1, Qt::AltModifier, "1", false, "19-", "19-00001", 0},
        {"a miss", Qt::Key_X, Qt::NoModifier, "x", true, "", "19-00001", 0},
        {"a small letter", Qt::Key_A, Qt::NoModifier, "a", true, "A", "AB-7", 0},
        {"Shift with a letter", Qt::Key_B, Qt::ShiftModifier, "B", true, "AB", "AB-7", 0},
        {"an arrow", Qt::Key_Down, Qt::NoModifier, "", false, "AB", "AB-7", 0},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, "\x1b", true, "AB", "AB-7", 1},
        {"the keypad's Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", true, "AB", "AB-7", 2},
    };
    // After "19-" the x matches no code, so the edit is emptied while the row stays on 19-00001.
    // The next key, a, therefore searches for "A" alone and reaches AB-7.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        QKeyEvent e(QEvent::KeyPress, s.key, s.mods, QString::fromLatin1(s.text));
        EXPECT_EQ(typeahead::headGridKey(e, edit, heads, [&] { ++closed; }), s.used);
        EXPECT_EQ(edit.text(), s.search);
        EXPECT_EQ(heads.field("KOD").asString(), s.current);
        EXPECT_EQ(closed, s.closed);
    }
}

} // namespace
