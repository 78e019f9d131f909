/*
 * Measures a hint, works out a window around it and paints it. ActivateHint() copies the settings
 * of the current component, lets computeGeometry() fit text and picture into the width and height
 * limits, keeps both results and shows the window. paintEvent() then works from these copies and
 * reads only the images and OnPaint from the component. It has to lay the text out with the same
 * font, tab width, mode and wrapping as the measuring did, or the text would not fit its
 * rectangle.
 */
#include "components/html/rhtmlhintwindow.h"

#include "components/html/drawhtmltext.h"
#include "components/html/rhtmlhint.h"
#include "components/rtools.h"
#include "platform/base/huformat.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

const QString kHintImgTag = QStringLiteral("<<HINTIMG>>");

// Lays the text out without drawing and returns its extent; rect gives the start corner and, with
// wrapping on, the right limit. An empty layout hands rect back unchanged.
TRect measure(const TrHTMLHintWindow::Settings& s, const TrHTMLHintWindow::Geometry& g, TRect rect,
              const HtmlFontMetrics& metrics) {
    HtmlLayoutParams p;
    p.text = g.textHint;
    p.rect = rect;
    p.calcOnly = true;
    p.wordWrap = g.labelWrap;
    p.tabGridWidth = s.tabW;
    p.mode = g.mode;
    p.font = s.font;
    const HtmlLayoutResult r = rlib::layoutHtml(p, metrics);
    return r.empty ? rect : r.rect;
}

int scaled(int v, double ratio) {
    return int(hu::roundHalfEven(v * ratio));
}

} // namespace

TrHTMLHintWindow::TrHTMLHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    // Taking activation would send WindowDeactivate to the active window, and the hint manager
    // would hide the hint at once.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

TrHTMLHintWindow::Settings TrHTMLHintWindow::settingsFrom(const TrHTMLHint* c) {
    Settings s;
    if (!c) {
        s.font = rlib::fromQFont(QGuiApplication::font(), clInfoText);
        return s;
    }
    s.hasComponent = true;
    // Scaled on a copy, so the component keeps its font and a second hint does not scale it again.
    QFont f = c->HintFont;
    // A font given in pixels is a 96-dpi size.
    if (f.pixelSize() > 0) rlib::ScaleFontHeight(f, int(rlib::ScreenPixelsPerInch()), 96);
    s.font = rlib::fromQFont(f, c->HintFontColor);
    s.bl = c->BorderLeft;
    s.br = c->BorderRight;
    s.bt = c->BorderTop;
    s.bb = c->BorderBottom;
    s.lbw = c->LeftBarWidth;
    s.rbw = c->RightBarWidth;
    s.lbColor = c->LeftBarColor;
    s.rbColor = c->RightBarColor;
    s.lbImg = c->LeftBarImageIndex;
    s.rbImg = c->RightBarImageIndex;
    s.tabW = c->TabGridWidth;
    s.minW = c->MinWidth;
    s.maxW = c->MaxWidth;
    s.minH = c->MinHeight;
    s.maxH = c->MaxHeight;
    s.skipEnter = c->HintSkipEnter;
    s.plainText = c->HintPlainText;
    s.picture = c->HintImage.size();
    return s;
}

