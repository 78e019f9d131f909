/*
 * Keeps a workbook package as named parts that stay raw bytes until doc() parses them on first
 * use; edit() does the same and marks the part dirty. load() runs first: it follows the package
 * relationships to the workbook, styles and shared strings, and fills the sheet list that the cell
 * methods take positions from. Cell access runs from cell() through row() and index() to
 * sheetData(), creating missing elements on request at their place in the XML. Formatting runs
 * through derive(), which appends a changed copy of an existing style and remembers its index. The
 * remaining helpers keep relationships, content types, ids and counts in step when parts come and
 * go.
 */
#pragma once
// The inside of Workbook, shared by its source files: the package's parts
// (raw or parsed), the worksheets, and the helpers that edit their XML.
#include "platform/sheet/cellref.h"
#include "platform/sheet/celltext.h"
#include "platform/sheet/numbertext.h"
#include "platform/sheet/packageparts.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"

#include <pugixml.hpp>

#include <QDir>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace sheet {
namespace detail {

// The declaration flag keeps the XML declaration as a node in the tree, so it survives a round
// trip. The whitespace flag keeps a text that is nothing but spaces when it is an element's sole
// child; without it a cell text of one blank would be parsed as empty.
inline constexpr unsigned kParseFlags =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

// The spreadsheet's own limits; a row or column past them is no cell.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
// Ids this layer numbers on from the highest one in the file; past this the
// smallest free id is taken, so that a huge id in a file never overflows.
inline constexpr long long kMaxNextId = 65535;

// load() compares a relationship's type with this base plus "worksheet", and addRelationship()
// puts it before the kind it is given, so the trailing slash has to stay.
inline constexpr const char* kRelTypeBase =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// XML text is UTF-8 on the pugixml side and QString on this side; this and qs() are the two
// directions of that conversion. The result is a temporary, so its c_str() may be used within the
// same expression but not kept.
inline std::string u8(const QString& s) {
    return s.toStdString();
}
inline QString qs(const char* s) {
    return QString::fromUtf8(s);
}

// Resolves a relationship target against the folder of its source part.
inline QString resolveTarget(const QString& sourcePart, const QString& target) {
    // A leading slash means the target counts from the package root. Part names are stored without
    // that slash, so "/xl/styles.xml" becomes "xl/styles.xml".
    if (target.startsWith('/')) return target.mid(1);
    const int slash = sourcePart.lastIndexOf('/');
    const QString base = slash < 0 ? QString() : sourcePart.left(slash + 1);
    // cleanPath folds the ".." steps: from "xl/worksheets/sheet1.xml", the target
    // "../drawings/drawing1.xml" gives "xl/drawings/drawing1.xml", the form used as a key in the
    // parts map.
    return QDir::cleanPath(base + target);
}

// Names the part that holds another part's relationships: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels". Without a slash lastIndexOf returns -1, so the left piece is empty
// and the name starts at "_rels/".
inline QString relsPartOf(const QString& part) {
    const int slash = part.lastIndexOf('/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// The cell's own reference decides the column. When it is absent or can't be parsed, the caller's
// implied column is used, which is how cells without a reference are counted on from their left
// neighbour.
inline int cellColumn(const pugi::xml_node& c, int implied) {
    int row = 0, col = 0;
    if (parseCellRef(qs(c.attribute("r").value()), &row, &col)) return col;
    return implied;
}

// Reads an on/off element: a missing element is off, one without "val" is on, and with "val" just
// "0" and "false" mean off.
inline bool truthy(const pugi::xml_node& n) {
    if (!n) return false;
    const pugi::xml_attribute v = n.attribute("val");
    if (!v) return true;
    const std::string s = v.value();
    return s != "0" && s != "false";
}

// Built-in number formats that templates refer to by id only.
inline QString builtinFormat(int id) {
    switch (id) {
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 14:
        return QStringLiteral("yyyy.mm.dd");
    case 49:
        return QStringLiteral("@");
    default:
        return QString();
    }
}

// Overwrites the attribute or adds it, so repeated calls leave one copy. The node is passed by
// value because a pugixml node is a handle; the change still lands in the document.
inline void setAttr(pugi::xml_node n, const char* name, const std::string& value) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) a = n.append_attribute(name);
    a.set_value(value.c_str());
}

// Keeps a "count" attribute equal to the number of children.
inline void recount(pugi::xml_node n) {
    if (!n) return;
    int count = 0;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) ++count;
    // The number covers child elements of whatever name and skips text nodes. Call this after
    // adding children, since nothing updates the attribute by itself.
    setAttr(n, "count", std::to_string(count));
}

// Zero-based lookup among the children of one name, as style, font and border ids work. Siblings
// with other names don't shift the index; a negative or too large index gives a null node.
inline pugi::xml_node nthChild(pugi::xml_node parent, const char* name, int index) {
    int i = 0;
    for (pugi::xml_node c = parent.child(name); c; c = c.next_sibling(name))
        if (i++ == index) return c;
    return {};
}

// The inverse of nthChild(): turns a freshly appended element into the id that others refer to it
// by, or -1 when it is not among the parent's children of that name.
inline int childIndex(pugi::xml_node parent, const char* name, pugi::xml_node node) {
    int i = 0;
    for (pugi::xml_node c = parent.child(name); c; c = c.next_sibling(name), ++i)
        if (c == node) return i;
    return -1;
}

