#pragma once
// Text in the old single-byte code pages (Windows-1251 list files, CP866 for receipt
// printers) through glibc's iconv: Qt 6.4 on its own knows neither.

#include <QByteArray>
#include <QString>

namespace CodePage {

// Bytes of that code page as text; a byte the page leaves undefined becomes U+FFFD.
QString decode(const QByteArray &bytes, const char *codePage);
// Text in that code page, one byte per character so that laid-out columns stay in place;
// a character it lacks becomes its nearest single character (« and » as ", — as -, é as
// e) or, when there is none, "?".
QByteArray encode(const QString &text, const char *codePage);

} // namespace CodePage
