/*
 * Checks the trip list and the per-trip occupied and sold counts the database keeps. It compares
 * TripList::counts (kept), TripList::countedFromTickets (from the ticket rows) and the fields of
 * TripList::load after every kind of ticket write: inserts, updates, a return, deletes, a second
 * connection, replacing statements and a schema upgrade. Further tests cover trip deletion, the
 * hiding of trips with a missing type or vehicle or an archived flag, the fee constants, row order
 * and fields, and streaming reads against plain execution. The helpers insert rows with bound
 * values and return the new ID through lastId. The process time zone is set before any test runs.
 */
#include "db/database.h"
#include "db/dberror.h"
#include "db/dialect.h"
#include "db/schema.h"
#include "db/statement.h"
#include "register/fees.h"
#include "register/triplist.h"
#include "testdatabase.h"

#include <QMap>
#include <QTest>

#include <ctime>

namespace {

// A zone far from UTC: a departure read in the server's zone instead of ours is
// hours off in the list.
const bool kZoneSet = [] {
    // Runs during static initialisation, before main, so the zone is in force before the first
    // QDateTime is made. tzset makes the C library pick up the new TZ.
    qputenv("TZ", "Asia/Vladivostok");
    tzset();
    return true;
}();

int addType(Database &db, const QString &name)
{
    Statement q(db, QStringLiteral("INSERT INTO ТС (ТипТС, Мест, БезМест) VALUES (:ТипТС, 45, 5)"));
    q.bind(QStringLiteral("ТипТС"), name).exec();
    return lastId(db, QStringLiteral("ТС"));
}

int addVehicle(Database &db, int type, const QString &make, const QString &plate)
{
    Statement q(db, QStringLiteral("INSERT INTO Транспорт (Марка, Номер, ТС_ID) "
                                   "VALUES (:Марка, :Номер, :ТС_ID)"));
    q.bind(QStringLiteral("Марка"), make)
        .bind(QStringLiteral("Номер"), plate)
        .bind(QStringLiteral("ТС_ID"), type)
        .exec();
    return lastId(db, QStringLiteral("Транспорт"));
}

struct TripSpec
{
    int type = 0;
    int vehicle = 0;
    QDateTime departure{QDate(2024, 3, 15), QTime(8, 30)};
    // QVariant rather than QString, so a test can store Null as a station.
    QVariant from = QStringLiteral("Тула");
    QVariant to = QStringLiteral("Москва");
};

// Every trip gets driver 1, author 1 and the label 'Рейс'; only the fields of TripSpec vary.
int addTrip(Database &db, const TripSpec &t)
{
    Statement q(db, QStringLiteral("INSERT INTO Рейсы (Расписание_ID, ДатаВремя, СтОтправления, "
                                   "СтНазначения, НазвРейса, TC_ID, Транспорт_ID, Водитель_ID, "
                                   "Автор_ID) VALUES (0, :ДатаВремя, :СтОтправления, "
                                   ":СтНазначения, 'Рейс', :TC_ID, :Транспорт_ID, 1, 1)"));
    q.bind(QStringLiteral("ДатаВремя"), t.departure)
        .bind(QStringLiteral("СтОтправления"), t.from)
        .bind(QStringLiteral("СтНазначения"), t.to)
        .bind(QStringLiteral("TC_ID"), t.type)
        .bind(QStringLiteral("Транспорт_ID"), t.vehicle)
        .exec();
    return lastId(db, QStringLiteral("Рейсы"));
}

// A ticket row; name and sale day may be Null (an invalid QVariant).
int addTicket(Database &db, int trip, int place, const QVariant &name, const QVariant &soldOn)
{
    // Point 1 and a false advance flag are fixed; the trip ID is not checked against Рейсы, as the
    // tests below insert tickets for trips that do not exist yet.
    Statement q(db, QStringLiteral("INSERT INTO Билеты (Рейс_ID, Место, Точка_ID, Покупатель, "
                                   "Куплено, Предварит) VALUES (:Рейс_ID, :Место, 1, :Покупатель, "
                                   ":Куплено, FALSE)"));
    q.bind(QStringLiteral("Рейс_ID"), trip)
        .bind(QStringLiteral("Место"), place)
        .bind(QStringLiteral("Покупатель"), name)
        .bind(QStringLiteral("Куплено"), soldOn)
        .exec();
    return lastId(db, QStringLiteral("Билеты"));
}

void setTicket(Database &db, int ticket, const QString &column, const QVariant &value)
{
    // The column name is spliced into the SQL and only the value is bound, so callers pass fixed
    // column names.
    Statement q(db, QStringLiteral("UPDATE Билеты SET %1 = :Значение WHERE ID = :ID").arg(column));
    q.bind(QStringLiteral("Значение"), value).bind(QStringLiteral("ID"), ticket).exec();
}

qint64 countRows(Database &db, const QString &sql)
{
    Statement q(db, sql);
    q.exec();
    // Gives −1 when the query returns no row.
    return q.next() ? q.value(0).toLongLong() : -1;
}

// The pointer points into rows and is only valid while that vector lives.
const TripRow *findRow(const std::vector<TripRow> &rows, int id)
{
    for (const TripRow &r : rows)
        if (r.id == id)
            return &r;
    return nullptr;
}

// Midnight local time of the given day in March 2024.
QVariant day(int d) { return QDate(2024, 3, d).startOfDay(); }

// A vehicle type and a vehicle, so trips are listed.
struct Fleet
{
    int type;
    int vehicle;
    explicit Fleet(Database &db)
        : type(addType(db, QStringLiteral("Икарус-256"))),
          vehicle(addVehicle(db, type, QStringLiteral("Икарус 256.54"), QStringLiteral("А123ВС 71")))
    {
    }
    // Fills type and vehicle; departure and stations keep TripSpec's defaults.
    TripSpec trip() const { return {type, vehicle}; }
};

} // namespace

