/*
 * Checks how TicketText lays out fixed-width printer lines and how Tickets turns a TicketSource
 * into a bus ticket, an advance-sale receipt or a service ticket. The addLine rows each pass a
 * left and a right part through AddLine and expect exactly one line of TicketText::kWidth
 * characters. The ticket tests build their expected lines with edges(), which pads to 32 columns,
 * and compare the whole line list and totalPrice. Each ticket test starts from sampleRow() and
 * changes only the fields under test.
 */
#include "sale/tickettext.h"

#include <QTest>

namespace {

// Leaves stop unset, so the bus ticket's stop line falls back to toStation ("До ост.: Москва").
TicketSource sampleRow()
{
    TicketSource s;
    s.seat = QStringLiteral("12");
    s.salePoint = QStringLiteral("Касса 1");
    s.passenger = QStringLiteral("Иванов И.И.");
    s.ticketNumber = QStringLiteral("00000042");
    // The comma form comes back unchanged in totalPrice, while the printed price line reads
    // "1250.00 р.".
    s.price = QStringLiteral("1250,00");
    s.make = QStringLiteral("ПАЗ");
    s.plate = QStringLiteral("А123ВС71");
    s.fromStation = QStringLiteral("Тула");
    s.toStation = QStringLiteral("Москва");
    s.arrival = QStringLiteral("15.12 14:30");
    s.tripNumber = QStringLiteral("00000007");
    // Printed on the ticket as "16.12.26" and "09:05".
    s.departure = QDateTime(QDate(2026, 12, 16), QTime(9, 5));
    // The three strings appear on the bus ticket as the birth line, the document kind and the
    // series/number. The two trailing blanks of the number are gone from the printed line.
    s.documents = {QStringLiteral("01.02.1980 г. Тула"), QStringLiteral("Паспорт"),
                   QStringLiteral("7001 № 123456  ")};
    return s;
}

// Left part from position 1, right part ending at position 32, blanks between.
QString edges(const QString &left, const QString &right)
{
    // For "ФИО:" (4) and "Иванов И.И." (11) this puts 32 − 4 − 11 = 17 blanks between the parts.
    return left + QString(32 - left.size() - right.size(), u' ') + right;
}

} // namespace

class TicketTextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addLine_data();
    void addLine();
    void busTicket();
    void busTicketWithoutStopOrDocuments();
    void advanceReceipt();
    void serviceTicket_data();
    void serviceTicket();
};

void TicketTextTest::addLine_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("line");

    const QString s31(31, u'Ж');
    // 32 − 16 = 16 spare columns, split 8 before and 8 after.
    QTest::newRow("centred, 8 blanks before 16 characters")
        << QStringLiteral("Билет на автобус") << QString()
        << QString(8, u' ') + QStringLiteral("Билет на автобус") + QString(8, u' ');
    // 32 − 5 = 27 spare columns: 13 before (half, rounded down) and the remaining 14 after.
    QTest::newRow("odd remainder rounds toward zero")
        << QStringLiteral("Багаж") << QString()
        << QString(13, u' ') + QStringLiteral("Багаж") + QString(14, u' ');
    // One spare column: none before, so the text starts at the edge, and one blank after.
    QTest::newRow("31 characters centred start at position 1") << s31 << QString() << s31 + u' ';
    QTest::newRow("price ends at position 32")
        << QStringLiteral("Стоимость проезда") << QStringLiteral("1250.00 р.")
        << edges(QStringLiteral("Стоимость проезда"), QStringLiteral("1250.00 р."));
    // The one-blank right part takes column 32, so the line is "ФИО:" followed by 28 blanks.
    QTest::newRow("a single blank keeps the left part at the left edge")
        << QStringLiteral("ФИО:") << QStringLiteral(" ")
        << QStringLiteral("ФИО:") + QString(28, u' ');
    // 20 + 15 = 35 > 32, so the left part keeps only its first 17 characters and the right part
    // stays whole.
    QTest::newRow("overlap: the right part wins")
        << QString(20, u'Л') << QString(15, u'П') << QString(17, u'Л') + QString(15, u'П');
    QTest::newRow("an over-long left part is cut")
        << QString(40, u'Л') << QString() << QString(32, u'Л');
    // The 39-character right part keeps its first 32 characters and the left part disappears
    // entirely.
    QTest::newRow("an over-long right part is cut to the line")
        << QStringLiteral("ФИО:") << QStringLiteral("Константинопольский-Залесский Александр")
        << QStringLiteral("Константинопольский-Залесский Ал");
    // Even with nothing to print, the line is a full 32 blanks.
    QTest::newRow("empty both") << QString() << QString() << QString(32, u' ');
}

void TicketTextTest::addLine()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, line);
    TicketText t;
    // A single AddLine call must add exactly one line, checked next.
    t.AddLine(left, right);
    QCOMPARE(t.lines().size(), 1);
    QCOMPARE(t.lines().first(), line);
    QCOMPARE(t.lines().first().size(), TicketText::kWidth);
}

