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
