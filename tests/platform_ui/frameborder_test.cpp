// The focus border of the search boxes: drawn on the frame's edge, in the
// colour set last, without covering the frame's inside.
#include "platform/ui/frameborder.h"

#include <QFrame>
#include <QImage>

#include <gtest/gtest.h>

TEST(FrameBorder, PaintsTheEdgeInTheLastColour) {
    QFrame frame;
    frame.setAutoFillBackground(true);
    QPalette p = frame.palette();
    p.setColor(QPalette::Window, Qt::white);
    frame.setPalette(p);
    frame.resize(40, 20);
    ui::setFrameBorder(&frame, Qt::red);
    ui::setFrameBorder(&frame, Qt::blue);
    EXPECT_EQ(ui::frameBorder(&frame), QColor(Qt::blue));
    EXPECT_EQ(frame.findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(frame.contentsRect(), QRect(2, 2, 36, 16));

    const QImage img = frame.grab().toImage();
    for (const QPoint pt : {QPoint(0, 0), QPoint(1, 10), QPoint(39, 19), QPoint(20, 18)})
        EXPECT_EQ(img.pixelColor(pt), QColor(Qt::blue)) << pt.x() << "," << pt.y();
    EXPECT_EQ(img.pixelColor(20, 10), QColor(Qt::white));
    EXPECT_FALSE(ui::frameBorder(nullptr).isValid());
}
