/*
 * Prints the faulty articles, and supplies two helpers that turn a journal tag and a date into
 * display text. The report walks hibatet in article order and prints one group header at each
 * change of article. The error text is not in those rows: beforePrint loads it from hibafej into
 * m_reasons, and the header looks it up by article key while printing.
 */
#include "stock/hibalista.h"

#include "platform/base/huformat.h"
#include "platform/db/connection.h"
#include "stock/movement_journal.h"

using report::Band;
using report::Element;

namespace stock {

// The tag is trimmed, so a padded column value still matches, but letter case counts: "MKTET"
// finds nothing.
QString sourceCaption(const QString& tag) {
    static const QHash<QString, QString> captions = {
        {QStringLiteral("mktet"), QStringLiteral("Munkaszámra kiadás")},
        {QStringLiteral("mbtet"), QStringLiteral("Munkaszámra bevétel")},
        {QStringLiteral("kbtet"), QStringLiteral("Vásárlás")},
        {QStringLiteral("kktet"), QStringLiteral("Eladás")},
        {QStringLiteral("rktet"), QStringLiteral("Raktárba kiadás")},
        {QStringLiteral("aftet"), QStringLiteral("Alraktár felhasználás")},
        {QStringLiteral("helytet"), QStringLiteral("Készlet helyesbítés")},
        {QStringLiteral("nyito"), QStringLiteral("Nyitókészlet")},
        {QStringLiteral("zaro"), QStringLiteral("Zárókészlet")},
    };
    return captions.value(tag.trimmed());
}

// An invalid date becomes hu::zeroDate() first, so it passes through the same text comparison as a
// stored one. That comparison relies on the short date being written year first with leading
// zeros.
QString errorLineDate(const QDate& datum) {
    const QString text = hu::shortDate(datum.isValid() ? datum : hu::zeroDate());
    return text <= QLatin1String("1900.01.01") ? QString() : text;
}

} // namespace stock

namespace {
constexpr double kLine = 4.5;
}

Thibalista::Thibalista(const QString& month) : ListFrame(QStringLiteral("raktarkodlista")) {
    setTitle(QStringLiteral("Hibalista"));
    setDayText(month);
    // A month without faults (no negative stock, no bad price) says so.
    setRowsRequired();
    setAddress(Address::Street);
    setFooter(Footer::FooterLine, QStringLiteral("Készült: "), Stamp::DateTime);
    // Created without an owner, which is why the destructor deletes it.
    hibatet = new db::Table(QStringLiteral("hibatet"));
    // The group breaks whenever CIKKSZAM changes, so the rows must arrive sorted by it; otherwise
    // an article would print once for each separate run of its rows.
    hibatet->setIndexFieldNames(QStringLiteral("CIKKSZAM; IDOKOD"));
    report::Report& r = report();
    r.dataSet = hibatet;
    const double y = captionTop();
    caption(QStringLiteral("Cikkszám"), {0, y, 30, kLine});
    caption(QStringLiteral("Megnevezés"), {32, y, 90, kLine});
    caption(QStringLiteral("Hibajelzés"), {125, y, 65, kLine});
    captionRule(y + kLine + 0.5);
    r.pageHeader().height = y + kLine + 1.5;

    report::Group& g = r.addGroup(QStringLiteral("QRGroup1"), QStringLiteral("CIKKSZAM"));
    Band& head = g.header();
    head.height = kLine;
    head.dataText(QStringLiteral("CIKKSZAM"), {0, 0, 30, kLine}).name = QStringLiteral("cikkszam");
    head.dataText(QStringLiteral("NEV"), {32, 0, 90, kLine}).name = QStringLiteral("nev");
    Element& reason = head.expression(
        [this] {
            // Both the stored and the looked-up code go through articleKey, so the two tables'
            // spellings meet in one form. An article with no head in hibafej prints an empty
            // reason.
            return m_reasons.value(stock::articleKey(hibatet->field(QStringLiteral("CIKKSZAM")).asString()));
        },
        {125, 0, 65, kLine});
    reason.name = QStringLiteral("hiba_oka");
    // The movement lines are not printed: one row per faulty article.
    Band& detail = r.detail();
    detail.name = QStringLiteral("tetelek");
    detail.height = kLine;
    detail.enabled = false;
}

Thibalista::~Thibalista() {
    delete hibatet;
}

bool Thibalista::beforePrint() {
    m_reasons.clear();
    auto heads =
        db::Connection::main().select(QStringLiteral("SELECT CIKKSZAM, HIBA_OKA FROM hibafej ORDER BY id"));
    for (size_t i = 0; i < heads->rowCount(); ++i) {
        const QString key = stock::articleKey(heads->value(i, 0).toString());
        // The first head by id wins: if ids 3 and 7 belong to the same article, the text of 3
        // prints and that of 7 is ignored.
        if (!m_reasons.contains(key)) m_reasons.insert(key, heads->value(i, 1).toString());
    }
    // A second print of the same object finds the table open and rereads it, so the rows are as
    // fresh as the reasons loaded above.
    if (hibatet->isActive())
        hibatet->refresh();
    else
        hibatet->open();
    hibatet->first();
    return true;
}
