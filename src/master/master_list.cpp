/*
 * Prepares a master table for printing: addColumns places each caption and its data text at the
 * same x, and readInOrder loads the rows.
 */
#include "master/master_list.h"

TMasterList::TMasterList(const QString& reportName, const QString& table)
    : ListFrame(reportName), m_table(std::make_unique<db::Table>(table)) {
    // A plain view of the table; m_table owns it.
    Table1 = m_table.get();
}

TMasterList::~TMasterList() = default;

void TMasterList::addColumns(const std::vector<Column>& columns) {
    const double top = captionTop();
    for (const Column& c : columns) {
        const Qt::Alignment align = c.right ? Qt::AlignRight : Qt::AlignLeft;
        caption(QString::fromUtf8(c.caption), {c.x, top, c.w, 5}, align);
        report()
            .detail()
            .dataText(QString::fromLatin1(c.field), {c.x, 0, c.w, 4.5}, QString::fromUtf8(c.format), align)
            .name = QString::fromLatin1(c.field).toLower();
    }
    captionRule(top + 5.5);
    report().detail().height = 4.5;
}

void TMasterList::readInOrder(const QString& order) {
    Table1->setIndexFieldNames(order);
    // The index order is already set here, so both branches deliver rows in it.
    if (Table1->isActive())
        Table1->refresh();
    else
        Table1->open();
    Table1->first();
}
