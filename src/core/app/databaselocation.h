#pragma once
// The database location dialog's rules: the path it starts with, the default path, and
// applying a new path (config.ini and the reconnection). A path is taken only when its
// database opens, so a wrong choice leaves config.ini and the connection as they were.

#include <QString>

class Database;

namespace DatabaseLocation {

// The program's folder followed by Rovanex.db.
QString defaultPath(const QString &programDir);

// What the dialog shows when it opens: config.ini's DataBasePath (Rovanex.db appended
// when it names no file), else the default path. The per-user folder is not tried.
QString initialPath(const QString &programDir);

inline QString wrongPathMessage() { return QStringLiteral("Путь к базе данных указан неверно."); }

// Refuses a path that names no file (wrongPathMessage()) or no Rovanex database (that
// message and the engine's text); otherwise writes it to config.ini and reconnects `db`
// to it. Returns an empty text on success, else the message to show.
QString apply(Database &db, const QString &programDir, const QString &path);

} // namespace DatabaseLocation
