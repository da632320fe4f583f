#pragma once
// Where the database is: config.ini's [Common] DataBasePath (a file, a folder or a
// postgresql:// URI), else the per-user data folder, else beside the program.

#include <QString>

namespace Location {

inline constexpr char16_t kFileName[] = u"Rovanex.db";

// The program's folder and the per-user data folder (~/.local/share).
QString programDir();
QString userDataDir();
QString configPath(const QString &programDir);

// config.ini's [Common] DataBasePath as written, or why the file cannot be read.
struct Configured
{
    bool ok = true;
    QString value;   // trimmed; empty when absent
    QString message; // when !ok: names the file and ends with the program closing
};
Configured readConfigured(const QString &programDir);

// Writes DataBasePath into config.ini, keeping the file's other settings. The one place
// that writes config.ini. Returns an empty text, or a message saying what went wrong.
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

} // namespace Location
