/*
 * Finds the main window through a replaceable callback, asked anew on each call; without a
 * callback the answer is null.
 */
#include "common/shell.h"

namespace shell {

namespace {
std::function<Window*()>& source() {
    static std::function<Window*()> s;
    return s;
}
} // namespace

Window* window() {
    return source() ? source()() : nullptr;
}

void setWindowSource(std::function<Window*()> s) {
    source() = std::move(s);
}

} // namespace shell
