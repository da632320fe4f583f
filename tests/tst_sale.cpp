// The sale rules on a real database, both engines: the states of a place, ticket and
// baggage numbers, places without a seat, the seat guard against other workstations,
// the save of an incomplete header, returns and their history, and two writers at once.

#include "db/statement.h"
#include "register/triplist.h"
#include "sale/seatgrid.h"
#include "sale/tripeditor.h"
#include "testdatabase.h"

#include <QSemaphore>
#include <QSet>
#include <QTest>
#include <QThread>

using namespace Sale;

namespace {

// Runs sql with the named binds and returns column 0 of the first row, or a null QVariant when
// there is no row; count(*) queries always return a row.
QVariant scalar(Database &db, const QString &sql, const QList<QPair<QString, QVariant>> &binds = {})
{
    Statement q(db, sql);
    for (const auto &[name, value] : binds)
        q.bind(name, value);
    q.exec();
    return q.next() ? q.value(0) : QVariant();
}

// Same as scalar but reads no result, for UPDATE and INSERT.
void exec(Database &db, const QString &sql, const QList<QPair<QString, QVariant>> &binds = {})
{
    Statement q(db, sql);
    for (const auto &[name, value] : binds)
        q.bind(name, value);
    q.exec();
}

// Appends " RETURNING ID", so sql must be a single INSERT with no RETURNING of its own; gives back
// the new row's ID.
int insertId(Database &db, const QString &sql, const QList<QPair<QString, QVariant>> &binds)
{
    Statement q(db, sql + QStringLiteral(" RETURNING ID"));
    for (const auto &[name, value] : binds)
        q.bind(name, value);
    q.exec();
    q.next();
    return q.value(0).toInt();
}

// Sets the 'НомерБилета' constant; a sale issues the next value, so 41 gives ticket "00000042".
void setCounter(Database &db, const QString &value)
{
    exec(db, QStringLiteral("UPDATE Константы SET Значение = :v WHERE Константа = 'НомерБилета'"),
         {{QStringLiteral("v"), value}});
}

// The counter as stored text, compared as "42" or "400", not padded.
QString counter(Database &db)
{
    return scalar(db, QStringLiteral("SELECT Значение FROM Константы WHERE Константа = 'НомерБилета'"))
        .toString();
}

// One ticket row of the trip by place: the columns the rules are about.
struct Stored
{
    // False when the trip has no ticket row for the place; the other fields then keep their
    // defaults.
    bool found = false;
    int id = 0;
    QString passenger, number, baggageNo;
    double price = 0;
    // Derived from the sale date column Куплено: a non-null date means sold.
    bool sold = false;
    int point = 0;
    bool advance = false;
};

// Looks up the ticket row by trip and place. It reads only the first row, which suffices because
// the tests check that a place never has more than one.
Stored stored(Database &db, int tripId, int place)
{
    Statement q(db, QStringLiteral("SELECT ID, Покупатель, N_Пасад_Билет, N_Багаж_Билет, Стоимость, "
                                   "Куплено, Точка_ID, Предварит FROM Билеты WHERE Рейс_ID = :t AND Место = :p"));
    q.bind(QStringLiteral("t"), tripId).bind(QStringLiteral("p"), place).exec();
    Stored s;
    if (!q.next())
        return s;
    s.found = true;
    s.id = q.integer(QStringLiteral("ID"));
    s.passenger = q.text(QStringLiteral("Покупатель"));
    s.number = q.text(QStringLiteral("N_Пасад_Билет"));
    s.baggageNo = q.text(QStringLiteral("N_Багаж_Билет"));
    s.price = q.number(QStringLiteral("Стоимость"));
    s.sold = !q.value(QStringLiteral("Куплено")).isNull();
    s.point = q.integer(QStringLiteral("Точка_ID"));
    s.advance = q.boolean(QStringLiteral("Предварит"));
    return s;
}

// A vehicle type of `places` seats and `noPlaces` places without one, a vehicle, its
// driver and a default sale point; a trip is saved on first use.
struct Trip
{
    // Inserts the type, a vehicle, its driver and a default sale point, then fills a header whose
    // plate and driver match those rows, dated two days ahead, and lays out the grid.
    explicit Trip(Database &db, int places = 4, int noPlaces = 1) : db(db)
    {
        const int type = insertId(db, QStringLiteral("INSERT INTO ТС (ТипТС, Мест, БезМест) VALUES (:a, :b, :c)"),
                                  {{QStringLiteral("a"), QStringLiteral("Автобус")},
                                   {QStringLiteral("b"), places},
                                   {QStringLiteral("c"), noPlaces}});
        const int vehicle =
            insertId(db, QStringLiteral("INSERT INTO Транспорт (Марка, Номер, ТС_ID) VALUES (:a, :b, :c)"),
                     {{QStringLiteral("a"), QStringLiteral("ПАЗ")},
                      {QStringLiteral("b"), QStringLiteral("А001АА")},
                      {QStringLiteral("c"), type}});
        exec(db, QStringLiteral("INSERT INTO Водители (Транспорт_ID, Водитель, Связь) VALUES (:a, :b, :c)"),
             {{QStringLiteral("a"), vehicle},
              {QStringLiteral("b"), QStringLiteral("Петров")},
              {QStringLiteral("c"), QStringLiteral("+7 900")}});
        point = insertId(db, QStringLiteral("INSERT INTO ТочкиПродаж (Точка, Умолчание) VALUES (:a, :b)"),
                         {{QStringLiteral("a"), QStringLiteral("Касса 1")}, {QStringLiteral("b"), true}});
        header.date = QDate::currentDate().addDays(2);
        header.time = QTime(8, 30);
        header.from = QStringLiteral("Тула");
        header.to = QStringLiteral("Москва");
        header.plate = QStringLiteral("А001АА");
        header.driver = QStringLiteral("Петров");
        header.authorId = 1;
        // Lays out places seat rows plus noPlaces "Б/М" rows; the defaults 4 and 1 give five rows,
        // the last without a seat.
        layoutGrid(db, grid, places, noPlaces, QDir::tempPath(), QString());
    }
    // Saves the header and marked rows, then always reloads the grid from the database; returns
    // the trip id only when the save succeeded, else 0.
    int save()
    {
        const SaveResult r = saveTrip(db, header, grid);
        loadData(db, grid, header.wayId);
        // A failed save gives 0 even when the header already has an id.
        return r.outcome == SaveResult::Saved ? header.wayId : 0;
    }
    // Another workstation's editor on the same trip.
    Trip(Database &other, const Trip &same) : db(other), header(same.header)
    {
        // The no-seat count is derived from the source grid: 5 rows with 4 seats gives 1.
        layoutGrid(db, grid, same.grid.placeCount(), same.grid.rowCount() - same.grid.placeCount(),
                   QDir::tempPath(), QString());
        loadData(db, grid, header.wayId);
    }

