#pragma once
// The trip register's rows as a table model. Rows are held as plain TripRow values
// and cell texts are made only when a cell is drawn, so a list of a hundred thousand
// trips costs no more than its rows.

#include "register/triplist.h"

#include <QAbstractTableModel>
#include <QFont>
#include <vector>

class TripListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        IdColumn,
        WeekdayColumn,
        DateColumn,
        TimeColumn,
        FromColumn,
        ToColumn,
        TypeColumn,
        MakeColumn,
        PlateColumn,
        OccupiedColumn,
        SoldColumn,
        ColumnCount
    };
    explicit TripListModel(QObject *parent = nullptr);

    void setRows(std::vector<TripRow> rows);
    const std::vector<TripRow> &rows() const { return m_rows; }
    const TripRow &row(int i) const { return m_rows.at(size_t(i)); }
    // Row of a trip number, -1 when it is not listed.
    int rowOfTrip(int tripId) const;
    // Replaces the two counts of one listed trip.
    void setCounts(int tripId, const TripCounts &counts);
    // Brings the given trips up to date from their fresh rows (TripList::loadTrips):
    // a listed trip with a fresh row is replaced, one without is removed, and a new one
    // is inserted where a refill would put it (by trip number). Other rows, and with
    // them the view's current row, selection and scroll position, stay as they are.
    // Returns whether rows came or went.
    bool applyChanges(const QList<int> &tripIds, const std::vector<TripRow> &fresh);

    // The list's fonts; the bold columns are drawn (and measured) with boldFont().
    void setFont(const QFont &font);
    QFont boldFont() const { return m_bold; }
    static bool isBoldColumn(int column);

    static QString weekdayName(const QDate &date);
    static QString dateText(const QDate &date);
    static QString timeText(const QTime &time);
    static bool isWeekend(const QDate &date);
    static QColor weekendColor();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    static QString caption(int column);

    // One plain number per row that orders the rows by a column as a Russian reader
    // expects: departures by day and minute, names by a Russian collation (Ё beside Е,
    // letter case ignored). Built once per column after a fill and kept until the next
    // fill, so a sort compares integers only.
    const std::vector<qint64> &sortKeys(int column) const;
    static qint64 numericKey(const TripRow &r, int column);
    static bool isNameColumn(int column);

private:
    std::vector<TripRow> m_rows;
    // The rows are in trip number order (as loaded): changed trips are found by halving.
    // Set by each fill; a change keeps it, inserting where the order wants the row.
    bool m_ordered = true;
    QFont m_bold;
    mutable std::vector<qint64> m_sortKeys[ColumnCount];
    // Keeps the cached sort keys in step with one row replaced (both), removed (no
    // after) or inserted (no before) at `row`.
    void keepSortKeys(int row, const TripRow *before, const TripRow *after);
};
