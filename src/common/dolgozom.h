#pragma once
// The wait box: shows what a long operation is doing, a progress bar and,
// when a caller makes it higher, the list of problems found.
#include "platform/ui/clock.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

class Tdolgozom : public ui::Form {
    Q_OBJECT
  public:
    explicit Tdolgozom(QWidget* parent = nullptr);
    ~Tdolgozom() override;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* mitcsinalok; // progress text of the operation
    ui::Clock* RxClock1;
    QScrollBar* ScrollBar1; // used as a progress bar
    QLabel* Label3;         // "Észlelt problémák listája"
    QPlainTextEdit* Memo1;  // problem list
    QPushButton* okbutton;

    static constexpr int kDesignedHeight = 125;
    static constexpr int kClosedHeight = 145;
    static constexpr int kExpandedHeight = 520;

    // Sets the progress text and lets the window repaint (user input is held
    // back meanwhile, so the operation cannot be re-entered).
    void progress(const QString& text);
    // Shows the problem list and the close button.
    void expand();
    void okbuttonClick();
};

inline const registry::FormRef<Tdolgozom> dolgozom{"dolgozom"};

// Lets pending paint events through during a long loop; re-entrant calls are ignored.
void processPaintEvents();
