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
    // Columns and tables added since the database was made. A database this workstation
    // may not change still opens.
    Schema::upgrade(*db);
    return db;
}
