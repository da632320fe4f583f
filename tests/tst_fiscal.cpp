// The emulated fiscal register: numbering, fiscal signs, its journal across restarts, the
// shift it opens by itself, the 24-hour refusal and the receipt's QR text.

#include "fiscal/carriers.h"
#include "fiscal/emulator.h"
#include "fiscal/receiptdesk.h"
#include "fiscal/ticketreceipts.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Fiscal;

namespace {

// Builds a one-item agent receipt with a supplier name and tax number, so the tests change only
// its kind and price. Prices are in kopecks, so 125000 means 1250,00.
Receipt ticketReceipt(ReceiptKind kind, qint64 kopecks)
{
    Receipt r;
    r.kind = kind;
    r.cashier = QStringLiteral("Иванова");
    Item i;
    i.name = QStringLiteral("Билет АБ 00000042");
    i.price = Money::fromKopecks(kopecks);
    i.agent = true;
    i.supplierName = QStringLiteral("ООО «Автолинии»");
    i.supplierInn = QStringLiteral("7701234567");
    r.items.append(i);
    return r;
}

} // namespace

// The first six slots drive the Emulator directly. The rest go through ReceiptDesk, Station,
// refundReturn and readCarriers, which sit on top of it.
class TstFiscal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numbersSignsAndKeepsItsJournal();
    void qrText_data();
    void qrText();
    void refusesReceiptsInAShiftOlderThan24Hours();
    void shiftCommandsAndCounters();
    void faultsLeaveWhatARegisterWouldLeave();
    void unreadableJournalRefusesEverything();

    void receiptIssuedOncePerKey();
    void unknownOutcomeNeverDoubled_data();
    void unknownOutcomeNeverDoubled();
    void failedRefundIsIssuedLater();
    void cancelUndoesWithARefund();
    void carriersFromSettings_data();
    void carriersFromSettings();
};

// The register in the inner block is destroyed before a second Emulator opens the same path. So
// the restarted one can only know what reached the journal file.
void TstFiscal::numbersSignsAndKeepsItsJournal()
{
    QTemporaryDir dir;
    // The journal lies in a subdirectory that the new temporary directory does not yet contain.
    // Finding the journal again after the restart shows that the path was created.
    const QString path = dir.filePath(QStringLiteral("fr/journal.json"));
    QString fn;
    QStringList signs;
    {
        // No shift is opened here, so the first sale has to open one itself.
        Emulator reg(path);
        const Result first = reg.sale(ticketReceipt(ReceiptKind::Sale, 125000));
        QVERIFY2(first.ok(), qPrintable(first.message));
        // The first receipt opened the shift: document 1 is the opening report.
        QVERIFY(first.shiftOpenedFirst);
        // number counts across the whole register, while numberInShift restarts each shift. The
        // opening report took 1, so the sale is 2 overall but 1 in its shift.
        QCOMPARE(first.document.number, 2);
        QCOMPARE(first.document.shift, 1);
        QCOMPARE(first.document.numberInShift, 1);
        QCOMPARE(first.document.sum, Money::fromKopecks(125000));
        // The drive number is checked only for its form, exactly 16 digits. It is kept to compare
        // with after the restart.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{16}$")).match(first.document.fn).hasMatch());
        fn = first.document.fn;
        const Result second = reg.refund(ticketReceipt(ReceiptKind::Refund, 50000));
        QVERIFY(second.ok());
        QVERIFY(!second.shiftOpenedFirst);
        QCOMPARE(second.document.number, 3);
        QCOMPARE(second.document.numberInShift, 2);
        // Each fiscal sign must be 1 to 10 digits. The signs are collected in issue order so the
        // reread journal can be matched entry for entry.
        for (const Result &r : {first, second}) {
            QVERIFY(QRegularExpression(QStringLiteral("^\\d{1,10}$")).match(r.document.fiscalSign).hasMatch());
            signs << r.document.fiscalSign;
        }
        QVERIFY(signs[0] != signs[1]);
    }
    // A restart finds the same register: the numbering goes on, the journal is intact.
    Emulator again(path);
    // After the restart the journal has exactly three entries in order: shift opening, sale,
    // refund. The sale and refund carry the signs issued before.
    const QList<Document> journal = again.journal();
    QCOMPARE(journal.size(), 3);
    QCOMPARE(journal[0].kind, Document::OpenShift);
    QCOMPARE(journal[1].kind, Document::Sale);
    QCOMPARE(journal[1].fiscalSign, signs[0]);
    QCOMPARE(journal[2].kind, Document::Refund);
    QCOMPARE(journal[2].fiscalSign, signs[1]);
    QCOMPARE(again.status().fn, fn);
    QVERIFY(again.status().shiftOpen);
    // lastDocument reports the refund as number 3, and the next sale continues at 4 instead of
    // starting again at 1.
    const Result last = again.lastDocument();
    QCOMPARE(last.document.number, 3);
    QCOMPARE(last.document.kind, Document::Refund);
    const Result third = again.sale(ticketReceipt(ReceiptKind::Sale, 100));
    QCOMPARE(third.document.number, 4);
    // Another register (another file) has another drive number.
    Emulator other(dir.filePath(QStringLiteral("other.json")));
    // A register on a different file gets a different drive number, so fn follows the journal
    // file.
    QVERIFY(other.status().fn != fn);
}