    // A reference: the connection must outlive the Trip.
    Database &db;
    Header header;
    SeatGrid grid;
    // Id of the default sale point; a booking records it, as placeStates checks.
    int point = 0;
};

} // namespace

class TestSale : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void placeStates();
    void ticketNumbers();
    void defaultPriceFillsOnlyEmptyCell();
    void placesWithoutSeat();
    void baggageNumbers();
    void soldElsewhereIsRefused();
    void staleRowNeverOverwritesOtherSale();
    void incompleteHeaderWritesNothing();
    void newTripIdIsItsOwn();
    void savesWithoutReload();
    void returnsAndHistory();
    void returnWithIncompleteHeaderWritesNothing();
    void saleWeek_data();
    void saleWeek();
    void pasteRules();
    void layoutKeepsTextsAndMarks();
    void sameSeatAtOnce();
    void numbersFromTwoWriters();
};

void TestSale::placeStates()
{
    TestDatabase t;
    Trip trip(t.db());
    const int id = trip.save();
    QVERIFY(id > 0);

    // free -> booked: a name, no sale date, no number
    trip.grid.setText(1, ColPassenger, QStringLiteral("Иванов"));
    // Booking: 650 is the default price; the row gets a ticket row but no sale date and no number.
    QCOMPARE(commitRow(t.db(), trip.header, trip.grid, 1, 650).outcome, SaveResult::Saved);
    Stored s = stored(t.db(), id, 1);
    QVERIFY(s.found);
    QCOMPARE(s.passenger, QStringLiteral("Иванов"));
    QVERIFY(!s.sold);
    QVERIFY(s.number.isEmpty());
    QCOMPARE(s.point, trip.point);
    QCOMPARE(trip.grid.row(1).ticketId(), s.id);
    // A committed row stays marked; only emptying the grid clears marks.
    QVERIFY(trip.grid.row(1).marked); // marks stay until the grid is emptied
    // Counts come back as booked then sold, here one booked and none sold.
    QCOMPARE(TripList::counts(t.db(), id), (TripCounts{1, 0}));

    // booked -> sold, on the same ticket row
    const SellResult sold = sell(t.db(), trip.header, trip.grid, 1, 650, QDate::currentDate());
    QCOMPARE(sold.outcome, SellResult::Sold);
    s = stored(t.db(), id, 1);
    QVERIFY(s.sold);
    QCOMPARE(s.number, QStringLiteral("00000001"));
    QCOMPARE(s.price, 0.0); // booked first: the stored "0,00" is not empty
    // The grid shows the sale date as dd.MM.yyyy.
    QCOMPARE(trip.grid.text(1, ColSaleDate), QDate::currentDate().toString(u"dd.MM.yyyy"));
    QVERIFY(trip.grid.row(1).sold);

    // "Пред." on a sold row
    trip.grid.row(1).advance = true;
    commitRow(t.db(), trip.header, trip.grid, 1, 650);
    QVERIFY(stored(t.db(), id, 1).advance);

    // sold -> returned: the row emptied, sale point and "Пред." kept
    const int ticket = s.id;
    // The return reads the unticked box, as the form would after the user unticks it.
    trip.grid.row(1).sold = false;
    // The record passed is the return time, a refund of 10 and an empty note.
    QCOMPARE(returnTicket(t.db(), trip.header, trip.grid, 1,
                          {QDateTime::currentDateTime(), 10, QString()}).outcome,
             SaveResult::Saved);
    s = stored(t.db(), id, 1);
    // A return keeps the ticket row id; only its contents are cleared.
    QCOMPARE(s.id, ticket);
    QVERIFY(!s.sold);
    QVERIFY(s.passenger.isEmpty());
    QVERIFY(s.number.isEmpty());
    QCOMPARE(s.price, 0.0);
    QCOMPARE(s.point, trip.point);
    QVERIFY(s.advance);
    QVERIFY(!trip.grid.row(1).sold);
    QCOMPARE(TripList::counts(t.db(), id), (TripCounts{0, 0}));

    // a cancelled return: the row is saved unchanged and the reload ticks it again
    trip.grid.setText(2, ColPassenger, QStringLiteral("Сидоров"));
    // Sold with the default price 650, as the row had no price.
    sell(t.db(), trip.header, trip.grid, 2, 650, QDate::currentDate());
    trip.grid.row(2).sold = false; // the box unticked, the dialog cancelled
    // Saving the row while the box is unticked does not return it: the stored sale stays, and the
    // reload ticks the box again.
    commitRow(t.db(), trip.header, trip.grid, 2, 650);
    QVERIFY(stored(t.db(), id, 2).sold);
    QVERIFY(trip.grid.row(2).sold);
    QCOMPARE(stored(t.db(), id, 2).price, 650.0);

    // a sold row whose name is emptied stays sold
    trip.grid.setText(2, ColPassenger, QString());
    // Emptying the name of a sold row stores the empty name but does not undo the sale; the counts
    // become 0 booked and 1 sold.
    commitRow(t.db(), trip.header, trip.grid, 2, 650);
    s = stored(t.db(), id, 2);
    QVERIFY(s.sold);
    QVERIFY(s.passenger.isEmpty());
    QCOMPARE(TripList::counts(t.db(), id), (TripCounts{0, 1}));
}

