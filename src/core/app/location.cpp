#include "location.h"

#include "db/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace Location {

QString programDir() { return QCoreApplication::applicationDirPath(); }

QString userDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString configPath(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("config.ini"));
}

QString notFoundMessage()
{
    return QStringLiteral("Не найден файл базы данных \"%1\".\nПрограмма будет закрыта.")
        .arg(QString::fromUtf16(kFileName));
}

Result find(const QString &programDir, const QString &userDataDir)
{
    const QString fileName = QString::fromUtf16(kFileName);
    Result r;
    QString value;
    const QString ini = configPath(programDir);
    const QFileInfo iniInfo(ini);
    if (iniInfo.exists()) {
        if (iniInfo.isDir() || !iniInfo.isReadable()) {
            r.kind = Result::BadConfig;
            r.message = QStringLiteral("Не удаётся прочитать файл настроек %1.\nПрограмма будет закрыта.")
                            .arg(QDir::toNativeSeparators(ini));
            return r;
        }
        QSettings settings(ini, QSettings::IniFormat);
        value = settings.value(QStringLiteral("Common/DataBasePath")).toString().trimmed();
        if (settings.status() != QSettings::NoError || value.contains(QChar(0))
            || value.contains(u'\uFFFD')) {
            r.kind = Result::BadConfig;
            r.message = QStringLiteral("Файл настроек %1 повреждён: не удаётся прочитать путь к базе "
                                       "данных.\nПрограмма будет закрыта.")
                            .arg(QDir::toNativeSeparators(ini));
            return r;
        }
    }

    if (value.isEmpty()) {
        r.path = QDir(userDataDir).filePath(QStringLiteral("Rovanex/") + fileName);
        if (!QFileInfo::exists(r.path))
            r.path = QDir(programDir).filePath(fileName);
    } else if (Database::isServerLocation(value)) {
        r.kind = Result::Found;
        r.path = value;
        return r;
    } else if (value.contains(fileName)) {
        r.path = value;
    } else if (QFileInfo(value).isDir()) {
        // A folder, with or without the closing separator.
        r.path = QDir(value).filePath(fileName);
    } else {
        r.path = value + fileName;
    }

    if (!QFileInfo::exists(r.path)) {
        r.kind = Result::NotFound;
        r.message = notFoundMessage();
        return r;
    }
    r.kind = Result::Found;
    return r;
}

} // namespace Location
