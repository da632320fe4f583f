#pragma once
// The plain-text lists beside the program (document kinds, stops, services, the
// routes' own stop files): one entry per line, blank lines included, in file order.
// Old Windows files are Windows-1251 without a byte-order mark, Linux users write
// UTF-8 without one: a BOM decides first, then valid UTF-8, else Windows-1251.

#include <QString>
#include <QStringList>

class QByteArray;

class ListFile
{
public:
    struct Result
    {
        QStringList lines;
        QString error; // empty when the file was read; a Russian sentence otherwise
        bool ok() const { return error.isEmpty(); }
    };

    // The entries of a file's bytes. A final line break ends the last entry and adds
    // no empty one; "\r\n", "\n" and "\r" all end a line.
    static QStringList decode(const QByteArray &bytes);

    // Reads a list file by its path.
    static Result read(const QString &path);

    // Where the list file of that name is: the first found of beside the program, the
    // per-user data folder and the installation's shared folder (Location::findDataFile);
    // beside the program when it is nowhere.
    static QString find(const QString &fileName);

    // Reads a list by file name from where find() points. A file that is missing or
    // unreadable gives an empty list and is noted once per name for the start-up
    // report (takeProblems()).
    static QStringList load(const QString &fileName);
    // The notes of load() since the last call, one sentence each, and forgets them.
    static QStringList takeProblems();
};
