#pragma once
// A label showing the time of day, refreshed every second while visible.
#include <QLabel>
#include <QTimer>

namespace ui {

class Clock : public QLabel {
    Q_OBJECT
  public:
    explicit Clock(QWidget* parent = nullptr);
    void setFormat(const QString& format); // QTime format, "HH:mm:ss" by default
    QString format() const { return m_format; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void tick();
    QString m_format = QStringLiteral("HH:mm:ss");
    QTimer m_timer;
};

} // namespace ui
