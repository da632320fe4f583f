#pragma once
// A money field: two decimals with the comma, the suffix " руб.", "0,00" for zero,
// and a drop-down calculator (the button at the right, or Alt+Down / F4). Typed text
// takes digits and one decimal comma (a point is read as the comma). With typing
// switched off the amount is set with the calculator alone.

#include "common/money.h"

#include <QDoubleSpinBox>
#include <QFrame>

class MoneyCalculator;

class MoneyEdit : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget *parent = nullptr);

    Money money() const { return Money::fromDouble(value()); }
    void setMoney(Money m) { setValue(m.toDouble()); }

    // Off: the text cannot be typed into; the calculator still sets the amount.
    void setTypingAllowed(bool allowed);
    bool typingAllowed() const { return m_typing; }

    // Opens the calculator under the field, starting from the current amount.
    void showCalculator();
    MoneyCalculator *calculator() const { return m_calculator; }

    QValidator::State validate(QString &input, int &pos) const override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString &input) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString stripped(const QString &text) const;

    MoneyCalculator *m_calculator = nullptr;
    bool m_typing = true;
};

// The calculator popup: digits, the comma, + - * /, "=", "C" and "←"; Enter (or
// "OK") hands the result to the field, Esc closes without a change.
class MoneyCalculator : public QFrame
{
    Q_OBJECT
public:
    explicit MoneyCalculator(QWidget *parent = nullptr);

    void start(Money value);
    // One key of the calculator: "0".."9", ",", "+", "-", "*", "/", "=", "C", "←".
    void press(const QString &key);
    QString display() const;
    // The result so far (the pending operation applied), rounded to kopecks.
    Money result() const;

Q_SIGNALS:
    void accepted(Money value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct State
    {
        QString entry;        // the number being typed, empty while a result is shown
        double accumulator = 0;
        QChar pending;        // the operation waiting for its second operand
        bool error = false;   // division by zero
        void apply();
    };
    void refresh();

    class QLineEdit *m_display = nullptr;
    State m_state;
};