class TestTripList : public QObject
{
    Q_OBJECT

    // The kept counts of every trip equal the counts from their definitions, and the
    // list shows the same numbers.
    void verifyCounts(Database &db, const QList<int> &trips, const char *step)
    {
        // Loads the list once per step, then checks each trip: the kept counts against the
        // ticket-based ones, then the listed row against the same numbers. The step name tells
        // which write broke them.
        const std::vector<TripRow> rows = TripList::load(db, TripList::unfiltered());
        for (int trip : trips) {
            const TripCounts defined = TripList::countedFromTickets(db, trip);
            const TripCounts kept = TripList::counts(db, trip);
            QVERIFY2(kept == defined,
                     qPrintable(QStringLiteral("%1: trip %2 keeps %3/%4, tickets say %5/%6")
                                    .arg(QString::fromUtf8(step))
                                    .arg(trip)
                                    .arg(kept.occupied)
                                    .arg(kept.sold)
                                    .arg(defined.occupied)
                                    .arg(defined.sold)));
            const TripRow *row = findRow(rows, trip);
            QVERIFY2(row, step);
            QVERIFY2(row->occupied == defined.occupied && row->sold == defined.sold, step);
        }
    }

private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void countCases_data()
    {
        QTest::addColumn<QStringList>("tickets");
        QTest::addColumn<int>("occupied");
        QTest::addColumn<int>("sold");
        const QString booked = QStringLiteral("booked"), sold = QStringLiteral("sold"),
                      emptySold = QStringLiteral("emptySold"), nullSold = QStringLiteral("nullSold"),
                      nullUnsold = QStringLiteral("nullUnsold"), emptied = QStringLiteral("emptied");
        QTest::newRow("no tickets") << QStringList{} << 0 << 0;
        QTest::newRow("booked, not sold") << QStringList{booked} << 1 << 0;
        QTest::newRow("sold with a name") << QStringList{sold} << 1 << 1;
        // The counts show that a name makes a seat occupied and a sale date makes it sold,
        // independently: an empty name with a sale counts 0/1.
        QTest::newRow("sold with an empty name") << QStringList{emptySold} << 0 << 1;
        QTest::newRow("Null name with a sale") << QStringList{nullSold} << 0 << 1;
        QTest::newRow("Null name, unsold") << QStringList{nullUnsold} << 0 << 0;
        QTest::newRow("emptied row") << QStringList{emptied} << 0 << 0;
        // Occupied: two booked and two sold with names give 4. Sold: two sold, emptySold and
        // nullSold give 4.
        QTest::newRow("mixed")
            << QStringList{booked, sold, sold, emptySold, nullSold, nullUnsold, emptied, booked}
            << 4 << 4;
    }

