#pragma once
// "Статья расходов": the expenses of one trip, a tick and an amount per active kind.
// Ticking fills the kind's default amount; the amount can be typed (digits and a
// comma), since real fuel sums differ from trip to trip.

#include <QDialog>

class Database;
class QTableWidget;
class QTableWidgetItem;

class TOutpayForm : public QDialog
{
    Q_OBJECT
public:
    enum Column { ColKind, ColTick, ColName, ColAmount, ColDefault, ColCount };

    explicit TOutpayForm(QWidget *parent = nullptr);

    void setDatabase(Database *db) { m_db = db; }
    int Way_ID = 0;

    // Sets the trip, lists its expenses and shows the dialog modally.
    int openFor(int tripId);
    void LoadExpenses();

    QTableWidget *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void GridCheckBoxClick(QTableWidgetItem *item);
    void OKBtnClick();

    Database *m_db = nullptr;
    QTableWidget *m_grid = nullptr;
    bool m_filling = false;
};
