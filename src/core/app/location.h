#pragma once
// Where the database is: config.ini's [Common] DataBasePath (a file, a folder or a
// postgresql:// URI), else the per-user data folder, else beside the program.
// Where config.ini and the installed files (list files, manuals) are looked for, and
// where settings are written: an installed program's folder (/usr/bin) holds neither,
// so the per-user and system-wide folders of the desktop follow it.

#include <QString>
#include <QStringList>

namespace Location {

inline constexpr char16_t kFileName[] = u"Rovanex.db";
inline constexpr char16_t kManualPdf[] = u"Rovanex_инструкция.pdf";
inline constexpr char16_t kManualDoc[] = u"Rovanex_инструкция.doc";

// Every file the program looks for through findDataFile(): the three list files and the
// two manuals. An installation provides them all.
QStringList dataFileNames();

// The program's folder and the per-user data folder (~/.local/share).
QString programDir();
QString userDataDir();

// Where config.ini is looked for, in this order: beside the program, the per-user
// settings folder ($XDG_CONFIG_HOME, ~/.config) and the system-wide ones
// ($XDG_CONFIG_DIRS, /etc/xdg), each with a "Rovanex" subfolder.
QStringList configFiles(const QString &programDir);
// The config.ini in force: the first of configFiles() that exists, else the one
// beside the program.
QString configPath(const QString &programDir);
// Where settings are written: the first of configFiles() this user may write (an
// existing writable file, or a missing one whose folder can be made and written).
// Empty when there is none.
QString writableConfigPath(const QString &programDir);

// Where installed files (Документы.txt, Остановки.txt, Услуги.txt, the manuals) are
// looked for, in this order: beside the program, the per-user data folder's "Rovanex"
// subfolder, and the installation's shared folder (/usr/share/rovanex for /usr/bin).
QStringList dataDirs(const QString &programDir, const QString &userDataDir);
// The first existing file of that name in dataDirs(); empty when there is none.
QString findDataFile(const QString &name, const QString &programDir, const QString &userDataDir);
QString findDataFile(const QString &name);

// config.ini's [Common] DataBasePath as written, or why the file cannot be read.
struct Configured
{
    bool ok = true;
    QString value;   // trimmed; empty when absent
    QString message; // when !ok: names the file and ends with the program closing
};
Configured readConfigured(const QString &programDir);

// Writes DataBasePath into writableConfigPath(), keeping that file's other settings and
// making its folder when needed. The one place that writes config.ini. Refuses, writing
// nothing, when a config.ini this user may not write stands before that place (it would
// still be the one read). Returns an empty text, or a message saying what went wrong.
QString writeConfigured(const QString &programDir, const QString &value);

struct Result
{
    enum Kind { Found, NotFound, BadConfig } kind = NotFound;
    QString path;    // the candidate that was found (or, when not found, looked for)
    QString message; // for NotFound and BadConfig
    int exitCode() const { return kind == Found ? 0 : 1; }
};

// The start-up search. Reads config.ini only; writes nothing.
Result find(const QString &programDir, const QString &userDataDir);

// The two-line message shown when no database file is found.
QString notFoundMessage();

// The folder that hides `path` from this user: the nearest existing folder above it
// when it may not be looked into (so whether the file is there cannot be known);
// empty when there is none.
QString inaccessibleFolder(const QString &path);
// The message shown when the database file cannot be seen for such a folder.
QString inaccessibleFolderMessage(const QString &folder);

} // namespace Location
