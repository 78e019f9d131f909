/*
 * Builds a frameless splash window of fixed size in its constructor: a background picture, a small
 * picture and white text lines over it, centred on the primary screen. The window owns its
 * pictures and labels as their parent.
 */
#include "app/cimlap.h"

#include "platform/ui/picture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

Tcimlap::Tcimlap(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Üdvözlet "));
    setFixedSize(474, 301);
    setStyleSheet(QStringLiteral("background: black; color: white;"));
    // Created first, so the later children are drawn above it.
    auto* back = new ui::Picture(this);
    back->load(QStringLiteral("cimlap.jpg"));
    back->setGeometry(rect());
    auto* small = new ui::Picture(this);
    small->load(QStringLiteral("program.jpg"));
    small->setGeometry(20, 20, 72, 72);
    const char* lines[] = {"Konyhai anyagprogram", "V 2.2.2 ",
                           "ÁFA alapos ( nettó) egységáras rendszerben dolgozó,",
                           "1024x680 minimális képernyő felbontásra", "Windows7,8 compatibilis "};
    // Five lines start at 110, 138, 166, 194 and 222; the last ends at 244, inside the height of
    // 301.
    int y = 110;
    for (const char* l : lines) {
        auto* label = new QLabel(QString::fromUtf8(l), this);
        label->setStyleSheet(QStringLiteral("background: transparent; color: white;"));
        label->setGeometry(110, y, 350, 22);
        y += 28;
    }
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

#include "moc_cimlap.cpp"
