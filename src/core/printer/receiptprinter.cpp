/*
 * Sends one job to the receipt printer and closes the connection when done. makeLink picks a
 * device-file, serial or TCP link from the Connection text, and run opens it. run then asks the
 * printer's status with DLE EOT and refuses when that status names a problem. Otherwise it sends
 * the ESC/POS bytes and, if the printer answered before, asks again to catch paper that ran out
 * meanwhile. Link hides the carrier behind open, write and ask, and it lives only inside run, so
 * each print or status read has its own connection.
 */
#include "receiptprinter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QSettings>
#include <QTcpSocket>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace ReceiptPrinter {

namespace {

// A printer that answers status requests does so within milliseconds; one that keeps
// silent (many USB and network ones) must not delay every receipt by the full timeout.
constexpr int kStatusWaitMs = 500;

// One connection, whatever carries it.
class Link
{
public:
    // Virtual so that run's unique_ptr<Link> runs the TcpLink and DeviceLink destructors, which
    // end the connection.
    virtual ~Link() = default;
    virtual bool open(QString *error) = 0;
    virtual bool write(const QByteArray &bytes, QString *error) = 0;
    // One byte of answer within the time, none when the printer keeps silent.
    virtual std::optional<uchar> ask(const QByteArray &request) = 0;
};

// Adds the system's reason in brackets when there is one: "X" with "timeout" gives "X (timeout)",
// and an empty detail gives "X" alone.
QString deviceText(const QString &what, const QString &detail)
{
    return detail.isEmpty() ? what : what + QStringLiteral(" (") + detail + u')';
}

class QtLink : public Link
{
public:
    QtLink(QIODevice *device, int timeoutMs) : m_device(device), m_timeout(timeoutMs) {}
    // Loops because a device may take only part of the bytes per write; each chunk must be flushed
    // within m_timeout, so the limit is per chunk, not per receipt.
    bool write(const QByteArray &bytes, QString *error) override
    {
        qint64 done = 0;
        while (done < bytes.size()) {
            const qint64 n = m_device->write(bytes.constData() + done, bytes.size() - done);
            if (n < 0 || !m_device->waitForBytesWritten(m_timeout)) {
                *error = m_device->errorString();
                return false;
            }
            done += n;
        }
        return true;
    }
    std::optional<uchar> ask(const QByteArray &request) override
    {
        // Drops bytes already waiting, so the byte read below answers this request and not an
        // earlier one.
        m_device->readAll();
        QString ignored;
        if (!write(request, &ignored))
            return std::nullopt;
        // Bytes that arrived during the write count at once; otherwise it waits kStatusWaitMs, not
        // the full timeout, and silence means no answer.
        if (m_device->bytesAvailable() == 0 && !m_device->waitForReadyRead(kStatusWaitMs))
            return std::nullopt;
        const QByteArray answer = m_device->read(1);
        if (answer.isEmpty())
            return std::nullopt;
        return uchar(answer.at(0));
    }

protected:
    QIODevice *m_device;
    int m_timeout;
};

class TcpLink : public QtLink
{
public:
    TcpLink(const QString &host, quint16 port, int timeoutMs)
        : QtLink(&m_socket, timeoutMs), m_host(host), m_port(port)
    {
    }
    bool open(QString *error) override
    {
        // connectToHost only starts the connection; waitForConnected blocks up to m_timeout, and a
        // refused or unreachable host fails here with the socket's reason.
        m_socket.connectToHost(m_host, m_port);
        if (m_socket.waitForConnected(m_timeout))
            return true;
        *error = m_socket.errorString();
        return false;
    }
    ~TcpLink() override
    {
        if (m_socket.state() == QAbstractSocket::ConnectedState) {
            m_socket.disconnectFromHost();
            if (m_socket.state() != QAbstractSocket::UnconnectedState)
                m_socket.waitForDisconnected(m_timeout);
        }
    }

private:
    QTcpSocket m_socket;
    QString m_host;
    quint16 m_port;
};

class SerialLink : public QtLink
{
public:
    SerialLink(const QString &port, int baud, int timeoutMs) : QtLink(&m_port, timeoutMs)
    {
        m_port.setPortName(port);
        m_port.setBaudRate(baud);
    }
    bool open(QString *error) override
    {
        if (m_port.open(QIODevice::ReadWrite))
            return true;
        *error = m_port.errorString();
        return false;
    }

private:
    QSerialPort m_port;
};

// A printer device file (/dev/usb/lp0): plain POSIX calls, so that a silent printer is
// waited for with poll() and never blocks the window.
class DeviceLink : public Link
{
public:
    DeviceLink(const QString &path, int timeoutMs) : m_path(path), m_timeout(timeoutMs) {}
    ~DeviceLink() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool open(QString *error) override
    {
        // O_NONBLOCK keeps read and write from blocking, so all waiting happens in poll with a
        // deadline.
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY);
        // Some printer device files cannot be read; a write-only descriptor still prints, and ask
        // then gets no answer.
        if (m_fd < 0)
            m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
        if (m_fd >= 0)
            return true;
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    bool write(const QByteArray &bytes, QString *error) override
    {
        qsizetype done = 0;
        QElapsedTimer t;
        t.start();
        // The deadline restarts after each accepted chunk, so only a stall of m_timeout fails.
        // With a 3000 ms timeout and 2900 ms since the last progress, poll gets 100 ms.
        while (done < bytes.size()) {
            pollfd p{m_fd, POLLOUT, 0};
            const int left = int(m_timeout - t.elapsed());
            if (left <= 0 || ::poll(&p, 1, left) <= 0) {
                *error = QStringLiteral("принтер не принимает данные");
                return false;
            }
            const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
            // EAGAIN and EINTR go round the loop to poll again; any other error stops with the
            // system's text.
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                *error = QString::fromLocal8Bit(std::strerror(errno));
                return false;
            }
            if (n > 0) {
                done += n;
                t.restart();
            }
        }
        return true;
    }
    std::optional<uchar> ask(const QByteArray &request) override
    {
        QString ignored;
        if (!write(request, &ignored))
            return std::nullopt;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, kStatusWaitMs) <= 0)
            return std::nullopt;
        uchar b = 0;
        if (::read(m_fd, &b, 1) != 1)
            return std::nullopt;
        return b;
    }

