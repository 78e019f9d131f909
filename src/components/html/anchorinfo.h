#pragma once
// A rectangle with exclusive right and bottom edges, as the library's layout
// code measures, and the record of one anchor drawn by the mini-HTML code.
#include <QRect>
#include <QString>

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
    // The point lies strictly inside (the edges do not count).
    bool containsStrict(int x, int y) const { return Left < x && x < Right && Top < y && y < Bottom; }
    QRect toQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static TRect fromQRect(const QRect& r) {
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
};

struct TAnchorInfo {
    QString LinkType; // attribute name in upper case ("HREF"); empty without "="
    QString LinkName; // attribute value, trimmed
    TRect Rect;       // area of the anchor's (last) piece
};
