#pragma once
// A one-line label drawn underlined in a link colour that changes while the
// mouse is over it; a click opens URLCommand (http, https and mailto only).
#include "components/tcolor.h"

#include <QWidget>

class TrURLLabel : public QWidget {
    Q_OBJECT
  public:
    explicit TrURLLabel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    TColor FontColor = clHighlight;
    TColor HotColor = clHotLight;
    QString URLCommand() const { return m_url; }
    // The hint follows the command while it shows the old command.
    void setURLCommand(const QString& url);
    bool mouseOver() const { return m_mouseOver; }

    QSize sizeHint() const override;

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QString m_caption;
    QString m_url;
    bool m_mouseOver = false;
};
