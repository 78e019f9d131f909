#pragma once
// The status line: its text is painted at once when it changes, so long
// loops show their progress. Handlers keep a trail in it: push() appends
// their text and pop() restores what was there before; a Trail does both.
#include <QLabel>
#include <QPointer>
#include <QStringList>

namespace ui {

class StatusLine : public QLabel {
    Q_OBJECT
  public:
    explicit StatusLine(QWidget* parent = nullptr);

    // Replaces the text and repaints at once.
    void setMessage(const QString& text);
    QString message() const { return text(); }

    // Saves the text and appends part to it.
    void push(const QString& part);
    // Restores the text saved by the matching push (nothing when none is left).
    void pop();
    int depth() const { return int(m_saved.size()); }

    // Pushes on construction and pops on destruction.
    class Trail {
      public:
        Trail(StatusLine* line, const QString& part);
        ~Trail();
        Trail(const Trail&) = delete;
        Trail& operator=(const Trail&) = delete;

      private:
        QPointer<StatusLine> m_line;
    };

  private:
    QStringList m_saved;
};

} // namespace ui
