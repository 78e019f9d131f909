/*
 * Gives a plain text memo a popup menu, a text search, highlighted stretches and page-break lines.
 * The constructor connects the memo's signals, after which each text change or vertical scroll
 * runs Refresh, as do the highlight setters. Refresh collects the visible lines, has
 * rlib::ComputeHighlights find the spans and sets them as the memo's extra selections. Page breaks
 * go another way: they are worked out from the font at painting time and drawn by PaintPageBreaks.
 */
#include "components/controls/memotools.h"

#include "components/rdlg.h"
#include "components/rtools.h"
#include "platform/ui/pasteguard.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

// The memo is the parent of both this object and the menu, so Qt deletes them along with it.
TMemoTools::TMemoTools(QPlainTextEdit* memo) : QObject(memo), m_memo(memo) {
    m_settings.FontColor = clWindowText;
    m_menu = new QMenu(memo);
    m_menu->setObjectName(QStringLiteral("pmSearch"));
    rlib::AddMemoPopupItems(m_menu, [this](int tag) { MenuCommand(tag); });
    connect(m_menu, &QMenu::aboutToShow, this, &TMemoTools::MenuPopup);
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_menu->popup(m_memo->mapToGlobal(p)); });
    // Highlights follow the text, the scrolling and the size.
    connect(memo, &QPlainTextEdit::textChanged, this, &TMemoTools::Refresh);
    connect(memo, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
        // A dy of 0 is a mere repaint of some area, with nothing scrolled, so the highlights need
        // no new calculation.
        if (dy != 0) Refresh();
    });
    connect(memo->verticalScrollBar(), &QScrollBar::valueChanged, this, &TMemoTools::Refresh);
}

// Runs just before the menu opens, so the items reflect the selection, undo state and clipboard of
// that moment. Items with the tags 1 to 5 and 12 must exist in the menu, as each lookup result is
// used directly.
void TMemoTools::MenuPopup() {
    auto item = [this](int tag) -> QAction* {
        for (QAction* a : m_menu->actions())
            if (a->property("tag").toInt() == tag && !a->isSeparator()) return a;
        return nullptr;
    };
    const bool selected = m_memo->textCursor().hasSelection();
    // An unset CanChangeText puts no limit on changes; a set one can forbid them even when the
    // memo is not read-only.
    const bool changeable = !m_memo->isReadOnly() && (!CanChangeText || CanChangeText());
    const bool clipText = ui::clipboardText().has_value();
    item(1)->setEnabled(m_memo->document()->isUndoAvailable() && changeable);
    item(2)->setEnabled(selected && changeable);
    item(3)->setEnabled(selected);
    item(4)->setEnabled(clipText && changeable);
    item(5)->setEnabled(selected && changeable);
    item(12)->setEnabled(!m_searchText.isEmpty());
}

void TMemoTools::MenuCommand(int tag) {
    QPlainTextEdit* m = m_memo;
    if (!m) return;
    switch (tag) {
    case 1:
        m->undo();
        break;
    case 2:
        m->cut();
        break;
    case 3:
        m->copy();
        break;
    case 4:
        // The clipboard may have lost its owner since the menu opened.
        if (ui::clipboardHasData()) m->paste();
        break;
    case 5:
        // The check is repeated here because a text cursor edits the document even when the widget
        // is read-only.
        if (!m->isReadOnly() && (!CanChangeText || CanChangeText())) m->textCursor().removeSelectedText();
        break;
    case 10:
        m->selectAll();
        break;
    case 11:
        // The empty string makes SearchText ask the user for the text.
        SearchText(QString(), true, true);
        break;
    case 12:
        SearchNext();
        break;
    case 13: {
        QFont f = m->font();
        if (rlib::SelectFontDlg(f)) m->setFont(f);
        break;
    }
    default:
        break;
    }
}

// Selects the next hit and returns true, or returns false if the user cancels, enters nothing or
// there is no hit. An empty search string asks for one; cancelling then leaves m_searchText empty,
// and MenuPopup disables item 12.
bool TMemoTools::SearchText(const QString& search, bool fromStart, bool ignoreCase) {
    m_searchText = search;
    if (m_searchText.isEmpty()) {
        QString typed;
        if (!rlib::InputQueryDlg(QStringLiteral("Bevitel"), QString::fromUtf8("Talál"), typed)) return false;
        m_searchText = typed;
        if (m_searchText.isEmpty()) return false;
    }
    m_searchIgnoreCase = ignoreCase;
    const QTextCursor cursor = m_memo->textCursor();
    // Starting at the end of the selection steps past the previous hit, which is itself selected;
    // otherwise it would be found again.
    const int from = fromStart ? 0 : cursor.selectionEnd();
    const int found = rlib::MemoTextSearch(m_memo->toPlainText(), m_searchText, from, ignoreCase);
    if (found < 0) {
        rlib::MsgInfo(QString::fromUtf8("Nem található"), true);
        return false;
    }
    QTextCursor select(m_memo->document());
    select.setPosition(found);
    // The needle's length is also the hit's length, even when case is ignored, because folding
    // keeps the number of characters.
    select.setPosition(found + int(m_searchText.size()), QTextCursor::KeepAnchor);
    m_memo->setTextCursor(select);
    m_memo->setFocus();
    return true;
}

