#pragma once
// "Информация о возвратах билета": every return of one ticket row, in the order of the
// return moments, or "Возвратов не было!".

#include <QDialog>

class Database;
class QLabel;
class QPushButton;
class QTableWidget;

class TReturnTicketDetailsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TReturnTicketDetailsForm(QWidget *parent = nullptr);

    void setDatabase(Database *db) { m_db = db; }
    // Fills the list with the returns of the ticket row TicketNumber.
    void LoadData(int TicketNumber);

    QTableWidget *grid() const { return m_grid; }
    QLabel *noReturnsLabel() const { return m_none; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Database *m_db = nullptr;
    QTableWidget *m_grid;
    QLabel *m_none;
    QPushButton *m_close;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
