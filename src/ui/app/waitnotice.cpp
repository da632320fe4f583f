/*
 * Implements the database wait observer. waiting() records the time of each call and shows the
 * notice once a wait has lasted a second. A 50 ms timer then hides the notice once calls stop.
 * serverCallStarting() sets a busy cursor that a zero-delay timer removes when the event loop runs
 * again. The notice and the server cursor each push their own override cursor, so each is popped
 * separately.
 */
#include "waitnotice.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

namespace {

// With elapsedMs of 1200 on the first call the notice is shown; with 800 nothing happens yet.
constexpr qint64 kShowAfterMs = 1000;
// The database layer calls every few milliseconds while it waits; a longer silence
// means the wait is over.
constexpr qint64 kOverAfterMs = 150;

} // namespace

WaitNotice::WaitNotice()
{
    // The timer runs only while the notice is shown, from show() to endIfOver().
    m_check.setInterval(50);
    connect(&m_check, &QTimer::timeout, this, &WaitNotice::endIfOver);
}

WaitNotice::~WaitNotice()
{
    // Each active override cursor is popped once, so Qt's cursor stack is left balanced.
    if (m_shown)
        QApplication::restoreOverrideCursor();
    if (m_serverCursor)
        QApplication::restoreOverrideCursor();
    delete m_notice;
}

QString WaitNotice::text()
{
    return QStringLiteral("Базу данных сейчас занимает другое рабочее место.\n"
                          "Программа ждёт, пока оно её освободит…");
}

void WaitNotice::waiting(qint64 elapsedMs)
{
    m_lastCall.start();
    if (elapsedMs >= kShowAfterMs && !m_shown)
        show();
    if (m_shown) {
        // Draw the notice and the cursor; what the user types waits for the statement.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void WaitNotice::serverCallStarting()
{
    // Only one cursor is pushed per command, however many statements it sends.
    if (m_serverCursor)
        return;
    m_serverCursor = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The zero-delay timer fires only when control returns to the event loop, that is, after the
    // command has finished.
    QTimer::singleShot(0, this, [this] {
        m_serverCursor = false;
        QApplication::restoreOverrideCursor();
    });
}

void WaitNotice::show()
{
    m_shown = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The label has no parent and is created only once; the destructor deletes it.
    if (!m_notice) {
        m_notice = new QLabel(text());
        m_notice->setObjectName(QStringLiteral("WaitNotice"));
        m_notice->setTextFormat(Qt::PlainText);
        m_notice->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        m_notice->setMargin(12);
        m_notice->setStyleSheet(QStringLiteral(
            "QLabel { background: #fff8d0; border: 1px solid #b89a3a; color: black; }"));
    }
    m_notice->adjustSize();
    const QWidget *over = QApplication::activeWindow();
    // The notice is centred over the active window, or over the primary screen when no window is
    // active.
    const QRect area = over ? over->frameGeometry()
                            : QGuiApplication::primaryScreen()->availableGeometry();
    m_notice->move(area.center() - m_notice->rect().center());
    m_notice->show();
    m_notice->raise();
    m_check.start();
}

void WaitNotice::endIfOver()
{
    // With the last call 100 ms ago the notice stays; at 160 ms it is hidden.
    if (!m_shown || m_lastCall.elapsed() < kOverAfterMs)
        return;
    m_shown = false;
    m_check.stop();
    m_notice->hide();
    QApplication::restoreOverrideCursor();
}
