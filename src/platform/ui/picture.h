#pragma once
// A picture stretched over the widget (a background, a logo). A missing or
// unreadable file leaves a blank picture; loading never throws.
#include <QPixmap>
#include <QWidget>

namespace ui {

class Picture : public QWidget {
    Q_OBJECT
  public:
    explicit Picture(QWidget* parent = nullptr);

    // Loads a JPEG or PNG file; false (and a blank picture) when it cannot be read.
    bool load(const QString& path);
    void setPixmap(const QPixmap& pixmap);
    void clear();
    QPixmap pixmap() const { return m_pixmap; }
    bool isBlank() const { return m_pixmap.isNull(); }
    QString fileName() const { return m_fileName; }

    // Stretched to the whole widget (default), or scaled keeping the proportions.
    void setKeepAspect(bool on);

  signals:
    void clicked();
    void doubleClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QPixmap m_pixmap;
    QString m_fileName;
    bool m_keepAspect = false;
};

} // namespace ui
