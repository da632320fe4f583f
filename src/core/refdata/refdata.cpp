/*
 * Gives the reference-data modules their shared helpers: case-insensitive name matching, list
 * sorting, binding text and reading back a new ID.
 */
#include "refdata.h"

#include "db/database.h"
#include "db/dberror.h"
#include "db/statement.h"

#include <QCollator>
#include <algorithm>

namespace RefData {

QString sameText(Database &db, const QString &column, const QString &param)
{
    return db.dialect().equalsIgnoringCase(column, param);
}

// stable_sort keeps the query order of names the collation treats as equal. Numeric mode puts
// "Рейс 9" before "Рейс 10".
QStringList sorted(QStringList names)
{
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    });
    return names;
}

QString text(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

// Throws DbError when the engine returns no row; otherwise it takes the first row's ID.
int insertReturningId(Statement &insert)
{
    insert.exec();
    if (!insert.next())
        throw DbError(QStringLiteral("Ядро базы данных не вернуло номер новой строки."));
    const int id = insert.integer(QStringLiteral("ID"));
    // Read to the end: the engine finishes the statement there, so a transaction
    // around it can commit.
    while (insert.next()) {
    }
    return id;
}

QStringList column(Statement &select, const QString &name)
{
    QStringList list;
    while (select.next())
        list << select.text(name);
    return list;
}

} // namespace RefData
