#include "support/session_guard.h"

#include "common/settings.h"
#include "platform/ui/formregistry.h"

#include <QStringList>

#include <vector>

namespace testsupport {

namespace {

// A stack of saved settings: the suite's outside, the case's inside.
class SessionGuard : public testing::EmptyTestEventListener {
  public:
    void OnTestSuiteStart(const testing::TestSuite&) override { saved_.push_back(session::current()); }
    void OnTestSuiteEnd(const testing::TestSuite&) override { restore(); }
    void OnTestStart(const testing::TestInfo&) override {
        saved_.push_back(session::current());
        formsBefore_ = registry::liveForms();
    }
    void OnTestEnd(const testing::TestInfo& test) override {
        restore();
        checkFormsLeft(test);
    }

  private:
    // A form a case stored in the registry and left alive would be found by
    // the cases after it: the case fails and the entry is forgotten.
    void checkFormsLeft(const testing::TestInfo& test) {
        QStringList left;
        for (const QString& name : registry::liveForms())
            if (!formsBefore_.contains(name)) left << name;
        if (left.isEmpty()) return;
        for (const QString& name : left)
            registry::setForm(name, nullptr);
        ADD_FAILURE() << test.test_suite_name() << "." << test.name() << " left forms alive in the registry: "
                      << left.join(QStringLiteral(", ")).toStdString();
    }
    void restore() {
        if (saved_.empty()) return;
        session::current() = saved_.back();
        saved_.pop_back();
    }
    std::vector<session::Settings> saved_;
    QStringList formsBefore_;
};

} // namespace

void installSessionGuard() {
    testing::UnitTest::GetInstance()->listeners().Append(new SessionGuard);
}

} // namespace testsupport
