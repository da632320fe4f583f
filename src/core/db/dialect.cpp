#include "dialect.h"

QString Dialect::equalsIgnoringCase(const QString &column, const QString &param) const
{
    // Both engines get a lower() that folds Cyrillic (see the SQLite dialect).
    return QStringLiteral("lower(%1) = lower(%2)").arg(column, param);
}

QString Dialect::containsIgnoringCase(const QString &column, const QString &param) const
{
    return QStringLiteral("lower(%1) LIKE lower('%' || %2 || '%')").arg(column, param);
}
