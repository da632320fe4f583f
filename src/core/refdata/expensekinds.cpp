/*
 * Keeps the Расходы table of expense kinds. Lists and lookups prefer active kinds, and "removing"
 * only sets Активно to FALSE, so rows stay referenced. save neither checks names for duplicates
 * nor touches Активно, and an edited inactive kind stays inactive.
 */
#include "expensekinds.h"

#include "db/database.h"
#include "db/statement.h"
#include "refdata.h"

namespace ExpenseKinds {

namespace {

QString byName(Database &db)
{
    return RefData::sameText(db, QStringLiteral("Расход"), QStringLiteral(":Расход"));
}

} // namespace

QStringList activeNames(Database &db)
{
    Statement q(db, QStringLiteral("SELECT Расход FROM Расходы WHERE Активно = TRUE"));
    q.exec();
    return RefData::sorted(RefData::column(q, QStringLiteral("Расход")));
}

// Among case-insensitive matches, active kinds come first, then the lowest ID, so an inactive kind
// is found only when no active one has that name.
std::optional<Kind> find(Database &db, const QString &name)
{
    // The manager lists active kinds only, so the active one is the one meant.
    Statement q(db, QStringLiteral("SELECT ID, Расход, СуммаПоУмолчанию FROM Расходы WHERE %1 "
                                   "ORDER BY CASE WHEN Активно = TRUE THEN 0 ELSE 1 END, ID")
                        .arg(byName(db)));
    q.bind(QStringLiteral("Расход"), name).exec();
    if (!q.next())
        return std::nullopt;
    return Kind{q.integer(QStringLiteral("ID")), q.text(QStringLiteral("Расход")),
                Money::fromDouble(q.number(QStringLiteral("СуммаПоУмолчанию")))};
}

QString save(Database &db, Kind &kind)
{
    kind.name = kind.name.left(NameLength);
    if (kind.name.isEmpty())
        return QStringLiteral("Не задано наименование расхода.");
    const bool create = kind.id == 0;
    Statement q(db, create ? QStringLiteral("INSERT INTO Расходы (Расход, СуммаПоУмолчанию) "
                                            "VALUES (:Расход, :СуммаПоУмолчанию) RETURNING ID")
                           : QStringLiteral("UPDATE Расходы SET Расход = :Расход, "
                                            "СуммаПоУмолчанию = :СуммаПоУмолчанию WHERE ID = :ID"));
    q.bind(QStringLiteral("Расход"), kind.name)
        .bind(QStringLiteral("СуммаПоУмолчанию"), kind.amount.toDouble());
    if (create)
        kind.id = RefData::insertReturningId(q);
    else
        q.bind(QStringLiteral("ID"), kind.id).exec();
    return {};
}

int deactivate(Database &db, const QString &name)
{
    // Every row whose name matches in any letter case becomes inactive, including rows already
    // inactive.
    Statement q(db, QStringLiteral("UPDATE Расходы SET Активно = FALSE WHERE %1").arg(byName(db)));
    q.bind(QStringLiteral("Расход"), name).exec();
    return q.rowsAffected();
}

} // namespace ExpenseKinds