    void countCases()
    {
        QFETCH(QStringList, tickets);
        QFETCH(int, occupied);
        QFETCH(int, sold);
        TestDatabase t;
        Database &db = t.db();
        const Fleet f(db);
        const int trip = addTrip(db, f.trip());
        // A full neighbour: its tickets must not leak into the trip's counts.
        const int other = addTrip(db, f.trip());
        // The neighbour holds one sold and one booked ticket, expected later as 2 occupied and 1
        // sold.
        addTicket(db, other, 1, QStringLiteral("Сосед"), day(1));
        addTicket(db, other, 2, QStringLiteral("Сосед"), QVariant());

        int place = 0;
        for (const QString &kind : tickets) {
            // "booked" and "sold" get a name with an apostrophe, the "null…" kinds get Null, and
            // the rest get an empty string.
            const QVariant name = kind == u"booked" || kind == u"sold" ? QVariant(QStringLiteral("Д'Артаньян"))
                                  : kind.startsWith(u"null")            ? QVariant()
                                                                        : QVariant(QStringLiteral(""));
            // "emptySold" and "nullSold" end in "Sold", so they get a sale date as well.
            const bool isSold = kind == u"sold" || kind.endsWith(u"Sold");
            // Places count up from 1, so no two tickets of the trip share a place.
            addTicket(db, trip, ++place, name, isSold ? day(2) : QVariant());
        }

        const TripCounts expected{occupied, sold};
        QCOMPARE(TripList::countedFromTickets(db, trip), expected);
        QCOMPARE(TripList::counts(db, trip), expected);
        const std::vector<TripRow> rows = TripList::load(db, TripList::unfiltered());
        const TripRow *row = findRow(rows, trip);
        QVERIFY(row);
        QCOMPARE(row->occupied, occupied);
        QCOMPARE(row->sold, sold);
        const TripRow *neighbour = findRow(rows, other);
        QVERIFY(neighbour);
        QCOMPARE(neighbour->occupied, 2);
        QCOMPARE(neighbour->sold, 1);
    }

