#include "countedit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool allDigits(const QString &s)
{
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

CountEdit::CountEdit(QWidget *parent) : QSpinBox(parent)
{
    setLocale(QLocale::c()); // plain digits, no grouping
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setKeyboardTracking(true);
}

void CountEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // A typed character that is not a digit is discarded, Backspace included; keys
    // without text (arrows, Page Up/Down, Delete) and shortcuts keep their meaning.
    if (!command && !text.isEmpty() && event->key() != Qt::Key_Delete
        && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter
        && event->key() != Qt::Key_Escape && event->key() != Qt::Key_Tab
        && event->key() != Qt::Key_Backtab) {
        const QChar c = text.at(0);
        if (c < u'0' || c > u'9') {
            event->accept();
            return;
        }
    }
    QSpinBox::keyPressEvent(event);
}

QValidator::State CountEdit::validate(QString &input, int &) const
{
    if (input.isEmpty())
        return QValidator::Intermediate;
    return allDigits(input) ? QValidator::Acceptable : QValidator::Invalid;
}

int CountEdit::valueFromText(const QString &text) const
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok) // more digits than a number holds: the top of the range
        return allDigits(text) && !text.isEmpty() ? maximum() : value();
    return int(qBound(qlonglong(minimum()), v, qlonglong(maximum())));
}

void CountEdit::fixup(QString &input) const
{
    input = QString::number(input.isEmpty() ? value() : valueFromText(input));
}
