#pragma once
// Cell editors of the seat grid: sale point and stop drop-downs, decimal fields for the
// two prices, a date picker for the sale date, plain text elsewhere.

#include <QPointer>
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

    // The row (1-based) whose cell editor is open, 0 when none.
    int editingRow() const;

private:
    QWidget *makeEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const;
    QWidget *track(QWidget *editor, const QModelIndex &index) const;
    void fillEditor(QWidget *editor, const QModelIndex &index) const;

    SeatGridModel *m_model;
    mutable QPointer<QWidget> m_editor;
    mutable int m_editorRow = 0;
    mutable bool m_editorFilled = false;
};