    void keptCountsFollowEveryWrite()
    {
        TestDatabase t;
        Database &db = t.db();
        const Fleet f(db);
        const int a = addTrip(db, f.trip());
        const int b = addTrip(db, f.trip());
        QList<int> trips{a, b};
        verifyCounts(db, trips, "new trips");

        // After these inserts trip a holds a booked, a sold and an unnamed ticket (2 occupied, 1
        // sold); b holds an unnamed sold ticket (0/1).
        const int t1 = addTicket(db, a, 1, QStringLiteral("Иванов"), QVariant());
        const int t2 = addTicket(db, a, 2, QStringLiteral("Петров"), day(3));
        const int t3 = addTicket(db, a, 3, QVariant(), QVariant());
        const int t4 = addTicket(db, b, 1, QStringLiteral(""), day(3));
        verifyCounts(db, trips, "inserts");

        setTicket(db, t3, QStringLiteral("Покупатель"), QStringLiteral("Сидоров"));
        verifyCounts(db, trips, "name set");
        setTicket(db, t1, QStringLiteral("Покупатель"), QStringLiteral(""));
        verifyCounts(db, trips, "name cleared");
        setTicket(db, t3, QStringLiteral("Покупатель"), QVariant());
        verifyCounts(db, trips, "name set to Null");
        setTicket(db, t1, QStringLiteral("Куплено"), day(4));
        verifyCounts(db, trips, "sale date set");
        setTicket(db, t2, QStringLiteral("Куплено"), QVariant());
        verifyCounts(db, trips, "sale date cleared");
        // t2 is sold again before the move, so the move carries a sold ticket from a to b.
        setTicket(db, t2, QStringLiteral("Куплено"), day(5));
        setTicket(db, t2, QStringLiteral("Рейс_ID"), b);
        verifyCounts(db, trips, "ticket moved to another trip");
        // A change of a column that counts nothing leaves the counts alone.
        setTicket(db, t2, QStringLiteral("Телефон"), QStringLiteral("+7 910 000-00-00"));
        verifyCounts(db, trips, "phone changed");

        // A return empties the row and writes a Возвраты row.
        {
            // Emptying the ticket and writing the return row commit together, and the counts are
            // checked only after both.
            Database::Transaction tx(db);
            Statement empty(db, QStringLiteral("UPDATE Билеты SET Покупатель = '', Куплено = NULL, "
                                               "N_Пасад_Билет = NULL WHERE ID = :ID"));
            empty.bind(QStringLiteral("ID"), t2).exec();
            Statement ret(db, QStringLiteral("INSERT INTO Возвраты (Билет_ID, СуммаПокупки, "
                                             "СуммаВозврата) VALUES (:Билет_ID, 650, 552.5)"));
            ret.bind(QStringLiteral("Билет_ID"), t2).exec();
            tx.commit();
        }
        verifyCounts(db, trips, "return");

        Statement del(db, QStringLiteral("DELETE FROM Билеты WHERE ID = :ID"));
        del.bind(QStringLiteral("ID"), t4).exec();
        verifyCounts(db, trips, "ticket deleted");

        // Another workstation sells and books on the same trips.
        {
            // The second connection closes at the end of the block, before the counts are read
            // through the first one.
            auto other = t.openAnother();
            addTicket(*other, a, 7, QStringLiteral("Кузнецова"), day(6));
            const int booked = addTicket(*other, b, 8, QStringLiteral("Орлова"), QVariant());
            setTicket(*other, booked, QStringLiteral("Куплено"), day(6));
            setTicket(*other, t3, QStringLiteral("Покупатель"), QStringLiteral("Смирнов"));
        }
        verifyCounts(db, trips, "writes from a second connection");
        // Trip a now holds t1 (empty name, sold: 0/1), t3 (Смирнов, unsold: 1/0) and Кузнецова
        // (1/1), so 2/2.
        QCOMPARE(TripList::countedFromTickets(db, a), (TripCounts{2, 2}));

        // A trip row that appears after tickets already name it starts from their count.
        const int c = b + 100;
        // These tickets name trip c, which has no row yet.
        addTicket(db, c, 1, QStringLiteral("Волков"), day(7));
        addTicket(db, c, 2, QStringLiteral("Зайцев"), QVariant());
        {
            // The trip gets the explicit ID its tickets already use.
            Statement q(db, QStringLiteral("INSERT INTO Рейсы (ID, ДатаВремя, TC_ID, Транспорт_ID) "
                                           "VALUES (:ID, :ДатаВремя, :TC_ID, :Транспорт_ID)"));
            q.bind(QStringLiteral("ID"), c)
                .bind(QStringLiteral("ДатаВремя"), day(9))
                .bind(QStringLiteral("TC_ID"), f.type)
                .bind(QStringLiteral("Транспорт_ID"), f.vehicle)
                .exec();
        }
        trips << c;
        verifyCounts(db, trips, "trip inserted after its tickets");
        // Волков is named and sold and Зайцев is named but unsold, giving 2 occupied and 1 sold.
        QCOMPARE(TripList::counts(db, c), (TripCounts{2, 1}));

        // The deleted trip must leave the list without changing the counts of the remaining trips.
        TripList::deleteTrip(db, a);
        trips.removeOne(a);
        verifyCounts(db, trips, "trip deleted");
        QVERIFY(!findRow(TripList::load(db, TripList::unfiltered()), a));
    }

    // Another tool's SQL that replaces a ticket row in one statement: the replaced row
    // leaves the counts of its trip too.
    void countsHoldWhenRowsAreReplaced_data()
    {
        QTest::addColumn<QString>("sql");
        // Postgres gets only the ON CONFLICT form; the other engine gets its conflict-clause
        // statements.
        const bool server = TestDatabase::engine() == TestDatabase::Postgres;
        if (server) {
            // Trip a's place 1 (Иванов, sold) becomes an empty, unsold row, so a drops from 2/1 to
            // 1/0 without any DELETE.
            QTest::newRow("insert on conflict update")
                << "INSERT INTO Билеты (Рейс_ID, Место, Покупатель) VALUES (:A, 1, '') "
                   "ON CONFLICT (Рейс_ID, Место) DO UPDATE SET Покупатель = EXCLUDED.Покупатель, "
                   "Куплено = NULL";
            return;
        }
        // The row at a's place 1 is replaced by an unsold one named Новый.
        QTest::newRow("insert or replace, same place")
            << "INSERT OR REPLACE INTO Билеты (Рейс_ID, Место, Покупатель) VALUES (:A, 1, 'Новый')";
        QTest::newRow("replace, same ID and another place of one trip")
            << "REPLACE INTO Билеты (ID, Рейс_ID, Место, Покупатель) VALUES (:T, :A, 2, 'Новый')";
        QTest::newRow("replace, same ID on another trip")
            << "REPLACE INTO Билеты (ID, Рейс_ID, Место, Покупатель) VALUES (:T, :B, 9, 'Новый')";
        // Moving place 2 onto place 1 removes the row already there.
        QTest::newRow("update or replace onto a taken place")
            << "UPDATE OR REPLACE Билеты SET Место = 1 WHERE Рейс_ID = :A AND Место = 2";
        // a's place 1 lands on b's place 1 and replaces Сидоров's ticket, which changes the counts
        // of both trips.
        QTest::newRow("update or replace onto another trip's place")
            << "UPDATE OR REPLACE Билеты SET Рейс_ID = :B WHERE Рейс_ID = :A AND Место = 1";
        // The insert is ignored, so the counts must stay as they were.
        QTest::newRow("insert or ignore")
            << "INSERT OR IGNORE INTO Билеты (Рейс_ID, Место, Покупатель) VALUES (:A, 1, 'Новый')";
    }

