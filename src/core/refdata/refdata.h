#pragma once
// What every reference-data statement shares: names compared without regard to
// letter case (Cyrillic too) through the dialect, the alphabetical order of the
// managers' name lists, text bound as text (never Null) and the new row's ID as the
// engine gave it.

#include <QString>
#include <QStringList>

class Database;
class Statement;

namespace RefData {

// "column = :param" ignoring letter case on either engine.
QString sameText(Database &db, const QString &column, const QString &param);

// The managers' alphabetical order: by the Russian collation, ignoring letter case.
QStringList sorted(QStringList names);

// Empty text stays empty text in the database rather than Null.
QString text(const QString &s);

// Runs an "INSERT ... RETURNING ID" and gives that ID.
int insertReturningId(Statement &insert);

// The names of a one-column result, in the order returned.
QStringList column(Statement &select, const QString &name);

} // namespace RefData