// Inserts a child element of a worksheet at its schema place: before the
// first existing sibling that must follow it.
inline pugi::xml_node insertWorksheetChild(pugi::xml_node ws, const char* name) {
    static const char* const order[] = {"sheetPr",
                                        "dimension",
                                        "sheetViews",
                                        "sheetFormatPr",
                                        "cols",
                                        "sheetData",
                                        "sheetCalcPr",
                                        "sheetProtection",
                                        "protectedRanges",
                                        "scenarios",
                                        "autoFilter",
                                        "sortState",
                                        "dataConsolidate",
                                        "customSheetViews",
                                        "mergeCells",
                                        "phoneticPr",
                                        "conditionalFormatting",
                                        "dataValidations",
                                        "hyperlinks",
                                        "printOptions",
                                        "pageMargins",
                                        "pageSetup",
                                        "headerFooter",
                                        "rowBreaks",
                                        "colBreaks",
                                        "customProperties",
                                        "cellWatches",
                                        "ignoredErrors",
                                        "smartTags",
                                        "drawing",
                                        "legacyDrawing",
                                        "legacyDrawingHF",
                                        "picture",
                                        "oleObjects",
                                        "controls",
                                        "webPublishItems",
                                        "tableParts",
                                        "extLst"};
    // A name not in the list keeps rank -1 and so lands before the first child.
    int rank = -1;
    for (int i = 0; i < int(std::size(order)); ++i)
        if (std::string(order[i]) == name) rank = i;
    for (pugi::xml_node c = ws.first_child(); c; c = c.next_sibling()) {
        // An existing child that the list doesn't know ranks behind the known names, so new
        // elements go in front of it. Example: "dimension" has rank 1; with sheetPr (0),
        // sheetViews (2) and sheetData (5) present, the first larger rank is sheetViews, and the
        // element goes before it.
        int r = int(std::size(order));
        for (int i = 0; i < int(std::size(order)); ++i)
            if (std::string(order[i]) == c.name()) r = i;
        if (r > rank) return ws.insert_child_before(name, c);
    }
    return ws.append_child(name);
}

} // namespace detail

using namespace detail;

// Methods that take an int sheet mean a position in `sheets`, counted from 0, not the tab number.
// Rows and columns count from 1.
struct Workbook::Impl {
    // While `doc` is null, `raw` is the content. Once parsed, edits go to the tree and `raw` is
    // left as it was, which `dirty` records. Node handles kept elsewhere, such as Sheet::rows,
    // point into this tree and die with it.
    struct Part {
        QByteArray raw;
        std::unique_ptr<pugi::xml_document> doc;
        bool dirty = false;
    };
    struct Sheet {
        QString name;
        QString part;
        int tab = 0; // position among the workbook's sheets, chart sheets included
        // Row elements by 1-based row number, filled by index(). The sorted keys let row() find
        // the neighbour a new row goes in front of. Code that removes a row element has to drop
        // its entry here too.
        std::map<int, pugi::xml_node> rows;
        bool indexed = false;
    };

    // Part names in the order they were added; the map next to it sorts by name and would lose
    // that order. addPart() and removePart() keep the two in step.
    std::vector<QString> order;
    std::map<QString, Part> parts;
    std::vector<Sheet> sheets;
    QString workbookPart;
    QString stylesPart;
    QString sharedPart;
    QStringList shared;
    bool sharedLoaded = false;
    std::map<QString, int> derived; // base style + format → style
    bool cellsChanged = false;
    bool formulas = false;

    bool has(const QString& name) const { return parts.count(name) > 0; }

    // Parses the part at the first call and returns the same tree afterwards, so handles from
    // separate calls belong to one document. A missing part or broken XML throws SheetError.
    // Changes made through this reference don't set the dirty flag; use edit() for that.
    pugi::xml_document& doc(const QString& name) {
        auto it = parts.find(name);
        if (it == parts.end()) throw SheetError(QStringLiteral("A munkafüzetből hiányzik: %1").arg(name));
        Part& p = it->second;
        if (!p.doc) {
            p.doc = std::make_unique<pugi::xml_document>();
            const pugi::xml_parse_result r =
                p.doc->load_buffer(p.raw.constData(), size_t(p.raw.size()), kParseFlags);
            if (!r)
                throw SheetError(
                    QStringLiteral("A munkafüzet sérült: %1 (%2)").arg(name, qs(r.description())));
        }
        return *p.doc;
    }
    pugi::xml_document& edit(const QString& name) {
        // doc() has to come first: it throws for an unknown name, whereas the map's operator[] on
        // the next line would quietly create an empty part.
        pugi::xml_document& d = doc(name);
        parts[name].dirty = true;
        return d;
    }
    // Adds a part or replaces its content. A replaced part keeps its place in `order`, but its
    // parsed tree is thrown away, so node handles into the old tree must not be used afterwards.
    void addPart(const QString& name, const QByteArray& data) {
        if (!has(name)) order.push_back(name);
        Part& p = parts[name];
        p.raw = data;
        p.doc.reset();
        p.dirty = false;
    }
    // Takes out the part alone; relationships and content types that name it are the caller's to
    // clean up. A name that isn't present changes nothing.
    void removePart(const QString& name) {
        parts.erase(name);
        order.erase(std::remove(order.begin(), order.end(), name), order.end());
    }

