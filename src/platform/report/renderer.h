#pragma once
// Draws the page model with a QPainter: on the preview, the printer and PDF.
// Text is laid out once, with design metrics and without hinting, at the
// resolution it was measured at when the report was prepared, and drawn
// scaled to the device: a line breaks and a box clips at the same place on
// every device and at every zoom.
#include "platform/report/pagemodel.h"

#include <QFont>
#include <QStringList>

class QPainter;

namespace report {

// The installed family for a design family: Arial → Liberation Sans,
// Times New Roman → Liberation Serif, MS Sans Serif → the default sans font.
QString mappedFamily(const QString& family);
QFont fontFor(const TextStyle& style);
// Height in mm that an item's text needs at its box width.
double textHeight(const PageItem& item);
// Width in mm of an item's text set on one line (its widest paragraph).
double textWidth(const PageItem& item);
// The widest of plain texts in one style by textWidth (an empty text is 0 wide).
double widestTextWidth(const QStringList& texts, const TextStyle& style);
// The same for plain text in the item's style from the font's advances:
// quicker, and within a hundredth of a millimetre of textWidth.
double quickTextWidth(const PageItem& item);
// Paints one page; the painter's origin is the paper's top-left corner and
// pxPerMm the device pixels per millimetre.
void drawPage(QPainter& painter, const Document& doc, int page, double pxPerMm);
void drawItem(QPainter& painter, const PageItem& item, double pxPerMm);

} // namespace report
