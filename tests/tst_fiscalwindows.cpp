// The receipt commands in the windows, offscreen on a demo database with the emulated
// register and a printer on a loopback port: "Печать чека" issues the ticket's receipt once
// and prints it (a second press prints a copy), "Продолжить печать..." repeats it,
// "Аннулировать чек..." undoes it with a refund receipt; the PDF route carries the QR
// code too; a return whose refund receipt fails is written, flagged and issued later.

#include "db/statement.h"
#include "escposreader.h"
#include "gridinput.h"
#include "fiscal/emulator.h"
#include "fiscal/station.h"
#include "recordingprompt.h"
#include "register/tmainform.h"
#include "sale/seatgridmodel.h"
#include "sale/tprintticketform.h"
#include "sale/treturnticketparamsform.h"
#include "sale/twayform.h"
#include "testdatabase.h"
#include "whenmodal.h"
#include "widgets/moneyedit.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Fiscal;
using namespace Sale;

namespace {

void click(QWidget *form, const char *name)
{
    form->findChild<QPushButton *>(QString::fromLatin1(name))->click();
}

int count(const QList<Document> &journal, Document::Kind kind)
{
    int n = 0;
    for (const Document &d : journal)
        n += d.kind == kind;
    return n;
}

Carriers oneCarrier()
{
    Carriers c;
    Carrier a;
    a.name = QStringLiteral("ООО «Автолинии»");
    a.inn = QStringLiteral("7701234567");
    c.carriers << a;
    return c;
}

// A demo database, the trip editor on a trip with seat 5 sold at 650,00, and this
// workstation's register (the emulator) and receipt printer.
struct Env
{
    QTemporaryDir dir;
    Emulator *reg = nullptr;
    TestDatabase t{true};
    TMainForm main;
    TWayForm way{&main};
    int trip = 0;

    explicit Env(const ReceiptPrinter::Settings &printer)
    {
        auto emulator = std::make_unique<Emulator>(dir.filePath(QStringLiteral("journal.json")));
        reg = emulator.get();
        Station::setInstance(std::make_unique<Station>(
            std::move(emulator), dir.filePath(QStringLiteral("receipts.json")), printer, oneCarrier()));
        main.setDatabase(&t.db());
        main.setSignedInUser({1, QStringLiteral("Кассир Иванова"), QStringLiteral("1")});
        main.show(); // makes the ticket preview
        way.setDatabase(&t.db());
        way.setMainForm(&main);
        Header h = demoTripHeader();
        h.route.clear();
        SeatGrid g;
        layoutGrid(t.db(), g, 18, 2, dir.path(), h.route);
        g.setText(5, ColPassenger, QStringLiteral("Смирнова Ольга"));
        sell(t.db(), h, g, 5, 650, QDate::currentDate());
        trip = h.wayId;
        way.openExisting(trip);
        way.show();
    }
    ~Env() { Station::setInstance(nullptr); }
};

// What the printer got since `from`, decoded.
EscPosRead since(const LoopbackPrinter &p, qsizetype from)
{
    return readEscPos(p.received().mid(from));
}

QString qrOf(const EscPosRead &read, const QTemporaryDir &dir)
{
    if (read.rasters().size() != 1)
        return QStringLiteral("no single QR code");
    const QString png = dir.filePath(QStringLiteral("qr.png"));
    rasterImage(read.rasters().first()).save(png);
    return zbarRead(png);
}

} // namespace

class TstFiscalWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        Prompt::setInstance(&m_prompt);
    }
    void cleanupTestCase() { Prompt::setInstance(nullptr); }
    void init()
    {
        m_prompt.messages.clear();
        m_prompt.answers.clear();
    }
    void printContinueAndCancelOnTheReceiptPrinter();
    void printRouteToPdfCarriesTheReceipt();
    void returnWhoseRefundReceiptFailsIsIssuedLater();

private:
    RecordingPrompt m_prompt;
};