    // Finds the workbook by relationship, not by a fixed path, and then its styles, shared strings
    // and worksheets. It throws SheetError when the file lacks the marks of a workbook package or
    // ends up with no usable worksheet. Styles and shared strings may be absent; their names then
    // stay empty.
    void load() {
        if (!has(QStringLiteral("[Content_Types].xml")))
            throw SheetError(QStringLiteral("A fájl nem Excel munkafüzet (.xlsx)."));
        const QString rootRels = QStringLiteral("_rels/.rels");
        for (pugi::xml_node r : doc(rootRels).child("Relationships").children("Relationship"))
            if (QString::fromUtf8(r.attribute("Type").value()).endsWith(QStringLiteral("/officeDocument")))
                workbookPart = resolveTarget(QString(), qs(r.attribute("Target").value()));
        if (workbookPart.isEmpty() || !has(workbookPart))
            throw SheetError(QStringLiteral("A fájl nem Excel munkafüzet (.xlsx)."));
        // Only worksheets are sheets here; a chart sheet or a sheet whose
        // part is missing stays in the workbook as it is, never written into.
        std::map<QString, QString> worksheetTargets;
        const QString wbRels = relsPartOf(workbookPart);
        if (has(wbRels)) {
            for (pugi::xml_node r : doc(wbRels).child("Relationships").children("Relationship")) {
                const QString type = qs(r.attribute("Type").value());
                const QString target = resolveTarget(workbookPart, qs(r.attribute("Target").value()));
                // The type is compared in full, so a chart sheet's relationship is not collected
                // and its entry is skipped in the loop below.
                if (type == QLatin1String(kRelTypeBase) + QStringLiteral("worksheet"))
                    worksheetTargets[qs(r.attribute("Id").value())] = target;
                if (type.endsWith(QStringLiteral("/styles"))) stylesPart = target;
                if (type.endsWith(QStringLiteral("/sharedStrings"))) sharedPart = target;
            }
        }
        pugi::xml_node wb = doc(workbookPart).child("workbook");
        int tab = 0;
        for (pugi::xml_node s : wb.child("sheets").children("sheet")) {
            Sheet sh;
            sh.name = qs(s.attribute("name").value());
            // Counted before the checks that skip an entry, so the number stays the position in
            // the workbook's own list. With a worksheet, a chart sheet and a worksheet, `sheets`
            // holds two entries with tabs 0 and 2.
            sh.tab = tab++;
            const auto it = worksheetTargets.find(qs(s.attribute("r:id").value()));
            if (it == worksheetTargets.end() || !has(it->second)) continue;
            sh.part = it->second;
            const bool shared = std::any_of(sheets.begin(), sheets.end(),
                                            [&](const Sheet& other) { return other.part == sh.part; });
            if (shared) continue; // two sheets over one part: the first one counts
            sheets.push_back(std::move(sh));
        }
        if (sheets.empty()) throw SheetError(QStringLiteral("A munkafüzetben nincs munkalap."));
    }

    // The loaded sheet shown first: the workbook's active tab when it is a worksheet.
    int activeTab() {
        pugi::xml_node view = doc(workbookPart).child("workbook").child("bookViews").child("workbookView");
        const long long tab = view.attribute("activeTab").as_llong(0);
        // activeTab in the file counts skipped sheets too, so it is matched with `tab` and not
        // used as an index. With loaded tabs 0 and 2, a value of 2 gives index 1, and a value of 1
        // matches nothing and falls back to 0.
        for (size_t i = 0; i < sheets.size(); ++i)
            if (sheets[i].tab == tab) return int(i);
        return 0;
    }

    [[noreturn]] void damaged(const QString& part, const QString& why) const {
        throw SheetError(QStringLiteral("A munkafüzet sérült: %1 (%2)").arg(part, why));
    }

    // Reads the shared string table once and keeps it; later changes to that part's XML don't show
    // up here. Without such a part the list is empty.
    const QStringList& sharedStrings() {
        if (!sharedLoaded) {
            sharedLoaded = true;
            if (!sharedPart.isEmpty() && has(sharedPart)) {
                for (pugi::xml_node si : doc(sharedPart).child("sst").children("si")) {
                    QString text;
                    // A plain item has its text in a direct "t" child. A formatted one is split
                    // into runs, whose texts are joined: "Net" and " sum" give "Net sum".
                    if (pugi::xml_node t = si.child("t"))
                        text = qs(t.text().get());
                    else
                        for (pugi::xml_node r : si.children("r"))
                            text += qs(r.child("t").text().get());
                    // An item without text is added as well. Cells refer to shared strings by
                    // position, so leaving one out would shift the strings after it.
                    shared << decodeCellText(text);
                }
            }
        }
        return shared;
    }

