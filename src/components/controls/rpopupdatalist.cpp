/*
 * Shows the records of a data set as rows of columns and lets the user choose one by its key. The
 * scroll bar's value is the index of the first record shown, and both painting and mouse clicks
 * start from it. Painting takes column positions from ColumnLayout(), which prefers the widths
 * measured by GetMaxItemWidth(). That measuring belongs after setListSource(), since the widths
 * are matched to the fields by position. A click stores the key and then emits chosen.
 */
#include "components/controls/rpopupdatalist.h"

#include "components/pictures/rpictool.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>

TrPopupDataList::TrPopupDataList(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::Box);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Scrolling changes which record each row stands for, so the whole viewport is repainted.
    // qOverload picks the update() without arguments.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

void TrPopupDataList::setListSource(db::DataSet* dataSet, const QString& keyField,
                                    const QString& listFields) {
    m_ds = dataSet;
    m_keyField = keyField;
    m_listFields.clear();
    // "Code; Name;" gives the two names "Code" and "Name": the empty part at the end is skipped
    // and the blank is trimmed.
    for (const QString& f : listFields.split(u';', Qt::SkipEmptyParts))
        m_listFields << f.trimmed();
    updateBar();
    viewport()->update();
}

void TrPopupDataList::setKeyValue(const QVariant& key) {
    m_keyValue = key;
    viewport()->update();
}

QList<db::Field> TrPopupDataList::listFields() const {
    QList<db::Field> out;
    if (!m_ds) return out;
    for (const QString& name : m_listFields) {
        const db::Field f = m_ds->findField(name);
        // Names not found are dropped, so column numbers count only the fields found, here as in
        // m_colWidth and ColumnLayout().
        if (f.isValid()) out << f;
    }
    return out;
}

int TrPopupDataList::RowHeight() const {
    // A positive ItemHeight wins outright, and ItemIncreaseHeight then has no effect.
    return ItemHeight > 0 ? ItemHeight : fontMetrics().height() + ItemIncreaseHeight;
}

int TrPopupDataList::RowCount() const {
    // Counts whole rows only: 100 pixels at 18 per row give 5. The result is at least 1, even for
    // a tiny viewport.
    return std::max(1, viewport()->height() / std::max(1, RowHeight()));
}

int TrPopupDataList::RecordCount() const {
    // No data set or a closed one counts as zero records, which keeps painting and clicking from
    // reading rows.
    return m_ds && m_ds->isActive() ? m_ds->recordCount() : 0;
}

int TrPopupDataList::TopRecord() const {
    return verticalScrollBar()->value();
}

void TrPopupDataList::updateBar() {
    // The last position still fills the view: 20 records with 8 rows give a maximum of 12, showing
    // records 12 to 19.
    verticalScrollBar()->setRange(0, std::max(0, RecordCount() - RowCount()));
    verticalScrollBar()->setPageStep(RowCount());
}

QList<QPair<int, int>> TrPopupDataList::ColumnLayout(int clientWidth) const {
    QList<QPair<int, int>> out;
    const QList<db::Field> fields = listFields();
    const int zero = fontMetrics().horizontalAdvance(u'0');
    int x = 0;
    // Stops at the right edge, so the result can have fewer entries than there are fields. At a
    // client width of 200, columns of 120 and 90 reach 210, and a third is left out.
    for (int c = 0; c < fields.size() && x < clientWidth; ++c) {
        int w;
        // The last field takes whatever width remains, even if it was measured.
        if (c == fields.size() - 1)
            w = clientWidth - x;
        else if (c < m_colWidth.size() && m_colWidth[c] > 0)
            w = m_colWidth[c];
        else {
            const db::FieldDef& d = fields[c].def();
            // Without a measured width the display width is used, then the field size, then 10
            // characters. With a 7-pixel zero, 10 characters give 10 * 7 + 8 = 78.
            const int chars = d.displayWidth > 0 ? d.displayWidth : d.size > 0 ? d.size : 10;
            w = chars * zero + 8;
        }
        out.append({x, w});
        x += w;
    }
    return out;
}

