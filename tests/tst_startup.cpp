#include "app/location.h"
#include "app/prompt.h"
#include "app/startup.h"
#include "auth/tloginform.h"
#include "db/database.h"
#include "db/schema.h"
#include "db/statement.h"
#include "register/tmainform.h"
#include "ordinaryuser.h"
#include "recordingprompt.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QUrl>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

const bool kOffscreen = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}();

const QString kNotFound = QStringLiteral("Не найден файл базы данных \"Rovanex.db\".\n"
                                         "Программа будет закрыта.");

// A program folder, a per-user data folder, the per-user and system-wide settings
// folders ({home}, {sys}: the environment points the desktop's folders there) and room
// for databases elsewhere.
struct Sandbox
{
    QTemporaryDir root;
    QString prog() const { return root.filePath(QStringLiteral("program")); }
    QString user() const { return root.filePath(QStringLiteral("userdata")); }
    QString home() const { return root.filePath(QStringLiteral("home-config")); }
    QString sys() const { return root.filePath(QStringLiteral("etc-xdg")); }
    QString config() const { return prog() + QStringLiteral("/config.ini"); }

    Sandbox()
    {
        QDir().mkpath(prog());
        QDir().mkpath(user());
        QDir().mkpath(home());
        QDir().mkpath(sys());
        qputenv("XDG_CONFIG_HOME", home().toUtf8());
        qputenv("XDG_CONFIG_DIRS", sys().toUtf8());
    }

    QString expand(QString s) const
    {
        return s.replace(QStringLiteral("{prog}"), prog())
            .replace(QStringLiteral("{user}"), user())
            .replace(QStringLiteral("{home}"), home())
            .replace(QStringLiteral("{sys}"), sys())
            .replace(QStringLiteral("{root}"), root.path());
    }

