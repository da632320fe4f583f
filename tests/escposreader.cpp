/*
 * Decodes a byte stream sent to a receipt printer into an ordered list of elements, renders that
 * list as a paper-like image, reads codes from a PNG with zbarimg, and runs a test printer on a
 * loopback TCP port. readEscPos() is shared: tests call it on captured bytes, and the printer's
 * serving thread re-parses each connection's bytes with it to find status requests. The thread
 * appends everything it reads to m_received under m_mutex, and received() copies it out on the
 * test's thread. m_stop tells the thread to finish.
 */
#include "escposreader.h"

#include "common/codepage.h"

#include <QFont>
#include <QPainter>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Returns only Text elements, already decoded, in stream order.
QStringList EscPosRead::lines() const
{
    QStringList out;
    for (const Element &e : elements)
        if (e.kind == Element::Text)
            out << e.text;
    return out;
}

QList<EscPos::Raster> EscPosRead::rasters() const
{
    QList<EscPos::Raster> out;
    for (const Element &e : elements)
        if (e.kind == Element::Raster)
            out << e.raster;
    return out;
}

// Each matching element adds one, because the comparison converts to 0 or 1.
int EscPosRead::count(Element::Kind k) const
{
    int n = 0;
    for (const Element &e : elements)
        n += e.kind == k;
    return n;
}

// Walks the bytes once: i is the read position, and need(n) says whether n more bytes remain from
// it. A command without all its bytes ends decoding, keeping the elements found so far.
EscPosRead readEscPos(const QByteArray &b)
{
    using E = EscPosRead::Element;
    EscPosRead r;
    qsizetype i = 0;
    QByteArray text;
    const auto need = [&](qsizetype n) { return i + n <= b.size(); };
    while (i < b.size()) {
        const uchar c = uchar(b[i]);
        // A line feed closes the current text line and stores both its CP866-decoded form and its
        // raw bytes. Bytes after the last line feed never become an element.
        if (c == '\n') {
            E e(E::Text);
            e.text = CodePage::decode(text, "CP866");
            e.raw = text;
            r.elements.append(e);
            text.clear();
            ++i;
        } else if (c == 0x1b) {
            if (!need(2))
                break;
            const char cmd = b[i + 1];
            if (cmd == '@') {
                r.elements.append(E(E::Init));
                i += 2;
                continue;
            }
            if (!need(3))
                break;
            const int v = uchar(b[i + 2]);
            E::Kind k;
            switch (cmd) {
            case 't': k = E::CodeTable; break;
            case 'E': k = E::Bold; break;
            case 'a': k = E::Align; break;
            case 'd': k = E::Feed; break;
            default:
                // An unknown command stops decoding at once with error set; the elements before it
                // are kept.
                r.error = QStringLiteral("unknown ESC %1 at %2").arg(int(cmd)).arg(i);
                return r;
            }
            E e(k);
            e.value = v;
            r.elements.append(e);
            i += 3;
        } else if (c == 0x1d) {
            if (!need(2))
                break;
            // GS V takes four bytes, and the byte after V is kept as the cut mode.
            if (b[i + 1] == 'V') {
                if (!need(4))
                    break;
                E e(E::Cut);
                e.value = uchar(b[i + 2]);
                r.elements.append(e);
                i += 4;
            } else if (b[i + 1] == 'v' && need(8) && b[i + 2] == '0') {
                E e(E::Raster);
                e.raster.widthBytes = uchar(b[i + 4]) | (uchar(b[i + 5]) << 8);
                e.raster.height = uchar(b[i + 6]) | (uchar(b[i + 7]) << 8);
                const qsizetype n = qsizetype(e.raster.widthBytes) * e.raster.height;
                if (!need(8 + n))
                    break;
                e.raster.bits = b.mid(i + 8, n);
                r.elements.append(e);
                i += 8 + n;
            } else {
                r.error = QStringLiteral("unknown GS %1 at %2").arg(int(b[i + 1])).arg(i);
                return r;
            }
        } else if (c == 0x10) {
            if (!need(3))
                break;
            E e(E::StatusRequest);
            e.value = uchar(b[i + 2]);
            r.elements.append(e);
            i += 3;
        } else {
            text += char(c);
            ++i;
        }
    }
    return r;
}

// Eight dots per byte across; each set dot becomes a black pixel on white.
QImage rasterImage(const EscPos::Raster &r)
{
    QImage img(r.widthBytes * 8, r.height, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.widthBytes * 8; ++x)
            if (r.dot(x, y))
                img.setPixel(x, y, qRgb(0, 0, 0));
    return img;
}

