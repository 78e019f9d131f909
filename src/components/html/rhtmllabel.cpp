/*
 * Draws a caption either through the HTML layout or as plain text, and handles its anchors.
 * GetLabelText() prepares the caption anew for both measuring and painting, so OnGetParameter can
 * run several times for one change. Painting the HTML way stores the anchor rectangles; the mouse
 * handlers search these and set m_hotAnchor, which goes back into the next layout as the active
 * anchor. Setters that affect the size call adjustBounds(), which asks sizeHint() and resizes the
 * label.
 */
#include "components/html/rhtmllabel.h"

#include "components/html/drawhtmltext.h"
#include "components/shellopen.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {
// The caption as the plain way draws it: breaks as new lines, escaped "<" shown.
QString plainShown(const QString& text) {
    QString s = text;
    s.replace(u'\r', u'\n');
    s.replace(QChar(0xE03C), u'<');
    return s;
}
} // namespace

TrHTMLLabel::TrHTMLLabel(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events arrive only while a button is held, and hovering would not
    // find anchors.
    setMouseTracking(true);
}

void TrHTMLLabel::loaded() {
    m_loaded = true;
    // Has to be decided before the first painting, which may set the caption itself as tooltip.
    m_captionAsHint = toolTip().isEmpty();
    adjustBounds();
}

void TrHTMLLabel::setCaption(const QString& caption) {
    m_caption = caption;
    adjustBounds();
    update();
}

void TrHTMLLabel::setCaptionStrings(const QStringList& lines) {
    m_captionStrings = lines;
    m_caption.clear();
    adjustBounds();
    update();
}

void TrHTMLLabel::setInnerSpace(int v) {
    m_innerSpace = std::clamp(v, 0, 255);
    adjustBounds();
    update();
}

void TrHTMLLabel::setTabGridWidth(int v) {
    m_tabGridWidth = std::clamp(v, 1, 255);
    adjustBounds();
    update();
}

void TrHTMLLabel::setWordWrap(bool on) {
    if (m_wordWrap == on) return;
    m_wordWrap = on;
    adjustBounds();
    update();
}

void TrHTMLLabel::setAutoSize(bool on) {
    m_autoSize = on;
    adjustBounds();
}

void TrHTMLLabel::setAlignment(TAlignment a) {
    m_alignment = a;
    update();
}

void TrHTMLLabel::setLayout(TTextLayout l) {
    m_layout = l;
    update();
}

QString TrHTMLLabel::GetLabelText() {
    QString text = rlib::cutTrailingBlanks(m_captionStrings.join(QStringLiteral("\r\n")));
    // Caption counts only when the joined lines are blank.
    if (text.isEmpty()) text = m_caption;
    const QString open = QStringLiteral("<VAR>"), close = QStringLiteral("</VAR>");
    // Each round replaces one pair, and the escaped value cannot open a new tag, so the loop ends;
    // an opening tag without its closing one stops it too. With s at 3 and e at 12 the name is the
    // 4 characters from 8, and positions 3 to 17 are replaced.
    while (true) {
        const qsizetype s = text.indexOf(open, 0, Qt::CaseInsensitive);
        if (s < 0) break;
        const qsizetype e = text.indexOf(close, s + open.size(), Qt::CaseInsensitive);
        if (e < 0) break;
        QString value = text.mid(s + open.size(), e - s - open.size());
        if (OnGetParameter)
            OnGetParameter(this, value);
        else
            value.clear();
        // Parameter values are data: shown as they stand, never read as tags.
        text.replace(s, e + close.size() - s, rlib::htmlEscape(value));
    }
    // The tag is removed even when wrapping is off already. setWordWrap() may measure the label
    // through this method again; m_wordWrap is off by then, so the inner call does not come back
    // here.
    if (rlib::removeNoWordWrap(text) && m_wordWrap) {
        setWordWrap(false);
        text += QStringLiteral("<B>");
    }
    if (CaptionSimpleText) text.replace(u'\t', u' '); // no "<TAB>" letters in plain text
    return rlib::normalizeHtmlBreaks(text, CaptionSkipEnter);
}

// CaptionSimpleText switches off only the search for tags: a shadow or an own font colour still
// leads to the HTML layout, which then runs in plain text mode.
bool TrHTMLLabel::usesHtmlWay(const QString& text) const {
    return ShowText3D || (!CaptionSimpleText && rlib::containsHtmlTag(text)) || FontColor != clNone;
}

TColor TrHTMLLabel::textColor() const {
    return FontColor != clNone ? FontColor : fromQColor(palette().color(QPalette::WindowText));
}

HtmlLayoutParams TrHTMLLabel::params(const QString& text, bool calcOnly) const {
    HtmlLayoutParams p;
    p.text = text;
    p.normalized = true;
    p.rect = {0, 0, width(), height()};
    p.calcOnly = calcOnly;
    p.enabled = isEnabled();
    p.wordWrap = m_wordWrap;
    p.beveled = ShowBeveled;
    p.alignment = m_alignment;
    p.layout = calcOnly ? tlTop : m_layout;
    p.innerSpace = m_innerSpace;
    p.tabGridWidth = m_tabGridWidth;
    p.mode = CaptionSimpleText ? hdmPlainText : (CaptionSkipEnter ? hdmSkipEnter : hdmNormal);
    p.anchorColor = AnchorColor;
    p.collectAnchors = true;
    p.activeAnchor = m_hotAnchor;
    p.font = rlib::fromQFont(font(), textColor());
    p.labelStyle = true;
    p.labelWidth = width();
    p.text3D = ShowText3D;
    p.shadowSize = ShadowSize;
    p.shadowColor = ShadowColor;
    return p;
}

