#pragma once
// Opens the database that start-up found and checks that it is one of ours.

#include <QString>
#include <memory>

class Database;

// Throws DbError with a message that names the location.
std::unique_ptr<Database> openRovanexDatabase(const QString &location);
