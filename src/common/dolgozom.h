#pragma once
// The wait box: shows what a long operation is doing, a progress bar and,
// when a caller makes it higher, the list of problems found.
#include "platform/ui/clock.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>

#include <functional>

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
    // The problems found, listed at the box's full height: the first line of
    // the heading (when given) in the text line, its other lines over the
    // problems. Modal, so that its button and Esc reach it while a modal
    // window waits; afterwards the box is hidden at its designed height.
    void showProblems(const QString& heading, const QStringList& problems);
};

inline const registry::FormRef<Tdolgozom> dolgozom{"dolgozom"};

// The wait box for the time of an operation: shown while the object lives
// and hidden when it goes, whatever happens meanwhile. Without a wait box (a
// form made on its own, as tests make them) it shows nothing.
class WaitBox {
  public:
    // HeldBack: the user's input is held back while the operation runs, and
    // the box stands in front of a modal window (application-modal while shown).
    enum class Input { Open, HeldBack };
    explicit WaitBox(const QString& text = QString(), Input input = Input::Open);
    ~WaitBox();
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;

    // The progress text, painted at once.
    void progress(const QString& text) const;
    // The text and the bar at position of maximum, painted at once.
    void progress(const QString& text, int position, int maximum) const;
    // The same for a long run of rows: a few updates a second, the last one always.
    void step(const QString& text, int position, int maximum);
    // The bar alone.
    void bar(int position, int maximum) const;
    // progress(text) as a callback for the routines that report their progress.
    std::function<void(const QString&)> reporter() const;

    // The box's text line, read the next time it shows (empty: cleared).
    static void setText(const QString& text);

  private:
    QPointer<Tdolgozom> m_box;
    Input m_input;
    QElapsedTimer m_clock;
};

// Lists the problems in the wait box (Tdolgozom::showProblems); false when
// there is no wait box to list them in.
bool showProblemList(const QString& heading, const QStringList& problems);

// Lets pending paint events through during a long loop; re-entrant calls are ignored.
void processPaintEvents();
