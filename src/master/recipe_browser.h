#pragma once
// What both recipe browsers share as pickers: closing with the chosen code
// in betuk ("xxx" when nothing was chosen) and the sounds of the main window.
#include "master/grid_typing.h"
#include "platform/db/table.h"
#include "platform/ui/form.h"

#include <QLineEdit>

class RecipeBrowser : public ui::Form {
    Q_OBJECT
  public:
    using ui::Form::Form;

    db::Table* Table1 = nullptr; // the heads
    QLineEdit* betuk = nullptr;  // type-ahead text; the chosen code after closing

    void cancelExit(); // "Mégse", Esc in the heads grid
    QString currentCode() const;

  signals:
    void soundPlayed(const QString& key);

  protected:
    // The cancel mark is never shown: it is cleared for the next showing.
    void formShow() override;
    void formClose(CloseAction& action) override;
    // A letter typed into a heads grid runs the search step on a text of its own.
    void typeInGrid(QChar typed, const std::function<void(QChar)>& step);
    GridTyping* gridTyping();
    void playSound(const QString& key);
    void closeWith(const QString& code, int result);
    bool locateCode(const QString& code);

  private:
    bool m_exitChosen = false;
    GridTyping* m_gridTyping = nullptr;
};
