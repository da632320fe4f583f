/*
 * Decides the path the location dialog starts from and commits a new one. apply() works in a fixed
 * order: trim and check the path, open it once through openRovanexDatabase with a throwaway
 * connection, write config.ini, then reopen the shared connection. Each refusal returns a message
 * with nothing changed. A failed reopen restores config.ini and the former connection.
 */
#include "databaselocation.h"

#include "connect.h"
#include "db/database.h"
#include "db/dberror.h"
#include "location.h"

#include <QDir>
#include <QFileInfo>

namespace DatabaseLocation {

QString defaultPath(const QString &programDir)
{
    return QDir(programDir).filePath(QString::fromUtf16(Location::kFileName));
}

QString initialPath(const QString &programDir)
{
    // A config.ini that cannot be read yields an empty value, so the dialog falls back to the
    // default path.
    const QString value = Location::readConfigured(programDir).value;
    if (value.isEmpty())
        return defaultPath(programDir);
    if (Database::isServerLocation(value) || QFileInfo(value).isFile())
        return value;
    if (QFileInfo(value).isDir())
        return QDir(value).filePath(QString::fromUtf16(Location::kFileName));
    // Neither an existing file nor a folder: the name is appended with no separator, so a missing
    // "/srv/data/" gives "/srv/data/Rovanex.db" but "/srv/data" gives "/srv/dataRovanex.db".
    return value + QString::fromUtf16(Location::kFileName);
}

QString apply(Database &db, const QString &programDir, const QString &path)
{
    const QString location = path.trimmed();
    const bool server = Database::isServerLocation(location);
    if (location.isEmpty())
        return wrongPathMessage();
    if (!server && !QFileInfo(location).isFile()) {
        const QString folder = Location::inaccessibleFolder(location);
        if (folder.isEmpty())
            return wrongPathMessage();
        return wrongPathMessage()
               + QStringLiteral("\nНет доступа к папке %1: попросите администратора открыть к ней "
                                "доступ или выберите другую папку.")
                     .arg(folder);
    }
    const QString absolute = server ? location : QFileInfo(location).absoluteFilePath();
    // Open it once before anything changes: a file that is not a Rovanex database, or a
    // server that does not answer, changes nothing.
    try {
        openRovanexDatabase(absolute);
    } catch (const DbError &e) {
        return wrongPathMessage() + u'\n' + e.message();
    }
    const QString former = db.location();
    const QString written = Location::writeConfigured(programDir, absolute);
    if (!written.isEmpty())
        return written;
    try {
        db.reopen(absolute);
    } catch (const DbError &e) {
        // Back to the former database, and config.ini with it.
        Location::writeConfigured(programDir, former);
        // If the former location fails to open as well, that DbError leaves apply() instead of a
        // message.
        db.reopen(former);
        return wrongPathMessage() + u'\n' + e.message();
    }
    return {};
}

} // namespace DatabaseLocation