// Only kind and sum vary between rows; every other field is fixed in qrText. The rows show kind
// mapping to n (sale 1, refund 2) and kopecks becoming s with two decimals and a point.
void TstFiscal::qrText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qlonglong>("kopecks");
    QTest::addColumn<QString>("expected");
    // 125050 kopecks becomes s=1250.50, with a point rather than the comma used in messages.
    QTest::newRow("sale") << int(Document::Sale) << 125050LL
                          << "t=20261212T0905&s=1250.50&fn=9999000011112222&i=17&fp=3522917436&n=1";
    // Whole roubles keep their decimals: 50000 kopecks is s=500.00, not 500.
    QTest::newRow("refund, whole roubles")
        << int(Document::Refund) << 50000LL
        << "t=20261212T0905&s=500.00&fn=9999000011112222&i=17&fp=3522917436&n=2";
}

void TstFiscal::qrText()
{
    QFETCH(int, kind);
    QFETCH(qlonglong, kopecks);
    QFETCH(QString, expected);
    Document d;
    // The kind travels through the data table as an int and is cast back to Document::Kind here.
    d.kind = Document::Kind(kind);
    // The time has 41 seconds, but the expected t is 20261212T0905. The seconds are dropped and
    // only date, hour and minute remain.
    d.when = QDateTime(QDate(2026, 12, 12), QTime(9, 5, 41));
    d.sum = Money::fromKopecks(kopecks);
    d.fn = QStringLiteral("9999000011112222");
    // The number 17 shows up as i=17 and the sign as fp, while n depends only on the kind.
    d.number = 17;
    d.fiscalSign = QStringLiteral("3522917436");
    QCOMPARE(d.qrText(), expected);
}

void TstFiscal::refusesReceiptsInAShiftOlderThan24Hours()
{
    QTemporaryDir dir;
    Emulator reg(dir.filePath(QStringLiteral("j.json")));
    QDateTime clock(QDate(2026, 12, 1), QTime(8, 0));
    // The lambda captures clock by reference, so the test moves time by assigning to it instead of
    // waiting. clock lives until the end of the function, as reg does.
    reg.setClock([&clock] { return clock; });
    QVERIFY(reg.openShift(QStringLiteral("Иванова")).ok());
    // A sale at exactly 24 hours after opening still passes, so the limit is inclusive. One minute
    // later status reports the shift as expired.
    clock = clock.addSecs(24 * 3600); // exactly 24 hours: still allowed
    QVERIFY(reg.sale(ticketReceipt(ReceiptKind::Sale, 1000)).ok());
    clock = clock.addSecs(60);
    QVERIFY(reg.status().shiftExpired);
    // Both sale and refund are refused with a message naming the 24 hours. Neither takes a number:
    // the last document stays 2, the opening report plus the one sale.
    for (ReceiptKind kind : {ReceiptKind::Sale, ReceiptKind::Refund}) {
        const Result r = kind == ReceiptKind::Sale ? reg.sale(ticketReceipt(kind, 1000))
                                                   : reg.refund(ticketReceipt(kind, 1000));
        QCOMPARE(r.outcome, Result::Refused);
        QVERIFY(r.message.contains(QStringLiteral("24 часов")));
    }
    QCOMPARE(reg.lastDocument().document.number, 2);
    // Only the closing report is accepted; then a new shift sells again.
    const Result z = reg.closeShift(QStringLiteral("Иванова"));
    QVERIFY(z.ok());
    QCOMPARE(z.counters.sales, 1);
    // The next sale opens shift 2 by itself and numbers its receipt 1 within that shift.
    const Result after = reg.sale(ticketReceipt(ReceiptKind::Sale, 1000));
    QVERIFY(after.ok());
    QVERIFY(after.shiftOpenedFirst);
    QCOMPARE(after.document.shift, 2);
    QCOMPARE(after.document.numberInShift, 1);
}

