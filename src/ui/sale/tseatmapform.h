#pragma once
// The seat map: the trip editor's vehicle as the passenger sees it, beside the editor.
// It shows the editor's seat grid and follows it (another trip, another vehicle, every
// changed row, another workstation's change included); it never writes. A click or Space
// on a seat makes that seat's grid row current, Enter also takes the cashier to the grid,
// the arrows move between seats, F8 goes back to the editor and Esc closes the map.
// Places without a seat are listed beside the plan.
//
// Every seat is a button of its own, so screen readers see each one as a check box
// named after the place and its state ("Место 12, свободно"), checked while its row is
// the grid's current one.

#include "sale/seatmap.h"

#include <QAbstractButton>
#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QGroupBox;
class TWayForm;
class TSeatMapForm;

// One place on the map.
class SeatButton : public QAbstractButton
{
    Q_OBJECT
public:
    SeatButton(TSeatMapForm *form, int row, QWidget *parent);

    int row() const { return m_row; }
    Sale::SeatState state() const { return m_state; }
    // Reads the place's row from the grid again.
    void refresh(const Sale::SeatGrid &grid);

    QSize sizeHint() const override;

    static QColor background(Sale::SeatState state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // The checked state follows the grid's current row, not clicks.
    void nextCheckState() override {}

private:
    TSeatMapForm *m_form;
    int m_row;
    Sale::SeatState m_state = Sale::SeatState::Free;
    QString m_number;
    QString m_caption;
};

class TSeatMapForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSeatMapForm(TWayForm *way);

    // Shows the map beside the trip editor, built for what the editor shows now.
    void showBeside();

    // The place's button (grid row r, 1-based), nullptr when the map has none.
    SeatButton *seatButton(int r) const;
    const Sale::SeatPlan &plan() const { return m_plan; }
    // Grid row of the seat at plan cell (row, column), 0 for a cell without a seat.
    int rowAt(int planRow, int planColumn) const;

    // From a seat: make its grid row current (click, Space) or go to it in the grid
    // (Enter, double click); move the focus to the nearest seat in an arrow's direction.
    void selectRow(int r);
    void openRow(int r);
    void moveFrom(int r, int key);

    static constexpr int kCellWidth = 62;
    static constexpr int kCellHeight = 50;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    void refreshRows(int first, int last);
    void followCurrentRow();
    void updateTitle();
    void scheduleRebuild();
    QRect availableArea() const;
    QSize wantedSize() const;

    TWayForm *m_way;
    Sale::SeatPlan m_plan;
    std::vector<SeatButton *> m_buttons; // by grid row - 1
    struct Spot
    {
        int row;    // grid row
        int y, x;   // navigation position: plan cells, places without a seat to the right
    };
    std::vector<Spot> m_spots;
    bool m_dirty = true;
    int m_checkedRow = 0;

    QLabel *m_title = nullptr;
    QLabel *m_note = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_planWidget = nullptr;
    QGroupBox *m_noSeatGroup = nullptr;
    QWidget *m_noSeatWidget = nullptr;
    QPushButton *m_closeBtn = nullptr;
};
