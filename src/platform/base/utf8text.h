#pragma once
// UTF-8 texts as the server stores them.
#include <QString>

#include <cstring>

// The text itself: QString::fromUtf8 would drop a leading U+FEFF.
inline QString textFromUtf8(const char* data, qsizetype len) {
    if (len >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
        return QString(QChar(0xFEFF)) + QString::fromUtf8(data + 3, len - 3);
    return QString::fromUtf8(data, len);
}
