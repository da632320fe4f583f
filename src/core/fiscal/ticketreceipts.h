#pragma once
// The receipts of the ticket office's own documents: a sold ticket (on behalf of its
// vehicle's carrier), a pre-sale receipt and a service (the station's own), and the refund
// receipt of a return for the amount actually paid back. Each has a key, so that its
// receipt is issued once however often the cashier presses the button.

#include "station.h"

namespace Fiscal {

struct SoldTicket
{
    int ticketId = 0;
    QString number;      // the passenger ticket number, eight digits
    QString from, to;    // stations
    QString plate;       // chooses the carrier
    Money price;         // ticket price, or the pre-sale fee for a pre-sale receipt
    bool advance = false; // the pre-sale receipt: the station's fee, not the ticket
};

// "ticket:<id>:<number>" or "advance:<id>:<number>".
QString saleKey(const SoldTicket &t);
Receipt saleReceipt(const Carriers &carriers, const SoldTicket &t, const QString &cashier);
// A service ticket's receipt (the station's own service).
Receipt serviceReceipt(const Carriers &carriers, const QString &service, Money amount,
                       const QString &cashier);

struct ReturnedTicket
{
    SoldTicket ticket;
    Money paidBack;     // what the cashier paid back (the return dialog's amount)
    QDateTime when;     // the return's moment, part of its key
};
QString refundKey(const ReturnedTicket &r);

// The refund receipt of a return, after the return is written: pending receipts go first
// (settle), then this one. Nothing to do without a register or when nothing was paid back.
// Never throws; a failure leaves the receipt pending and says so in the outcome's
// message, which begins with what happened to the return.
ReceiptDesk::Outcome refundReturn(Station &station, const ReturnedTicket &r);

} // namespace Fiscal
