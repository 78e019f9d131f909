#include "platform/ui/dateedit.h"
#include "platform/ui/edit_button_row.h"

#include "platform/ui/modal.h"
#include "platform/ui/monthcalendar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

int DateEdit::s_reporting = 0;

namespace {
const QString kFormat = QStringLiteral("yyyy.MM.dd");
}

bool isFourDigitYear(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() != 4) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return t != QLatin1String("0000");
}

QString yearProblemText(const QString& text) {
    return QStringLiteral("'%1' nem érvényes év: az év négy számjegyű szám.").arg(text.trimmed());
}

DateEdit::DateEdit(QWidget* parent) : QWidget(parent) {
    m_edit = new QLineEdit(this);
    // Digits optional and a blank as the placeholder, so an empty edit
    // shows "    .  .  ".
    m_edit->setInputMask(QStringLiteral("0000.00.00; "));
    m_edit->setText(QString());
    m_button = new QToolButton(this);
    m_button->setArrowType(Qt::DownArrow);
    layEditAndButton(this, m_edit, m_button);
    connect(m_edit, &QLineEdit::textEdited, this, &DateEdit::typed);
    connect(m_edit, &QLineEdit::editingFinished, this, &DateEdit::finishEditing);
    connect(m_button, &QToolButton::clicked, this, &DateEdit::showCalendar);
    m_edit->installEventFilter(this);
}

QString DateEdit::emptyText() {
    return QStringLiteral("    .  .  ");
}

QString DateEdit::text() const {
    return m_edit->displayText();
}

void DateEdit::setText(const QString& text) {
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    setDate(QDate::fromString(t, kFormat));
}

void DateEdit::setDate(const QDate& date) {
    const QDate d = date.isValid() ? date : QDate();
    m_edit->setText(d.isNull() ? QString() : d.toString(kFormat));
    store(d, false);
}

void DateEdit::setReadOnly(bool on) {
    m_edit->setReadOnly(on);
    m_button->setEnabled(!on);
}

bool DateEdit::isReadOnly() const {
    return m_edit->isReadOnly();
}

QDate DateEdit::parseShown(bool* empty) const {
    const QString shown = m_edit->displayText();
    *empty = QString(shown).remove(QLatin1Char('.')).trimmed().isEmpty();
    if (shown.contains(QLatin1Char(' '))) return QDate();
    return QDate::fromString(shown, kFormat);
}

void DateEdit::typed() {
    bool empty = false;
    const QDate d = parseShown(&empty);
    if (d.isValid() || (empty && m_emptyAllowed)) store(d, true);
}

void DateEdit::finishEditing() {
    // A wrong text stays as typed; leaving the edit reports it.
    bool empty = false;
    const QDate d = parseShown(&empty);
    if (d.isValid() || (empty && m_emptyAllowed)) store(d, true);
    emit editingFinished();
}

QString DateEdit::inputProblem() const {
    if (isReadOnly()) return QString();
    bool empty = false;
    const QDate d = parseShown(&empty);
    if (empty) return m_emptyAllowed ? QString() : QStringLiteral("A dátumot meg kell adni.");
    if (d.isValid()) return QString();
    QString shown = m_edit->displayText().remove(QLatin1Char(' '));
    while (shown.endsWith(QLatin1Char('.')))
        shown.chop(1);
    return QStringLiteral("'%1' nem érvényes dátum.").arg(shown);
}

void DateEdit::refocus() {
    if (!isVisible()) return;
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->selectAll();
    // The message box took the window's activation; when it comes back, the
    // form's own activation handler may move the focus (to its first field):
    // the edit takes it back after that handler.
    QWidget* w = window();
    if (w != m_watchedWindow) {
        if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = w;
        w->installEventFilter(this);
    }
    m_refocusUntil.start();
}

bool DateEdit::checkInput() {
    const QString problem = inputProblem();
    if (problem.isEmpty()) {
        bool empty = false;
        store(parseShown(&empty), true);
        return true;
    }
    if (s_reporting == 0) {
        struct Reporting {
            Reporting() { ++s_reporting; }
            ~Reporting() { --s_reporting; }
        } reporting;
        showError(problem);
    }
    refocus();
    return false;
}

bool DateEdit::checkInputs(QWidget* root) {
    if (!root) return true;
    for (DateEdit* d : root->findChildren<DateEdit*>())
        if (d->isVisibleTo(root) && d->isEnabled() && !d->checkInput()) return false;
    return true;
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watchedWindow && event->type() == QEvent::WindowActivate) {
        if (m_refocusUntil.isValid() && m_refocusUntil.elapsed() < 3000)
            QTimer::singleShot(0, this, [this] {
                if (!isVisible()) return;
                m_edit->setFocus(Qt::OtherFocusReason);
                m_edit->selectAll();
            });
        m_refocusUntil.invalidate();
    } else if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on a wrong date neither reaches the form (its default
        // button) nor moves on.
        if (enter && !inputProblem().isEmpty()) {
            checkInput();
            return true;
        }
    } else if (watched == m_edit && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window taking the focus (a message box, the calendar) is
        // no leaving of the edit.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) leftEdit();
    } else if (m_waitingForRelease && event->type() == QEvent::MouseButtonRelease) {
        m_waitingForRelease = false;
        qApp->removeEventFilter(this);
        // After the click that took the focus has run its handler.
        QTimer::singleShot(0, this, &DateEdit::checkAfterLeaving);
    }
    return QWidget::eventFilter(watched, event);
}

void DateEdit::leftEdit() {
    if (inputProblem().isEmpty()) return;
    // A click elsewhere: its button runs first. Cancel then closes the form
    // without a word; OK is refused by the post or the form's own check.
    if (QApplication::mouseButtons() != Qt::NoButton) {
        if (!m_waitingForRelease) {
            m_waitingForRelease = true;
            qApp->installEventFilter(this);
        }
        return;
    }
    QTimer::singleShot(0, this, &DateEdit::checkAfterLeaving);
}

void DateEdit::checkAfterLeaving() {
    // Gone with its form, reported already (the focus is back), or the user
    // is in another window now (a picker the click opened).
    if (!isVisible() || isReadOnly() || m_edit->hasFocus()) return;
    if (!window()->isActiveWindow()) return;
    // A message over the window (the refusal of the click's own check) says it already.
    if (QWidget* up = QApplication::activeModalWidget(); up && up != window()) return;
    checkInput();
}

void DateEdit::store(const QDate& date, bool byUser) {
    if (date == m_date) return;
    m_date = date;
    emit dateChanged(m_date);
    if (byUser) emit dateEdited(m_date);
}

MonthCalendar* DateEdit::calendar() {
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setFrameShape(QFrame::Box);
        m_calendar = new MonthCalendar(m_popup);
        auto* box = new QVBoxLayout(m_popup);
        box->setContentsMargins(1, 1, 1, 1);
        box->addWidget(m_calendar);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::picked);
        connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::picked);
    }
    return m_calendar;
}

void DateEdit::showCalendar() {
    if (isReadOnly()) return;
    MonthCalendar* cal = calendar();
    cal->setSelectedDate(m_date.isNull() ? QDate::currentDate() : m_date);
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(rect().bottomLeft()));
    m_popup->show();
    cal->setFocus();
}

void DateEdit::picked(const QDate& date) {
    if (m_popup) m_popup->hide();
    m_edit->setText(date.toString(kFormat));
    store(date, true);
    m_edit->setFocus();
}

} // namespace ui

#include "moc_dateedit.cpp"
