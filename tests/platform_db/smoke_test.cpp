/*
 * Checks that the fixture's connection reaches a server that evaluates a query.
 */
#include "support/testdb.h"

TEST_F(DbTest, ServerAnswers) {
    EXPECT_EQ(conn->scalar("SELECT 1 + 1").toLongLong(), 2);
}
