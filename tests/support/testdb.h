#pragma once
// Tests share one embedded server per process (started in the temporary
// working directory); each test gets a fresh database on the main connection.
#include "platform/db/connection.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace testdb {
// Starts the server if needed and opens a new, empty database on the main connection.
db::Connection& freshDatabase();
void dropDatabase();
void shutdown();
} // namespace testdb

class DbTest : public ::testing::Test {
protected:
    void SetUp() override { conn = &testdb::freshDatabase(); }
    void TearDown() override { testdb::dropDatabase(); }
    db::Connection* conn = nullptr;
};