int TrPopupDataList::GetMaxItemWidth() {
    if (!m_ds || !m_ds->isActive()) return 0;
    const QList<db::Field> fields = listFields();
    // Starts again from zero, which ColumnLayout() treats as not measured.
    m_colWidth = QList<int>(fields.size(), 0);
    const QFontMetrics fm = fontMetrics();
    try {
        // Reads the text of every record, so the cost grows with the size of the data set.
        for (int row = 0; row < m_ds->recordCount(); ++row)
            for (int c = 0; c < fields.size(); ++c)
                m_colWidth[c] =
                    std::max(m_colWidth[c], fm.horizontalAdvance(m_ds->rowText(row, fields[c].index())) +
                                                ItemIncreaseWidth + 8);
    } catch (const std::exception&) {
        // The caller gets 0, as for a closed data set, but widths measured before the exception
        // stay in m_colWidth.
        return 0;
    }
    int sum = 0;
    for (int w : m_colWidth)
        sum += w + 2;
    // Adds room for a vertical scroll bar whether or not one is shown.
    return sum + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void TrPopupDataList::paintList(QPainter& p, const QSize& client) {
    const int rh = RowHeight();
    const QList<db::Field> fields = listFields();
    const QList<QPair<int, int>> columns = ColumnLayout(client.width());
    const db::Field keyField = m_ds ? m_ds->findField(m_keyField) : db::Field();
    const QFontMetrics fm = fontMetrics();
    const int leftMargin = 2;
    const QColor gray = toQColor(clGray);
    const int records = RecordCount();
    // The extra row covers a partly visible one at the bottom: 100 / 18 + 1 = 6, and the sixth
    // starts at 90. If the height divides evenly, the check on rowRect.top() ends the loop.
    const int rows = client.height() / std::max(1, rh) + 1;
    for (int r = 0; r < rows; ++r) {
        const int record = TopRecord() + r;
        const QRect rowRect(0, r * rh, client.width(), rh);
        if (rowRect.top() >= client.height()) break;
        bool selected = false;
        // The record is checked before its value is read, and a null key selects no row.
        if (record < records && keyField.isValid() && !m_keyValue.isNull()) {
            const QVariant v = m_ds->rowValue(record, keyField.index());
            selected = v.isValid() && v == m_keyValue;
        }
        const QColor back = selected ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base);
        const QColor fore = !isEnabled() ? toQColor(clGrayText)
                            : selected   ? palette().color(QPalette::HighlightedText)
                                         : palette().color(QPalette::Text);
        if (record >= records) {
            // Rows past the last record are still filled, so the space below the list gets the
            // base colour.
            p.fillRect(rowRect, palette().color(QPalette::Base));
            continue;
        }
        for (int c = 0; c < columns.size(); ++c) {
            const auto [x, layoutWidth] = columns[c];
            int width = layoutWidth;
            QString text = m_ds->rowText(record, fields[c].index());
            QImage glyph;
            bool sepTop = false, sepBottom = false;
            // Each cell is drawn in an image of its own, so drawing by GetListItemProps cannot
            // spill into neighbouring cells and its coordinates start at the cell's corner.
            QImage cell(std::max(1, width), rh, QImage::Format_RGB32);
            cell.fill(back);
            QPainter cp(&cell);
            cp.setFont(font());
            cp.setPen(fore);
            if (GetListItemProps)
                GetListItemProps(this, cp, r, c, selected, keyField, fields[c], width, rh, text, glyph,
                                 sepTop, sepBottom);
            // With a handler set, an empty text means no text is drawn here, which leaves room for
            // what the handler painted itself.
            if (!text.isEmpty() || !GetListItemProps) {
                const int tw = fm.horizontalAdvance(text);
                int tx = leftMargin;
                const Qt::Alignment align = fields[c].type() == db::FieldType::Float ||
                                                    fields[c].type() == db::FieldType::Integer ||
                                                    fields[c].type() == db::FieldType::SmallInt ||
                                                    fields[c].type() == db::FieldType::LongWord
                                                ? Qt::AlignRight
                                                : Qt::AlignLeft;
                if (align == Qt::AlignRight) tx = width - tw - 4;
                // Text too wide for the column keeps its beginning visible: width 80 and text 90
                // give 80 - 90 - 4 = -14, raised to 2. A 16-pixel glyph then moves the start to
                // 20.
                tx = std::max(tx, leftMargin);
                if (!glyph.isNull()) tx = std::max(tx, glyph.width() + 4);
                cp.setPen(fore);
                cp.drawText(tx, (rh - fm.height()) / 2 + fm.ascent(), text);
            }
            if (!glyph.isNull()) rlib::DrawBitmap(cp, QRect(2, 0, glyph.width() + 2, rh), glyph);
            cp.setPen(gray);
            if (sepTop) cp.drawLine(0, 0, width, 0);
            if (sepBottom) cp.drawLine(0, rh - 1, width, rh - 1);
            if (c < columns.size() - 1) cp.drawLine(width - 1, 0, width - 1, rh);
            cp.end();
            p.drawImage(QPoint(x, r * rh), cell, QRect(0, 0, width, rh));
        }
        // Drawn after the cells, which would otherwise cover the frame.
        if (selected) {
            QStyleOptionFocusRect o;
            o.initFrom(this);
            o.rect = rowRect;
            o.backgroundColor = back;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
        }
    }
}

void TrPopupDataList::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    paintList(p, viewport()->size());
}

void TrPopupDataList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new height changes the number of whole rows, and with it the range and page step.
    updateBar();
}

void TrPopupDataList::mousePressEvent(QMouseEvent* event) {
    // With 18-pixel rows and top record 12, a click at y = 45 gives 12 + 2 = 14. Clicks below the
    // last record are ignored.
    const int record = TopRecord() + int(event->position().y()) / std::max(1, RowHeight());
    const db::Field keyField = m_ds ? m_ds->findField(m_keyField) : db::Field();
    if (record < RecordCount() && keyField.isValid()) {
        setKeyValue(m_ds->rowValue(record, keyField.index()));
        // The key is stored first, so the control already holds the new one when receivers run.
        emit chosen(m_keyValue);
    }
}

void TrPopupDataList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Confirms the stored key as it stands, even if it is null. Other keys go to the base
        // class and leave the key unchanged.
        emit chosen(m_keyValue);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

#include "moc_rpopupdatalist.cpp"
