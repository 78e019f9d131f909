#include "platform/sheet/packageparts.h"

#include "platform/sheet/numbertext.h"

namespace sheet::parts {

namespace {
const char* const kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
} // namespace

QByteArray escapeXml(const QString& text) {
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size() + 8);
    for (char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray contentTypesXml(int sheetCount) {
    QByteArray x = kDecl;
    x += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    for (int i = 1; i <= sheetCount; ++i)
        x += "<Override PartName=\"/xl/worksheets/sheet" + QByteArray::number(i) +
             ".xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    x += "</Types>";
    return x;
}

QByteArray rootRelationships() {
    QByteArray x = kDecl;
    x += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
         QByteArray(kRelNs) + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    return x;
}

QByteArray emptyRelationships() {
    QByteArray x = kDecl;
    x += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";
    return x;
}

QByteArray workbookXml(const QStringList& sheetNames) {
    QByteArray x = kDecl;
    x += "<workbook xmlns=\"" + QByteArray(kMainNs) + "\" xmlns:r=\"" + QByteArray(kRelNs) +
         "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
    for (int i = 0; i < sheetNames.size(); ++i)
        x += "<sheet name=\"" + escapeXml(sheetNames[i]) + "\" sheetId=\"" + QByteArray::number(i + 1) +
             "\" r:id=\"rId" + QByteArray::number(i + 1) + "\"/>";
    // Formula cells are written without cached values: have them computed on opening.
    x += "</sheets><calcPr fullCalcOnLoad=\"1\"/></workbook>";
    return x;
}

QByteArray workbookRelationships(int sheetCount) {
    QByteArray x = kDecl;
    x += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int i = 1; i <= sheetCount; ++i)
        x += "<Relationship Id=\"rId" + QByteArray::number(i) + "\" Type=\"" + QByteArray(kRelNs) +
             "/worksheet\" Target=\"worksheets/sheet" + QByteArray::number(i) + ".xml\"/>";
    x += "<Relationship Id=\"rId" + QByteArray::number(sheetCount + 1) + "\" Type=\"" + QByteArray(kRelNs) +
         "/styles\" Target=\"styles.xml\"/></Relationships>";
    return x;
}

QByteArray stylesXml(const std::vector<StyleSpec>& styles) {
    QByteArray numFmts, xfs;
    int nextFmt = 164;
    std::vector<std::pair<QString, int>> codes;
    for (const StyleSpec& s : styles) {
        int fmtId = 0;
        if (!s.numberFormat.isEmpty()) {
            for (const auto& [code, id] : codes)
                if (code == s.numberFormat) fmtId = id;
            if (!fmtId) {
                fmtId = nextFmt++;
                codes.emplace_back(s.numberFormat, fmtId);
                numFmts += "<numFmt numFmtId=\"" + QByteArray::number(fmtId) + "\" formatCode=\"" +
                           escapeXml(s.numberFormat) + "\"/>";
            }
        }
        xfs += "<xf numFmtId=\"" + QByteArray::number(fmtId) + "\" fontId=\"" + (s.bold ? "1" : "0") +
               "\" fillId=\"0\" borderId=\"0\" xfId=\"0\"" + (s.bold ? " applyFont=\"1\"" : "") +
               (fmtId ? " applyNumberFormat=\"1\"" : "") + "/>";
    }
    QByteArray x = kDecl;
    x += "<styleSheet xmlns=\"" + QByteArray(kMainNs) + "\">";
    if (!codes.empty())
        x += "<numFmts count=\"" + QByteArray::number(int(codes.size())) + "\">" + numFmts + "</numFmts>";
    x += "<fonts count=\"2\"><font><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/></font>"
         "<font><b/><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/></font></fonts>"
         "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
         "borderId=\"0\"/></cellStyleXfs>"
         "<cellXfs count=\"" +
         QByteArray::number(int(styles.size()) + 1) +
         "\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>" + xfs +
         "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
         "builtinId=\"0\"/></cellStyles>"
         "</styleSheet>";
    return x;
}

QByteArray worksheetHead(const QByteArray& cols, bool selected) {
    QByteArray x = kDecl;
    x += "<worksheet xmlns=\"" + QByteArray(kMainNs) + "\" xmlns:r=\"" + QByteArray(kRelNs) +
         "\"><sheetViews><sheetView " + (selected ? "tabSelected=\"1\" " : "") +
         "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"12.75\"/>" + cols +
         "<sheetData>";
    return x;
}

QByteArray worksheetTail() {
    return "</sheetData><pageMargins left=\"0.75\" right=\"0.75\" top=\"1\" bottom=\"1\" header=\"0.5\" "
           "footer=\"0.5\"/></worksheet>";
}

QByteArray worksheetXml(const QByteArray& cols, const QByteArray& rows) {
    return worksheetHead(cols) + rows + worksheetTail();
}

QByteArray colsXml(const std::vector<std::pair<int, int>>& widths) {
    if (widths.empty()) return QByteArray();
    QByteArray x = "<cols>";
    for (const auto& [col, w] : widths)
        x += "<col min=\"" + QByteArray::number(col) + "\" max=\"" + QByteArray::number(col) + "\" width=\"" +
             QByteArray::fromStdString(numberText(w / 256.0)) + "\" customWidth=\"1\"/>";
    x += "</cols>";
    return x;
}

} // namespace sheet::parts
