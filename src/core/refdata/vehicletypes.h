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
    // The seating plan in its stored form (refdata/seatlayout.h); empty: none of its
    // own, the plan is made from the seat count.
    QString layout;
};

// Every type name, alphabetically.
QStringList names(Database &db);
// The first type of that name.
std::optional<Type> find(Database &db, const QString &name);

// Inserts (id 0; the duplicate check applies) or updates by ID (no duplicate check).
// Counts outside their ranges are brought into them. A seating plan must hold every
// seat from 1 to the seat count exactly once; a plan equal to the one made from the
// seat count is stored as none, so it follows later changes of the count. Returns the
// refusal message, empty when saved.
QString save(Database &db, Type &type);

// The type with this ID, its stored seating plan included.
std::optional<Type> byId(Database &db, int id);

// Deletes every type of that name; vehicles of the type are not changed.
int remove(Database &db, const QString &name);

} // namespace VehicleTypes
