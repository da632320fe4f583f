#include "tprintticketform.h"

#include "app/prompt.h"
#include "dialogbuttons.h"
#include "ticketprinter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TPrintTicketForm::TPrintTicketForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TPrintTicketForm"));
    setWindowTitle(QStringLiteral("Печать билета — Предварительный просмотр"));

    m_choose = [](QPrinter &printer, QWidget *owner) {
        QPrintDialog dialog(&printer, owner);
        dialog.setWindowTitle(QStringLiteral("Печать чека"));
        return dialog.exec() == QDialog::Accepted;
    };

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Ticket"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = ticketFont();
    mono.setPixelSize(19);
    m_text->setFont(mono);
    // 32 columns and a ticket's 17 lines, without scroll bars.
    const QFontMetrics fm(mono);
    m_text->setFixedSize(fm.horizontalAdvance(QString(32, u'0')) + 24, fm.lineSpacing() * 18 + 16);

    auto *label = new QLabel(QStringLiteral("ИТОГО:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    QFont big = label->font();
    big.setPixelSize(24);
    QFont bold = big;
    bold.setBold(true);
    label->setFont(bold);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("TotalSumLabel"));
    m_total->setFont(big);
    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(label);
    totalRow->addWidget(m_total);
    totalRow->addStretch();

    auto *print = new QPushButton(QStringLiteral("Печать чека"), this);
    print->setObjectName(QStringLiteral("PrintBtn"));
    QFont pf = print->font();
    pf.setBold(true);
    print->setFont(pf);
    print->setDefault(true);
    auto *zero = new QPushButton(QStringLiteral("Аннулировать чек при ошибке"), this);
    zero->setObjectName(QStringLiteral("ZeroBtn"));
    auto *cont =
        new QPushButton(QStringLiteral("Продолжить печать чека после обрыва бумаги"), this);
    cont->setObjectName(QStringLiteral("ContinueBtn"));
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CancelBtn"));
    connect(print, &QPushButton::clicked, this, &TPrintTicketForm::PrintBtnClick);
    connect(zero, &QPushButton::clicked, this, &TPrintTicketForm::ZeroBtnClick);
    connect(cont, &QPushButton::clicked, this, &TPrintTicketForm::ContinueBtnClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(zero);
    buttons->addWidget(cont);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *left = new QVBoxLayout;
    left->addWidget(m_text);
    left->addLayout(totalRow);
    auto *main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TPrintTicketForm::showTicket(const TicketText &ticket)
{
    m_ticket = ticket;
    m_text->setPlainText(ticket.text());
    m_total->setText(ticket.totalPrice);
}

void TPrintTicketForm::PrintBtnClick()
{
    if (m_ticket.lines().isEmpty()) {
        Prompt::instance().warning(
            this, QStringLiteral("Сообщение"),
            QStringLiteral("Билет пуст: печатать нечего. Откройте "
                           "просмотр билета для строки с проданным местом."));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Билет"));
    if (!m_choose(printer, this))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool printed = TicketPrinter::print(printer, m_ticket.lines());
    QApplication::restoreOverrideCursor();
    if (!printed)
        Prompt::instance().error(this, QStringLiteral("Ошибка"),
                                 QStringLiteral("Чек не напечатан: принтер не удалось запустить. "
                                                "Проверьте принтер или выберите печать в файл PDF "
                                                "и повторите."));
}

void TPrintTicketForm::ZeroBtnClick()
{
    Prompt::instance().information(this, QStringLiteral("Сообщение"),
                                   QStringLiteral("Фискальный регистратор не подключен: чек не "
                                                  "аннулирован, ничего не изменено."));
}

void TPrintTicketForm::ContinueBtnClick()
{
    Prompt::instance().information(this, QStringLiteral("Сообщение"),
                                   QStringLiteral("Фискальный регистратор не подключен: "
                                                  "продолжать нечего. Чек печатается кнопкой "
                                                  "«Печать чека»."));
}
