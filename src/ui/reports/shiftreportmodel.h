#pragma once
// The shift report's rows for the grid: ten centred columns, money with two decimals.

#include "reports/shiftreport.h"

#include <QAbstractTableModel>

class ShiftReportModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<ShiftReport::Row> rows);
    const std::vector<ShiftReport::Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The text a cell shows.
    QString text(int row, int column) const;

private:
    std::vector<ShiftReport::Row> m_rows;
};
