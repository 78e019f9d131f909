/*
 * Prints the filled inventory sheet on a landscape page, setting book value against counted value
 * for each article, with totals and signature lines. The constructor builds the whole layout and
 * hooks a filter and calculated fields onto the leltar table, but does not open it. beforePrint()
 * then loads article prices and supplier names into two hashes, and only after that opens or
 * refreshes the table, because the calculated fields look in those hashes. The print goes on only
 * when the filter leaves at least one row.
 */
#include "stock/leltarerteklista.h"

#include "common/ledger_account.h"
#include "common/list_support.h"
#include "platform/base/huformat.h"
#include "platform/db/connection.h"
#include "stock/article_index.h"
#include "stock/leltarurlap.h"
#include "stock/movement_journal.h"

#include <QDate>

using report::Band;
using report::Element;

namespace {
constexpr double kValueLine = 4.5;
const QString kMoney = QStringLiteral("###,###,##0.00 Ft");
const QString kQuantity = QStringLiteral("0.000");
} // namespace

Tleltarerteklista::Tleltarerteklista(const QString& account)
    : ListFrame(QStringLiteral("raktarkodlista")), m_account(account.trimmed()) {
    setTitle(QStringLiteral("Kitöltött leltárívek nyomtatása"));
    setDayText(hu::shortDate(QDate::currentDate()));
    setLandscape(true);
    setAddress(Address::Town);
    setFooter(Footer::FooterLine, QStringLiteral("Nyomtatva: "), Stamp::DateTime);
    leltar = new db::Table(QStringLiteral("leltar"));
    leltar->setIndexFieldNames(QStringLiteral("CIKKSZAM"));
    // Both sides are trimmed, m_account already in the constructor, so padding in RAKTARSZAM does
    // not hide a row. An account that isEveryAccount() accepts lets all rows through.
    leltar->onFilterRecord = [this](db::DataSet& ds) {
        return ledger::isEveryAccount(m_account) ||
               ds.field(QStringLiteral("RAKTARSZAM")).asString().trimmed() == m_account;
    };
    leltar->setFiltered(true);
    for (const char* f : {"cikknev", "szallito"})
        leltar->addCalcField(QString::fromLatin1(f), db::FieldType::String, 80);
    for (const char* f : {"ear", "gertek", "lertek", "elteres"})
        leltar->addCalcField(QString::fromLatin1(f), db::FieldType::Float);
    // Works from the hashes alone, with no query per row. A code missing from m_articles gives a
    // default Article, so the name is empty and the price 0. With a book quantity of 10, a count
    // of 8 and a price of 250, gertek is 2500, lertek 2000 and elteres 500: a positive difference
    // means less was counted than booked.
    leltar->onCalcFields = [this](db::DataSet& ds) {
        const QString code = stock::articleKey(ds.field(QStringLiteral("CIKKSZAM")).asString());
        const Article a = m_articles.value(code);
        const double book = ds.field(QStringLiteral("KESZLET")).asFloat();
        const double counted = ds.field(QStringLiteral("LKESZLET")).asFloat();
        ds.field(QStringLiteral("cikknev")).setAsString(a.nev);
        ds.field(QStringLiteral("ear")).setAsFloat(a.price);
        ds.field(QStringLiteral("gertek")).setAsFloat(book * a.price);
        ds.field(QStringLiteral("lertek")).setAsFloat(counted * a.price);
        ds.field(QStringLiteral("elteres")).setAsFloat(book * a.price - counted * a.price);
        const QString supplier = ds.field(QStringLiteral("AVKOD")).asString().trimmed();
        ds.field(QStringLiteral("szallito"))
            .setAsString(supplier.isEmpty()
                             ? QString()
                             : supplier + QLatin1Char(' ') + m_suppliers.value(stock::articleKey(supplier)));
    };

    // A mask marks a numeric column, printed right-aligned in that format. A column with no mask
    // is text, left-aligned, and joins the cells that may wrap.
    struct Col {
        const char* caption;
        const char* field;
        double x, w;
        const QString* mask;
    };
    const Col cols[] = {{"Cikkszám", "CIKKSZAM", 0, 20, nullptr},
                        {"Megnevezése", "cikknev", 21, 45, nullptr},
                        {"E eár", "ear", 67, 20, &kMoney},
                        {"G.Készlet", "KESZLET", 88, 16, &kQuantity},
                        {"G.érték", "gertek", 105, 24, &kMoney},
                        {"L.Készlet", "LKESZLET", 130, 16, &kQuantity},
                        {"L.érték", "lertek", 147, 24, &kMoney},
                        {"Eltérés", "elteres", 172, 24, &kMoney},
                        {"Utolsó b.biz.", "UTBSZ", 198, 18, nullptr},
                        {"Beszállitó kódja és neve", "szallito", 217, 44, nullptr},
                        {"Eredet bsz.", "BIZSZAM", 262, 15, nullptr}};
    report::Report& r = report();
    r.dataSet = leltar;
    const double y = captionTop();
    Band& detail = r.detail();
    detail.name = QStringLiteral("tetelek");
    detail.height = kValueLine;
    std::vector<Element*> texts;
    for (const Col& c : cols) {
        const Qt::Alignment a = c.mask ? Qt::AlignRight : Qt::AlignLeft;
        caption(QString::fromUtf8(c.caption), {c.x, y, c.w, kValueLine}, a);
        Element& e = detail.dataText(QString::fromLatin1(c.field), {c.x, 0, c.w, kValueLine},
                                     c.mask ? *c.mask : QString(), a);
        e.name = QString::fromLatin1(c.field);
        if (!c.mask) texts.push_back(&e);
    }
    // The supplier's name and the article's name wrap at the column's end.
    lists::growingRow(detail, texts);
    captionRule(y + kValueLine + 0.5);
    r.pageHeader().height = y + kValueLine + 1.5;

    Band& sum = r.summary();
    sum.name = QStringLiteral("osszesito");
    // Three lines of 4.5 plus 2 make 15.5; the lines start at 1, 5.5 and 10, so the last ends at
    // 14.5, inside the band.
    sum.height = 3 * kValueLine + 2;
    sum.hLine(0, 0.5, pageWidth(), 0.2);
    const struct {
        const char* text;
        const char* field;
        const char* name;
    } totals[] = {{"Gép szerinti érték: ", "gertek", "gep_osszesen"},
                  {"Leltár szerinti érték: ", "lertek", "leltar_osszesen"},
                  {"Eltérés", "elteres", "elteres_osszesen"}};
    double ty = 1;
    for (const auto& t : totals) {
        sum.label(QString::fromUtf8(t.text), {88, ty, 59, kValueLine}).font.bold = true;
        // The sum box runs from 147 to 196, the right edge of the elteres column (172 + 24), so
        // the totals line up under the differences.
        sum.aggregate(report::AggregateFunc::Sum, QString::fromLatin1(t.field), {147, ty, 49, kValueLine},
                      kMoney)
            .name = QString::fromLatin1(t.name);
        ty += kValueLine;
    }
    addInventorySignatures(r, 5);
}

