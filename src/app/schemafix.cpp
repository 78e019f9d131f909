#include "app/schemafix.h"

#include <QStringList>

namespace schemafix {

namespace {

const QString kMoney = QStringLiteral("DECIMAL(12,2)");
const QString kNutrient = QStringLiteral("DECIMAL(14,4)");
const QString kWaste = QStringLiteral("DECIMAL(5,2)");

struct Col {
    QString names; // blank-separated column names of one type
    QString type;
    bool noDefault = false;
};

// "ALTER TABLE t MODIFY COLUMN `a` TYPE DEFAULT NULL, ..." over the columns in order.
QString alter(const QString& table, const std::vector<Col>& cols) {
    QStringList clauses;
    for (const Col& c : cols)
        for (const QString& name : c.names.split(' ', Qt::SkipEmptyParts))
            clauses << QStringLiteral("MODIFY COLUMN `%1` %2%3")
                           .arg(name, c.type, c.noDefault ? QString() : QStringLiteral(" DEFAULT NULL"));
    return QStringLiteral("ALTER TABLE %1 %2").arg(table, clauses.join(QStringLiteral(", ")));
}

QString numbered(const QString& prefix, int from, int to, int width) {
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << prefix + QStringLiteral("%1").arg(i, width, 10, QChar('0'));
    return names.join(' ');
}

std::vector<Fix> build() {
    std::vector<Fix> out;
    out.push_back(
        {QStringLiteral("Cikktörzs float -> decimal"),
         QStringLiteral("Cikktrzsfloatdecimal1Click"),
         {{alter(QStringLiteral("cikktorzs"), {{QStringLiteral("keszlet okeszlet ertek oertek"), kMoney}}),
           {}},
          {alter(QStringLiteral("cikktorzs"),
                 {{QStringLiteral("kartonszam"), QStringLiteral("DECIMAL(6)")},
                  {QStringLiteral("zsir koleszteri feherje szenhidrat kaloria"), kNutrient},
                  {QStringLiteral("hulladek"), kWaste},
                  {QStringLiteral("kaloria_kk"), kNutrient}}),
           {}},
          {alter(QStringLiteral("cikktorzs"),
                 {{numbered(QStringLiteral("szar"), 1, 12, 2), QStringLiteral("DECIMAL(6,2)")}}),
           {}},
          {alter(QStringLiteral("cikktorzs"),
                 {{QStringLiteral("vitamin_a"), kNutrient, true},
                  {QStringLiteral("vitamin_b vitamin_c vitamin_d vitamin_e vitamin_k rost"), kNutrient}}),
           {}},
          {alter(
               QStringLiteral("cikktorzs"),
               {{QStringLiteral("kiad_me szam1 szam2 szam3 ") + numbered(QStringLiteral("keszlet"), 1, 5, 1) +
                     QStringLiteral(" megysegar mkeszlet mertek pha"),
                 kMoney},
                {QStringLiteral("cukor so t1 t2 t3 tele_zsir tran_zsir"), kNutrient}}),
           {}},
          {alter(QStringLiteral("dr_tet"), {{QStringLiteral("egysegar"), kMoney},
                                            {QStringLiteral("mutato"), QStringLiteral("INTEGER(6) UNSIGNED")},
                                            {QStringLiteral("ertek beszar eladar gertek gkeszlet"), kMoney}}),
           {}}},
         QStringLiteral("Cikktörzs struktúra javítása kész.")});
    out.push_back(
        {QStringLiteral("Receptura elemek -> decimal"),
         QStringLiteral("Recepturaelemekdecimal1Click"),
         {{alter(QStringLiteral("receptfej"),
                 {{QStringLiteral("egysegar"), kMoney},
                  {QStringLiteral(
                       "energia koleszteri zsir feherje szenhidrat cukor me_1adag vitamin_a vitamin_b "
                       "vitamin_c vitamin_d vitamin_e vitamin_k rost pha so t1 t2 t3 tele_zsir tran_zsir "
                       "kisz_valto"),
                   kNutrient}}),
           {}},
          {alter(QStringLiteral("recepttet"),
                 {{QStringLiteral("keszlet"), kNutrient},
                  {QStringLiteral("beszar egysegar afa ertek"), kMoney},
                  {QStringLiteral("zsir"), kNutrient, true},
                  {QStringLiteral("koleszteri energia feherje szenhidrat cukor so t1 t2 t3 tele_zsir"),
                   kNutrient},
                  {QStringLiteral("hulladek"), kWaste},
                  {QStringLiteral("tran_zsir"), kNutrient}}),
           {}}},
         QStringLiteral("Receptúra struktúra javítása kész.")});
    out.push_back(
        {QStringLiteral("Étlapok -> decimal"),
         QStringLiteral("tlapokdecimal1Click"),
         {{alter(QStringLiteral("etlapok"),
                 {{QStringLiteral("egysegar"), kMoney},
                  {QStringLiteral("energia koleszteri zsir feherje szenhidrat"), kNutrient},
                  {QStringLiteral("normaear"), kMoney},
                  {QStringLiteral(
                       "vitamin_a vitamin_b vitamin_c vitamin_d vitamin_e vitamin_k pha rost cukor so t1 t2 "
                       "t3 tele_zsir tran_zsir"),
                   kNutrient}}),
           {}},
          {alter(QStringLiteral("etlaptet"),
                 {{QStringLiteral("keszlet"), kNutrient},
                  {QStringLiteral("beszar egysegar ertek"), kMoney},
                  {QStringLiteral(
                       "zsir koleszteri energia feherje szenhidrat cukor so t1 t2 t3 tele_zsir tran_zsir"),
                   kNutrient},
                  {QStringLiteral("hulladaek"), kWaste}}),
           {}}},
         QStringLiteral("Étlapok struktúra javítása kész.")});
    out.push_back(
        {QStringLiteral("Kiszálítások3 (+5 mező reggeli.. vacsora)"),
         QStringLiteral("Kiszltsok35mezreggelivacsora1Click"),
         {{QStringLiteral(" ALTER TABLE mszkifej MODIFY COLUMN `szamlft` DECIMAL(12,2) DEFAULT NULL;"),
           QStringLiteral("Mszkifej érték d12,2 javítása kész.")},
          {QStringLiteral("ALTER TABLE mszkifej_kiszal3 ADD COLUMN `reggeli` INTEGER UNSIGNED AFTER "
                          "`specetknev`, ADD COLUMN `tizorai` INTEGER UNSIGNED AFTER `reggeli`, ADD COLUMN "
                          "`ebed` INTEGER UNSIGNED AFTER `tizorai`, ADD COLUMN `uzsonna` INTEGER UNSIGNED "
                          "AFTER `ebed`, ADD COLUMN `vacsora` INTEGER UNSIGNED AFTER `uzsonna`"),
           QStringLiteral("Kiszállításfej3 struktúra javítása kész.")}},
         QString()});
    return out;
}

} // namespace

const std::vector<Fix>& fixes() {
    static const std::vector<Fix> all = build();
    return all;
}

const Fix* fixByHandler(const QString& handler) {
    for (const Fix& f : fixes())
        if (f.handler == handler) return &f;
    return nullptr;
}

void run(db::Connection& conn, const Fix& fix, const std::function<void(const QString&)>& message) {
    // Column types change: cursors opened later must see the new ones, also after a refusal.
    struct Invalidate {
        db::Connection& conn;
        ~Invalidate() { conn.invalidateColumns(); }
    } invalidate{conn};
    for (const Statement& s : fix.statements) {
        conn.exec(s.sql);
        if (!s.doneMessage.isEmpty() && message) message(s.doneMessage);
    }
    if (!fix.finalMessage.isEmpty() && message) message(fix.finalMessage);
}

} // namespace schemafix
