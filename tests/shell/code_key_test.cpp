// The one key of a code: which two codes are the same code for every
// subsystem, and the trimmed variant for codes written with blanks around them.
#include "common/code_key.h"

#include <gtest/gtest.h>

namespace {

// Keys are compared only with each other, so the test fixes which codes fall together and not what
// a key looks like. The two functions part in one row: " 7" and "7" are different codes for
// codeKey and the same for trimmedCodeKey.
TEST(CodeKey, WhichCodesAreOneCode) {
    const struct {
        const char* name;
        QString a, b;
        bool same;        // by codeKey
        bool sameTrimmed; // by trimmedCodeKey
    } cases[] = {
        {"letter case", "abc", "ABC", true, true},
        {"trailing blanks", "ABC  ", "ABC", true, true},
        {"a trailing tab or no-break space", QStringLiteral("ABC\t\u00A0"), "abc", true, true},
        {"a leading blank counts", " 7", "7", false, true},
        {"blanks inside count", "A B", "AB", false, false},
        {"a prefix is not the code", "AB", "ABC", false, false},
        {"\"1\" is not \"10\"", "1", "10", false, false},
        {"accented capitals", QStringLiteral("ŐSZI ÁRU"), QStringLiteral("őszi áru"), true, true},
        {"an accent counts", QStringLiteral("ÁRU"), "ARU", false, false},
        {"ő is not ö", QStringLiteral("ő"), QStringLiteral("ö"), false, false},
        {"an 11-character code in another case", "GYU00000010", "gyu00000010", true, true},
        {"an 11-character code is not its first ten", "00100000010", "0010000001", false, false},
        {"a 10-character code padded to its column", "0010000001 ", "0010000001", true, true},
        {"a 5-character recipe code and its case", "Lev01", "LEV01   ", true, true},
        {"a 5-character recipe code is not its first four", "LEV01", "LEV0", false, false},
        {"blanks only are the empty code", "   ", "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The result of the comparison is itself compared with the expected flag, so two codes
        // that wrongly share a key fail just as two that wrongly differ.
        EXPECT_EQ(codes::codeKey(c.a) == codes::codeKey(c.b), c.same);
        EXPECT_EQ(codes::trimmedCodeKey(c.a) == codes::trimmedCodeKey(c.b), c.sameTrimmed);
    }
    // Equal keys for blanks and "" would not yet show that the key is empty. This does, with a tab
    // among the blanks, so isEmpty() on a key tells that no code was given.
    EXPECT_TRUE(codes::codeKey(" \t ").isEmpty());
    EXPECT_TRUE(codes::trimmedCodeKey(" \t ").isEmpty());
}

} // namespace
