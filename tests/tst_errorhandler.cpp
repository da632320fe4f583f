// The general error handler: an engine error raised inside a command is shown with
// the engine's text, the command ends where it failed, and the program goes on.

#include "app/application.h"
#include "auth/login.h"
#include "db/statement.h"
#include "register/tmainform.h"
#include "register/triplistmodel.h"
#include "register/triplistview.h"
#include "recordingprompt.h"
#include "testdatabase.h"

#include "app/errormessage.h"
#include "app/waitnotice.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>
#include <thread>

namespace {

// A relay on 127.0.0.1 to the test server's Unix socket, in a thread of its own, that
// can go silent as a broken network does: while paused it forwards nothing and closes
// nothing, and its own kernel still acknowledges what the program sends.
class Relay : public QObject
{
public:
    explicit Relay(const QString &socketPath) : m_socketPath(socketPath)
    {
        moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(this, [this] { listen(); }, Qt::BlockingQueuedConnection);
    }
    ~Relay() override
    {
        QMetaObject::invokeMethod(this, [this] {
            // A socket signals as it closes: no handler may reach a partner deleted first.
            const QObjectList sockets = children();
            for (QObject *o : sockets)
                QObject::disconnect(o, nullptr, this, nullptr);
            m_pairs.clear();
            qDeleteAll(sockets);
        }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_port; }
    void pause() { m_paused = true; }
    void resume()
    {
        m_paused = false;
        QMetaObject::invokeMethod(this, [this] { pumpAll(); });
    }

private:
    void listen()
    {
        auto *server = new QTcpServer(this);
        server->listen(QHostAddress::LocalHost, 0);
        m_port = server->serverPort();
        connect(server, &QTcpServer::newConnection, this, [this, server] {
            while (QTcpSocket *client = server->nextPendingConnection()) {
                client->setParent(this);
                auto *upstream = new QLocalSocket(this);
                upstream->connectToServer(m_socketPath);
                m_pairs.append({client, upstream});
                auto pump = [this] { pumpAll(); };
                connect(client, &QTcpSocket::readyRead, this, pump);
                connect(upstream, &QLocalSocket::readyRead, this, pump);
                auto end = [client, upstream] {
                    client->disconnectFromHost();
                    upstream->disconnectFromServer();
                };
                connect(client, &QTcpSocket::disconnected, this, end);
                connect(upstream, &QLocalSocket::disconnected, this, end);
            }
        });
    }
    void pumpAll()
    {
        if (m_paused)
            return;
        for (const auto &[client, upstream] : std::as_const(m_pairs)) {
            if (client->bytesAvailable() > 0 && upstream->state() == QLocalSocket::ConnectedState)
                upstream->write(client->readAll());
            if (upstream->bytesAvailable() > 0 && client->state() == QTcpSocket::ConnectedState)
                client->write(upstream->readAll());
        }
    }

    QThread m_thread;
    QString m_socketPath;
    quint16 m_port = 0;
    std::atomic<bool> m_paused{false};
    QList<QPair<QTcpSocket *, QLocalSocket *>> m_pairs;
};

// The Unix socket of the test server named by a postgresql:// URI (?host=FOLDER).
QString serverSocket(const QString &uri)
{
    const QUrlQuery q{QUrl(uri)};
    const QString port = q.hasQueryItem(QStringLiteral("port")) ? q.queryItemValue(QStringLiteral("port"))
                                                                 : QStringLiteral("5432");
    return q.queryItemValue(QStringLiteral("host")) + QStringLiteral("/.s.PGSQL.") + port;
}

// The same database reached over TCP through the relay.
QString throughRelay(const QString &uri, quint16 port)
{
    const QUrl url(uri);
    const QUrlQuery q(url);
    return QStringLiteral("postgresql://%1@127.0.0.1:%2%3")
        .arg(q.queryItemValue(QStringLiteral("user")))
        .arg(port)
        .arg(url.path());
}

} // namespace

class TestErrorHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }
    void init()
    {
        m_prompt.messages.clear();
        Prompt::setInstance(&m_prompt);
    }
    void cleanup() { Prompt::setInstance(nullptr); }

    void engineErrorInCommandIsShownAndProgramGoesOn()
    {
        TestDatabase t(true);
        TMainForm form;
        form.setDatabase(&t.db());
        form.setSignedInUser({1, QStringLiteral("Администратор"), QStringLiteral("1")});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int listed = form.tripModel()->rowCount();
        QVERIFY(listed > 0);

        // Another workstation's mistake: the trips table is gone.
        auto other = t.openAnother();
        other->execRaw(QStringLiteral("DROP TABLE Рейсы"));
        other.reset();

        QAction *refresh = form.command(QStringLiteral("RefreshBtn"));
        QVERIFY(refresh);
        // Through the event loop, as a key press would run it.
        QTest::keyClick(&form, Qt::Key_F5);
        QCOMPARE(m_prompt.messages.size(), 1);
        const RecordingPrompt::Message shown = m_prompt.messages.first();
        QCOMPARE(shown.kind, QStringLiteral("error"));
        QCOMPARE(shown.caption, QStringLiteral("Ошибка"));
        QVERIFY2(shown.text.contains(QStringLiteral("Рейсы"), Qt::CaseInsensitive),
                 qPrintable(shown.text));
        QVERIFY(form.isVisible());
        QVERIFY(form.tripList()->updatesEnabled());

        // The next command runs normally.
        m_prompt.messages.clear();
        QTest::keyClick(&form, Qt::Key_F5);
        QCOMPARE(m_prompt.messages.size(), 1);
    }

    // The network goes silent under a command: the window does not hang, the command
    // fails within the bound with a Russian message, and once the network is back the
    // next command works (on a new connection).
    void silentNetworkIsBoundedAndRecovered()
    {
        if (TestDatabase::engine() != TestDatabase::Postgres)
            QSKIP("a silent network is a server's matter; this run uses SQLite");
        TestDatabase t(true);
        Relay relay(serverSocket(qEnvironmentVariable("ROVANEX_TEST_PG_URI")));
        QVERIFY(relay.port() > 0);
        auto db = Database::open(throughRelay(t.location(), relay.port()));
        Database::setServerAnswerLimit(1500);
        const auto restore = qScopeGuard([] { Database::setServerAnswerLimit(35000); });
        TMainForm form;
        form.setDatabase(db.get());
        form.setSignedInUser({1, QStringLiteral("Администратор"), QStringLiteral("1")});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int listed = form.tripModel()->rowCount();
        QVERIFY(listed > 0);

        relay.pause();
        QElapsedTimer took;
        took.start();
        QTest::keyClick(&form, Qt::Key_F5);
        const qint64 ms = took.elapsed();
        QVERIFY2(ms >= 1400 && ms < 8000, qPrintable(QString::number(ms)));
        QCOMPARE(m_prompt.messages.size(), 1);
        const RecordingPrompt::Message shown = m_prompt.messages.first();
        QCOMPARE(shown.caption, QStringLiteral("Ошибка"));
        QVERIFY2(shown.text.startsWith(QStringLiteral("Сервер базы данных не отвечает. Действие "
                                                      "не выполнено")),
                 qPrintable(shown.text));
        QCOMPARE(form.tripModel()->rowCount(), listed);

        relay.resume();
        m_prompt.messages.clear();
        QTest::keyClick(&form, Qt::Key_F5);
        QCOMPARE(m_prompt.messages.size(), 0);
        QCOMPARE(form.tripModel()->rowCount(), listed);
    }

    // Another workstation holds a trip's row: while "Удалить" waits for it, the busy
    // cursor shows; when the command is over, it goes.
    void serverWaitShowsTheBusyCursor()
    {
        if (TestDatabase::engine() != TestDatabase::Postgres)
            QSKIP("SQLite's wait is shown by its busy handler (see the main window's test)");
        TestDatabase t(true);
        TMainForm form;
        form.setDatabase(&t.db());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        WaitNotice notice;
        Database::setWaitObserver(&notice);
        const auto restore = qScopeGuard([] { Database::setWaitObserver(nullptr); });
        form.tripList()->makeCurrent(0);
        const int trip = form.currentTripId();
        QVERIFY(trip > 0);

        QSemaphore held;
        std::atomic<int> seen{-1};
        QString theirError;
        std::thread other([&] {
            try {
                auto db = Database::open(t.location());
                Database::Transaction tx(*db);
                db->lockTrips({trip});
                held.release();
                QThread::msleep(700);
                // The window's thread is waiting for this lock now.
                const QCursor *c = QGuiApplication::overrideCursor();
                seen = c ? int(c->shape()) : -1;
                tx.commit();
            } catch (const DbError &e) {
                theirError = e.message();
                held.release();
            }
        });
        held.acquire();
        m_prompt.answers = {true};
        QElapsedTimer took;
        took.start();
        form.command(QStringLiteral("DeleteBtn"))->trigger();
        const qint64 ms = took.elapsed();
        other.join();
        QCOMPARE(theirError, QString());
        QVERIFY2(ms >= 600, qPrintable(QString::number(ms))); // it did wait for the lock
        QCOMPARE(seen.load(), int(Qt::WaitCursor));
        QCOMPARE(form.tripModel()->rowOfTrip(trip), -1);
        QTRY_VERIFY(!QGuiApplication::overrideCursor());
    }

private:
    RecordingPrompt m_prompt;
};

int main(int argc, char *argv[])
{
    RovanexApplication app(argc, argv);
    TestErrorHandler test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorhandler.moc"