    void countsHoldWhenRowsAreReplaced()
    {
        QFETCH(QString, sql);
        TestDatabase t;
        Database &db = t.db();
        const Fleet f(db);
        const int a = addTrip(db, f.trip());
        const int b = addTrip(db, f.trip());
        const int first = addTicket(db, a, 1, QStringLiteral("Иванов"), day(3));
        addTicket(db, a, 2, QStringLiteral("Петров"), QVariant());
        addTicket(db, b, 1, QStringLiteral("Сидоров"), day(3));
        Statement q(db, sql);
        // Each statement uses a different subset of :A, :B and :T, so only the names found in its
        // text are bound.
        for (const auto &[name, value] : {std::pair{QStringLiteral("A"), a}, {QStringLiteral("B"), b},
                                          {QStringLiteral("T"), first}}) {
            if (sql.contains(u':' + name))
                q.bind(name, value);
        }
        q.exec();
        verifyCounts(db, {a, b}, "after the statement");
        // The next ordinary write keeps them right too.
        addTicket(db, a, 5, QStringLiteral("Орлова"), day(4));
        verifyCounts(db, {a, b}, "after the next insert");
    }

    // A database made by an earlier version gets today's triggers when it is opened:
    // trips it still had listed for a recount are counted first, and a current database
    // is left as it is.
    void earlierTriggersAreReplacedOnOpening()
    {
        TestDatabase t;
        Database &db = t.db();
        // Without a query for stored objects there is no trigger text to compare, so the test is
        // skipped.
        if (db.dialect().storedObjectsQuery().isEmpty())
            QSKIP("This engine keeps no text of its triggers; they are made in one form only.");
        // Maps each stored object's name to its text from the first two columns of the dialect's
        // query.
        const auto stored = [&db] {
            QMap<QString, QString> objects;
            Statement q(db, db.dialect().storedObjectsQuery());
            q.exec();
            while (q.next())
                objects.insert(q.value(0).toString(), q.value(1).toString());
            return objects;
        };
        // Snapshot of the current objects, to be compared after the upgrade.
        const QMap<QString, QString> current = stored();
        // On a database already current, the refresh reports that it changed nothing.
        QVERIFY(!Schema::refreshCountTriggers(db));

        const Fleet f(db);
        const int a = addTrip(db, f.trip());
        const int b = addTrip(db, f.trip());
        addTicket(db, a, 1, QStringLiteral("Иванов"), day(3));
        addTicket(db, b, 1, QStringLiteral("Петров"), day(3));
        // The earlier form: a recount list without a key, holding trip b twice with its
        // kept counts wrong; a trigger of another text, and a trigger missing.
        for (const char *sql :
             {"DROP TRIGGER Билеты_журнал_вставка", "DROP TRIGGER Билеты_счёт_удаление",
              "CREATE TRIGGER Билеты_счёт_удаление AFTER DELETE ON Билеты BEGIN SELECT 1; END",
              "DROP TABLE Пересчёт", "CREATE TABLE Пересчёт (Рейс_ID INTEGER)"})
            db.execRaw(QString::fromUtf8(sql));
        // Trip b's kept counts are set to values its single sold ticket cannot give.
        Statement wrong(db, QStringLiteral("UPDATE Рейсы SET Занято = 7, Продано = 5 WHERE ID = :ID"));
        wrong.bind(QStringLiteral("ID"), b).exec();
        // Listing b twice checks that a recount list with duplicate trips still upgrades.
        Statement listed(db, QStringLiteral("INSERT INTO Пересчёт (Рейс_ID) VALUES (:ID), (:ID)"));
        listed.bind(QStringLiteral("ID"), b).exec();

        // The upgrade must restore the stored objects exactly as in the snapshot and recount b to
        // 1/1.
        QVERIFY(Schema::upgrade(db));
        QCOMPARE(stored(), current);
        verifyCounts(db, {a, b}, "after opening");
        Statement newest(db, QStringLiteral("SELECT Рейс_ID FROM Изменения ORDER BY ID DESC LIMIT 1"));
        newest.exec();
        QVERIFY(newest.next());
        QCOMPARE(newest.value(0).toInt(), b); // the recounted trip reaches other workstations
        // A second refresh finds nothing left to change.
        QVERIFY(!Schema::refreshCountTriggers(db));

        // A delete after the upgrade exercises the recreated delete trigger.
        Statement gone(db, QStringLiteral("DELETE FROM Билеты WHERE Рейс_ID = :ID"));
        gone.bind(QStringLiteral("ID"), a).exec();
        verifyCounts(db, {a, b}, "after a delete");
    }

