/*
 * Tests how the program picks its database location at start-up, refuses or applies a new one, and
 * compacts the database file, using a test database that is either SQLite or a server. The helpers
 * rowCounts and integrity query through Statement so a test can compare contents before and after
 * a step. The helpers digest and leftovers inspect the file itself and any *.compact-* copies
 * beside it. Cases that only concern files are skipped on the server run through FILES_ONLY. main
 * also serves as the child process for interruptedCompaction: given "--compact PATH" it compacts
 * that file and exits, otherwise it runs the test class.
 */
#include "app/compaction.h"
#include "app/databaselocation.h"
#include "app/location.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "ordinaryuser.h"
#include "testdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

namespace {

// Order matters: rowCounts returns counts in this order, so the tests' first() is the first table
// here and at(1) the second.
const QStringList kTables = {QStringLiteral("Рейсы"), QStringLiteral("Билеты"), QStringLiteral("Возвраты"),
                             QStringLiteral("Пользователи"), QStringLiteral("Статусы"),
                             QStringLiteral("Полномочия"), QStringLiteral("Константы")};

// One count(*) query per table; a query that yields no row gives -1, so a missing count shows up
// as a mismatch rather than as an empty table.
QList<int> rowCounts(Database &db)
{
    QList<int> counts;
    for (const QString &table : kTables) {
        Statement q(db, QStringLiteral("SELECT count(*) AS cnt FROM %1").arg(table));
        q.exec();
        counts << (q.next() ? q.integer(QStringLiteral("cnt")) : -1);
    }
    return counts;
}

QString integrity(Database &db)
{
    Statement q(db, QStringLiteral("PRAGMA quick_check"));
    q.exec();
    // The first row of quick_check holds the engine's verdict; an empty QString comes back when
    // there is no row.
    return q.next() ? q.value(0).toString() : QString();
}

// Hashes the whole file with SHA-256; an unopenable file gives an empty array, which never equals
// a real digest.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY here only returns from this helper on failure; the calling test goes on but is
    // already marked failed.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList leftovers(const QString &dir)
{
    // Compaction copies are recognised only by this name pattern, and only plain files count.
    return QDir(dir).entryList({QStringLiteral("*.compact-*")}, QDir::Files);
}

bool onServer() { return TestDatabase::engine() == TestDatabase::Postgres; }

// The do/while(false) wrapper makes the macro a single statement; QSKIP returns from the calling
// test slot.
#define FILES_ONLY()                                                                               \
    do {                                                                                           \
        if (onServer())                                                                            \
            QSKIP("file locations do not depend on the engine: covered by the SQLite run");       \
    } while (false)

} // namespace

