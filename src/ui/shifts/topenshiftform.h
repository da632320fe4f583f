#pragma once
// "Открыть смену...": the sale point, the cashier (the signed-in user) and the cash in
// the drawer at the start. The core opens the shift; a sale point that has one open
// already, here or at another workstation, is refused with a message.

#include "shifts/shifts.h"

#include <QDialog>

class Database;
class MoneyEdit;
namespace Fiscal {
class Register;
}
class QComboBox;
class QLabel;
class QPushButton;

// Fills a sale point list: the choice shown before stays when the point still exists,
// else the default sale point, else the first.
void fillSalePoints(QComboBox *box, const Shifts::SalePoints &points);

class TOpenShiftForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOpenShiftForm(QWidget *parent = nullptr);

    void setDatabase(Database *db) { m_db = db; }
    // The workstation's fiscal register, when it has one (not owned): it opens its shift
    // together with the database's.
    void setFiscalRegister(Fiscal::Register *reg) { m_register = reg; }
    // Fills the sale points (the last choice kept, else the default one) and shows who
    // opens the shift; the caller then opens the window with exec().
    void prepare(int cashierId, const QString &cashierName);

    // The shift this window opened last (id 0 when none).
    const Shifts::Shift &openedShift() const { return m_opened; }

    QComboBox *sellPlace() const { return m_sellPlace; }
    MoneyEdit *openingCash() const { return m_cash; }
    QLabel *shiftState() const { return m_state; }

    void OKBtnClick();

private:
    void SellPlaceChange();

    Database *m_db = nullptr;
    int m_cashierId = 0;
    QString m_cashierName;
    Fiscal::Register *m_register = nullptr;
    Shifts::Shift m_opened;
    QComboBox *m_sellPlace = nullptr;
    QLabel *m_cashier = nullptr;
    MoneyEdit *m_cash = nullptr;
    QLabel *m_state = nullptr;
    QPushButton *m_ok = nullptr;
};
