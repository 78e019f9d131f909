// TrXLSExport: pictures placed in their cells, and the sheet's table printed.
#include "components/controls/xlsexport.h"
#include "components/controls/xlsexportfiles.h"
#include "components/controls/xlsprint.h"
#include "platform/db/memtable.h"
#include "platform/report/report.h"
#include "platform/sheet/sheeterror.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>

namespace {

// Points of a row and characters of a column the workbook shows when none is set.
constexpr double kDefaultRowHeight = 12.75;
constexpr double kDefaultColumnWidth = 8.43;

// The picture's bytes as the workbook stores them: a JPEG stays one, anything else is PNG.
QByteArray pictureBytes(const TPicture& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool jpeg = picture.graphic() == TrGraphicType::gtJPG;
    rlib::PictureToBitmap(picture).save(&buffer, jpeg ? "JPEG" : "PNG", jpeg ? 90 : -1);
    return bytes;
}

} // namespace

void TrXLSExport::ExportPictureCell(const db::FieldDef& Field, const QVariant& Value, int Row, int Col,
                                    QString& ErrorText) {
    ErrorText.clear();
    TPicture picture;
    if (Field.type == db::FieldType::Blob) {
        if (rlib::DecodePicture(Value.toByteArray(), picture) == TrGraphicType::gtError)
            ErrorText = QString::fromUtf8("Rossz képformátum.");
    } else if (!OnPreparePictureEvent) {
        ErrorText = QStringLiteral("Use OnPreparePictureEvent to define picture");
    }
    if (!ErrorText.isEmpty()) return;
    if (OnPreparePictureEvent) OnPreparePictureEvent(this, Row, Col, Field, Value, picture);
    if (picture.isEmpty()) return;
    try {
        sheet::Workbook& b = book();
        rlib::ResizePicture(picture, PictureMaxWidth, PictureMaxHeight, false);
        const int margin = std::max(PictureCellMargin, 0);
        // The column and the row grow to hold the picture and its margins;
        // the first picture of an export sets its column's width.
        const double width = picture.width() + 2.0 * margin;
        const double columnChars = b.columnWidth(Col) > 0 ? b.columnWidth(Col) / 256.0 : kDefaultColumnWidth;
        if (m_picExported == 0 || columnChars * ColWidthPixelRatio < width)
            b.setColumnWidth(Col, int(std::ceil(width / ColWidthPixelRatio * 256)));
        const double height = picture.height() + 2.0 * margin;
        if (b.rowHeight(Row).value_or(kDefaultRowHeight) * RowHeightPixelRatio < height)
            b.setRowHeight(Row, std::ceil(height / RowHeightPixelRatio * 4) / 4);
        sheet::Picture placed;
        placed.row = Row;
        placed.column = Col;
        placed.offsetX = placed.offsetY = margin;
        placed.width = picture.width();
        placed.height = picture.height();
        placed.data = pictureBytes(picture);
        placed.shadow = PictureUseShadow;
        placed.name = Field.name;
        b.addPicture(placed);
        ++m_picExported;
    } catch (const sheet::SheetError& e) {
        ErrorText = QString::fromUtf8(xlsfiles::kAppError) + ' ' + e.text();
    }
}

bool TrXLSExport::printTable(const TXLSPrintTable& table) {
    report::Report r;
    db::MemTable rows;
    BuildTablePrint(r, rows, table);
    return PrintReport && PrintReport(r);
}
