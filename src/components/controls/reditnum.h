#pragma once
// A one-line edit for a whole or decimal number: only numbers can be typed,
// the arrow keys step the value, the value is kept between MinValue and
// MaxValue (both 0: no limits), can snap to multiples of StepValue (halves
// to even) and is shown in a number mask (empty: the shortest text).
//
// A text that is no number (half typed, "1e", or beyond the range of
// doubles) is never changed: the focus cannot leave the edit until the text
// is a number or empty.
#include <QLineEdit>
#include <QValidator>

enum enStyle { enInteger, enFloat };

class TrEditNum : public QLineEdit {
    Q_OBJECT
  public:
    explicit TrEditNum(QWidget* parent = nullptr);

    enStyle Style() const { return m_style; }
    void SetStyle(enStyle style);
    double MinValue = 0, MaxValue = 0;
    double StepValue = 0;
    bool StepOnly = false;
    const QString& Format() const { return m_format; }
    void SetFormat(const QString& format);

    // The text's number (0 when it is none).
    double Value() const;
    // The text becomes the value in the format, validated and selected.
    // A value that is not finite is refused.
    void SetValue(double value);
    // 0 when the text is no number; else rounded half to even, within the
    // range of int.
    int AsInteger();
    void SetAsInteger(int value) { SetValue(value); }
    void StepUp() { SetValue(Value() + StepValue); }
    void StepDown() { SetValue(Value() - StepValue); }

    // Applies the limits, the step and the format to the text; false (the
    // text left as it stands) when it is no number. An empty text is 0.
    bool Validate();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    enStyle m_style = enInteger;
    QString m_format;
};

// What may be typed into a numeric edit: digits, a sign, and for decimals
// the decimal comma and an exponent. Complete numbers are acceptable; the
// steps on the way ("-", "1,", "1e") are intermediate.
class TrNumberValidator : public QValidator {
  public:
    TrNumberValidator(bool allowFloat, QObject* parent) : QValidator(parent), m_float(allowFloat) {}
    State validate(QString& input, int& pos) const override;

  private:
    bool m_float;
};
