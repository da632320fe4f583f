// The emulated fiscal register: numbering, fiscal signs, its journal across restarts, the
// shift it opens by itself, the 24-hour refusal and the receipt's QR text.

#include "fiscal/emulator.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Fiscal;

namespace {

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
};

void TstFiscal::numbersSignsAndKeepsItsJournal()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fr/journal.json"));
    QString fn;
    QStringList signs;
    {
        Emulator reg(path);
        const Result first = reg.sale(ticketReceipt(ReceiptKind::Sale, 125000));
        QVERIFY2(first.ok(), qPrintable(first.message));
        // The first receipt opened the shift: document 1 is the opening report.
        QVERIFY(first.shiftOpenedFirst);
        QCOMPARE(first.document.number, 2);
        QCOMPARE(first.document.shift, 1);
        QCOMPARE(first.document.numberInShift, 1);
        QCOMPARE(first.document.sum, Money::fromKopecks(125000));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{16}$")).match(first.document.fn).hasMatch());
        fn = first.document.fn;
        const Result second = reg.refund(ticketReceipt(ReceiptKind::Refund, 50000));
        QVERIFY(second.ok());
        QVERIFY(!second.shiftOpenedFirst);
        QCOMPARE(second.document.number, 3);
        QCOMPARE(second.document.numberInShift, 2);
        for (const Result &r : {first, second}) {
            QVERIFY(QRegularExpression(QStringLiteral("^\\d{1,10}$")).match(r.document.fiscalSign).hasMatch());
            signs << r.document.fiscalSign;
        }
        QVERIFY(signs[0] != signs[1]);
    }
    // A restart finds the same register: the numbering goes on, the journal is intact.
    Emulator again(path);
    const QList<Document> journal = again.journal();
    QCOMPARE(journal.size(), 3);
    QCOMPARE(journal[0].kind, Document::OpenShift);
    QCOMPARE(journal[1].kind, Document::Sale);
    QCOMPARE(journal[1].fiscalSign, signs[0]);
    QCOMPARE(journal[2].kind, Document::Refund);
    QCOMPARE(journal[2].fiscalSign, signs[1]);
    QCOMPARE(again.status().fn, fn);
    QVERIFY(again.status().shiftOpen);
    const Result last = again.lastDocument();
    QCOMPARE(last.document.number, 3);
    QCOMPARE(last.document.kind, Document::Refund);
    const Result third = again.sale(ticketReceipt(ReceiptKind::Sale, 100));
    QCOMPARE(third.document.number, 4);
    // Another register (another file) has another drive number.
    Emulator other(dir.filePath(QStringLiteral("other.json")));
    QVERIFY(other.status().fn != fn);
}

void TstFiscal::qrText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qlonglong>("kopecks");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sale") << int(Document::Sale) << 125050LL
                          << "t=20261212T0905&s=1250.50&fn=9999000011112222&i=17&fp=3522917436&n=1";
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
    d.kind = Document::Kind(kind);
    d.when = QDateTime(QDate(2026, 12, 12), QTime(9, 5, 41));
    d.sum = Money::fromKopecks(kopecks);
    d.fn = QStringLiteral("9999000011112222");
    d.number = 17;
    d.fiscalSign = QStringLiteral("3522917436");
    QCOMPARE(d.qrText(), expected);
}

void TstFiscal::refusesReceiptsInAShiftOlderThan24Hours()
{
    QTemporaryDir dir;
    Emulator reg(dir.filePath(QStringLiteral("j.json")));
    QDateTime clock(QDate(2026, 12, 1), QTime(8, 0));
    reg.setClock([&clock] { return clock; });
    QVERIFY(reg.openShift(QStringLiteral("Иванова")).ok());
    clock = clock.addSecs(24 * 3600); // exactly 24 hours: still allowed
    QVERIFY(reg.sale(ticketReceipt(ReceiptKind::Sale, 1000)).ok());
    clock = clock.addSecs(60);
    QVERIFY(reg.status().shiftExpired);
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
    QCOMPARE(reg.xReport(QString()).outcome, Result::Refused);
    QCOMPARE(reg.closeShift(QString()).outcome, Result::Refused);
    QVERIFY(reg.openShift(QString()).ok());
    QCOMPARE(reg.openShift(QString()).outcome, Result::Refused);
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
    QCOMPARE(z.counters.salesSum, x.counters.salesSum);
    QCOMPARE(z.document.kind, Document::CloseShift);
    QVERIFY(!reg.status().shiftOpen);
    // The next shift counts from zero.
    QVERIFY(reg.openShift(QString()).ok());
    QCOMPARE(reg.xReport(QString()).counters.sales, 0);
}

void TstFiscal::faultsLeaveWhatARegisterWouldLeave()
{
    QTemporaryDir dir;
    Emulator reg(dir.filePath(QStringLiteral("j.json")));
    QVERIFY(reg.openShift(QString()).ok());

    reg.injectFault(Emulator::Fault::Unreachable);
    QCOMPARE(reg.sale(ticketReceipt(ReceiptKind::Sale, 100)).outcome, Result::Failed);
    QCOMPARE(reg.status().lastDocument, 1);

    reg.injectFault(Emulator::Fault::LostAfterReceipt);
    const Result lostAfter = reg.sale(ticketReceipt(ReceiptKind::Sale, 100));
    QCOMPARE(lostAfter.outcome, Result::Unknown);
    QVERIFY(!lostAfter.message.isEmpty());
    QCOMPARE(reg.lastDocument().document.number, 2); // it was made

    reg.injectFault(Emulator::Fault::LostBeforeReceipt);
    QCOMPARE(reg.sale(ticketReceipt(ReceiptKind::Sale, 100)).outcome, Result::Unknown);
    QCOMPARE(reg.lastDocument().document.number, 2); // not made, but left open
    QVERIFY(reg.status().receiptOpen);
    QCOMPARE(reg.sale(ticketReceipt(ReceiptKind::Sale, 100)).outcome, Result::Refused);
    QVERIFY(reg.cancel().ok());
    QCOMPARE(reg.cancel().outcome, Result::Refused);
    QVERIFY(reg.sale(ticketReceipt(ReceiptKind::Sale, 100)).ok());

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
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{ not json");
    f.close();
    Emulator reg(path);
    QVERIFY(!reg.status().reachable);
    const Result r = reg.sale(ticketReceipt(ReceiptKind::Sale, 100));
    QCOMPARE(r.outcome, Result::Failed);
    QVERIFY(r.message.contains(QStringLiteral("не читается")));
    // The damaged file is kept as it was, for the administrator to restore.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("{ not json"));
}

QTEST_GUILESS_MAIN(TstFiscal)
#include "tst_fiscal.moc"
