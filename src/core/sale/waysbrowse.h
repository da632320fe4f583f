#pragma once
// The departures the weekly timetable gives for the next eleven days, and the pick
// that turns one of them into a trip: the trip already made from that departure is
// reopened (out of the archive if need be), otherwise the trip counter gives the new
// trip its number.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

class Database;

namespace WaysBrowse {

inline constexpr int kDays = 11;

// The browser's filters; a filter counts only when ticked.
struct Filter
{
    bool byWeekDay = false;
    int weekDay = 0; // 0 "Ежедневно", 1 Monday … 7 Sunday
    bool byDate = false;
    QDate date;
    bool byTime = false;
    QTime time;
    bool byFromStation = false;
    QString fromStation; // a part of the name
    bool byToStation = false;
    QString toStation;
};

struct Departure
{
    int entryId = 0;
    QDate date;
    QTime time; // hours and minutes
    QString fromStation;
    QString toStation;
    double price = 0;

    QDateTime when() const { return QDateTime(date, time); }
};

// Day code of a date: Monday 1 … Sunday 7.
int dayCode(const QDate &date);

// Day by day from today, within a day by departure time.
QList<Departure> LoadDepartures(Database &db, const Filter &filter, const QDate &today);

// The answer of a pick.
struct Pick
{
    enum Kind { Existing, Unarchived, New } kind = New;
    int tripId = 0;        // Existing, Unarchived
    qint64 tripNumber = 0; // New: the advanced 'Рейс' counter
    // New: the header from the timetable entry.
    QString fromStation;
    QString toStation;
    QString routeName;
    double price = 0;
};

// One action, one transaction: either the trip already made from this departure
// (taken out of the archive when it was there) or a new trip number.
Pick pick(Database &db, int entryId, const QDateTime &departure);

// The plate of a vehicle (the remembered one of the last save); empty when it is gone.
QString plateOf(Database &db, int vehicleId);
// The plates of the vehicles of the trip's own vehicle type, alphabetically: the choice
// offered when the trip is reached through the schedule.
QStringList platesOfTripType(Database &db, int tripId);

} // namespace WaysBrowse
