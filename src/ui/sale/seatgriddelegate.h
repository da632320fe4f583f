#pragma once
// Cell editors of the seat grid: sale point and stop drop-downs, decimal fields for the
// two prices, a date picker for the sale date, plain text elsewhere.

#include <QStyledItemDelegate>

class SeatGridModel;

class SeatGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    SeatGridDelegate(SeatGridModel *model, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

private:
    SeatGridModel *m_model;
};
