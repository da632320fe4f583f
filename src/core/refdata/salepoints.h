#pragma once
// Sale points: a name, unique without regard to letter case, and at most one default
// point, which the sale and the shift report start from.

#include <QString>
#include <QStringList>
#include <optional>

class Database;

namespace SalePoints {

inline constexpr int NameLength = 50;

// Every sale point's name, alphabetically.
QStringList names(Database &db);

// The refusal for a name that is taken.
QString duplicateMessage();

enum class Outcome {
    Done,      // written
    Nothing,   // empty or unchanged name: nothing to do, nothing to say
    Duplicate, // the name is taken: duplicateMessage()
};

// Creates a point of that name (cut to 50 characters). `created` gets the stored name.
Outcome create(Database &db, const QString &name, QString *created = nullptr);

// Renames every point named `current` to `typed` (cut to 50 characters). A typed name
// exactly equal to the current one does nothing; one that differs only in letter case
// meets the point itself and is refused as taken.
Outcome rename(Database &db, const QString &current, const QString &typed,
               QString *renamed = nullptr);

// Makes the points of that name the default and no other, in one transaction.
void setDefault(Database &db, const QString &name);
// The default point's name, if there is one.
std::optional<QString> defaultName(Database &db);

// Deletes every point of that name; tickets keep their reference.
int remove(Database &db, const QString &name);

} // namespace SalePoints
