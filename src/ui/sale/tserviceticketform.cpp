/*
 * Lets the cashier pick or type a service and an amount, then composes a service ticket and a
 * fiscal receipt for it and opens both in the preview window given by setPreview. The service list
 * is read from a list file when the dialog is built, and loadServices or setServices can replace
 * it later. The print button runs OKBtnClick. That method fills the preview only when one is set,
 * and it closes the dialog in either case.
 */
#include "tserviceticketform.h"

#include "common/money.h"
#include "fiscal/ticketreceipts.h"

#include "common/listfile.h"
#include "dialogbuttons.h"
#include "sale/tickettext.h"
#include "tprintticketform.h"
#include "widgets/moneyedit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

TServiceTicketForm::TServiceTicketForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TServiceTicketForm"));
    setWindowTitle(QStringLiteral("Печать произвольного билета"));

    m_service = new QComboBox(this);
    m_service->setObjectName(QStringLiteral("ServiceText"));
    m_service->setEditable(true);
    // With NoInsert, text the cashier types is used for this ticket only and is never added to the
    // list from the file.
    m_service->setInsertPolicy(QComboBox::NoInsert);
    m_service->setMinimumWidth(260);
    m_amount = new MoneyEdit(this);
    m_amount->setObjectName(QStringLiteral("TotalSumm"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Услуга:"), m_service);
    form->addRow(QStringLiteral("Стоимость:"), m_amount);

    const DialogButtons buttons =
        makeDialogButtons(this, QStringLiteral("OKBtn"), QStringLiteral("Печать Билета"));
    connect(buttons.ok, &QPushButton::clicked, this, &TServiceTicketForm::OKBtnClick);

    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons.row);
    // SetFixedSize keeps the dialog at the size its layout asks for, so the cashier cannot resize
    // it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // This runs once at construction. A later loadServices or setServices clears this list and
    // replaces it.
    setServices(ListFile::load(QStringLiteral("Услуги.txt")));
}

void TServiceTicketForm::loadServices(const QString &path)
{
    setServices(ListFile::read(path).lines);
}

void TServiceTicketForm::setServices(const QStringList &services)
{
    m_service->clear();
    m_service->addItems(services);
    // For an empty list no item is selected (index -1), and the service text is whatever the
    // cashier types.
    m_service->setCurrentIndex(m_service->count() > 0 ? 0 : -1);
}

void TServiceTicketForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The print button is found by its object name and gets the focus, so Enter prints at once.
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("OKBtn")))
        ok->setFocus();
}

void TServiceTicketForm::OKBtnClick()
{
    if (m_preview) {
        m_preview->showTicket(Tickets::serviceTicket(m_service->currentText(), m_amount->value()));
        // Each service ticket composed is one sale: its own key, issued once.
        const Fiscal::Station &station = Fiscal::Station::instance();
        // The ticket text gets the amount editor's raw value, while the receipt gets it converted
        // to Money.
        m_preview->setReceipt(QStringLiteral("service:") + QUuid::createUuid().toString(QUuid::WithoutBraces),
                              Fiscal::serviceReceipt(station.carriers(), m_service->currentText(),
                                                     Money::fromDouble(m_amount->value()),
                                                     station.cashier));
        m_preview->exec();
    }
    // accept runs whether or not a preview is set, so the dialog closes either way.
    accept();
}