QImage renderReceipt(const EscPosRead &read, int widthDots)
{
    // Measure first, then draw.
    int height = 24;
    // Height budget: 24 for each text line, the raster's own height, and 24 per fed line, plus top
    // and bottom margins.
    for (const auto &e : read.elements) {
        if (e.kind == EscPosRead::Element::Text)
            height += 24;
        else if (e.kind == EscPosRead::Element::Raster)
            height += e.raster.height;
        else if (e.kind == EscPosRead::Element::Feed)
            height += 24 * e.value;
    }
    QImage img(widthDots, height + 24, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(20);
    font.setStretch(QFont::SemiCondensed);
    // Drawing state carried from one element to the next: y starting from a 12-dot top margin, the
    // last alignment, and the font's bold flag.
    int y = 12;
    int align = 0;
    for (const auto &e : read.elements) {
        switch (e.kind) {
        case EscPosRead::Element::Bold:
            // Any non-zero value turns bold on.
            font.setBold(e.value);
            break;
        case EscPosRead::Element::Align:
            align = e.value;
            break;
        case EscPosRead::Element::Text: {
            p.setFont(font);
            // Font A cells: 12 dots a character.
            const int w = int(e.text.size()) * 12;
            // Each character gets its own 12-dot cell. Example: 10 characters on 576 dots are 120
            // wide, so alignment 1 centres them at x = 228 and alignment 2 puts them at 456; any
            // other alignment starts at 0.
            const int x = align == 1 ? (widthDots - w) / 2 : align == 2 ? widthDots - w : 0;
            for (int k = 0; k < e.text.size(); ++k)
                p.drawText(QRect(x + k * 12, y, 12, 24), Qt::AlignCenter, e.text.mid(k, 1));
            y += 24;
            break;
        }
        case EscPosRead::Element::Raster: {
            const QImage r = rasterImage(e.raster);
            // Rasters are centred for alignment 1 and drawn at the left edge otherwise.
            const int x = align == 1 ? (widthDots - r.width()) / 2 : 0;
            p.drawImage(x, y, r);
            y += r.height();
            break;
        }
        case EscPosRead::Element::Feed:
            y += 24 * e.value;
            break;
        case EscPosRead::Element::Cut:
            p.setPen(Qt::DashLine);
            p.drawLine(0, y + 6, widthDots, y + 6);
            y += 12;
            break;
        default:
            break;
        }
    }
    return img;
}

QString zbarRead(const QString &pngPath)
{
    QProcess z;
    // With --raw and -q, the output holds only the decoded data; trimming removes the trailing
    // newline.
    z.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), pngPath});
    // Returns empty when zbarimg has not finished within 30 seconds.
    if (!z.waitForFinished(30000))
        return {};
    return QString::fromUtf8(z.readAllStandardOutput()).trimmed();
}

LoopbackPrinter::LoopbackPrinter(bool answersStatus) : m_answers(answersStatus)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(m_listen, 4);
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
    m_port = ntohs(a.sin_port);
    // The thread starts last, once the listening socket and the port are set up, since serve()
    // uses them.
    m_thread = std::thread([this] { serve(); });
}

LoopbackPrinter::~LoopbackPrinter()
{
    // serve() checks m_stop between polls of at most 50 ms, so the join returns soon after the
    // flag is set. The listening socket is closed only after the thread is done with it.
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
}

QByteArray LoopbackPrinter::received() const
{
    // The serving thread appends to m_received under the same mutex, so a copy is returned.
    QMutexLocker lock(&m_mutex);
    return m_received;
}

void LoopbackPrinter::serve()
{
    // Serves one connection at a time: the inner loop serves it until the peer closes or a stop is
    // requested, and then the next accept is polled.
    while (!m_stop) {
        pollfd l{m_listen, POLLIN, 0};
        if (::poll(&l, 1, 50) <= 0)
            continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        QByteArray connection;
        int answered = 0;
        int printed = 0;
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                break;
            // connection holds only this connection's bytes, for parsing, while m_received keeps
            // the bytes of every connection.
            connection.append(buf, n);
            {
                QMutexLocker lock(&m_mutex);
                m_received.append(buf, n);
            }
            if (!m_answers)
                continue;
            // Answer each status request once, in order, as the stream reaches it.
            const EscPosRead read = readEscPos(connection);
            // The whole connection is parsed again after each read. answered counts the requests
            // already replied to, and seen skips that many. Example: two requests in the first
            // read are answered and answered becomes 2; after the next read, those two are skipped
            // and only a third is answered.
            int seen = 0;
            // printed is recounted from zero on each pass. It holds the raw text bytes and raster
            // data bytes that come before each request in the stream.
            printed = 0;
            for (const auto &e : read.elements) {
                if (e.kind == EscPosRead::Element::Text)
                    printed += int(e.raw.size());
                if (e.kind == EscPosRead::Element::Raster)
                    printed += int(e.raster.bits.size());
                if (e.kind != EscPosRead::Element::StatusRequest || seen++ < answered)
                    continue;
                // Paper is out when forced, or once the print data before this request reaches the
                // threshold: with 100 set, 60 bytes before a request are not enough, but 110 are.
                const bool out = m_paperOut
                                 || (m_paperOutAfter > 0 && printed >= m_paperOutAfter);
                // Requests with n = 2 or n = 4 gain extra bits only when paper is out; any other n
                // gets the base byte.
                uchar answer = 0x12;
                if (e.value == 2 && out)
                    answer |= 0x20;
                if (e.value == 4 && out)
                    answer |= 0x60;
                ::write(fd, &answer, 1);
                ++answered;
            }
        }
        ::close(fd);
    }
}