void TstFiscalWindows::printContinueAndCancelOnTheReceiptPrinter()
{
    LoopbackPrinter printer(true);
    ReceiptPrinter::Settings ps;
    ps.connection = QStringLiteral("127.0.0.1:%1").arg(printer.port());
    ps.timeoutMs = 2000;
    Env e(ps);
    e.way.setCurrentRow(5);
    TPrintTicketForm *preview = e.main.printTicketForm();
    QStringList ticket;
    QList<EscPosRead> printed;
    whenModal("TPrintTicketForm", [&](QWidget *w) {
        ticket = preview->ticket().lines();
        qsizetype mark = 0;
        const auto press = [&](const char *button) {
            click(w, button);
            printed << since(printer, mark);
            mark = printer.received().size();
        };
        press("PrintBtn");
        press("PrintBtn");
        press("ContinueBtn");
        m_prompt.answers << true;
        press("ZeroBtn");
        w->close();
    });
    e.way.GoPrint();
    QCOMPARE(printed.size(), 4);
    QCOMPARE(ticket.size(), 17);
    const QList<Document> journal = e.reg->journal();
    QCOMPARE(count(journal, Document::Sale), 1);
    QCOMPARE(count(journal, Document::Refund), 1);
    const Document sale = journal.at(journal.size() - 2);
    const Document refund = journal.last();
    QCOMPARE(sale.sum, Money::fromKopecks(65000));
    QCOMPARE(refund.sum, sale.sum);

    // The receipt: the ticket's lines, the total, the fiscal lines, the QR code, the cut.
    QTemporaryDir dir;
    const QStringList first = printed[0].lines();
    // The sale point's guillemets, which CP866 lacks, print as plain quotes.
    QVERIFY(ticket[1].contains(u'«'));
    for (QString &l : ticket)
        l.replace(u'«', u'"').replace(u'»', u'"');
    QCOMPARE(first.mid(0, ticket.size()), ticket);
    QCOMPARE(first.at(ticket.size()), QStringLiteral("ИТОГО:") + QString(20, u' ') + QStringLiteral("650,00"));
    QVERIFY(first.contains(QStringLiteral("КАССОВЫЙ ЧЕК              ПРИХОД")));
    QCOMPARE(qrOf(printed[0], dir), sale.qrText());
    QCOMPARE(printed[0].count(EscPosRead::Element::Cut), 1);
    if (const QString keep = qEnvironmentVariable("ROVANEX_RECEIPT_PNG_DIR"); !keep.isEmpty())
        renderReceipt(printed[0], ps.paper.dots()).save(keep + QStringLiteral("/ticket-escpos.png"));
    // The book keeps the receipt with the carrier's attributes.
    const auto entry = Station::instance().desk().entries().first();
    QVERIFY(entry.receipt.items.first().agent);
    QCOMPARE(entry.receipt.items.first().supplierName, QStringLiteral("ООО «Автолинии»"));
    QCOMPARE(entry.receipt.cashier, QStringLiteral("Кассир Иванова"));

    // The second press: a copy marked as a repeat, no second receipt.
    QCOMPARE(printed[1].lines().first(), QStringLiteral("ПОВТОР ПЕЧАТИ ЧЕКА"));
    QCOMPARE(qrOf(printed[1], dir), sale.qrText());
    // "Продолжить печать...": the same receipt again, marked.
    QCOMPARE(printed[2].lines().first(), QStringLiteral("ПОВТОР ПЕЧАТИ ЧЕКА"));
    QCOMPARE(printed[2].lines().mid(1, ticket.size()), ticket);
    // "Аннулировать чек...": a refund receipt of the same sum and the slip.
    QCOMPARE(printed[3].lines().first(), QStringLiteral("ЧЕК АННУЛИРОВАН"));
    const QString cancelled = QStringLiteral("Аннулирован ФД %1").arg(sale.number);
    QCOMPARE(printed[3].lines().at(1),
             cancelled + QString(32 - cancelled.size() - 6, u' ') + QStringLiteral("650.00"));
    QCOMPARE(qrOf(printed[3], dir), refund.qrText());
    QVERIFY(refund.qrText().endsWith(QStringLiteral("&n=2")));

    QStringList said;
    for (const auto &m : m_prompt.messages)
        said << m.kind + u'|' + m.text;
    QCOMPARE(said.size(), 4);
    QVERIFY(said[0].startsWith(QStringLiteral("information|Смена в фискальном регистраторе была закрыта")));
    QVERIFY(said[1].startsWith(QStringLiteral("information|Чек по этому билету уже был пробит (ФД %1)").arg(sale.number)));
    QVERIFY(said[2].startsWith(QStringLiteral("question|Аннулировать чек ФД %1 на 650,00 руб.?").arg(sale.number)));
    QCOMPARE(said[3], QStringLiteral("information|Чек ФД %1 аннулирован: пробит чек возврата прихода ФД %2.")
                          .arg(sale.number)
                          .arg(refund.number));
}