void TestSale::ticketNumbers()
{
    TestDatabase t;
    Trip trip(t.db());
    const int id = trip.save();
    // Counter 41, so the next sale issues 42, zero-padded to eight digits.
    setCounter(t.db(), QStringLiteral("41"));
    sell(t.db(), trip.header, trip.grid, 1, 0, QDate::currentDate());
    QCOMPARE(trip.grid.text(1, ColTicketNo), QStringLiteral("00000042"));
    QCOMPARE(counter(t.db()), QStringLiteral("42"));
    QCOMPARE(stored(t.db(), id, 1).number, QStringLiteral("00000042"));

    // a row that has a number keeps it and takes none
    trip.grid.setText(2, ColTicketNo, QStringLiteral("00000777"));
    // Row 2 already has a number typed in, so the sale keeps it and the counter stays at 42.
    sell(t.db(), trip.header, trip.grid, 2, 0, QDate::currentDate());
    QCOMPARE(stored(t.db(), id, 2).number, QStringLiteral("00000777"));
    QCOMPARE(counter(t.db()), QStringLiteral("42"));

    // longer numbers are not cut
    setCounter(t.db(), QStringLiteral("123456789"));
    // At nine digits the padding adds nothing: 123456789 + 1 gives "123456790".
    sell(t.db(), trip.header, trip.grid, 3, 0, QDate::currentDate());
    QCOMPARE(stored(t.db(), id, 3).number, QStringLiteral("123456790"));
}

void TestSale::defaultPriceFillsOnlyEmptyCell()
{
    TestDatabase t;
    Trip trip(t.db());
    const int id = trip.save();
    // Row 1 has no price, so the default 650 is filled in and shown as "650,00".
    sell(t.db(), trip.header, trip.grid, 1, 650, QDate::currentDate());
    trip.grid.setText(2, ColPrice, QStringLiteral("100,50"));
    // Row 2 has a typed price with a comma decimal, stored as 100.5; the default does not replace
    // it.
    sell(t.db(), trip.header, trip.grid, 2, 650, QDate::currentDate());
    QCOMPARE(stored(t.db(), id, 1).price, 650.0);
    QCOMPARE(trip.grid.text(1, ColPrice), QStringLiteral("650,00"));
    QCOMPARE(stored(t.db(), id, 2).price, 100.5);
}