HtmlLayoutResult TrHTMLLabel::layoutCaption(bool calcOnly, const HtmlFontMetrics& metrics) {
    const QString text = GetLabelText();
    HtmlLayoutResult r = rlib::layoutHtml(params(text, calcOnly), metrics);
    if (!calcOnly) m_anchors = r.anchors;
    return r;
}

QSize TrHTMLLabel::plainSize(const QString& caption) const {
    const QString text = plainShown(caption);
    const QFontMetrics fm(font());
    const int flags = m_wordWrap ? Qt::TextWordWrap : 0;
    // 100000 stands for no limit. With wrapping, a width of 200 and an inner space of 5, the text
    // breaks at 190 and the result is 200 wide and 10 higher than the text. An empty text is
    // measured as one blank, so the label keeps the height of a line.
    const int w = m_wordWrap ? std::max(1, width() - 2 * m_innerSpace) : 100000;
    const QRect r =
        fm.boundingRect(QRect(0, 0, w, 100000), flags, text.isEmpty() ? QStringLiteral(" ") : text);
    return QSize((m_wordWrap ? width() : r.width() + 2 * m_innerSpace), r.height() + 2 * m_innerSpace);
}

QSize TrHTMLLabel::sizeHint() const {
    // GetLabelText() is not const: it runs OnGetParameter and may switch word wrap off.
    auto* self = const_cast<TrHTMLLabel*>(this);
    const QString text = self->GetLabelText();
    if (!usesHtmlWay(text)) return plainSize(text);
    const QtHtmlFontMetrics metrics(self);
    const HtmlLayoutResult r = rlib::layoutHtml(params(text, true), metrics);
    if (r.empty) return QSize(width(), height());
    return QSize(r.rect.width(), r.rect.height());
}

void TrHTMLLabel::adjustBounds() {
    if (!m_autoSize || m_adjusting) return;
    m_adjusting = true;
    const QSize s = sizeHint();
    // resize() can lead back here through resizeEvent(); m_adjusting stops that. m_wordWrap is
    // read after sizeHint(), which may have changed it.
    resize(m_wordWrap ? width() : s.width(), s.height());
    m_adjusting = false;
}

void TrHTMLLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QString text = GetLabelText();
    if (text.isEmpty()) return;
    if (usesHtmlWay(text)) {
        const QtHtmlFontMetrics metrics(this);
        const HtmlLayoutResult r = rlib::layoutHtml(params(text, false), metrics);
        m_anchors = r.anchors;
        rlib::paintHtmlLayout(painter, r);
        return;
    }
    if (ShowBeveled) {
        painter.setPen(toQColor(clBtnShadow));
        painter.drawLine(0, height() - 1, 0, 0);
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(toQColor(clBtnHighlight));
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
        painter.drawLine(width() - 1, height() - 1, 0, height() - 1);
    }
    int flags = m_alignment == taRightJustify ? Qt::AlignRight
                                              : (m_alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    flags |= m_layout == tlTop ? Qt::AlignTop : (m_layout == tlBottom ? Qt::AlignBottom : Qt::AlignVCenter);
    if (m_wordWrap) flags |= Qt::TextWordWrap;
    painter.setPen(isEnabled() ? toQColor(textColor()) : toQColor(clGrayText));
    const QString shown = plainShown(text);
    painter.drawText(rect().adjusted(m_innerSpace, m_innerSpace, -m_innerSpace, -m_innerSpace), flags, shown);
    // The caption serves as hint once it is more than 3 pixels too wide: in a label of 100 a text
    // of 104 sets it and one of 103 clears it.
    if (m_captionAsHint && !m_autoSize)
        setToolTip(QFontMetrics(font()).horizontalAdvance(shown) > width() + 3 ? shown : QString());
}

void TrHTMLLabel::setHot(int index) {
    if (index == m_hotAnchor) return;
    m_hotAnchor = index;
    update();
}

void TrHTMLLabel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    int hot = -1;
    for (size_t i = 0; i < m_anchors.size(); ++i)
        if (m_anchors[i].Rect.containsStrict(p.x(), p.y())) {
            hot = int(i);
            break;
        }
    if (hot >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    setHot(hot);
    QWidget::mouseMoveEvent(event);
}

void TrHTMLLabel::leaveEvent(QEvent* event) {
    unsetCursor();
    // No more move events arrive once the mouse is outside, so the active anchor is reset here.
    setHot(-1);
    QWidget::leaveEvent(event);
}

void TrHTMLLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // A repaint since the last mouse move can have left fewer anchors, so the index is checked
        // again.
        if (m_hotAnchor >= 0 && m_hotAnchor < int(m_anchors.size())) {
            // A copy, because the handler may change the caption, and a repaint then replaces
            // m_anchors.
            const TAnchorInfo info = m_anchors[size_t(m_hotAnchor)];
            unsetCursor();
            if (info.LinkType == u"HREF")
                rlib::shellOpenLink(info.LinkName);
            else if (OnAnchorClick)
                OnAnchorClick(this, info.LinkName);
        }
        emit clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

void TrHTMLLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange) {
        adjustBounds();
        update();
    }
    QWidget::changeEvent(event);
}

void TrHTMLLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width changes the line breaks and so the height.
    if (m_wordWrap) adjustBounds();
}

#include "moc_rhtmllabel.cpp"
