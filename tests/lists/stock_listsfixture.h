/*
 * Sets up the shared data behind the stock and closing list tests. SetUp fills the schema with one
 * small, hand-computable month, so every expected total can be recomputed from the rows below. The
 * params method turns the launcher settings into list parameters for that month, and a test hands
 * these to the list it builds. The texts helper reads a finished document back by item name, while
 * num reads a single figure straight from the database.
 */
#pragma once
// A small kitchen for the stock and closing lists: June 2019 examined, May
// closed, main store "00001"; three articles (VAT "27", "" and "x5"), two
// suppliers, two work numbers sharing their first three characters,
// receipts on the last day of June and the first of July, issues, two
// corrections, an opening stock and the closing tables of May and June.
#include "common/settings.h"
#include "data/schema.h"
#include "lists/stock/list_params.h"
#include "platform/report/pagemodel.h"
#include "support/testdb.h"

#include <QDate>

namespace stocklisttest {

// Gathers the texts in the order findAll returns the items. A name that does not occur gives an
// empty list, so a test can compare against an empty QStringList to show that nothing was printed.
inline QStringList texts(const report::Document& doc, const QString& name) {
    QStringList out;
    for (const auto* it : doc.findAll(name))
        out << it->text;
    return out;
}

class StockListsTest : public SchemaTest {
  protected:
    void SetUp() override {
        // The base set-up has to run first, since every statement below goes through conn.
        SchemaTest::SetUp();
        schema::insertDefaultRows(*conn, QDate(2019, 6, 14));
        // There is no WHERE, so this relies on insertDefaultRows having put the system row in
        // place. Closing up to 2019-05-31 agrees with the session's open month 2019.06 below.
        conn->exec("UPDATE `system` SET BIZELOSZAM = '19', RAKTARSZAM = '00001', LEZARTHO = '2019-05-31'");
        session::current().akthonap = "2019.06";
        session::current().foraktarszam = "00001";
        session::current().bruttoar = false;
        conn->exec("INSERT INTO fokszamok (KOD, NEV) VALUES ('261', 'Élelmiszer'), ('262', 'Fűszer')");
        conn->exec("INSERT INTO cikkfej (KOD, NEV) VALUES ('A01', 'Hús')");
        // KESZLET and OKESZLET differ on purpose: A011 has 2 and 2, A012 0 and 5, B001 3 and 0. A
        // list that reads the wrong one of the two shows other rows or sums.
        conn->exec(
            "INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, AFA, KESZLET, OKESZLET, EGYSEGAR, BESZAR, UTBESZAR, "
            "MAXBESZAR, SZAMLASZAM, HELYSEG, MKESZLET, MERTEK) VALUES "
            "('A011', 'Sertéshús', 'kg', '27', 2, 2, 100, 90, 95, 110, '261', 'Hűtő', 0, 0), "
            "('A012', 'Marhahús', 'kg', '', 0, 5, 100, 0, 0, 0, '261', 'Hűtő', 0, 0), "
            "('B001', 'Só', 'kg', 'x5', 3, 0, 10, 0, 0, 0, '262', 'Polc', 0, 0)");
        conn->exec(
            "INSERT INTO ugyfelek (KOD, NEV1, VAROS, SZAM) VALUES ('00001', 'Zöldséges Kft.', 'Szeged', 0), "
            "('00002', 'Kiss Ödön', 'Mórahalom', 0), ('00003', 'Nagy Bt.', 'Szeged', 0)");
        conn->exec("INSERT INTO munkaszamok (kod, nev) VALUES ('001', 'Óvoda'), ('0011', 'Bölcsőde')");
        conn->exec("INSERT INTO belsomozgasok (KOD, NEV) VALUES ('101', 'Többlet'), ('201', 'Selejt')");
        // Receipts: the head's supplier is 00001, its line says 00002.
        conn->exec("INSERT INTO kulbefej (KOD, AVKOD, AVNEV, DATUM, SZAMLFT, AFA_ERTEK, BIZSZAM) VALUES "
                   "('19-00001', '00001', 'Zöldséges Kft.', '2019-06-30', 200, 54, 'SZ-1'), "
                   "('19-00002', '00002', 'Kiss Ödön', '2019-07-01', 50, 13.5, 'SZ-2')");
        // The lines agree with their heads: 2 x 100 = 200 with 54 VAT at 27 %, and 1 x 50 = 50
        // with 13.5. Change a line and its head together.
        conn->exec("INSERT INTO kbtet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, AFA, AVKOD, DATUM) VALUES "
                   "('19-00001', 'A011', 'Sertéshús', 2, 100, 27, '00002', '2019-06-30'), "
                   "('19-00002', 'A011', 'Sertéshús', 1, 50, 27, '00002', '2019-07-01')");
        conn->exec("INSERT INTO mszkifej (KOD, AVKOD, AVNEV, DATUM, SZAMLFT) VALUES "
                   "('19-00010', '001', 'Óvoda', '2019-06-10', 80), ('19-00011', '0011', 'Bölcsőde', "
                   "'2019-06-11', 40), ('19-00012', '001', 'Óvoda', '2019-06-12', 1999999.99)");
        // Each voucher adds up to its head's SZAMLFT: 2 x 10 + 3 x 20 = 80, 4 x 10 = 40, and
        // 1000000 + 999999.99 = 1999999.99. The code 'a011 ' differs from A011 in case and a
        // trailing blank, to exercise how lists match codes.
        conn->exec("INSERT INTO mktet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, AFA, DATUM) VALUES "
                   "('19-00010', 'A011', 'Sertéshús', 2, 10, 27, '2019-06-10'), "
                   "('19-00010', 'a011 ', 'Sertéshús', 3, 20, 27, '2019-06-10'), "
                   "('19-00011', 'A011', 'Sertéshús', 4, 10, 27, '2019-06-11'), "
                   "('19-00012', 'A012', 'Marhahús', 1, 1000000, 0, '2019-06-12'), "
                   "('19-00012', 'B001', 'Só', 1, 999999.99, 5, '2019-06-12')");
        conn->exec("INSERT INTO helyfej (KOD, AVKOD, DATUM) VALUES ('19-00020', '101', '2019-06-15'), "
                   "('19-00021', '201', '2019-06-15')");
        // The surplus (101) is stored as -3 and the scrap (201) as 3, so a positive quantity here
        // means goods leaving the stock.
        conn->exec("INSERT INTO helytet (KOD, CIKKSZAM, KESZLET, EGYSEGAR, AVKOD, DATUM) VALUES "
                   "('19-00020', 'A011', -3, 10, '101', '2019-06-15'), "
                   "('19-00021', 'A012', 3, 10, '201', '2019-06-15')");
        conn->exec("INSERT INTO lastrk (CIKKSZAM, KESZLET, EGYSEGAR) VALUES ('A011', 10, 5)");
        // A011 is in both months with different quantities, B001 only in June and A012 in neither,
        // so the month a list reads shows in its rows.
        conn->exec("INSERT INTO zkeszlet (EVHO, CIKKSZAM, KESZLET, EGYSEGAR, SZAMLASZAM) VALUES "
                   "('2019.05', 'A011', 2, 50, '261'), ('2019.06', 'A011', 4, 50, '261'), "
                   "('2019.06', 'B001', 1, 10, '262')");
    }

    // The settings as a launcher leaves them, for June.
    lists::ListParams params() {
        // The settings come first and the fixed values after them, otherwise the settings would
        // overwrite the month and store chosen here.
        lists::ListParams p = lists::paramsFromSettings();
        p.listaszuro = "00001";
        p.lastClosed = "2019.05";
        p.setRange(QDate(2019, 6, 1), QDate(2019, 6, 30));
        return p;
    }

    // The argument named params hides the method of that name in here. A NULL or non-numeric
    // result reads as 0, so an expected 0 does not prove that a row exists.
    double num(const QString& sql, const QVariantList& params = {}) {
        return conn->scalar(sql, params).toDouble();
    }
};

} // namespace stocklisttest