void TestSale::placesWithoutSeat()
{
    TestDatabase t;
    // Two seats and one place without a seat give three rows, the last labelled "Б/М".
    Trip trip(t.db(), 2, 1);
    QCOMPARE(trip.grid.rowCount(), 3);
    QCOMPARE(trip.grid.text(1, ColPlace), QStringLiteral("1"));
    QCOMPARE(trip.grid.text(2, ColPlace), QStringLiteral("2"));
    QCOMPARE(trip.grid.text(3, ColPlace), QStringLiteral("Б/М"));
    const int id = trip.save();
    trip.grid.setText(3, ColPassenger, QStringLiteral("Без места"));
    sell(t.db(), trip.header, trip.grid, 3, 300, QDate::currentDate());
    QVERIFY(stored(t.db(), id, 3).sold);

    // A second editor on the same connection, laid out afresh: the no-seat sale is loaded back
    // into row 3.
    Trip reopened(t.db(), trip); // laid out afresh and loaded
    QCOMPARE(reopened.grid.text(3, ColPassenger), QStringLiteral("Без места"));
    QVERIFY(reopened.grid.row(3).sold);
    QVERIFY(!reopened.grid.row(1).sold);
}

void TestSale::baggageNumbers()
{
    TestDatabase t;
    Trip trip(t.db());
    const int id = trip.save();
    // Asking for the next baggage number reserves nothing: the commit below gets the same
    // "00000001".
    QCOMPARE(nextBaggageNumber(t.db()), QStringLiteral("00000001"));
    trip.grid.setText(1, ColBaggagePrice, QStringLiteral("100,00"));
    commitRow(t.db(), trip.header, trip.grid, 1, 0);
    QCOMPARE(stored(t.db(), id, 1).baggageNo, QStringLiteral("00000001"));
    QCOMPARE(trip.grid.text(1, ColBaggageNo), QStringLiteral("00000001"));

    // continues from the highest number, also when an older ticket row holds it
    const QString other = QStringLiteral("INSERT INTO Билеты (Рейс_ID, Место, N_Багаж_Билет) VALUES (999, :p, :n)");
    exec(t.db(), other, {{QStringLiteral("p"), 1}, {QStringLiteral("n"), QStringLiteral("00000041")}});
    exec(t.db(), other, {{QStringLiteral("p"), 2}, {QStringLiteral("n"), QStringLiteral("00000005")}});
    trip.grid.setText(3, ColBaggagePrice, QStringLiteral("50"));
    // A price typed without decimals still counts as a baggage price.
    commitRow(t.db(), trip.header, trip.grid, 3, 0);
    QCOMPARE(stored(t.db(), id, 3).baggageNo, QStringLiteral("00000042"));
    // a row that has a number keeps it
    commitRow(t.db(), trip.header, trip.grid, 3, 0);
    QCOMPARE(stored(t.db(), id, 3).baggageNo, QStringLiteral("00000042"));
    // no price, no number
    QVERIFY(stored(t.db(), id, 2).baggageNo.isEmpty());
}

void TestSale::soldElsewhereIsRefused()
{
    TestDatabase t;
    Trip a(t.db());
    const int id = a.save();
    // A second connection stands for another workstation.
    auto other = t.openAnother();
    // b loads before a's sale, so in b's grid place 1 is still free.
    Trip b(*other, a); // loaded before the sale below

    a.grid.setText(1, ColPassenger, QStringLiteral("Первый"));
    QCOMPARE(sell(t.db(), a.header, a.grid, 1, 100, QDate::currentDate()).outcome, SellResult::Sold);
    const QString before = counter(t.db());

    b.grid.setText(1, ColPassenger, QStringLiteral("Второй"));
    // b's sale of the same place is refused as Taken.
    QCOMPARE(sell(*other, b.header, b.grid, 1, 100, QDate::currentDate()).outcome, SellResult::Taken);
    // The seat check comes before numbering, so the refused sale issues no ticket number.
    QCOMPARE(counter(t.db()), before); // no number issued
    // the other sale is shown
    QCOMPARE(b.grid.text(1, ColPassenger), QStringLiteral("Первый"));
    QCOMPARE(b.grid.text(1, ColTicketNo), QStringLiteral("00000001"));
    QVERIFY(b.grid.row(1).sold);
    QCOMPARE(stored(t.db(), id, 1).passenger, QStringLiteral("Первый"));
}

