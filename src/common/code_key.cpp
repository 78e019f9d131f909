/*
 * Builds comparison keys by cutting outer blanks and folding case; inner blanks stay, so "A 1"
 * differs from "A1".
 */
#include "common/code_key.h"

namespace codes {

QString codeKey(const QString& code) {
    qsizetype end = code.size();
    while (end > 0 && code.at(end - 1).isSpace())
        --end;
    return code.left(end).toCaseFolded();
}

QString trimmedCodeKey(const QString& code) {
    return code.trimmed().toCaseFolded();
}

} // namespace codes
