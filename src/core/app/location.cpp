/*
 * Locates the database, config.ini and the installed files, and reads and writes config.ini's
 * DataBasePath. Candidate lists are built in a fixed order, and each lookup takes the first
 * candidate that passes its own test: existence, writability, or being a file. readConfigured
 * checks the file both as raw bytes and through QSettings, and find() starts from its result.
 * inaccessibleFolder lets a not-found message name the folder this user cannot search.
 */
#include "location.h"

#include "db/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Binary junk is not a settings file, even where QSettings finds no fault in it.
bool isText(const QByteArray &bytes)
{
    // A NUL byte disqualifies the bytes even though it is valid UTF-8; the decoder runs only for
    // its error flag, so any invalid UTF-8 sequence fails too.
    if (bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes);
    Q_UNUSED(decoded);
    return !utf8.hasError();
}

// The DataBasePath line of [Common] as written (quotes of a quoted value removed).
QString rawValue(const QByteArray &bytes)
{
    // Section headers and the key are matched exactly, letter case included, so "[common]" opens
    // no section; the first DataBasePath inside [Common] wins, and an empty result means none.
    bool inCommon = false;
    for (const QByteArray &line : bytes.split('\n')) {
        QString l = QString::fromUtf8(line).trimmed();
        if (l.startsWith(u'\uFEFF')) // a byte-order mark, as Windows editors write
            l = l.mid(1).trimmed();
        if (l.startsWith(u'[')) {
            inCommon = l == QLatin1String("[Common]");
            continue;
        }
        const qsizetype eq = l.indexOf(u'=');
        if (!inCommon || eq < 0 || l.left(eq).trimmed() != QLatin1String("DataBasePath"))
            continue;
        // Everything after the first '=' is kept, so a path containing '=' or ',' survives; only a
        // matching pair of outer quotes is stripped, and a lone quote stays.
        QString v = l.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return {};
}

} // namespace

namespace Location {

QString programDir() { return QCoreApplication::applicationDirPath(); }

QString userDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QStringList configFiles(const QString &programDir)
{
    const QString name = QStringLiteral("config.ini");
    QStringList files{QDir(programDir).filePath(name)};
    // The per-user folder first, then the system-wide ones; the environment's
    // XDG_CONFIG_HOME and XDG_CONFIG_DIRS are honoured.
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << QDir(dir).filePath(QStringLiteral("Rovanex/") + name);
    // removeDuplicates keeps the first occurrence, so the search order holds when two locations
    // name the same file.
    files.removeDuplicates();
    return files;
}

QString configPath(const QString &programDir)
{
    const QStringList files = configFiles(programDir);
    for (const QString &f : files) {
        if (QFileInfo::exists(f))
            return f;
    }
    // With none existing, the program-folder path is returned even though it does not exist;
    // readConfigured treats that as no setting.
    return files.first();
}

QString writableConfigPath(const QString &programDir)
{
    for (const QString &f : configFiles(programDir)) {
        const QFileInfo info(f);
        if (info.exists()) {
            // An existing entry that is a folder or read-only is passed over, not written through.
            if (info.isFile() && info.isWritable())
                return f;
            continue;
        }
        // A missing file: its nearest existing folder decides whether it can be made.
        QFileInfo dir(info.absolutePath());
        // Example: for ~/.config/Rovanex/config.ini with no Rovanex folder, ~/.config decides;
        // writeConfigured's mkpath makes the rest.
        while (!dir.exists() && !dir.isRoot())
            dir.setFile(dir.absolutePath());
        if (dir.isDir() && dir.isWritable())
            return f;
    }
    return {};
}

QStringList dataFileNames()
{
    return {QStringLiteral("Документы.txt"), QStringLiteral("Остановки.txt"),
            QStringLiteral("Услуги.txt"), QString::fromUtf16(kManualPdf),
            QString::fromUtf16(kManualDoc)};
}

QStringList dataDirs(const QString &programDir, const QString &userDataDir)
{
    QStringList dirs{QDir::cleanPath(programDir)};
    // An empty per-user folder is left out rather than yielding a relative "Rovanex" entry.
    if (!userDataDir.isEmpty())
        dirs << QDir(userDataDir).filePath(QStringLiteral("Rovanex"));
    // The installation's shared folder, found from the program's own folder so that an
    // unpacked or relocated installation finds its files as well.
    dirs << QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(ROVANEX_SHARE_FROM_BIN)));
    dirs.removeDuplicates();
    return dirs;
}