void TestSale::staleRowNeverOverwritesOtherSale()
{
    TestDatabase t;
    Trip a(t.db());
    const int id = a.save();
    auto other = t.openAnother();
    Trip b(*other, a);

    // b holds a booking and an unrelated edit; a sells the booked place meanwhile
    b.grid.setText(1, ColPassenger, QStringLiteral("Бронь"));
    // b books place 1 through the other connection.
    commitRow(*other, b.header, b.grid, 1, 0);
    // A fresh editor that sees b's booking, then sells that place and books place 4, both of which
    // b's grid does not see.
    Trip a2(t.db(), a);
    sell(t.db(), a2.header, a2.grid, 1, 100, QDate::currentDate());
    a2.grid.setText(4, ColPassenger, QStringLiteral("Занял"));
    commitRow(t.db(), a2.header, a2.grid, 4, 0);

    // b's stale rows: an edit of the booking and a new name on the taken place
    b.grid.setText(1, ColPhone, QStringLiteral("555"));
    b.grid.setText(4, ColPassenger, QStringLiteral("Опоздал"));
    b.grid.setText(2, ColPassenger, QStringLiteral("Свободно"));
    b.grid.mark(4);
    const SaveResult r = commitRow(*other, b.header, b.grid, 1, 0);
    QCOMPARE(r.outcome, SaveResult::Saved);
    // Places 1 and 4 are refused because their stored rows changed since b loaded; the save as a
    // whole still counts as Saved.
    QCOMPARE(std::vector<int>(r.refused), (std::vector<int>{1, 4}));
    const Stored one = stored(t.db(), id, 1);
    QVERIFY(one.sold);
    QCOMPARE(one.number, QStringLiteral("00000001"));
    QCOMPARE(stored(t.db(), id, 4).passenger, QStringLiteral("Занял"));
    // the refused rows show the other sale, unmarked; the rest was written
    QCOMPARE(b.grid.text(4, ColPassenger), QStringLiteral("Занял"));
    QVERIFY(b.grid.row(1).sold);
    // Refused rows are reloaded with the other sale and lose their mark.
    QVERIFY(!b.grid.row(1).marked);
    // Place 2 is marked and committed again, and its name is stored.
    b.grid.mark(2);
    commitRow(*other, b.header, b.grid, 2, 0);
    QCOMPARE(stored(t.db(), id, 2).passenger, QStringLiteral("Свободно"));

    // one ticket row per place, whatever writes
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT count(*) FROM Билеты WHERE Рейс_ID = :t AND Место = 1"),
                    {{QStringLiteral("t"), id}})
                 .toInt(),
             1);
}

void TestSale::incompleteHeaderWritesNothing()
{
    TestDatabase t;
    Trip trip(t.db());
    // Without a driver the header is incomplete, so no save writes anything.
    trip.header.driver.clear();
    trip.grid.setText(1, ColPassenger, QStringLiteral("Иванов"));
    QCOMPARE(commitRow(t.db(), trip.header, trip.grid, 1, 0).outcome, SaveResult::Incomplete);
    // A sale reports the failed save through its save field.
    QCOMPARE(sell(t.db(), trip.header, trip.grid, 2, 0, QDate::currentDate()).save.outcome,
             SaveResult::Incomplete);
    // Neither a trip row nor a ticket row was created, and wayId stays 0.
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT count(*) FROM Рейсы")).toInt(), 0);
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT count(*) FROM Билеты")).toInt(), 0);
    QCOMPARE(trip.header.wayId, 0);
    // the grid keeps what was typed, and the issued number
    QCOMPARE(trip.grid.text(1, ColPassenger), QStringLiteral("Иванов"));
    // The sale still put a number in the grid and marked the row, so the later good save stores
    // that same number.
    QCOMPARE(trip.grid.text(2, ColTicketNo), QStringLiteral("00000001"));
    QVERIFY(trip.grid.row(1).marked && trip.grid.row(2).marked);

    // Each of from, to and plate on its own makes the header incomplete; the driver is restored so
    // only the one field is missing.
    for (const QString &missing : {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("plate")}) {
        Header h = trip.header;
        h.driver = QStringLiteral("Петров");
        (missing == u"from" ? h.from : missing == u"to" ? h.to : h.plate).clear();
        QVERIFY2(!headerComplete(h), qPrintable(missing));
    }

    // the next good save writes every marked row
    trip.header.driver = QStringLiteral("Петров");
    trip.grid.setText(3, ColPassenger, QStringLiteral("Третий"));
    // One good save writes all marked rows, those from the failed attempts included.
    QCOMPARE(commitRow(t.db(), trip.header, trip.grid, 3, 0).outcome, SaveResult::Saved);
    const int id = trip.header.wayId;
    QCOMPARE(stored(t.db(), id, 1).passenger, QStringLiteral("Иванов"));
    QCOMPARE(stored(t.db(), id, 2).number, QStringLiteral("00000001"));
    QVERIFY(stored(t.db(), id, 2).sold);
    QCOMPARE(stored(t.db(), id, 3).passenger, QStringLiteral("Третий"));
    // the route name may be empty
    QVERIFY(trip.header.route.isEmpty());
}

