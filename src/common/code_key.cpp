#include "common/code_key.h"

namespace codes {

QString codeKey(const QString& code) {
    int end = int(code.size());
    while (end > 0 && code.at(end - 1).isSpace())
        --end;
    return code.left(end).toCaseFolded();
}

} // namespace codes