class TestDbLocation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void initialPath_data()
    {
        QTest::addColumn<QByteArray>("config"); // "-" for no config.ini; %D is the program folder
        QTest::addColumn<QString>("shown");
        QTest::newRow("no config.ini") << QByteArray("-") << "%D/Rovanex.db";
        QTest::newRow("empty value") << QByteArray("[Common]\nDataBasePath=\n") << "%D/Rovanex.db";
        QTest::newRow("existing file") << QByteArray("[Common]\nDataBasePath=%D/data/Other.db\n")
                                       << "%D/data/Other.db";
        // A configured file that does not exist is taken as a folder and the default name is
        // appended with no separator, so %D/data/Gone.db becomes %D/data/Gone.dbRovanex.db.
        QTest::newRow("missing file gets the name appended")
            << QByteArray("[Common]\nDataBasePath=%D/data/Gone.db\n") << "%D/data/Gone.dbRovanex.db";
        QTest::newRow("folder with separator") << QByteArray("[Common]\nDataBasePath=%D/data/\n")
                                               << "%D/data/Rovanex.db";
        QTest::newRow("folder without separator") << QByteArray("[Common]\nDataBasePath=%D/data\n")
                                                  << "%D/data/Rovanex.db";
        // A server URI is passed through unchanged, without any file check.
        QTest::newRow("server") << QByteArray("[Common]\nDataBasePath=postgresql://h/db\n")
                                << "postgresql://h/db";
    }

    void initialPath()
    {
        FILES_ONLY();
        QFETCH(QByteArray, config);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        // data/Other.db must exist for the "existing file" row, and data must be a folder for the
        // two folder rows.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("data")));
        writeFile(dir.filePath(QStringLiteral("data/Other.db")), "x");
        // replace edits the fetched copy in place, substituting the temporary folder as UTF-8
        // bytes.
        if (config != "-")
            writeFile(Location::configPath(dir.path()), config.replace("%D", dir.path().toUtf8()));
        QCOMPARE(DatabaseLocation::initialPath(dir.path()), shown.replace(QStringLiteral("%D"), dir.path()));
    }

    // A refused path changes neither config.ini nor the connection.
    void refusals_data()
    {
        QTest::addColumn<QString>("path"); // %D: a scratch folder
        QTest::addColumn<bool>("withEngineText");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("missing file") << "%D/Rovanex.db" << false;
        QTest::newRow("a folder") << "%D" << false;
        QTest::newRow("not a database") << "%D/text.db" << true;
        QTest::newRow("a database of another program") << "%D/other.db" << true;
        // The folder that hides the file is named.
        QTest::newRow("a folder closed to this user") << "%D/Закрытая/Rovanex.db" << true;
    }

    void refusals()
    {
        FILES_ONLY();
        QFETCH(QString, path);
        QFETCH(bool, withEngineText);
        TestDatabase t;
        QTemporaryDir programDir, scratch;
        // text.db is not a database at all; other.db below is a valid database that lacks this
        // program's tables.
        writeFile(scratch.filePath(QStringLiteral("text.db")), "это не база данных\n");
        {
            // The inner scope closes that connection before apply tries the file.
            auto other = Database::openForCreation(scratch.filePath(QStringLiteral("other.db")));
            other->execRaw(QStringLiteral("CREATE TABLE t (a INTEGER)"));
        }
        // config.ini names the test's current database, so after a refusal the file must still
        // hold exactly these bytes.
        const QByteArray config = "[Common]\nDataBasePath=" + t.location().toUtf8() + "\n";
        writeFile(Location::configPath(programDir.path()), config);
        const QString locked = scratch.filePath(QStringLiteral("Закрытая"));
        QVERIFY(QDir().mkpath(locked));
        writeFile(locked + QStringLiteral("/Rovanex.db"), "x");
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        const auto passable = open | QFile::ReadOther | QFile::ExeOther;
        // Others may enter and read the scratch folder, so the ordinary identity can reach
        // everything except the locked folder, which gets no permissions at all.
        QVERIFY(QFile(scratch.path()).setPermissions(passable));
        QVERIFY(QFile(locked).setPermissions(QFileDevice::Permissions()));
        // Restores the owner's rights on exit so QTemporaryDir can delete the locked folder.
        const auto reopen = qScopeGuard([&] { QFile(locked).setPermissions(open); });
        QString message;
        {
            AsOrdinaryUser ordinary;
            QVERIFY(ordinary.active());
            // If the file is still visible through the closed folder, the refusal cannot happen,
            // so the case is skipped.
            if (path.startsWith(locked) && QFileInfo::exists(path))
                QSKIP("this kernel looks into a closed folder for this identity anyway");
            message = DatabaseLocation::apply(t.db(), programDir.path(),
                                              path.replace(QStringLiteral("%D"), scratch.path()));
        }
        // Every refusal starts with the same message; withEngineText says whether the engine's own
        // text follows it.
        QVERIFY(message.startsWith(DatabaseLocation::wrongPathMessage()));
        QCOMPARE(message != DatabaseLocation::wrongPathMessage(), withEngineText);
        if (path.startsWith(locked))
            QVERIFY2(message.contains(QStringLiteral("Нет доступа к папке ") + locked), qPrintable(message));
        QFile f(Location::configPath(programDir.path()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), config);
        QCOMPARE(t.db().location(), t.location());
        // The first table is still empty, as it is in the unchanged test database.
        QCOMPARE(rowCounts(t.db()).first(), 0);
    }

    // "Применить" writes config.ini (a path with a comma and Cyrillic letters survives
    // the round trip; on a server the URI), reconnects, and the start-up search finds
    // the same database.
    void applyReconnects()
    {
        // first has no rows in its first table and second, built with true, has some, so the row
        // count shows which database the connection reaches.
        TestDatabase first, second(true);
        QTemporaryDir programDir, folder;
        QString target = second.location();
        // On files the target is a copy in a folder whose name has a comma and Cyrillic letters;
        // on a server it stays the URI.
        if (!onServer()) {
            target = folder.filePath(QStringLiteral("Касса, вторая/Rovanex.db"));
            QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Касса, вторая")));
            QVERIFY(QFile::copy(second.location(), target));
        }
        QCOMPARE(rowCounts(first.db()).first(), 0);
        QCOMPARE(DatabaseLocation::apply(first.db(), programDir.path(), target), QString());
        QCOMPARE(first.db().location(), target);
        QVERIFY(rowCounts(first.db()).first() > 0);
        QCOMPARE(Location::readConfigured(programDir.path()).value, target);
        // The start-up search must report Found at the same target that apply wrote.
        const Location::Result found = Location::find(programDir.path(), folder.path());
        QCOMPARE(found.kind, Location::Result::Found);
        QCOMPARE(found.path, target);
        QCOMPARE(DatabaseLocation::initialPath(programDir.path()), target);
    }

    // config.ini that cannot be written: said so, nothing changes.
    void unwritableConfig()
    {
        FILES_ONLY();
        TestDatabase first, second(true);
        QTemporaryDir programDir;
        // A folder named config.ini makes writing that file fail.
        QVERIFY(QDir(programDir.path()).mkdir(QStringLiteral("config.ini")));
        const QString message = DatabaseLocation::apply(first.db(), programDir.path(), second.location());
        QVERIFY(message.contains(QStringLiteral("config.ini")));
        QCOMPARE(first.db().location(), first.location());
    }

    // Every row stays, the file keeps its name, and the program goes on with it.
    void compactionKeepsRows()
    {
        TestDatabase t(true);
        const QList<int> before = rowCounts(t.db());
        QVERIFY(before.at(1) > 100);
        if (!onServer()) {
            // Free pages for the compaction to give back.
            t.db().execRaw(QStringLiteral("CREATE TABLE Мусор (a TEXT)"));
            t.db().execRaw(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<5000) "
                                          "INSERT INTO Мусор SELECT hex(randomblob(200)) FROM n"));
            t.db().execRaw(QStringLiteral("DROP TABLE Мусор"));
        }
        const qint64 sizeBefore = QFileInfo(t.location()).size();
        Compaction::run(t.db());
        QCOMPARE(t.db().location(), t.location());
        QCOMPARE(rowCounts(t.db()), before);
        if (!onServer()) {
            QCOMPARE(integrity(t.db()), QStringLiteral("ok"));
            QVERIFY2(QFileInfo(t.location()).size() < sizeBefore / 2,
                     qPrintable(QStringLiteral("%1 -> %2").arg(sizeBefore).arg(QFileInfo(t.location()).size())));
            QCOMPARE(leftovers(QFileInfo(t.location()).absolutePath()), QStringList());
            // The 0x7777 mask keeps only permission bits; the compacted file must be readable and
            // writable by its owner alone.
            QCOMPARE(QFile::permissions(t.location()) & 0x7777, QFile::ReadOwner | QFile::WriteOwner
                                                                    | QFile::ReadUser | QFile::WriteUser);
        }
        // The connection works for writing too.
        Statement q(t.db(), QStringLiteral("UPDATE Константы SET Значение='5' WHERE Константа='Рейс'"));
        q.exec();
        QCOMPARE(q.rowsAffected(), 1);
    }

    // A compaction killed at some moment of its work leaves the original untouched,
    // byte for byte, and readable with every row.
    void interruptedCompaction_data()
    {
        QTest::addColumn<int>("delayMs"); // after the copy has begun to grow
        QTest::newRow("as the copy begins") << 0;
        QTest::newRow("while the copy is written") << 15;
        QTest::newRow("later") << 60;
    }

    void interruptedCompaction()
    {
        FILES_ONLY();
        QFETCH(int, delayMs);
        TestDatabase t;
        // Enough rows that the copy takes a while to write.
        t.db().execRaw(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<200000) "
                                      "INSERT INTO Возвраты (Билет_ID, СуммаПокупки, ПримечаниеВозврата) "
                                      "SELECT i, i, hex(randomblob(60)) FROM n"));
        const QList<int> before = rowCounts(t.db());
        const QString path = t.location();
        const QString dir = QFileInfo(path).absolutePath();
        // Closing first lets the child own the file and keeps the digest taken next stable.
        t.db().close();
        const QByteArray original = digest(path);

        QProcess child;
        // Runs this same executable, which takes the --compact branch in main.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--compact"), path});
        QVERIFY(child.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        bool begun = false;
        // Polls every 200 µs for up to 20 s until some compaction copy has a nonzero size; the
        // loop also stops if the child exits.
        while (!begun && waited.elapsed() < 20000 && child.state() == QProcess::Running) {
            for (const QString &name : leftovers(dir))
                begun = begun || QFileInfo(QDir(dir).filePath(name)).size() > 0;
            if (!begun)
                QThread::usleep(200);
        }
        QVERIFY2(begun, "the copy never began to grow");
        QThread::msleep(delayMs);
        // Recorded before the kill: if no copy is left by then, the child has already finished and
        // nothing was interrupted.
        const bool copying = !leftovers(dir).isEmpty();
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        QVERIFY2(copying, "the child finished before it could be interrupted");
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // The interrupted compaction must not have touched a single byte of the original.
        QCOMPARE(digest(path), original);
        t.db().reopen(path);
        QCOMPARE(integrity(t.db()), QStringLiteral("ok"));
        QCOMPARE(rowCounts(t.db()), before);
        // A later compaction still works beside the leftover copy.
        Compaction::run(t.db());
        QCOMPARE(rowCounts(t.db()), before);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The child that interruptedCompaction kills: compacts the file it is given.
    if (argc == 3 && qstrcmp(argv[1], "--compact") == 0) {
        try {
            // The path comes from the command line and is decoded with the local 8-bit encoding.
            auto db = Database::open(QString::fromLocal8Bit(argv[2]));
            Compaction::run(*db);
            return 0;
        } catch (const DbError &e) {
            qWarning("%s", qPrintable(e.message()));
            return 1;
        }
    }
    TestDbLocation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dblocation.moc"