void TestSale::newTripIdIsItsOwn()
{
    TestDatabase t;
    Trip trip(t.db());
    // A later trip of the same user already exists (another workstation, same login).
    const int later = insertId(t.db(),
                               QStringLiteral("INSERT INTO Рейсы (ID, Расписание_ID, Автор_ID, TC_ID, Транспорт_ID) "
                                              "VALUES (:i, 0, 1, 1, 1)"),
                               {{QStringLiteral("i"), 5000}});
    QCOMPARE(later, 5000);
    // The save must return the id of the row it inserted, not the author's highest id; the
    // departure "Тула" read back confirms which row it is.
    const int id = trip.save();
    QVERIFY(id > 0);
    // After the first save, create is off, so the next save updates.
    QVERIFY(!trip.header.create);
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT СтОтправления FROM Рейсы WHERE ID = :i"),
                    {{QStringLiteral("i"), id}})
                 .toString(),
             QStringLiteral("Тула"));
    // a second save updates the same row
    trip.header.to = QStringLiteral("Калуга");
    // Changing only the destination and saving again keeps the id, and there is still one "Тула"
    // trip, so nothing was inserted twice.
    trip.save();
    QCOMPARE(trip.header.wayId, id);
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT count(*) FROM Рейсы WHERE СтОтправления = 'Тула'")).toInt(), 1);
}

void TestSale::savesWithoutReload()
{
    // The ticket commands save and reload themselves; a caller that saves twice without
    // a reload must not find its own first save in its way.
    TestDatabase t;
    Trip trip(t.db());
    trip.grid.setText(1, ColPassenger, QStringLiteral("Иванов"));
    // Marked so the first save writes row 1.
    trip.grid.mark(1);
    QCOMPARE(saveTrip(t.db(), trip.header, trip.grid).outcome, SaveResult::Saved);
    const int id = trip.header.wayId;
    trip.grid.setText(1, ColPhone, QStringLiteral("555"));
    // No loadData between the saves: the second must treat its own first insert as its row,
    // neither refusing it nor adding a row.
    const SaveResult again = saveTrip(t.db(), trip.header, trip.grid);
    QCOMPARE(again.outcome, SaveResult::Saved);
    QVERIFY(again.refused.empty());
    QCOMPARE(stored(t.db(), id, 1).passenger, QStringLiteral("Иванов"));
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT Телефон FROM Билеты WHERE Рейс_ID = :t"),
                    {{QStringLiteral("t"), id}})
                 .toString(),
             QStringLiteral("555"));
    // Still one ticket row in all, now with the phone.
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT count(*) FROM Билеты")).toInt(), 1);
}

void TestSale::returnsAndHistory()
{
    TestDatabase t;
    Trip trip(t.db());
    trip.save();
    // Fare 500 and baggage 100; the return records a purchase sum of 500 + 100 = 600.
    trip.grid.setText(1, ColPrice, QStringLiteral("500,00"));
    trip.grid.setText(1, ColBaggagePrice, QStringLiteral("100,00"));
    sell(t.db(), trip.header, trip.grid, 1, 0, QDate::currentDate());
    const int ticket = trip.grid.row(1).ticketId();
    const QDateTime first(QDate::currentDate(), QTime(15, 0));
    trip.grid.row(1).sold = false;
    // Returned at 15:00 today with a refund of 42.5 and a note.
    returnTicket(t.db(), trip.header, trip.grid, 1, {first, 42.5, QStringLiteral("первый")});

    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT СуммаПокупки FROM Возвраты")).toDouble(), 600.0);
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT СуммаВозврата FROM Возвраты")).toDouble(), 42.5);

    // sold again on the same ticket row, with a new number, and returned "earlier";
    // the emptied row shows "0,00", so the price is typed
    QCOMPARE(trip.grid.text(1, ColPrice), QStringLiteral("0,00"));
    // The return left "0,00", which is not empty, so the default price would not apply; 300 is
    // typed instead.
    trip.grid.setText(1, ColPrice, QStringLiteral("300,00"));
    // The second sale is on the same ticket row and takes the next number, 2.
    sell(t.db(), trip.header, trip.grid, 1, 300, QDate::currentDate());
    QCOMPARE(trip.grid.row(1).ticketId(), ticket);
    QCOMPARE(trip.grid.text(1, ColTicketNo), QStringLiteral("00000002"));
    trip.grid.row(1).sold = false;
    // Dated an hour before the first return, to check the order of the history.
    returnTicket(t.db(), trip.header, trip.grid, 1, {first.addSecs(-3600), 0, QString()});

    // The history is ordered by time, not by entry: [0] is the later-entered return with purchase
    // 300 (baggage was cleared by the first return), [1] the first, with its note.
    const std::vector<ReturnRecord> history = returnsOf(t.db(), ticket);
    QCOMPARE(history.size(), size_t(2));
    QCOMPARE(history[0].when, first.addSecs(-3600));
    QCOMPARE(history[0].purchase, 300.0);
    QCOMPARE(history[1].note, QStringLiteral("первый"));
    // Returns belong to one ticket id; the next id has none.
    QVERIFY(returnsOf(t.db(), ticket + 1).empty());
}

