#pragma once
// A panel that paints its own background (a flat colour, a stretched or
// tiled picture, or one of eight colour gradients), draws its caption with a
// shadow, raised, lowered or embossed effect and an optional rotation, draws
// its bevels on top, and can be moved and resized by the user.
#include "components/tcolor.h"
#include "components/vcltypes.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>

enum TDirection {
    bdFlat,
    bdStretchImage,
    bdTileImage,
    bdUp,
    bdDown,
    bdLeft,
    bdRight,
    bdHorzIn,
    bdHorzOut,
    bdVertIn,
    bdVertOut
};
enum TTextEffect { tenone, teShadow, teRaised, teLowered, teEmbossed };
enum TTextRotation { trNone, TrUp, TrDown };
enum TVertAlign { vlTop, vlCenter, VlBottom };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TGradPan : public QWidget {
    Q_OBJECT
  public:
    using TGrArray = std::array<TColor, 100>;
    enum HitZone {
        htClient,
        htCaption,
        htLeft,
        htRight,
        htTop,
        htBottom,
        htTopLeft,
        htTopRight,
        htBottomLeft,
        htBottomRight
    };

    explicit TGradPan(QWidget* parent = nullptr);

    // Panel properties.
    QString Caption() const { return m_caption; }
    void setCaption(const QString& c);
    TAlignment Alignment = taCenter;
    TColor Color = clBtnFace;
    TColor FontColor = clWindowText;
    TBevelCut BevelOuter = bvRaised;
    TBevelCut BevelInner = bvNone;
    int BevelWidth = 1;
    int BorderWidth = 0;

    TDirection BackGroundEffect() const { return m_dir; }
    void setBackGroundEffect(TDirection d);
    TVertAlign VertAlign() const { return m_vertAlign; }
    void setVertAlign(TVertAlign v);
    TColor ColorStart() const { return m_start; }
    void setColorStart(TColor c);
    TColor ColorEnd() const { return m_end; }
    void setColorEnd(TColor c);
    TColor ColorShadow() const { return m_shadow; }
    void setColorShadow(TColor c);
    TTextEffect TextEffect() const { return m_effect; }
    void setTextEffect(TTextEffect e);
    TTextRotation TextRotation() const { return m_rotation; }
    void setTextRotation(TTextRotation r);
    bool Ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool on);
    const QImage& Bitmap() const { return m_bitmap; }
    // Copies the picture; repaints only under the two picture effects.
    void setBitmap(const QImage& image);
    int Marge = 6;
    bool Moveable = false;
    std::function<void(QObject* sender)> OnPanelMove;

    // The 100-step ramp from a to b, channel by channel from the raw colour
    // bytes: ramp[0] = a, ramp[99] one step short of b.
    static TGrArray ramp(TColor a, TColor b);
    // Where a press at (x, y) grabs a movable panel of size w x h.
    static HitZone hitTestAt(int x, int y, int w, int h, int marge);
    // Paints the whole panel (the widget's paint event uses it).
    void paintPanel(QPainter& painter);

  signals:
    void panelMoved();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void paintBackground(QPainter& p, int w, int h);
    void paintCaption(QPainter& p, int w, int h);
    void paintBevels(QPainter& p, int w, int h);

    QString m_caption;
    TDirection m_dir = bdVertIn;
    TVertAlign m_vertAlign = vlCenter;
    TColor m_end = 0xFFFFFF;
    TColor m_start = 0x808000;
    TColor m_shadow = 0x808080;
    TTextEffect m_effect = teShadow;
    TTextRotation m_rotation = trNone;
    bool m_ctl3D = false;
    QImage m_bitmap;

    HitZone m_drag = htClient;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
};
