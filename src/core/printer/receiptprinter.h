#pragma once
// The receipt printer of this workstation: an ESC/POS thermal printer of 58 or 80 mm
// reached through a device file (/dev/usb/lp0), a serial port or the network (TCP 9100),
// as config.ini [ReceiptPrinter] says. Each call opens the connection, does its work
// within a bounded time and closes it, so an unplugged or switched-off printer costs
// one message, never a hung window.

#include "escpos.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace ReceiptPrinter {

// [ReceiptPrinter]
// Connection=/dev/usb/lp0 | serial:/dev/ttyUSB0 | tcp://192.168.1.50:9100 (or host:port)
// Baud=19200            the serial port's speed
// Width=58 | 80         the roll, millimetres
// CodeTable=17          ESC t number of CP866 on this model
// Timeout=3000          milliseconds for connecting, sending and each status answer
struct Settings
{
    QString connection; // empty: no receipt printer
    int baud = 19200;
    EscPos::Paper paper;
    int codeTable = EscPos::kCp866Table;
    int timeoutMs = 3000;
    bool configured() const { return !connection.isEmpty(); }
};
Settings readSettings(const QString &configPath);

// What DLE EOT told; a printer that does not answer (many USB and network ones) leaves
// answered false, and printing goes ahead.
struct Status
{
    bool answered = false;
    bool offline = false;
    bool coverOpen = false;
    bool paperOut = false;
    bool paperNearEnd = false;
    bool error = false;
    // Why printing cannot start (cover, paper, error), empty when it can; Russian.
    QString problem() const;
};

struct Outcome
{
    bool ok = false;
    Status status;   // as read before (and, after printing, after) sending
    QString message; // Russian, when !ok: what happened and what to do
};

// Reads the status (where the printer answers), refuses when the paper is out or the
// cover is open, sends the bytes and reads the status again: paper that ran out
// meanwhile means the receipt was cut short (ok false, status.paperOut true).
Outcome print(const Settings &settings, const QByteArray &bytes);
// The status alone.
Outcome readStatus(const Settings &settings);

// Decodes the answers to DLE EOT 1, 2 and 4; none for a byte that is not an answer.
std::optional<Status> decodeStatus(uchar printer, uchar offline, uchar paper);

} // namespace ReceiptPrinter
