#pragma once
// The trip list's view: whole rows, several at once, a three-state sort by a click on
// a caption (ascending, descending, the loaded order again), Home and End to the first
// and last row, and column widths taken from the widest texts without measuring every
// cell of a long list.

#include <QTableView>

class QSortFilterProxyModel;
class TripListModel;

class TripListView : public QTableView
{
    Q_OBJECT
public:
    explicit TripListView(TripListModel *model, QWidget *parent = nullptr);

    TripListModel *tripModel() const { return m_model; }
    QSortFilterProxyModel *sortModel() const { return m_proxy; }

    // Back to the loaded order.
    void dropSort();
    // Sort column, or -1 for the loaded order.
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Source rows (TripListModel) of the current and the selected rows; the selected
    // ones in the order they are shown.
    int currentSourceRow() const;
    QList<int> selectedSourceRows() const;
    // Trip number of the row shown below a shown row, 0 when it is the last.
    int shownTripAfter(int shownRow) const;
    // Makes a source row current and selected, and scrolls it into view.
    void makeCurrent(int sourceRow, ScrollHint hint = EnsureVisible);

    // Every column, the caption included, as wide as its widest text.
    void fitColumns();

    // Rows are current as a whole, so bringing one into view moves the list up or down
    // only: the columns stay where the cashier left them ("Рейс" and "День" first), also
    // when the current cell lies in a column cut off at the right edge.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // Brings the cell itself into view, sideways too (a found text).
    void revealCell(const QModelIndex &index);

Q_SIGNALS:
    // The right button was released over the list (or the menu key pressed): the list's
    // context menu belongs at globalPos. The row under the mouse is current by then.
    void contextMenuWanted(const QPoint &globalPos);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void HeaderClick(int section);

    TripListModel *m_model;
    QSortFilterProxyModel *m_proxy;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
