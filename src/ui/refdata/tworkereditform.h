#pragma once
// The vehicle editor with the vehicle's drivers. Adding the first driver to a new
// vehicle saves the vehicle first and switches the editor to edit mode (title and OK
// caption stay), so "Отмена" afterwards keeps both.

#include "refdata/vehicles.h"
#include "refeditform.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class TDriverEditForm;

class TWorkerEditForm : public RefEditForm
{
    Q_OBJECT
public:
    explicit TWorkerEditForm(QWidget *parent = nullptr);
    void setDriverEditor(TDriverEditForm *editor) { m_driverEditor = editor; }

    // Fills the type list (each time the editor is prepared) and the fields; for an
    // existing vehicle also its drivers.
    void setVehicle(const Vehicles::Vehicle &vehicle);
    int vehicleId() const { return m_vehicle.id; }

    void OKBtnClick() override;
    // The driver buttons.
    void AddBtnClick();
    void EditBtnClick();
    void DelBtnClick();

protected:
    QWidget *firstField() const override;

private:
    Vehicles::Vehicle fromFields() const;
    // Saves the vehicle as the current mode says; false (after the message) when refused.
    bool saveVehicle();
    void loadDrivers();
    QString selectedDriver() const;

    Vehicles::Vehicle m_vehicle;
    TDriverEditForm *m_driverEditor = nullptr;
    QLineEdit *m_make = nullptr;
    QLineEdit *m_number = nullptr;
    QComboBox *m_type = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QListWidget *m_drivers = nullptr;
};
