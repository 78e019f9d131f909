/*
 * Escapes and restores cell text one UTF-16 unit at a time. encodeCellText and decodeCellText
 * share escapeAt, so both agree on what counts as an escape. needsPreserve looks at the stored
 * form, after encoding.
 */
#include "platform/sheet/celltext.h"

namespace sheet {

namespace {

bool isHex(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// "_xHHHH_" at position i.
bool escapeAt(const QString& s, int i) {
    // An escape is seven characters long; testing the length first keeps the at() calls in range.
    if (i + 7 > s.size() || s.at(i) != '_' || s.at(i + 1) != 'x' || s.at(i + 6) != '_') return false;
    for (int k = 2; k < 6; ++k)
        if (!isHex(s.at(i + k))) return false;
    return true;
}

QString hex4(char16_t u) {
    // Padded to four digits because escapeAt accepts no other length: CR gives "_x000D_".
    return QStringLiteral("_x") + QString::number(uint(u), 16).toUpper().rightJustified(4, '0') + '_';
}

} // namespace

QString encodeCellText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == '_' && escapeAt(text, i)) {
            // Only the underscore is replaced; the following passes copy the rest, so "_x000D_"
            // becomes "_x005F_x000D_".
            out += QStringLiteral("_x005F_");
            continue;
        }
        const bool allowed = u == '\t' || u == '\n' || u >= 0x20;
        if (!allowed || u == 0xFFFE || u == 0xFFFF)
            out += hex4(u);
        else
            out += QChar(u);
    }
    return out;
}

QString decodeCellText(const QString& stored) {
    if (!stored.contains(QStringLiteral("_x"))) return stored;
    QString out;
    out.reserve(stored.size());
    for (int i = 0; i < stored.size();) {
        if (escapeAt(stored, i)) {
            out += QChar(char16_t(stored.mid(i + 2, 4).toUShort(nullptr, 16)));
            // Skipping the whole escape keeps a decoded underscore from starting another one:
            // "_x005F_x000D_" yields "_" and then plain "x000D_".
            i += 7;
        } else {
            out += stored.at(i++);
        }
    }
    return out;
}

bool needsPreserve(const QString& stored) {
    // front() and back() need a non-empty string.
    if (stored.isEmpty()) return false;
    return stored.front().isSpace() || stored.back().isSpace() || stored.contains('\n') ||
           stored.contains('\t');
}

} // namespace sheet
