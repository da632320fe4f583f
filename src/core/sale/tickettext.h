#pragma once
// The texts a passenger gets: the bus ticket, the pre-sale receipt and the service
// ticket. Every laid-out line is exactly 32 characters, meant for a monospaced font and
// a receipt printer's roll; the total is kept apart, shown after "ИТОГО:".

#include <QDateTime>
#include <QString>
#include <QStringList>

// The passenger's document data kept with a ticket (DR, DOC, DocNum).
struct PassengerDocuments
{
    QString birth;    // DR: date and place of birth
    QString document; // DOC: name of the identity document
    QString number;   // DocNum: series and number in the masked form, literals included
};

class TicketText
{
public:
    static constexpr int kWidth = 32;

    void clear();
    // Lays out one line: with a right part, the left part from position 1 and the right
    // part ending at position 32 (the right part wins where they meet); without one, the
    // left part centred. Parts longer than the line are cut, so the line stays 32 wide.
    void AddLine(const QString &left, const QString &right);
    // A line taken as it is (the receipt's trip number line).
    void addUnformatted(const QString &line);

    const QStringList &lines() const { return m_lines; }
    QString text() const { return m_lines.join(u'\n'); }

    QString totalPrice; // shown after "ИТОГО:"

private:
    QStringList m_lines;
};

// What a ticket is made of: the grid row, the trip header and the document data.
struct TicketSource
{
    QString seat;         // the number, or "Б/М"
    QString salePoint;
    QString passenger;
    QString ticketNumber; // passenger ticket number, eight digits
    QString price;        // as the grid shows it ("1250,00")
    QString stop;         // the passenger's stop; empty: the destination
    QString make;
    QString plate;
    QString fromStation;
    QString toStation;
    QString arrival;      // the header's free arrival text
    QString tripNumber;   // the header's trip number field
    QDateTime departure;
    PassengerDocuments documents;
};

namespace Tickets {

TicketText busTicket(const TicketSource &s);
// The pre-sale receipt shows the fee alone; the ticket price is not on it.
TicketText advanceReceipt(const TicketSource &s, const QString &advanceFee);
TicketText serviceTicket(const QString &service, double amount);

// The series and number as the masked field shows it, blanks at both ends removed
// (an empty number leaves "№").
QString shownDocumentNumber(const QString &stored);

} // namespace Tickets
