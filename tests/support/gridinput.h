#pragma once
// For trip editor tests: a completed cell edit and a box click on the seat grid, as the
// view hands them to the model, with the editor's queued commit run before returning.

#include "sale/seatgridmodel.h"
#include "sale/tripeditor.h"
#include "sale/twayform.h"

#include <QCoreApplication>
#include <QDate>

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

// The header of a trip on a vehicle of the demo database, tomorrow at 9:15 from Тула to
// Москва: the Sprinter, or the vehicle and driver given.
inline Sale::Header demoTripHeader(const QString &plate = QStringLiteral("Т789ОР 77"),
                                   const QString &driver = QStringLiteral("Белов Антон Игоревич"))
{
    Sale::Header h;
    h.date = QDate::currentDate().addDays(1);
    h.time = QTime(9, 15);
    h.from = QStringLiteral("Тула");
    h.to = QStringLiteral("Москва");
    h.route = QStringLiteral("Тула — Москва");
    h.plate = plate;
    h.driver = driver;
    h.authorId = 1;
    return h;
}
