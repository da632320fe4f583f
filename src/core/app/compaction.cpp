/*
 * Compacts the connected database. A server location only gets VACUUM ANALYZE. A file is vacuumed
 * into a temporary file in its own folder, given the original's permissions and forced to disk.
 * Only then is the connection closed and the copy renamed over the original. Failures up to the
 * flush throw at once and leave the connection untouched; after the close, the path is reopened
 * before any rename error is thrown.
 */
#include "compaction.h"

#include "db/database.h"
#include "db/dberror.h"
#include "db/statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString failed(const QString &what)
{
    return QStringLiteral("Не удалось сжать базу данных: %1\nИсходный файл не изменён.").arg(what);
}

// The data reaches the disk before the rename makes it the database.
bool flush(const QString &path, bool directory)
{
    // A folder can only be opened read-only; fsync on its descriptor makes the rename's new
    // directory entry durable.
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY : O_RDWR);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

namespace Compaction {

void run(Database &db)
{
    if (Database::isServerLocation(db.location())) {
        db.execRaw(QStringLiteral("VACUUM ANALYZE"));
        return;
    }
    const QString path = db.location();
    const QFileInfo info(path);
    // A name the system gives, in the database's folder, so the rename stays on one disk.
    QTemporaryFile copy(info.absoluteDir().filePath(info.fileName() + QStringLiteral(".compact-XXXXXX")));
    if (!copy.open())
        throw DbError(failed(QStringLiteral("не удаётся создать временный файл в папке %1 (%2).")
                                 .arg(QDir::toNativeSeparators(info.absolutePath()), copy.errorString())));
    copy.close(); // VACUUM INTO writes into an empty file
    const QString copyPath = copy.fileName();
    // Until setAutoRemove(false), the QTemporaryFile destructor deletes the partial copy whenever
    // a throw leaves this function.
    try {
        Statement vacuum(db, QStringLiteral("VACUUM INTO :Файл"));
        vacuum.bind(QStringLiteral("Файл"), copyPath).exec();
    } catch (const DbError &e) {
        throw DbError(failed(e.message()));
    }
    // QTemporaryFile creates owner-only files; copying the original's bits keeps the replaced
    // database as reachable as before.
    QFile::setPermissions(copyPath, QFile::permissions(path));
    if (!flush(copyPath, false))
        throw DbError(failed(QStringLiteral("не удаётся записать копию на диск (%1).").arg(systemError())));

    db.close();
    const bool renamed = std::rename(QFile::encodeName(copyPath).constData(),
                                     QFile::encodeName(path).constData()) == 0;
    // errno is read here, before reopen() runs, because any call made there may overwrite it.
    const QString renameError = renamed ? QString() : systemError();
    if (renamed) {
        copy.setAutoRemove(false);
        flush(info.absolutePath(), true);
    }
    db.reopen(path);
    if (!renamed)
        throw DbError(failed(QStringLiteral("не удаётся заменить файл сжатой копией (%1).").arg(renameError)));
}

} // namespace Compaction