    void deleteTripKeepsReturnsAndExpenses()
    {
        TestDatabase t;
        Database &db = t.db();
        const Fleet f(db);
        const int gone = addTrip(db, f.trip());
        const int kept = addTrip(db, f.trip());
        // The empty, unsold ticket with a return row stands for a ticket that was returned.
        const int ticket = addTicket(db, gone, 1, QStringLiteral(""), QVariant());
        addTicket(db, gone, 2, QStringLiteral("Иванов"), day(1));
        addTicket(db, kept, 1, QStringLiteral("Петров"), day(1));
        Statement ret(db, QStringLiteral("INSERT INTO Возвраты (Билет_ID, СуммаПокупки, "
                                         "СуммаВозврата) VALUES (:Билет_ID, 650, 552.5)"));
        ret.bind(QStringLiteral("Билет_ID"), ticket).exec();
        Statement spend(db, QStringLiteral("INSERT INTO Расходные (Рейс_ID, Расход_ID, Расходные) "
                                           "VALUES (:Рейс_ID, 1, 3200)"));
        spend.bind(QStringLiteral("Рейс_ID"), gone).exec();

        // The trip and its tickets must go, while its return and expense rows stay.
        TripList::deleteTrip(db, gone);

        // Gives −1 if the count query returns no row.
        auto count = [&db](const QString &sql, int trip) {
            Statement q(db, sql);
            q.bind(QStringLiteral("ID"), trip).exec();
            return q.next() ? q.value(0).toInt() : -1;
        };
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Рейсы WHERE ID = :ID"), gone), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Билеты WHERE Рейс_ID = :ID"), gone), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Рейсы WHERE ID = :ID"), kept), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Билеты WHERE Рейс_ID = :ID"), kept), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Возвраты WHERE Билет_ID = :ID"), ticket),
                 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Расходные WHERE Рейс_ID = :ID"), gone),
                 1);
        // The other trip's counts are untouched: one named, sold ticket gives 1/1.
        QCOMPARE(TripList::counts(db, kept), (TripCounts{1, 1}));
    }

    void missingReferenceIsNotListed_data()
    {
        QTest::addColumn<QString>("deleteFrom");
        QTest::newRow("vehicle type deleted") << QStringLiteral("ТС");
        QTest::newRow("vehicle deleted") << QStringLiteral("Транспорт");
    }

    void missingReferenceIsNotListed()
    {
        QFETCH(QString, deleteFrom);
        TestDatabase t;
        Database &db = t.db();
        const Fleet f(db);
        // A second fleet, so the listed trip keeps its type and vehicle when f's are deleted.
        const Fleet other(db);
        const int orphan = addTrip(db, f.trip());
        const int listed = addTrip(db, other.trip());
        addTicket(db, orphan, 1, QStringLiteral("Иванов"), day(1));
        QVERIFY(findRow(TripList::load(db, TripList::unfiltered()), orphan));

        Statement del(db, QStringLiteral("DELETE FROM %1 WHERE ID = :ID").arg(deleteFrom));
        // Removes either f's type or f's vehicle, depending on the row.
        del.bind(QStringLiteral("ID"), deleteFrom == u"ТС" ? f.type : f.vehicle).exec();

        const std::vector<TripRow> rows = TripList::load(db, TripList::unfiltered());
        QVERIFY(!findRow(rows, orphan));
        QVERIFY(findRow(rows, listed));
        // The trip and its tickets stay; the status bar still counts it as active.
        QCOMPARE(TripList::countedFromTickets(db, orphan), (TripCounts{1, 1}));
        // activeTripCount still includes the unlisted trip, so it reads 2 while the list shows 1.
        QCOMPARE(TripList::activeTripCount(db), 2);
    }

    void archivedTripsAreNotListed()
    {
        TestDatabase t;
        Database &db = t.db();
        const Fleet f(db);
        const int first = addTrip(db, f.trip());
        const int archived = addTrip(db, f.trip());
        const int last = addTrip(db, f.trip());
        // All three trips start out active.
        QCOMPARE(TripList::activeTripCount(db), 3);

        Statement q(db, QStringLiteral("UPDATE Рейсы SET Архив = TRUE WHERE ID = :ID"));
        q.bind(QStringLiteral("ID"), archived).exec();

        // A Null flag reads as "not archived".
        Statement null(db, QStringLiteral("UPDATE Рейсы SET Архив = :Архив WHERE ID = :ID"));
        // A Null flag: the list and activeTripCount both treat the trip as not archived.
        null.bind(QStringLiteral("Архив"), QVariant()).bind(QStringLiteral("ID"), last).exec();

        const std::vector<TripRow> rows = TripList::load(db, TripList::unfiltered());
        // Only the TRUE flag removes a trip, leaving first and last.
        QCOMPARE(rows.size(), size_t(2));
        QVERIFY(findRow(rows, first) && findRow(rows, last));
        QVERIFY(!findRow(rows, archived));
        QCOMPARE(TripList::activeTripCount(db), 2);
    }

    void feesRoundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("text");
        const QString insurance = QString::fromUtf16(Fees::kInsurance);
        const QString advance = QString::fromUtf16(Fees::kAdvance);
        QTest::newRow("insurance, comma form") << insurance << advance << QStringLiteral("12,50");
        QTest::newRow("advance, whole") << advance << insurance << QStringLiteral("30");
        // Quote characters are stored and read back unchanged.
        QTest::newRow("apostrophe") << insurance << advance << QStringLiteral("1' OR '1'='1");
        // Empty text reads back as an empty string.
        QTest::newRow("empty") << advance << insurance << QString();
    }

    void feesRoundTrip()
    {
        QFETCH(QString, key);
        QFETCH(QString, other);
        QFETCH(QString, text);
        TestDatabase t;
        // Writing the other key first checks that one write leaves the other fee alone.
        Fees::write(t.db(), other, QStringLiteral("7,25"));
        Fees::write(t.db(), key, text);
        QCOMPARE(Fees::read(t.db(), key), text);
        QCOMPARE(Fees::read(t.db(), other), QStringLiteral("7,25"));
        auto another = t.openAnother();
        // The value is visible through a fresh connection too.
        QCOMPARE(Fees::read(*another, key), text);
        // Константы is expected to hold four rows in every case, whichever key is written.
        QCOMPARE(countRows(t.db(), QStringLiteral("SELECT count(*) FROM Константы")), qint64(4));
    }

    void rowsComeInTripOrderWithTheirFields()
    {
        TestDatabase t;
        Database &db = t.db();
        const int type = addType(db, QStringLiteral("Мерседес «Люкс»"));
        const int vehicle = addVehicle(db, type, QStringLiteral("О'Нил-Бус 515"), QStringLiteral("Т789ОР 77"));
        // Inserted later but departing earlier: the order is the trip number's.
        TripSpec late{type, vehicle, QDateTime(QDate(2024, 12, 31), QTime(23, 45)),
                      QStringLiteral("Д'Артаньяновка"), QStringLiteral("Орёл")};
        // The `to` of early is Null and that of midday is an empty string; both must list as an
        // empty destination.
        TripSpec early{type, vehicle, QDateTime(QDate(2024, 1, 1), QTime(0, 5)),
                       QStringLiteral("Ёлкино"), QVariant()};
        TripSpec midday{type, vehicle, QDateTime(QDate(2024, 6, 15), QTime(12, 0)),
                        QStringLiteral("Тула"), QStringLiteral("")};
        const QList<TripSpec> specs{late, early, midday};
        QList<int> ids;
        for (const TripSpec &s : specs)
            ids << addTrip(db, s);

        // Rows come back by trip ID, not by departure: late is inserted first but departs last.
        const std::vector<TripRow> rows = TripList::load(db, TripList::unfiltered());
        QCOMPARE(rows.size(), size_t(specs.size()));
        for (qsizetype i = 0; i < specs.size(); ++i) {
            const TripRow &r = rows[size_t(i)];
            QCOMPARE(r.id, ids.at(i));
            QCOMPARE(r.date, specs.at(i).departure.date());
            QCOMPARE(r.time, specs.at(i).departure.time());
            QCOMPARE(r.from, specs.at(i).from.toString());
            // A Null destination converts to an empty string here, the same as the empty one.
            QCOMPARE(r.to, specs.at(i).to.toString());
            QCOMPARE(r.vehicleType, QStringLiteral("Мерседес «Люкс»"));
            QCOMPARE(r.make, QStringLiteral("О'Нил-Бус 515"));
            QCOMPARE(r.plate, QStringLiteral("Т789ОР 77"));
            QCOMPARE(r.occupied, 0);
            QCOMPARE(r.sold, 0);
        }
        // The IDs grow in insertion order, so the order checked above is the ID order.
        QVERIFY(ids.at(0) < ids.at(1) && ids.at(1) < ids.at(2));
    }

    // The list reads through the streaming path; it must give the same values as a
    // plain execution, with bound values of every kind.
    void streamingReadsLikeExec()
    {
        TestDatabase t;
        Database &db = t.db();
        const QDateTime when(QDate(2024, 3, 9), QTime(6, 40));
        // Trip 5 does not exist; the read below needs only the ticket row.
        const int ticket = addTicket(db, 5, 3, QStringLiteral("Д'Артаньян"), when);
        setTicket(db, ticket, QStringLiteral("Стоимость"), 650.5);
        const QString sql = QStringLiteral(
            "SELECT ID, Место, Покупатель, Телефон, Стоимость, Куплено, Предварит FROM Билеты "
            "WHERE Покупатель = :Покупатель AND Место = :Место AND Куплено = :Куплено");
        auto read = [&](bool streaming) {
            Statement q(db, sql);
            q.bind(QStringLiteral("Покупатель"), QStringLiteral("Д'Артаньян"))
                .bind(QStringLiteral("Место"), 3)
                .bind(QStringLiteral("Куплено"), when);
            // The same bound statement runs once through each path, and the two rows must match.
            streaming ? q.execDirect() : q.exec();
            QVariantList row;
            if (q.next()) {
                // Values are looked up by name, including one spelled in lower case, and must
                // agree between the paths.
                for (const char16_t *name : {u"ID", u"Место", u"Покупатель", u"Телефон",
                                             u"Стоимость", u"Куплено", u"предварит"})
                    row << q.value(QString::fromUtf16(name));
                // Entries 7 to 10 are the place read as an integer, the name read as UTF-8 text,
                // whether the Null phone reads as text, and a second next().
                row << q.integerAt(q.column(QStringLiteral("Место")));
                QByteArrayView utf8;
                row << (q.textAt(q.column(QStringLiteral("Покупатель")), &utf8)
                            ? QString::fromUtf8(utf8)
                            : QStringLiteral("(not text)"));
                row << q.textAt(q.column(QStringLiteral("Телефон")), &utf8);
                // The statement matches a single row, so this call is expected to return false.
                row << q.next();
            }
            return row;
        };
        const QVariantList plain = read(false);
        const QVariantList streamed = read(true);
        // Seven named values plus the four extra entries make 11.
        QCOMPARE(plain.size(), 11);
        QCOMPARE(streamed, plain);
        // List equality alone can accept variants of different types that compare equal, so each
        // type is checked too.
        for (qsizetype i = 0; i < plain.size(); ++i)
            QCOMPARE(streamed.at(i).metaType(), plain.at(i).metaType());
        QCOMPARE(plain.at(0).toInt(), ticket);
        QCOMPARE(plain.at(2).toString(), QStringLiteral("Д'Артаньян"));
        QVERIFY(plain.at(3).isNull());
        QCOMPARE(plain.at(4).toDouble(), 650.5);
        QCOMPARE(toDateTime(plain.at(5)), when);
        QCOMPARE(plain.at(7).toInt(), 3);
        QCOMPARE(plain.at(8).toString(), QStringLiteral("Д'Артаньян"));
        // A Null phone is not text.
        QCOMPARE(plain.at(9).toBool(), false);

        Statement bad(db, QStringLiteral("SELECT НетТакогоСтолбца FROM Билеты"));
        // An unknown column makes execDirect throw DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, bad.execDirect());
    }
};

// Creates a QCoreApplication without GUI support before the tests run.
QTEST_GUILESS_MAIN(TestTripList)
#include "tst_triplist.moc"
