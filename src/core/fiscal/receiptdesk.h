#pragma once
// Receipts through the register, each issued once. The desk keeps a book of every receipt
// it was asked for (receipts.json in the per-user data folder, beside the register's own
// journal: both belong to this workstation's register and cash drawer), written before
// the register is asked and after it answers, so that a crash or a broken link in
// between leaves a record:
// - a receipt is asked for under a key (the ticket and its number, a return); asking
//   again for an issued key gives the issued receipt back, never a second one;
// - a receipt whose outcome is unknown (the link broke mid-receipt) is compared with the
//   register's last document before anything else is sent: a document newer than the
//   one known before, of the same kind and sum, is that receipt; otherwise it was not
//   made (an unfinished receipt left in the register is cancelled) and may be sent again.
//   While one cannot be compared, no other receipt is sent;
// - a refund receipt that fails stays pending and is issued by settle(), at the next
//   chance (the next receipt, shift command or start of the program).

#include "fiscalregister.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <optional>

namespace Fiscal {

struct BookEntry
{
    enum State {
        Pending,   // to be issued (a refund waits for the next chance)
        Sending,   // asked for; the register's answer is unknown
        Issued,
        Failed,    // a sale receipt the register refused or could not take; asked again by hand
        Cancelled, // undone by a refund receipt, or dropped before it was ever issued
    };
    int id = 0;
    QString key;
    State state = Pending;
    Receipt receipt;
    QStringList text;     // the ticket lines printed with it
    int lastBefore = -1;  // the register's last document number just before it was sent
    Document document;    // when Issued
    QString message;      // the last failure, Russian
    QDateTime created;
    QString cancelledBy;  // key of the refund receipt that undid it
};

class ReceiptDesk
{
public:
    // reg may be null (no register configured): every receipt is then refused with a message.
    ReceiptDesk(Register *reg, const QString &bookPath);
    static QString defaultBookPath();

    struct Outcome
    {
        enum Kind {
            Issued,        // made now
            AlreadyIssued, // made before under this key: entry holds it
            Pending,       // a refund kept for later
            Unknown,       // cannot be compared with the register now; nothing repeated
            Failed,        // refused or not reachable; nothing made
            NotNeeded,     // no register, or nothing to issue
        };
        Kind kind = Failed;
        BookEntry entry;
        bool shiftOpenedFirst = false;
        QString message; // Russian; for Issued it may carry a warning (paper out)
        bool ok() const { return kind == Issued || kind == AlreadyIssued || kind == NotNeeded; }
    };

    // A sale or refund receipt under this key, once.
    Outcome issue(const QString &key, const Receipt &receipt, const QStringList &text = {});

    struct Settled
    {
        int issued = 0;   // pending or unknown receipts found or made now
        int waiting = 0;  // still pending or unknown
        QString message;  // the last failure, Russian
    };
    // Compares every receipt of unknown outcome, then issues the pending refunds.
    Settled settle();

    // Undoes the receipt of this key: an issued sale by a refund receipt of the same items,
    // one never issued by dropping it; a receipt left unfinished in the register is
    // cancelled there first. The key is free afterwards for a new receipt.
    Outcome cancel(const QString &key, const QString &cashier);

    std::optional<BookEntry> find(const QString &key) const;
    // Pending and unknown receipts, oldest first.
    QList<BookEntry> waiting() const;
    QList<BookEntry> entries() const { return m_entries; }
    Register *reg() const { return m_reg; }
    QString bookError() const { return m_bookError; }

private:
    int indexOf(const QString &key) const;
    bool resolve(BookEntry &e, QString *message);
    bool resolveAll(QString *message);
    // A book, a register and no receipt of unknown outcome left; else says why in out.
    bool ready(Outcome &out);
    bool save(QString *error);
    void load();

    Register *m_reg;
    QString m_path;
    QString m_bookError;
    QList<BookEntry> m_entries;
    int m_nextId = 1;
};

} // namespace Fiscal