QString findDataFile(const QString &name, const QString &programDir, const QString &userDataDir)
{
    for (const QString &dir : dataDirs(programDir, userDataDir)) {
        const QString path = QDir(dir).filePath(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString findDataFile(const QString &name)
{
    return findDataFile(name, programDir(), userDataDir());
}

QString notFoundMessage()
{
    return QStringLiteral("Не найден файл базы данных \"%1\".\nПрограмма будет закрыта.")
        .arg(QString::fromUtf16(kFileName));
}

QString inaccessibleFolder(const QString &path)
{
    QString dir = QFileInfo(path).absolutePath();
    // exists() is also false for a folder behind one that cannot be searched, so the walk stops at
    // the nearest folder whose entry is visible.
    while (!QFileInfo::exists(dir) && !QDir(dir).isRoot())
        dir = QFileInfo(dir).absolutePath();
    // Looking up a name inside needs the folder's search permission; ask the file system
    // itself rather than the permission bits, which say nothing for root or ACLs.
    struct stat st;
    // Example: /srv/private owned by another user with mode 0700 is visible to exists(), but stat
    // on /srv/private/. fails with EACCES, so "/srv/private" is returned; any other failure
    // returns empty.
    if (::stat(QFile::encodeName(QDir(dir).filePath(QStringLiteral("."))).constData(), &st) != 0
        && errno == EACCES)
        return QDir::toNativeSeparators(dir);
    return {};
}

QString inaccessibleFolderMessage(const QString &folder)
{
    return QStringLiteral("Не найден файл базы данных \"%1\": нет доступа к папке %2.\n"
                          "Попросите администратора открыть доступ к этой папке или укажите "
                          "другой путь к базе данных.\nПрограмма будет закрыта.")
        .arg(QString::fromUtf16(kFileName), folder);
}

Configured readConfigured(const QString &programDir)
{
    Configured c;
    const QString ini = configPath(programDir);
    const QFileInfo iniInfo(ini);
    // Having no config.ini anywhere is not an error: ok stays true and the value stays empty.
    if (!iniInfo.exists())
        return c;
    if (iniInfo.isDir() || !iniInfo.isReadable()) {
        c.ok = false;
        c.message = QStringLiteral("Не удаётся прочитать файл настроек %1.\nПрограмма будет закрыта.")
                        .arg(QDir::toNativeSeparators(ini));
        return c;
    }
    QByteArray bytes;
    QFile file(ini);
    // A failed open is not returned here; !read below turns it into the damaged-file message.
    const bool read = file.open(QIODevice::ReadOnly);
    if (read)
        bytes = file.readAll();
    QSettings settings(ini, QSettings::IniFormat);
    // Example: DataBasePath=/srv/a,b comes back from QSettings as the list ("/srv/a", "b"), so
    // rawValue rereads "/srv/a,b" from the bytes.
    const QVariant stored = settings.value(QStringLiteral("Common/DataBasePath"));
    // QSettings splits an unquoted value at commas; a folder may have a comma in its name.
    c.value = stored.metaType().id() == QMetaType::QStringList ? rawValue(bytes)
                                                               : stored.toString().trimmed();
    // The value is cleared on every refusal, so it never holds a half-read path when ok is false.
    if (!read || !isText(bytes) || settings.status() != QSettings::NoError
        || c.value.contains(QChar(0)) || c.value.contains(u'\uFFFD')) {
        c.ok = false;
        c.value.clear();
        c.message = QStringLiteral("Файл настроек %1 повреждён: не удаётся прочитать путь к базе "
                                   "данных.\nПрограмма будет закрыта.")
                        .arg(QDir::toNativeSeparators(ini));
    }
    return c;
}

QString writeConfigured(const QString &programDir, const QString &value)
{
    const QStringList files = configFiles(programDir);
    const QString target = writableConfigPath(programDir);
    const QString inForce = configPath(programDir);
    // Example: a read-only config.ini beside the program and a writable
    // ~/.config/Rovanex/config.ini put the target at index 1, after the file in force at index 0,
    // so writing is refused.
    if (target.isEmpty() || (QFileInfo::exists(inForce) && files.indexOf(target) > files.indexOf(inForce))) {
        // Nowhere to write, or the file read at start is one this user may not change.
        const QString blocking = QFileInfo::exists(inForce) ? inForce : files.first();
        return QStringLiteral("Не удалось записать путь к базе данных: файл настроек %1 недоступен "
                              "для записи. Попросите администратора изменить путь в этом файле.")
            .arg(QDir::toNativeSeparators(blocking));
    }
    const QString native = QDir::toNativeSeparators(target);
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return QStringLiteral("Не удалось создать папку для файла настроек %1. Проверьте права на "
                              "папку.")
            .arg(native);
    QSettings settings(target, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Common/DataBasePath"), value);
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return {};
    return QStringLiteral("Не удалось записать путь к базе данных в файл настроек %1. Проверьте, "
                          "что файл и папка доступны для записи.")
        .arg(native);
}

Result find(const QString &programDir, const QString &userDataDir)
{
    const QString fileName = QString::fromUtf16(kFileName);
    Result r;
    const Configured configured = readConfigured(programDir);
    if (!configured.ok) {
        r.kind = Result::BadConfig;
        r.message = configured.message;
        return r;
    }
    const QString value = configured.value;

    // A folder this user may not look into is named, whichever candidate it hid.
    QString hidden;
    if (value.isEmpty()) {
        // With no setting, the per-user Rovanex folder is tried first; a folder hiding it is
        // remembered before falling back to the program folder.
        r.path = QDir(userDataDir).filePath(QStringLiteral("Rovanex/") + fileName);
        if (!QFileInfo::exists(r.path)) {
            hidden = inaccessibleFolder(r.path);
            r.path = QDir(programDir).filePath(fileName);
        }
    } else if (Database::isServerLocation(value)) {
        r.kind = Result::Found;
        r.path = value;
        return r;
    } else if (value.contains(fileName)) {
        // The file name appearing anywhere in the value, even inside a folder name, makes the
        // value be used as given.
        r.path = value;
    } else if (QFileInfo(value).isDir()) {
        // A folder, with or without the closing separator.
        r.path = QDir(value).filePath(fileName);
    } else {
        r.path = value + fileName;
    }

    if (!QFileInfo::exists(r.path)) {
        // A folder hiding the final candidate replaces the one remembered for the per-user
        // candidate.
        if (const QString folder = inaccessibleFolder(r.path); !folder.isEmpty())
            hidden = folder;
        r.kind = Result::NotFound;
        r.message = hidden.isEmpty() ? notFoundMessage() : inaccessibleFolderMessage(hidden);
        return r;
    }
    // Found means only that something exists at the path; whether it is a file or a database is
    // not tested here.
    r.kind = Result::Found;
    return r;
}

} // namespace Location