// --- highlighting

void TMemoTools::setHighlightWords(const QStringList& words) {
    m_settings.Words = words;
    Refresh();
}

void TMemoTools::setHighlightWholeWords(bool on) {
    m_settings.WholeWords = on;
    Refresh();
}

void TMemoTools::setHighlightFromStr(const QString& s) {
    m_settings.FromStr = s;
    Refresh();
}

void TMemoTools::setHighlightToStr(const QString& s) {
    m_settings.ToStr = s;
    Refresh();
}

void TMemoTools::setHighlightedFontColor(TColor c) {
    m_settings.FontColor = c;
    Refresh();
}

void TMemoTools::setHighlightedBrushColor(TColor c) {
    m_settings.BrushColor = c;
    Refresh();
}

void TMemoTools::setHighlightFromToEx(const QStringList& list) {
    m_settings.FromToEx = list;
    Refresh();
}

// Page breaks are not part of the highlights, so a repaint is enough and Refresh is not needed.
void TMemoTools::setPageBreaksCharNumber(const QString& list) {
    m_pageBreaks = list;
    if (m_memo) m_memo->viewport()->update();
}

// Replaces all settings with a single Refresh, where the separate setters would run one each.
// MemoFontColor is overwritten there from the memo's palette.
void TMemoTools::setSettings(const THighlightSettings& settings) {
    m_settings = settings;
    Refresh();
}

void TMemoTools::Refresh() {
    QPlainTextEdit* m = m_memo;
    // Setting the extra selections can make the memo send signals that lead back here; the flag
    // stops that recursion.
    if (!m || m_refreshing) return;
    m_refreshing = true;
    m_settings.MemoFontColor = fromQColor(m->palette().color(QPalette::Text));
    // The visible lines: from the first visible one while it starts above
    // the last whole line of the client area.
    const int lineHeight = QFontMetrics(m->font()).height();
    const int limit = m->viewport()->height() - lineHeight;
    QStringList lines;
    std::vector<QTextBlock> blocks;
    QTextBlock block = m->cursorForPosition(QPoint(0, 0)).block();
    if (!block.isValid()) block = m->document()->firstBlock();
    const int first = block.blockNumber();
    qreal y = 0;
    for (; block.isValid(); block = block.next()) {
        // At least one block is always taken, even in a viewport lower than one line. With a
        // height of 100 and lines of 16 the limit is 84, so blocks starting at 0 to 80 are taken
        // and the one at 96 ends the loop.
        if (!blocks.empty() && y > std::max(limit, 0)) break;
        lines << block.text();
        blocks.push_back(block);
        y += m->document()->documentLayout()->blockBoundingRect(block).height();
    }
    std::vector<THighlightSpan> spans = rlib::ComputeHighlights(lines, m_settings);
    // Unchanged spans are not set again, which spares a repaint. The first line has to be compared
    // too, as span lines count from it: the same spans after scrolling mean other places in the
    // document.
    if (spans != m_spans || first != m_firstLine) {
        m_spans = std::move(spans);
        m_firstLine = first;
        QList<QTextEdit::ExtraSelection> selections;
        for (const THighlightSpan& s : m_spans) {
            QTextEdit::ExtraSelection sel;
            // A span counts from its line's start and a cursor from the document's: in a block at
            // 120, start 4 and length 3 select 124 to 127.
            const int at = blocks[size_t(s.line)].position();
            sel.cursor = QTextCursor(m->document());
            sel.cursor.setPosition(at + s.start);
            sel.cursor.setPosition(at + s.start + s.length, QTextCursor::KeepAnchor);
            sel.format.setForeground(toQColor(s.font));
            if (s.background != clNone) sel.format.setBackground(toQColor(s.background));
            selections << sel;
        }
        m->setExtraSelections(selections);
    }
    m_refreshing = false;
}

// A break after n characters lies n widths of "o" from the text's left edge, which moves with the
// horizontal scroll. With a margin of 4, no scroll and an "o" of 7 pixels, 80 gives 4 + 560 = 564.
// Positions beyond the right edge are dropped; those scrolled off to the left stay, as negative
// values.
QList<int> TMemoTools::PageBreakPositions() const {
    QList<int> out;
    if (!m_memo) return out;
    const QFontMetrics fm(m_memo->font());
    const int left = int(m_memo->document()->documentMargin()) - m_memo->horizontalScrollBar()->value();
    for (int n : rlib::PageBreakColumns(m_pageBreaks)) {
        const int x = left + fm.horizontalAdvance(QString(n, u'o'));
        if (x < m_memo->viewport()->width()) out << x;
    }
    return out;
}

// Expects a painter in viewport coordinates and a memo that still exists. A dark line with a light
// one directly to its right gives each break the look of a groove.
void TMemoTools::PaintPageBreaks(QPainter& p) const {
    const int bottom = m_memo->viewport()->height();
    for (int x : PageBreakPositions()) {
        p.setPen(QPen(toQColor(clBtnShadow), 1));
        p.drawLine(x, 2, x, bottom);
        p.setPen(QPen(toQColor(clBtnHighlight), 1));
        p.drawLine(x + 1, 2, x + 1, bottom);
    }
}

#include "moc_memotools.cpp"
