/*
 * Edits one driver's name and phone, with both fields capped at the Vehicles length limits.
 * setDriver keeps the given driver and fills the fields. OKBtnClick rebuilds the driver from that
 * copy plus the field texts and asks Vehicles::saveDriver. It then either shows the refusal or
 * keeps the saved copy for driver() and accepts.
 */
#include "tdrivereditform.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TDriverEditForm::TDriverEditForm(QWidget *parent)
    : RefEditForm(parent, QStringLiteral("TDriverEditForm"))
{
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("DriverName"));
    m_name->setMaxLength(Vehicles::DriverNameLength);
    m_name->setMinimumWidth(320);
    m_phone = new QLineEdit(this);
    m_phone->setObjectName(QStringLiteral("DriverPhone"));
    m_phone->setMaxLength(Vehicles::PhoneLength);
    auto *root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("ФИО:"), this));
    root->addWidget(m_name);
    root->addWidget(new QLabel(QStringLiteral("Телефон:"), this));
    root->addWidget(m_phone);
    finishLayout(root);
}

void TDriverEditForm::setDriver(const Vehicles::Driver &driver)
{
    m_driver = driver;
    m_name->setText(driver.name);
    m_phone->setText(driver.phone);
}

QWidget *TDriverEditForm::firstField() const { return m_name; }

void TDriverEditForm::OKBtnClick()
{
    Vehicles::Driver d = m_driver;
    // Create mode always sends id 0, whatever id setDriver was given.
    if (mode() == Create)
        d.id = 0;
    d.name = m_name->text();
    d.phone = m_phone->text();
    const QString refusal = Vehicles::saveDriver(*m_db, d);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    m_driver = d;
    accept();
}
