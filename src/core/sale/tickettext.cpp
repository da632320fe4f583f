/*
 * Lays out the texts printed for a passenger as lines of kWidth characters. TicketText collects
 * the lines: AddLine pads, cuts and places the parts of a line, and addUnformatted appends a line
 * as it is. The Tickets functions fill a TicketSource, or a service and amount, into a fixed
 * sequence of lines for the bus ticket, the pre-sale receipt and the service ticket. Each sets
 * totalPrice apart from the lines in Money's comma form, while the lines carry the point form
 * followed by " р.".
 */
#include "tickettext.h"

#include "common/docnum.h"
#include "common/money.h"

void TicketText::clear()
{
    m_lines.clear();
    totalPrice.clear();
}

void TicketText::AddLine(const QString &left, const QString &right)
{
    // The line starts as 32 blanks, so it stays full width however short the parts are.
    QString line(kWidth, u' ');
    const QString s1 = left.left(kWidth);
    const QString s2 = right.left(kWidth);
    // The left part is written first and the right part over it. With a 20-character left and a
    // 15-character right, the right starts at index 17, so characters 18 to 20 of the left are
    // overwritten.
    if (!s2.isEmpty()) {
        line.replace(0, s1.size(), s1);
        line.replace(kWidth - s2.size(), s2.size(), s2);
    } else {
        // Centring rounds down: an 11-character part starts at (32-11)/2 = 10, leaving 10 blanks
        // before it and 11 after.
        const int k = (kWidth - int(s1.size())) / 2;
        line.replace(k, s1.size(), s1);
    }
    m_lines.append(line);
}

// No padding or cutting happens here, so this line may be longer or shorter than kWidth.
void TicketText::addUnformatted(const QString &line)
{
    m_lines.append(line);
}

namespace Tickets {

namespace {

QString roubles(const QString &price)
{
    // The price text is first turned into Money's point form, then the rouble suffix is added.
    return Money::pointForm(price) + QStringLiteral(" р.");
}

QString destination(const TicketSource &s)
{
    // An empty stop means the passenger rides to the trip's destination station.
    return s.stop.isEmpty() ? s.toStation : s.stop;
}

} // namespace

QString shownDocumentNumber(const QString &stored)
{
    // A ticket that never had a number shows the empty mask, as the dialog does.
    return (stored.isEmpty() ? DocNum::empty() : stored).trimmed();
}

TicketText busTicket(const TicketSource &s)
{
    TicketText t;
    const QString blank = QStringLiteral(" ");
    t.AddLine(QStringLiteral("Билет на автобус"), {});
    t.AddLine(s.salePoint, QStringLiteral("Билет АБ") + s.ticketNumber);
    t.AddLine(QStringLiteral("Зона действия:"), QStringLiteral("Междугородний"));
    t.AddLine(QStringLiteral("Транспорт"), QStringLiteral("Гос. номер"));
    t.AddLine(s.make, s.plate);
    // A single space as the right part makes AddLine left-align the text, because it centres only
    // when the right part is empty.
    t.AddLine(QStringLiteral("Станция отправлени: ") + s.fromStation, blank);
    t.AddLine(QStringLiteral("Дата отправления   Время"), QStringLiteral("Место"));
    // The 8-character date plus 11 spaces puts the time at position 20, under "Время" in the line
    // above, which follows 16 letters and 3 blanks.
    t.AddLine(s.departure.toString(QStringLiteral("dd.MM.yy")) + QString(11, u' ') +
                  s.departure.toString(QStringLiteral("HH:mm")),
              s.seat);
    t.AddLine(QStringLiteral("До ост.: ") + destination(s), blank);
    t.AddLine(QStringLiteral("Дата и время прибытия:"), blank);
    t.AddLine(s.arrival, blank);
    t.AddLine(QStringLiteral("ФИО:"), s.passenger);
    t.AddLine(QStringLiteral("Документ:"), s.documents.document);
    t.AddLine(QStringLiteral("Серия, номер:"), shownDocumentNumber(s.documents.number));
    t.AddLine(QStringLiteral("Дата и место рождения:"), blank);
    t.AddLine(s.documents.birth, blank);
    t.AddLine(QStringLiteral("Стоимость проезда"), roubles(s.price));
    // The total is the comma form of the same price text and is kept out of the laid-out lines.
    t.totalPrice = Money::commaForm(s.price);
    return t;
}

TicketText advanceReceipt(const TicketSource &s, const QString &advanceFee)
{
    TicketText t;
    // Taken as it is, so a long trip number is not cut to 32 characters.
    t.addUnformatted(QStringLiteral("№ рейса ") + s.tripNumber);
    t.AddLine(s.salePoint, QStringLiteral("Билет ") + s.ticketNumber);
    t.AddLine(QStringLiteral("До остановки: "), destination(s));
    t.AddLine(QStringLiteral("Дата отправления      Время"), QStringLiteral("Место"));
    // The 8-character date plus 14 spaces puts the time at position 23, under "Время" in the line
    // above, which starts after 22 characters.
    t.AddLine(s.departure.toString(QStringLiteral("dd.MM.yy")) + QString(14, u' ') +
                  s.departure.toString(QStringLiteral("HH:mm")),
              s.seat);
    t.AddLine(QStringLiteral("ФИО:"), s.passenger);
    t.AddLine(QStringLiteral("Документ:"), s.documents.document);
    t.AddLine(QStringLiteral("Серия, номер:"), shownDocumentNumber(s.documents.number));
    t.AddLine(QStringLiteral("Предварительная продажа"), roubles(advanceFee));
    t.totalPrice = Money::commaForm(advanceFee);
    return t;
}

TicketText serviceTicket(const QString &service, double amount)
{
    // The amount as a number reads: comma separator, no trailing zeros (150, 150,5).
    const QString typed = Money::generalForm(amount);

    TicketText t;
    t.AddLine(QStringLiteral("Услуга:"), {});
    // A service name longer than 32 characters is cut. With an empty right part it is centred.
    t.AddLine(service, {});
    t.AddLine(QStringLiteral("Стоимость"), roubles(typed));
    // The line and the total are both built from the same general-form text, so they show the same
    // amount.
    t.totalPrice = Money::commaForm(typed);
    return t;
}

} // namespace Tickets
