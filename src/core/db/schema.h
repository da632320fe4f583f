#pragma once
// Creates a new database: the fifteen tables with their defaults and indexes, the
// count triggers, the four named constants, status 1 and the user "admin". Apart from
// --create-database, only the tables added since databases were in use are ever made,
// when a database that lacks them is opened.

#include <QString>

#include <functional>

class Database;

namespace Schema {

// Writes the schema and first rows into an empty database. Throws DbError.
void create(Database &db);

// Brings a database made by an earlier version up to this one: adds the nullable
// columns introduced since (ТС.СхемаСалона) and the tables (the cash shifts, see
// addMissingTables), and replaces count triggers of an earlier form
// (refreshCountTriggers). Safe when several workstations open the same database at once.
// False when it could not (a read-only file, no right to alter tables); the program
// then works without what those columns and tables hold.
bool upgrade(Database &db);

// Makes the tables added since databases were in use (the cash shifts) where they are
// missing, safely when several workstations open the database at once. True when it
// had something to make. Throws DbError (a read-only file, no right to create tables).
bool addMissingTables(Database &db);

// Replaces count triggers made by an earlier version with today's, under the write lock,
// where the engine keeps their text (SQLite). True when it replaced any. Throws DbError.
bool refreshCountTriggers(Database &db);

// The marker table that tells a database of this system from any other.
bool isRovanexDatabase(Database &db);

// Why a location cannot hold a new database (an empty path, SQLite's ":memory:"), or an
// empty text when it may.
QString unusableLocation(const QString &location);

// Creates a database at a file path or a postgresql:// URI. Refuses (returns false
// with a message) when the location already holds a database or any file, or is
// unusable. Nothing half-made is ever left where a start would find it: a file is
// built beside the target under another name and moved into place only when
// complete (never over a file that appeared meanwhile); on a server everything is
// written in one transaction. `progress`, when set, is told each step as it begins.
bool createAt(const QString &location, bool demo, QString *message,
              const std::function<void(const QString &step)> &progress = {});

} // namespace Schema
