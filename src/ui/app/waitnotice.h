#pragma once
// Shows that the program is waiting for the database: after a second of waiting for a
// lock another workstation holds, a busy cursor and a small notice over the active
// window; both go as soon as the wait ends.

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
};