TrHTMLHintWindow::Geometry TrHTMLHintWindow::computeGeometry(const Settings& s, const QString& hint,
                                                             const HtmlFontMetrics& metrics, QSize screen) {
    Geometry g;
    g.textHint = hint;
    if (g.textHint.size() > kMaxHintLength) {
        qsizetype cut = kMaxHintLength;
        // Never leave half of a surrogate pair behind.
        if (g.textHint.at(cut - 1).isHighSurrogate()) --cut;
        g.textHint = g.textHint.left(cut) + QStringLiteral("...");
    }
    QSize picture;
    if (s.hasComponent) {
        // 1-based, so 1 means the hint starts with the tag and the picture goes above the text; a
        // larger value puts it below, and 0 means no picture. The search uses the uncut hint, so a
        // tag beyond the length limit still counts.
        g.imagePos = int(hint.indexOf(kHintImgTag)) + 1;
        if (g.imagePos > 0) {
            g.textHint.remove(kHintImgTag, Qt::CaseInsensitive);
            picture = s.picture;
        }
    }
    g.br = s.br + 2;
    g.mode = s.plainText ? hdmPlainText : (s.skipEnter ? hdmHintSkipEnter : hdmHint);
    const int left = s.bl + s.lbw;
    g.labelRect = {left, s.bt, left, s.bt};
    g.imageRect = {left, s.bt, left + picture.width(), s.bt + picture.height()};
    // The first measuring runs without wrapping to find the natural width; wrapping is switched on
    // below only when the text is too wide for the limit.
    g.labelWrap = false;
    const bool hasText = !g.textHint.trimmed().isEmpty();
    if (hasText) g.labelRect = measure(s, g, g.labelRect, metrics);

    const int widthLimit = s.maxW != 0 ? s.maxW : screen.width() - 100;
    auto windowWidth = [&] {
        int w = std::max(s.minW, std::max(g.labelRect.Right, g.imageRect.Right) + g.br + s.rbw);
        if (widthLimit > 0 && w > widthLimit) w = widthLimit;
        return w;
    };
    int w = std::max(s.minW, std::max(g.labelRect.Right, g.imageRect.Right) + g.br + s.rbw);
    if (widthLimit > 0 && w > widthLimit) {
        w = widthLimit;
        const int contentEnd = widthLimit - g.br - s.rbw;
        if (g.labelRect.Right > contentEnd) {
            g.labelRect.Right = contentEnd;
            g.labelWrap = true;
            if (hasText) g.labelRect = measure(s, g, g.labelRect, metrics);
        }
        if (g.imageRect.Right > contentEnd && g.imageRect.width() > 0) {
            // Keeps the proportions: with a limit of 300 and default borders the content ends at
            // 296, so a picture of 556 x 200 starting at 18 gets the ratio 278 / 556 = 0.5 and
            // becomes 278 x 100.
            const double ratio = double(contentEnd - g.imageRect.Left) / g.imageRect.width();
            g.imageRect.Right = contentEnd;
            g.imageRect.Bottom = g.imageRect.Top + scaled(g.imageRect.height(), ratio);
        }
    }
    auto moveLabelTo = [&](int top) {
        const int d = top - g.labelRect.Top;
        g.labelRect.Top += d;
        g.labelRect.Bottom += d;
    };
    // Stacks text and picture with 2 pixels between them. This comes after the width step because
    // wrapping and scaling change their heights.
    if (g.imagePos == 1) {
        moveLabelTo(g.imageRect.Bottom + 2);
    } else if (g.imagePos > 1) {
        const int d = g.labelRect.Bottom + 2 - g.imageRect.Top;
        g.imageRect.Top += d;
        g.imageRect.Bottom += d;
    }

    const int heightLimit = s.maxH != 0 ? s.maxH : screen.height() - 100;
    int h = std::max(s.minH, std::max(g.labelRect.Bottom, g.imageRect.Bottom) + s.bb);
    if (heightLimit > 0 && h > heightLimit) {
        h = heightLimit;
        if (g.imagePos > 0 && g.imageRect.Bottom > heightLimit - s.bb) {
            const bool above = g.imagePos == 1;
            // Lowest allowed bottom of the picture; when the picture is on top, room is kept for
            // the text under it. With a limit of 400, a bottom border of 2 and 50 pixels of text
            // it is 348.
            const int end = heightLimit - s.bb - (above ? g.labelRect.height() : 0);
            if (g.imageRect.Top < end) {
                const double ratio = double(end - g.imageRect.Top) / std::max(1, g.imageRect.height());
                g.imageRect.Bottom = end;
                g.imageRect.Right = g.imageRect.Left + scaled(g.imageRect.width(), ratio);
            } else {
                g.imagePos = 0;
                moveLabelTo(g.imageRect.Top);
                g.imageRect.Right = g.imageRect.Left;
                g.imageRect.Bottom = g.imageRect.Top;
            }
            if (g.imagePos == 1) moveLabelTo(g.imageRect.Bottom + 2);
        }
        g.labelRect.Bottom = h - s.bb;
        // The picture may be narrower now, so the width is taken again.
        w = windowWidth();
    }
    g.window = QSize(w, h);
    return g;
}

void TrHTMLHintWindow::ActivateHint(const QPoint& pos, const QString& hint) {
    m_component = TrHTMLHint::current();
    m_settings = settingsFrom(m_component.data());
    const QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
    const QtHtmlFontMetrics metrics(this);
    m_geometry = computeGeometry(m_settings, hint, metrics, screenSize);
    setGeometry(QRect(pos, m_geometry.window));
    show();
    // A window already visible at the same size could otherwise keep showing the previous hint.
    update();
}

void TrHTMLHintWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), toQColor(clInfoBk));
    p.setPen(toQColor(clWindowFrame));
    p.drawRect(0, 0, w - 1, h - 1);

    HtmlLayoutParams params;
    params.text = m_geometry.textHint;
    params.rect = m_geometry.labelRect;
    params.wordWrap = m_geometry.labelWrap;
    params.tabGridWidth = m_settings.tabW;
    params.mode = m_geometry.mode;
    params.font = m_settings.font;
    const QtHtmlFontMetrics metrics(this);
    rlib::paintHtmlLayout(p, rlib::layoutHtml(params, metrics));

    if (m_geometry.imagePos > 0 && m_component && !m_component->HintImage.isNull())
        p.drawImage(m_geometry.imageRect.toQRect(), m_component->HintImage);

    auto bar = [&](int x0, int x1, TColor color, int imageIndex, int barWidth) {
        const QColor c = toQColor(color);
        // x1 is exclusive, while a QRect built from two points includes both corners.
        p.fillRect(QRect(QPoint(x0, 0), QPoint(x1 - 1, h - 1)), c);
        if (!m_component || imageIndex < 0 || imageIndex >= m_component->Images.size()) return;
        const QImage& img = m_component->Images.at(imageIndex);
        // The image is centred in a box at the top of the bar: for a bar width of 16 an image 10
        // high gets a box 15 high, one 20 high gets 24.
        const int boxH = img.height() > barWidth - 1 ? img.height() + 4 : barWidth - 1;
        const QRect box(x0, 0, x1 - x0, boxH);
        p.drawImage(box.center() - QPoint(img.width() / 2, img.height() / 2), img);
    };
    if (m_settings.lbw > 0) bar(0, m_settings.lbw - 1, m_settings.lbColor, m_settings.lbImg, m_settings.lbw);
    if (m_settings.rbw > 0) bar(w - m_settings.rbw, w, m_settings.rbColor, m_settings.rbImg, m_settings.rbw);
    // Called last, so the handler can draw over everything else.
    if (m_component && m_component->OnPaint) m_component->OnPaint(this);
}

#include "moc_rhtmlhintwindow.cpp"