Tleltarerteklista::~Tleltarerteklista() {
    // The lambdas on leltar use this object; the table goes here, while m_account and the hashes
    // still exist.
    delete leltar;
}

bool Tleltarerteklista::beforePrint() {
    db::Connection& conn = db::Connection::main();
    m_articles.clear();
    m_suppliers.clear();
    // The current price of the articles held anywhere; the others print as 0.
    const stock::ArticleIndex articles = stock::ArticleIndex::read(conn);
    for (const stock::ArticleInfo& a : articles.rows()) {
        // A code can occur in several rows; the first one alone is taken, or a later insert would
        // overwrite it in the hash.
        if (!articles.isFirstOfCode(a)) continue;
        Article e;
        e.nev = a.nev;
        if (a.okeszlet != 0) e.price = a.egysegar;
        m_articles.insert(stock::articleKey(a.kod), e);
    }
    auto partners = conn.select(QStringLiteral("SELECT KOD, NEV1 FROM ugyfelek ORDER BY id"));
    for (size_t i = 0; i < partners->rowCount(); ++i) {
        const QString key = stock::articleKey(partners->value(i, 0).toString());
        // The rows come in id order and the first partner of a folded code wins; QHash::insert
        // alone would let the last one win.
        if (!m_suppliers.contains(key)) m_suppliers.insert(key, partners->value(i, 1).toString());
    }
    if (leltar->isActive())
        leltar->refresh();
    else
        leltar->open();
    leltar->first();
    return inventoryRowsOrSay(*leltar);
}
