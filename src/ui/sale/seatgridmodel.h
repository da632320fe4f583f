#pragma once
// The seat grid on screen: a table model over the core's SeatGrid, with the captions,
// alignment, fonts and the row mark (pale green row, dark-red seat number). A marked row
// whose place was taken on another workstation meanwhile is orange with a tooltip that
// says so. Edits and box clicks are handed to the trip editor, which runs the commit,
// the sale or the return.

#include "sale/seatgrid.h"

#include <QAbstractTableModel>
#include <QColor>

class SeatGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static inline const QColor kMarkBackground{242, 255, 242};
    static inline const QColor kMarkText{179, 0, 0};
    // A marked row whose place another workstation has just booked or sold.
    static inline const QColor kTakenBackground{255, 205, 160};
    static QString takenElsewhereHint();

    explicit SeatGridModel(Sale::SeatGrid *grid, QObject *parent = nullptr);

    Sale::SeatGrid &grid() { return *m_grid; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The grid was laid out anew (rows added or removed).
    void relayout();
    // The one path by which changed rows reach the view (reloads, marks, pastes, and
    // changes that arrive from other workstations): rows first..last, 1-based.
    void updateRows(int first, int last);
    void updateAll() { updateRows(1, m_grid->rowCount()); }

Q_SIGNALS:
    // A cell editor finished in row r (1-based); the text is already in the grid.
    void cellEdited(int r, int column);
    // A box (column 1 or 10) of row r was clicked; the grid holds the new state.
    void boxClicked(int r, int column, bool checked);

private:
    Sale::SeatGrid *m_grid;
};
