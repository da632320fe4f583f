// The receipt printer: what reaches a printer on a loopback port (and a device file) is
// read back — the code page, the lines, the QR raster (decoded by zbarimg), the cut —
// and the printer's status answers decide whether a receipt goes out.

#include "escposreader.h"
#include "printer/receiptprinter.h"
#include "printer/slips.h"

#include <QFile>

#include <poll.h>
#include <pty.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <QTest>

using namespace Fiscal;

namespace {

// Each field feeds the QR text checked in ticketReachesThePrinter: when 2026-12-12 09:05 gives
// t=20261212T0905, 125000 kopecks gives s=1250.00, fn is copied, number 17 gives i=17, fiscalSign
// gives fp, and the Sale kind gives n=1 (a Refund gives n=2).
Document sampleReceipt()
{
    Document d;
    d.kind = Document::Sale;
    d.number = 17;
    d.fiscalSign = QStringLiteral("3522917436");
    d.fn = QStringLiteral("9999000011112222");
    d.shift = 3;
    d.numberInShift = 5;
    d.when = QDateTime(QDate(2026, 12, 12), QTime(9, 5));
    d.sum = Money::fromKopecks(125000);
    return d;
}

// The ticket body is passed to Slips::ticket as it is and is expected back unchanged on both paper
// widths; the second line is cut to 32 characters with left(32).
const QStringList kTicket = {
    QStringLiteral("        Билет на автобус        "),
    QStringLiteral("Касса №1          Билет АБ 00000042").left(32),
    QStringLiteral("ФИО:                 Иванов И.И."),
    QStringLiteral("Стоимость проезда     1250.00 р."),
};

// Settings for a printer on a loopback TCP port. The one-second timeout bounds each wait on the
// printer, so a silent or missing printer fails quickly.
ReceiptPrinter::Settings tcp(quint16 port, int width)
{
    ReceiptPrinter::Settings s;
    s.connection = QStringLiteral("tcp://127.0.0.1:%1").arg(port);
    s.paper.widthMm = width;
    s.timeoutMs = 1000;
    return s;
}

} // namespace

class TstReceiptPrinter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ticketReachesThePrinter_data();
    void ticketReachesThePrinter();
    void repeatAndCancellationSlips();
    void statusDecidesWhetherToPrint_data();
    void statusDecidesWhetherToPrint();
    void unreachablePrinterSaysSo();
    void deviceFileRoute();
    void serialPortRoute();
    void codePageOfLettersAndSigns();
};

// One row per paper width. The 58 mm printer ignores status requests and the 80 mm one answers
// them, so both values of status.answered are covered.
void TstReceiptPrinter::ticketReachesThePrinter_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("answersStatus");
    QTest::newRow("58 mm, silent printer") << 58 << false;
    QTest::newRow("80 mm, printer answering DLE EOT") << 80 << true;
}

