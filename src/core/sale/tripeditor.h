#pragma once
// The trip editor's statements and rules: reading a trip and the reference lists of its
// header, laying out and loading the seat grid, and one function per cashier action
// (save, commit of a row, sale, return), each owning its transaction.
//
// What several workstations selling on one trip can rely on:
// - a save writes the trip row and every marked ticket row in one transaction, or
//   nothing; the marks stay until the grid is emptied, so a failed save is repeated by
//   the next one;
// - the trip row is locked first: savers of one trip go one at a time (SQLite writes are
//   exclusive anyway), and under that lock each marked row is compared
//   with what the database holds for its place now; a place sold or booked by another
//   workstation since the last load is refused ("Данное место уже занято!") and shown
//   after the reload, never overwritten. A unique index on (Рейс_ID, Место) makes two
//   ticket rows for one place impossible even for writers that skip this check;
// - passenger ticket numbers come from one atomic statement on the counter and are
//   committed at once (a number is never given back); baggage numbers are issued inside
//   the save under a lock on the counter row, so no two tickets get the same one;
// - a new trip's ID is the inserted row's own identity.

#include "seatgrid.h"

#include <QDateTime>
#include <QStringList>
#include <optional>
#include <vector>

class Database;

namespace Sale {

inline constexpr char16_t kIncompleteHeader[] = u"Все поля касательно рейса должны быть заполнены.";
inline constexpr char16_t kPlaceTaken[] = u"Данное место уже занято!";
inline constexpr char16_t kPlaceTakenCaption[] = u"Билет занят";

// The trip header as the editor holds it.
struct Header
{
    int wayId = 0;       // 0 while a new trip has no row
    bool create = true;  // the next save inserts
    int timetableId = 0; // written only by the insert
    int authorId = 0;    // the signed-in user; written only by the insert
    QDate date;
    QTime time;
    QString from;
    QString to;
    QString route;
    QString waybill; // "Дата и время прибытия:", stored in ПутевойЛист
    QString plate;   // the chosen vehicle, empty when none
    QString driver;  // the chosen driver, empty when none
    bool archive = false;
    // Looked up by the last save that passed the header check.
    int vehicleId = 0;
    int driverId = 0;
};

// Stations, vehicle and driver given; the route name may be empty.
bool headerComplete(const Header &h);

struct TripRecord
{
    int id = 0;
    int timetableId = 0;
    QDateTime departure;
    QString from, to, route, waybill;
    int vehicleId = 0;
    int typeId = 0; // the trip's vehicle type (Рейсы.TC_ID)
    int places = 0;
    int noPlaces = 0;
    QString make, plate, driver, contact;
    bool archive = false;
};
// The trip with its vehicle type, vehicle and driver; none when one of them is gone.
std::optional<TripRecord> loadTrip(Database &db, int tripId);

struct Vehicle
{
    int id = 0;
    int typeId = 0;
    QString make;
    int places = 0;
    int noPlaces = 0;
};
// Plate numbers of every vehicle, sorted alphabetically.
QStringList plates(Database &db);
// The first vehicle with this plate (letter case ignored).
std::optional<Vehicle> vehicleByPlate(Database &db, const QString &plate);
// Drivers of a vehicle, sorted alphabetically.
QStringList driversOf(Database &db, int vehicleId);
// The contact of the driver of this name, the chosen vehicle's own driver first.
QString driverContact(Database &db, const QString &name, int vehicleId);
// Def_Стоимость of the timetable entry, 0 when there is none.
double defaultTicketPrice(Database &db, int timetableId);

struct SalePointList
{
    QStringList names;   // in the order the table returns them
    QString defaultName; // the last one flagged default, else the first, else empty
};
SalePointList salePoints(Database &db);
// The route's own list "<route>.txt" in the program's folder when it exists, else
// "Остановки.txt"; empty when neither can be read.
QStringList stopsFor(const QString &programDir, const QString &route);

// LoadGrid: rows, sale points with the default one, and the stops.
void layoutGrid(Database &db, SeatGrid &grid, int places, int noPlaces,
                const QString &programDir, const QString &route);
// The trip's tickets joined with their sale point names.
std::vector<StoredTicket> readTickets(Database &db, int tripId);
// LoadData.
void loadData(Database &db, SeatGrid &grid, int tripId);
// Another workstation changed the open trip: its tickets as they are now into the rows
// the cashier does not hold (SeatGrid::followStored). Reads only; returns the rows
// whose display changed.
std::vector<int> followTrip(Database &db, SeatGrid &grid, int tripId, const std::vector<int> &held);

// Whether a numbered place of the trip is sold already.
bool isPlaceSold(Database &db, int tripId, int place);
// Advances 'НомерБилета' in one statement and returns the new value.
qint64 nextTicketNumber(Database &db);
// AssignTicketNumber: a row without a number gets the next one; true when it got one.
bool assignTicketNumber(Database &db, SeatGrid &grid, int r);
// The next baggage number after the highest one issued, in eight-digit form.
QString nextBaggageNumber(Database &db);

struct SaveResult
{
    // Refused: nothing was written because a place changed hands meanwhile (a return
    // whose ticket was sold again elsewhere, or the database's one-row-per-place guard).
    enum Outcome { Saved, Incomplete, Refused } outcome = Saved;
    // Marked rows not written because another workstation took their place since they
    // were loaded; they are laid out empty again and shown by the reload.
    std::vector<int> refused;
    bool created = false; // this save inserted the trip row
};

// The save of the trip (OKBtnClick's writing part): the trip row and every marked row
// in one transaction. An incomplete header writes nothing.
SaveResult saveTrip(Database &db, Header &header, SeatGrid &grid);

// The commit of row r (GridEditingDone): default sale point and price, mark, save,
// reload.
SaveResult commitRow(Database &db, Header &header, SeatGrid &grid, int r, double defaultPrice);

struct SellResult
{
    enum Outcome { Sold, Taken } outcome = Sold;
    SaveResult save;
};
// The sold box of row r ticked: the place check, today's date, a ticket number, the
// commit. Taken: the place was sold already; the tickets are reloaded, no number issued.
SellResult sell(Database &db, Header &header, SeatGrid &grid, int r, double defaultPrice,
                const QDate &today);

struct ReturnParams
{
    QDateTime when;
    double amount = 0;
    QString note;
};
// The return of row r's ticket: the Возвраты row, the emptied ticket row and the rest of
// the save in one transaction, then the reload. With an incomplete header, or when the
// place changed hands meanwhile, nothing is written and the row keeps its sale.
SaveResult returnTicket(Database &db, Header &header, SeatGrid &grid, int r,
                        const ReturnParams &params);

struct ReturnRecord
{
    int id = 0;
    QDateTime when;
    double purchase = 0;
    double amount = 0;
    QString note;
};
// The returns of a ticket row in the order of their return moments.
std::vector<ReturnRecord> returnsOf(Database &db, int ticketId);

// A sale date may lie at most one week before or after today, both ends included.
bool inSaleWeek(const QDate &chosen, const QDate &today);
// "Понедельник" ... "Воскресенье".
QString weekdayName(const QDate &date);

} // namespace Sale
