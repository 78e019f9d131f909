#pragma once
// The rules of the settings form that do not need a window: the password
// change, the derived accounting dates and the colour buttons.
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace settingsrules {

// The password protection starts from this password each time it is switched on.
inline const QString kInitialPassword = QStringLiteral("qorvemta");
// Width of system.JELSZO: a longer password could never be stored.
inline constexpr int kPasswordWidth = 8;

enum class PasswordChange { Accepted, WrongOld, Mismatch, TooLong };
// Old must equal the stored password, the two new entries must agree and fit the column.
PasswordChange checkPasswordChange(const QString& stored, const QString& old, const QString& new1,
                                   const QString& new2);
QString refusalText(PasswordChange result);

// The document-number prefix of a year: its third and fourth characters.
QString bizeloszam(const QString& aktev);
// The last closed day when the current month is year.month: the day before its first.
std::optional<QDate> lezartho(const QString& aktev, const QString& aktho);

// One ">" button of the colour tab: its row, whether it sets the text (not
// the background) colour, and the column of system_color it writes.
struct ColourButton {
    const char* button;
    const char* row;
    bool text;
    const char* column;
};
const std::vector<ColourButton>& colourButtons();

} // namespace settingsrules