void TstFiscal::shiftCommandsAndCounters()
{
    QTemporaryDir dir;
    Emulator reg(dir.filePath(QStringLiteral("j.json")));
    // X and Z reports are refused while no shift is open, and a second openShift is refused while
    // one is.
    QCOMPARE(reg.xReport(QString()).outcome, Result::Refused);
    QCOMPARE(reg.closeShift(QString()).outcome, Result::Refused);
    QVERIFY(reg.openShift(QString()).ok());
    QCOMPARE(reg.openShift(QString()).outcome, Result::Refused);
    // Sales of 1250,00 and 50,00 and a refund of 1000,00 give salesSum 1300,00 and cash() 300,00.
    // The zero-price sale is refused and appears in no counter.
    QVERIFY(reg.sale(ticketReceipt(ReceiptKind::Sale, 125000)).ok());
    QVERIFY(reg.sale(ticketReceipt(ReceiptKind::Sale, 5000)).ok());
    QVERIFY(reg.refund(ticketReceipt(ReceiptKind::Refund, 100000)).ok());
    QCOMPARE(reg.sale(ticketReceipt(ReceiptKind::Sale, 0)).outcome, Result::Refused);
    const Result x = reg.xReport(QString());
    QVERIFY(x.ok());
    QCOMPARE(x.counters.sales, 2);
    QCOMPARE(x.counters.salesSum, Money::fromKopecks(130000));
    QCOMPARE(x.counters.refunds, 1);
    QCOMPARE(x.counters.cash(), Money::fromKopecks(30000));
    QVERIFY(reg.status().shiftOpen); // X leaves the shift open
    const Result z = reg.closeShift(QString());
    // The Z report carries the same totals as the X report just before it, then leaves the shift
    // closed.
    QCOMPARE(z.counters.salesSum, x.counters.salesSum);
    QCOMPARE(z.document.kind, Document::CloseShift);
    QVERIFY(!reg.status().shiftOpen);
    // The next shift counts from zero.
    QVERIFY(reg.openShift(QString()).ok());
    // The counters of a new shift start from zero.
    QCOMPARE(reg.xReport(QString()).counters.sales, 0);
}

