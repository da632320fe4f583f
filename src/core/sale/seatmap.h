#pragma once
// The seat map beside the trip editor: where each grid row sits in the vehicle's seating
// plan, and how a place reads to the cashier. The map only shows the grid; it never
// writes, so everything here reads a SeatGrid and a plan.

#include "refdata/seatlayout.h"
#include "seatgrid.h"

#include <QString>
#include <vector>

class Database;

namespace Sale {

enum class SeatState {
    Free,           // no passenger and no sale
    Booked,         // a passenger's name, no sale date
    Sold,           // a sale date
    Unsaved,        // changed by this cashier and not in the database yet
    TakenElsewhere, // changed here, but another workstation took the place meanwhile
};

SeatState seatState(const SeatRow &row);
// "свободно", "забронировано", "продано", "не сохранено", "занято другой кассой".
QString stateName(SeatState state);
// What a screen reader says for the place: "Место 12, свободно",
// "Место 7, забронировано, Иванов Иван", "Без места 2, продано".
QString placeName(const SeatGrid &grid, int r);
// Two lines for the tooltip: the name above and what the row holds (ticket number,
// sale date) or what to do.
QString placeDetails(const SeatGrid &grid, int r);

struct SeatPlan
{
    SeatLayout::Layout layout;
    bool own = false;  // the type's own plan, not the one made from the seat count
    QString note;      // why the type's own plan is not shown, or empty
    QString typeName;  // the vehicle type, for the window's title
};

// The plan of vehicle type `typeId` for a grid of `places` seats. A type without a plan,
// one whose plan does not fit the seat count (Мест changed by hand), and no type at all
// (a new trip before a vehicle is chosen) give the plan made from `places`.
SeatPlan planFor(Database &db, int typeId, int places);

} // namespace Sale
