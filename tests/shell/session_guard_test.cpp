// The test guard (tests/support) restores the session after each case: the
// first case below changes it, the second, run after it, reads the defaults.
#include "common/settings.h"

#include <gtest/gtest.h>

namespace {

TEST(SessionGuard, ACaseChangesTheOpenMonth) {
    session::current().akthonap = QStringLiteral("2018.05");
    session::current().foraktarszam = QStringLiteral("7");
    session::current().hangkell = true;
    EXPECT_EQ(session::current().akthonap, QStringLiteral("2018.05"));
}

TEST(SessionGuard, TheNextCaseReadsTheDefaults) {
    const session::Settings defaults;
    EXPECT_EQ(session::current().akthonap, defaults.akthonap);
    EXPECT_EQ(session::current().foraktarszam, defaults.foraktarszam);
    EXPECT_EQ(session::current().hangkell, defaults.hangkell);
}

} // namespace
