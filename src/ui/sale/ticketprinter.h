#pragma once
// Prints ticket lines on a receipt-sized page: 80 mm wide, as long as the ticket, in a
// monospaced font scaled so that a 32-column line fills the printable width.

#include <QStringList>

class QPrinter;

namespace TicketPrinter {

inline constexpr double kPaperWidthMm = 80.0;
inline constexpr double kMarginMm = 4.0;

// Sets the page to the receipt's size and prints the lines on one page, with the QR code
// of qrText under them when it is given; false when the printer could not start (the
// message is then the caller's).
bool print(QPrinter &printer, const QStringList &lines, const QString &qrText = {});

} // namespace TicketPrinter