    // A path ending in "/" makes a folder, anything else a file with these bytes.
    void make(const QString &pattern, const QByteArray &bytes = {}) const
    {
        const QString path = expand(pattern);
        if (path.endsWith(u'/')) {
            QDir().mkpath(path);
            return;
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray junk(int size)
{
    QByteArray b(size, '\0');
    QRandomGenerator rng(4711);
    for (char &c : b)
        c = char(rng.bounded(256));
    return b;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(kOffscreen);
        Prompt::setInstance(&m_prompt);
    }
    void cleanupTestCase() { Prompt::setInstance(nullptr); }
    void init() { m_prompt.messages.clear(); }

    void search_data()
    {
        QTest::addColumn<QString>("config"); // empty: no config.ini
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("found");

        const QString perUser = QStringLiteral("{user}/Rovanex/Rovanex.db");
        const QString beside = QStringLiteral("{prog}/Rovanex.db");
        QTest::newRow("no config: per-user file first")
            << QString() << QStringList{perUser, beside} << perUser << true;
        QTest::newRow("no config: file beside the program")
            << QString() << QStringList{beside} << beside << true;
        QTest::newRow("config without the key")
            << QStringLiteral("[Common]\nOther=1\n") << QStringList{beside} << beside << true;
        QTest::newRow("empty DataBasePath") << QStringLiteral("[Common]\nDataBasePath=\n")
                                            << QStringList{perUser, beside} << perUser << true;
        QTest::newRow("folder with trailing separator")
            << QStringLiteral("[Common]\nDataBasePath={root}/Данные/\n")
            << QStringList{QStringLiteral("{root}/Данные/Rovanex.db"), perUser}
            << QStringLiteral("{root}/Данные/Rovanex.db") << true;
        QTest::newRow("folder without trailing separator")
            << QStringLiteral("[Common]\nDataBasePath={root}/Данные\n")
            << QStringList{QStringLiteral("{root}/Данные/Rovanex.db"), perUser}
            << QStringLiteral("{root}/Данные/Rovanex.db") << true;
        QTest::newRow("full path to the file")
            << QStringLiteral("[Common]\nDataBasePath={root}/Данные/Rovanex.db\n")
            << QStringList{QStringLiteral("{root}/Данные/Rovanex.db"), perUser}
            << QStringLiteral("{root}/Данные/Rovanex.db") << true;
        QTest::newRow("folder name with a comma")
            << QStringLiteral("[Common]\nDataBasePath={root}/Касса, резерв/\n")
            << QStringList{QStringLiteral("{root}/Касса, резерв/Rovanex.db"), perUser}
            << QStringLiteral("{root}/Касса, резерв/Rovanex.db") << true;
        QTest::newRow("config with a byte-order mark, CRLF and a comma")
            << QStringLiteral("\uFEFF[Common]\r\nDataBasePath={root}/Касса, резерв\r\n")
            << QStringList{QStringLiteral("{root}/Касса, резерв/Rovanex.db"), perUser}
            << QStringLiteral("{root}/Касса, резерв/Rovanex.db") << true;
        QTest::newRow("file named differently gets the name appended")
            << QStringLiteral("[Common]\nDataBasePath={root}/Данные/касса.db\n")
            << QStringList{QStringLiteral("{root}/Данные/касса.db"), perUser, beside}
            << QStringLiteral("{root}/Данные/касса.dbRovanex.db") << false;
        QTest::newRow("the name in other letter case is another name")
            << QStringLiteral("[Common]\nDataBasePath={root}/Данные/rovanex.db\n")
            << QStringList{QStringLiteral("{root}/Данные/rovanex.db"), perUser}
            << QStringLiteral("{root}/Данные/rovanex.dbRovanex.db") << false;
        QTest::newRow("configured Rovanex.db that does not exist")
            << QStringLiteral("[Common]\nDataBasePath={root}/Нет/Rovanex.db\n")
            << QStringList{perUser, beside} << QStringLiteral("{root}/Нет/Rovanex.db") << false;
        QTest::newRow("postgresql URI passes through")
            << QStringLiteral("[Common]\nDataBasePath=postgresql://kassa@server:5433/rovanex\n")
            << QStringList{perUser} << QStringLiteral("postgresql://kassa@server:5433/rovanex")
            << true;
        QTest::newRow("nothing found") << QString() << QStringList{} << beside << false;
    }

    void search()
    {
        QFETCH(QString, config);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        QFETCH(bool, found);
        Sandbox box;
        for (const QString &f : files)
            box.make(f);
        if (!config.isEmpty())
            box.make(QStringLiteral("{prog}/config.ini"), box.expand(config).toUtf8());
        const QByteArray configBefore = fileBytes(box.config());

        const Location::Result r = Location::find(box.prog(), box.user());
        QCOMPARE(r.path, box.expand(expected));
        QCOMPARE(r.kind, found ? Location::Result::Found : Location::Result::NotFound);
        if (found) {
            QCOMPARE(r.exitCode(), 0);
        } else {
            QVERIFY(r.exitCode() != 0);
            QCOMPARE(r.message, kNotFound);
        }
        // The search only reads.
        QCOMPARE(fileBytes(box.config()), configBefore);
        QCOMPARE(QFileInfo::exists(box.config()), !config.isEmpty());
    }

    // config.ini beside the program comes first, then the per-user settings folder,
    // then the system-wide one; the first that exists is the one read.
    void configOrder_data()
    {
        QTest::addColumn<QStringList>("configs"); // where a config.ini exists
        QTest::addColumn<QString>("expected");
        const QString prog = QStringLiteral("{prog}/config.ini");
        const QString home = QStringLiteral("{home}/Rovanex/config.ini");
        const QString sys = QStringLiteral("{sys}/Rovanex/config.ini");
        QTest::newRow("system-wide only") << QStringList{sys} << sys;
        QTest::newRow("per-user before system-wide") << QStringList{home, sys} << home;
        QTest::newRow("beside the program before both") << QStringList{prog, home, sys} << prog;
        QTest::newRow("beside the program before system-wide") << QStringList{prog, sys} << prog;
        QTest::newRow("none: the default search") << QStringList{} << QString();
    }

    void configOrder()
    {
        QFETCH(QStringList, configs);
        QFETCH(QString, expected);
        Sandbox box;
        // Each config.ini names a folder of its own, each holding a database.
        for (const QString &c : configs) {
            const QString folder = box.expand(QStringLiteral("{root}/db-") +
                                              QString::number(qHash(c)) + u'/');
            box.make(folder + QStringLiteral("Rovanex.db"));
            box.make(c, (QStringLiteral("[Common]\nDataBasePath=") + folder + u'\n').toUtf8());
        }
        box.make(QStringLiteral("{user}/Rovanex/Rovanex.db"));

        const Location::Result r = Location::find(box.prog(), box.user());
        QCOMPARE(r.kind, Location::Result::Found);
        if (expected.isEmpty()) {
            QCOMPARE(Location::configPath(box.prog()), box.config());
            QCOMPARE(r.path, box.expand(QStringLiteral("{user}/Rovanex/Rovanex.db")));
        } else {
            QCOMPARE(Location::configPath(box.prog()), box.expand(expected));
            QCOMPARE(r.path, box.expand(QStringLiteral("{root}/db-") +
                                        QString::number(qHash(expected)) + QStringLiteral("/Rovanex.db")));
        }
    }

    // Settings go to the first place of that order this user may write. A settings folder
    // under a plain file can never be made, which makes a place unwritable even for root.
    void settingsWriteTarget_data()
    {
        QTest::addColumn<QStringList>("blocked"); // prog, home, sys: under a file
        QTest::addColumn<QString>("special");     // readonly: program folder read-only;
                                                  // shadowed: a folder named config.ini there
        QTest::addColumn<QString>("expected");    // empty: refused, nothing written
        const QString home = QStringLiteral("{home}/Rovanex/config.ini");
        const QString sys = QStringLiteral("{sys}/Rovanex/config.ini");
        QTest::newRow("beside the program") << QStringList{} << QString()
                                            << QStringLiteral("{prog}/config.ini");
        QTest::newRow("program folder unwritable: per-user, folder made")
            << QStringList{QStringLiteral("prog")} << QString() << home;
        QTest::newRow("program folder read-only: per-user")
            << QStringList{} << QStringLiteral("readonly") << home;
        QTest::newRow("per-user unwritable too: system-wide")
            << QStringList{QStringLiteral("prog"), QStringLiteral("home")} << QString() << sys;
        QTest::newRow("nowhere") << QStringList{QStringLiteral("prog"), QStringLiteral("home"),
                                                 QStringLiteral("sys")}
                                 << QString() << QString();
        QTest::newRow("an unwritable settings file read first: refused")
            << QStringList{} << QStringLiteral("shadowed") << QString();
    }

    void settingsWriteTarget()
    {
        QFETCH(QStringList, blocked);
        QFETCH(QString, special);
        QFETCH(QString, expected);
        if (special == QLatin1String("readonly") && ::geteuid() == 0)
            QSKIP("running as root, which writes any folder");
        Sandbox box;
        QString prog = box.prog();
        if (blocked.contains(QStringLiteral("prog"))) {
            box.make(QStringLiteral("{root}/plain"), "a file");
            prog = box.expand(QStringLiteral("{root}/plain/bin"));
        }
        for (const QString &place : {QStringLiteral("home"), QStringLiteral("sys")}) {
            if (!blocked.contains(place))
                continue;
            const QString dir = box.expand(u'{' + place + u'}');
            QDir(dir).removeRecursively();
            box.make(dir, "not a folder");
        }
        if (special == QLatin1String("shadowed"))
            box.make(QStringLiteral("{prog}/config.ini/"));
        if (special == QLatin1String("readonly"))
            QFile(prog).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString db = box.expand(QStringLiteral("{root}/Касса/Rovanex.db"));
        box.make(QStringLiteral("{root}/Касса/Rovanex.db"));

        const QString message = Location::writeConfigured(prog, db);
        QFile(prog).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ExeOwner);
        if (expected.isEmpty()) {
            // Says which file is in the way, and nothing was written anywhere.
            QVERIFY(!message.isEmpty());
            QVERIFY2(message.contains(special == QLatin1String("shadowed")
                                          ? box.config()
                                          : QDir(prog).filePath(QStringLiteral("config.ini"))),
                     qPrintable(message));
            for (const QString &f : Location::configFiles(prog))
                QVERIFY2(!QFileInfo(f).isFile(), qPrintable(f));
            return;
        }
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(Location::writableConfigPath(prog), box.expand(expected));
        QVERIFY(QFileInfo(box.expand(expected)).isFile());
        // What was written is what the next start reads.
        const Location::Result r = Location::find(prog, box.user());
        QCOMPARE(r.kind, Location::Result::Found);
        QCOMPARE(r.path, db);
    }

    // Any path a folder may have comes back unchanged from the file settings are written
    // to; other sections and keys of that file stay.
    void savedPathRoundTrip_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("Cyrillic and spaces") << QStringLiteral("{root}/Автовокзал Север/");
        QTest::newRow("comma") << QStringLiteral("{root}/Касса, резерв/");
        QTest::newRow("semicolon") << QStringLiteral("{root}/Касса;2/");
        QTest::newRow("hash") << QStringLiteral("{root}/Касса #2/");
        QTest::newRow("quotes and equals") << QStringLiteral("{root}/\"Север\" = 1/");
        QTest::newRow("backslash") << QStringLiteral("{root}/a\\b/");
    }

