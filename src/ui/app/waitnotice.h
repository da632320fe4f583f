#pragma once
// Shows that the program is waiting for the database: after a second of waiting for a
// lock another workstation holds (SQLite), a busy cursor and a small notice over the
// active window; both go as soon as the wait ends. A server statement blocks the thread
// inside the client library, where nothing can be drawn: a busy cursor is set before
// each command's first statement goes out and stays until the command is over.

#include "db/database.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QLabel;

class WaitNotice : public QObject, public Database::WaitObserver
{
    Q_OBJECT
public:
    WaitNotice();
    ~WaitNotice() override;

    void waiting(qint64 elapsedMs) override;
    // A server statement goes out: the busy cursor is set now, since nothing can be
    // drawn while the statement waits, and goes when the event loop runs again, which
    // is when the command is over.
    void serverCallStarting() override;

    // The notice (a small window of its own), for tests.
    QLabel *notice() const { return m_notice; }
    bool isShown() const { return m_shown; }

    static QString text();

private:
    void show();
    void endIfOver();

    QLabel *m_notice = nullptr;
    QTimer m_check;
    QElapsedTimer m_lastCall;
    bool m_shown = false;
    bool m_serverCursor = false;
};
