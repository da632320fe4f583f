/*
 * Builds Receipt values and their book keys from sold and returned tickets, and sends a return's
 * refund through the station's desk. A refund reuses the sale's item construction, changing only
 * the price and kind.
 */
#include "ticketreceipts.h"

namespace Fiscal {

namespace {

// Example: number 12345678 from A to B appends " A - B" after the number; with both stations
// empty, only the number is kept.
QString ticketName(const SoldTicket &t)
{
    QString name = QStringLiteral("Билет АБ %1").arg(t.number);
    if (!t.from.isEmpty() || !t.to.isEmpty())
        name += QStringLiteral(" %1 - %2").arg(t.from, t.to);
    return name;
}

} // namespace

// Example: a pre-sale of ticket id 42, number 12345678 gives "advance:42:12345678", so a ticket
// and its pre-sale fee have separate keys.
QString saleKey(const SoldTicket &t)
{
    return QStringLiteral("%1:%2:%3")
        .arg(t.advance ? QStringLiteral("advance") : QStringLiteral("ticket"))
        .arg(t.ticketId)
        .arg(t.number);
}

Receipt saleReceipt(const Carriers &carriers, const SoldTicket &t, const QString &cashier)
{
    Receipt r;
    r.cashier = cashier;
    // A pre-sale becomes a fee item; a ticket item also passes the plate to the carriers.
    r.items << (t.advance ? carriers.feeItem(QStringLiteral("Предварительная продажа, билет %1")
                                                 .arg(t.number),
                                             t.price)
                          : carriers.ticketItem(ticketName(t), t.price, t.plate));
    return r;
}

Receipt serviceReceipt(const Carriers &carriers, const QString &service, Money amount,
                       const QString &cashier)
{
    Receipt r;
    r.cashier = cashier;
    r.items << carriers.feeItem(service, amount);
    return r;
}

// The return moment in the key gives each return of a ticket its own refund receipt.
QString refundKey(const ReturnedTicket &r)
{
    return QStringLiteral("refund:%1:%2:%3")
        .arg(r.ticket.ticketId)
        .arg(r.ticket.number, r.when.toString(Qt::ISODate));
}

ReceiptDesk::Outcome refundReturn(Station &station, const ReturnedTicket &r)
{
    ReceiptDesk::Outcome out;
    if (!station.reg() || r.paidBack.kopecks() <= 0) {
        // NotNeeded counts as ok(), so callers treat it as success.
        out.kind = ReceiptDesk::Outcome::NotNeeded;
        return out;
    }
    // Older pending receipts go first; the result is ignored, since issue() reports its own
    // refusal.
    station.desk().settle();
    SoldTicket t = r.ticket;
    // The refund repeats the sale item at the amount paid back, not the ticket price.
    t.price = r.paidBack;
    Receipt receipt = saleReceipt(station.carriers(), t, station.cashier);
    receipt.kind = ReceiptKind::Refund;
    out = station.desk().issue(refundKey(r), receipt,
                               {QStringLiteral("Возврат билета АБ %1").arg(t.number)});
    if (!out.ok())
        out.message = QStringLiteral("Возврат записан, но чек возврата прихода на %1 руб. не "
                                     "пробит. Чек сохранён и будет пробит при следующей "
                                     "возможности (следующий чек, открытие или закрытие смены, "
                                     "запуск программы). Причина: %2")
                          .arg(r.paidBack.toString(), out.message);
    return out;
}

} // namespace Fiscal