void TstFiscal::faultsLeaveWhatARegisterWouldLeave()
{
    QTemporaryDir dir;
    Emulator reg(dir.filePath(QStringLiteral("j.json")));
    QVERIFY(reg.openShift(QString()).ok());

    // In this sequence each injected fault affects only the command right after it. Unreachable
    // gives Failed, and the last document stays 1, the opening report, so nothing was made.
    reg.injectFault(Emulator::Fault::Unreachable);
    QCOMPARE(reg.sale(ticketReceipt(ReceiptKind::Sale, 100)).outcome, Result::Failed);
    QCOMPARE(reg.status().lastDocument, 1);

    // LostAfterReceipt makes the document, number 2, but loses the answer. The caller therefore
    // gets Unknown with a message instead of Ok.
    reg.injectFault(Emulator::Fault::LostAfterReceipt);
    const Result lostAfter = reg.sale(ticketReceipt(ReceiptKind::Sale, 100));
    QCOMPARE(lostAfter.outcome, Result::Unknown);
    QVERIFY(!lostAfter.message.isEmpty());
    QCOMPARE(reg.lastDocument().document.number, 2); // it was made

    // LostBeforeReceipt is also Unknown, but no document is made and the receipt stays open. New
    // sales are refused until cancel closes it, and a second cancel has nothing to close.
    reg.injectFault(Emulator::Fault::LostBeforeReceipt);
    QCOMPARE(reg.sale(ticketReceipt(ReceiptKind::Sale, 100)).outcome, Result::Unknown);
    QCOMPARE(reg.lastDocument().document.number, 2); // not made, but left open
    QVERIFY(reg.status().receiptOpen);
    QCOMPARE(reg.sale(ticketReceipt(ReceiptKind::Sale, 100)).outcome, Result::Refused);
    QVERIFY(reg.cancel().ok());
    QCOMPARE(reg.cancel().outcome, Result::Refused);
    QVERIFY(reg.sale(ticketReceipt(ReceiptKind::Sale, 100)).ok());

    // PaperOut still completes the sale, with a paper message and the paperOut flag set.
    // continuePrinting returns the same document, and only once.
    reg.injectFault(Emulator::Fault::PaperOut);
    const Result paper = reg.sale(ticketReceipt(ReceiptKind::Sale, 100));
    QVERIFY(paper.ok());
    QVERIFY(paper.message.contains(QStringLiteral("бумага")));
    QVERIFY(reg.status().paperOut);
    const Result cont = reg.continuePrinting();
    QVERIFY(cont.ok());
    QCOMPARE(cont.document.number, paper.document.number);
    QCOMPARE(reg.continuePrinting().outcome, Result::Refused);
}

void TstFiscal::unreadableJournalRefusesEverything()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("j.json"));
    // The journal is written as invalid JSON before any Emulator opens it.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{ not json");
    f.close();
    Emulator reg(path);
    // An unreadable journal leaves the register unreachable, and sales fail with a message.
    // Comparing the bytes afterwards shows the file was not replaced with a fresh journal.
    QVERIFY(!reg.status().reachable);
    const Result r = reg.sale(ticketReceipt(ReceiptKind::Sale, 100));
    QCOMPARE(r.outcome, Result::Failed);
    QVERIFY(r.message.contains(QStringLiteral("не читается")));
    // The damaged file is kept as it was, for the administrator to restore.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("{ not json"));
}

namespace {

// Counts journal documents of one kind; each bool comparison adds 0 or 1.
int count(const QList<Document> &journal, Document::Kind kind)
{
    int n = 0;
    for (const Document &d : journal)
        n += d.kind == kind;
    return n;
}

} // namespace

void TstFiscal::receiptIssuedOncePerKey()
{
    QTemporaryDir dir;
    Emulator reg(dir.filePath(QStringLiteral("j.json")));
    // reg is declared before the desks that hold its address, so it outlives them. The book file
    // records issued keys.
    ReceiptDesk desk(&reg, dir.filePath(QStringLiteral("book.json")));
    const auto first = desk.issue(QStringLiteral("ticket:5:00000042"), ticketReceipt(ReceiptKind::Sale, 125000));
    QCOMPARE(first.kind, ReceiptDesk::Outcome::Issued);
    QVERIFY(first.shiftOpenedFirst);
    // Issuing the same key again answers AlreadyIssued with the first document's number. A new
    // desk on the same book answers the same, and the journal keeps a single sale.
    const auto again = desk.issue(QStringLiteral("ticket:5:00000042"), ticketReceipt(ReceiptKind::Sale, 125000));
    QCOMPARE(again.kind, ReceiptDesk::Outcome::AlreadyIssued);
    QCOMPARE(again.entry.document.number, first.entry.document.number);
    // A new desk on the same book (the program started again) knows it too.
    ReceiptDesk later(&reg, dir.filePath(QStringLiteral("book.json")));
    QCOMPARE(later.issue(QStringLiteral("ticket:5:00000042"), ticketReceipt(ReceiptKind::Sale, 125000)).kind,
             ReceiptDesk::Outcome::AlreadyIssued);
    QCOMPARE(count(reg.journal(), Document::Sale), 1);
    // A refused receipt is not recorded as issued and may be asked for again.
    const auto zero = later.issue(QStringLiteral("service:x"), ticketReceipt(ReceiptKind::Sale, 0));
    QCOMPARE(zero.kind, ReceiptDesk::Outcome::Failed);
    QVERIFY(!zero.message.isEmpty());
    // No register: a message, nothing written.
    ReceiptDesk none(nullptr, dir.filePath(QStringLiteral("none.json")));
    const auto refused = none.issue(QStringLiteral("k"), ticketReceipt(ReceiptKind::Sale, 100));
    QCOMPARE(refused.kind, ReceiptDesk::Outcome::Failed);
    QVERIFY(refused.message.contains(QStringLiteral("не подключён")));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.json"))));
}

