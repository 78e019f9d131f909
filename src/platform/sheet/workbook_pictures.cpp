// Workbook: pictures anchored in the cells of a sheet, in the sheet's
// drawing (made with the first picture, or the one a template has).
#include "platform/sheet/workbook.h"
#include "platform/sheet/workbookimpl.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace sheet {

namespace {

// A child by its name without the namespace prefix ("xdr:from" and "from" alike).
pugi::xml_node localChild(pugi::xml_node n, const char* local) {
    // Looks at direct children only and returns the first match. A null node has no children in
    // pugixml, so a lookup on one gives a null node back and calls can be chained without checks
    // in between.
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        const char* name = c.name();
        const char* colon = std::strchr(name, ':');
        if (std::strcmp(colon ? colon + 1 : name, local) == 0) return c;
    }
    return {};
}

// Goes down one level per name. Once a step is missing the node is null and stays null, so
// {"spPr", "xfrm", "ext"} on a picture without an xfrm gives a null node, not the last one found.
pugi::xml_node localPath(pugi::xml_node n, std::initializer_list<const char*> path) {
    for (const char* p : path)
        n = localChild(n, p);
    return n;
}

bool localNameIs(pugi::xml_node n, const char* local) {
    const char* colon = std::strchr(n.name(), ':');
    return std::strcmp(colon ? colon + 1 : n.name(), local) == 0;
}

// Rounds to the nearest pixel. An absent node reads as 0, so a missing offset counts as no offset.
int emuToPixels(pugi::xml_node n) {
    return int(std::llround(n.text().as_llong() / double(parts::kEmuPerPixel)));
}

// The part name relative to the folder of the part that points to it.
QString relativeTarget(const QString& from, const QString& to) {
    // From "xl/worksheets/sheet1.xml" to "xl/drawings/drawing1.xml" the shared "xl" is dropped
    // from both, one folder ("worksheets") is left to climb out of, and the result is
    // "../drawings/drawing1.xml".
    QStringList fromDirs = from.split('/');
    fromDirs.removeLast();
    QStringList rest = to.split('/');
    // rest must keep at least its last element: that is the file name, which is not to be matched
    // against a folder.
    while (!fromDirs.isEmpty() && rest.size() > 1 && fromDirs.first() == rest.first()) {
        fromDirs.removeFirst();
        rest.removeFirst();
    }
    return QStringLiteral("../").repeated(fromDirs.size()) + rest.join('/');
}

// "png" or "jpeg" by the bytes' signature; empty for anything else.
QString imageExtension(const QByteArray& data) {
    // Only the leading bytes are tested. The result serves addPicture both as the file extension
    // and as the end of the content type ("image/jpeg").
    if (data.startsWith("\x89PNG")) return QStringLiteral("png");
    if (data.startsWith("\xFF\xD8")) return QStringLiteral("jpeg");
    return QString();
}

// Takes the lowest number whose full name is free, so a gap is filled before the numbering goes
// on. Names with different extensions do not compete: image1.png leaves image1.jpeg free.
template <class Parts> QString freePartName(const Parts& parts, const QString& pattern) {
    for (int n = 1;; ++n) {
        const QString name = pattern.arg(n);
        if (!parts.count(name)) return name;
    }
}

} // namespace

// Builds a chain: the sheet points to its drawing by a relationship, the drawing to the image by
// another, and the anchor names the image by that second id. Both checks on the picture come
// before anything is added, so one refused there changes nothing.
void Workbook::addPicture(const Picture& picture) {
    const QString ext = imageExtension(picture.data);
    if (ext.isEmpty()) throw SheetError(QStringLiteral("A kép nem PNG vagy JPEG."));
    if (picture.row < 1 || picture.column < 1) throw SheetError(QStringLiteral("A kép cellája hibás."));
    const QString sheetPart = d->sheets[size_t(m_active)].part;
    QString drawing = d->drawingPartOf(sheetPart);
    if (drawing.isEmpty()) {
        // The sheet's first picture brings its drawing.
        drawing = freePartName(d->parts, QStringLiteral("xl/drawings/drawing%1.xml"));
        d->addPart(drawing, parts::drawingXml());
        d->addOverride('/' + drawing,
                       QStringLiteral("application/vnd.openxmlformats-officedocument.drawing+xml"));
        // The relationship belongs to the sheet, so its target is relative to the sheet's folder;
        // the returned id is what the sheet's drawing element refers to.
        const QString sheetRid =
            d->addRelationship(sheetPart, QStringLiteral("drawing"), relativeTarget(sheetPart, drawing));
        pugi::xml_node ws = d->edit(sheetPart).child("worksheet");
        ws.remove_child("drawing"); // one whose part is missing
        insertWorksheetChild(ws, "drawing").append_attribute("r:id").set_value(u8(sheetRid).c_str());
    }
    // No image already stored is looked for, so the same bytes added twice make two parts.
    const QString media = freePartName(d->parts, QStringLiteral("xl/media/image%1.") + ext);
    d->addPart(media, picture.data);
    d->addDefaultType(ext, QStringLiteral("image/") + ext);
    const QString rid = d->addRelationship(drawing, QStringLiteral("image"), relativeTarget(drawing, media));
    pugi::xml_node root = d->edit(drawing).document_element();
    // Each shape of a drawing, inside a group too, has an id of its own.
    std::set<long long> ids;
    // Matches by local name because a template's drawing may use another prefix for the namespace.
    for (const pugi::xpath_node& n : root.select_nodes("//*[local-name()='cNvPr']/@id"))
        ids.insert(n.attribute().as_llong());
    const QByteArray xml = parts::pictureAnchorXml(picture, int(Impl::nextFreeId(ids, 2)), rid);
    // The anchor is parsed straight into the drawing as a child of its root. pugixml does not
    // resolve namespaces, so prefixes are taken as written.
    if (!root.append_buffer(xml.constData(), size_t(xml.size())))
        throw SheetError(QStringLiteral("A kép nem illeszthető be a munkalapba."));
}

