#pragma once
// "Параметры возврата билета": date and time of the return, the amount paid back and a
// note. The dialog only answers; the trip editor reads the fields.

#include "sale/tripeditor.h"

#include <QDialog>

class QDateEdit;
class MoneyEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

class TReturnTicketParamsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TReturnTicketParamsForm(QWidget *parent = nullptr);

    // Today, the current time (seconds included), 0,00 and no note.
    void prefill(const QDateTime &now);
    // The answer's fields: the date with the time of day, the amount, the note.
    Sale::ReturnParams params() const;

    QDateEdit *returnDate() const { return m_date; }
    QTimeEdit *returnTime() const { return m_time; }
    MoneyEdit *returnSumm() const { return m_summ; }
    QLineEdit *returnComment() const { return m_comment; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QDateEdit *m_date;
    QTimeEdit *m_time;
    MoneyEdit *m_summ;
    QLineEdit *m_comment;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