// Two faults times two link states. In the restart rows Unreachable is injected as well, so the
// desk cannot check the outcome right away.
void TstFiscal::unknownOutcomeNeverDoubled_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("checkFailsAtOnce");
    QTest::addColumn<bool>("wasMade");
    QTest::newRow("made, the link is back at once") << int(Emulator::Fault::LostAfterReceipt) << false << true;
    QTest::newRow("made, compared after a restart") << int(Emulator::Fault::LostAfterReceipt) << true << true;
    QTest::newRow("not made, the link is back at once") << int(Emulator::Fault::LostBeforeReceipt) << false << false;
    QTest::newRow("not made, compared after a restart") << int(Emulator::Fault::LostBeforeReceipt) << true << false;
}

// The inner block plays out the interrupted issue and is destroyed. The rest reopens journal and
// book as after a restart and presses again. Every row must end with exactly one 700,00 sale,
// nothing open and nothing waiting.
void TstFiscal::unknownOutcomeNeverDoubled()
{
    QFETCH(int, fault);
    QFETCH(bool, checkFailsAtOnce);
    QFETCH(bool, wasMade);
    QTemporaryDir dir;
    const QString journal = dir.filePath(QStringLiteral("j.json"));
    const QString book = dir.filePath(QStringLiteral("book.json"));
    const QString key = QStringLiteral("ticket:7:00000100");
    {
        Emulator reg(journal);
        QVERIFY(reg.openShift(QString()).ok());
        ReceiptDesk desk(&reg, book);
        reg.injectFault(Emulator::Fault(fault));
        if (checkFailsAtOnce)
            reg.injectFault(Emulator::Fault::Unreachable);
        // If the link is back, the desk resolves at once: a made receipt is Issued, an unmade one
        // Failed. If the check fails, the outcome is Unknown and the entry waits in state Sending.
        const auto o = desk.issue(key, ticketReceipt(ReceiptKind::Sale, 70000));
        if (checkFailsAtOnce) {
            QCOMPARE(o.kind, ReceiptDesk::Outcome::Unknown);
            QCOMPARE(desk.waiting().size(), 1);
            QCOMPARE(desk.waiting().first().state, BookEntry::Sending);
            // While it cannot be compared, no other receipt goes out either.
            reg.injectFault(Emulator::Fault::Unreachable);
            QCOMPARE(desk.issue(QStringLiteral("other"), ticketReceipt(ReceiptKind::Sale, 100)).kind,
                     ReceiptDesk::Outcome::Unknown);
            QVERIFY(!desk.find(QStringLiteral("other")));
        } else {
            QCOMPARE(o.kind, wasMade ? ReceiptDesk::Outcome::Issued : ReceiptDesk::Outcome::Failed);
        }
    }
    // The program starts again; the cashier presses the button again.
    Emulator reg(journal);
    ReceiptDesk desk(&reg, book);
    const auto again = desk.issue(key, ticketReceipt(ReceiptKind::Sale, 70000));
    QVERIFY2(again.ok(), qPrintable(again.message));
    // After the restart a made receipt is recognised as AlreadyIssued, and an unmade one is issued
    // now. Either way the journal holds one sale and no receipt is left open.
    QCOMPARE(again.kind, wasMade ? ReceiptDesk::Outcome::AlreadyIssued : ReceiptDesk::Outcome::Issued);
    QCOMPARE(count(reg.journal(), Document::Sale), 1);
    QCOMPARE(reg.journal().last().sum, Money::fromKopecks(70000));
    QVERIFY(!reg.status().receiptOpen);
    QVERIFY(desk.waiting().isEmpty());
    // The book entry for the key points at the journal's last document.
    QCOMPARE(desk.find(key)->document.number, reg.journal().last().number);
}