void TstReceiptPrinter::ticketReachesThePrinter()
{
    QFETCH(int, width);
    QFETCH(bool, answersStatus);
    // The constructor argument decides whether the loopback printer answers status requests;
    // o.status.answered must match it.
    LoopbackPrinter printer(answersStatus);
    const ReceiptPrinter::Settings s = tcp(printer.port(), width);
    const Document d = sampleReceipt();
    // The final false asks for an ordinary ticket, not the repeat copy with headings that
    // repeatAndCancellationSlips requests with true.
    const QByteArray sent = Slips::ticket(s.paper, s.codeTable, kTicket, QStringLiteral("1250,00"), &d, false);
    const ReceiptPrinter::Outcome o = ReceiptPrinter::print(s, sent);
    QVERIFY2(o.ok, qPrintable(o.message));
    QCOMPARE(o.status.answered, answersStatus);
    // The loopback printer receives asynchronously, so the test waits up to 5 s for at least as
    // many bytes as were sent before reading them.
    QTRY_VERIFY_WITH_TIMEOUT(printer.received().size() >= sent.size(), 5000);
    const QByteArray got = printer.received();
    // The check is containment, not equality, because status requests may come before and after
    // the payload in the same stream.
    QVERIFY(got.contains(sent));

    const EscPosRead read = readEscPos(got);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    // The code page is chosen before any text, the cut ends the receipt.
    int first = 0;
    // Status requests sent before the payload are skipped. The first real element must then be the
    // printer reset (Init).
    while (read.elements.at(first).kind == EscPosRead::Element::StatusRequest)
        ++first;
    QCOMPARE(read.elements.at(first).kind, EscPosRead::Element::Init);
    int firstText = -1, codeTable = -1, cut = -1;
    for (int i = 0; i < read.elements.size(); ++i) {
        const auto &e = read.elements[i];
        if (e.kind == EscPosRead::Element::CodeTable && codeTable < 0)
            codeTable = i;
        if (e.kind == EscPosRead::Element::Text && firstText < 0)
            firstText = i;
        if (e.kind == EscPosRead::Element::Cut)
            cut = i;
    }
    // If no text was found, firstText stays -1 and this check fails, so a receipt without text
    // cannot pass.
    QVERIFY(codeTable >= 0 && codeTable < firstText);
    QCOMPARE(read.elements[codeTable].value, EscPos::kCp866Table);
    QCOMPARE(read.count(EscPosRead::Element::Cut), 1);
    QCOMPARE(read.elements[cut].value, 66);
    // Only status requests may follow the single cut. Any text after it would come out on the next
    // receipt.
    for (int i = cut + 1; i < read.elements.size(); ++i)
        QCOMPARE(read.elements[i].kind, EscPosRead::Element::StatusRequest);

    // Worked layout for 58 mm (32 columns): 6 characters of "ИТОГО:", then 32 - 13 = 19 spaces,
    // then 7 characters of "1250,00", which fills the line exactly. At 80 mm the same sum gives 48
    // columns.
    const int columns = width == 80 ? 48 : 32;
    QStringList expected = kTicket;
    expected << QStringLiteral("ИТОГО:") + QString(columns - 13, u' ') + QStringLiteral("1250,00")
             << QString(columns, u'-') << Slips::fiscalLines(d, columns);
    QCOMPARE(read.lines(), expected);
    // The fiscal line is right-aligned the same way: 5 characters of "ФД 17", columns - 18 spaces,
    // then 13 characters of "ФП 3522917436". At 32 columns that is 5 + 14 + 13 = 32.
    QVERIFY(read.lines().contains(QStringLiteral("ФД 17") + QString(columns - 18, u' ')
                                  + QStringLiteral("ФП 3522917436")));

    // The QR code is a raster image that fits the paper, and it reads back as the
    // receipt's 54-FZ text.
    QCOMPARE(read.rasters().size(), 1);
    const EscPos::Raster qr = read.rasters().first();
    // Each raster byte holds 8 dots, so the image width in dots must fit the printable width of
    // the paper.
    QVERIFY(qr.widthBytes * 8 <= s.paper.dots());
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("qr.png"));
    QVERIFY(rasterImage(qr).save(png));
    QCOMPARE(zbarRead(png), d.qrText());
    // This literal is the same text field by field, so the check does not rest only on qrText():
    // date and time, sum in rubles, fn, document number, fiscal sign and kind.
    QCOMPARE(zbarRead(png), QStringLiteral("t=20261212T0905&s=1250.00&fn=9999000011112222&i=17&fp=3522917436&n=1"));

    // The whole receipt as it would come out of the printer, kept for a look when asked.
    const QImage paper = renderReceipt(read, s.paper.dots());
    QVERIFY(!paper.isNull());
    // The rendered receipt is saved only when the environment variable is set and non-empty;
    // otherwise the test only checks that rendering produced an image.
    if (const QByteArray keep = qgetenv("ROVANEX_RECEIPT_PNG_DIR"); !keep.isEmpty())
        paper.save(QString::fromLocal8Bit(keep) + QStringLiteral("/receipt-%1mm.png").arg(width));
}

