/*
 * Edits a workbook held in memory as its package parts, changing the XML of the sheets in place.
 * The cell methods work on the active sheet, count rows and columns from 1 and reach a cell's node
 * through Impl, which creates a missing one only when told to. Writing a cell replaces its
 * content, marks the sheet's part dirty and sets cellsChanged. From these marks save works out
 * which dependent parts to bring up to date, and which parts to serialize anew instead of writing
 * their raw bytes.
 */
#include "platform/sheet/workbook.h"

#include "platform/sheet/workbookimpl.h"
#include "platform/sheet/zippackage.h"

#include <cmath>

namespace sheet {

// Builds the parts of a one-sheet workbook and has load() read them, so a new workbook takes the
// same path as an opened one.
Workbook::Workbook() : d(std::make_unique<Impl>()) {
    d->addPart(QStringLiteral("[Content_Types].xml"), parts::contentTypesXml(1));
    d->addPart(QStringLiteral("_rels/.rels"), parts::rootRelationships());
    d->addPart(QStringLiteral("xl/workbook.xml"), parts::workbookXml({QStringLiteral("Munka1")}));
    d->addPart(QStringLiteral("xl/_rels/workbook.xml.rels"), parts::workbookRelationships(1));
    d->addPart(QStringLiteral("xl/styles.xml"), parts::stylesXml());
    d->addPart(QStringLiteral("xl/worksheets/sheet1.xml"), parts::worksheetXml(QByteArray(), QByteArray()));
    d->load();
}

Workbook::Workbook(const QString& path) : d(std::make_unique<Impl>()), m_path(path) {
    ZipReader zip(path);
    // Parts this class has no use for are taken in as well, so that save can write them back. A
    // name ending in a slash is a folder entry of the archive and holds no part.
    for (const QString& name : zip.names())
        if (!name.endsWith('/')) d->addPart(name, zip.read(name));
    d->load();
    m_active = d->activeTab();
    // The active sheet is kept both here and in Impl, and the two must agree; setActiveSheet sets
    // both as well.
    d->current = m_active;
}

Workbook::~Workbook() = default;
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;

int Workbook::sheetCount() const {
    return int(d->sheets.size());
}

QString Workbook::sheetName(int index) const {
    return index >= 0 && index < sheetCount() ? d->sheets[size_t(index)].name : QString();
}

int Workbook::findSheet(const QString& name) const {
    // A spreadsheet does not tell sheet names apart by case, so DATA finds Data.
    for (int i = 0; i < sheetCount(); ++i)
        if (d->sheets[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Makes a name the spreadsheet accepts: forbidden and control characters become underscores,
// apostrophes at either end go, and at most 31 characters stay. A name already taken, compared
// without case, gets a number: Data becomes Data (2), then Data (3).
QString sheetNameFor(const QString& wanted, const QStringList& taken, const QString& fallback) {
    constexpr int kMaxLength = 31;
    QString name = wanted;
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20) c = '_';
    while (name.startsWith('\''))
        name.remove(0, 1);
    while (name.endsWith('\''))
        name.chop(1);
    // The fallback does not pass through the replacements above, so the caller must give one
    // without forbidden characters.
    if (name.trimmed().isEmpty()) name = fallback;
    name = name.left(kMaxLength);
    auto isTaken = [&](const QString& n) {
        // "History" is reserved by the spreadsheet program.
        if (n.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0) return true;
        for (const QString& t : taken)
            if (t.compare(n, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    if (!isTaken(name)) return name;
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The suffix counts towards the limit: of a 31-character name, 27 characters stay in front
        // of " (2)".
        QString numbered = name.left(kMaxLength - suffix.size());
        while (numbered.endsWith('\''))
            numbered.chop(1);
        numbered += suffix;
        if (!isTaken(numbered)) return numbered;
    }
}

// Adds an empty sheet and makes it the active one. The package ties a sheet together in several
// places: the part, its content type, a relationship from the workbook, and a "sheet" element
// naming that relationship's id. All of them must be there for a reader to find the sheet.
int Workbook::addSheet(const QString& name) {
    QStringList names;
    for (int i = 0; i < sheetCount(); ++i)
        names << sheetName(i);
    // Chart sheets and others not loaded here keep their names too.
    for (pugi::xml_node s : d->doc(d->workbookPart).child("workbook").child("sheets").children("sheet"))
        names << qs(s.attribute("name").value());
    // The default name counts on from the loaded sheets: with three of them the search starts at
    // Munka4 and goes up while the name is taken.
    int n = sheetCount() + 1;
    while (names.contains(QStringLiteral("Munka%1").arg(n), Qt::CaseInsensitive))
        ++n;
    const QString sheetNameText = sheetNameFor(name, names, QStringLiteral("Munka%1").arg(n));
    // A new part name that neither a part nor a left-over relationship holds.
    const std::set<QString> targets = d->workbookTargets();
    int file = 1;
    while (d->has(QStringLiteral("xl/worksheets/sheet%1.xml").arg(file)) ||
           targets.count(QStringLiteral("xl/worksheets/sheet%1.xml").arg(file)))
        ++file;
    const QString part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(file);
    d->addPart(part, parts::worksheetXml(QByteArray(), QByteArray()));
    d->addOverride(
        '/' + part,
        QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"));
    // Targets are relative to the folder of the workbook part: beside xl/workbook.xml the target
    // is worksheets/sheet2.xml. If the workbook part lies elsewhere, the absolute
    // /xl/worksheets/sheet2.xml is used.
    const QString wbDir = d->workbookPart.left(d->workbookPart.lastIndexOf('/') + 1);
    const QString target = part.startsWith(wbDir) ? part.mid(wbDir.size()) : '/' + part;
    const QString rid = d->addRelationship(d->workbookPart, QStringLiteral("worksheet"), target);
    pugi::xml_node wb = d->edit(d->workbookPart).child("workbook");
    pugi::xml_node sheets = wb.child("sheets");
    // A sheetId must be unique in the workbook, so the ones in use are gathered first. The same
    // loop counts the "sheet" elements, those not loaded here included; taken before the append,
    // the count is the new sheet's position from 0.
    std::set<long long> ids;
    int tabs = 0;
    for (pugi::xml_node s : sheets.children("sheet")) {
        ids.insert(s.attribute("sheetId").as_llong());
        ++tabs;
    }
    pugi::xml_node s = sheets.append_child("sheet");
    s.append_attribute("name").set_value(u8(sheetNameText).c_str());
    s.append_attribute("sheetId").set_value(Impl::nextFreeId(ids, 1));
    s.append_attribute("r:id").set_value(u8(rid).c_str());
    Impl::Sheet sh;
    sh.name = sheetNameText;
    sh.part = part;
    sh.tab = tabs;
    d->sheets.push_back(std::move(sh));
    // Comes after the push_back, because setActiveSheet ignores an index that is not yet in the
    // list.
    setActiveSheet(sheetCount() - 1);
    return sheetCount() - 1;
}

void Workbook::setActiveSheet(int index) {
    if (index < 0 || index >= sheetCount()) return;
    m_active = index;
    d->current = index;
    pugi::xml_node wb = d->edit(d->workbookPart).child("workbook");
    pugi::xml_node views = wb.child("bookViews");
    // The file format fixes the order of these children: bookViews stands before sheets.
    if (!views) views = wb.insert_child_before("bookViews", wb.child("sheets"));
    pugi::xml_node view = views.child("workbookView");
    if (!view) view = views.append_child("workbookView");
    // activeTab is a position among all the workbook's sheets, so the stored tab is used and not
    // the index, which counts loaded sheets only.
    setAttr(view, "activeTab", std::to_string(d->sheets[size_t(index)].tab));
    // Only the active sheet may be selected, or the spreadsheet groups them.
    for (int i = 0; i < sheetCount(); ++i) {
        pugi::xml_node ws = d->edit(d->sheets[size_t(i)].part).child("worksheet");
        for (pugi::xml_node v : ws.child("sheetViews").children("sheetView"))
            setAttr(v, "tabSelected", i == index ? "1" : "0");
    }
}

// Stores the text in the cell itself as an inline string, so the shared strings need no change. A
// row or column below 1 is silently ignored, as in setNumber, setBoolean and setFormula.
void Workbook::setText(int row, int column, const QString& text) {
    if (row < 1 || column < 1) return;
    pugi::xml_node c = d->cell(m_active, row, column, true);
    Impl::clearContent(c);
    setAttr(c, "t", "inlineStr");
    const QString stored = encodeCellText(text);
    pugi::xml_node t = c.append_child("is").append_child("t");
    if (needsPreserve(stored)) t.append_attribute("xml:space").set_value("preserve");
    t.text().set(u8(stored).c_str());
    d->parts[d->sheets[size_t(m_active)].part].dirty = true;
    d->cellsChanged = true;
}

void Workbook::setNumber(int row, int column, double value) {
    if (row < 1 || column < 1) return;
    pugi::xml_node c = d->cell(m_active, row, column, true);
    Impl::clearContent(c);
    // No type attribute is set: a cell without one is numeric, and number() relies on its absence.
    c.append_child("v").text().set(numberText(value).c_str());
    d->parts[d->sheets[size_t(m_active)].part].dirty = true;
    d->cellsChanged = true;
}

void Workbook::setBoolean(int row, int column, bool value) {
    if (row < 1 || column < 1) return;
    pugi::xml_node c = d->cell(m_active, row, column, true);
    Impl::clearContent(c);
    setAttr(c, "t", "b");
    c.append_child("v").text().set(value ? "1" : "0");
    d->parts[d->sheets[size_t(m_active)].part].dirty = true;
    d->cellsChanged = true;
}

// Whole days since 30 December 1899 plus the fraction of the day: noon on 1 March 1900 gives 61.5.
// This base day makes the serials agree with the spreadsheet's from that date on.
double dateSerial(const QDateTime& dt) {
    return double(QDate(1899, 12, 30).daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// Chooses the kind of cell by the type of the value: numbers and valid dates become numeric cells.
// Everything else, booleans and invalid dates included, is stored as the cell's text and returns
// early, so the number format is applied to numeric cells only.
void Workbook::setCell(int row, int column, const Cell& cell) {
    switch (cell.value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        setNumber(row, column, cell.value.toDouble());
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // A date without a time counts as midnight, so its serial is a whole number.
        const QDateTime dt = cell.value.typeId() == QMetaType::QDate
                                 ? QDateTime(cell.value.toDate(), QTime(0, 0))
                                 : cell.value.toDateTime();
        if (!dt.isValid()) {
            setText(row, column, cell.text);
            return;
        }
        setNumber(row, column, dateSerial(dt));
        break;
    }
    default:
        setText(row, column, cell.text);
        return;
    }
    if (!cell.format.isEmpty()) {
        CellFormat f;
        f.numberFormat = cell.format;
        format(row, column, 1, 1, f);
    }
}

void Workbook::setFormula(int row, int column, const QString& formula) {
    if (row < 1 || column < 1) return;
    pugi::xml_node c = d->cell(m_active, row, column, true);
    Impl::clearContent(c);
    // The file holds formulas without the equals sign: "=A1+1" is stored as "A1+1".
    c.append_child("f").text().set(u8(formula.startsWith('=') ? formula.mid(1) : formula).c_str());
    d->parts[d->sheets[size_t(m_active)].part].dirty = true;
    d->cellsChanged = true;
    // No result is stored with the formula, so this flag has save request a full calculation.
    d->formulas = true;
}

void Workbook::clearCell(int row, int column) {
    // Only looks the cell up, so clearing one that does not exist adds nothing to the sheet.
    pugi::xml_node c = d->cell(m_active, row, column, false);
    if (!c) return;
    Impl::clearContent(c);
    d->parts[d->sheets[size_t(m_active)].part].dirty = true;
    d->cellsChanged = true;
}

void Workbook::clearSheet() {
    pugi::xml_node data = d->sheetData(m_active, true);
    while (pugi::xml_node r = data.first_child())
        data.remove_child(r);
    // The index holds handles to the row nodes just removed, so it must be emptied with them. For
    // a sheet without rows an empty index is complete, hence it stays marked as built.
    d->sheets[size_t(m_active)].rows.clear();
    d->sheets[size_t(m_active)].indexed = true;
    pugi::xml_node ws = data.parent();
    // Merged ranges are stored apart from the rows and would otherwise outlast the cells they
    // cover.
    ws.remove_child("mergeCells");
    d->cellsChanged = true;
}

CellType Workbook::cellType(int row, int column) const {
    pugi::xml_node c = d->cell(m_active, row, column, false);
    if (!c) return CellType::Empty;
    // Tested before the type attribute, which on a formula cell describes the stored result: a
    // formula giving text has "str" there and still counts as Formula.
    if (c.child("f")) return CellType::Formula;
    const std::string t = c.attribute("t").value();
    if (t == "s" || t == "inlineStr" || t == "str") return CellType::Text;
    if (t == "b") return CellType::Boolean;
    if (t == "e") return CellType::Error;
    return c.child("v") ? CellType::Number : CellType::Empty;
}

// The text lies in one of three places, depending on the type: inside the cell, in the shared
// strings, or in the value element. Other cells give their stored value as it is, so a boolean
// reads as "1" or "0" and a date as its serial number.
QString Workbook::text(int row, int column) const {
    pugi::xml_node c = d->cell(m_active, row, column, false);
    if (!c) return QString();
    const std::string t = c.attribute("t").value();
    if (t == "inlineStr") {
        pugi::xml_node is = c.child("is");
        if (pugi::xml_node tn = is.child("t")) return decodeCellText(qs(tn.text().get()));
        // Rich text is split into runs, each with its own piece; the pieces are joined before
        // decoding, and their formatting is left out.
        QString text;
        for (pugi::xml_node r : is.children("r"))
            text += qs(r.child("t").text().get());
        return decodeCellText(text);
    }
    const QString v = qs(c.child("v").text().get());
    // The value is an index into the shared strings; one out of range gives an empty text.
    if (t == "s") return d->sharedStrings().value(v.toInt());
    if (t == "str") return decodeCellText(v);
    return v;
}

std::optional<double> Workbook::number(int row, int column) const {
    pugi::xml_node c = d->cell(m_active, row, column, false);
    // Formulas are not ruled out: one whose stored result is a plain number returns that number.
    if (!c || c.attribute("t") || !c.child("v")) return std::nullopt;
    bool ok = false;
    const double v = qs(c.child("v").text().get()).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<bool> Workbook::boolean(int row, int column) const {
    pugi::xml_node c = d->cell(m_active, row, column, false);
    if (!c || std::string(c.attribute("t").value()) != "b" || !c.child("v")) return std::nullopt;
    // Any stored value other than 0 counts as true.
    return qs(c.child("v").text().get()).trimmed() != QLatin1String("0");
}

QString Workbook::formula(int row, int column) const {
    pugi::xml_node c = d->cell(m_active, row, column, false);
    return c ? qs(c.child("f").text().get()) : QString();
}

int Workbook::styleIndex(int row, int column) const {
    pugi::xml_node c = d->cell(m_active, row, column, false);
    // A missing cell and one without the attribute both have style 0, the default.
    return c ? c.attribute("s").as_int(0) : 0;
}

bool Workbook::isBold(int row, int column) const {
    // The styles part links by position: the cell's style index picks a format, and its fontId
    // picks the font by its place in the list. fontSize and border follow the same chain.
    pugi::xml_node xf = d->xfOf(styleIndex(row, column));
    pugi::xml_node font = nthChild(d->styles().child("fonts"), "font", xf.attribute("fontId").as_int(0));
    return truthy(font.child("b"));
}

double Workbook::fontSize(int row, int column) const {
    pugi::xml_node xf = d->xfOf(styleIndex(row, column));
    pugi::xml_node font = nthChild(d->styles().child("fonts"), "font", xf.attribute("fontId").as_int(0));
    // pugixml passes missing nodes through as empty ones, so a gap anywhere in the chain arrives
    // here as 0 and gives 11.
    const double size = font.child("sz").attribute("val").as_double(0);
    return size > 0 ? size : 11;
}

// The side is the name of the child element, such as "left". Without a line there both strings are
// empty; the colour is also empty when it is given by theme or index, as only rgb is read.
CellFormat::Line Workbook::border(int row, int column, const QString& side) const {
    pugi::xml_node xf = d->xfOf(styleIndex(row, column));
    pugi::xml_node b = nthChild(d->styles().child("borders"), "border", xf.attribute("borderId").as_int(0));
    pugi::xml_node s = b.child(u8(side).c_str());
    return {qs(s.attribute("style").value()), qs(s.child("color").attribute("rgb").value())};
}

bool Workbook::wrapsText(int row, int column) const {
    return d->xfOf(styleIndex(row, column)).child("alignment").attribute("wrapText").as_bool();
}

std::vector<int> Workbook::columnsOfRow(int row) const {
    std::vector<int> out;
    pugi::xml_node r = d->row(m_active, row, false);
    // A cell may leave out its reference and then follows directly after the one before: after a
    // cell in column 3 it is in column 4.
    int implied = 0;
    for (pugi::xml_node c = r.child("c"); c; c = c.next_sibling("c"))
        out.push_back(implied = cellColumn(c, implied + 1));
    return out;
}

QString Workbook::numberFormat(int row, int column) const {
    const int id = d->xfOf(styleIndex(row, column)).attribute("numFmtId").as_int(0);
    // Formats declared in the file are searched first, so a declared one wins over a built-in one
    // with the same number.
    for (pugi::xml_node f : d->styles().child("numFmts").children("numFmt"))
        if (f.attribute("numFmtId").as_int() == id) return qs(f.attribute("formatCode").value());
    return id == 0 ? QStringLiteral("General") : builtinFormat(id);
}

int Workbook::lastRow() const {
    d->index(m_active);
    const auto& rows = d->sheets[size_t(m_active)].rows;
    // Rows that exist only for their height hold no cells and are passed over; a cell with nothing
    // but a style still counts.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (it->second.child("c")) return it->first;
    return 0;
}

int Workbook::lastColumn() const {
    d->index(m_active);
    int last = 0;
    for (const auto& [r, node] : d->sheets[size_t(m_active)].rows) {
        int implied = 0;
        for (pugi::xml_node c = node.child("c"); c; c = c.next_sibling("c"))
            implied = cellColumn(c, implied + 1);
        // implied is now the column of the row's last cell, which is the greatest one since cells
        // stand in ascending order; a row without cells gives 0.
        last = std::max(last, implied);
    }
    return last;
}

// Missing cells are created, because a blank cell needs a node to carry a style; a large block
// therefore adds a node for each blank cell. derive is given the cell's own style index, so the
// result can differ from cell to cell. The contents stay as they are, hence cellsChanged is not
// set.
void Workbook::format(int row, int column, int rowCount, int columnCount, const CellFormat& f) {
    for (int r = row; r < row + rowCount; ++r)
        for (int c = column; c < column + columnCount; ++c) {
            pugi::xml_node cell = d->cell(m_active, r, c, true);
            const int style = d->derive(cell.attribute("s").as_int(0), f);
            setAttr(cell, "s", std::to_string(style));
        }
    d->parts[d->sheets[size_t(m_active)].part].dirty = true;
}

void Workbook::setColumnWidth(int column, int width256) {
    if (column < 1) return;
    pugi::xml_node ws = d->edit(d->sheets[size_t(m_active)].part).child("worksheet");
    pugi::xml_node cols = ws.child("cols");
    if (!cols) cols = insertWorksheetChild(ws, "cols");
    // Split a range that covers the column, so only this column changes.
    pugi::xml_node target;
    for (pugi::xml_node c = cols.child("col"); c; c = c.next_sibling("col")) {
        const int lo = c.attribute("min").as_int(), hi = c.attribute("max").as_int();
        if (column < lo || column > hi) continue;
        // For columns 2 to 6 and column 4, a copy in front takes 2 to 3 and the original becomes 4
        // to 6. Then a copy behind takes 5 to 6 and the original is left with 4 alone. The copies
        // keep the old width.
        if (lo < column) {
            pugi::xml_node left = cols.insert_copy_before(c, c);
            setAttr(left, "max", std::to_string(column - 1));
            setAttr(c, "min", std::to_string(column));
        }
        if (column < hi) {
            pugi::xml_node right = cols.insert_copy_after(c, c);
            setAttr(right, "min", std::to_string(column + 1));
            setAttr(c, "max", std::to_string(column));
        }
        target = c;
        break;
    }
    if (!target) {
        // Ranges must stay in ascending order, so the new one goes before the first that starts
        // further right, or at the end if there is none.
        pugi::xml_node before;
        for (pugi::xml_node c = cols.child("col"); c; c = c.next_sibling("col"))
            if (c.attribute("min").as_int() > column) {
                before = c;
                break;
            }
        target = before ? cols.insert_child_before("col", before) : cols.append_child("col");
        target.append_attribute("min").set_value(column);
        target.append_attribute("max").set_value(column);
    }
    // The file counts in whole characters: 2560 is written as 10, and columnWidth multiplies by
    // 256 again.
    setAttr(target, "width", numberText(width256 / 256.0));
    setAttr(target, "customWidth", "1");
}

int Workbook::columnWidth(int column) const {
    pugi::xml_node ws = d->doc(d->sheets[size_t(m_active)].part).child("worksheet");
    for (pugi::xml_node c : ws.child("cols").children("col"))
        if (c.attribute("min").as_int() <= column && column <= c.attribute("max").as_int() &&
            c.attribute("width"))
            return int(std::lround(c.attribute("width").as_double() * 256));
    return 0;
}

void Workbook::setRowHeight(int row, double points) {
    // Zero or less takes the fixed height away again; a row that does not exist is not created for
    // this.
    if (points <= 0) {
        if (pugi::xml_node r = d->row(m_active, row, false)) {
            r.remove_attribute("ht");
            r.remove_attribute("customHeight");
            d->parts[d->sheets[size_t(m_active)].part].dirty = true;
        }
        return;
    }
    pugi::xml_node r = d->row(m_active, row, true);
    setAttr(r, "ht", numberText(points));
    setAttr(r, "customHeight", "1");
    d->parts[d->sheets[size_t(m_active)].part].dirty = true;
}

void Workbook::save(const QString& path) {
    // The calculation chain lists the cells with formulas and may no longer match once cells have
    // changed, so it is dropped. Like the next two steps, this comes before the loop that writes
    // the parts.
    if (d->cellsChanged) d->dropCalcChain();
    if (d->formulas) d->requestFullCalc();
    for (int i = 0; i < sheetCount(); ++i)
        if (d->parts[d->sheets[size_t(i)].part].dirty) d->updateDimension(i);
    ZipWriter zip(path);
    for (const QString& name : d->order) {
        Impl::Part& p = d->parts[name];
        // Only parts that were both parsed and changed are serialized; the others go out with the
        // bytes they came with. The raw format adds no indentation or line breaks to the XML.
        if (p.dirty && p.doc) {
            XmlBuffer out;
            p.doc->save(out, "", pugi::format_raw);
            zip.add(name, out.data);
        } else {
            zip.add(name, p.raw);
        }
    }
    zip.commit();
    // Set after the commit, so a save that throws leaves the old path in place. The dirty marks
    // stay, and the next save serializes the same parts again.
    m_path = path;
}

} // namespace sheet