void TestSale::returnWithIncompleteHeaderWritesNothing()
{
    TestDatabase t;
    Trip trip(t.db());
    const int id = trip.save();
    sell(t.db(), trip.header, trip.grid, 1, 200, QDate::currentDate());
    // Clearing the departure makes the header incomplete.
    trip.header.from.clear();
    trip.grid.row(1).sold = false;
    // The return writes no Возвраты row and leaves the ticket sold; the reload ticks the grid row
    // again and keeps its number.
    QCOMPARE(returnTicket(t.db(), trip.header, trip.grid, 1, {QDateTime::currentDateTime(), 200, {}}).outcome,
             SaveResult::Incomplete);
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT count(*) FROM Возвраты")).toInt(), 0);
    QVERIFY(stored(t.db(), id, 1).sold);
    QVERIFY(trip.grid.row(1).sold); // the reload ticked it again
    QCOMPARE(trip.grid.text(1, ColTicketNo), QStringLiteral("00000001"));
}

void TestSale::saleWeek_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("accepted");
    // Seven days either side is accepted and eight is not.
    QTest::newRow("today") << 0 << true;
    QTest::newRow("7 days before") << -7 << true;
    QTest::newRow("8 days before") << -8 << false;
    QTest::newRow("7 days after") << 7 << true;
    QTest::newRow("8 days after") << 8 << false;
}

void TestSale::saleWeek()
{
    QFETCH(int, days);
    QFETCH(bool, accepted);
    // 1 March 2026 minus 7 is 22 February and minus 8 is 21 February; February 2026 has 28 days.
    const QDate today(2026, 3, 1); // across a month's end
    QCOMPARE(inSaleWeek(today.addDays(days), today), accepted);
}

void TestSale::pasteRules()
{
    SeatGrid g;
    // Three seats and no places without a seat.
    g.layout(3, 0);
    // A failed paste marks nothing.
    QVERIFY(!g.paste(2)); // nothing copied yet
    QVERIFY(!g.row(2).marked);
    // Every column from ColSalePoint onward gets a distinct value, so each pasted column can be
    // told apart.
    for (int c = ColSalePoint; c < ColumnCount; ++c)
        g.setText(1, c, QStringLiteral("v%1").arg(c));
    g.setText(1, ColId, QStringLiteral("17"));
    g.row(1).sold = true;
    g.row(1).advance = true;
    g.copy(1);
    // Changed after copy(): the paste below takes the passenger as it is now, not as it was at
    // copy().
    g.setText(1, ColPassenger, QStringLiteral("при вставке")); // as it is at paste time
    QVERIFY(g.paste(2));
    // These column indexes are copied as they stand.
    for (int c : {3, 5, 6, 7, 11, 12})
        QCOMPARE(g.text(2, c), QStringLiteral("v%1").arg(c));
    QCOMPARE(g.text(2, ColPassenger), QStringLiteral("при вставке"));
    // The id and both baggage columns are not pasted, and neither are the sold and "Пред." flags,
    // but the target row is marked.
    for (int c : {int(ColId), int(ColBaggageNo), int(ColBaggagePrice)})
        QVERIFY(g.text(2, c).isEmpty());
    QVERIFY(!g.row(2).sold);
    QVERIFY(!g.row(2).advance);
    QVERIFY(g.row(2).marked);
    // After forgetCopy nothing can be pasted.
    g.forgetCopy();
    QVERIFY(!g.paste(3));
}

void TestSale::layoutKeepsTextsAndMarks()
{
    SeatGrid g;
    // Three seats and one no-seat place give four rows.
    g.layout(3, 1);
    g.setText(2, ColPassenger, QStringLiteral("Иванов"));
    g.row(2).sold = true;
    g.row(2).advance = true;
    g.mark(2);
    // Seven rows now; row 2 keeps its text and mark but loses its sold and "Пред." flags.
    g.layout(5, 2); // another vehicle
    QCOMPARE(g.rowCount(), 7);
    QCOMPARE(g.text(2, ColPassenger), QStringLiteral("Иванов"));
    QVERIFY(!g.row(2).sold && !g.row(2).advance);
    QVERIFY(g.row(2).marked);
    // Row 4, the no-seat row before, is now seat 4, and row 6 is the first no-seat row after five
    // seats.
    QCOMPARE(g.text(4, ColPlace), QStringLiteral("4"));
    QCOMPARE(g.text(6, ColPlace), QStringLiteral("Б/М"));
    // Marking an empty, unticked row does nothing.
    g.mark(1); // empty and unticked: not marked
    QVERIFY(!g.row(1).marked);
    g.clear();
    QCOMPARE(g.rowCount(), 0);
}

