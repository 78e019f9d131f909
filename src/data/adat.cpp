/*
 * Creates the program's shared table cursors and recalculates recipe prices in SQL. The
 * constructor first makes the cursors, then sets their sort orders, filters, calculated fields and
 * master links. recept_arkalkulacio moves none of them: it takes only the connection from
 * Tcikktorzs and runs its statements on the database thread. Those statements pass results to each
 * other through user variables, so they must stay on one connection and in order.
 */
#include "data/adat.h"

#include "platform/db/connection.h"
#include "platform/db/dbthread.h"

namespace {
// name becomes the Qt object name and table the database table; the two often differ, as with
// Tkorcsoportok on kategoriak. The new table is handed to owner.
db::Table* make(QObject* owner, const char* name, const char* table) {
    auto* t = new db::Table(QString::fromLatin1(table), owner);
    t->setObjectName(QString::fromLatin1(name));
    return t;
}
} // namespace

Tadat::Tadat(QObject* parent) : QObject(parent) {
    setObjectName(adat.name());
    Tugyfelek = make(this, "Tugyfelek", "ugyfelek");
    Tkulbefej = make(this, "Tkulbefej", "kulbefej");
    Thelyfej = make(this, "Thelyfej", "helyfej");
    Thelytet = make(this, "Thelytet", "helytet");
    Tleltar = make(this, "Tleltar", "leltar");
    Tcikktorzs = make(this, "Tcikktorzs", "cikktorzs");
    Treceptfej = make(this, "Treceptfej", "receptfej");
    Trecepttet = make(this, "Trecepttet", "recepttet");
    tzkeszlet = make(this, "tzkeszlet", "zkeszlet");
    Tlastrk = make(this, "Tlastrk", "lastrk");
    Tmktet = make(this, "Tmktet", "mktet");
    tetltet = make(this, "tetltet", "etlaptet");
    Tmszkifej = make(this, "Tmszkifej", "mszkifej");
    Tkbtet = make(this, "Tkbtet", "kbtet");
    Tkiszallitasok = make(this, "Tkiszallitasok", "kiszallitasok");
    etlfej = make(this, "etlfej", "etlapok");
    // A second cursor on etlaptet, beside tetltet. They are separate objects, so settings made on
    // one are not made on the other.
    etltet = make(this, "etltet", "etlaptet");
    trecfej_kiadas = make(this, "trecfej_kiadas", "receptfej_kiadas");
    Trectet_kiadas = make(this, "Trectet_kiadas", "recepttet_kiadas");
    etlap1 = make(this, "etlap1", "etlap1");
    etlap1_a = make(this, "etlap1_a", "etlap1_a");
    etlap1_b = make(this, "etlap1_b", "etlap1_b");
    tdolgozok = make(this, "tdolgozok", "dolgozok");
    Talergenek = make(this, "Talergenek", "alergenek");
    Tmunkaszamok = make(this, "Tmunkaszamok", "munkaszamok");
    Tebetusok = make(this, "Tebetusok", "ebetusok");
    Tmunkaszamok_referencia = make(this, "Tmunkaszamok_referencia", "munkaszamok_referencia");
    Tkorcsoportok = make(this, "Tkorcsoportok", "kategoriak");
    treceptfej_oszlop = make(this, "treceptfej_oszlop", "receptfej_oszlop");
    trecepttet_oszlop = make(this, "trecepttet_oszlop", "recepttet_oszlop");
    tmenu_het1 = make(this, "tmenu_het1", "menu_het1");
    tmenu_het2 = make(this, "tmenu_het2", "menu_het2");
    tkiszallfej = make(this, "tkiszallfej", "mszkifej_kiszal");
    Tkiszalltet = make(this, "Tkiszalltet", "mktet_kiszal");
    tkiszallfej2 = make(this, "tkiszallfej2", "mszkifej_kiszal2");
    Tkiszalltet2 = make(this, "Tkiszalltet2", "mktet_kiszal2");
    tszerk_kisz = make(this, "tszerk_kisz", "szerkesztett_kiszallitasok");
    tmszkifej_ossz = make(this, "tmszkifej_ossz", "mszkifej_ossz");
    tmktet_ossz = make(this, "tmktet_ossz", "mktet_ossz");
    tkiszallfej3 = make(this, "tkiszallfej3", "mszkifej_kiszal3");
    tkiszalltet3 = make(this, "tkiszalltet3", "mktet_kiszal3");
    Tkulbefej->setIndexFieldNames(QStringLiteral("kod"));
    Thelyfej->setIndexFieldNames(QStringLiteral("kod"));
    Thelytet->setIndexFieldNames(QStringLiteral("kod;id"));
    Tmszkifej->setIndexFieldNames(QStringLiteral("KOD"));
    Tkbtet->setIndexFieldNames(QStringLiteral("kod;id"));
    // Only declares the calculated field; no formula is attached here.
    Tkbtet->addCalcField(QStringLiteral("afaertek"), db::FieldType::Float);
    Tkiszallitasok->setFilter(QStringLiteral("szuro"));
    // Links the lines to the head cursor by kod, so both cursors must already exist. This is why
    // the settings follow the whole block of make calls.
    Trectet_kiadas->setMasterSource(trecfej_kiadas, QStringLiteral("kod"));
    tdolgozok->setFilter(QStringLiteral("szuro"));
    tdolgozok->addCalcField(QStringLiteral("cfonok"), db::FieldType::String, 20);
    Tkorcsoportok->setFilter(QStringLiteral("szuro"));
    tkiszallfej->setIndexFieldNames(QStringLiteral("KOD"));
    tkiszallfej2->setIndexFieldNames(QStringLiteral("KOD"));
    tmszkifej_ossz->setIndexFieldNames(QStringLiteral("DATUM"));
    tmktet_ossz->setMasterSource(tmszkifej_ossz, QStringLiteral("KOD"));
    tkiszallfej3->setIndexFieldNames(QStringLiteral("KOD"));
}

