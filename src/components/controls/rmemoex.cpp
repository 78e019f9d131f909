/*
 * Runs the base handlers of a plain text edit first, then has the tools object paint page breaks
 * over the text or refresh after a resize.
 */
#include "components/controls/rmemoex.h"

#include <QPainter>

TrMemoEx::TrMemoEx(QWidget* parent) : QPlainTextEdit(parent), m_tools(new TMemoTools(this)) {}

void TrMemoEx::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    QPainter p(viewport());
    m_tools->PaintPageBreaks(p);
}

void TrMemoEx::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    m_tools->Refresh();
}

void TrMemoEx::mousePressEvent(QMouseEvent* event) {
    QPlainTextEdit::mousePressEvent(event);
    // Repaints the whole viewport, not just the part the base handler touched.
    viewport()->update();
}

#include "moc_rmemoex.cpp"
