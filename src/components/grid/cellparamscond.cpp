/*
 * Manages a grid's list of cell conditions: copying, adding and deleting entries, and dropping
 * cached results.
 */
#include "components/grid/cellparamscond.h"

TCellParamsCondList& TCellParamsCondList::operator=(const TCellParamsCondList& other) {
    if (this == &other) return *this;
    // Each list owns its entries: the source's are copied, never shared.
    std::vector<std::unique_ptr<TCellParamsCond>> items;
    items.reserve(other.m_items.size());
    for (const auto& c : other.m_items)
        items.push_back(std::make_unique<TCellParamsCond>(*c));
    // The target keeps its own grid or dataset link, so results cached for the source's records
    // are dropped along with the summaries.
    m_items = std::move(items);
    ResetCond();
    return *this;
}

TCellParamsCond& TCellParamsCondList::Add(const TCellParamsCond& c) {
    m_items.push_back(std::make_unique<TCellParamsCond>(c));
    return *m_items.back();
}

void TCellParamsCondList::Delete(int i) {
    if (i >= 0 && i < Count()) m_items.erase(m_items.begin() + i);
}

void TCellParamsCondList::ResetCond() {
    for (auto& c : m_items)
        c->LastRecordId = 0;
    m_summaries.clear();
}
