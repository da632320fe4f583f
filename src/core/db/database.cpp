/*
 * Holds one named Qt SQL connection to an SQLite file or a PostgreSQL URI, with the Dialect chosen
 * by the location's prefix. connect() sets up the connection: it splits the URI, adds connection
 * options, installs the SQLite busy handler and runs the dialect's preparation. error() classifies
 * a failure and marks a broken server connection lost. ensureConnected(), run by execRaw before
 * every statement, then reopens it and raises the generation. m_depth counts open transaction
 * levels: the outer level uses BEGIN/COMMIT/ROLLBACK and inner levels use savepoints named by
 * depth.
 */
#include "database.h"

#include "dberror.h"
#include "sqlitecursor.h"
#include "statement.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include <algorithm>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QThread>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Qt keeps connections in a process-wide registry keyed by name, so each Database takes its own
// name: "rovanex-0", "rovanex-1" and so on.
QAtomicInt connectionCounter;

std::unique_ptr<Dialect> dialectFor(const QString &location)
{
    return Database::isServerLocation(location) ? Dialect::postgres() : Dialect::sqlite();
}

QString errorText(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

} // namespace

bool Database::isServerLocation(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

Database::Database(const QString &location, std::unique_ptr<Dialect> dialect)
    : m_location(location),
      m_connectionName(QStringLiteral("rovanex-%1").arg(connectionCounter.fetchAndAddRelaxed(1))),
      m_dialect(std::move(dialect))
{
}

Database::~Database() { close(); }

// A missing path, a folder or an unreadable file is refused here with its own message;
// openForCreation skips these checks.
std::unique_ptr<Database> Database::open(const QString &location)
{
    if (!isServerLocation(location)) {
        const QFileInfo fi(location);
        if (!fi.exists())
            throw DbError(QStringLiteral("Файл базы данных не найден: %1").arg(location));
        if (fi.isDir())
            throw DbError(QStringLiteral("Путь указывает на папку, а не на файл базы данных: %1")
                              .arg(location));
        if (!fi.isReadable())
            throw DbError(QStringLiteral("Нет доступа к файлу базы данных: %1").arg(location));
    }
    return openForCreation(location);
}

std::unique_ptr<Database> Database::openForCreation(const QString &location)
{
    std::unique_ptr<Database> db(new Database(location, dialectFor(location)));
    db->connect();
    return db;
}

// m_db must let go of the named connection before removeDatabase, or Qt would still see it in use.
void Database::close()
{
    m_depth = 0; // whatever was open ends with the connection
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::reopen(const QString &location)
{
    close();
    m_location = location;
    // The dialect is chosen again because the new location may be on the other engine.
    m_dialect = dialectFor(location);
    connect();
}

void Database::connect()
{
    // The count rises before anything can throw, so even a failed attempt counts as a new open to
    // anyone comparing openCount().
    ++m_openCount;
    m_db = QSqlDatabase::addDatabase(m_dialect->driver(), m_connectionName);
    if (!m_db.isValid())
        throw DbError(QStringLiteral("Драйвер базы данных %1 не установлен.").arg(m_dialect->driver()));
    if (isServerLocation(m_location)) {
        const QUrl url(m_location);
        if (!url.isValid())
            throw DbError(QStringLiteral("Неверный адрес сервера базы данных: %1").arg(displayLocation()));
        QString db = url.path();
        if (db.startsWith(u'/'))
            db.remove(0, 1);
        m_db.setDatabaseName(db);
        m_db.setUserName(url.userName());
        m_db.setPassword(url.password());
        m_db.setHostName(url.host());
        if (url.port() > 0)
            m_db.setPort(url.port());
        QStringList options;
        const QUrlQuery query(url);
        // The query items host, user, password and port override the URI's parts. Any other item,
        // such as "sslmode=require", is passed on as a connection option.
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
            if (key == QLatin1String("host"))
                m_db.setHostName(value); // a socket folder
            else if (key == QLatin1String("user"))
                m_db.setUserName(value);
            else if (key == QLatin1String("password"))
                m_db.setPassword(value);
            else if (key == QLatin1String("port"))
                m_db.setPort(value.toInt());
            else
                options << key + u'=' + value;
        }
        options << QStringLiteral("connect_timeout=10");
        // A network that silently drops packets must not hold the window forever: the
        // operating system gives up on a connection whose data stays unanswered
        // (tcp_user_timeout) or that answers no keepalive probe, and the next command
        // opens it again.
        options << QStringLiteral("keepalives=1") << QStringLiteral("keepalives_idle=5")
                << QStringLiteral("keepalives_interval=2") << QStringLiteral("keepalives_count=3")
                << QStringLiteral("tcp_user_timeout=15000");
        m_db.setConnectOptions(options.join(u';'));
    } else {
        m_db.setDatabaseName(m_location);
    }
    if (!m_db.open())
        throw DbError(QStringLiteral("Не удалось открыть базу данных %1:\n%2")
                          .arg(displayLocation(), errorText(m_db.lastError())),
                      isServerLocation(m_location) ? DbError::ConnectionLost : DbError::Other);
    if (sqlite3 *h = isServerLocation(m_location) ? nullptr : sqliteHandle(m_db)) {
        // Other workstations may hold the file for a moment: wait, bounded, and let the
        // window show that it waits.
        sqlite3_busy_handler(h, &Database::busyHandler, this);
    }
    // Errors from the dialect's preparation are reported with the location but keep their kind.
    try {
        m_dialect->prepareConnection(m_db);
        // A statement the server works on for longer ends with a message, not a frozen
        // window.
        if (isServerLocation(m_location))
            execRaw(QStringLiteral("SET statement_timeout = 30000"));
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("Не удалось открыть базу данных %1:\n%2")
                          .arg(displayLocation(), e.message()),
                      e.kind());
    }
    // The lost flag is cleared only once every step above has succeeded.
    m_lost = false;
}