// Only the anchors are taken out. Image parts and relationships stay, so another anchor pointing
// to the same image keeps it.
void Workbook::removePictures(const CellRange& area) {
    const QString drawing = d->drawingPartOf(d->sheets[size_t(m_active)].part);
    if (drawing.isEmpty() || area.isEmpty()) return;
    pugi::xml_node root = d->edit(drawing).document_element();
    for (pugi::xml_node anchor = root.first_child(); anchor;) {
        // Fetched before the removal, which destroys the anchor and its link to the next one.
        pugi::xml_node next = anchor.next_sibling();
        pugi::xml_node from = localChild(anchor, "from");
        // The file counts columns and rows from 0, the workbook from 1: a stored 1 is column 2
        // (B).
        const int col = localChild(from, "col").text().as_int() + 1;
        const int row = localChild(from, "row").text().as_int() + 1;
        // An anchor without a from would read as row 1, column 1, so the test on from keeps it
        // from matching a block that holds A1. Only the upper left corner counts: a picture from
        // B2 to D5 stays when C3:D5 is cleared.
        if (from && row >= area.row && row <= area.lastRow() && col >= area.column &&
            col <= area.lastColumn())
            root.remove_child(anchor);
        anchor = next;
    }
}

std::vector<Picture> Workbook::pictures() const {
    std::vector<Picture> out;
    const QString drawing = d->drawingPartOf(d->sheets[size_t(m_active)].part);
    if (drawing.isEmpty()) return out;
    std::map<QString, QString> targets; // relationship id → part
    const QString rels = relsPartOf(drawing);
    if (d->has(rels))
        for (pugi::xml_node r : d->doc(rels).child("Relationships").children("Relationship"))
            targets[qs(r.attribute("Id").value())] =
                resolveTarget(drawing, qs(r.attribute("Target").value()));
    for (pugi::xml_node anchor : d->doc(drawing).document_element().children()) {
        // Only these two kinds have a corner in a cell, which row and column are read from.
        if (!localNameIs(anchor, "oneCellAnchor") && !localNameIs(anchor, "twoCellAnchor")) continue;
        pugi::xml_node pic = localChild(anchor, "pic");
        // Charts, shapes and groups have no pic directly under the anchor, so a picture inside a
        // group is not listed.
        if (!pic) continue;
        Picture p;
        pugi::xml_node from = localChild(anchor, "from");
        p.column = localChild(from, "col").text().as_int() + 1;
        p.row = localChild(from, "row").text().as_int() + 1;
        p.offsetX = emuToPixels(localChild(from, "colOff"));
        p.offsetY = emuToPixels(localChild(from, "rowOff"));
        pugi::xml_node ext = localChild(anchor, "ext");
        // A oneCellAnchor states its size in a child of its own; a twoCellAnchor gives a second
        // corner instead, so the size comes from the picture's shape properties.
        if (!ext) ext = localPath(pic, {"spPr", "xfrm", "ext"});
        p.width = int(std::llround(ext.attribute("cx").as_llong() / double(parts::kEmuPerPixel)));
        p.height = int(std::llround(ext.attribute("cy").as_llong() / double(parts::kEmuPerPixel)));
        p.name = qs(localPath(pic, {"nvPicPr", "cNvPr"}).attribute("name").value());
        p.shadow = bool(localPath(pic, {"spPr", "effectLst", "outerShdw"}));
        const QString part = targets[qs(localPath(pic, {"blipFill", "blip"}).attribute("r:embed").value())];
        // A picture whose image part is not found is still listed, with its place and size but
        // without data.
        if (d->has(part)) p.data = d->parts[part].raw;
        out.push_back(std::move(p));
    }
    return out;
}

} // namespace sheet
