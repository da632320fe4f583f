#pragma once
// The trip register's rows. "Занято" (Покупатель<>'') and "Продано" (Куплено is not
// null) are kept per trip by the database itself (triggers on Билеты), so a list of
// any size is read in one statement instead of two counts per trip.

#include <QDate>
#include <QHash>
#include <QString>
#include <QTime>
#include <QVariant>
#include <vector>

class Database;
class Dialect;

struct TripRow
{
    int id = 0;
    QDate date;
    QTime time;
    QString from;
    QString to;
    QString vehicleType;
    QString make;
    QString plate;
    int occupied = 0;
    int sold = 0;
    bool operator==(const TripRow &) const = default;
};

struct TripCounts
{
    int occupied = 0;
    int sold = 0;
    bool operator==(const TripCounts &) const = default;
};

namespace TripList {

// A WHERE condition over Рейсы, ТС and Транспорт with its bound values. The
// unfiltered list is Архив=FALSE; the trip filter builds others.
struct Query
{
    QString condition;
    QHash<QString, QVariant> params;
};

Query unfiltered();
// The statement that a Query runs (joins, select list and "order by Рейсы.ID").
QString statementText(const Dialect &dialect, const Query &query);

std::vector<TripRow> load(Database &db, const Query &query);
// The rows of the given trips that the query lists, in list order: what a refill
// would show of them. A trip that is gone or no longer matches has no row.
std::vector<TripRow> loadTrips(Database &db, const Query &query, const QList<int> &tripIds);

// Trips with Архив False, for the status bar.
int activeTripCount(Database &db);

// The kept counts of one trip.
TripCounts counts(Database &db, int tripId);
// The same counts from the definitions, ticket by ticket (checks and comparisons).
TripCounts countedFromTickets(Database &db, int tripId);

// Deletes the trip's tickets and the trip in one transaction; its Возвраты and
// Расходные stay.
void deleteTrip(Database &db, int tripId);

} // namespace TripList