void TicketTextTest::busTicket()
{
    const TicketText t = Tickets::busTicket(sampleRow());
    // The bus ticket prefixes the ticket number with "АБ"; the advance receipt below shows the
    // bare number.
    const QStringList expected = {
        QString(8, u' ') + QStringLiteral("Билет на автобус") + QString(8, u' '),
        edges(QStringLiteral("Касса 1"), QStringLiteral("Билет АБ00000042")),
        edges(QStringLiteral("Зона действия:"), QStringLiteral("Междугородний")),
        edges(QStringLiteral("Транспорт"), QStringLiteral("Гос. номер")),
        edges(QStringLiteral("ПАЗ"), QStringLiteral("А123ВС71")),
        edges(QStringLiteral("Станция отправлени: Тула"), QStringLiteral(" ")),
        edges(QStringLiteral("Дата отправления   Время"), QStringLiteral("Место")),
        edges(QStringLiteral("16.12.26           09:05"), QStringLiteral("12")),
        edges(QStringLiteral("До ост.: Москва"), QStringLiteral(" ")),
        edges(QStringLiteral("Дата и время прибытия:"), QStringLiteral(" ")),
        edges(QStringLiteral("15.12 14:30"), QStringLiteral(" ")),
        edges(QStringLiteral("ФИО:"), QStringLiteral("Иванов И.И.")),
        edges(QStringLiteral("Документ:"), QStringLiteral("Паспорт")),
        edges(QStringLiteral("Серия, номер:"), QStringLiteral("7001 № 123456")),
        edges(QStringLiteral("Дата и место рождения:"), QStringLiteral(" ")),
        edges(QStringLiteral("01.02.1980 г. Тула"), QStringLiteral(" ")),
        edges(QStringLiteral("Стоимость проезда"), QStringLiteral("1250.00 р.")),
    };
    QCOMPARE(t.lines(), expected);
    // totalPrice holds the source price as given, not the printed dotted form.
    QCOMPARE(t.totalPrice, QStringLiteral("1250,00"));
}

void TicketTextTest::busTicketWithoutStopOrDocuments()
{
    TicketSource s = sampleRow();
    // Indexes 7, 8 and 13 are the date/seat, stop and series/number lines, in the order listed in
    // busTicket.
    s.stop = QString();
    // A seat text that is not a number is printed as given.
    s.seat = QStringLiteral("Б/М");
    // With no documents, the series/number line keeps only "№".
    s.documents = {};
    const TicketText none = Tickets::busTicket(s);
    QCOMPARE(none.lines().at(7),
             edges(QStringLiteral("16.12.26           09:05"), QStringLiteral("Б/М")));
    QCOMPARE(none.lines().at(8), edges(QStringLiteral("До ост.: Москва"), QStringLiteral(" ")));
    // An empty number shows what is left of the empty mask: the sign alone.
    QCOMPARE(none.lines().at(13), edges(QStringLiteral("Серия, номер:"), QStringLiteral("№")));
    // A number made only of blanks around "№" prints the same as an empty one.
    s.documents.number = QStringLiteral("     №         ");
    QCOMPARE(Tickets::busTicket(s).lines().at(13), none.lines().at(13));

    // A set stop replaces the destination on the stop line.
    s.stop = QStringLiteral("Серпухов");
    QCOMPARE(Tickets::busTicket(s).lines().at(8),
             edges(QStringLiteral("До ост.: Серпухов"), QStringLiteral(" ")));
}

void TicketTextTest::advanceReceipt()
{
    TicketSource s = sampleRow();
    s.stop = QStringLiteral("Серпухов");
    // The fee "50" becomes the printed "50.00 р." and a totalPrice of "50,00", in place of the
    // ticket's 1250,00.
    const TicketText t = Tickets::advanceReceipt(s, QStringLiteral("50"));
    // Unlike the bus ticket, the stop name sits at the right edge and the date/time header has a
    // wider gap.
    const QStringList expected = {
        QStringLiteral("№ рейса 00000007"), // unformatted
        edges(QStringLiteral("Касса 1"), QStringLiteral("Билет 00000042")),
        edges(QStringLiteral("До остановки: "), QStringLiteral("Серпухов")),
        edges(QStringLiteral("Дата отправления      Время"), QStringLiteral("Место")),
        edges(QStringLiteral("16.12.26              09:05"), QStringLiteral("12")),
        edges(QStringLiteral("ФИО:"), QStringLiteral("Иванов И.И.")),
        edges(QStringLiteral("Документ:"), QStringLiteral("Паспорт")),
        edges(QStringLiteral("Серия, номер:"), QStringLiteral("7001 № 123456")),
        edges(QStringLiteral("Предварительная продажа"), QStringLiteral("50.00 р.")),
    };
    QCOMPARE(t.lines(), expected);
    QCOMPARE(t.totalPrice, QStringLiteral("50,00"));
}

void TicketTextTest::serviceTicket_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("total");
    // The printed price always has two decimals and a point; the total uses a comma.
    QTest::newRow("150") << 150.0 << QStringLiteral("150.00 р.") << QStringLiteral("150,00");
    // A fractional amount keeps only its own digits in the total ("150,5"), while whole amounts
    // get ",00".
    QTest::newRow("150,5") << 150.5 << QStringLiteral("150.50 р.") << QStringLiteral("150,5");
    QTest::newRow("0,75") << 0.75 << QStringLiteral("0.75 р.") << QStringLiteral("0,75");
    QTest::newRow("0") << 0.0 << QStringLiteral("0.00 р.") << QStringLiteral("0,00");
}

void TicketTextTest::serviceTicket()
{
    QFETCH(double, amount);
    QFETCH(QString, price);
    QFETCH(QString, total);
    const TicketText t = Tickets::serviceTicket(QStringLiteral("Багаж"), amount);
    // Both headers are centred: "Услуга:" leaves 25 spare columns (12 before, 13 after), "Багаж"
    // leaves 27 (13 and 14).
    const QStringList expected = {
        QString(12, u' ') + QStringLiteral("Услуга:") + QString(13, u' '),
        QString(13, u' ') + QStringLiteral("Багаж") + QString(14, u' '),
        edges(QStringLiteral("Стоимость"), price),
    };
    QCOMPARE(t.lines(), expected);
    QCOMPARE(t.totalPrice, total);
}

// Needs no application object, since the code under test only builds strings.
QTEST_APPLESS_MAIN(TicketTextTest)
#include "tst_tickettext.moc"
