/*
 * Fills the shared session settings from two single-row reads and derives the open month from the
 * last closed day. loadProgramSettings reads "system" first, closes it, computes the values that
 * depend on it, then reads "system_plus" and resets the per-run fields to their starting state.
 * ownerLine reads the same shared object, so it gives useful text only after a load;
 * writeBackStartValues takes the program version from there too.
 */
#include "common/settings_load.h"

#include "common/settings.h"
#include "platform/base/huformat.h"
#include "platform/db/table.h"

namespace settingsload {

Months deriveMonths(const QDate& lezartho) {
    const QDate closed = lezartho.isValid() ? lezartho : hu::zeroDate();
    Months m;
    // Assumes the closed day is a month's last day: no month is shorter than 28 days, so adding 28
    // lands in the next month. From 2024.01.31 it reaches 2024.02.28, and the first seven
    // characters give "2024.02".
    m.akthonap = hu::shortDate(closed.addDays(28)).left(7);
    m.lezarthonap = hu::shortDate(closed).left(7);
    return m;
}

void loadProgramSettings(db::Connection& conn) {
    session::Settings& s = session::current();
    db::Table sys(QStringLiteral("system"));
    sys.setConnection(&conn);
    sys.open();
    // Checked before the first assignment, so an empty table leaves the settings as they were.
    if (sys.isEmpty()) throw db::DbError(QStringLiteral("A system tábla üres."));
    s.foraktarszam = sys["RAKTARSZAM"].asString();
    const QDate lezartho = sys["LEZARTHO"].isNull() ? hu::zeroDate() : sys["LEZARTHO"].asDate();
    s.tulajnev = sys["TULAJDONOS"].asString();
    s.tulajadoszam = sys["ADOSZAM"].asString();
    s.tulajbank = sys["BANK"].asString();
    s.tulajcim = sys["CIM"].asString();
    s.tulajvaros = sys["IRSZAM"].asString() + ' ' + sys["VAROS"].asString();
    s.fejlecszo1 = QStringLiteral("   Konyhák    ");
    s.fejlecszo2 = QStringLiteral("anyagprogramja");
    s.alairasszoveg = sys["ALAIRAS"].asString();
    s.logokell = sys["KELLLOGO"].asBoolean();
    s.jelszokell = sys["KELLJELSZO"].asBoolean();
    s.hangkell = sys["KELLSOUND"].asBoolean();
    s.taroltjelszo = sys["JELSZO"].asString();
    s.aktualisev = sys["AKTEV"].asString();
    s.aktbizeloszam = sys["BIZELOSZAM"].asString();
    s.etlapszoveg = sys["ETLAPSZVG"].asString();
    s.reggelikell = sys["REGGELI"].asBoolean();
    s.tizoraikell = sys["TIZORAI"].asBoolean();
    s.ebedkell = sys["EBED"].asBoolean();
    s.uzsonnakell = sys["UZSONNA"].asBoolean();
    s.vacsorakell = sys["VACSORA"].asBoolean();
    s.ebedbkell = sys["EBEDB"].asBoolean();
    s.ebedckell = sys["EBEDC"].asBoolean();
    s.utovacskell = sys["UTOVACS"].asBoolean();
    s.telefon1 = sys["TC1"].asString();
    s.telefon2 = sys["TC2"].asString();
    sys.close();

    s.akthonap = deriveMonths(lezartho).akthonap;
    s.lablecszoveg = session::footerText();
    s.automentes = true;
    s.bruttoar = false;

    db::Table plus(QStringLiteral("system_plus"));
    plus.setConnection(&conn);
    plus.open();
    s.mentesutvonal = plus["SZOVEG1"].asString();
    s.otrekerekiteskell = plus["LOGIKA04"].asBoolean();
    s.ugyfelazonosito = plus["SZOVEG2"].asString().trimmed();
    // Trimmed before the test below, so a column holding only blanks also falls back to the
    // default price source.
    s.arforras = plus["SZOVEG3"].asString().trimmed();
    if (s.arforras.isEmpty()) s.arforras = QStringLiteral("ELS Elszámolói egységár");
    plus.close();

    // With password protection on, the worker code starts as "xxx"; otherwise it says that none is
    // needed.
    s.aktdolgozokod = s.jelszokell ? QStringLiteral("xxx") : QStringLiteral("nem kell");
    s.aktdolgozonev.clear();
    s.aktjelszo = QStringLiteral(".");
    s.keresopcio = db::kPrefixLookup;
    s.progmod = false;
    s.folyamatmax = 242;
    s.hatterkepszam = 0;
}

QString ownerLine() {
    return session::current().tulajnev + ' ' + session::current().tulajvaros + ' ' +
           session::current().tulajcim;
}

void writeBackStartValues(db::Connection& conn, const QString& workDir) {
    // ORDER BY id LIMIT 1 confines the update to the row with the lowest id. The directory is cut
    // to its first 160 characters.
    conn.exec(
        QStringLiteral("UPDATE `system` SET OP_NEV = '', PRG_VER = ?, KONYHA_UTV = ? ORDER BY id LIMIT 1"),
        {session::current().prgvaltozat, workDir.left(160)});
}

} // namespace settingsload
