#pragma once
// The dialog of the article-code swaps: the article to replace and the one
// it becomes, each chosen with the article picker, and the button that runs
// the swap. The two swaps differ only in caption and in the lines they
// rewrite.
#include "master/code_swap.h"
#include "platform/ui/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace launch {
struct PickResult;
}

// Shows the article picker for the swap and unit dialogs, opened on (and
// searching from) the code typed so far.
launch::PickResult pickArticleFor(const QString& code);

class TCodeSwapForm : public ui::Form {
    Q_OBJECT
  public:
    TCodeSwapForm(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    QLineEdit* Ed_mit;
    QLineEdit* Ed_mitnev;
    QLineEdit* Ed_mire;
    QLineEdit* Ed_mirenev;
    QPushButton* BitBtn_mit;     // "Mit keresése ->"
    QPushButton* BitBtn_mire;    // "Mire keresése ->"
    QPushButton* BitBtn_csereld; // "Cseréld le !"
    QPushButton* BitBtn7;        // "OK"

    void mitKeresese();
    void mireKeresese();
    // Asks, then swaps; a refused swap is said and nothing is written.
    void csereld();

  protected:
    virtual articles::CodeSwapResult runSwap(const articles::CodeSwapRequest& request) = 0;
};
