/*
 * Shows the progress of long operations in one shared Tdolgozom form and lists the problems found
 * in it. A WaitBox shows the form when it is made and hides it when it is destroyed; in between
 * its calls set the text line and the bar and paint them at once, since the running operation
 * keeps the event loop waiting. The problem list uses the same form, resized to uncover its lower
 * part and run modally.
 */
#include "common/dolgozom.h"

#include <QApplication>
#include <QFont>

#include <algorithm>

void processPaintEvents() {
    static bool busy = false;
    // An event handled below may report progress itself; the nested call returns here instead of
    // starting another event pass.
    if (busy) return;
    busy = true;
    // Keys and clicks are not lost: Qt keeps them and delivers them at a later pass that does not
    // exclude them.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    busy = false;
}

Tdolgozom::Tdolgozom(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("dolgozom"));
    setCaption(QStringLiteral("Várakozás"));
    setPosition(Position::ScreenCenter);
    setFixedWidth(420);
    Label1 = new QLabel(QStringLiteral("Az adatok feldolgozása"), this);
    Label2 = new QLabel(QStringLiteral("folyamatban. "), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2->setFont(bold);
    Label1->setGeometry(12, 8, 220, 18);
    Label2->setGeometry(12, 26, 220, 18);
    RxClock1 = new ui::Clock(this);
    RxClock1->setGeometry(330, 8, 80, 18);
    mitcsinalok = new QLabel(this);
    mitcsinalok->setObjectName(QStringLiteral("mitcsinalok"));
    mitcsinalok->setGeometry(12, 48, 396, 36);
    mitcsinalok->setWordWrap(true);
    // Progress text may hold characters that look like markup; they are shown as they are.
    mitcsinalok->setTextFormat(Qt::PlainText);
    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setGeometry(12, 92, 396, 18);
    // Disabled because it only indicates; the user cannot drag it.
    ScrollBar1->setEnabled(false);
    Label3 = new QLabel(QStringLiteral("Észlelt problémák listája"), this);
    Label3->setGeometry(12, 130, 396, 18);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setGeometry(12, 150, 396, 320);
    okbutton = new QPushButton(QStringLiteral("Bezárás"), this);
    okbutton->setGeometry(160, 478, 100, 28);
    connect(okbutton, &QPushButton::clicked, this, &Tdolgozom::okbuttonClick);
    // The list and its button start below 125 pixels, so they stay out of sight until expand()
    // raises the height to 520.
    resize(420, kDesignedHeight);
}

void Tdolgozom::progress(const QString& text) {
    mitcsinalok->setText(text);
    // Paints the label straight away, even when processPaintEvents returns early in a nested call.
    mitcsinalok->repaint();
    processPaintEvents();
}

void Tdolgozom::expand() {
    resize(width(), kExpandedHeight);
}

void Tdolgozom::okbuttonClick() {
    resize(width(), kClosedHeight);
    hide();
}

void Tdolgozom::showProblems(const QString& heading, const QStringList& problems) {
    hide();
    QStringList lines;
    if (!heading.isEmpty()) {
        // The text line holds one line; the rest of the heading heads the list.
        lines = heading.split(QLatin1Char('\n'));
        // With "A\nB", the text line gets "A" and the list starts with "B" and a blank line. A
        // heading of one line adds nothing to the list, and an empty heading leaves the text line
        // as it was.
        mitcsinalok->setText(lines.takeFirst());
        if (!lines.isEmpty()) lines << QString();
    }
    Memo1->setPlainText((lines + problems).join(QLatin1Char('\n')));
    // Shown anew at its full height, so that it is placed on the screen whole.
    expand();
    setCancelButton(okbutton);
    okbutton->setFocus();
    showModal();
    // The button answers Esc only while the list is up; the ordinary wait box has no cancel
    // button.
    setCancelButton(nullptr);
    if (isVisible()) okbuttonClick();
    // Comes last because okbuttonClick leaves the box at its closed height.
    resize(width(), kDesignedHeight);
}

Tdolgozom::~Tdolgozom() = default;

WaitBox::WaitBox(const QString& text, Input input) : m_box(dolgozom()), m_input(input) {
    m_clock.start();
    if (!m_box) return;
    if (!text.isEmpty()) m_box->mitcsinalok->setText(text);
    // Set before show(), because Qt applies a changed modality only when the window is next shown.
    if (m_input == Input::HeldBack) m_box->setWindowModality(Qt::ApplicationModal);
    m_box->show();
    if (m_input == Input::HeldBack) m_box->raise();
    if (!text.isEmpty()) m_box->progress(text);
}

WaitBox::~WaitBox() {
    if (!m_box) return;
    m_box->hide();
    if (m_input == Input::HeldBack) m_box->setWindowModality(Qt::NonModal);
}

void WaitBox::progress(const QString& text) const {
    if (m_box) m_box->progress(text);
}

void WaitBox::progress(const QString& text, int position, int maximum) const {
    if (!m_box) return;
    bar(position, maximum);
    m_box->progress(text);
}

void WaitBox::step(const QString& text, int position, int maximum) {
    // Drops updates that come within 100 ms of the last one, or of the box's making: row 500 of
    // 1000 after 40 ms is skipped, row 1000 is painted.
    if (m_clock.elapsed() < 100 && position != maximum) return;
    m_clock.restart();
    progress(text, position, maximum);
}

void WaitBox::bar(int position, int maximum) const {
    if (!m_box) return;
    // The maximum goes first, since the scroll bar clamps its value to the range: 500 set under an
    // old maximum of 99 would stay at 99.
    m_box->ScrollBar1->setMaximum(std::max(maximum, 0));
    m_box->ScrollBar1->setValue(position);
}

std::function<void(const QString&)> WaitBox::reporter() const {
    // Holds its own guarded pointer and not the WaitBox, so the callback may outlive it and does
    // nothing once the form is gone.
    return [box = m_box](const QString& text) {
        if (box) box->progress(text);
    };
}

void WaitBox::setText(const QString& text) {
    if (Tdolgozom* box = dolgozom()) box->mitcsinalok->setText(text);
}

bool showProblemList(const QString& heading, const QStringList& problems) {
    Tdolgozom* box = dolgozom();
    if (!box) return false;
    box->showProblems(heading, problems);
    return true;
}

#include "moc_dolgozom.cpp"
