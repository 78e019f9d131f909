#pragma once
// The application's hint window: shows a control's hint as mini-HTML with the
// settings of the TrHTMLHint in use (or the defaults without one).
#include "components/html/anchorinfo.h"
#include "components/html/htmllayout.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class TrHTMLHint;

class TrHTMLHintWindow : public QWidget {
    Q_OBJECT
  public:
    // Settings copied from the component for one hint.
    struct Settings {
        bool hasComponent = false;
        HtmlFont font;
        int bl = 2, br = 2, bt = 2, bb = 2;
        int lbw = 16, rbw = 0;
        TColor lbColor = clSilver, rbColor = clSilver;
        int lbImg = -1, rbImg = -1;
        int tabW = 90;
        int minW = 0, maxW = 0, minH = 0, maxH = 0;
        bool skipEnter = false, plainText = false;
        QSize picture; // size of the component's HintImage
    };
    // Where everything goes, in window coordinates.
    struct Geometry {
        QString textHint;
        int imagePos = 0; // 1-based position of the picture tag, 0 = none
        TRect labelRect, imageRect;
        bool labelWrap = false;
        int br = 4;
        THTMLDrawMode mode = hdmHint;
        QSize window;
    };

    // Hints longer than this are cut and end in "...".
    static constexpr int kMaxHintLength = 1000;

    explicit TrHTMLHintWindow(QWidget* parent = nullptr);

    static Settings settingsFrom(const TrHTMLHint* component);
    static Geometry computeGeometry(const Settings& settings, const QString& hint,
                                    const HtmlFontMetrics& metrics, QSize screen);

    // Sizes the window for the hint and shows it with its top-left at pos.
    void ActivateHint(const QPoint& pos, const QString& hint);
    const Geometry& geometryInfo() const { return m_geometry; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Settings m_settings;
    Geometry m_geometry;
    QPointer<TrHTMLHint> m_component;
};
