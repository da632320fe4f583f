/*
 * Keeps the ТочкиПродаж table of sale point names: a sorted list, create and rename under a name
 * check, one default, and delete by name. Create and rename share taken(), which looks for a row
 * whose Точка matches under the comparison RefData::sameText builds for the database. Both run
 * that check and their write in one transaction, committed only after the write, and return an
 * Outcome that tells the caller whether to show duplicateMessage().
 */
#include "salepoints.h"

#include "db/database.h"
#include "db/statement.h"
#include "refdata.h"

namespace SalePoints {

namespace {

// True when at least one row matches; the name travels as a bound parameter, and only the
// comparison is spliced into the query text.
bool taken(Database &db, const QString &name)
{
    Statement q(db, QStringLiteral("SELECT ID FROM ТочкиПродаж WHERE %1")
                        .arg(RefData::sameText(db, QStringLiteral("Точка"), QStringLiteral(":Точка"))));
    q.bind(QStringLiteral("Точка"), name).exec();
    return q.next();
}

} // namespace

QStringList names(Database &db)
{
    Statement q(db, QStringLiteral("SELECT Точка FROM ТочкиПродаж"));
    q.exec();
    return RefData::sorted(RefData::column(q, QStringLiteral("Точка")));
}

QString duplicateMessage() { return QStringLiteral("Точка с данным названием уже существует!"); }

Outcome create(Database &db, const QString &typed, QString *created)
{
    // An empty name returns before any query, so no transaction is opened.
    if (typed.isEmpty())
        return Outcome::Nothing;
    // Cut before the check, so a long name cannot slip past it and store a duplicate.
    const QString name = typed.left(NameLength);
    Database::Transaction tx(db);
    if (taken(db, name))
        return Outcome::Duplicate;
    Statement q(db, QStringLiteral("INSERT INTO ТочкиПродаж (Точка) VALUES (:Точка)"));
    q.bind(QStringLiteral("Точка"), name).exec();
    tx.commit();
    if (created)
        *created = name;
    return Outcome::Done;
}

Outcome rename(Database &db, const QString &current, const QString &typed, QString *renamed)
{
    if (typed.isEmpty() || typed == current)
        return Outcome::Nothing;
    const QString name = typed.left(NameLength);
    Database::Transaction tx(db);
    // The check sees the already cut name, so 60 typed characters whose first 50 match an existing
    // point are refused.
    if (taken(db, name))
        return Outcome::Duplicate;
    Statement q(db, QStringLiteral("UPDATE ТочкиПродаж SET Точка = :Точка WHERE %1")
                        .arg(RefData::sameText(db, QStringLiteral("Точка"), QStringLiteral(":Текущая"))));
    q.bind(QStringLiteral("Точка"), name).bind(QStringLiteral("Текущая"), current).exec();
    tx.commit();
    if (renamed)
        *renamed = name;
    return Outcome::Done;
}

void setDefault(Database &db, const QString &name)
{
    Database::Transaction tx(db);
    Statement clear(db, QStringLiteral("UPDATE ТочкиПродаж SET Умолчание = FALSE"));
    clear.exec();
    // Every row matching the name is flagged, so duplicate names can leave more than one default.
    Statement set(db, QStringLiteral("UPDATE ТочкиПродаж SET Умолчание = TRUE WHERE %1")
                          .arg(RefData::sameText(db, QStringLiteral("Точка"), QStringLiteral(":Точка"))));
    set.bind(QStringLiteral("Точка"), name).exec();
    tx.commit();
}

std::optional<QString> defaultName(Database &db)
{
    // ORDER BY ID makes the answer stable when several rows are flagged: the lowest ID wins.
    Statement q(db, QStringLiteral("SELECT Точка FROM ТочкиПродаж WHERE Умолчание = TRUE ORDER BY ID"));
    q.exec();
    if (!q.next())
        return std::nullopt;
    return q.text(QStringLiteral("Точка"));
}

int remove(Database &db, const QString &name)
{
    Statement q(db, QStringLiteral("DELETE FROM ТочкиПродаж WHERE %1")
                        .arg(RefData::sameText(db, QStringLiteral("Точка"), QStringLiteral(":Точка"))));
    q.bind(QStringLiteral("Точка"), name).exec();
    // 0 means no point of that name remained to delete.
    return q.rowsAffected();
}

} // namespace SalePoints
