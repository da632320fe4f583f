#pragma once
// Kinds of trip expense with a default amount. A kind is never deleted: "Удалить"
// makes every kind of that name inactive, and trip expenses keep their reference.

#include "common/money.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;

namespace ExpenseKinds {

inline constexpr int NameLength = 255;

struct Kind
{
    int id = 0; // 0 for a new kind
    QString name;
    Money amount;
};

// The active kinds' names, alphabetically.
QStringList activeNames(Database &db);
// The kind of that name, an active one before an inactive one of the same name.
std::optional<Kind> find(Database &db, const QString &name);
// Inserts (id 0; the new kind is active) or updates by ID; names need not be unique.
// Returns the refusal message, empty when saved.
QString save(Database &db, Kind &kind);
// Makes every kind of that name inactive; returns how many rows changed.
int deactivate(Database &db, const QString &name);

} // namespace ExpenseKinds
