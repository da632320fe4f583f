#pragma once
// The main window's small pictures, drawn so that no image file needs shipping.

#include <QIcon>
#include <QPixmap>

namespace CommandIcons {

// The filter funnel: green and full when a filter lists the trips, grey and empty when not.
QPixmap filter(bool applied, int size = 16);
QIcon filterIcon();
// The funnel crossed out: remove the filter.
QIcon clearFilterIcon();
// Coins: the trip's expenses.
QIcon expensesIcon();
// A sheet with lines, in one of three tints for the three trip documents.
QIcon sheetIcon(const QColor &tint);
// A sheet with a pencil: open the trip.
QIcon editIcon();
// A sheet with a plus: a new trip.
QIcon createIcon();
// A circular arrow: fill the list again.
QIcon refreshIcon();

} // namespace CommandIcons
