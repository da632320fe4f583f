#pragma once
// The shift report: one sale point's sales and returns of one day, with the two
// summary lines. Rebuilt from the database when shown and on every change of the day
// or the sale point; writes nothing.

#include <QDialog>

class Database;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
class ShiftReportModel;
class TMainForm;

class TDayReportFormBtn : public QDialog
{
    Q_OBJECT
public:
    explicit TDayReportFormBtn(QWidget *parent = nullptr);

    // The run's database and the main window whose pre-sale fee field (BeforeBtn) the
    // report reads at every build; neither owned.
    void setup(Database *db, TMainForm *main);

    QDateEdit *DayDate = nullptr;
    QComboBox *DaySellPlace = nullptr;
    QTableView *Grid = nullptr;
    QLabel *TotalSumm = nullptr;
    QLabel *ReturnTotal = nullptr;
    QPushButton *CancelBtn = nullptr;

    ShiftReportModel *model() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void DayDateChange();
    void DaySellPlaceChange();
    void CancelBtnClick();
    void build();

    Database *m_db = nullptr;
    TMainForm *m_main = nullptr;
    ShiftReportModel *m_model = nullptr;
};
