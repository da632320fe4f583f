#pragma once
// The trip filter: up to ten criteria turned into a condition for the trip list, every
// value bound, and the six lists the filter dialog offers. A filter without the status
// criterion lists archived and active trips together.

#include "triplist.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class Database;
class Dialect;

namespace TripFilter {

enum class TripStatus { None, Active, Archived, All };

struct Criteria
{
    bool byNumber = false;
    int numberFrom = 0;
    int numberTo = 0;

    // Both bounds included; a bound counts to the end of its second, so "по" 23:59:59
    // includes 23:59:59.700.
    bool byCreated = false;
    QDateTime createdFrom;
    QDateTime createdTo;

    bool byStatus = false;
    TripStatus status = TripStatus::None;

    bool byCreator = false;
    QString creator; // a login, letter case aside

    bool byDeparture = false;
    QDateTime departureFrom;
    QDateTime departureTo;

    bool byFrom = false;
    QString from; // contained in the departure station, letter case aside
    bool byTo = false;
    QString to;   // contained in the destination station

    bool byVehicleType = false;
    QString vehicleType; // a type name, letter case aside
    bool byVehicle = false;
    QString vehicle;     // a registration number
    bool byDriver = false;
    QString driver;      // a driver's name (any driver of that name)
};

// The condition over Рейсы, ТС and Транспорт for TripList::load.
TripList::Query build(const Dialect &dialect, const Criteria &criteria);

// The lists the dialog offers, each sorted for a reader.
enum class List { Creator, From, To, VehicleType, Vehicle, Driver };
QStringList entries(Database &db, List list);

} // namespace TripFilter
