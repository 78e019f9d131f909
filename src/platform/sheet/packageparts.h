#pragma once
// The fixed parts of a new workbook package (content types, relationships,
// workbook, styles, worksheet), shared by Workbook and StreamWriter.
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
QByteArray workbookXml(const QStringList& sheetNames);
QByteArray workbookRelationships(int sheetCount);
// Style 0 is the default; styles[i] becomes style i + 1.
QByteArray stylesXml(const std::vector<StyleSpec>& styles = {});
// The opening of a worksheet down to and including "<sheetData>", with the
// given "<cols>" element (may be empty), and its closing.
QByteArray worksheetHead(const QByteArray& cols, bool selected = true);
QByteArray worksheetTail();
QByteArray worksheetXml(const QByteArray& cols, const QByteArray& rows);
// "<cols>" for (column, width in 1/256 character) pairs, ascending.
QByteArray colsXml(const std::vector<std::pair<int, int>>& widths);
// Escapes &, <, > and quotes for XML text and attributes.
QByteArray escapeXml(const QString& text);

} // namespace parts
} // namespace sheet
