/*
 * Manages the Транспорт table and each vehicle's drivers in Водители. Vehicles are listed by ID,
 * read with their type name through a loose join, and saved by insert or update. Before a save,
 * the text fields are cut to the column lengths, a new vehicle's number is checked, and the type
 * name is turned into an ID through VehicleTypes::find. Drivers belong to one vehicle, and
 * saveDriver uses findDriver to refuse a name another driver of that vehicle already has. Both
 * saves run their check and write in one transaction, committed only after the write.
 */
#include "vehicles.h"

#include "db/database.h"
#include "db/statement.h"
#include "refdata.h"
#include "vehicletypes.h"

namespace Vehicles {

QList<Row> list(Database &db)
{
    Statement q(db, QStringLiteral("SELECT ID, Марка, Номер FROM Транспорт ORDER BY ID"));
    q.exec();
    QList<Row> rows;
    while (q.next())
        rows.append({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("Марка")),
                     q.text(QStringLiteral("Номер"))});
    return rows;
}

std::optional<Vehicle> read(Database &db, int id)
{
    // The type is joined loosely: a vehicle whose type was deleted still opens with
    // its make, number and description, and only the type is to be chosen again.
    Statement q(db, QStringLiteral("SELECT Марка, Номер, ТипТС, Описание FROM Транспорт "
                                   "LEFT JOIN ТС ON ТС.ID = Транспорт.ТС_ID "
                                   "WHERE Транспорт.ID = :ID"));
    q.bind(QStringLiteral("ID"), id).exec();
    if (!q.next())
        return std::nullopt;
    return Vehicle{id, q.text(QStringLiteral("Марка")), q.text(QStringLiteral("Номер")),
                   q.text(QStringLiteral("ТипТС")), q.text(QStringLiteral("Описание"))};
}

QStringList typeNames(Database &db) { return VehicleTypes::names(db); }

QString save(Database &db, Vehicle &vehicle)
{
    // Cutting comes first, so the emptiness and number checks see the value that will be stored.
    vehicle.make = vehicle.make.left(MakeLength);
    vehicle.number = vehicle.number.left(NumberLength);
    if (vehicle.make.isEmpty() || vehicle.number.isEmpty() || vehicle.typeName.isEmpty())
        return QStringLiteral("Все обязательные поля должны быть заполнены.");
    const bool create = vehicle.id == 0;
    Database::Transaction tx(db);
    // Only a new vehicle's number is compared with existing rows; an update writes its number
    // without that search.
    if (create) {
        Statement taken(db, QStringLiteral("SELECT ID FROM Транспорт WHERE %1")
                                .arg(RefData::sameText(db, QStringLiteral("Номер"),
                                                       QStringLiteral(":Номер"))));
        taken.bind(QStringLiteral("Номер"), vehicle.number).exec();
        if (taken.next())
            return QStringLiteral("Транспорт с данным номером уже существует.");
    }
    // find() returns the matching type with the lowest ID, and that ID is what goes into ТС_ID.
    const std::optional<VehicleTypes::Type> type = VehicleTypes::find(db, vehicle.typeName);
    if (!type) // deleted by another workstation since the list was filled
        return QStringLiteral("Все обязательные поля должны быть заполнены.");
    Statement q(db, create ? QStringLiteral("INSERT INTO Транспорт (Марка, Номер, ТС_ID, Описание) "
                                            "VALUES (:Марка, :Номер, :ТС_ID, :Описание) RETURNING ID")
                           : QStringLiteral("UPDATE Транспорт SET Марка = :Марка, Номер = :Номер, "
                                            "ТС_ID = :ТС_ID, Описание = :Описание WHERE ID = :ID"));
    q.bind(QStringLiteral("Марка"), vehicle.make)
        .bind(QStringLiteral("Номер"), vehicle.number)
        .bind(QStringLiteral("ТС_ID"), type->id)
        .bind(QStringLiteral("Описание"), RefData::text(vehicle.description));
    // A new vehicle gets its ID back from the INSERT; an update binds ID last, after the shared
    // fields.
    if (create)
        vehicle.id = RefData::insertReturningId(q);
    else
        q.bind(QStringLiteral("ID"), vehicle.id).exec();
    tx.commit();
    return {};
}

