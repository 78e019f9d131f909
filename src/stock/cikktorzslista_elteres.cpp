/*
 * Lays out and fills the list of stock differences. The constructor copies the reconciliation rows
 * into an in-memory table and sets up the bands that read it, with a group on the account number.
 * beforePrint then loads the account names and rewinds the table, so the group header, evaluated
 * during printing, finds both ready. The rows are printed from the table in the order they were
 * given, as nothing here sorts them.
 */
#include "stock/cikktorzslista_elteres.h"

#include "common/code_key.h"
#include "platform/base/huformat.h"
#include "platform/db/connection.h"
#include "stock/closing_sql.h"

using report::Band;
using report::Element;

namespace {
// Height of one text row; the band heights and the positions under the captions are built from it.
constexpr double kLine = 4.5;
}

Tcikktorzslista_elteres::Tcikktorzslista_elteres(const stock::Reconciliation& rows, const QString& month,
                                                 bool mainStoreTitle)
    : ListFrame(QStringLiteral("cikktorzslista")) {
    setTitle(mainStoreTitle ? QStringLiteral("Főraktár aktuális készlete elszámolói áron.")
                            : QStringLiteral("Összkészlet listája elszámolói áron."));
    setDayText(QStringLiteral("Zárókészlet: ") + month);
    setAddress(Address::Street);
    setFooter(Footer::MakerLine, QStringLiteral("Készült: "), Stamp::DateTime);
    // Created without a parent and deleted in the destructor. The report reads it through dataSet,
    // so it has to last as long as printing can happen.
    table1 = new db::MemTable;
    table1->addField(QStringLiteral("KOD"), db::FieldType::String, 11);
    table1->addField(QStringLiteral("NEV"), db::FieldType::String, 50);
    table1->addField(QStringLiteral("SZAMLASZAM"), db::FieldType::String, 6);
    table1->addField(QStringLiteral("KARTONSZAM"), db::FieldType::Float);
    table1->open();
    for (const stock::StockDifference& d : rows.rows) {
        table1->append();
        table1->field(QStringLiteral("KOD")).setAsString(d.kod);
        table1->field(QStringLiteral("NEV")).setAsString(d.nev);
        table1->field(QStringLiteral("SZAMLASZAM")).setAsString(d.szamlaszam);
        table1->field(QStringLiteral("KARTONSZAM")).setAsFloat(d.difference);
        table1->post();
    }

    report::Report& r = report();
    r.dataSet = table1;
    const double y = captionTop();
    caption(QStringLiteral("Anyagkód"), {0, y, 25, kLine});
    caption(QStringLiteral("Megnevezése"), {27, y, 110, kLine});
    caption(QStringLiteral("Eltérés"), {140, y, 40, kLine}, Qt::AlignRight);
    captionRule(y + kLine + 0.5);
    // The header ends 1.5 below the caption row and the rule lies 0.5 below it, which leaves a gap
    // of 1 before the first band.
    r.pageHeader().height = y + kLine + 1.5;

    report::Group& g = r.addGroup(QStringLiteral("QRGroup1"), QStringLiteral("SZAMLASZAM"));
    Band& head = g.header();
    head.height = kLine + 1;
    // The function runs for each group header and reads the table's current row, so the names need
    // not be loaded yet at this point. An account with no name prints as its number alone.
    Element& account = head.expression(
        [this] {
            const QString a = table1->field(QStringLiteral("SZAMLASZAM")).asString().trimmed();
            return QVariant(a + QStringLiteral("  ") + m_accounts.value(codes::codeKey(a)));
        },
        {0, 0.5, 150, kLine});
    account.name = QStringLiteral("szamlaszam");
    account.font.bold = true;

    Band& detail = r.detail();
    detail.name = QStringLiteral("tetelek");
    detail.height = kLine;
    detail.dataText(QStringLiteral("KOD"), {0, 0, 25, kLine}).name = QStringLiteral("kod");
    detail.dataText(QStringLiteral("NEV"), {27, 0, 110, kLine}).name = QStringLiteral("nev");
    // The picture takes its decimals from the shared constant; a value of 3 would give "0.000".
    detail
        .dataText(QStringLiteral("KARTONSZAM"), {140, 0, 40, kLine},
                  QStringLiteral("0.") + QString(stock::kDifferenceDecimals, QLatin1Char('0')),
                  Qt::AlignRight)
        .name = QStringLiteral("elteres");

    // An empty list says so; codes missing from the article master are named.
    QStringList notes;
    if (rows.rows.empty())
        notes << QStringLiteral(
                     "Nincs eltérés: minden anyag összkészlete egyezik a(z) %1 hónap zárókészletével.")
                     .arg(month);
    // This is independent of the note above: a list without differences can still have missing
    // codes, and then both texts are printed. With neither, the summary band is not set up at all.
    if (!rows.missingCodes.isEmpty())
        notes << stock::missingCodesText(QStringLiteral("Zárókészlet sorok, amelyek cikkszáma nincs az "
                                                        "anyagtörzsben:"),
                                         rows.missingCodes);
    if (!notes.isEmpty()) {
        Band& sum = r.summary();
        sum.height = 2 * kLine + 2;
        sum.memo(notes.join(QLatin1Char('\n')), {0, 2, pageWidth(), kLine}).name = QStringLiteral("hianyzo");
    }
}

Tcikktorzslista_elteres::~Tcikktorzslista_elteres() {
    delete table1;
}

bool Tcikktorzslista_elteres::beforePrint() {
    // Names are read afresh for each print, so a renamed account shows up in a repeated one.
    m_accounts.clear();
    auto r = db::Connection::main().select(QStringLiteral("SELECT KOD, NEV FROM fokszamok ORDER BY id"));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QString key = codes::codeKey(r->value(i, 0).toString());
        // In id order the first name of an account wins. The keys are folded with codeKey just as
        // in the group header; otherwise differently written codes would not meet.
        if (!m_accounts.contains(key)) m_accounts.insert(key, r->value(i, 1).toString());
    }
    // Filling the table, or an earlier print, leaves the cursor away from the first row.
    table1->first();
    return true;
}
