#pragma once
// A label whose caption is mini-HTML: styles, colours, tab stops, indent,
// line breaks and anchors. An anchor with HREF opens its target (http, https
// and mailto only); any other anchor goes to OnAnchorClick. "<VAR>name</VAR>"
// parameters are filled by OnGetParameter each time the caption is drawn and
// are shown as plain text.
#include "components/html/htmllayout.h"
#include "components/zelkcompconfig.h"

#include <QStringList>
#include <QWidget>

class TrHTMLLabel : public QWidget {
    Q_OBJECT
  public:
    explicit TrHTMLLabel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    const QStringList& CaptionStrings() const { return m_captionStrings; }
    // Copies the lines and empties Caption.
    void setCaptionStrings(const QStringList& lines);

    bool CaptionSkipEnter = false;
    bool CaptionSimpleText = false;
    TColor FontColor = clNone;
    TColor AnchorColor = clNone;
    bool ShowText3D = false;
    TColor ShadowColor = clBtnShadow;
    int ShadowSize = 1;
    bool ShowBeveled = false;
    TAnchorClickEvent OnAnchorClick;
    TGetParameter OnGetParameter;

    int InnerSpace() const { return m_innerSpace; }
    void setInnerSpace(int v);
    int TabGridWidth() const { return m_tabGridWidth; }
    void setTabGridWidth(int v); // 0 is stored as 1
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    TAlignment Alignment() const { return m_alignment; }
    void setAlignment(TAlignment a);
    TTextLayout Layout() const { return m_layout; }
    void setLayout(TTextLayout l);
    // Call after the properties are set: a label without its own hint shows
    // its caption as hint when the caption does not fit.
    void loaded();

    // The caption prepared for drawing (parameters filled, breaks normalised).
    QString GetLabelText();
    // True when the caption is drawn the HTML way.
    bool usesHtmlWay(const QString& text) const;
    // Lays the caption out at the label's size (the anchors are kept for clicks).
    HtmlLayoutResult layoutCaption(bool calcOnly, const HtmlFontMetrics& metrics);
    const std::vector<TAnchorInfo>& anchors() const { return m_anchors; }
    int hotAnchor() const { return m_hotAnchor; }
    // Resizes the label to its text when AutoSize is on.
    void adjustBounds();

    QSize sizeHint() const override;

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    HtmlLayoutParams params(const QString& text, bool calcOnly) const;
    TColor textColor() const;
    QSize plainSize(const QString& text) const;
    void setHot(int index);

    QString m_caption;
    QStringList m_captionStrings;
    int m_innerSpace = 0;
    int m_tabGridWidth = 30;
    bool m_wordWrap = false;
    bool m_autoSize = true;
    TAlignment m_alignment = taLeftJustify;
    TTextLayout m_layout = tlTop;
    bool m_captionAsHint = false;
    bool m_loaded = false;
    bool m_adjusting = false;
    std::vector<TAnchorInfo> m_anchors;
    int m_hotAnchor = -1;
};
