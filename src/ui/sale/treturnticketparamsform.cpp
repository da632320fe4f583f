/*
 * Asks for the parameters of a ticket return: a date editor and a time editor for the moment, a
 * MoneyEdit for the amount and a note of at most 255 characters. The caller runs prefill() before
 * exec() and reads params() once the dialog is accepted. "Сделать возврат" accepts and "Отмена"
 * rejects, and nothing is checked or saved here.
 */
#include "treturnticketparamsform.h"

#include <QDateEdit>
#include "widgets/moneyedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

TReturnTicketParamsForm::TReturnTicketParamsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TReturnTicketParamsForm"));
    setWindowTitle(QStringLiteral("Параметры возврата билета"));
    setModal(true);

    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("ReturnDate"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    m_time = new QTimeEdit(this);
    m_time->setObjectName(QStringLiteral("ReturnTime"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_summ = new MoneyEdit(this);
    m_summ->setObjectName(QStringLiteral("ReturnSumm"));
    m_comment = new QLineEdit(this);
    m_comment->setObjectName(QStringLiteral("ReturnComment"));
    m_comment->setMaxLength(255);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Дата/время возврата:"), this), 0, 0);
    auto *when = new QHBoxLayout;
    when->addWidget(m_date, 1);
    when->addWidget(m_time);
    grid->addLayout(when, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Сумма возврата:"), this), 1, 0);
    grid->addWidget(m_summ, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Примечание:"), this), 2, 0);
    grid->addWidget(m_comment, 2, 1);

    m_ok = new QPushButton(QStringLiteral("Сделать возврат"), this);
    m_ok->setObjectName(QStringLiteral("OKBtn"));
    // As the default button, it is pressed by Enter in any field.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The width is fixed at 420, and the height is the layout's natural one, so the rows are never
    // stretched.
    setFixedSize(420, sizeHint().height());
}

void TReturnTicketParamsForm::prefill(const QDateTime &now)
{
    // Every field is reset, so a dialog that is reused does not show the previous answer.
    m_date->setDate(now.date());
    m_time->setTime(now.time());
    m_summ->setValue(0);
    m_comment->clear();
}

Sale::ReturnParams TReturnTicketParamsForm::params() const
{
    // The braces fill Sale::ReturnParams in its member order: the return moment built from the two
    // editors, the amount, then the note text.
    return {QDateTime(m_date->date(), m_time->time()), m_summ->value(), m_comment->text()};
}
