/*
 * Builds the XML of an xlsx package's parts as UTF-8 bytes, some as whole parts and some as
 * fragments for the caller to join. The parts find each other by number: sheet n is sheet<n>.xml
 * in the content types and the workbook relationships, and rId<n> in the workbook, so the
 * functions involved must be given the same sheet count and order. A worksheet is worksheetHead,
 * the row XML and worksheetTail, in that order. Nothing is kept between calls.
 */
#include "platform/sheet/packageparts.h"

#include "platform/sheet/cellref.h"
#include "platform/sheet/numbertext.h"

#include <algorithm>

namespace sheet::parts {

namespace {
const char* const kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const char* const kDrawingMainNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
} // namespace

QByteArray escapeXml(const QString& text) {
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size() + 8);
    // Going byte by byte is correct for UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above and never match these ASCII cases. The double quote is escaped because the results
    // also go into attributes delimited by it.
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
    // These part names must match the targets that workbookRelationships writes, or the reader
    // cannot find a sheet or its type.
    for (int i = 1; i <= sheetCount; ++i)
        x += "<Override PartName=\"/xl/worksheets/sheet" + QByteArray::number(i) +
             ".xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    x += "</Types>";
    return x;
}

QByteArray rootRelationships() {
    QByteArray x = kDecl;
    // The entry point of the package: a reader follows this relationship to reach the workbook,
    // and the workbook's own relationships from there.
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

// Sheet names are escaped here, but definedNames is inserted as it stands, so it must be finished
// XML such as filterDatabaseName returns.
QByteArray workbookXml(const QStringList& sheetNames, const QByteArray& definedNames) {
    QByteArray x = kDecl;
    x += "<workbook xmlns=\"" + QByteArray(kMainNs) + "\" xmlns:r=\"" + QByteArray(kRelNs) +
         "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
    // sheetId and the relationship id both count from 1: the third sheet gets rId3, which
    // workbookRelationships points at sheet3.xml.
    for (int i = 0; i < sheetNames.size(); ++i)
        x += "<sheet name=\"" + escapeXml(sheetNames[i]) + "\" sheetId=\"" + QByteArray::number(i + 1) +
             "\" r:id=\"rId" + QByteArray::number(i + 1) + "\"/>";
    x += "</sheets>";
    // The schema wants definedNames after sheets and before calcPr, and the wrapper is left out
    // when there is nothing to put in it.
    if (!definedNames.isEmpty()) x += "<definedNames>" + definedNames + "</definedNames>";
    // Formula cells are written without cached values: have them computed on opening.
    x += "<calcPr fullCalcOnLoad=\"1\"/></workbook>";
    return x;
}

QByteArray workbookRelationships(int sheetCount) {
    QByteArray x = kDecl;
    x += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int i = 1; i <= sheetCount; ++i)
        x += "<Relationship Id=\"rId" + QByteArray::number(i) + "\" Type=\"" + QByteArray(kRelNs) +
             "/worksheet\" Target=\"worksheets/sheet" + QByteArray::number(i) + ".xml\"/>";
    // Styles take the first id after the sheets, rId4 for three of them, so the sheet ids stay
    // equal to the sheet numbers.
    x += "<Relationship Id=\"rId" + QByteArray::number(sheetCount + 1) + "\" Type=\"" + QByteArray(kRelNs) +
         "/styles\" Target=\"styles.xml\"/></Relationships>";
    return x;
}

