#pragma once
// The fixed parts of a new workbook package (content types, relationships,
// workbook, styles, worksheet), shared by Workbook and StreamWriter.
#include "platform/sheet/sheetlook.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <vector>

namespace sheet {

// Collects pugixml output into a byte array.
struct XmlBuffer : pugi::xml_writer {
    QByteArray data;
    void write(const void* bytes, size_t size) override {
        data.append(static_cast<const char*>(bytes), qsizetype(size));
    }
};

// A cell style of a new workbook: bold or not, and a number format code.
struct StyleSpec {
    bool bold = false;
    QString numberFormat;
    bool operator==(const StyleSpec&) const = default;
};

namespace parts {

QByteArray contentTypesXml(int sheetCount);
QByteArray rootRelationships();
QByteArray emptyRelationships();
// definedNames: "<definedName>" elements (filterDatabaseName) or empty.
QByteArray workbookXml(const QStringList& sheetNames, const QByteArray& definedNames = QByteArray());
QByteArray workbookRelationships(int sheetCount);
// Style 0 is the default; styles[i] becomes style i + 1.
QByteArray stylesXml(const std::vector<StyleSpec>& styles = {});
// The opening of a worksheet down to and including "<sheetData>", with the
// given "<cols>" element (may be empty), and its closing.
QByteArray worksheetHead(const QByteArray& cols, bool selected = true, const SheetLook& look = {});
QByteArray worksheetTail(const SheetLook& look = {});
// The frozen panes of a sheet view: "<pane>" and its "<selection>"s; empty
// when nothing is frozen.
QByteArray paneXml(const FrozenPanes& frozen);
QByteArray autoFilterXml(const CellRange& range);
// "<pageSetup>" with the scale, the pages to fit into and the orientation.
QByteArray pageSetupXml(const PageSetup& page);
// The hidden name a spreadsheet keeps the range of a sheet's auto-filter in.
QByteArray filterDatabaseName(int localSheetId, const QString& sheetName, const CellRange& range);
// "'Name'!$B$2:$D$5": a block of a named sheet in absolute references.
QString absoluteRef(const QString& sheetName, const CellRange& range);
// An empty drawing of a sheet, and one picture anchored in its cell.
QByteArray drawingXml();
QByteArray pictureAnchorXml(const Picture& picture, int id, const QString& imageRelationship);
// EMUs, the drawing's unit: 9525 to a pixel at 96 per inch.
inline constexpr qint64 kEmuPerPixel = 9525;
QByteArray worksheetXml(const QByteArray& cols, const QByteArray& rows);
// "<cols>" for (column, width in 1/256 character) pairs, ascending.
QByteArray colsXml(const std::vector<std::pair<int, int>>& widths);
// Escapes &, <, > and quotes for XML text and attributes.
QByteArray escapeXml(const QString& text);

} // namespace parts
} // namespace sheet
