/*
 * Reads and writes one text value of Константы, picked by its Константа key; neither function adds
 * a row, so only keys already present can be saved.
 */
#include "fees.h"

#include "db/database.h"
#include "db/statement.h"

namespace Fees {

QString read(Database &db, const QString &key)
{
    Statement q(db, QStringLiteral("SELECT Значение FROM Константы WHERE Константа = :Константа"));
    q.bind(QStringLiteral("Константа"), key).exec();
    // A key without a row reads as an empty string, the same as a stored empty value.
    return q.next() ? q.text(QStringLiteral("Значение")) : QString();
}

bool write(Database &db, const QString &key, const QString &text)
{
    Statement q(db, QStringLiteral(
                        "UPDATE Константы SET Значение = :Значение WHERE Константа = :Константа"));
    q.bind(QStringLiteral("Значение"), text).bind(QStringLiteral("Константа"), key).exec();
    return q.rowsAffected() > 0;
}

} // namespace Fees
