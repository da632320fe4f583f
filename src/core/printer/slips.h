#pragma once
// What the receipt printer prints: the ticket as the preview shows it, the total, the
// fiscal data of its receipt and the receipt's QR code, then the cut; the same marked as
// a repeat after a paper break; and the slip that says a receipt was cancelled.

#include "escpos.h"
#include "fiscal/fiscalregister.h"

#include <QStringList>

namespace Slips {

// The ticket lines, "ИТОГО:" with the total, and, when the receipt was issued, its
// fiscal lines and QR code. A repeat starts and ends with "ПОВТОР ПЕЧАТИ ЧЕКА".
QByteArray ticket(const EscPos::Paper &paper, int codeTable, const QStringList &lines,
                  const QString &total, const Fiscal::Document *receipt, bool repeat);

// "ЧЕК АННУЛИРОВАН": the cancelled receipt's number and sum and, when a refund receipt
// undid it, that receipt's fiscal lines and QR code.
QByteArray cancellation(const EscPos::Paper &paper, int codeTable, const QStringList &lines,
                        const QString &total, const Fiscal::Document *cancelled,
                        const Fiscal::Document *refund);

// A shift report's lines (X or Z): the caller composes them, the printer lays them out.
QByteArray report(const EscPos::Paper &paper, int codeTable, const QStringList &lines);

// The fiscal lines of a receipt, each at most `columns` wide.
QStringList fiscalLines(const Fiscal::Document &d, int columns);

} // namespace Slips
