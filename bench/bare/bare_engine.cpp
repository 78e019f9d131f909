// The baseline of the whole-process start: a process that only starts the
// embedded server (bare::start) and ends. It links the server library alone.
#include "bare_start.h"

int main() {
    return bare::start();
}