    // For reading, a sheet without sheetData gives a null node, over which loops simply do
    // nothing. For editing, the element is created at its schema place and the part is marked
    // dirty.
    pugi::xml_node sheetData(int sheet, bool forEdit) {
        pugi::xml_document& d = forEdit ? edit(sheets[size_t(sheet)].part) : doc(sheets[size_t(sheet)].part);
        pugi::xml_node ws = d.child("worksheet");
        pugi::xml_node data = ws.child("sheetData");
        if (!data && forEdit) data = insertWorksheetChild(ws, "sheetData");
        return data;
    }

    // Builds the row map on first use. It runs once per sheet, so later code that adds rows has to
    // enter them in the map itself, as row() does.
    void index(int sheet) {
        Sheet& sh = sheets[size_t(sheet)];
        if (sh.indexed) return;
        sh.indexed = true;
        sh.rows.clear();
        int implied = 0;
        for (pugi::xml_node r : sheetData(sheet, false).children("row")) {
            // A row without a number follows the one before it: rows marked 1, none, 5, none
            // become 1, 2, 5 and 6. The value is read as a 64-bit number and checked before it is
            // narrowed to int.
            const long long n = r.attribute("r").as_llong(implied + 1);
            if (n < 1 || n > kMaxRows)
                damaged(sh.part, QStringLiteral("sorszám: %1").arg(r.attribute("r").value()));
            implied = int(n);
            // When two row elements carry the same number, the later one takes the entry.
            sh.rows[implied] = r;
        }
    }

    // Returns the row element, or a null node when it is missing and `create` is false. An
    // existing row comes back without the part being marked dirty, since edit() is reached only
    // when a row is created; a caller that changes an existing row needs its own edit() call.
    pugi::xml_node row(int sheet, int r, bool create) {
        index(sheet);
        Sheet& sh = sheets[size_t(sheet)];
        // lower_bound serves twice: it is the row itself on an exact hit, otherwise the next
        // higher row. With rows 1 and 5 present, asking for 3 yields row 5, and the new element
        // goes before it, which keeps the numbers ascending.
        auto it = sh.rows.lower_bound(r);
        if (it != sh.rows.end() && it->first == r) return it->second;
        if (!create) return {};
        if (r < 1 || r > kMaxRows)
            throw SheetError(QStringLiteral("A munkalapnak nincs %1. sora (legfeljebb %2 sora lehet).")
                                 .arg(r)
                                 .arg(kMaxRows));
        pugi::xml_node data = sheetData(sheet, true);
        pugi::xml_node node =
            it == sh.rows.end() ? data.append_child("row") : data.insert_child_before("row", it->second);
        node.append_attribute("r").set_value(r);
        sh.rows[r] = node;
        return node;
    }

    pugi::xml_node cell(int sheet, int r, int c, bool create) {
        // The column is checked before row() runs, so a refused column doesn't leave an empty new
        // row behind.
        if (create && (c < 1 || c > kMaxColumns))
            throw SheetError(QStringLiteral("A munkalapnak nincs %1. oszlopa (legfeljebb %2 oszlopa lehet).")
                                 .arg(c)
                                 .arg(kMaxColumns));
        pugi::xml_node rowNode = row(sheet, r, create);
        if (!rowNode) return {};
        // Exports write left to right, so look at the last cell first.
        pugi::xml_node last = rowNode.last_child();
        int lastCol = 0;
        if (last) {
            // The number of children stands in as the column of a last cell without a reference:
            // in a row of three such cells, the last is in column 3.
            int count = 0;
            for (pugi::xml_node x = rowNode.first_child(); x; x = x.next_sibling())
                ++count;
            lastCol = cellColumn(last, count);
        }
        // The wanted column lies beyond the last cell, so there is nothing to search and a new
        // cell can be appended.
        if (!last || lastCol < c) {
            if (!create) return {};
            return newCell(rowNode.append_child("c"), r, c);
        }
        int implied = 0;
        for (pugi::xml_node x = rowNode.child("c"); x; x = x.next_sibling("c")) {
            const int col = cellColumn(x, implied + 1);
            implied = col;
            if (col == c) return x;
            // Cells are taken to ascend by column, so the first one past the target ends the
            // search. With cells in columns 1 and 3, asking for 2 stops at 3; the new cell goes in
            // front of it, or a null node is returned when nothing may be created.
            if (col > c)
                return create ? newCell(rowNode.insert_child_before("c", x), r, c) : pugi::xml_node();
        }
        return create ? newCell(rowNode.append_child("c"), r, c) : pugi::xml_node();
    }

    // Fills in a cell element that is already inserted in its row; the row's style is read through
    // the parent, so a detached node would miss it.
    pugi::xml_node newCell(pugi::xml_node c, int r, int col) {
        c.append_attribute("r").set_value(u8(cellRef(r, col)).c_str());
        // A new cell takes the style of its row or column, as the spreadsheet does.
        if (pugi::xml_node rowNode = c.parent(); rowNode.attribute("customFormat").as_bool())
            setAttr(c, "s", rowNode.attribute("s").value());
        else if (int s = columnStyle(col); s > 0)
            setAttr(c, "s", std::to_string(s));
        return c;
    }