private:
    QString m_path;
    int m_timeout;
    int m_fd = -1;
};

std::unique_ptr<Link> makeLink(const Settings &s)
{
    const QString c = s.connection.trimmed();
    if (c.startsWith(u"serial:"))
        return std::make_unique<SerialLink>(c.mid(7), s.baud, s.timeoutMs);
    if (c.startsWith(u'/'))
        return std::make_unique<DeviceLink>(c, s.timeoutMs);
    const QUrl url = QUrl::fromUserInput(c.startsWith(u"tcp://") ? c : QStringLiteral("tcp://") + c);
    return std::make_unique<TcpLink>(url.host(), quint16(url.port(9100)), s.timeoutMs);
}

bool isAnswer(uchar b)
{
    // Every DLE EOT answer has bits 1 and 4 set and bits 0 and 7 clear.
    return (b & 0x93) == 0x12;
}

Status askStatus(Link &link)
{
    // Only a valid answer to DLE EOT 1 counts as answering. Silence or a stray byte gives a
    // default Status with answered false, and printing goes ahead.
    const auto printer = link.ask(EscPos::statusRequest(1));
    if (!printer || !isAnswer(*printer))
        return {};
    const auto offline = link.ask(EscPos::statusRequest(2));
    // A missing answer to request 2 or 4 is read as 0x12, which passes isAnswer and has none of
    // the bits decodeStatus tests, so it reports nothing wrong.
    const auto paper = link.ask(EscPos::statusRequest(4));
    return decodeStatus(*printer, offline.value_or(0x12), paper.value_or(0x12)).value_or(Status());
}

QString where(const Settings &s)
{
    return s.connection;
}