namespace {

// Runs work(db) on its own connection in its own thread once all have started.
class Writer : public QThread
{
public:
    // location is the database to open; setup runs before the thread reports ready, work after the
    // shared start.
    Writer(const QString &location, QSemaphore &start, std::function<void(Database &)> work,
           std::function<void(Database &)> setup = {})
        : m_location(location), m_start(start), m_work(std::move(work)), m_setup(std::move(setup))
    {
    }
    // Text of any exception thrown in the thread; read only after wait().
    QString error;

protected:
    // Opens its own connection, runs setup, signals ready, then blocks on start, so the work of
    // every writer begins at the same moment.
    void run() override
    {
        try {
            auto db = Database::open(m_location);
            if (m_setup)
                m_setup(*db);
            m_ready.release();
            m_start.acquire();
            m_work(*db);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
    }

private:
    QString m_location;
    QSemaphore &m_start;
    std::function<void(Database &)> m_work;
    std::function<void(Database &)> m_setup;

public:
    // One release per thread once its setup is done; the main thread acquires each before
    // releasing start.
    QSemaphore m_ready;
};

} // namespace

void TestSale::sameSeatAtOnce()
{
    TestDatabase t;
    Trip trip(t.db());
    const int id = trip.save();
    const Header header = trip.header;
    const int places = trip.grid.placeCount();
    // Places 1 to 5 in turn; with the default four seats plus one, place 5 is the no-seat row.
    for (int round = 0; round < 5; ++round) {
        const int place = round + 1;
        QSemaphore start;
        // Written each by its own thread and read only after both threads are joined.
        SellResult::Outcome outcomes[2];
        Header headers[2] = {header, header};
        // Each writer has its own header copy and grid, as two workstations would.
        SeatGrid grids[2];
        std::vector<std::unique_ptr<Writer>> writers;
        for (int w = 0; w < 2; ++w) {
            writers.push_back(std::make_unique<Writer>(
                t.location(), start,
                [&, w](Database &db) {
                    outcomes[w] = sell(db, headers[w], grids[w], place, 100, QDate::currentDate()).outcome;
                },
                [&, w](Database &db) {
                    // Both cashiers see the place free.
                    layoutGrid(db, grids[w], places, 1, QDir::tempPath(), QString());
                    loadData(db, grids[w], header.wayId);
                    grids[w].setText(place, ColPassenger, QStringLiteral("Кассир %1").arg(w));
                }));
            writers.back()->start();
        }
        for (auto &w : writers)
            w->m_ready.acquire();
        // Releases both writers at once, so their sales race on the same place.
        start.release(2);
        for (auto &w : writers) {
            QVERIFY(w->wait(60000));
            QVERIFY2(w->error.isEmpty(), qPrintable(w->error));
        }
        // Exactly one sale wins, there is one ticket row, and it carries the winner's name.
        QCOMPARE(int(outcomes[0] == SellResult::Sold) + int(outcomes[1] == SellResult::Sold), 1);
        QCOMPARE(scalar(t.db(), QStringLiteral("SELECT count(*) FROM Билеты WHERE Рейс_ID = :t AND Место = :p"),
                        {{QStringLiteral("t"), id}, {QStringLiteral("p"), place}})
                     .toInt(),
                 1);
        const Stored s = stored(t.db(), id, place);
        QVERIFY(s.sold);
        QCOMPARE(s.passenger, QStringLiteral("Кассир %1").arg(outcomes[0] == SellResult::Sold ? 0 : 1));
    }
}

void TestSale::numbersFromTwoWriters()
{
    TestDatabase t;
    QSemaphore start;
    // Each list is filled by its own thread only.
    QList<qint64> issued[2];
    std::vector<std::unique_ptr<Writer>> writers;
    for (int w = 0; w < 2; ++w) {
        writers.push_back(std::make_unique<Writer>(t.location(), start, [&, w](Database &db) {
            // 200 numbers per thread, 400 in all.
            for (int i = 0; i < 200; ++i)
                issued[w] << nextTicketNumber(db);
        }));
        writers.back()->start();
    }
    for (auto &w : writers)
        w->m_ready.acquire();
    start.release(2);
    for (auto &w : writers) {
        QVERIFY(w->wait(120000));
        QVERIFY2(w->error.isEmpty(), qPrintable(w->error));
    }
    QSet<qint64> all;
    for (const auto &list : issued)
        for (qint64 n : list)
            all.insert(n);
    // 400 distinct values with the largest 400: no number was issued twice or skipped, counting
    // from 1 on a fresh counter, which ends at "400".
    QCOMPARE(all.size(), 400);
    QCOMPARE(*std::max_element(all.begin(), all.end()), qint64(400));
    QCOMPARE(counter(t.db()), QStringLiteral("400"));
}

QTEST_GUILESS_MAIN(TestSale)
#include "tst_sale.moc"
