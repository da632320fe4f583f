#pragma once
// The seating plan editor inside the vehicle type editor: pick a kind of cell (seat,
// aisle, door, driver, WC, empty) and click cells to make them that kind; type a number
// into a cell to make it that seat. "Типовая схема" starts again from the plan made from
// the seat count. Below the plan it says whether the plan holds every seat from 1 to
// the seat count exactly once, which is what the save checks.

#include "refdata/seatlayout.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;
class QTableWidget;

class SeatLayoutEditor : public QWidget
{
    Q_OBJECT
public:
    explicit SeatLayoutEditor(QWidget *parent = nullptr);

    // The stored plan (empty: none of its own) of a type with `seats` seats.
    void setPlan(const QString &stored, int seats);
    // The seat count changed: a plan the user has not touched follows it.
    void setSeatCount(int seats);
    // The plan in its stored form.
    QString storedText() const { return SeatLayout::toText(m_layout); }
    const SeatLayout::Layout &layout() const { return m_layout; }
    // The kind that a click gives a cell.
    void setTool(SeatLayout::Kind kind);
    SeatLayout::Kind tool() const { return m_tool; }
    // What the check says now; empty when the plan may be saved.
    QString problem() const { return SeatLayout::check(m_layout, m_seats); }

    QTableWidget *table() const { return m_table; }

    // A click on cell (r, c), as the mouse or Space gives it.
    void applyTool(int r, int c);
    void generate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showLayout();
    void showCell(int r, int c);
    void setCell(int r, int c, const SeatLayout::Cell &cell);
    void cellEdited(int r, int c);
    void resizePlan(int rows, int columns);
    void updateStatus();
    int nextFreeSeat() const;

    SeatLayout::Layout m_layout;
    int m_seats = 1;
    bool m_custom = false; // changed by hand since it was generated
    bool m_filling = false;
    QString m_loadNote; // the stored plan could not be read
    SeatLayout::Kind m_tool = SeatLayout::Kind::Seat;

    QButtonGroup *m_tools = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_status = nullptr;
};
