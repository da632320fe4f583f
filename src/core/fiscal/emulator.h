#pragma once
// A fiscal register without a device, for training and for stations whose register is
// not connected yet. It behaves like one: it numbers documents, signs each with a
// fiscal sign, opens a shift by itself at the first receipt, refuses receipts in a shift
// older than 24 hours and keeps its own journal.
//
// The journal is a JSON file in the per-user data folder, not a table of the shared
// database: a register and its journal belong to one workstation (the cash of its drawer),
// and another workstation must neither read nor continue it. It is written whole and
// atomically after every document, so a crash never leaves half a journal.

#include "fiscalregister.h"

#include <QJsonObject>
#include <functional>

namespace Fiscal {

class Emulator : public Register
{
public:
    // Opens the journal at this path, making a new register (a new drive number) when
    // the file does not exist yet.
    explicit Emulator(const QString &journalPath);

    // The file the journal is kept in: fiscal-emulator.json in the per-user data folder.
    static QString defaultJournalPath();

    Status status() override;
    Result openShift(const QString &cashier) override;
    Result closeShift(const QString &cashier) override;
    Result xReport(const QString &cashier) override;
    Result sale(const Receipt &receipt) override;
    Result refund(const Receipt &receipt) override;
    Result cancel() override;
    Result continuePrinting() override;
    Result lastDocument() override;

    // What goes wrong with the next calls that talk to the device, one fault per call in
    // the order given; for training the cashier and for tests of the program's handling.
    enum class Fault {
        None,
        Unreachable,       // the call fails before anything is sent
        LostBeforeReceipt, // the receipt is opened, the link breaks before it is finished
        LostAfterReceipt,  // the receipt is finished, the link breaks before the answer
        PaperOut,          // the receipt is finished, the paper ends while printing it
    };
    void injectFault(Fault fault) { m_faults.append(fault); }
    // The register's clock (the system's by default).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Every document in the journal, oldest first.
    QList<Document> journal() const;
    QString path() const { return m_path; }

private:
    Result receipt(const Receipt &receipt, Document::Kind kind);
    Result openShiftNow();
    Result refusedUnreadable() const;
    Document makeDocument(Document::Kind kind, Money sum);
    QString sign(const Document &d) const;
    bool save(QString *error);
    ShiftCounters counters() const;
    QDateTime now() const { return m_clock(); }
    bool expired() const;
    Fault takeFault(bool receipt);

    QString m_path;
    QString m_loadError; // why the journal could not be read; the register then refuses
    std::function<QDateTime()> m_clock;
    QList<Fault> m_faults;
    QJsonObject m_state;
};

} // namespace Fiscal
