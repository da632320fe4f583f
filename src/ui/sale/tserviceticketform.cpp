#include "tserviceticketform.h"

#include "app/location.h"
#include "common/listfile.h"
#include "sale/tickettext.h"
#include "tprintticketform.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TServiceTicketForm::TServiceTicketForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TServiceTicketForm"));
    setWindowTitle(QStringLiteral("Печать произвольного билета"));

    m_service = new QComboBox(this);
    m_service->setObjectName(QStringLiteral("ServiceText"));
    m_service->setEditable(true);
    m_service->setInsertPolicy(QComboBox::NoInsert);
    m_service->setMinimumWidth(260);
    m_amount = new QDoubleSpinBox(this);
    m_amount->setObjectName(QStringLiteral("TotalSumm"));
    m_amount->setDecimals(2);
    m_amount->setRange(0, 9999999.99);
    m_amount->setSuffix(QStringLiteral(" руб."));
    m_amount->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_amount->setValue(0);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Услуга:"), m_service);
    form->addRow(QStringLiteral("Стоимость:"), m_amount);

    auto *ok = new QPushButton(QStringLiteral("Печать Билета"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(ok, &QPushButton::clicked, this, &TServiceTicketForm::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    loadServices(Location::programDir() + QStringLiteral("/Услуги.txt"));
}

void TServiceTicketForm::loadServices(const QString &path)
{
    m_service->clear();
    m_service->addItems(ListFile::read(path));
    m_service->setCurrentIndex(m_service->count() > 0 ? 0 : -1);
}

void TServiceTicketForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("OKBtn")))
        ok->setFocus();
}

void TServiceTicketForm::OKBtnClick()
{
    if (m_preview) {
        m_preview->showTicket(Tickets::serviceTicket(m_service->currentText(), m_amount->value()));
        m_preview->exec();
    }
    accept();
}
