/*
 * Read-only queries over a prepared document: texts in reading order, and items looked up by name
 * as pointers into the pages' own vectors.
 */
#include "platform/report/pagemodel.h"

#include <algorithm>
#include <cmath>

namespace report {

// Pages count from 0; an index out of range gives an empty list. Sorting pointers leaves the
// page's own item order untouched.
QStringList Document::texts(int page) const {
    QStringList out;
    if (page < 0 || page >= pageCount()) return out;
    std::vector<const PageItem*> items;
    for (const PageItem& it : pages[size_t(page)].items)
        if (it.kind == ItemKind::Text) items.push_back(&it);
    // Reading order; items whose tops differ by less than 0.5 mm share a line.
    std::stable_sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) {
        // Tops 10.0 and 10.4 compare by left edge, 10.0 and 10.5 by top.
        if (std::fabs(a->rect.top() - b->rect.top()) >= 0.5) return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    for (const PageItem* it : items)
        out << it->text;
    return out;
}

QStringList Document::allTexts() const {
    QStringList out;
    for (int p = 0; p < pageCount(); ++p)
        out << texts(p);
    return out;
}

const PageItem* Document::find(int page, const QString& name) const {
    if (page < 0 || page >= pageCount()) return nullptr;
    for (const PageItem& it : pages[size_t(page)].items)
        if (it.name == name) return &it;
    return nullptr;
}

// Matches items of every kind, not just texts. Growing a page's items can invalidate the returned
// pointers.
std::vector<const PageItem*> Document::findAll(const QString& name) const {
    std::vector<const PageItem*> out;
    for (const Page& p : pages)
        for (const PageItem& it : p.items)
            if (it.name == name) out.push_back(&it);
    return out;
}

} // namespace report
