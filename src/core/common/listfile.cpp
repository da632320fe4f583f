/*
 * Reads the program's text list files and splits them into lines, whatever their encoding. read()
 * opens a path and passes its bytes to decode(), which picks the encoding in toText() and splits
 * on line ends. load() combines find() and read() and collects each file name's first error in a
 * process-wide list that takeProblems() hands over and clears.
 */
#include "listfile.h"

#include "app/location.h"
#include "codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>


namespace {

QString fromWindows1251(const QByteArray &bytes)
{
    return CodePage::decode(bytes, "WINDOWS-1251");
}

QString toText(const QByteArray &bytes)
{
    // A byte-order mark is dropped before decoding, so it never becomes a character at the start
    // of the first line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringConverter::Utf16LE);
        return d(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringConverter::Utf16BE);
        return d(bytes.mid(2));
    }
    // Stateless, so the error flag covers only these bytes; one invalid sequence sends the whole
    // file to Windows-1251, not just the bad part.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return fromWindows1251(bytes);
}

QSet<QString> &noted()
{
    static QSet<QString> names;
    return names;
}

QStringList &problems()
{
    static QStringList list;
    return list;
}

} // namespace

QStringList ListFile::decode(const QByteArray &bytes)
{
    const QString text = toText(bytes);
    QStringList lines;
    if (text.isEmpty())
        return lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Example: "a\r\nb\n\nc" gives "a", "b", "" and "c"; the \r\n pair ends one line, not two.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last line end becomes the last entry; when the text ends with a line end,
    // nothing more is added.
    if (start < n)
        lines << text.mid(start);
    return lines;
}

ListFile::Result ListFile::read(const QString &path)
{
    Result r;
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.exists()) {
        r.error = QStringLiteral("Не найден файл списка «%1» (%2). Список останется пустым; "
                                 "положите файл рядом с программой или в папку %3 и "
                                 "перезапустите её.")
                      .arg(name, QDir::toNativeSeparators(path),
                           QDir::toNativeSeparators(Location::userDataDir() +
                                                    QStringLiteral("/Rovanex")));
        return r;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("Не удалось прочитать файл списка «%1» (%2): %3. Список "
                                 "останется пустым; проверьте права на файл и перезапустите "
                                 "программу.")
                      .arg(name, QDir::toNativeSeparators(path), f.errorString());
        return r;
    }
    r.lines = decode(f.readAll());
    return r;
}

QString ListFile::find(const QString &fileName)
{
    // Beside the program, the per-user data folder, the installation's shared folder.
    const QString found = Location::findDataFile(fileName);
    if (!found.isEmpty())
        return found;
    // Missing everywhere: the message names the first place it belongs.
    return QDir(Location::programDir()).filePath(fileName);
}

QStringList ListFile::load(const QString &fileName)
{
    const Result r = read(find(fileName));
    // Noted by file name, not by path, and never forgotten: once a name is noted, later failures
    // add nothing, even after takeProblems().
    if (!r.ok() && !noted().contains(fileName)) {
        noted().insert(fileName);
        problems() << r.error;
    }
    return r.lines;
}

QStringList ListFile::takeProblems()
{
    QStringList taken;
    // Swapping leaves the stored list empty for the next round of notes.
    taken.swap(problems());
    return taken;
}
