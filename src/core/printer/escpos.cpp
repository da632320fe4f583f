/*
 * Builds an ESC/POS byte stream in m_out: text encoded as CP866, style and alignment switches,
 * feeds, a cut, and a QR code sent as a raster image. The paper's dot width limits the QR size,
 * and qrRaster() renders the code with libqrencode into a bitmap of one bit per dot.
 */
#include "escpos.h"

#include "common/codepage.h"

#include <qrencode.h>

namespace EscPos {

Writer::Writer(Paper paper, int codeTable) : m_paper(paper), m_codeTable(codeTable) {}

void Writer::initialize()
{
    // Resets the printer, then selects the code table given to the constructor; line() encodes
    // CP866 whatever table is chosen.
    m_out += "\x1b@";
    m_out += "\x1bt";
    m_out += char(m_codeTable);
}

void Writer::line(const QString &text)
{
    m_out += CodePage::encode(text, "CP866");
    m_out += '\n';
}

void Writer::bold(bool on)
{
    m_out += "\x1b" "E";
    m_out += char(on ? 1 : 0);
}

void Writer::align(Align a)
{
    m_out += "\x1b" "a";
    m_out += char(a);
}

void Writer::feed(int lines)
{
    m_out += "\x1b" "d";
    // Clamped to 0..255 because the count is sent as one byte.
    m_out += char(qBound(0, lines, 255));
}

bool Writer::qr(const QString &text, int moduleDots)
{
    // Zero or less picks a default: 6 dots per module on paper 576 dots wide or more, otherwise 4.
    if (moduleDots <= 0)
        moduleDots = m_paper.dots() >= 576 ? 6 : 4;
    Raster r = qrRaster(text, moduleDots);
    // A code wider than the paper is drawn with smaller modules.
    while (r.widthBytes * 8 > m_paper.dots() && moduleDots > 1)
        r = qrRaster(text, --moduleDots);
    // qrRaster() leaves height 0 when encoding fails.
    if (r.height == 0)
        return false;
    align(Center);
    // The header gives the width in bytes and the height in dots, each as two bytes low first,
    // followed by the bitmap rows.
    m_out += "\x1d" "v0";
    m_out += char(0);
    m_out += char(r.widthBytes & 0xff);
    m_out += char(r.widthBytes >> 8);
    m_out += char(r.height & 0xff);
    m_out += char(r.height >> 8);
    m_out += r.bits;
    align(Left);
    return true;
}

void Writer::cut()
{
    // Function B: feed to the cutter plus n dot rows, then a partial cut.
    m_out += "\x1dV";
    m_out += char(66);
    m_out += char(0);
}

Raster qrRaster(const QString &text, int moduleDots)
{
    Raster r;
    const QByteArray utf8 = text.toUtf8();
    QRcode *code = QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char *>(utf8.constData()),
                                     0, QR_ECLEVEL_M);
    if (!code)
        return r;
    // Four blank modules surround the code on each side.
    constexpr int quiet = 4;
    const int modules = code->width + 2 * quiet;
    const int dots = modules * moduleDots;
    // Rows are padded to whole bytes: 116 dots give 15 bytes.
    r.widthBytes = (dots + 7) / 8;
    r.height = dots;
    r.bits = QByteArray(r.widthBytes * r.height, '\0');
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x) {
            // Bit 0 of each libqrencode module byte marks a dark module.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dy = 0; dy < moduleDots; ++dy)
                for (int dx = 0; dx < moduleDots; ++dx) {
                    const int px = (x + quiet) * moduleDots + dx;
                    const int py = (y + quiet) * moduleDots + dy;
                    // Each dark module fills a moduleDots square; the leftmost dot of a byte is
                    // its high bit.
                    r.bits[py * r.widthBytes + px / 8] =
                        char(uchar(r.bits[py * r.widthBytes + px / 8]) | (0x80 >> (px % 8)));
                }
        }
    QRcode_free(code);
    return r;
}

QByteArray statusRequest(int n)
{
    // The request byte n is appended after the two-byte prefix.
    QByteArray b("\x10\x04");
    b += char(n);
    return b;
}

} // namespace EscPos