void TstFiscal::failedRefundIsIssuedLater()
{
    QTemporaryDir dir;
    const QString journal = dir.filePath(QStringLiteral("j.json"));
    const QString book = dir.filePath(QStringLiteral("book.json"));
    ReturnedTicket r;
    r.ticket.ticketId = 12;
    r.ticket.number = QStringLiteral("00000042");
    r.ticket.from = QStringLiteral("Москва");
    r.ticket.to = QStringLiteral("Тула");
    r.paidBack = Money::fromKopecks(45050);
    r.when = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
    {
        // Station takes ownership of the emulator. The block ends before another Emulator reopens
        // the journal, so the two never hold the file at once.
        auto emulator = std::make_unique<Emulator>(journal);
        emulator->injectFault(Emulator::Fault::Unreachable);
        Station station(std::move(emulator), book, {}, {});
        // With the register unreachable, the refund for the returned ticket is Pending. Its
        // message shows the amount as 450,50, and one entry waits in the book.
        const auto o = refundReturn(station, r);
        QCOMPARE(o.kind, ReceiptDesk::Outcome::Pending);
        QVERIFY(o.message.startsWith(QStringLiteral("Возврат записан")));
        QVERIFY(o.message.contains(QStringLiteral("450,50")));
        QVERIFY(o.message.contains(QStringLiteral("не отвечает")));
        QCOMPARE(station.desk().waiting().size(), 1);
    }
    Emulator reg(journal);
    ReceiptDesk desk(&reg, book);
    QCOMPARE(desk.waiting().size(), 1);
    QCOMPARE(count(reg.journal(), Document::Refund), 0);
    // settle issues the one waiting refund and leaves none waiting. The refund's sum is 450,50 and
    // its QR text ends in n=2. A second settle issues nothing, so the refund is not doubled.
    const ReceiptDesk::Settled s = desk.settle();
    QCOMPARE(s.issued, 1);
    QCOMPARE(s.waiting, 0);
    QCOMPARE(count(reg.journal(), Document::Refund), 1);
    QCOMPARE(reg.journal().last().sum, Money::fromKopecks(45050));
    QVERIFY(reg.journal().last().qrText().endsWith(QStringLiteral("&n=2")));
    QCOMPARE(desk.settle().issued, 0);
    QCOMPARE(count(reg.journal(), Document::Refund), 1);
    // Nothing paid back: no receipt at all.
    Station quiet(std::make_unique<Emulator>(journal), dir.filePath(QStringLiteral("b2.json")), {}, {});
    // With a default Money paid back, refundReturn answers NotNeeded and puts nothing in the
    // separate book.
    r.paidBack = Money();
    QCOMPARE(refundReturn(quiet, r).kind, ReceiptDesk::Outcome::NotNeeded);
    QVERIFY(quiet.desk().entries().isEmpty());
}

