#include "codepage.h"

#include <QList>

#include <iconv.h>

namespace CodePage {

QString decode(const QByteArray &bytes, const char *codePage)
{
    iconv_t cd = iconv_open("UTF-16LE", codePage);
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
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
            outLeft -= 2;
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    const qsizetype written = out.size() - qsizetype(outLeft);
    return QString(reinterpret_cast<const QChar *>(out.constData()), written / 2);
}

QByteArray encode(const QString &text, const char *codePage)
{
    QByteArray out;
    const QByteArray target = QByteArray(codePage) + "//TRANSLIT";
    iconv_t cd = iconv_open(target.constData(), "UTF-8");
    if (cd == iconv_t(-1))
        return text.toLatin1();
    // Character by character, so that one the page lacks costs only itself.
    const QList<uint> chars = text.toUcs4();
    for (uint c : chars) {
        const char32_t one = c;
        QByteArray utf8 = QString::fromUcs4(&one, 1).toUtf8();
        char buf[16];
        char *in = utf8.data();
        size_t inLeft = size_t(utf8.size());
        char *o = buf;
        size_t outLeft = sizeof buf;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1) || o == buf)
            out += '?';
        else
            out.append(buf, qsizetype(o - buf));
    }
    iconv_close(cd);
    return out;
}

} // namespace CodePage
