#pragma once
// Restores the running program's settings (session::current()) after each
// test case and each test suite, so that no case sees what another left.
#include <gtest/gtest.h>

namespace testsupport {

// Registers the guard with gtest's listeners (once, before RUN_ALL_TESTS).
void installSessionGuard();

} // namespace testsupport
