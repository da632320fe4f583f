/*
 * Keeps amounts as whole kopecks in a qint64 and converts them to and from doubles and text.
 * fromDouble and parse build Money values, and toPointString is the base format. toString takes
 * that text and swaps its point for a comma through withComma. generalForm, pointForm and
 * commaForm work directly on doubles or price texts and never build a Money.
 */
#include "money.h"

#include <cmath>
#include <limits>

namespace {

QString withComma(QString s)
{
    s.replace(u'.', u',');
    return s;
}

} // namespace

Money Money::fromDouble(double roubles)
{
    if (!std::isfinite(roubles))
        return Money();
    // 1.005 is 1.00499999... in binary; a nudge far below a kopeck rounds such
    // amounts the way they were typed.
    const double x = roubles * 100.0;
    // The nudge has the sign of x, so negative amounts also move away from zero. For 1.005, x is
    // 100.49999..., the nudge of about 1e-9 lifts it past 100.5, and llround gives 101 kopecks;
    // -1.005 gives -101.
    const double nudged = x + std::copysign(std::abs(x) * 1e-12 + 1e-9, x);
    return Money(std::llround(nudged));
}

std::optional<Money> Money::parse(const QString &text)
{
    QString s = text;
    // The suffix is checked before spaces go, so "250 руб." loses the suffix and then the space.
    if (s.endsWith(QStringLiteral("руб.")))
        s.chop(4);
    s.remove(u' ').remove(QChar(0x00A0)).remove(QChar(0x202F)).remove(u'\t');
    if (s.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (s.startsWith(u'-')) {
        negative = true;
        s.remove(0, 1);
    }
    qint64 whole = 0;
    qint64 fraction = 0; // in units of 10^-fractionDigits
    int fractionDigits = 0;
    bool separator = false;
    bool anyDigit = false;
    for (const QChar c : s) {
        if (c == u',' || c == u'.') {
            if (separator)
                return std::nullopt;
            separator = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        anyDigit = true;
        const int d = c.unicode() - u'0';
        if (!separator) {
            // This check stops the loop before whole * 10 can pass the qint64 range; a longer
            // amount gives no value.
            if (whole > std::numeric_limits<qint64>::max() / 1000)
                return std::nullopt;
            whole = whole * 10 + d;
        } else if (fractionDigits < 9) {
            fraction = fraction * 10 + d;
            ++fractionDigits;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // Kopecks from the fraction, rounding half up on the third decimal.
    qint64 kopecks = 0;
    if (fractionDigits <= 2) {
        kopecks = fraction * (fractionDigits == 0 ? 100 : fractionDigits == 1 ? 10 : 1);
    } else {
        qint64 scale = 1;
        for (int i = 2; i < fractionDigits; ++i)
            scale *= 10;
        // For "1250,555" the fraction is 555 with three digits and scale 10. That gives 55, and
        // the remainder 5 doubled reaches 10, so 56 kopecks; "0,554" gives 55.
        kopecks = fraction / scale + ((fraction % scale) * 2 >= scale ? 1 : 0);
    }
    const qint64 total = whole * 100 + kopecks;
    return Money(negative ? -total : total);
}

QString Money::toPointString() const
{
    const qint64 a = m_kopecks < 0 ? -m_kopecks : m_kopecks;
    return QStringLiteral("%1%2.%3")
        .arg(m_kopecks < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString Money::toString() const { return withComma(toPointString()); }

QString Money::generalForm(double roubles)
{
    if (roubles == 0.0 || !std::isfinite(roubles))
        return QStringLiteral("0");
    QString s = QString::number(roubles, 'g', 15);
    if (s.contains(u'e')) // only for amounts no till ever holds; keep them readable
        s = QString::number(roubles, 'f', 2);
    return withComma(s);
}

QString Money::pointForm(const QString &priceText)
{
    QString s = priceText;
    const qsizetype comma = s.indexOf(u',');
    if (comma >= 0)
        s[comma] = u'.';
    const qsizetype point = s.indexOf(u'.');
    if (point < 0)
        s += QStringLiteral(".00");
    else if (s.size() - point - 1 == 1)
        s += u'0';
    return s;
}

QString Money::commaForm(const QString &priceText)
{
    return priceText.contains(u',') ? priceText : priceText + QStringLiteral(",00");
}
