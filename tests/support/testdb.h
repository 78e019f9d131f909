#pragma once
// Tests share one embedded server per process (started in the temporary
// working directory); each test gets a fresh database on the main connection.
#include "platform/db/connection.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace testdb {
// Starts the server if needed and opens a new, empty database on the main connection.
db::Connection& freshDatabase();
// A new database holding the program's whole schema (no rows). The schema is
// built once per process and its table files copied, which is much faster
// than creating every table again.
db::Connection& freshSchemaDatabase();
void dropDatabase();
void shutdown();
} // namespace testdb

// A test on a fresh database that holds the whole schema.
class SchemaTest : public ::testing::Test {
  protected:
    void SetUp() override { conn = &testdb::freshSchemaDatabase(); }
    void TearDown() override { testdb::dropDatabase(); }
    db::Connection* conn = nullptr;
};

class DbTest : public ::testing::Test {
  protected:
    void SetUp() override { conn = &testdb::freshDatabase(); }
    void TearDown() override { testdb::dropDatabase(); }
    db::Connection* conn = nullptr;
};
