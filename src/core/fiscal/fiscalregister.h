#pragma once
// The fiscal register (ККТ) of this workstation, behind one small interface. The rest of
// the program speaks only to Fiscal::Register; a driver for a real register model is one
// more class implementing it (one file) plus one line in createRegister().
//
// Every call answers with a Result whose outcome says what the register did:
// - Done: the document was made (its number, fiscal sign and QR text are in the result);
// - Refused: the register answered and made nothing (a shift older than 24 hours, no
//   open shift for a report, a receipt of zero);
// - Failed: the register could not be reached before anything was sent; nothing was made;
// - Unknown: the connection broke while the document was being made. The document may or
//   may not exist: compare lastDocument() with what was known before (ReceiptDesk does)
//   and never simply repeat the call.
// The message of every outcome but Done is Russian, says what happened and what to do;
// a device's own text may follow it.

#include "common/money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

namespace Fiscal {

// How a receipt's sum is settled (54-FZ "признак расчёта").
enum class ReceiptKind {
    Sale,   // «приход»
    Refund, // «возврат прихода»
};

// One line of a receipt with its 54-FZ attributes. A ticket is a service sold on behalf
// of the carrier (agent = true, the carrier as supplier); the station's own fees are
// its own services. The attributes come from the settings (Fiscal::Settings), not code.
struct Item
{
    QString name;
    Money price;               // of one unit
    int quantity = 1;
    QString subject = QStringLiteral("услуга"); // «предмет расчёта»
    QString vat = QStringLiteral("без НДС");
    bool agent = false;        // sold on behalf of the supplier below
    QString supplierName;
    QString supplierInn;
    QString supplierPhone;

    Money sum() const { return Money::fromKopecks(price.kopecks() * quantity); }
};

struct Receipt
{
    ReceiptKind kind = ReceiptKind::Sale;
    QList<Item> items;
    QString cashier;
    bool cashless = false; // paid by card; cash otherwise

    Money total() const
    {
        Money t;
        for (const Item &i : items)
            t += i.sum();
        return t;
    }
};

// A fiscal document as the register keeps it in its journal.
struct Document
{
    enum Kind {
        None,       // no document yet
        OpenShift,  // «отчёт об открытии смены»
        CloseShift, // «отчёт о закрытии смены» (Z)
        Sale,
        Refund,
    };
    Kind kind = None;
    int number = 0;      // «ФД», running through the register's life
    QString fiscalSign;  // «ФП», decimal digits
    QString fn;          // the fiscal drive's number, 16 digits
    int shift = 0;
    int numberInShift = 0; // receipts only
    QDateTime when;
    Money sum;           // receipts only

    bool isReceipt() const { return kind == Sale || kind == Refund; }
    // The receipt's QR text in the 54-FZ form:
    // t=YYYYMMDDTHHMM&s=123.00&fn=<16 digits>&i=<number>&fp=<sign>&n=1 (n=2 for a refund).
    QString qrText() const;
};

// What the register counts in the open shift (X report) or counted in the closed one (Z).
struct ShiftCounters
{
    int shift = 0;
    int sales = 0;
    Money salesSum;
    int refunds = 0;
    Money refundsSum;
    Money cash() const { return salesSum - refundsSum; }
};

struct Status
{
    bool reachable = false;
    QString model;       // "Эмулятор ККТ", a real model's name
    QString fn;
    bool shiftOpen = false;
    int shift = 0;       // the open shift's number, else the last one's
    QDateTime shiftOpened;
    bool shiftExpired = false; // open for more than 24 hours: only the Z report is accepted
    bool receiptOpen = false;  // a receipt was started and neither finished nor cancelled
    bool paperOut = false;     // the last document stopped at a paper break
    int lastDocument = 0;
    QString message;           // when !reachable: why, in Russian
};

struct Result
{
    enum Outcome { Done, Refused, Failed, Unknown };
    Outcome outcome = Done;
    Document document;       // the document made (Done)
    ShiftCounters counters;  // X and Z reports
    bool shiftOpenedFirst = false; // a sale outside a shift opened one first, as registers do
    QString message;         // Russian; empty only for Done

    bool ok() const { return outcome == Done; }
    static Result failed(Outcome outcome, const QString &message)
    {
        Result r;
        r.outcome = outcome;
        r.message = message;
        return r;
    }
};

class Register
{
public:
    virtual ~Register() = default;

    virtual Status status() = 0;
    virtual Result openShift(const QString &cashier) = 0;
    // The Z report: closes the shift, also one older than 24 hours.
    virtual Result closeShift(const QString &cashier) = 0;
    // The X report: the running counters; the shift stays open.
    virtual Result xReport(const QString &cashier) = 0;
    // A sale receipt («приход»); outside a shift the register opens one first.
    virtual Result sale(const Receipt &receipt) = 0;
    // A refund receipt («возврат прихода»).
    virtual Result refund(const Receipt &receipt) = 0;
    // Cancels a receipt left open by an error; a finished receipt cannot be cancelled
    // (it is undone by a refund receipt).
    virtual Result cancel() = 0;
    // Prints again the document a paper break interrupted.
    virtual Result continuePrinting() = 0;
    // The last fiscal document in the register's journal (kind None when there is none);
    // Failed when the register cannot be reached.
    virtual Result lastDocument() = 0;
};

// Which register this workstation has: config.ini [FiscalRegister] Driver=none (the
// default: no register, no receipts) or emulator (training; its receipts are not fiscal).
// Journal= the emulator's journal file (default: fiscal-emulator.json in the per-user
// data folder).
struct RegisterSettings
{
    QString driver = QStringLiteral("none");
    QString journal;
};
RegisterSettings readRegisterSettings(const QString &configPath);

// The register the settings name; null for "none". An unknown driver name gives null
// and a Russian message in *error.
std::unique_ptr<Register> createRegister(const RegisterSettings &settings, QString *error);

} // namespace Fiscal