// Example: lines of 0.5 at 200 and 2 at 50 are worth 100 each, so the sum is 200; with ADAGSZAM 4
// the head's price becomes 50. A line without an article adds nothing to the sum, so the portion
// price then covers only the lines that were found.
Tadat::PriceResult Tadat::recept_arkalkulacio(const QString& mreceptkod) {
    // Whole-key matches only: a shorter code never prices a longer one, an
    // unknown recipe changes nothing, and a line whose article is missing
    // keeps its old price and is reported. The lists call this once per
    // printed recipe, so the statements run in one hand-over to the database
    // thread and carry their sums in user variables instead of reading rows.
    db::Connection& c = Tcikktorzs->connection();
    // The lambda captures by reference and its result is returned directly, so this relies on call
    // finishing the work before it returns.
    return db::DbThread::instance().call([&] {
        PriceResult r;
        // User variables outlive a statement, so values from the previous recipe must be cleared.
        // The counters start at 0, not NULL: NULL plus a number stays NULL, and the 0 * (...)
        // terms, which assign without changing the stored value, would then turn ERTEK into NULL.
        c.exec(QStringLiteral("SET @recept_ar_sum = 0, @recept_ar_missing = 0, @recept_ar_head = 0, "
                              "@recept_ar_price = NULL"));
        // A joined update sets each line once (from its code's first article),
        // so each line adds to the variables once.
        c.exec(
            QStringLiteral("UPDATE recepttet t LEFT JOIN cikktorzs a ON a.KOD = t.CIKKSZAM "
                           "SET t.EGYSEGAR = IF(a.id IS NULL, t.EGYSEGAR, IFNULL(a.BESZAR, 0)), "
                           "t.ERTEK = IF(a.id IS NULL, t.ERTEK, IFNULL(t.KESZLET, 0) * IFNULL(a.BESZAR, 0)) "
                           "+ 0 * (@recept_ar_sum := @recept_ar_sum "
                           "+ IF(a.id IS NULL, 0, IFNULL(t.KESZLET, 0) * IFNULL(a.BESZAR, 0))) "
                           "+ 0 * (@recept_ar_missing := @recept_ar_missing + (a.id IS NULL)) "
                           "WHERE t.KOD = ? AND EXISTS (SELECT 1 FROM receptfej h WHERE h.KOD = ?)"),
            {mreceptkod, mreceptkod});
        // The first head of the code: the cost of one portion, kept when it has no portions.
        c.exec(QStringLiteral("UPDATE receptfej SET EGYSEGAR = (@recept_ar_price := "
                              "IF(IFNULL(ADAGSZAM, 0) <> 0, @recept_ar_sum / ADAGSZAM, EGYSEGAR)) "
                              "+ 0 * (@recept_ar_head := 1) WHERE KOD = ? ORDER BY id LIMIT 1"),
               {mreceptkod});
        // The head flag is set while the head row is evaluated, so a recipe whose price came out
        // unchanged still counts as found.
        auto out = c.select(QStringLiteral("SELECT @recept_ar_head, @recept_ar_price, @recept_ar_missing"));
        // No head matched: the result keeps found false and price 0, and the EXISTS condition has
        // left the lines untouched.
        if (out->value(0, 0).toInt() == 0) return r;
        r.found = true;
        r.unitPrice = out->value(0, 1).toDouble();
        // This counts lines, not articles, and only decides whether the second query is needed.
        if (out->value(0, 2).toLongLong() != 0) {
            auto missing =
                c.select(QStringLiteral("SELECT t.CIKKSZAM FROM recepttet t WHERE t.KOD = ? AND NOT "
                                        "EXISTS (SELECT 1 FROM cikktorzs a WHERE a.KOD = t.CIKKSZAM) "
                                        "ORDER BY t.id"),
                         {mreceptkod});
            for (size_t i = 0; i < missing->rowCount(); ++i)
                if (!r.missingArticles.contains(missing->value(i, 0).toString()))
                    r.missingArticles << missing->value(i, 0).toString();
        }
        return r;
    });
}

// The tables were created with this module as owner, so nothing is deleted by hand.
Tadat::~Tadat() = default;

#include "moc_adat.cpp"
