#include "common/settings_load.h"

#include "common/settings.h"
#include "platform/base/huformat.h"
#include "platform/db/table.h"

namespace settingsload {

Months deriveMonths(const QDate& lezartho) {
    const QDate closed = lezartho.isValid() ? lezartho : hu::zeroDate();
    Months m;
    m.akthonap = hu::shortDate(closed.addDays(28)).left(7);
    m.lezarthonap = hu::shortDate(closed).left(7);
    return m;
}

void loadProgramSettings(db::Connection& conn) {
    using namespace ufooldal;
    db::Table sys(QStringLiteral("system"));
    sys.setConnection(&conn);
    sys.open();
    if (sys.isEmpty()) throw db::DbError(QStringLiteral("A system tábla üres."));
    foraktarszam = sys["RAKTARSZAM"].asString();
    const QDate lezartho = sys["LEZARTHO"].isNull() ? hu::zeroDate() : sys["LEZARTHO"].asDate();
    tulajnev = sys["TULAJDONOS"].asString();
    tulajadoszam = sys["ADOSZAM"].asString();
    tulajbank = sys["BANK"].asString();
    tulajcim = sys["CIM"].asString();
    tulajvaros = sys["IRSZAM"].asString() + ' ' + sys["VAROS"].asString();
    fejlecszo1 = QStringLiteral("   Konyhák    ");
    fejlecszo2 = QStringLiteral("anyagprogramja");
    alairasszoveg = sys["ALAIRAS"].asString();
    logokell = sys["KELLLOGO"].asBoolean();
    jelszokell = sys["KELLJELSZO"].asBoolean();
    hangkell = sys["KELLSOUND"].asBoolean();
    taroltjelszo = sys["JELSZO"].asString();
    aktualisev = sys["AKTEV"].asString();
    aktbizeloszam = sys["BIZELOSZAM"].asString();
    etlapszoveg = sys["ETLAPSZVG"].asString();
    reggelikell = sys["REGGELI"].asBoolean();
    tizoraikell = sys["TIZORAI"].asBoolean();
    ebedkell = sys["EBED"].asBoolean();
    uzsonnakell = sys["UZSONNA"].asBoolean();
    vacsorakell = sys["VACSORA"].asBoolean();
    ebedbkell = sys["EBEDB"].asBoolean();
    ebedckell = sys["EBEDC"].asBoolean();
    utovacskell = sys["UTOVACS"].asBoolean();
    telefon1 = sys["TC1"].asString();
    telefon2 = sys["TC2"].asString();
    sys.close();

    akthonap = deriveMonths(lezartho).akthonap;
    lablecszoveg = footerText();
    automentes = true;
    bruttoar = false;

    db::Table plus(QStringLiteral("system_plus"));
    plus.setConnection(&conn);
    plus.open();
    mentesutvonal = plus["SZOVEG1"].asString();
    otrekerekiteskell = plus["LOGIKA04"].asBoolean();
    ugyfelazonosito = plus["SZOVEG2"].asString().trimmed();
    arforras = plus["SZOVEG3"].asString().trimmed();
    if (arforras.isEmpty()) arforras = QStringLiteral("ELS Elszámolói egységár");
    plus.close();

    aktdolgozokod = jelszokell ? QStringLiteral("xxx") : QStringLiteral("nem kell");
    aktdolgozonev.clear();
    aktjelszo = QStringLiteral(".");
    keresopcio = db::kPrefixLookup;
    progmod = false;
    folyamatmax = 242;
    hatterkepszam = 0;
}

QString ownerLine() { return ufooldal::tulajnev + ' ' + ufooldal::tulajvaros + ' ' + ufooldal::tulajcim; }

void writeBackStartValues(db::Connection& conn, const QString& workDir) {
    conn.exec(QStringLiteral("UPDATE `system` SET OP_NEV = '', PRG_VER = ?, KONYHA_UTV = ? ORDER BY id LIMIT 1"),
              {ufooldal::prgvaltozat, workDir.left(160)});
}

} // namespace settingsload
