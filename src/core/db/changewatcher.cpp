#include "changewatcher.h"

#include "database.h"
#include "dberror.h"
#include "statement.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QUrl>
#include <QUrlQuery>

namespace {

// A server connection names itself, so an administrator can tell it from the
// workstation's working connection.
QString watcherLocation(const QString &location)
{
    if (!Database::isServerLocation(location))
        return location;
    QUrl url(location);
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("application_name"));
    query.addQueryItem(QStringLiteral("application_name"), QStringLiteral("rovanex-watch"));
    url.setQuery(query);
    return url.toString();
}

} // namespace

ChangeWatcher::ChangeWatcher(Database &db, QObject *parent) : QObject(parent), m_follow(db)
{
    connect(&m_timer, &QTimer::timeout, this, &ChangeWatcher::tick);
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &ChangeWatcher::flush);
}

ChangeWatcher::~ChangeWatcher() { stop(); }

void ChangeWatcher::setIntervals(int pollMs, int checkMs, int retryMs)
{
    m_pollMs = pollMs;
    m_checkMs = checkMs;
    m_retryMs = retryMs;
    if (m_timer.isActive())
        m_timer.start(!m_db ? m_retryMs : m_channel.isEmpty() ? m_pollMs : m_checkMs);
}

void ChangeWatcher::start()
{
    setLive(connectChannel());
    m_timer.start(!m_db ? m_retryMs : m_channel.isEmpty() ? m_pollMs : m_checkMs);
}

void ChangeWatcher::stop()
{
    m_timer.stop();
    m_flushTimer.stop();
    m_db.reset();
}

bool ChangeWatcher::connectChannel()
{
    m_db.reset();
    try {
        m_followed = m_follow.openCount();
        m_db = Database::open(watcherLocation(m_follow.location()));
        m_channel = m_db->dialect().changeChannel();
        if (!m_channel.isEmpty()) {
            QSqlDriver *driver = m_db->connection().driver();
            if (!driver->subscribeToNotification(m_channel))
                throw DbError(QStringLiteral("Не удалось подписаться на оповещения."));
            connect(driver, &QSqlDriver::notification, this,
                    [this](const QString &name, QSqlDriver::NotificationSource,
                           const QVariant &payload) { noticeArrived(name, payload); });
            m_lastCheck = QDateTime::currentMSecsSinceEpoch();
            return true;
        }
        // A short wait only: another workstation writing is no reason to hold the window.
        m_db->execRaw(QStringLiteral("PRAGMA busy_timeout = 50"));
        {
            Statement last(*m_db, QStringLiteral("SELECT max(ID) AS ID FROM Изменения"));
            last.exec();
            m_lastLogId = last.next() ? last.value(0).toLongLong() : 0;
        }
        m_dataVersion = dataVersion();
        return true;
    } catch (const DbError &) {
        m_db.reset();
        return false;
    }
}

void ChangeWatcher::tick()
{
    if (m_db && m_followed != m_follow.openCount())
        m_db.reset(); // the workstation's database was reopened: watch the new one
    if (!m_db) {
        if (!connectChannel())
            return;
        setLive(true);
        m_timer.start(m_channel.isEmpty() ? m_pollMs : m_checkMs);
        // Changes may have been missed while the channel was down.
        Q_EMIT refreshNeeded();
        return;
    }
    if (m_channel.isEmpty())
        pollLog();
    else
        checkServer();
}

// Statements live only for one look: a statement left open would hold a read lock
// on the file between looks.
qint64 ChangeWatcher::dataVersion()
{
    Statement q(*m_db, QStringLiteral("PRAGMA data_version"));
    q.exec();
    return q.next() ? q.value(0).toLongLong() : -1;
}

void ChangeWatcher::pollLog()
{
    try {
        const qint64 version = dataVersion();
        if (version == m_dataVersion)
            return; // nobody committed since the last look
        // From the last ID seen on, that ID included: a trip holding the highest ID keeps
        // it when it changes again.
        Statement log(*m_db, QStringLiteral("SELECT ID, Рейс_ID FROM Изменения WHERE ID >= :После "
                                            "ORDER BY ID"));
        log.bind(QStringLiteral("После"), m_lastLogId).exec();
        qint64 last = m_lastLogId;
        while (log.next()) {
            last = log.value(0).toLongLong();
            m_pending.insert(log.value(1).toInt());
        }
        m_lastLogId = last;
        m_dataVersion = version;
        flush();
    } catch (const DbError &e) {
        if (e.kind() == DbError::Busy)
            return; // a writer holds the file: look again next time
        lost();
    }
}

void ChangeWatcher::checkServer()
{
    // Notices arrive by themselves; now and then make sure the connection still lives.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastCheck < m_checkMs)
        return;
    m_lastCheck = now;
    try {
        m_db->execRaw(QStringLiteral("SELECT 1"));
    } catch (const DbError &) {
        lost();
    }
}

void ChangeWatcher::lost()
{
    m_db.reset();
    m_pending.clear();
    setLive(false);
    m_timer.start(m_retryMs);
}

void ChangeWatcher::setLive(bool live)
{
    if (live == m_live && m_wasLive)
        return;
    m_live = live;
    m_wasLive = true;
    Q_EMIT liveChanged(live);
}

void ChangeWatcher::noticeArrived(const QString &name, const QVariant &payload)
{
    if (name != m_channel)
        return;
    bool ok = false;
    const int trip = payload.toString().toInt(&ok);
    if (!ok)
        return;
    m_pending.insert(trip);
    // One transaction announces its trips one by one: report them together.
    if (!m_flushTimer.isActive())
        m_flushTimer.start(10);
}

void ChangeWatcher::flush()
{
    if (m_pending.isEmpty())
        return;
    QList<int> trips(m_pending.cbegin(), m_pending.cend());
    m_pending.clear();
    std::sort(trips.begin(), trips.end());
    Q_EMIT tripsChanged(trips);
}
