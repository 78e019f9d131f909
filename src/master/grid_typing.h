#pragma once
// Letters typed into a browser's grid search from a text of their own: they
// extend only what grid typing itself left in the search box since the grid
// got the focus. A text typed into the box, left from an earlier search or
// shown for an earlier pick is never put in front of them.
#include <QObject>

#include <functional>

class QLineEdit;
class QWidget;

class GridTyping : public QObject {
  public:
    explicit GridTyping(QObject* parent = nullptr) : QObject(parent) {}

    // The grid getting the focus from the user starts afresh.
    void watch(QWidget* grid);
    // The next letter starts afresh (the browser is shown again).
    void restart() { m_active = false; }
    // Runs the search step of a letter typed into a grid on the search box.
    void type(QLineEdit* box, QChar typed, const std::function<void(QChar)>& step);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString m_left; // the box's text after the last letter typed into a grid
    bool m_active = false;
};
