/*
 * Holds the decisions behind the settings form as plain functions without state, so they can be
 * called without a window. A password change goes through checkPasswordChange, whose result
 * refusalText turns into the sentence for the user. The accounting values are derived from the
 * year and month texts, and the colour table links a button to the column it writes.
 */
#include "common/settingsrules.h"

#include "common/dialogdates.h"

namespace settingsrules {

PasswordChange checkPasswordChange(const QString& stored, const QString& old, const QString& new1,
                                   const QString& new2) {
    // The first failing test decides the answer: a wrong old password is reported even when the
    // new ones differ too. Eight characters still pass, nine are too long.
    if (old != stored) return PasswordChange::WrongOld;
    if (new1 != new2) return PasswordChange::Mismatch;
    if (new1.size() > kPasswordWidth) return PasswordChange::TooLong;
    return PasswordChange::Accepted;
}

QString refusalText(PasswordChange result) {
    switch (result) {
    case PasswordChange::Accepted:
        return QStringLiteral("Az uj jelszó elfogadva.");
    case PasswordChange::WrongOld:
        return QStringLiteral("Hibás a régi jelszó, csere megtagadva.");
    case PasswordChange::Mismatch:
        return QStringLiteral("A két új jelszó nem egyezik, csere megtagadva.");
    case PasswordChange::TooLong:
        return QStringLiteral("Az új jelszó legfeljebb %1 karakter lehet, csere megtagadva.")
            .arg(kPasswordWidth);
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

QString bizeloszam(const QString& aktev) {
    // "2024" gives "24"; a text of two characters or fewer gives an empty prefix.
    return aktev.mid(2, 2);
}

std::optional<QDate> lezartho(const QString& aktev, const QString& aktho) {
    return dialogdates::lastDayBefore(aktev, aktho);
}

const std::vector<ColourButton>& colourButtons() {
    // Each row label and colour column writes its own column.
    static const std::vector<ColourButton> buttons = {
        {"Button3", "Panelek:", false, "TPANELSZIN"},      {"Button12", "Panelek:", true, "TPANELBET"},
        {"Button4", "Adatablakok", false, "TDBGRIDSZI"},   {"Button9", "Adatablakok", true, "TDBGRIDBET"},
        {"Button5", "Szöveg", true, "TLABELBET"},          {"Button6", "adatszerkesztő", false, "TEDITSZIN"},
        {"Button11", "adatszerkesztő", true, "TEDITBETU"}, {"Button8", "Szövegtömbök", false, "TMEMOSZIN"},
        {"Button10", "Szövegtömbök", true, "TMEMOBETU"},   {"Button13", "Rádió gombok", false, "TRADBTNSZI"},
        {"Button14", "Rádió gombok", true, "TRADBTNBET"},  {"Button16", "Adatmezők", false, "TDBEDITSZI"},
        {"Button15", "Adatmezők", true, "TDBEDITBET"},     {"Button18", "Gombok", false, "TBITBTNSZI"},
        {"Button19", "Gombok", true, "TBITBTNBET"},        {"Button17", "Ablakszín", false, "TFORMSZIN"},
    };
    // The table is built once and lives until the program ends, so callers may keep the reference.
    return buttons;
}

} // namespace settingsrules
