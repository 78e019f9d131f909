/*
 * Runs the login against a small employee table with scripted password entries instead of a
 * dialog, and checks the employee returned, the number of prompts and the messages in order.
 */
#include "app/login.h"
#include "data/schema.h"
#include "support/testdb.h"

#include <deque>

namespace {

class LoginTest : public SchemaTest {
  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        conn->exec("INSERT INTO dolgozok (KOD, NEV, JELSZO) VALUES ('00001', 'Főnök', 'Titok'), "
                   "('00002', 'Beosztott', 'titok'), ('00003', 'Másik', 'titok'), ('00004', 'Üres', NULL)");
    }
    // Once the entries run out, the prompt answers with a question mark, which is no stored
    // password, so a run that asks too often shows in prompts.
    std::optional<login::Employee> runWith(std::deque<QString> entries) {
        prompts = 0;
        messages.clear();
        return login::run(
            *conn,
            [&] {
                ++prompts;
                QString e = entries.empty() ? QString("?") : entries.front();
                if (!entries.empty()) entries.pop_front();
                return e;
            },
            [&](const QString& m) { messages << m; });
    }
    int prompts = 0;
    QStringList messages;
};

TEST_F(LoginTest, MatchSetsTheEmployee) {
    auto e = runWith({"x", "titok"});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kod, "002"); // first in table order with the exact password
    EXPECT_EQ(e->nev, "Beosztott");
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(messages, QStringList({login::kNotice, login::kWrong}));
}

// The entries differ from stored passwords by case, by a trailing blank and by extra length, so
// the comparison must be exact.
TEST_F(LoginTest, ThreeMissesEndTheProgram) {
    auto e = runWith({"TITOK", "titok ", "Titok-hosszabb-mint-12"});
    EXPECT_FALSE(e);
    EXPECT_EQ(prompts, 3);
    EXPECT_EQ(messages,
              QStringList({login::kNotice, login::kWrong, login::kWrong, login::kWrong, login::kGiveUp}));
}

// The fourth employee's password is NULL, and an empty entry has to match it.
TEST_F(LoginTest, EmptyPasswordMatchesAnEmployeeWithout) {
    auto e = runWith({""});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kod, "004");
}

} // namespace
