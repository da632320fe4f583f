/*
 * Builds and checks the 15-character stored form of a document's series and number; compose(),
 * fromDisplay() and fits() all rely on the literal " № " sitting at positions 4 to 6.
 */
#include "docnum.h"

namespace DocNum {

namespace {

const QString kLiterals = QStringLiteral(" № ");
constexpr int SeriesLength = 4;
constexpr int NumberLength = 8;

// Positions 0–3 and 7–14 hold digits or blanks; 4, 5 and 6 are the literals.
bool isPosition(int i) { return i < SeriesLength || i >= SeriesLength + 3; }

} // namespace

QString inputMask() { return QStringLiteral("0000 № 00000000;_"); }

QString empty() { return compose(QString(), QString()); }

bool fits(const QString &stored)
{
    if (stored.size() != Length || stored.mid(SeriesLength, 3) != kLiterals)
        return false;
    for (int i = 0; i < Length; ++i) {
        if (!isPosition(i))
            continue;
        const QChar c = stored.at(i);
        if (c != u' ' && !(c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

QString fromDisplay(const QString &displayText)
{
    QString s = displayText;
    if (s.size() != Length || s.mid(SeriesLength, 3) != kLiterals)
        return displayText;
    for (int i = 0; i < Length; ++i)
        if (isPosition(i) && s.at(i) == Blank)
            s[i] = u' ';
    return s;
}

QString compose(const QString &series, const QString &number)
{
    // compose("12", "345") gives "12  " + " № " + "345     ", 15 characters.
    return series.left(SeriesLength).leftJustified(SeriesLength, u' ') + kLiterals
           + number.left(NumberLength).leftJustified(NumberLength, u' ');
}

} // namespace DocNum
