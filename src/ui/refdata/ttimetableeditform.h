#pragma once
// The timetable entry editor: stations, route name, day, departure time and the
// default price.

#include "refdata/timetable.h"
#include "refeditform.h"

class MoneyEdit;
class QComboBox;
class QLineEdit;
class QTimeEdit;

class TTimeTableEditForm : public RefEditForm
{
    Q_OBJECT
public:
    explicit TTimeTableEditForm(QWidget *parent = nullptr);

    void setEntry(const Timetable::Entry &entry);

    void OKBtnClick() override;

protected:
    QWidget *firstField() const override;

private:
    Timetable::Entry m_entry;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_wayName = nullptr;
    QComboBox *m_day = nullptr;
    QTimeEdit *m_time = nullptr;
    MoneyEdit *m_price = nullptr;
};