// The first entry of cellXfs is the default format, so styles[k] becomes cell format k + 1. Cells
// must use that shifted index, and reordering the list changes the look of cells already written.
QByteArray stylesXml(const std::vector<StyleSpec>& styles) {
    QByteArray numFmts, xfs;
    // Ids below 164 are reserved for the built-in number formats.
    int nextFmt = 164;
    std::vector<std::pair<QString, int>> codes;
    for (const StyleSpec& s : styles) {
        int fmtId = 0;
        if (!s.numberFormat.isEmpty()) {
            // Styles with the same format code share one numFmt: two styles with "0.00" both get
            // 164 and one entry is written. 0, the general format, doubles as "not found yet",
            // which works because new ids start at 164.
            for (const auto& [code, id] : codes)
                if (code == s.numberFormat) fmtId = id;
            if (!fmtId) {
                fmtId = nextFmt++;
                codes.emplace_back(s.numberFormat, fmtId);
                numFmts += "<numFmt numFmtId=\"" + QByteArray::number(fmtId) + "\" formatCode=\"" +
                           escapeXml(s.numberFormat) + "\"/>";
            }
        }
        // fontId picks from the two fonts written below, where 1 is the bold one. The apply
        // attributes are set only where the style departs from the default.
        xfs += "<xf numFmtId=\"" + QByteArray::number(fmtId) + "\" fontId=\"" + (s.bold ? "1" : "0") +
               "\" fillId=\"0\" borderId=\"0\" xfId=\"0\"" + (s.bold ? " applyFont=\"1\"" : "") +
               (fmtId ? " applyNumberFormat=\"1\"" : "") + "/>";
    }
    QByteArray x = kDecl;
    x += "<styleSheet xmlns=\"" + QByteArray(kMainNs) + "\">";
    if (!codes.empty())
        x += "<numFmts count=\"" + QByteArray::number(int(codes.size())) + "\">" + numFmts + "</numFmts>";
    // Readers reserve the first two fills for "none" and "gray125", so both are listed although
    // the formats here only use fill 0.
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

// Leaves sheetData open for the rows; worksheetTail closes it. cols is inserted as it stands and
// must be empty or a complete cols element, as colsXml returns, because it has to come before
// sheetData.
QByteArray worksheetHead(const QByteArray& cols, bool selected, const SheetLook& look) {
    QByteArray x = kDecl;
    x += "<worksheet xmlns=\"" + QByteArray(kMainNs) + "\" xmlns:r=\"" + QByteArray(kRelNs) + "\">";
    // sheetPr has to be the first child of worksheet. Without this flag the page counts that
    // pageSetupXml writes would have no effect.
    if (look.page.fitsToPages()) x += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
    x += QByteArray("<sheetViews><sheetView ") + (selected ? "tabSelected=\"1\" " : "");
    // A zoom of zero or less writes no attribute, which leaves the reader's default.
    if (look.zoom > 0) {
        // As the workbook in memory writes it: readers refuse a zoom outside 10–400.
        const QByteArray zoom = QByteArray::number(std::clamp(look.zoom, 10, 400));
        x += "zoomScale=\"" + zoom + "\" zoomScaleNormal=\"" + zoom + "\" ";
    }
    x += "workbookViewId=\"0\"";
    const QByteArray pane = paneXml(look.frozen);
    // sheetView closes itself when nothing is frozen; otherwise it wraps the pane and its
    // selections.
    x += pane.isEmpty() ? QByteArray("/>") : ">" + pane + "</sheetView>";
    x += "</sheetViews><sheetFormatPr defaultRowHeight=\"12.75\"/>" + cols + "<sheetData>";
    return x;
}

// The schema fixes this order after the rows: autoFilter, pageMargins, pageSetup. A reader may
// reject a sheet that has them in another order.
QByteArray worksheetTail(const SheetLook& look) {
    QByteArray x = "</sheetData>";
    if (!look.autoFilter.isEmpty()) x += autoFilterXml(look.autoFilter);
    x += "<pageMargins left=\"0.75\" right=\"0.75\" top=\"1\" bottom=\"1\" header=\"0.5\" footer=\"0.5\"/>";
    if (!look.page.isEmpty()) x += pageSetupXml(look.page);
    return x + "</worksheet>";
}

QByteArray paneXml(const FrozenPanes& frozen) {
    // Negative counts are treated as nothing frozen in that direction.
    const int rows = std::max(frozen.rows, 0), cols = std::max(frozen.columns, 0);
    if (!rows && !cols) return QByteArray();
    // The first scrolling cell lies just past the frozen part: one row and two columns give "C2".
    const QByteArray topLeft = cellRef(rows + 1, cols + 1).toLatin1();
    // The active pane is the one that scrolls freely: below the frozen rows, right of the frozen
    // columns, or both.
    const char* active = rows && cols ? "bottomRight" : rows ? "bottomLeft" : "topRight";
    QByteArray x = "<pane";
    if (cols) x += " xSplit=\"" + QByteArray::number(cols) + '"';
    if (rows) x += " ySplit=\"" + QByteArray::number(rows) + '"';
    x += " topLeftCell=\"" + topLeft + "\" activePane=\"" + active + "\" state=\"frozen\"/>";
    // Freezing both ways makes four panes, so the two partly frozen ones get a selection of their
    // own before the active pane's.
    if (rows && cols) x += "<selection pane=\"topRight\"/><selection pane=\"bottomLeft\"/>";
    x += QByteArray("<selection pane=\"") + active + "\" activeCell=\"" + topLeft + "\" sqref=\"" + topLeft +
         "\"/>";
    return x;
}

QByteArray autoFilterXml(const CellRange& range) {
    return "<autoFilter ref=\"" + range.ref().toLatin1() + "\"/>";
}

QByteArray pageSetupXml(const PageSetup& page) {
    QByteArray x = "<pageSetup paperSize=\"9\"";
    // A scale of zero or less is left out; others are held within 10 to 400, so 5 is written as
    // 10.
    if (page.scale > 0) x += " scale=\"" + QByteArray::number(std::clamp(page.scale, 10, 400)) + '"';
    // A page count of 0 leaves that direction automatic: one wide and 0 tall fits the width and
    // uses as many pages downwards as needed.
    if (page.fitsToPages())
        x += " fitToWidth=\"" + QByteArray::number(std::max(page.fitWide, 0)) + "\" fitToHeight=\"" +
             QByteArray::number(std::max(page.fitTall, 0)) + '"';
    if (page.orientation != PageSetup::Orientation::Unchanged)
        x += page.orientation == PageSetup::Orientation::Landscape ? " orientation=\"landscape\""
                                                                   : " orientation=\"portrait\"";
    return x + "/>";
}

// The sheet name is always quoted, so blanks need no special case, and an apostrophe in it is
// doubled. A range of five rows and three columns from A1 on sheet "A'b" gives 'A''b'!$A$1:$C$5; a
// single cell has no colon part.
QString absoluteRef(const QString& sheetName, const CellRange& range) {
    QString quoted = sheetName;
    quoted.replace('\'', QStringLiteral("''"));
    auto abs = [](int row, int col) { return '$' + columnLetters(col) + '$' + QString::number(row); };
    QString ref = '\'' + quoted + QStringLiteral("'!") + abs(range.row, range.column);
    if (range.rows > 1 || range.columns > 1) ref += ':' + abs(range.lastRow(), range.lastColumn());
    return ref;
}

// Gives the hidden name that goes with a sheet's autofilter, for the definedNames argument of
// workbookXml. localSheetId counts sheets from 0, unlike the sheetId written there. The reference
// is escaped after its quoting, so an "&" in the sheet name becomes "&amp;".
QByteArray filterDatabaseName(int localSheetId, const QString& sheetName, const CellRange& range) {
    return "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + QByteArray::number(localSheetId) +
           "\" hidden=\"1\">" + escapeXml(absoluteRef(sheetName, range)) + "</definedName>";
}

// Gives a drawing without pictures. It declares the xdr, a and r prefixes that the anchors of
// pictureAnchorXml use without declaring them.
QByteArray drawingXml() {
    QByteArray x = kDecl;
    x += "<xdr:wsDr xmlns:xdr=\"" + QByteArray(kDrawingNs) + "\" xmlns:a=\"" + QByteArray(kDrawingMainNs) +
         "\" xmlns:r=\"" + QByteArray(kRelNs) + "\"/>";
    return x;
}

QByteArray pictureAnchorXml(const Picture& p, int id, const QString& imageRelationship) {
    auto n = [](qint64 v) { return QByteArray::number(v); };
    // Widened to 64 bits before multiplying, so a large pixel size cannot overflow int. Sizes
    // below one pixel count as one.
    const QByteArray cx = n(qint64(std::max(p.width, 1)) * kEmuPerPixel);
    const QByteArray cy = n(qint64(std::max(p.height, 1)) * kEmuPerPixel);
    // The number in the default name is one below the id: id 2 gives "Kép 1".
    const QString name = p.name.isEmpty() ? QStringLiteral("Kép %1").arg(id - 1) : p.name;
    // Picture cells count from 1 but the anchor counts from 0: B5 is written as column 1, row 4.
    // Negative offsets become 0, so the picture starts inside its cell.
    QByteArray x = "<xdr:oneCellAnchor><xdr:from><xdr:col>" + n(p.column - 1) + "</xdr:col><xdr:colOff>" +
                   n(qint64(std::max(p.offsetX, 0)) * kEmuPerPixel) + "</xdr:colOff><xdr:row>" +
                   n(p.row - 1) + "</xdr:row><xdr:rowOff>" +
                   n(qint64(std::max(p.offsetY, 0)) * kEmuPerPixel) +
                   "</xdr:rowOff></xdr:from><xdr:ext cx=\"" + cx + "\" cy=\"" + cy + "\"/>";
    // The size appears again in the shape's own transform, from the same cx and cy, so that it
    // agrees with the anchor. imageRelationship must be an id in the drawing's relationships.
    x += "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + n(id) + "\" name=\"" + escapeXml(name) +
         "\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
         "<xdr:blipFill><a:blip r:embed=\"" +
         escapeXml(imageRelationship) +
         "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>"
         "<xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" +
         cx + "\" cy=\"" + cy + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>";
    // The effect list has to follow the geometry inside spPr, so it is added before that element
    // closes.
    if (p.shadow)
        x += "<a:effectLst><a:outerShdw blurRad=\"50800\" dist=\"38100\" dir=\"2700000\" algn=\"tl\" "
             "rotWithShape=\"0\"><a:prstClr val=\"black\"><a:alpha val=\"40000\"/></a:prstClr>"
             "</a:outerShdw></a:effectLst>";
    x += "</xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor>";
    return x;
}

// Joins the pieces for a sheet whose rows are already complete, with the default selection and
// look.
QByteArray worksheetXml(const QByteArray& cols, const QByteArray& rows) {
    return worksheetHead(cols) + rows + worksheetTail();
}

QByteArray colsXml(const std::vector<std::pair<int, int>>& widths) {
    // A cols element must hold at least one col, so without widths there is no element at all.
    if (widths.empty()) return QByteArray();
    QByteArray x = "<cols>";
    // Widths come in 1/256 of a character: 2400 gives 9.375. Dividing by 256.0 keeps the fraction,
    // and numberText writes it with a point in any locale. The pairs are written in the order
    // given, so they should arrive by ascending column without duplicates.
    for (const auto& [col, w] : widths)
        x += "<col min=\"" + QByteArray::number(col) + "\" max=\"" + QByteArray::number(col) + "\" width=\"" +
             QByteArray::fromStdString(numberText(w / 256.0)) + "\" customWidth=\"1\"/>";
    x += "</cols>";
    return x;
}

} // namespace sheet::parts
