#pragma once
// Other workstations' changes as they are committed: the IDs of trips whose row or
// tickets changed (on SQLite the trip changed last may come once more: receivers
// compare before they redraw). PostgreSQL announces them on a notification channel; on SQLite the
// change log Изменения is read whenever PRAGMA data_version says that another
// connection committed. The watcher keeps a connection of its own, so it sees every
// commit, this workstation's too, and costs an idle workstation almost nothing.
// When the channel fails it says so (isLive() false), keeps trying, and once back asks
// for one full refresh, since changes may have been missed meanwhile. It never shows
// an error: live updates are a courtesy, F5 and the reload after a save still work.

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <memory>

class Database;

class ChangeWatcher : public QObject
{
    Q_OBJECT
public:
    // Watches the database that `db` is connected to, and follows it when it is reopened
    // elsewhere (another location, a compacted file). `db` must outlive the watcher.
    explicit ChangeWatcher(Database &db, QObject *parent = nullptr);
    ~ChangeWatcher() override;

    // Connects and starts watching; changes committed from now on are reported.
    void start();
    void stop();
    bool isLive() const { return m_live; }
    // How often SQLite's file is looked at, a server connection checked, and a failed
    // channel tried again (milliseconds).
    void setIntervals(int pollMs, int checkMs, int retryMs);

Q_SIGNALS:
    void tripsChanged(const QList<int> &tripIds);
    // The channel was down for a while: read everything once.
    void refreshNeeded();
    void liveChanged(bool live);

private:
    bool connectChannel();
    void tick();
    void pollLog();
    qint64 dataVersion();
    void checkServer();
    void lost();
    void setLive(bool live);
    void noticeArrived(const QString &name, const QVariant &payload);
    void flush();

    Database &m_follow;
    int m_followed = -1; // the open count of m_follow when the channel was connected
    std::unique_ptr<Database> m_db;
    QTimer m_timer;
    QTimer m_flushTimer;
    QString m_channel;
    QSet<int> m_pending;
    qint64 m_lastLogId = 0;
    qint64 m_dataVersion = -1;
    int m_pollMs = 250;
    int m_checkMs = 2000;
    int m_retryMs = 2000;
    qint64 m_lastCheck = 0;
    bool m_live = false;
    bool m_wasLive = false;
};
