/*
 * Leaves a picker's result in betuk: closeWith() ends a pending edit, stores the code and sets
 * m_exitChosen, and formClose() writes "xxx" over the text when that flag is not set. formClose()
 * then resets the flag, so that an earlier choice does not count for the next showing. Sounds,
 * typing in the grid and the search by code are small helpers beside this.
 */
#include "master/recipe_browser.h"

#include "common/shell.h"
#include "common/settings.h"
#include "platform/ui/guarded.h"

void RecipeBrowser::cancelExit() {
    playSound(QStringLiteral("bezar"));
    closeWith(QStringLiteral("xxx"), QDialog::Rejected);
}

QString RecipeBrowser::currentCode() const {
    if (!Table1->isActive() || Table1->isEmpty()) return QString();
    return Table1->field(QStringLiteral("KOD")).asString();
}

void RecipeBrowser::formShow() {
    if (betuk->text() == QLatin1String("xxx")) betuk->clear();
    gridTyping()->restart();
}

GridTyping* RecipeBrowser::gridTyping() {
    if (!m_gridTyping) m_gridTyping = new GridTyping(this);
    return m_gridTyping;
}

void RecipeBrowser::typeInGrid(QChar typed, const std::function<void(QChar)>& step) {
    gridTyping()->type(betuk, typed, step);
}

void RecipeBrowser::formClose(CloseAction& action) {
    Q_UNUSED(action)
    if (Table1->isEditing() && !ui::guarded([this] { Table1->checkBrowseMode(); })) Table1->cancel();
    // Closed by the window's close box: nothing was chosen.
    if (!m_exitChosen) betuk->setText(QStringLiteral("xxx"));
    m_exitChosen = false;
}

void RecipeBrowser::playSound(const QString& key) {
    if (!session::current().hangkell) return;
    // Sent even when there is no main window to play the sound.
    emit soundPlayed(key);
    if (shell::Window* w = shell::window()) w->sound(key);
}

void RecipeBrowser::closeWith(const QString& code, int result) {
    if (Table1->isEditing() && !ui::guarded([this] { Table1->checkBrowseMode(); })) Table1->cancel();
    betuk->setText(code);
    // Set before done(), or formClose() could take the choice for a cancel and replace the code.
    m_exitChosen = true;
    done(result);
}

bool RecipeBrowser::locateCode(const QString& code) {
    return !code.isEmpty() && Table1->locateExact(QStringLiteral("KOD"), code);
}

#include "moc_recipe_browser.cpp"
