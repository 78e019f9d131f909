#include "platform/ui/dateedit.h"

#include "platform/ui/monthcalendar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {
const QString kFormat = QStringLiteral("yyyy.MM.dd");
}

DateEdit::DateEdit(QWidget* parent) : QWidget(parent) {
    m_edit = new QLineEdit(this);
    // Digits optional and a blank as the placeholder, so an empty edit
    // shows "    .  .  ".
    m_edit->setInputMask(QStringLiteral("0000.00.00; "));
    m_edit->setText(QString());
    m_button = new QToolButton(this);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_edit, &QLineEdit::textEdited, this, &DateEdit::typed);
    connect(m_edit, &QLineEdit::editingFinished, this, &DateEdit::finishEditing);
    connect(m_button, &QToolButton::clicked, this, &DateEdit::showCalendar);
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
    if (empty || d.isValid()) store(d, true);
}

void DateEdit::finishEditing() {
    bool empty = false;
    const QDate d = parseShown(&empty);
    if (empty || d.isValid()) {
        store(d, true);
    } else {
        // An incomplete or impossible date goes back to the last good one.
        m_edit->setText(m_date.isNull() ? QString() : m_date.toString(kFormat));
    }
    emit editingFinished();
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
