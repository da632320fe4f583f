// A server connection that breaks: the command that meets it says so in Russian (never
// an empty text), and the next command opens the connection again.

#include "app/errormessage.h"
#include "db/database.h"
#include "db/statement.h"
#include "register/triplist.h"
#include "testdatabase.h"

#include <QTest>

#include <functional>

namespace {

int backendPid(Database &db)
{
    Statement q(db, QStringLiteral("SELECT pg_backend_pid() AS pid"));
    q.exec();
    return q.next() ? q.integer(QStringLiteral("pid")) : 0;
}

// The error a command meets, or an empty one when it went through.
DbError failure(const std::function<void()> &command)
{
    try {
        command();
    } catch (const DbError &e) {
        return e;
    }
    return DbError(QString(), DbError::Other);
}

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        if (TestDatabase::engine() != TestDatabase::Postgres)
            QSKIP("a lost connection is a server's matter; this run uses SQLite");
    }

    void sessionEndedThenReconnect()
    {

        TestDatabase t;
        Database &db = t.db();
        // Another session, on the server's own database: it ends ours and bars new ones.
        auto admin = Database::open(qEnvironmentVariable("ROVANEX_TEST_PG_URI"));
        const QString dbName = [&] {
            Statement q(db, QStringLiteral("SELECT current_database() AS n"));
            q.exec();
            return q.next() ? q.text(QStringLiteral("n")) : QString();
        }();
        auto endSession = [&] {
            Statement k(*admin, QStringLiteral("SELECT pg_terminate_backend(:pid)"));
            k.bind(QStringLiteral("pid"), backendPid(db)).exec();
        };
        auto allowConnections = [&](bool allow) {
            admin->execRaw(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                               .arg(dbName, allow ? QStringLiteral("true")
                                                  : QStringLiteral("false")));
        };
        const int before = backendPid(db);

        // The session is ended on the server (as by a restart): the command that meets
        // it fails with a lost connection and a Russian text before the engine's.
        endSession();
        DbError e = failure([&] { TripList::activeTripCount(db); });
        QCOMPARE(e.kind(), DbError::ConnectionLost);
        QVERIFY(!e.message().trimmed().isEmpty());
        QVERIFY(errorMessage(e).startsWith(QStringLiteral("Нет связи с сервером базы данных. "
                                                          "Действие не выполнено")));

        // The next command opens the connection again and works.
        QCOMPARE(TripList::activeTripCount(db), 0);
        QVERIFY(backendPid(db) != before);

        // Lost while the server refuses new connections: every command says so, none
        // with an empty text, until the server takes connections again.
        endSession();
        allowConnections(false);
        for (int i = 0; i < 3; ++i) {
            e = failure([&] { TripList::activeTripCount(db); });
            QCOMPARE(e.kind(), DbError::ConnectionLost);
            QVERIFY2(!e.message().trimmed().isEmpty(), "empty error text");
            QVERIFY(errorMessage(e).startsWith(QStringLiteral("Нет связи с сервером")));
        }
        allowConnections(true);
        QCOMPARE(TripList::activeTripCount(db), 0);

        // A transaction cut off with its session leaves nothing open behind.
        db.begin();
        endSession();
        e = failure([&] { db.execRaw(QStringLiteral("UPDATE Константы SET Значение = '1'")); });
        QCOMPARE(e.kind(), DbError::ConnectionLost);
        db.rollback();
        QCOMPARE(db.transactionDepth(), 0);
        Database::Transaction tx(db);
        db.execRaw(QStringLiteral("UPDATE Константы SET Значение = Значение"));
        tx.commit();
    }

    // A silent network or a server that works too long: the wait is bounded by the
    // engine's statement timeout and the connection's keepalives.
    void statementsAreBounded()
    {
        TestDatabase t;
        Statement q(t.db(), QStringLiteral("SELECT current_setting('statement_timeout') AS v"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("30s"));
        QVERIFY(t.db().connection().connectOptions().contains(QStringLiteral("keepalives=1")));
        QVERIFY(t.db().connection().connectOptions().contains(QStringLiteral("tcp_user_timeout=")));
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
