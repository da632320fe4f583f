#include "connect.h"

#include "db/database.h"
#include "db/dberror.h"
#include "db/schema.h"

std::unique_ptr<Database> openRovanexDatabase(const QString &location)
{
    auto db = Database::open(location);
    if (!Schema::isRovanexDatabase(*db))
        throw DbError(QStringLiteral("%1 не является базой данных Rovanex: в ней нет таблиц "
                                     "рейсов и констант.")
                          .arg(db->displayLocation()));
    Schema::upgrade(*db);
    // Tables added since the database was made. A database this workstation may not
    // change still opens; the commands that need a missing table say so.
    try {
        Schema::addMissingTables(*db);
    } catch (const DbError &) {
    }
    return db;
}
