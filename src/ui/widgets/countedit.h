#pragma once
// A count field: typed characters other than the digits 0-9 are discarded (Backspace
// too, as in every count field of the system); the arrows step within the range, and
// a typed number outside the range is brought back into it, so value() is always one
// that may be saved.

#include <QSpinBox>

class CountEdit : public QSpinBox
{
    Q_OBJECT
public:
    explicit CountEdit(QWidget *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;
    void fixup(QString &input) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
