#pragma once
// Vehicle types with their seat counts. A type is found by its name, without regard
// to letter case; a new type's name must be free, a renamed one need not be.

#include <QString>
#include <QStringList>
#include <optional>

class Database;

namespace VehicleTypes {

inline constexpr int NameLength = 50;
inline constexpr int MinSeats = 1;
inline constexpr int MaxSeats = 1000;
inline constexpr int MinNoSeat = 0;
inline constexpr int MaxNoSeat = 1000;

struct Type
{
    int id = 0; // 0 for a new type
    QString name;
    int seats = MinSeats;
    int noSeat = MinNoSeat;
};

// Every type name, alphabetically.
QStringList names(Database &db);
// The first type of that name.
std::optional<Type> find(Database &db, const QString &name);

// Inserts (id 0; the duplicate check applies) or updates by ID (no duplicate check).
// Counts outside their ranges are brought into them. Returns the refusal message,
// empty when saved.
QString save(Database &db, Type &type);

// Deletes every type of that name; vehicles of the type are not changed.
int remove(Database &db, const QString &name);

} // namespace VehicleTypes