void remove(Database &db, int id)
{
    Statement q(db, QStringLiteral("DELETE FROM Транспорт WHERE ID = :ID"));
    q.bind(QStringLiteral("ID"), id).exec();
}

QStringList driverNames(Database &db, int vehicleId)
{
    Statement q(db, QStringLiteral("SELECT Водитель FROM Водители WHERE Транспорт_ID = :Транспорт_ID"));
    q.bind(QStringLiteral("Транспорт_ID"), vehicleId).exec();
    // Names come back sorted, not in creation order.
    return RefData::sorted(RefData::column(q, QStringLiteral("Водитель")));
}

std::optional<Driver> findDriver(Database &db, int vehicleId, const QString &name)
{
    // ORDER BY ID makes the lowest-ID driver the one found when several match the name.
    Statement q(db, QStringLiteral("SELECT ID, Водитель, Связь FROM Водители "
                                   "WHERE Транспорт_ID = :Транспорт_ID AND %1 ORDER BY ID")
                        .arg(RefData::sameText(db, QStringLiteral("Водитель"),
                                               QStringLiteral(":Водитель"))));
    q.bind(QStringLiteral("Транспорт_ID"), vehicleId).bind(QStringLiteral("Водитель"), name).exec();
    if (!q.next())
        return std::nullopt;
    return Driver{q.integer(QStringLiteral("ID")), vehicleId, q.text(QStringLiteral("Водитель")),
                  q.text(QStringLiteral("Связь"))};
}

QString saveDriver(Database &db, Driver &driver)
{
    driver.name = driver.name.left(DriverNameLength);
    driver.phone = driver.phone.left(PhoneLength);
    if (driver.name.isEmpty())
        return QStringLiteral("Поле ФИО должно быть заполнено.");
    const bool create = driver.id == 0;
    Database::Transaction tx(db);
    const std::optional<Driver> same = findDriver(db, driver.vehicleId, driver.name);
    // A match is a conflict for a new driver, or for an existing one when it is a different row:
    // driver 7 saving under a name that finds driver 7 itself passes.
    if (same && (create || same->id != driver.id))
        return QStringLiteral("Водитель с данным ФИО уже существует!");
    Statement q(db, create ? QStringLiteral("INSERT INTO Водители (Транспорт_ID, Водитель, Связь) "
                                            "VALUES (:Транспорт_ID, :Водитель, :Связь) RETURNING ID")
                           : QStringLiteral("UPDATE Водители SET Водитель = :Водитель, "
                                            "Связь = :Связь WHERE ID = :ID"));
    q.bind(QStringLiteral("Водитель"), driver.name)
        .bind(QStringLiteral("Связь"), RefData::text(driver.phone));
    // Транспорт_ID is bound only on insert, so an update never moves a driver to another vehicle;
    // there vehicleId only scopes the duplicate search.
    if (create) {
        q.bind(QStringLiteral("Транспорт_ID"), driver.vehicleId);
        driver.id = RefData::insertReturningId(q);
    } else {
        q.bind(QStringLiteral("ID"), driver.id).exec();
    }
    tx.commit();
    return {};
}

void removeDriver(Database &db, int vehicleId, const QString &name)
{
    Statement q(db, QStringLiteral("DELETE FROM Водители WHERE Транспорт_ID = :Транспорт_ID AND %1")
                        .arg(RefData::sameText(db, QStringLiteral("Водитель"),
                                               QStringLiteral(":Водитель"))));
    // Every driver of that vehicle whose name matches is deleted.
    q.bind(QStringLiteral("Транспорт_ID"), vehicleId).bind(QStringLiteral("Водитель"), name).exec();
}

} // namespace Vehicles
