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
    // Raw values (number, date, time, text) for sorting by a column.
    static constexpr int SortRole = Qt::UserRole + 1;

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

private:
    std::vector<TripRow> m_rows;
    QFont m_bold;
};