    // Looks in the sheet that `current` names, as no sheet is passed in; `current` has to match
    // the sheet being written. The col elements cover inclusive 1-based ranges: one with min 2,
    // max 4 and style 7 gives 7 for columns B, C and D. Without a match the result is 0.
    int columnStyle(int col) {
        for (pugi::xml_node cn :
             doc(sheets[size_t(current)].part).child("worksheet").child("cols").children("col"))
            if (cn.attribute("min").as_int() <= col && col <= cn.attribute("max").as_int())
                return cn.attribute("style").as_int(0);
        return 0;
    }

    // Empties a cell's content, keeping its style.
    static void clearContent(pugi::xml_node c) {
        while (pugi::xml_node ch = c.first_child())
            c.remove_child(ch);
        // The type attribute describes the value just removed; left in place, it would make the
        // next value be read as that type, for instance as a shared string index.
        c.remove_attribute("t");
    }

    // Returns the style sheet's root and creates a default styles part when the workbook has none.
    // A new part needs its data, a relationship from the workbook and a content type entry
    // together. An existing part is not marked dirty here, so callers that change it do so.
    pugi::xml_node styles() {
        if (stylesPart.isEmpty() || !has(stylesPart)) {
            stylesPart = QStringLiteral("xl/styles.xml");
            addPart(stylesPart, parts::stylesXml());
            addRelationship(workbookPart, QStringLiteral("styles"), QStringLiteral("styles.xml"));
            addOverride(
                QStringLiteral("/xl/styles.xml"),
                QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"));
        }
        return doc(stylesPart).child("styleSheet");
    }

    // Every relationship id the source part's relationships hold or the
    // workbook names: a sheet whose relationship is lost still names its id,
    // and a new relationship under that id would take over its place.
    std::set<std::string> usedRelationshipIds(pugi::xml_node root, const QString& source) {
        std::set<std::string> used;
        for (pugi::xml_node r : root.children("Relationship"))
            used.insert(r.attribute("Id").value());
        if (source == workbookPart)
            for (pugi::xml_node s : doc(workbookPart).child("workbook").child("sheets").children("sheet"))
                used.insert(s.attribute("r:id").value());
        return used;
    }

    // Parts that a relationship of the workbook points to, present or not.
    std::set<QString> workbookTargets() {
        std::set<QString> out;
        const QString wbRels = relsPartOf(workbookPart);
        if (!has(wbRels)) return out;
        for (pugi::xml_node r : doc(wbRels).child("Relationships").children("Relationship"))
            out.insert(resolveTarget(workbookPart, qs(r.attribute("Target").value())));
        return out;
    }

    // Adds a relationship and returns its id, creating the relationships part if needed. The id is
    // the smallest free one: with rId1 and rId3 taken it is rId2. The target is written as given,
    // so it must be relative to the source part's folder or start with a slash.
    QString addRelationship(const QString& source, const QString& kind, const QString& target) {
        const QString rels = relsPartOf(source);
        if (!has(rels)) addPart(rels, parts::emptyRelationships());
        pugi::xml_node root = edit(rels).child("Relationships");
        const std::set<std::string> used = usedRelationshipIds(root, source);
        int n = 1;
        while (used.count("rId" + std::to_string(n)))
            ++n;
        const QString id = QStringLiteral("rId%1").arg(n);
        pugi::xml_node r = root.append_child("Relationship");
        r.append_attribute("Id").set_value(u8(id).c_str());
        r.append_attribute("Type").set_value(u8(QLatin1String(kRelTypeBase) + kind).c_str());
        r.append_attribute("Target").set_value(u8(target).c_str());
        return id;
    }

    // Removes the first relationship with this id and leaves the part it pointed to in the
    // package.
    void removeRelationship(const QString& source, const QString& id) {
        const QString rels = relsPartOf(source);
        if (!has(rels)) return;
        pugi::xml_node root = edit(rels).child("Relationships");
        for (pugi::xml_node r : root.children("Relationship"))
            if (qs(r.attribute("Id").value()) == id) {
                root.remove_child(r);
                return;
            }
    }

    // The parts a part's relationships point to, with their kinds ("drawing", "image").
    std::vector<std::pair<QString, QString>> relatedParts(const QString& source) {
        std::vector<std::pair<QString, QString>> out;
        const QString rels = relsPartOf(source);
        if (!has(rels)) return out;
        for (pugi::xml_node r : doc(rels).child("Relationships").children("Relationship")) {
            // An external target is an address outside the package and not a part name, so
            // resolving it would give a meaningless path.
            if (std::string(r.attribute("TargetMode").value()) == "External") continue;
            const QString type = qs(r.attribute("Type").value());
            // The kind is whatever follows the type's last slash. Targets are not checked for
            // presence, so a returned name may have no part.
            out.emplace_back(type.mid(type.lastIndexOf('/') + 1),
                             resolveTarget(source, qs(r.attribute("Target").value())));
        }
        return out;
    }

    // The drawing a sheet's "<drawing>" names; empty when it has none.
    QString drawingPartOf(const QString& sheetPart) {
        pugi::xml_node drawing = doc(sheetPart).child("worksheet").child("drawing");
        const QString rels = relsPartOf(sheetPart);
        if (!drawing || !has(rels)) return QString();
        const QString id = qs(drawing.attribute("r:id").value());
        for (pugi::xml_node r : doc(rels).child("Relationships").children("Relationship"))
            if (qs(r.attribute("Id").value()) == id) {
                const QString part = resolveTarget(sheetPart, qs(r.attribute("Target").value()));
                // A relationship to a part that isn't in the package counts as having no drawing,
                // so a non-empty result can be passed to doc() without the missing-part error.
                return has(part) ? part : QString();
            }
        return QString();
    }

    void removeOverride(const QString& part) {
        pugi::xml_node types = edit(QStringLiteral("[Content_Types].xml")).child("Types");
        for (pugi::xml_node o = types.first_child(); o;) {
            // The next sibling is taken before the removal, because remove_child destroys the node
            // the loop stands on.
            pugi::xml_node next = o.next_sibling();
            // Content types write part names with a leading slash and the parts map does not, so
            // it is added here. addOverride(), in contrast, expects its caller to supply it.
            if (qs(o.attribute("PartName").value()) == '/' + part) types.remove_child(o);
            o = next;
        }
    }

    // A sheet's part, its relationships and the drawings only it uses; the
    // pictures themselves stay (a copied sheet may share them).
    void removePartWithRelations(const QString& part) {
        for (const auto& [kind, target] : relatedParts(part))
            if (kind == QLatin1String("drawing") || kind == QLatin1String("vmlDrawing")) {
                removePart(relsPartOf(target));
                removePart(target);
                removeOverride(target);
            }
        // The sheet's relationships go after the loop because relatedParts() reads its list from
        // them; removed earlier, the list would be empty and the drawings would stay behind.
        removePart(relsPartOf(part));
        removePart(part);
        removeOverride(part);
    }

    // Registers a content type for a file extension. An entry already there stays as it is, even
    // with another type; extensions are compared without regard to case.
    void addDefaultType(const QString& extension, const QString& contentType) {
        pugi::xml_node types = edit(QStringLiteral("[Content_Types].xml")).child("Types");
        for (pugi::xml_node t : types.children("Default"))
            if (qs(t.attribute("Extension").value()).compare(extension, Qt::CaseInsensitive) == 0) return;
        pugi::xml_node t = types.prepend_child("Default");
        t.append_attribute("Extension").set_value(u8(extension).c_str());
        t.append_attribute("ContentType").set_value(u8(contentType).c_str());
    }

    // Appends without looking for an existing entry, so call it once for a newly added part.
    void addOverride(const QString& partName, const QString& contentType) {
        pugi::xml_node types = edit(QStringLiteral("[Content_Types].xml")).child("Types");
        pugi::xml_node o = types.append_child("Override");
        o.append_attribute("PartName").set_value(u8(partName).c_str());
        o.append_attribute("ContentType").set_value(u8(contentType).c_str());
    }

    // Turns a format code into an id: a listed built-in first, then an entry of the file with the
    // same code, then a new entry. "0.00" gives 2. It changes the styles part without marking it
    // dirty; derive() has done that before calling.
    int numFmtId(const QString& code) {
        // The built-in short date (14) shows in each reader's own locale
        // ("12/7/2026"): a date keeps its code written out.
        for (int id = 0; id < 50; ++id)
            if (id != 14 && !builtinFormat(id).isEmpty() && builtinFormat(id) == code) return id;
        pugi::xml_node ss = styles();
        pugi::xml_node fmts = ss.child("numFmts");
        std::set<long long> ids;
        for (pugi::xml_node f : fmts.children("numFmt")) {
            const long long id = f.attribute("numFmtId").as_llong();
            // An id outside the accepted range is not reused even when the code matches; the code
            // then gets a new entry under a usable id.
            if (qs(f.attribute("formatCode").value()) == code && id >= 0 && id <= kMaxNextId) return int(id);
            ids.insert(id);
        }
        // Custom formats are numbered from 164, since the ids below are reserved for built-in
        // ones. With no custom formats the first is 164; with 170 as the highest it is 171.
        const int id = int(nextFreeId(ids, 164));
        // The schema wants numFmts as the first child of the style sheet, hence prepend.
        if (!fmts) fmts = ss.prepend_child("numFmts");
        pugi::xml_node f = fmts.append_child("numFmt");
        f.append_attribute("numFmtId").set_value(id);
        f.append_attribute("formatCode").set_value(u8(code).c_str());
        recount(fmts);
        return id;
    }

    // Returns the index of a style that equals `base` apart from what the format sets. The copy
    // leaves cells that use the base style unchanged, and the result is cached, so repeated
    // requests don't grow the style table.
    int derive(int base, const CellFormat& f) {
        // The key must cover each format property that is used below; one left out would let two
        // different formats share a style. A set flag, a cleared flag and an unset one differ:
        // base 3 with bold on and the other two unset starts "3|B--|", with bold off "3|b--|".
        const QString key = QStringLiteral("%1|%2%3%4|%5|%6|%7|%8|%9|%10")
                                .arg(base)
                                .arg(f.bold ? (*f.bold ? 'B' : 'b') : '-')
                                .arg(f.italic ? (*f.italic ? 'I' : 'i') : '-')
                                .arg(f.underline ? (*f.underline ? 'U' : 'u') : '-')
                                .arg(f.numberFormat, f.fontName)
                                .arg(f.fontSize)
                                .arg(f.wrap ? (*f.wrap ? 1 : 0) : -1)
                                .arg(int(f.vertical))
                                .arg(f.thinBorders) +
                            f.bordersKey();
        if (auto it = derived.find(key); it != derived.end()) return it->second;
        pugi::xml_node ss = styles();
        // styles() hands out the tree through doc(), which doesn't mark the part, and the edits
        // below work directly on its nodes.
        parts[stylesPart].dirty = true;
        pugi::xml_node xfs = ss.child("cellXfs");
        pugi::xml_node baseXf = nthChild(xfs, "xf", base);
        // A base index outside the table falls back to the first style.
        if (!baseXf) baseXf = xfs.child("xf");
        pugi::xml_node xf = xfs.append_copy(baseXf);
        if (f.bold || f.italic || f.underline || !f.fontName.isEmpty() || f.fontSize > 0) {
            pugi::xml_node fonts = ss.child("fonts");
            pugi::xml_node baseFont = nthChild(fonts, "font", xf.attribute("fontId").as_int(0));
            // Fonts are shared between styles, so the change is made on a copy and not on the font
            // itself.
            pugi::xml_node font = baseFont ? fonts.append_copy(baseFont) : fonts.append_child("font");
            // An unset flag leaves the base font's setting alone. Otherwise the old element goes
            // first, which also drops a "val" that said off; a bare element then means on, and
            // none means off.
            auto flag = [&](const char* tag, const std::optional<bool>& on) {
                if (!on) return;
                font.remove_child(tag);
                if (*on) font.prepend_child(tag);
            };
            // Prepending reverses the order of the calls: u, i, b leaves b, i, u at the front of
            // the font.
            flag("u", f.underline);
            flag("i", f.italic);
            flag("b", f.bold);
            if (f.fontSize > 0) {
                pugi::xml_node sz = font.child("sz");
                if (!sz) sz = font.append_child("sz");
                setAttr(sz, "val", u8(QString::number(f.fontSize)));
            }
            if (!f.fontName.isEmpty()) {
                pugi::xml_node name = font.child("name");
                if (!name) name = font.append_child("name");
                setAttr(name, "val", u8(f.fontName));
            }
            recount(fonts);
            setAttr(xf, "fontId", std::to_string(childIndex(fonts, "font", font)));
            setAttr(xf, "applyFont", "1");
        }
        if (!f.numberFormat.isEmpty()) {
            setAttr(xf, "numFmtId", std::to_string(numFmtId(f.numberFormat)));
            setAttr(xf, "applyNumberFormat", "1");
        }
        if (f.wrap || f.vertical != CellFormat::VAlign::Unchanged) {
            pugi::xml_node al = xf.child("alignment");
            // The schema puts alignment ahead of the other children of a style record, so a new
            // one is prepended.
            if (!al) al = xf.prepend_child("alignment");
            if (f.wrap) setAttr(al, "wrapText", *f.wrap ? "1" : "0");
            if (f.vertical != CellFormat::VAlign::Unchanged)
                setAttr(al, "vertical",
                        f.vertical == CellFormat::VAlign::Top      ? "top"
                        : f.vertical == CellFormat::VAlign::Center ? "center"
                                                                   : "bottom");
            setAttr(xf, "applyAlignment", "1");
        }
        if (f.hasBorders()) applyBorders(ss, xf, f);
        recount(xfs);
        // Cells refer to a style by its position among the xf elements. The copy was appended
        // last, so with ten styles before it the index is 10 and existing indices stay valid.
        const int index = childIndex(xfs, "xf", xf);
        derived[key] = index;
        return index;
    }

    // A cell's border made from the one of its style, with the sides the format sets.
    void applyBorders(pugi::xml_node ss, pugi::xml_node xf, const CellFormat& f) {
        pugi::xml_node borders = ss.child("borders");
        if (!borders) borders = ss.insert_child_after("borders", ss.child("fills"));
        pugi::xml_node base = nthChild(borders, "border", xf.attribute("borderId").as_int(0));
        pugi::xml_node b = base ? borders.append_copy(base) : borders.append_child("border");
        const CellFormat::Line thin{QStringLiteral("thin"), QString()};
        // thinBorders overrides the four outer sides but not the diagonal. The file has a single
        // diagonal line for both directions, so when both are set the downward one gives its look.
        const std::pair<const char*, std::optional<CellFormat::Line>> sides[] = {
            {"left", f.thinBorders ? thin : f.left},
            {"right", f.thinBorders ? thin : f.right},
            {"top", f.thinBorders ? thin : f.top},
            {"bottom", f.thinBorders ? thin : f.bottom},
            {"diagonal", f.diagonalDown ? f.diagonalDown : f.diagonalUp}};
        for (const auto& [name, line] : sides)
            if (line) setBorderSide(b, name, *line);
        // The attributes say in which directions that diagonal line is drawn; an empty style
        // switches the direction off.
        if (f.diagonalDown) setAttr(b, "diagonalDown", f.diagonalDown->style.isEmpty() ? "0" : "1");
        if (f.diagonalUp) setAttr(b, "diagonalUp", f.diagonalUp->style.isEmpty() ? "0" : "1");
        recount(borders);
        setAttr(xf, "borderId", std::to_string(childIndex(borders, "border", b)));
        setAttr(xf, "applyBorder", "1");
    }

    // Replaces one side of a border, at its place among the sides.
    static void setBorderSide(pugi::xml_node b, const char* name, const CellFormat::Line& line) {
        static const char* const order[] = {"left",     "right",    "top",       "bottom",
                                            "diagonal", "vertical", "horizontal"};
        // The old side goes first, so its style and color don't carry over into the new one.
        b.remove_child(name);
        const auto rank = [&](const char* n) {
            for (int i = 0; i < int(std::size(order)); ++i)
                if (std::strcmp(order[i], n) == 0) return i;
            return int(std::size(order));
        };
        pugi::xml_node next;
        for (pugi::xml_node c = b.first_child(); c && !next; c = c.next_sibling())
            if (rank(c.name()) > rank(name)) next = c;
        pugi::xml_node side = next ? b.insert_child_before(name, next) : b.append_child(name);
        // The empty element stays in place: a side without a style means no line.
        if (line.style.isEmpty()) return; // no line
        side.append_attribute("style").set_value(u8(line.style).c_str());
        pugi::xml_node color = side.append_child("color");
        if (line.rgb.isEmpty())
            color.append_attribute("auto").set_value("1");
        else
            color.append_attribute("rgb").set_value(u8(line.rgb).c_str());
    }

    // One past the highest id in use, or the smallest free one from
    // `first` when that would pass kMaxNextId.
    static long long nextFreeId(const std::set<long long>& used, long long first) {
        const long long highest = used.empty() ? first - 1 : *used.rbegin();
        // Starting at 164, a highest id of 10 still gives 164. With 164 and 3000000000 in use, the
        // highest is past the limit, so the search from 164 returns 165.
        if (highest < kMaxNextId) return std::max(highest + 1, first);
        long long id = first;
        while (used.count(id))
            ++id;
        return id;
    }

    // Gives a null node for an index outside the style table.
    pugi::xml_node xfOf(int style) { return nthChild(styles().child("cellXfs"), "xf", style); }

    // Rewrites the sheet's stated used range from the cells it holds. The range starts at A1
    // whatever the first used cell is; with a last cell in C5 and an empty row 9 it is "A1:C5",
    // and without cells it is "A1". The part's dirty flag is not touched here.
    void updateDimension(int sheet) {
        index(sheet);
        Sheet& sh = sheets[size_t(sheet)];
        pugi::xml_node ws = doc(sh.part).child("worksheet");
        int lastR = 0, lastC = 0;
        for (const auto& [r, node] : sh.rows) {
            if (!node.child("c")) continue;
            lastR = std::max(lastR, r);
            int implied = 0;
            // Walks the whole row because a cell without a reference gets its column from the one
            // before it; what remains at the end is the last cell's column.
            for (pugi::xml_node c = node.child("c"); c; c = c.next_sibling("c"))
                implied = cellColumn(c, implied + 1);
            lastC = std::max(lastC, implied);
        }
        pugi::xml_node dim = ws.child("dimension");
        if (!dim) dim = insertWorksheetChild(ws, "dimension");
        const QString ref = lastR ? QStringLiteral("A1:") + cellRef(lastR, lastC) : QStringLiteral("A1");
        setAttr(dim, "ref", u8(ref));
    }

    // A calculation chain lists formula cells; once cells change it may name
    // cells that no longer hold formulas, which makes the spreadsheet repair
    // the file. Dropping it is allowed: the application rebuilds it.
    void dropCalcChain() {
        const QString wbRels = relsPartOf(workbookPart);
        if (!has(wbRels)) return;
        pugi::xml_node root = edit(wbRels).child("Relationships");
        for (pugi::xml_node r = root.first_child(); r;) {
            pugi::xml_node next = r.next_sibling();
            if (QString::fromUtf8(r.attribute("Type").value()).endsWith(QStringLiteral("/calcChain"))) {
                const QString part = resolveTarget(workbookPart, qs(r.attribute("Target").value()));
                // The part, its content type entry and its relationship go together; one left
                // behind would name something that no longer exists.
                removePart(part);
                pugi::xml_node types = edit(QStringLiteral("[Content_Types].xml")).child("Types");
                for (pugi::xml_node o = types.first_child(); o;) {
                    pugi::xml_node on = o.next_sibling();
                    if (qs(o.attribute("PartName").value()) == '/' + part) types.remove_child(o);
                    o = on;
                }
                root.remove_child(r);
            }
            r = next;
        }
    }

    // Asks the application to recalculate the formulas when it opens the file, so that stored
    // results don't outlive the cells they were computed from.
    void requestFullCalc() {
        pugi::xml_node wb = edit(workbookPart).child("workbook");
        pugi::xml_node calc = wb.child("calcPr");
        if (!calc) {
            // calcPr follows definedNames/sheets and precedes the optional tail elements.
            pugi::xml_node after = wb.child("definedNames") ? wb.child("definedNames") : wb.child("sheets");
            calc = after ? wb.insert_child_after("calcPr", after) : wb.append_child("calcPr");
        }
        setAttr(calc, "fullCalcOnLoad", "1");
    }

    // Position in `sheets` of the sheet whose column styles new cells take; columnStyle() reads
    // it, so it must be a valid index before a cell is created.
    int current = 0;
};

} // namespace sheet