namespace {

Database::WaitObserver *g_waitObserver = nullptr;
std::atomic<int> g_lockWaitLimit{10000};

} // namespace

void Database::setWaitObserver(WaitObserver *observer) { g_waitObserver = observer; }

void Database::setLockWaitLimit(int ms) { g_lockWaitLimit = ms; }

// SQLite calls this with count 0 at the start of each wait, which starts the clock. The handler
// sleeps 2 ms on each of the first ten calls and 20 ms after that. With the default limit it
// returns 0 after about 10 s. The observer is told only on the application's main thread.
int Database::busyHandler(void *self, int count)
{
    auto *db = static_cast<Database *>(self);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (count == 0)
        db->m_busySince = now;
    const qint64 waited = now - db->m_busySince;
    if (waited >= g_lockWaitLimit)
        return 0; // give up: the statement fails with SQLITE_BUSY
    if (g_waitObserver && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread())
        g_waitObserver->waiting(waited);
    std::this_thread::sleep_for(std::chrono::milliseconds(count < 10 ? 2 : 20));
    return 1;
}

void Database::ensureConnected()
{
    if (!m_lost)
        return;
    // The server's session is gone, and with it any transaction it had open.
    m_depth = 0;
    // The flag is cleared before reopening because connect() runs execRaw, which calls this method
    // again and would otherwise reopen without end. A failed reopen sets it back, so the next
    // command tries again.
    m_lost = false;
    try {
        reopen(m_location);
    } catch (const DbError &e) {
        m_lost = true;
        throw DbError(e.message(), DbError::ConnectionLost);
    }
    // The generation rises only after a successful reopen.
    ++m_generation;
}

QString Database::displayLocation() const
{
    if (!isServerLocation(m_location))
        return m_location;
    // The password is removed both from the user part and from a password query item.
    QUrl url(m_location);
    url.setPassword(QString());
    QUrlQuery q(url);
    if (q.hasQueryItem(QStringLiteral("password"))) {
        q.removeAllQueryItems(QStringLiteral("password"));
        url.setQuery(q);
    }
    return url.toString();
}

DbError Database::error(const QSqlError &e) const
{
    DbError::Kind kind = m_dialect->errorKind(e);
    QString text = errorText(e);
    if (isServerLocation(m_location) && kind != DbError::ConnectionLost) {
        // A broken connection does not always say so (prepare on a closed connection
        // leaves no error at all): ask the client library.
        const QVariant handle = m_db.driver() ? m_db.driver()->handle() : QVariant();
        // Qt names the handle's type after libpq's struct (pg_conn*).
        PGconn *conn = handle.isValid() && (qstrcmp(handle.typeName(), "pg_conn*") == 0
                                            || qstrcmp(handle.typeName(), "PGconn*") == 0)
                           ? *static_cast<PGconn *const *>(handle.constData())
                           : nullptr;
        if (conn && PQstatus(conn) == CONNECTION_BAD)
            kind = DbError::ConnectionLost;
    }
    if (kind == DbError::ConnectionLost)
        m_lost = true;
    // An empty engine text is replaced, so a message never shows a blank reason.
    if (text.trimmed().isEmpty())
        text = kind == DbError::ConnectionLost
                   ? QStringLiteral("соединение с сервером закрыто")
                   : QStringLiteral("сервер базы данных не сообщил причину ошибки");
    return DbError(text, kind);
}

// A failed statement is not retried. error() only marks the connection lost, so the next command
// reconnects first.
void Database::execRaw(const QString &sql)
{
    ensureConnected();
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        throw error(q.lastError());
}

bool Database::tableExists(const QString &name)
{
    Statement q(*this, m_dialect->tableExistsQuery());
    q.bind(QStringLiteral("Имя"), name);
    q.exec();
    return q.next() && q.integer(QStringLiteral("cnt")) > 0;
}

