/*
 * Converts between Qt strings and a named single-byte code page through iconv. decode() converts
 * into UTF-16LE bytes and builds the QString straight from them; encode() converts one character
 * at a time so that each character yields exactly one byte. When iconv cannot open the code page,
 * both fall back to Latin-1.
 */
#include "codepage.h"

#include <QList>

#include <iconv.h>

namespace CodePage {

QString decode(const QByteArray &bytes, const char *codePage)
{
    iconv_t cd = iconv_open("UTF-16LE", codePage);
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    // Two output bytes per input byte, plus two spare, cover single-byte pages whose characters
    // fit in one UTF-16 unit.
    QByteArray out(bytes.size() * 2 + 2, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *o = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1)) {
            // An undefined byte (0x98 in Windows-1251): a replacement character, go on.
            if (outLeft < 2)
                break;
            *o++ = char(0xFD);
            *o++ = char(0xFF);
            // After the two replacement bytes (U+FFFD, low byte first), one input byte is skipped
            // so the loop moves on; a nearly full buffer ends it instead.
            outLeft -= 2;
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    const qsizetype written = out.size() - qsizetype(outLeft);
    // Each UTF-16 unit is two bytes, so the bytes written are halved: 10 input bytes that become
    // 20 output bytes give 10 characters.
    return QString(reinterpret_cast<const QChar *>(out.constData()), written / 2);
}

QByteArray encode(const QString &text, const char *codePage)
{
    QByteArray out;
    iconv_t exact = iconv_open(codePage, "UTF-8");
    if (exact == iconv_t(-1))
        return text.toLatin1();
    const QByteArray approximate = QByteArray(codePage) + "//TRANSLIT";
    iconv_t near = iconv_open(approximate.constData(), "UTF-8");
    // One character, one byte: a receipt's columns must stay where they were laid out.
    const auto convert = [](iconv_t cd, const QByteArray &utf8, char *result) {
        QByteArray in = utf8;
        char buf[16];
        char *i = in.data();
        size_t inLeft = size_t(in.size());
        char *o = buf;
        size_t outLeft = sizeof buf;
        // Resets the converter's state so no earlier character affects this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A result of more or fewer than one byte is refused like an error, which keeps one byte
        // per character.
        if (iconv(cd, &i, &inLeft, &o, &outLeft) == size_t(-1) || o - buf != 1)
            return false;
        *result = buf[0];
        return true;
    };
    const QList<uint> chars = text.toUcs4();
    for (uint c : chars) {
        const char32_t one = c;
        const QByteArray utf8 = QString::fromUcs4(&one, 1).toUtf8();
        char b = '?';
        // The order of tries is the exact page, then the fixed quote and dash table, then
        // transliteration, then "?".
        if (convert(exact, utf8, &b)) {
        } else if (c == U'«' || c == U'»' || c == U'„' || c == U'“' || c == U'”') {
            b = '"';
        } else if (c == U'‘' || c == U'’') {
            b = '\'';
        } else if (c == U'–' || c == U'—') {
            b = '-';
        } else if (near == iconv_t(-1) || !convert(near, utf8, &b)) {
            b = '?';
        }
        out += b;
    }
    iconv_close(exact);
    if (near != iconv_t(-1))
        iconv_close(near);
    return out;
}

} // namespace CodePage
