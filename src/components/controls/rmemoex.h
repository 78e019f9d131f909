#pragma once
// A multi-line edit that highlights stretches between a start and an end
// text, given words and page-break columns over its visible lines without
// changing the text, with the library's editing menu and text search.
#include "components/controls/memotools.h"

#include <QPlainTextEdit>

class TrMemoEx : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit TrMemoEx(QWidget* parent = nullptr);

    // Highlight settings, search and the menu "pmSearch".
    TMemoTools& Tools() { return *m_tools; }
    const TMemoTools& Tools() const { return *m_tools; }
    bool SearchText(const QString& search, bool fromStart, bool ignoreCase) {
        return m_tools->SearchText(search, fromStart, ignoreCase);
    }
    bool SearchNext() { return m_tools->SearchNext(); }
    // The memo does not follow its parent's font (the property saver stores it then).
    bool ParentFont() const { return !testAttribute(Qt::WA_SetFont); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    TMemoTools* m_tools;
};