void TstReceiptPrinter::repeatAndCancellationSlips()
{
    const EscPos::Paper paper{58};
    const Document d = sampleReceipt();
    const EscPosRead repeat =
        readEscPos(Slips::ticket(paper, EscPos::kCp866Table, kTicket, QStringLiteral("1250,00"), &d, true));
    const QStringList lines = repeat.lines();
    // With the repeat flag the heading appears both as the first and as the last line, and the
    // original ticket lines come right after the first one.
    QCOMPARE(lines.first(), QStringLiteral("ПОВТОР ПЕЧАТИ ЧЕКА"));
    QCOMPARE(lines.last(), QStringLiteral("ПОВТОР ПЕЧАТИ ЧЕКА"));
    QCOMPARE(lines.mid(1, kTicket.size()), kTicket);
    QCOMPARE(repeat.rasters().size(), 1);
    QCOMPARE(repeat.count(EscPosRead::Element::Cut), 1);

    // The refund is a copy of the sale with a new number. Its QR must carry i=18 and n=2, while
    // the fiscal sign stays that of the copy.
    Document refund = d;
    refund.kind = Document::Refund;
    refund.number = 18;
    const EscPosRead slip = readEscPos(
        Slips::cancellation(paper, EscPos::kCp866Table, kTicket, QStringLiteral("1250,00"), &d, &refund));
    QCOMPARE(slip.lines().first(), QStringLiteral("ЧЕК АННУЛИРОВАН"));
    QCOMPARE(slip.lines().at(1), QStringLiteral("Аннулирован ФД 17        1250.00"));
    QVERIFY(slip.lines().contains(QStringLiteral("КАССОВЫЙ ЧЕК     ВОЗВРАТ ПРИХОДА")));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("qr.png"));
    QVERIFY(rasterImage(slip.rasters().first()).save(png));
    QVERIFY(zbarRead(png).endsWith(QStringLiteral("&i=18&fp=3522917436&n=2")));
    // A receipt that was never issued: the slip says so and carries no code.
    const EscPosRead never = readEscPos(
        Slips::cancellation(paper, EscPos::kCp866Table, kTicket, QString(), nullptr, nullptr));
    // With no sum and both documents null, the slip's second line states that the receipt was
    // never issued, and no raster is emitted.
    QCOMPARE(never.lines().at(1), QStringLiteral("Чек не был пробит"));
    QVERIFY(never.rasters().isEmpty());
    QCOMPARE(never.count(EscPosRead::Element::Cut), 1);
}

// paperOutAfter is 0 in the rows that keep paper throughout. A non-zero value makes the loopback
// printer report paper out partway through, so the data reaches it but the outcome fails with a
// prompt to continue.
void TstReceiptPrinter::statusDecidesWhetherToPrint_data()
{
    QTest::addColumn<bool>("paperOutBefore");
    QTest::addColumn<int>("paperOutAfter");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("dataSent");
    QTest::addColumn<QString>("message");
    QTest::newRow("paper") << false << 0 << true << true << QString();
    QTest::newRow("no paper: nothing sent") << true << 0 << false << false << "нет бумаги";
    QTest::newRow("paper ends while printing") << false << 100 << false << true << "Продолжить печать";
}

void TstReceiptPrinter::statusDecidesWhetherToPrint()
{
    QFETCH(bool, paperOutBefore);
    QFETCH(int, paperOutAfter);
    QFETCH(bool, ok);
    QFETCH(bool, dataSent);
    QFETCH(QString, message);
    LoopbackPrinter printer(true);
    // Both settings are made before print is called, because print queries the status before
    // sending anything.
    printer.setPaperOut(paperOutBefore);
    printer.setPaperOutAfter(paperOutAfter);
    const ReceiptPrinter::Settings s = tcp(printer.port(), 58);
    const Document d = sampleReceipt();
    const QByteArray sent = Slips::ticket(s.paper, s.codeTable, kTicket, QStringLiteral("1250,00"), &d, false);
    const ReceiptPrinter::Outcome o = ReceiptPrinter::print(s, sent);
    QCOMPARE(o.ok, ok);
    QVERIFY(o.status.answered);
    QVERIFY2(message.isEmpty() ? o.message.isEmpty() : o.message.contains(message), qPrintable(o.message));
    // A fixed wait is used instead of QTRY, because the no-paper row checks that the data is
    // absent, and absence cannot be waited for.
    QTest::qWait(100);
    QCOMPARE(printer.received().contains(sent), dataSent);
    if (!dataSent)
        QCOMPARE(readEscPos(printer.received()).count(EscPosRead::Element::Text), 0);
}