bool Database::columnExists(const QString &table, const QString &column)
{
    Statement q(*this, m_dialect->columnExistsQuery());
    q.bind(QStringLiteral("Таблица"), table).bind(QStringLiteral("Имя"), column);
    q.exec();
    return q.next() && q.integer(QStringLiteral("cnt")) > 0;
}

namespace {

// Savepoints are named by the depth at which they are set. A begin() at depth 1 sets rovanex_1 and
// makes the depth 2. commit() at depth 2 releases rovanex_1, and rollback() at depth 2 returns to
// rovanex_1.
QString savepointName(int depth) { return QStringLiteral("rovanex_%1").arg(depth); }

} // namespace

void Database::begin()
{
    execRaw(m_depth == 0 ? m_dialect->beginTransaction()
                         : QStringLiteral("SAVEPOINT ") + savepointName(m_depth));
    // The depth rises only after the statement succeeds. A failed BEGIN therefore leaves no level
    // behind, and the Transaction constructor throws before there is anything to roll back.
    ++m_depth;
}

void Database::commit()
{
    if (m_depth <= 0)
        throw DbError(QStringLiteral("Попытка завершить транзакцию, которая не начата."));
    // On failure the level stays open; the Transaction's rollback closes it.
    execRaw(m_depth == 1 ? QStringLiteral("COMMIT")
                         : QStringLiteral("RELEASE SAVEPOINT ") + savepointName(m_depth - 1));
    --m_depth;
}

void Database::rollback() noexcept
{
    if (m_depth <= 0)
        return;
    // The level counts as closed even if the statements below fail. They run through QSqlQuery
    // with their results ignored, so this method neither throws nor reconnects.
    --m_depth;
    QSqlQuery q(m_db);
    if (m_depth == 0) {
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        // Undo the inner part and drop the savepoint; the outer transaction goes on
        // (on PostgreSQL this also clears the failed state an error left behind).
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(m_depth));
        q.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(m_depth));
    }
}

// bounded(n) gives 0 to n-1, so attempt 1 waits 10–29 ms and attempt 3 waits 30–89 ms.
void Database::waitBeforeRetry(int attempt)
{
    // A little longer each time, and never in step with the other loser.
    QThread::msleep(10 * attempt + QRandomGenerator::global()->bounded(20 * attempt));
}

qint64 Database::nextCounter(const QString &key)
{
    {
        // The dialect's statement advances the counter and returns the new value in column
        // Значение. The block ends that statement before the diagnostic query below runs.
        Statement next(*this, m_dialect->nextCounterStatement());
        next.bind(QStringLiteral("Константа"), key).exec();
        if (next.next()) {
            bool ok = false;
            const qint64 value = next.text(QStringLiteral("Значение")).toLongLong(&ok);
            if (ok)
                return value;
        }
    }
    // Nothing was advanced: say why.
    Statement q(*this, QStringLiteral("SELECT Значение FROM Константы WHERE Константа = :Константа"));
    q.bind(QStringLiteral("Константа"), key).exec();
    if (!q.next())
        throw DbError(QStringLiteral("В таблице Константы нет строки «%1», и следующий номер не "
                                     "может быть выдан. Обратитесь к администратору базы данных.")
                          .arg(key));
    const QString stored = q.text(QStringLiteral("Значение"));
    const QString digits = stored.trimmed();
    // Empty or blank text is not taken as all digits, so it gets the last message.
    bool allDigits = !digits.isEmpty();
    for (QChar c : digits)
        allDigits = allDigits && c >= u'0' && c <= u'9';
    if (allDigits)
        throw DbError(QStringLiteral("Счётчик «%1» в таблице Константы достиг наибольшего "
                                     "значения (%2), и следующий номер не может быть выдан. "
                                     "Обратитесь к администратору базы данных.")
                          .arg(key, digits));
    throw DbError(QStringLiteral("Счётчик «%1» в таблице Константы хранит «%2», а не целое "
                                 "неотрицательное число, и следующий номер не выдан. Исправьте "
                                 "значение в базе данных.")
                      .arg(key, stored));
}

void Database::lockTrips(QList<int> tripIds)
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("Рейсы блокируются только внутри транзакции."));
    const QString sql = m_dialect->lockTripStatement();
    // An empty statement means the engine needs no row locks.
    if (sql.isEmpty())
        return;
    // With a single ascending order, two workstations lock shared trips in the same sequence and
    // cannot wait on each other. For example, {7, 3, 7} locks 3 and then 7.
    std::sort(tripIds.begin(), tripIds.end());
    tripIds.erase(std::unique(tripIds.begin(), tripIds.end()), tripIds.end());
    Statement lock(*this, sql);
    for (int id : std::as_const(tripIds))
        lock.bind(QStringLiteral("ID"), id).exec();
}

void Database::advanceIdentity(const QString &table)
{
    // An empty statement means the engine needs no adjustment.
    const QString sql = m_dialect->advanceIdentityStatement(table);
    if (!sql.isEmpty())
        execRaw(sql);
}
