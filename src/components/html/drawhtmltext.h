#pragma once
// Measures or draws a mini-HTML text on a painter inside a rectangle, with
// the metrics of the painter's device. Data-derived text must be drawn with
// hdmPlainText (or a plain label): the format has no escape.
#include "components/html/htmllayout.h"

#include <QFont>

class QPainter;
class QPaintDevice;
class QWidget;

// Font metrics of real fonts on a device (the screen when none is given).
class QtHtmlFontMetrics : public HtmlFontMetrics {
  public:
    explicit QtHtmlFontMetrics(QPaintDevice* device = nullptr) : m_device(device) {}
    int textWidth(const HtmlFont& font, const QString& text) const override;
    int textHeight(const HtmlFont& font) const override;

  private:
    QPaintDevice* m_device;
};

namespace rlib {

QFont toQFont(const HtmlFont& font);
HtmlFont fromQFont(const QFont& font, TColor color);

// Paints runs and bevel lines of a layout.
void paintHtmlLayout(QPainter& painter, const HtmlLayoutResult& layout);

// The library routine: measures (calcOnly: rect returns the extent) or draws.
// The painter's font gives the starting font; its pen colour the text colour.
void DrawHTMLText(QWidget* control, QPainter& painter, const QString& text, TRect& rect, bool calcOnly,
                  bool enabled, bool wordWrap, bool beveled, TAlignment alignment, TTextLayout layout,
                  int innerSpace, int tabGridWidth, THTMLDrawMode mode, TColor anchorColor,
                  std::vector<TAnchorInfo>* anchors, int activeAnchor, TColor brush = clNone);

} // namespace rlib
