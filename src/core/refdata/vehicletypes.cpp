/*
 * Reads and writes vehicle types in the ТС table, together with each type's stored seating plan.
 * find and byId share typeOf, which builds a Type from a SELECT * row and reads the plan only when
 * the result has that column. save cuts and bounds the fields and validates a non-blank plan with
 * SeatLayout against the bounded seat count. It stores nothing for a plan equal to the generated
 * one, so such a type keeps following its seat count. The INSERT or UPDATE text names the plan
 * column only when the table has it.
 */
#include "vehicletypes.h"

#include "db/database.h"
#include "db/statement.h"
#include "refdata.h"
#include "seatlayout.h"

namespace {

const QString kLayoutColumn = QStringLiteral("СхемаСалона");

// A database made before seating plans, whose column could not be added when it was
// opened, is read as if no type had a plan.
QString storedLayout(const Statement &q)
{
    // A column index below 0 means the SELECT * row has no such column.
    return q.column(kLayoutColumn) >= 0 ? q.text(kLayoutColumn) : QString();
}

VehicleTypes::Type typeOf(const Statement &q)
{
    return VehicleTypes::Type{q.integer(QStringLiteral("ID")), q.text(QStringLiteral("ТипТС")),
                q.integer(QStringLiteral("Мест")), q.integer(QStringLiteral("БезМест")),
                storedLayout(q)};
}

} // namespace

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
    return typeOf(q);
}

std::optional<Type> byId(Database &db, int id)
{
    Statement q(db, QStringLiteral("SELECT * FROM ТС WHERE ID = :ID"));
    q.bind(QStringLiteral("ID"), id).exec();
    if (!q.next())
        return std::nullopt;
    return typeOf(q);
}

QString save(Database &db, Type &type)
{
    type.name = type.name.left(NameLength);
    if (type.name.isEmpty())
        return QStringLiteral("Не указано наименование.");
    // Bounding comes before the plan check, so the plan is checked against the seat count that is
    // actually stored.
    type.seats = qBound(MinSeats, type.seats, MaxSeats);
    type.noSeat = qBound(MinNoSeat, type.noSeat, MaxNoSeat);
    if (!type.layout.trimmed().isEmpty()) {
        QString problem;
        const std::optional<SeatLayout::Layout> plan = SeatLayout::fromText(type.layout, &problem);
        if (!plan)
            return problem;
        problem = SeatLayout::check(*plan, type.seats);
        if (!problem.isEmpty())
            return problem;
        // Writing the plan back through toText normalises it: a lowercase "п" or extra blanks come
        // back in the standard form.
        type.layout = *plan == SeatLayout::generated(type.seats) ? QString() : SeatLayout::toText(*plan);
    } else {
        type.layout.clear();
    }
    const bool create = type.id == 0;
    // Name uniqueness is checked for new types only.
    if (create && find(db, type.name))
        return QStringLiteral("Тип транспорта с данным наименованием уже существует.");
    const bool hasColumn = db.columnExists(QStringLiteral("ТС"), kLayoutColumn);
    // Without the column, a type still saves as long as it has no plan of its own; a plan equal to
    // the generated one was already emptied above.
    if (!hasColumn && !type.layout.isEmpty())
        return QStringLiteral("Схему салона некуда сохранить: в базе данных нет столбца "
                              "ТС.СхемаСалона, и добавить его при открытии не удалось (нет прав на "
                              "изменение таблиц или файл только для чтения). Сохраните тип с "
                              "типовой схемой или попросите администратора открыть базу программой "
                              "с правами на её изменение.");
    const QString layoutSet = hasColumn ? QStringLiteral(", СхемаСалона = :СхемаСалона") : QString();
    Statement q(db, create ? QStringLiteral("INSERT INTO ТС (ТипТС, Мест, БезМест%1) "
                                            "VALUES (:ТипТС, :Мест, :БезМест%2) RETURNING ID")
                                 .arg(hasColumn ? QStringLiteral(", СхемаСалона") : QString(),
                                      hasColumn ? QStringLiteral(", :СхемаСалона") : QString())
                           : QStringLiteral("UPDATE ТС SET ТипТС = :ТипТС, Мест = :Мест, "
                                            "БезМест = :БезМест%1 WHERE ID = :ID")
                                 .arg(layoutSet));
    q.bind(QStringLiteral("ТипТС"), type.name)
        .bind(QStringLiteral("Мест"), type.seats)
        .bind(QStringLiteral("БезМест"), type.noSeat);
    if (hasColumn)
        q.bind(kLayoutColumn, type.layout.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(type.layout));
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
    // The count covers every type whose name matches, and is 0 when none does.
    return q.rowsAffected();
}

} // namespace VehicleTypes
