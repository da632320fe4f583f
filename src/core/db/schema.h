#pragma once
// Creates a new database: the fifteen tables with their defaults and indexes, the
// count triggers, the four named constants, status 1 and the user "admin". Apart from
// --create-database, only the tables added since databases were in use are ever made,
// when a database that lacks them is opened.

#include <QString>

class Database;

namespace Schema {

// Writes the schema and first rows into an empty database. Throws DbError.
void create(Database &db);

// Brings a database made by an earlier version up to this one: adds the nullable
// columns introduced since (ТС.СхемаСалона) and the tables (the cash shifts, see
// addMissingTables). Safe when several workstations open the same database at once.
// False when it could not (a read-only file, no right to alter tables); the program
// then works without what those columns and tables hold.
bool upgrade(Database &db);

// Makes the tables added since databases were in use (the cash shifts) where they are
// missing, safely when several workstations open the database at once. True when it
// had something to make. Throws DbError (a read-only file, no right to create tables).
bool addMissingTables(Database &db);

// The marker table that tells a database of this system from any other.
bool isRovanexDatabase(Database &db);

// Creates a database at a file path or a postgresql:// URI. Refuses (returns false
// with a message) when the location already holds a database or any file.
bool createAt(const QString &location, bool demo, QString *message);

} // namespace Schema
