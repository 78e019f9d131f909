#include "components/controls/reditnum.h"

#include "platform/base/huformat.h"
#include "platform/report/formatter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QRegularExpression>

#include <climits>
#include <cmath>

QValidator::State TrNumberValidator::validate(QString& input, int&) const {
    if (input.isEmpty()) return Acceptable;
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d*$"));
    // A mantissa with at least one digit before an exponent.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+,?\\d*|,\\d*)?([eE][+-]?\\d*)?$"));
    if (!(m_float ? decimal : whole).match(input).hasMatch()) return Invalid;
    if (m_float) {
        const int e = int(input.indexOf(QRegularExpression(QStringLiteral("[eE]"))));
        if (e >= 0 && !input.left(e).contains(QRegularExpression(QStringLiteral("\\d")))) return Invalid;
    }
    return hu::parseNumber(input) ? Acceptable : Intermediate;
}

TrEditNum::TrEditNum(QWidget* parent) : QLineEdit(parent) {
    resize(48, height());
    setValidator(new TrNumberValidator(false, this));
    setText(QStringLiteral("0"));
}

void TrEditNum::SetStyle(enStyle style) {
    m_style = style;
    setValidator(new TrNumberValidator(style == enFloat, this));
}

void TrEditNum::SetFormat(const QString& format) {
    m_format = format;
    Validate();
}

double TrEditNum::Value() const {
    return hu::parseNumber(text()).value_or(0.0);
}

void TrEditNum::SetValue(double value) {
    if (!std::isfinite(value)) return;
    setText(report::formatFloat(m_format, value));
    Validate();
    selectAll();
}

int TrEditNum::AsInteger() {
    if (!Validate()) return 0;
    const auto n = hu::toInteger(Value(), INT_MIN, INT_MAX);
    if (n) return int(*n);
    return Value() < 0 ? INT_MIN : INT_MAX;
}

bool TrEditNum::Validate() {
    double v = 0;
    if (!text().trimmed().isEmpty()) {
        const auto n = hu::parseNumber(text());
        if (!n) return false;
        v = *n;
    }
    if (MinValue != 0 || MaxValue != 0) {
        if (v > MaxValue) v = MaxValue;
        if (v < MinValue) v = MinValue;
    }
    if (StepOnly && StepValue != 0) v = hu::roundHalfEven(v / StepValue) * StepValue;
    if (v == 0) v = 0; // no "-0"
    const QString shown = report::formatFloat(m_format, v);
    if (shown != text()) setText(shown);
    return true;
}

void TrEditNum::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        StepUp();
        return;
    case Qt::Key_Down:
        StepDown();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Validated and selected; the key goes on to the dialog's default button.
        Validate();
        selectAll();
        QLineEdit::keyPressEvent(event);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

// A text that is no number keeps the focus: it stays as typed, and the edit
// takes the focus back from wherever it went in its window (not from a
// popup or another window, which the user may need to answer first).
void TrEditNum::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (Validate()) return;
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || !window()->isActiveWindow() || hasFocus() || Validate()) return;
        const QWidget* now = QApplication::focusWidget();
        if (now && now->window() != window()) return;
        setFocus(Qt::OtherFocusReason);
    });
}

#include "moc_reditnum.cpp"
