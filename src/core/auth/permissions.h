#pragma once
// Permission keys, their captions and groups, and which keys a status denies.
// A key is denied when the status has a row for it whose Изменение is False;
// no row, or Изменение True, allows it.

#include <QSet>
#include <QString>
#include <vector>

class Database;

struct PermissionKey
{
    QString key;
    QString caption;
    QString group;
};

namespace Permissions {

const std::vector<PermissionKey> &keys();
bool isKnownKey(const QString &key);

// Keys of the table that the status denies (unknown keys are dropped).
QSet<QString> deniedKeys(Database &db, int statusId);

// The menu "Управление" goes when all three of its guarded keys are denied.
bool removesAdministrationMenu(const QSet<QString> &denied);

} // namespace Permissions
