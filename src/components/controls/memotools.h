#pragma once
// What the library's memos share: the editing menu "pmSearch" with its text
// search, and the highlighting of the visible lines with page-break columns.
#include "components/controls/memohighlight.h"

#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>

class QMenu;
class QPainter;

class TMemoTools : public QObject {
    Q_OBJECT
  public:
    explicit TMemoTools(QPlainTextEdit* memo);

    // --- editing menu and search
    QMenu* PopupMenu() const { return m_menu; }
    // Called when the menu opens: items follow the memo's state.
    void MenuPopup();
    void MenuCommand(int tag);
    // An empty text asks for one ("Talál"); a miss says "Nem található".
    bool SearchText(const QString& search, bool fromStart, bool ignoreCase);
    bool SearchNext() { return SearchText(m_searchText, false, m_searchIgnoreCase); }
    QString LastSearchText() const { return m_searchText; }
    // Whether editing commands may change the text (a bound memo asks its link).
    std::function<bool()> CanChangeText;

    // --- highlighting
    const QStringList& HighlightWords() const { return m_settings.Words; }
    void setHighlightWords(const QStringList& words);
    bool HighlightWholeWords() const { return m_settings.WholeWords; }
    void setHighlightWholeWords(bool on);
    QString HighlightFromStr() const { return m_settings.FromStr; }
    void setHighlightFromStr(const QString& s);
    QString HighlightToStr() const { return m_settings.ToStr; }
    void setHighlightToStr(const QString& s);
    TColor HighlightedFontColor() const { return m_settings.FontColor; }
    void setHighlightedFontColor(TColor c);
    TColor HighlightedBrushColor() const { return m_settings.BrushColor; }
    void setHighlightedBrushColor(TColor c);
    const QStringList& HighlightFromToEx() const { return m_settings.FromToEx; }
    void setHighlightFromToEx(const QStringList& list);
    QString PageBreaksCharNumber() const { return m_pageBreaks; }
    void setPageBreaksCharNumber(const QString& list);
    const THighlightSettings& Settings() const { return m_settings; }
    void setSettings(const THighlightSettings& settings);

    // The stretches drawn over the visible lines; lines counted from the
    // first visible one, whose block number is firstVisibleLine.
    const std::vector<THighlightSpan>& VisibleHighlights() const { return m_spans; }
    int FirstVisibleLine() const { return m_firstLine; }
    // Recomputes the stretches of the visible lines.
    void Refresh();
    // The x positions of the page-break lines that fit the memo.
    QList<int> PageBreakPositions() const;
    // Draws the page-break lines (after the memo painted itself).
    void PaintPageBreaks(QPainter& painter) const;

  private:
    QPlainTextEdit* memo() const { return m_memo; }

    QPointer<QPlainTextEdit> m_memo;
    QMenu* m_menu = nullptr;
    QString m_searchText;
    bool m_searchIgnoreCase = false;
    THighlightSettings m_settings;
    QString m_pageBreaks;
    std::vector<THighlightSpan> m_spans;
    int m_firstLine = -1;
    bool m_refreshing = false;
};
