#include "support/session_guard.h"

#include "common/settings.h"

#include <vector>

namespace testsupport {

namespace {

// A stack of saved settings: the suite's outside, the case's inside.
class SessionGuard : public testing::EmptyTestEventListener {
  public:
    void OnTestSuiteStart(const testing::TestSuite&) override { saved_.push_back(session::current()); }
    void OnTestSuiteEnd(const testing::TestSuite&) override { restore(); }
    void OnTestStart(const testing::TestInfo&) override { saved_.push_back(session::current()); }
    void OnTestEnd(const testing::TestInfo&) override { restore(); }

  private:
    void restore() {
        if (saved_.empty()) return;
        session::current() = saved_.back();
        saved_.pop_back();
    }
    std::vector<session::Settings> saved_;
};

} // namespace

void installSessionGuard() { testing::UnitTest::GetInstance()->listeners().Append(new SessionGuard); }

} // namespace testsupport
