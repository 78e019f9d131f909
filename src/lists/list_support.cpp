/*
 * Turns dialog texts into days, work-number codes into names, and one column table into both page
 * captions and band fields. chosenRange parses its two texts through dayOf, so a bad date has
 * already been reported when it returns nothing. WaitBox shows the shared wait window for the
 * length of a scope, and its calls do nothing while that window does not exist.
 */
#include "lists/list_support.h"

#include "common/datumtolig.h"
#include "common/dialogdates.h"
#include "common/dolgozom.h"
#include "common/launch.h"
#include "platform/db/dberror.h"
#include "master/recipe_calc.h"
#include "platform/base/huformat.h"
#include "platform/ui/modal.h"

namespace lists {

std::optional<QDate> dayOf(const QString& text) {
    const std::optional<QDate> d = hu::parseDate(text);
    if (!d) ui::showMessage(QStringLiteral("Hibás dátum: ") + text);
    return d;
}

std::optional<DayRange> chosenRange() {
    launch::rangeDialog();
    if (!datumtolig) throw db::DbError(QStringLiteral("A paraméter ablak nem érhető el."));
    const QString from = datumtolig->Datumtol->text(), to = datumtolig->Datumig->text();
    // The cancelled pair is recognised by its texts before either is parsed, so "Mégse" ends
    // without a date message.
    if (dialogdates::Range{from, to} == dialogdates::cancelledRange()) return std::nullopt;
    const std::optional<QDate> f = dayOf(from);
    if (!f) return std::nullopt;
    const std::optional<QDate> t = dayOf(to);
    if (!t) return std::nullopt;
    return DayRange{*f, *t, from, to};
}

WorkNumberNames::WorkNumberNames(db::Connection& conn) {
    const db::ResultPtr r = conn.select(QStringLiteral("SELECT KOD, NEV FROM munkaszamok ORDER BY id"));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QString key = recipes::codeKey(r->value(i, 0).toString());
        // Rows come in id order and a key already held is not overwritten, which keeps the name of
        // the lowest id.
        if (!m_names.contains(key)) m_names.insert(key, r->value(i, 1).toString());
    }
}

QString WorkNumberNames::name(const QString& code) const {
    return m_names.value(recipes::codeKey(code));
}

WaitBox::WaitBox() {
    if (dolgozom) dolgozom->show();
}

WaitBox::~WaitBox() {
    if (dolgozom) dolgozom->hide();
}

void WaitBox::progress(const QString& text) {
    if (dolgozom) dolgozom->progress(text);
}

void captions(ListFrame& frame, std::initializer_list<Column> columns, double y) {
    for (const Column& c : columns)
        if (c.caption && *c.caption)
            frame.caption(QString::fromUtf8(c.caption), {c.x, y, c.width, kRow},
                          c.right ? Qt::AlignRight : Qt::AlignLeft);
}

void fields(report::Band& band, std::initializer_list<Column> columns) {
    for (const Column& c : columns) {
        // A column without a field has a caption only and adds nothing to the band.
        if (!c.field || !*c.field) continue;
        report::Element& e =
            band.dataText(QString::fromLatin1(c.field), {c.x, 0, c.width, kRow}, QString::fromUtf8(c.format),
                          c.right ? Qt::AlignRight : Qt::AlignLeft);
        // The lower-case name is the handle for later lookups: the field "H01" is found as element
        // "h01".
        e.name = QString::fromLatin1(c.field).toLower();
    }
}

} // namespace lists