void TstFiscal::cancelUndoesWithARefund()
{
    QTemporaryDir dir;
    Emulator reg(dir.filePath(QStringLiteral("j.json")));
    ReceiptDesk desk(&reg, dir.filePath(QStringLiteral("book.json")));
    const QString key = QStringLiteral("ticket:3:00000009");
    // Cancelling a key that was never issued fails.
    QCOMPARE(desk.cancel(key, QString()).kind, ReceiptDesk::Outcome::Failed); // never issued
    const auto sold = desk.issue(key, ticketReceipt(ReceiptKind::Sale, 30000));
    QVERIFY(sold.ok());
    // Cancelling an issued key makes a refund of the same sum and marks the entry Cancelled. find
    // no longer returns the key, so issuing it again makes a second sale.
    const auto undone = desk.cancel(key, QStringLiteral("Петрова"));
    QVERIFY2(undone.ok(), qPrintable(undone.message));
    QCOMPARE(undone.entry.document.kind, Document::Refund);
    QCOMPARE(undone.entry.document.sum, Money::fromKopecks(30000));
    QVERIFY(!desk.find(key)); // the key is free for a new receipt
    QCOMPARE(desk.entries().first().state, BookEntry::Cancelled);
    const auto anew = desk.issue(key, ticketReceipt(ReceiptKind::Sale, 30000));
    QCOMPARE(anew.kind, ReceiptDesk::Outcome::Issued);
    QCOMPARE(count(reg.journal(), Document::Sale), 2);
    QCOMPARE(count(reg.journal(), Document::Refund), 1);
    // A receipt left unfinished in the register by a broken link is cancelled there.
    reg.injectFault(Emulator::Fault::LostBeforeReceipt);
    reg.injectFault(Emulator::Fault::Unreachable);
    QCOMPARE(desk.issue(QStringLiteral("k2"), ticketReceipt(ReceiptKind::Sale, 500)).kind,
             ReceiptDesk::Outcome::Unknown);
    QVERIFY(reg.status().receiptOpen);
    QVERIFY(desk.cancel(QStringLiteral("k2"), QString()).ok());
    QVERIFY(!reg.status().receiptOpen);
    QCOMPARE(count(reg.journal(), Document::Sale), 2);
}

// A listed plate matches Carrier1 even in lower case and without the space. A plate not listed
// falls to Carrier2, which has no Vehicles line.
void TstFiscal::carriersFromSettings_data()
{
    QTest::addColumn<QString>("plate");
    QTest::addColumn<bool>("agent");
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("inn");
    QTest::newRow("listed plate, other case and blanks") << "а123вс77" << true << "ООО «Автолинии»" << "7701234567";
    QTest::newRow("second plate of the list") << "В456ОР 77" << true << "ООО «Автолинии»" << "7701234567";
    QTest::newRow("unlisted: the carrier of every other vehicle") << "Х999ХХ 99" << true << "ИП Сидоров" << "500100732259";
}

void TstFiscal::carriersFromSettings()
{
    QFETCH(QString, plate);
    QFETCH(bool, agent);
    QFETCH(QString, supplier);
    QFETCH(QString, inn);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("config.ini"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Carrier2 has no Vehicles key and is expected for every unlisted plate. The StationFees
    // Subject ends up on ticket items, and its Vat on fee items.
    f.write("[Common]\nDataBasePath=\n"
            "[Carrier1]\nName=ООО «Автолинии»\nINN=7701234567\nPhone=+74951234567\n"
            "Vehicles=А123ВС 77, В456ОР 77\nVat=НДС 20%\n"
            "[Carrier2]\nName=ИП Сидоров\nINN=500100732259\n"
            "[StationFees]\nSubject=услуга\nVat=без НДС\n");
    f.close();
    const Carriers c = readCarriers(ini);
    QCOMPARE(c.carriers.size(), 2);
    const Item ticket = c.ticketItem(QStringLiteral("Билет"), Money::fromKopecks(100), plate);
    QCOMPARE(ticket.agent, agent);
    QCOMPARE(ticket.supplierName, supplier);
    QCOMPARE(ticket.supplierInn, inn);
    QCOMPARE(ticket.subject, QStringLiteral("услуга"));
    // A fee item is not an agent item, has no supplier, and takes the VAT from StationFees.
    const Item fee = c.feeItem(QStringLiteral("Предварительная продажа"), Money::fromKopecks(5000));
    QVERIFY(!fee.agent);
    QVERIFY(fee.supplierName.isEmpty());
    QCOMPARE(fee.vat, QStringLiteral("без НДС"));
}

// Runs the slots with a QCoreApplication only, since no test here opens a window.
QTEST_GUILESS_MAIN(TstFiscal)
#include "tst_fiscal.moc"
