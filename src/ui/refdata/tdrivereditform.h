#pragma once
// The driver editor, opened from the vehicle editor: name and phone of one driver of
// one vehicle.

#include "refdata/vehicles.h"
#include "refeditform.h"

class QLineEdit;

class TDriverEditForm : public RefEditForm
{
    Q_OBJECT
public:
    explicit TDriverEditForm(QWidget *parent = nullptr);

    void setDriver(const Vehicles::Driver &driver);
    const Vehicles::Driver &driver() const { return m_driver; }

    void OKBtnClick() override;

protected:
    QWidget *firstField() const override;

private:
    Vehicles::Driver m_driver;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_phone = nullptr;
};
