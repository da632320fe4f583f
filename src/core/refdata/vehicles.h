#pragma once
// Vehicles and their drivers. A vehicle is found by its registration number (a new
// one's number must be free), a driver by vehicle and name (unique within the
// vehicle, without regard to letter case).

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

namespace Vehicles {

inline constexpr int MakeLength = 50;
inline constexpr int NumberLength = 50;
inline constexpr int DriverNameLength = 60;
inline constexpr int PhoneLength = 50;

struct Row
{
    int id = 0;
    QString make;
    QString number;
};

struct Vehicle
{
    int id = 0; // 0 for a new vehicle
    QString make;
    QString number;
    QString typeName; // empty when the type row no longer exists
    QString description;
};

struct Driver
{
    int id = 0; // 0 for a new driver
    int vehicleId = 0;
    QString name;
    QString phone;
};

// Every vehicle, in the order they were created.
QList<Row> list(Database &db);
// The vehicle; a vehicle whose type was deleted comes with an empty type name.
std::optional<Vehicle> read(Database &db, int id);
// The type names the editor offers, alphabetically.
QStringList typeNames(Database &db);

// Checks and saves: make, number and type required; a new vehicle's number must be
// free; the type is found by name. Inserts (id 0, then given its ID) or updates by ID.
// Returns the refusal message, empty when saved.
QString save(Database &db, Vehicle &vehicle);
// Deletes the vehicle; its drivers stay.
void remove(Database &db, int id);

// The vehicle's driver names, alphabetically.
QStringList driverNames(Database &db, int vehicleId);
std::optional<Driver> findDriver(Database &db, int vehicleId, const QString &name);
// Name required and unique within the vehicle (a driver may keep its own name).
// Returns the refusal message, empty when saved.
QString saveDriver(Database &db, Driver &driver);
// Deletes the vehicle's drivers of that name; trips keep their reference.
void removeDriver(Database &db, int vehicleId, const QString &name);

} // namespace Vehicles
