#pragma once
// For trip editor tests: a completed cell edit and a box click on the seat grid, as the
// view hands them to the model, with the editor's queued commit run before returning.

#include "sale/seatgridmodel.h"
#include "sale/twayform.h"

#include <QCoreApplication>

inline void editGridCell(TWayForm &way, int r, int column, const QString &text)
{
    way.setCurrentRow(r, column);
    way.gridModel()->setData(way.gridModel()->index(r - 1, column), text, Qt::EditRole);
    QCoreApplication::processEvents();
}

inline void clickGridBox(TWayForm &way, int r, int column, bool checked)
{
    way.setCurrentRow(r, column);
    way.gridModel()->setData(way.gridModel()->index(r - 1, column),
                             checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    QCoreApplication::processEvents();
}
