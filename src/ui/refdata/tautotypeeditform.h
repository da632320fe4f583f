#pragma once
// The vehicle type editor: name, the two seat counts and the seating plan.

#include "refdata/vehicletypes.h"
#include "refeditform.h"

class CountEdit;
class QLineEdit;
class SeatLayoutEditor;

class TAutoTypeEditForm : public RefEditForm
{
    Q_OBJECT
public:
    explicit TAutoTypeEditForm(QWidget *parent = nullptr);

    // Create mode: empty name, 1 seat, 0 without a seat. Edit mode: the row's values.
    void setType(const VehicleTypes::Type &type);
    // The row as saved by the last successful OK.
    const VehicleTypes::Type &savedType() const { return m_type; }

    void OKBtnClick() override;
    SeatLayoutEditor *layoutEditor() const { return m_layout; }

protected:
    QWidget *firstField() const override;

private:
    VehicleTypes::Type m_type;
    QLineEdit *m_name = nullptr;
    CountEdit *m_places = nullptr;
    CountEdit *m_noPlace = nullptr;
    SeatLayoutEditor *m_layout = nullptr;
};