void TstFiscalWindows::printRouteToPdfCarriesTheReceipt()
{
    Env e({}); // no receipt printer: the print dialog's route
    e.way.setCurrentRow(5);
    TPrintTicketForm *preview = e.main.printTicketForm();
    const QString keep = qEnvironmentVariable("ROVANEX_RECEIPT_PNG_DIR");
    const QString pdf = (keep.isEmpty() ? e.dir.path() : keep) + QStringLiteral("/ticket.pdf");
    preview->setPrinterChooser([&](QPrinter &p, QWidget *) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    });
    whenModal("TPrintTicketForm", [&](QWidget *w) {
        click(w, "PrintBtn");
        w->close();
    });
    e.way.GoPrint();
    const Document sale = e.reg->journal().last();
    QCOMPARE(sale.kind, Document::Sale);
    // The page as a picture: its QR code reads back as the receipt's text.
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("200"),
                                              QStringLiteral("-singlefile"), pdf,
                                              e.dir.filePath(QStringLiteral("page"))});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    QCOMPARE(zbarRead(e.dir.filePath(QStringLiteral("page.png"))), sale.qrText());
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(words.contains(QStringLiteral("Билет на автобус")), qPrintable(words));
    QVERIFY(words.contains(QStringLiteral("ФП %1").arg(sale.fiscalSign)));
}

void TstFiscalWindows::returnWhoseRefundReceiptFailsIsIssuedLater()
{
    Env e({});
    e.reg->injectFault(Emulator::Fault::Unreachable);
    m_prompt.answers << true; // "Вы действительно хотите вернуть билет?"
    whenModal("TReturnTicketParamsForm", [](QWidget *w) {
        auto *form = static_cast<TReturnTicketParamsForm *>(w);
        form->returnSumm()->setValue(550);
        form->okButton()->click();
    });
    e.way.setCurrentRow(5, ColSold);
    e.way.gridModel()->setData(e.way.gridModel()->index(4, ColSold), Qt::Unchecked, Qt::CheckStateRole);
    QCoreApplication::processEvents();

    // The return is written whatever the register did.
    Statement q(e.t.db(), QStringLiteral("SELECT count(*) AS n FROM Возвраты WHERE СуммаВозврата = 550"));
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.integer(QStringLiteral("n")), 1);
    QCOMPARE(count(e.reg->journal(), Document::Refund), 0);
    const auto &last = m_prompt.messages.last();
    QCOMPARE(last.kind, QStringLiteral("warning"));
    QVERIFY2(last.text.startsWith(QStringLiteral("Возврат записан, но чек возврата прихода на 550,00 руб. не пробит")),
             qPrintable(last.text));
    QVERIFY(!e.main.receiptMark()->isHidden());
    QCOMPARE(e.main.receiptMark()->text(), QStringLiteral("Не пробито чеков: 1"));

    // The next chance: the pending receipt is issued, once.
    e.main.settleReceipts();
    QCOMPARE(count(e.reg->journal(), Document::Refund), 1);
    QCOMPARE(e.reg->journal().last().sum, Money::fromKopecks(55000));
    QVERIFY(e.main.receiptMark()->isHidden());
    e.main.settleReceipts();
    QCOMPARE(count(e.reg->journal(), Document::Refund), 1);
}

QTEST_MAIN(TstFiscalWindows)
#include "tst_fiscalwindows.moc"
