#include "vehicletypes.h"

#include "db/database.h"
#include "db/statement.h"
#include "refdata.h"

namespace VehicleTypes {

QStringList names(Database &db)
{
    Statement q(db, QStringLiteral("SELECT ТипТС FROM ТС"));
    q.exec();
    return RefData::sorted(RefData::column(q, QStringLiteral("ТипТС")));
}

std::optional<Type> find(Database &db, const QString &name)
{
    Statement q(db, QStringLiteral("SELECT * FROM ТС WHERE %1 ORDER BY ID")
                        .arg(RefData::sameText(db, QStringLiteral("ТипТС"), QStringLiteral(":ТипТС"))));
    q.bind(QStringLiteral("ТипТС"), name).exec();
    if (!q.next())
        return std::nullopt;
    return Type{q.integer(QStringLiteral("ID")), q.text(QStringLiteral("ТипТС")),
                q.integer(QStringLiteral("Мест")), q.integer(QStringLiteral("БезМест"))};
}

QString save(Database &db, Type &type)
{
    type.name = type.name.left(NameLength);
    if (type.name.isEmpty())
        return QStringLiteral("Не указано наименование.");
    type.seats = qBound(MinSeats, type.seats, MaxSeats);
    type.noSeat = qBound(MinNoSeat, type.noSeat, MaxNoSeat);
    const bool create = type.id == 0;
    if (create && find(db, type.name))
        return QStringLiteral("Тип транспорта с данным наименованием уже существует.");
    Statement q(db, create ? QStringLiteral("INSERT INTO ТС (ТипТС, Мест, БезМест) "
                                            "VALUES (:ТипТС, :Мест, :БезМест) RETURNING ID")
                           : QStringLiteral("UPDATE ТС SET ТипТС = :ТипТС, Мест = :Мест, "
                                            "БезМест = :БезМест WHERE ID = :ID"));
    q.bind(QStringLiteral("ТипТС"), type.name)
        .bind(QStringLiteral("Мест"), type.seats)
        .bind(QStringLiteral("БезМест"), type.noSeat);
    if (create)
        type.id = RefData::insertReturningId(q);
    else
        q.bind(QStringLiteral("ID"), type.id).exec();
    return {};
}

int remove(Database &db, const QString &name)
{
    Statement q(db, QStringLiteral("DELETE FROM ТС WHERE %1")
                        .arg(RefData::sameText(db, QStringLiteral("ТипТС"), QStringLiteral(":ТипТС"))));
    q.bind(QStringLiteral("ТипТС"), name).exec();
    return q.rowsAffected();
}

} // namespace VehicleTypes
