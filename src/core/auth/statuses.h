#pragma once
// Permission statuses: the list, create, rename and delete, and the permission matrix
// of one status. Names are unique ignoring letter case and at most 50 characters; a
// longer name is cut before it is compared, so the cut name is what must be unique.

#include <QHash>
#include <QString>
#include <vector>

class Database;

namespace Statuses {

inline constexpr int kMaxName = 50;

struct Entry
{
    int id = 0;
    QString name;
};

// Every status in the database's order (the user editor's choices).
std::vector<Entry> inDatabaseOrder(Database &db);
// Every status, sorted by name as a Russian reader sorts (letter case aside).
std::vector<Entry> list(Database &db);

struct NameResult
{
    enum Outcome { Done, Unchanged, Empty, Duplicate } outcome = Done;
    int id = 0;   // the created or renamed status
    QString name; // the stored name (cut to 50)
    // "Статус с данным названием уже существует!" for a duplicate, else empty.
    QString message() const;
};

// A new status without permission rows.
NameResult create(Database &db, const QString &name);
// Nothing happens for an empty name or one equal to the current name (exactly).
NameResult rename(Database &db, int id, const QString &newName);
// The status and its permission rows, in one transaction; its users keep the number.
void remove(Database &db, int id);

struct Right
{
    bool read = false;   // Чтение
    bool change = false; // Изменение
};

struct Matrix
{
    bool existing = false;      // the status has at least one permission row
    QHash<QString, Right> keys; // every stored row by key
};
Matrix read(Database &db, int id);

// Stores the boxes of the permission keys: updates the keys the status has rows for and
// inserts the others, in one transaction. Refused (false) when no box is ticked.
bool save(Database &db, int id, const QHash<QString, bool> &boxes);

inline QString emptyMessage()
{
    return QStringLiteral("Статус не содержит ни одного полномочия.");
}

} // namespace Statuses