void TstReceiptPrinter::unreachablePrinterSaysSo()
{
    // The port comes from a printer that is destroyed at the end of the block, so nothing listens
    // on it when print connects.
    quint16 closedPort;
    {
        LoopbackPrinter gone(false);
        closedPort = gone.port();
    }
    const ReceiptPrinter::Outcome o = ReceiptPrinter::print(tcp(closedPort, 58), QByteArray("x"));
    QVERIFY(!o.ok);
    QVERIFY(o.message.startsWith(QStringLiteral("Чековый принтер «tcp://127.0.0.1:")));
    QVERIFY(o.message.contains(QStringLiteral("недоступен")));
    // Default settings, with no connection configured, must still produce a message rather than
    // fail silently.
    QVERIFY(!ReceiptPrinter::print(ReceiptPrinter::Settings(), QByteArray("x")).message.isEmpty());
}

void TstReceiptPrinter::deviceFileRoute()
{
    // A device file is written as it is; one that does not answer status requests
    // (a plain file here) leaves the status unknown and prints.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lp0"));
    // An empty file is created so that the path exists; the later print to a path under a missing
    // directory must fail.
    QFile(path).open(QIODevice::WriteOnly);
    ReceiptPrinter::Settings s;
    s.connection = path;
    s.timeoutMs = 200;
    const QByteArray sent = Slips::report(s.paper, s.codeTable, {QStringLiteral("X-ОТЧЁТ")});
    const ReceiptPrinter::Outcome o = ReceiptPrinter::print(s, sent);
    QVERIFY2(o.ok, qPrintable(o.message));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const EscPosRead read = readEscPos(f.readAll());
    QCOMPARE(read.lines(), QStringList{QStringLiteral("X-ОТЧЁТ")});
    s.connection = dir.filePath(QStringLiteral("missing/lp0"));
    QVERIFY(!ReceiptPrinter::print(s, sent).ok);
}

void TstReceiptPrinter::serialPortRoute()
{
    // A pseudo-terminal stands in for the printer's serial port; its other end reads.
    int master = -1, slave = -1;
    char name[256] = {};
    // openpty gives both ends of the terminal. The test closes its slave descriptor and passes the
    // slave's name, so the printer code opens that end itself while the master end is read here.
    QVERIFY(::openpty(&master, &slave, name, nullptr, nullptr) == 0);
    ::close(slave);
    ReceiptPrinter::Settings s;
    s.connection = QStringLiteral("serial:") + QString::fromLocal8Bit(name);
    s.baud = 9600;
    s.timeoutMs = 1000;
    const QByteArray sent = Slips::report(s.paper, s.codeTable, {QStringLiteral("Z-ОТЧЁТ")});
    const ReceiptPrinter::Outcome o = ReceiptPrinter::print(s, sent);
    QVERIFY2(o.ok, qPrintable(o.message));
    // The pseudo-terminal never answers status requests, so the print succeeds with an unknown
    // status.
    QVERIFY(!o.status.answered);
    QByteArray got;
    // The master end is drained until 200 ms pass without data or read returns nothing, which
    // collects everything the printer code wrote.
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0)
            break;
        char buf[4096];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, n);
    }
    ::close(master);
    QVERIFY(got.contains(sent));
    QCOMPARE(readEscPos(got).lines(), QStringList{QStringLiteral("Z-ОТЧЁТ")});
}

void TstReceiptPrinter::codePageOfLettersAndSigns()
{
    EscPos::Writer w;
    // Worked mapping for the signs: « and » become ", the dash becomes -, é becomes e and €
    // becomes ?. Each takes exactly one byte, and line() ends the text with a newline.
    w.line(QStringLiteral("АБЯабяЁё№ «Q» — é€"));
    // CP866: А 0x80, Б 0x81, Я 0x9F, а 0xA0, б 0xA1, я 0xEF, Ё 0xF0, ё 0xF1, № 0xFC.
    // What it lacks becomes one character, so a laid-out line keeps its width.
    QCOMPARE(w.bytes(), QByteArray("\x80\x81\x9f\xa0\xa1\xef\xf0\xf1\xfc \"Q\" - e?\n"));
}

QTEST_MAIN(TstReceiptPrinter)
#include "tst_receiptprinter.moc"