// A null bytes pointer means status only. Every early return leaves ok false with a Russian
// message, and the link's destructor ends the connection.
Outcome run(const Settings &s, const QByteArray *bytes)
{
    Outcome o;
    if (!s.configured()) {
        o.message = QStringLiteral("Чековый принтер не настроен: укажите его в config.ini, раздел "
                                   "[ReceiptPrinter], ключ Connection (например /dev/usb/lp0 или "
                                   "tcp://192.168.1.50:9100), или печатайте через «Печать чека» в "
                                   "системный принтер.");
        return o;
    }
    std::unique_ptr<Link> link = makeLink(s);
    QString error;
    if (!link->open(&error)) {
        o.message = deviceText(QStringLiteral("Чековый принтер «%1» недоступен: чек не напечатан. "
                                              "Проверьте, что принтер включён и подключён, и "
                                              "повторите.")
                                   .arg(where(s)),
                               error);
        return o;
    }
    // A problem found before sending stops the receipt before any byte is printed; an unanswered
    // status has no problem.
    o.status = askStatus(*link);
    if (!o.status.problem().isEmpty()) {
        o.message = o.status.problem();
        return o;
    }
    if (!bytes) {
        o.ok = true;
        return o;
    }
    // A broken write may leave part of the receipt printed, so the message points to the reprint
    // after a paper break.
    if (!link->write(*bytes, &error)) {
        o.message = deviceText(QStringLiteral("Связь с чековым принтером «%1» прервалась во время "
                                              "печати: чек мог быть напечатан не полностью. "
                                              "Проверьте принтер и нажмите «Продолжить печать "
                                              "чека после обрыва бумаги».")
                                   .arg(where(s)),
                               error);
        return o;
    }
    // Asked again only of printers that answered the first time. Only paper out or cover open now
    // count as a cut-short receipt; error or offline after sending are not reported.
    if (o.status.answered) {
        const Status after = askStatus(*link);
        if (after.answered && (after.paperOut || after.coverOpen)) {
            o.status = after;
            o.message = QStringLiteral("Печать чека прервана: %1 Вставьте бумагу, закройте "
                                       "крышку и нажмите «Продолжить печать чека после обрыва "
                                       "бумаги».")
                            .arg(after.paperOut ? QStringLiteral("кончилась бумага.")
                                                : QStringLiteral("открыта крышка."));
            return o;
        }
    }
    o.ok = true;
    return o;
}

} // namespace

// Checked in a fixed order, so one message is given even when several flags are set. An unanswered
// status or a nearly empty roll gives no problem.
QString Status::problem() const
{
    if (!answered)
        return {};
    if (paperOut)
        return QStringLiteral("В чековом принтере нет бумаги: чек не напечатан. Вставьте новый "
                              "рулон и повторите.");
    if (coverOpen)
        return QStringLiteral("У чекового принтера открыта крышка: чек не напечатан. Закройте "
                              "крышку и повторите.");
    if (error)
        return QStringLiteral("Чековый принтер сообщает об ошибке (отрезчик или перегрев): чек не "
                              "напечатан. Выключите и включите принтер и повторите.");
    if (offline)
        return QStringLiteral("Чековый принтер не в сети (offline): чек не напечатан. Проверьте "
                              "принтер и повторите.");
    return {};
}

// All three bytes must pass isAnswer. Paper out comes from either the offline-cause byte or the
// roll sensor byte; paper near end comes from the roll sensor alone.
std::optional<Status> decodeStatus(uchar printer, uchar offline, uchar paper)
{
    if (!isAnswer(printer) || !isAnswer(offline) || !isAnswer(paper))
        return std::nullopt;
    Status s;
    s.answered = true;
    s.offline = printer & 0x08;
    s.coverOpen = offline & 0x04;
    s.error = offline & 0x40;
    s.paperOut = (offline & 0x20) || (paper & 0x60);
    s.paperNearEnd = paper & 0x0c;
    return s;
}

Settings readSettings(const QString &configPath)
{
    Settings s;
    QSettings ini(configPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("ReceiptPrinter"));
    s.connection = ini.value(QStringLiteral("Connection")).toString().trimmed();
    s.baud = ini.value(QStringLiteral("Baud"), s.baud).toInt();
    // Width snaps to one of the two rolls: 76 gives 58, and 110 gives 80.
    s.paper.widthMm = ini.value(QStringLiteral("Width"), 58).toInt() >= 80 ? 80 : 58;
    s.codeTable = ini.value(QStringLiteral("CodeTable"), s.codeTable).toInt();
    // The timeout is clamped to 200..30000 ms, so 50 becomes 200; baud and code table are taken as
    // written.
    s.timeoutMs = qBound(200, ini.value(QStringLiteral("Timeout"), s.timeoutMs).toInt(), 30000);
    return s;
}

Outcome print(const Settings &settings, const QByteArray &bytes)
{
    return run(settings, &bytes);
}

Outcome readStatus(const Settings &settings)
{
    return run(settings, nullptr);
}

} // namespace ReceiptPrinter
