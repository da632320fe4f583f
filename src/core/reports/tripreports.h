#pragma once
// The four spreadsheet reports of trips, each filled into a Sheet cell for cell:
// the boarding list and the trip statement (into their printed forms), the control
// list and the summary of selected trips (into new sheets).
//
// Each reads the database only. A trip, vehicle, vehicle type or driver row that is
// gone gives a ReportError naming the trip instead of an empty or half-filled sheet.
// Long reports call `progress` now and then; when it returns false the report stops
// with ReportCancelled.

#include "sheet.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

namespace Reports {

// done of total steps; false cancels.
using Progress = std::function<bool(int done, int total)>;

// A fee as the main window's field holds it ("12,50", "12.5", empty for none), as a
// number; ReportError naming `what` when it is not one.
double feeValue(const QString &text, const QString &what);

Sheet boardingList(Database &db, int tripId);

// `stops`: the lines of the general stop list, in file order.
Sheet controlList(Database &db, int tripId, const QStringList &stops);

// `today`: the date of issue (A6); `cashierId`: the signed-in user's number.
Sheet tripStatement(Database &db, int tripId, int cashierId, const QDate &today);

struct SummaryResult
{
    Sheet sheet;
    // Selected trips left out because their vehicle, vehicle type or driver row (or the
    // trip itself) is gone.
    QList<int> skipped;
};
// `tripIds` in list order; the fee texts as the main window's fields hold them, read
// anew for each trip through the two functions.
SummaryResult summaryReport(Database &db, const QList<int> &tripIds,
                            const std::function<QString()> &presaleFee,
                            const std::function<QString()> &insuranceFee,
                            const Progress &progress = {});

} // namespace Reports
