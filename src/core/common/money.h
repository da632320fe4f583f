#pragma once
// Amounts in roubles. The database keeps double-precision numbers; everything a
// person sees or types goes through here, so the screen, the tickets and the reports
// agree on one set of forms:
//   screen form   "1250,00"  two decimals, the comma, no grouping
//   point form    "1250.00"  the ticket lines (a conversion of a price text)
//   comma form    "1250,00"  the ticket totals (a conversion of a price text)
//   general form  "1250,5"   the reports' sums: shortest, at most 15 significant digits

#include <QString>
#include <QtGlobal>
#include <optional>

class Money
{
public:
    constexpr Money() = default;
    // Rounded to whole kopecks, halves away from zero.
    static Money fromDouble(double roubles);
    static constexpr Money fromKopecks(qint64 kopecks) { return Money(kopecks); }

    // Reads a typed or stored amount: digits with one decimal comma or point, an
    // optional leading minus, spaces (also grouping spaces) ignored, a trailing "руб."
    // ignored. More than two decimals are rounded to kopecks. Empty or anything else
    // gives no value.
    static std::optional<Money> parse(const QString &text);

    qint64 kopecks() const { return m_kopecks; }
    double toDouble() const { return double(m_kopecks) / 100.0; }
    bool isZero() const { return m_kopecks == 0; }

    // "1250,00", "0,00", "-3,50".
    QString toString() const;
    // "1250.00".
    QString toPointString() const;

    // The reports' general number form of any amount: "150", "150,5", "0".
    static QString generalForm(double roubles);

    // The ticket texts' two conversions of a price text (what a grid cell or an edit
    // field holds), applied to the text itself:
    // point form: the first comma becomes a point; no point then gets ".00"; exactly
    // one character after the point gets a "0" ("250,5" -> "250.50", "" -> ".00").
    static QString pointForm(const QString &priceText);
    // comma form: a text without a comma gets ",00"; any other stays as it is.
    static QString commaForm(const QString &priceText);

    friend constexpr bool operator==(Money a, Money b) { return a.m_kopecks == b.m_kopecks; }
    friend constexpr auto operator<=>(Money a, Money b) { return a.m_kopecks <=> b.m_kopecks; }
    friend constexpr Money operator+(Money a, Money b) { return Money(a.m_kopecks + b.m_kopecks); }
    friend constexpr Money operator-(Money a, Money b) { return Money(a.m_kopecks - b.m_kopecks); }
    Money &operator+=(Money other)
    {
        m_kopecks += other.m_kopecks;
        return *this;
    }

private:
    constexpr explicit Money(qint64 kopecks) : m_kopecks(kopecks) {}
    qint64 m_kopecks = 0;
};