    void savedPathRoundTrip()
    {
        QFETCH(QString, folder);
        Sandbox box;
        box.make(folder);
        box.make(folder + QStringLiteral("Rovanex.db"));
        box.make(QStringLiteral("{prog}/config.ini"),
                 "[Common]\nDataBasePath=/old/\nOther=1\n[Printer]\nName=Kassa\n");
        const QString value = box.expand(folder);
        const QString message = Location::writeConfigured(box.prog(), value);
        QVERIFY2(message.isEmpty(), qPrintable(message));

        const Location::Result r = Location::find(box.prog(), box.user());
        QCOMPARE(r.kind, Location::Result::Found);
        QCOMPARE(r.path, value + QStringLiteral("Rovanex.db"));
        QSettings ini(box.config(), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("Common/Other")).toString(), QStringLiteral("1"));
        QCOMPARE(ini.value(QStringLiteral("Printer/Name")).toString(), QStringLiteral("Kassa"));
    }

    // List files and manuals: beside the program, then the per-user data folder, then
    // the installation's shared folder (share/rovanex beside the program's bin folder).
    void dataFileOrder_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("expected");
        const QString beside = QStringLiteral("{prog}/Услуги.txt");
        const QString user = QStringLiteral("{user}/Rovanex/Услуги.txt");
        const QString shared = QStringLiteral("{root}/share/rovanex/Услуги.txt");
        QTest::newRow("installed only") << QStringList{shared} << shared;
        QTest::newRow("per-user before installed") << QStringList{shared, user} << user;
        QTest::newRow("beside the program first") << QStringList{shared, user, beside} << beside;
        QTest::newRow("a folder of that name is no file")
            << QStringList{QStringLiteral("{prog}/Услуги.txt/"), shared} << shared;
        QTest::newRow("nowhere") << QStringList{} << QString();
    }

    void dataFileOrder()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        Sandbox box;
        for (const QString &p : present)
            box.make(p, "Пенсия\n");
        QCOMPARE(Location::findDataFile(QStringLiteral("Услуги.txt"), box.prog(), box.user()),
                 box.expand(expected));
    }

    void unreadableConfig_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: config.ini is a folder
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("binary junk") << junk(4096) << false;
        QTest::newRow("junk with a section")
            << QByteArray("[Common]\nDataBasePath=\xff\xfe\x00\x01/x\n", 30) << false;
        QTest::newRow("a folder") << QByteArray() << false;
        QTest::newRow("no read permission") << QByteArray("[Common]\nDataBasePath=/x/\n") << true;
    }

    void unreadableConfig()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, unreadable);
        if (unreadable && ::geteuid() == 0)
            QSKIP("running as root, which reads any file");
        Sandbox box;
        // A database the search would fall back to, had it ignored the broken file.
        box.make(QStringLiteral("{user}/Rovanex/Rovanex.db"));
        box.make(QStringLiteral("{prog}/Rovanex.db"));
        if (bytes.isEmpty())
            box.make(QStringLiteral("{prog}/config.ini/"));
        else
            box.make(QStringLiteral("{prog}/config.ini"), bytes);
        if (unreadable)
            QFile(box.config()).setPermissions(QFileDevice::WriteOwner);

        const Location::Result r = Location::find(box.prog(), box.user());
        QCOMPARE(r.kind, Location::Result::BadConfig);
        QVERIFY(r.exitCode() != 0);
        QVERIFY2(r.message.contains(QDir::toNativeSeparators(box.config())), qPrintable(r.message));

        RecordingPrompt &p = m_prompt;
        Startup startup;
        QCOMPARE(startup.prepare(box.prog(), box.user()), r.exitCode());
        QCOMPARE(p.messages.size(), 1);
        QCOMPARE(p.messages.at(0).text, r.message);
        QVERIFY(!startup.loginForm());
    }

    void databaseThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("nothing found") << QStringLiteral("none");
        QTest::newRow("a folder named Rovanex.db") << QStringLiteral("folder");
        QTest::newRow("random bytes") << QStringLiteral("junk");
        QTest::newRow("an empty file") << QStringLiteral("empty");
        QTest::newRow("SQLite without our tables") << QStringLiteral("foreign");
        QTest::newRow("no read permission") << QStringLiteral("unreadable");
        QTest::newRow("no access to the configured folder") << QStringLiteral("locked folder");
        QTest::newRow("no access to the per-user folder") << QStringLiteral("locked per-user");
        QTest::newRow("server that does not answer") << QStringLiteral("server");
    }

    void databaseThatCannotBeUsed()
    {
        QFETCH(QString, kind);
        Sandbox box;
        // Everyone may pass through the sandbox itself; only what a row locks is closed.
        QFile(box.root.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                              | QFile::ReadOther | QFile::ExeOther
                                              | QFile::ReadGroup | QFile::ExeGroup);
        QString locked; // a folder closed for the test, opened again at its end
        const auto reopen = qScopeGuard([&] {
            if (!locked.isEmpty())
                QFile(locked).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        const QString path = box.expand(QStringLiteral("{prog}/Rovanex.db"));
        QString named = path; // what the message must name
        if (kind == QLatin1String("folder")) {
            box.make(QStringLiteral("{prog}/Rovanex.db/"));
        } else if (kind == QLatin1String("junk")) {
            box.make(QStringLiteral("{prog}/Rovanex.db"), junk(8192));
        } else if (kind == QLatin1String("empty")) {
            box.make(QStringLiteral("{prog}/Rovanex.db"));
        } else if (kind == QLatin1String("foreign")) {
            {
                auto db =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec(
                    QStringLiteral("CREATE TABLE Склад (ID INTEGER PRIMARY KEY, Товар TEXT)")));
                QVERIFY(q.exec(QStringLiteral("INSERT INTO Склад (Товар) VALUES ('Гвозди')")));
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        } else if (kind == QLatin1String("unreadable")) {
            box.make(QStringLiteral("{prog}/Rovanex.db"), junk(100));
            QFile(path).setPermissions(QFileDevice::WriteOwner);
        } else if (kind == QLatin1String("locked folder")) {
            locked = box.expand(QStringLiteral("{root}/Закрытая"));
            box.make(QStringLiteral("{root}/Закрытая/Rovanex.db"), junk(100));
            box.make(QStringLiteral("{prog}/config.ini"),
                     box.expand(QStringLiteral("[Common]\nDataBasePath={root}/Закрытая/\n")).toUtf8());
            named = locked;
        } else if (kind == QLatin1String("locked per-user")) {
            locked = box.expand(QStringLiteral("{user}/Rovanex"));
            box.make(QStringLiteral("{user}/Rovanex/Rovanex.db"), junk(100));
            named = locked;
        } else if (kind == QLatin1String("server")) {
            // Nothing listens on port 1: refused at once.
            box.make(
                QStringLiteral("{prog}/config.ini"),
                QByteArray(
                    "[Common]\nDataBasePath=postgresql://kassa:Secret99@127.0.0.1:1/rovanex\n"));
            named = QStringLiteral("postgresql://kassa@127.0.0.1:1/rovanex");
        }
        const QByteArray before = fileBytes(path);
        if (!locked.isEmpty())
            QVERIFY(QFile(locked).setPermissions(QFileDevice::Permissions()));

        Startup startup;
        int code = 0;
        {
            AsOrdinaryUser ordinary;
            QVERIFY(ordinary.active());
            if (!locked.isEmpty() && QFileInfo::exists(locked + QStringLiteral("/Rovanex.db")))
                QSKIP("this kernel looks into a closed folder for this identity anyway");
            code = startup.prepare(box.prog(), box.user());
        }
        QVERIFY(code != 0);
        QCOMPARE(m_prompt.messages.size(), 1);
        const auto &m = m_prompt.messages.at(0);
        QCOMPARE(m.kind, QStringLiteral("error"));
        QCOMPARE(m.caption, QStringLiteral("Ошибка"));
        if (kind == QLatin1String("none"))
            QCOMPARE(m.text, kNotFound); // names the file, not the folders searched
        else if (!locked.isEmpty())
            QVERIFY2(m.text.contains(QStringLiteral("нет доступа к папке ") + locked), qPrintable(m.text));
        else
            QVERIFY2(m.text.contains(named), qPrintable(m.text));
        QVERIFY2(m.text.endsWith(QStringLiteral("Программа будет закрыта.")), qPrintable(m.text));
        QVERIFY2(!m.text.contains(QStringLiteral("Secret99")), qPrintable(m.text));
        QVERIFY(!startup.loginForm());
        QVERIFY(!startup.mainForm());
        QVERIFY(!startup.database());
        QCOMPARE(fileBytes(path), before);
        if (kind == QLatin1String("none") || kind == QLatin1String("server"))
            QVERIFY(!QFileInfo::exists(path));
    }

    void goodDatabaseCreatesTheWindows()
    {
        Sandbox box;
        QDir().mkpath(box.expand(QStringLiteral("{user}/Rovanex")));
        const QString path = box.expand(QStringLiteral("{user}/Rovanex/Rovanex.db"));
        QString message;
        QVERIFY2(Schema::createAt(path, false, &message), qPrintable(message));

        Startup startup;
        QCOMPARE(startup.prepare(box.prog(), box.user()), 0);
        QVERIFY(m_prompt.messages.isEmpty());
        QCOMPARE(startup.databasePath(), path);
        QVERIFY(startup.database());
        QVERIFY(startup.loginForm());
        QVERIFY(startup.mainForm());
        // Only the login window appears.
        QVERIFY(!startup.loginForm()->isVisible());
        QVERIFY(!startup.mainForm()->isVisible());
        startup.showLogin();
        QVERIFY(startup.loginForm()->isVisible());
        QVERIFY(!startup.mainForm()->isVisible());
        QCOMPARE(startup.loginForm()->windowTitle(), QStringLiteral("Rovanex"));
        QVERIFY(!QFileInfo::exists(box.config()));
    }

    void createDatabaseCommand_data()
    {
        QTest::addColumn<QString>("existing"); // what is at the path before: "", junk, database
        QTest::addColumn<bool>("demo");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("new path") << QString() << false << true;
        QTest::newRow("new path, demo") << QString() << true << true;
        QTest::newRow("a file of something else") << QStringLiteral("junk") << false << false;
        QTest::newRow("an existing database") << QStringLiteral("database") << true << false;
    }

    void createDatabaseCommand()
    {
        QFETCH(QString, existing);
        QFETCH(bool, demo);
        QFETCH(bool, succeeds);
        Sandbox box;
        const QString path = box.expand(QStringLiteral("{root}/Новая/Rovanex.db"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (existing == QLatin1String("junk")) {
            box.make(QStringLiteral("{root}/Новая/Rovanex.db"), junk(3000));
        } else if (existing == QLatin1String("database")) {
            QString message;
            QVERIFY(Schema::createAt(path, false, &message));
        }
        const QByteArray before = fileBytes(path);

        QProcess p;
        QStringList args{QStringLiteral("--create-database"), path};
        if (demo)
            args << QStringLiteral("--demo");
        p.start(QStringLiteral(ROVANEX_EXECUTABLE), args);
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(!err.isEmpty(), "the command says what it did");
        if (!succeeds) {
            QVERIFY2(p.exitCode() != 0, qPrintable(err));
            QCOMPARE(fileBytes(path), before);
            return;
        }
        QVERIFY2(p.exitCode() == 0, qPrintable(err));
        auto db = Database::open(path);
        QVERIFY(Schema::isRovanexDatabase(*db));
        Statement q(*db, QStringLiteral("SELECT count(*) AS cnt FROM Рейсы"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(QStringLiteral("cnt")) > 0, demo);
    }

    // A forgotten or meaningless path is refused with the usage, and nothing is made:
    // not in the working folder, not under the name of the next option.
    void createDatabaseRefusesAPathThatIsNone_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("empty path") << QStringList{QStringLiteral("--create-database"), QString(),
                                                   QStringLiteral("--demo")};
        QTest::newRow("blank path") << QStringList{QStringLiteral("--create-database"),
                                                   QStringLiteral("  ")};
        QTest::newRow("in memory") << QStringList{QStringLiteral("--create-database"),
                                                  QStringLiteral(":memory:")};
        QTest::newRow("path forgotten before --demo")
            << QStringList{QStringLiteral("--create-database"), QStringLiteral("--demo")};
        QTest::newRow("nothing after it") << QStringList{QStringLiteral("--create-database")};
    }
    void createDatabaseRefusesAPathThatIsNone()
    {
        QFETCH(QStringList, args);
        QTemporaryDir work;
        QProcess p;
        p.setWorkingDirectory(work.path());
        p.start(QStringLiteral(ROVANEX_EXECUTABLE), args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(p.exitCode() != 0, qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("Новая база данных не создана.")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("Использование: rovanex --create-database ПУТЬ [--demo]")),
                 qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("База данных создана")), qPrintable(err));
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // The command killed in the middle of its work leaves nothing that a start takes for a
    // database or that stops the same command from being run again.
    void createDatabaseKilledHalfway_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("file") << false;
        QTest::newRow("server") << true;
    }
    void createDatabaseKilledHalfway()
    {
        QFETCH(bool, server);
        const QString pgUri = qEnvironmentVariable("ROVANEX_TEST_PG_URI");
        if (server && pgUri.isEmpty())
            QSKIP("PostgreSQL row skipped: ROVANEX_TEST_PG_URI is not set");
        Sandbox box;
        QString target = box.expand(QStringLiteral("{root}/Касса/Rovanex.db"));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QString pgName;
        auto dropServerDb = qScopeGuard([&] {
            if (!pgName.isEmpty())
                Database::openForCreation(pgUri)->execRaw(
                    QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName));
        });
        if (server) {
            pgName = QStringLiteral("rovanex_killed_%1").arg(QCoreApplication::applicationPid());
            Database::openForCreation(pgUri)->execRaw(
                QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LOCALE 'C.UTF-8' "
                               "TEMPLATE template0")
                    .arg(pgName));
            QUrl url(pgUri);
            url.setPath(u'/' + pgName);
            target = url.toString();
        }
        const QStringList args{QStringLiteral("--create-database"), target, QStringLiteral("--demo")};

        // Killed as soon as it starts writing: the admin's password hash alone keeps it
        // busy for a while after that.
        QProcess p;
        p.start(QStringLiteral(ROVANEX_EXECUTABLE), args);
        QVERIFY(p.waitForStarted());
        QByteArray said;
        while (!said.contains("Создаются таблицы") && p.state() == QProcess::Running) {
            p.waitForReadyRead(100);
            said += p.readAllStandardError();
        }
        QVERIFY2(said.contains("Создаются таблицы"), said.constData());
        p.kill();
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);

        if (server) {
            auto db = Database::openForCreation(target);
            QCOMPARE(db->connection().tables(QSql::Tables), QStringList());
        } else {
            QVERIFY(!QFileInfo::exists(target));
            box.make(QStringLiteral("{prog}/config.ini"),
                     box.expand(QStringLiteral("[Common]\nDataBasePath={root}/Касса/\n")).toUtf8());
            QCOMPARE(Location::find(box.prog(), box.user()).kind, Location::Result::NotFound);
        }

        // The same command then makes the whole database.
        p.start(QStringLiteral(ROVANEX_EXECUTABLE), args);
        QVERIFY(p.waitForFinished(120000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(err));
        auto db = Database::open(target);
        QVERIFY(Schema::isRovanexDatabase(*db));
        Statement q(*db, QStringLiteral("SELECT count(*) AS cnt FROM Рейсы"));
        q.exec();
        QVERIFY(q.next());
        QVERIFY(q.integer(QStringLiteral("cnt")) > 0);
    }

private:
    RecordingPrompt m_prompt;
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
