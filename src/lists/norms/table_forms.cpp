/*
 * Gives table editors their shared handling of a work-number table: settle posts a pending edit
 * and reports failure as false, which keepOpen turns into a refused close.
 */
#include "lists/norms/table_forms.h"

#include "platform/db/dberror.h"
#include "platform/ui/modal.h"

namespace norms {

db::Table* workNumberTable(QObject* owner, const QString& table) {
    auto* t = new db::Table(table, owner);
    t->setObjectName(QStringLiteral("Table1"));
    t->setIndexFieldNames(QStringLiteral("MUNKASZAM"));
    return t;
}

bool settle(db::Table* t) {
    try {
        // A closed table has no edit to post, so it counts as settled.
        if (t->isActive()) t->checkBrowseMode();
        return true;
    } catch (const db::DbError& e) {
        ui::showError(e.text());
        return false;
    }
}

void keepOpen(ui::Form::CloseAction& action, db::Table* t) {
    action = ui::Form::CloseAction::Hide;
    if (!settle(t)) action = ui::Form::CloseAction::None;
}

void reopen(db::Table* t) {
    if (t->isActive())
        t->refresh();
    else
        t->open();
    t->first();
}

} // namespace norms
