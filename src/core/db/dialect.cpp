#include "dialect.h"

#include "rowcursor.h"

QString Dialect::equalsIgnoringCase(const QString &column, const QString &param) const
{
    // Both engines get a lower() that folds Cyrillic (see the SQLite dialect).
    return QStringLiteral("lower(%1) = lower(%2)").arg(column, param);
}

QString Dialect::containsIgnoringCase(const QString &column, const QString &param) const
{
    // "Contains" means the typed text itself: a typed %, _ or \ is a character to
    // find, not a wildcard, so it is escaped before it becomes part of the pattern.
    return QStringLiteral("lower(%1) LIKE ('%' || replace(replace(replace(lower(%2), '\\', "
                          "'\\\\'), '%', '\\%'), '_', '\\_') || '%') ESCAPE '\\'")
        .arg(column, param);
}

std::unique_ptr<RowCursor> Dialect::openCursor(QSqlDatabase &, const QString &,
                                               const QVariantList &) const
{
    return nullptr;
}

QString Dialect::counterStatement(const QString &increment, const QString &digitsOnly)
{
    // Only a number whose successor still fits in 64 bits is advanced: a counter never
    // wraps or restarts. Leading zeros do not count towards the 19 digits.
    const QString value = QStringLiteral("trim(Значение)");
    const QString significant = QStringLiteral("ltrim(trim(Значение), '0')");
    return QStringLiteral("UPDATE Константы SET Значение = %1 WHERE Константа = :Константа "
                          "AND %2 <> '' AND %3 AND (length(%4) < 19 OR (length(%4) = 19 "
                          "AND %4 < '9223372036854775807')) RETURNING Значение")
        .arg(increment.arg(value), value, digitsOnly.arg(value), significant);
}
