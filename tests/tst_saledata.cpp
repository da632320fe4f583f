/*
 * Checks the sale-side data functions against a test database, without windows: storing and
 * copying passenger documents, the eleven-day departure listing and its filters, picking a
 * departure to reopen, unarchive or create a trip, and loading and saving a trip's expenses.
 * Helpers in the anonymous namespace insert schedule entries, trips and expense kinds through
 * bound statements, then read back what the code under test stored. Each test builds its own
 * TestDatabase, so no rows carry over from one test to the next. Listings are computed against the
 * fixed kToday, not the clock.
 */
#include "db/database.h"
#include "db/statement.h"
#include "register/fees.h"
#include "sale/documents.h"
#include "sale/outpay.h"
#include "sale/waysbrowse.h"
#include "testdatabase.h"

#include <QTest>

namespace {

// A Wednesday: the eleven days run to the Saturday of the following week.
const QDate kToday(2026, 12, 16);

// Inserts one schedule row for a weekday code and returns its ID. The listing data shows that code
// 0 runs every day. The route name joins the two stations with a hyphen, so Тула and Москва give
// Тула-Москва, the name pick later reports. Both transport columns are fixed at 1.
int addEntry(Database &db, int day, QTime time, const QString &from, const QString &to,
             double price = 500)
{
    Statement q(db,
                QStringLiteral("INSERT INTO Расписание (День, ВремяОтправления, Отправление, "
                               "Назначение, DefНазвРейс, ТС_ID, Def_Транспорт_ID, Def_Стоимость) "
                               "VALUES (:День, :ВремяОтправления, :Отправление, :Назначение, "
                               ":DefНазвРейс, 1, 1, :Def_Стоимость)"));
    q.bind(QStringLiteral("День"), day)
        .bindTime(QStringLiteral("ВремяОтправления"), time)
        .bind(QStringLiteral("Отправление"), from)
        .bind(QStringLiteral("Назначение"), to)
        .bind(QStringLiteral("DefНазвРейс"), from + u'-' + to)
        .bind(QStringLiteral("Def_Стоимость"), price)
        .exec();
    return lastId(db, QStringLiteral("Расписание"));
}

// Inserts a trip at an exact date and time, with the archive flag as given. Its stations and name
// are fixed and have nothing to do with the entry, so only the entry ID, the moment and the flag
// decide whether pick matches it.
int addTrip(Database &db, int entry, const QDateTime &when, bool archived)
{
    Statement q(db, QStringLiteral("INSERT INTO Рейсы (Расписание_ID, ДатаВремя, СтОтправления, "
                                   "СтНазначения, НазвРейса, TC_ID, Транспорт_ID, Водитель_ID, "
                                   "Автор_ID, Архив) VALUES (:Расписание_ID, :ДатаВремя, 'Тула', "
                                   "'Москва', '', 1, 1, 1, 1, :Архив)"));
    q.bind(QStringLiteral("Расписание_ID"), entry)
        .bind(QStringLiteral("ДатаВремя"), when)
        .bind(QStringLiteral("Архив"), archived)
        .exec();
    return lastId(db, QStringLiteral("Рейсы"));
}

// Reads, as text, the value stored under Рейс through Fees; this is the trip-number counter that a
// New pick advances.
QString counter(Database &db)
{
    return Fees::read(db, QStringLiteral("Рейс"));
}

// "Ср 16.12 08:00 Тула" per listed row, compact enough to compare as a list.
QStringList listing(Database &db, const WaysBrowse::Filter &f)
{
    QStringList rows;
    // Loads departures for the filter relative to kToday. Each departure is reduced to day.month,
    // hour:minute and departure station, the form the expected lists in elevenDayListing_data use.
    for (const WaysBrowse::Departure &d : WaysBrowse::LoadDepartures(db, f, kToday))
        rows << d.date.toString(QStringLiteral("dd.MM ")) +
                    d.time.toString(QStringLiteral("HH:mm ")) + d.fromStation;
    return rows;
}

// Adds an expense kind with a default amount. An inactive kind lets a test check that LoadExpenses
// leaves it out while its stored rows survive saving.
int addKind(Database &db, const QString &name, double byDefault, bool active = true)
{
    Statement q(db, QStringLiteral("INSERT INTO Расходы (Расход, СуммаПоУмолчанию, Активно) "
                                   "VALUES (:Расход, :СуммаПоУмолчанию, :Активно)"));
    q.bind(QStringLiteral("Расход"), name)
        .bind(QStringLiteral("СуммаПоУмолчанию"), byDefault)
        .bind(QStringLiteral("Активно"), active)
        .exec();
    return lastId(db, QStringLiteral("Расходы"));
}

// Returns every stored amount of one kind for one trip, in insertion order. A test therefore sees
// both the values and how many rows exist; an empty list means no row.
QList<double> storedExpenses(Database &db, int trip, int kind)
{
    Statement q(db, QStringLiteral("SELECT Расходные FROM Расходные WHERE Рейс_ID = :Р AND "
                                   "Расход_ID = :К ORDER BY ID"));
    q.bind(QStringLiteral("Р"), trip).bind(QStringLiteral("К"), kind).exec();
    QList<double> amounts;
    while (q.next())
        amounts << q.number(QStringLiteral("Расходные"));
    return amounts;
}

} // namespace

// Each private slot is a separate test case; elevenDayListing runs once per row added by
// elevenDayListing_data.
class SaleDataTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }
    void documentsOfTicketAndClient();
    void elevenDayListing_data();
    void elevenDayListing();
    void pickReopensOrAdvances();
    void expensesRoundTrip();
};

void SaleDataTest::documentsOfTicketAndClient()
{
    TestDatabase t;
    Database &db = t.db();
    // The ticket row is needed only for its ID; its Рейс_ID and Точка_ID of 1 are not checked.
    Statement ticket(db, QStringLiteral("INSERT INTO Билеты (Рейс_ID, Место, Точка_ID, Покупатель) "
                                        "VALUES (1, 1, 1, 'Пассажир')"));
    ticket.exec();
    const int id = lastId(db, QStringLiteral("Билеты"));

    // The untouched mask is stored as it is.
    const PassengerDocuments typed{QStringLiteral("01.01.1990 Тула"), QStringLiteral("Паспорт"),
                                   QStringLiteral("     №         ")};
    // A birth field, a document kind and an untouched number mask are stored, and each must come
    // back character for character, leading spaces included.
    Documents::store(db, id, typed);
    const PassengerDocuments back = Documents::ofTicket(db, id);
    QCOMPARE(back.birth, typed.birth);
    QCOMPARE(back.document, typed.document);
    QCOMPARE(back.number, typed.number);

    // One statement inserts both clients: rebinding :Клиент and :DR and executing again adds a
    // second row. The phone and document columns are written in the SQL itself, so both clients
    // carry the same document values.
    Statement client(db, QStringLiteral("INSERT INTO Клиенты (Клиент, Телефон, DR, DOC, DocNum) "
                                        "VALUES (:Клиент, '+7 900', :DR, 'Загранпаспорт', "
                                        "'7001 № 12345678')"));
    // A name with an apostrophe, and an injection attempt that must find nobody.
    client.bind(QStringLiteral("Клиент"), QStringLiteral("Д'Артаньян Шарль"))
        .bind(QStringLiteral("DR"), QStringLiteral("1611 Гасконь"))
        .exec();
    client.bind(QStringLiteral("Клиент"), QStringLiteral("Другой"))
        .bind(QStringLiteral("DR"), QStringLiteral("другое"))
        .exec();
    // clients returns both rows, which shows that the name with an apostrophe went in through the
    // bound value.
    QCOMPARE(Documents::clients(db).size(), 2);

    // A quoted condition passed as a name matches no client, so AddPassport returns false and the
    // ticket keeps the documents stored above.
    QVERIFY(!Documents::AddPassport(db, id, QStringLiteral("' OR '1'='1")));
    QCOMPARE(Documents::ofTicket(db, id).birth, typed.birth);
    // Ticket ID 0 fails even though a client with this name exists.
    QVERIFY(!Documents::AddPassport(db, 0, QStringLiteral("Другой")));

    // The name as the database compares it: letter case does not matter.
    QVERIFY(Documents::AddPassport(db, id, QStringLiteral("д'артаньян шарль")));
    // On success the ticket's three document fields are replaced with the matched client's DR, DOC
    // and DocNum values.
    const PassengerDocuments copied = Documents::ofTicket(db, id);
    QCOMPARE(copied.birth, QStringLiteral("1611 Гасконь"));
    QCOMPARE(copied.document, QStringLiteral("Загранпаспорт"));
    QCOMPARE(copied.number, QStringLiteral("7001 № 12345678"));
}

// Each row pairs a filter with the exact, ordered rows the listing must return from the five
// entries that elevenDayListing inserts.
void SaleDataTest::elevenDayListing_data()
{
    QTest::addColumn<WaysBrowse::Filter>("filter");
    QTest::addColumn<QStringList>("rows");

    // Entries: every day at 08:00 (Тула), Saturdays at 07:00 (Орёл), Wednesdays at 06:30
    // (Калуга), Mondays at 09:00 (Рязань), every day at 21:15 (Курск → Тула).
    const QStringList all = {
        "16.12 06:30 Калуга", "16.12 08:00 Тула",   "16.12 21:15 Курск", // Wed
        "17.12 08:00 Тула",   "17.12 21:15 Курск",                       // Thu
        "18.12 08:00 Тула",   "18.12 21:15 Курск",                       // Fri
        "19.12 07:00 Орёл",   "19.12 08:00 Тула",   "19.12 21:15 Курск", // Sat
        "20.12 08:00 Тула",   "20.12 21:15 Курск",                       // Sun
        "21.12 08:00 Тула",   "21.12 09:00 Рязань", "21.12 21:15 Курск", // Mon
        "22.12 08:00 Тула",   "22.12 21:15 Курск",                       // Tue
        "23.12 06:30 Калуга", "23.12 08:00 Тула",   "23.12 21:15 Курск", // Wed
        "24.12 08:00 Тула",   "24.12 21:15 Курск",                       // Thu
        "25.12 08:00 Тула",   "25.12 21:15 Курск",                       // Fri
        "26.12 07:00 Орёл",   "26.12 08:00 Тула",   "26.12 21:15 Курск", // Sat
    };
    // With no filter there are 27 rows: 11 from each every-day entry, two Saturdays, two
    // Wednesdays and one Monday. They are sorted by date, then by time.
    QTest::newRow("no filter: eleven days, by time within a day") << WaysBrowse::Filter{} << all;

    // weekDay 0 is the every-day code that addEntry uses. This filter keeps only the 08:00 and
    // 21:15 entries, still repeated on all eleven days.
    WaysBrowse::Filter daily;
    daily.byWeekDay = true;
    daily.weekDay = 0;
    QStringList dailyRows;
    for (const QString &r : all)
        if (r.contains(u"Тула") || r.contains(u"Курск"))
            dailyRows << r;
    QTest::newRow("Ежедневно: only the every-day entries, on each day") << daily << dailyRows;

    // Code 6 is the Saturday entry's day. Only that entry's own rows come back; the every-day
    // entries are not added to them.
    WaysBrowse::Filter saturday = daily;
    saturday.weekDay = 6;
    QTest::newRow("Суббота: that weekday's own entries on its dates")
        << saturday << QStringList{"19.12 07:00 Орёл", "26.12 07:00 Орёл"};

    // Code 1 is the Monday entry's day, and the single Monday in range gives one row.
    WaysBrowse::Filter monday = daily;
    monday.weekDay = 1;
    QTest::newRow("Понедельник: nothing on other days, no every-day entries")
        << monday << QStringList{"21.12 09:00 Рязань"};

    // A week on is the next Wednesday, where the every-day entries and the Wednesday entry meet.
    // Two weeks on lies past the last listed day, so nothing is returned.
    WaysBrowse::Filter nextWeek;
    nextWeek.byDate = true;
    nextWeek.date = kToday.addDays(7);
    QTest::newRow("Следующая неделя once")
        << nextWeek << QStringList{"23.12 06:30 Калуга", "23.12 08:00 Тула", "23.12 21:15 Курск"};
    nextWeek.date = kToday.addDays(14);
    QTest::newRow("Следующая неделя twice: beyond the eleven days") << nextWeek << QStringList{};

    // The time and date filters combine: only the 21:15 entry on the next day matches, and the 42
    // seconds are ignored.
    WaysBrowse::Filter at;
    at.byTime = true;
    at.time = QTime(21, 15, 42); // seconds do not count
    at.byDate = true;
    at.date = kToday.addDays(1);
    QTest::newRow("date and time") << at << QStringList{"17.12 21:15 Курск"};

    // The departure station is matched by substring: among these stations, ул occurs only in Тула.
    WaysBrowse::Filter from;
    from.byFromStation = true;
    from.fromStation = QStringLiteral("ул");
    QStringList tula;
    for (const QString &r : all)
        if (r.contains(u"Тула"))
            tula << r;
    QTest::newRow("station part ул finds Тула") << from << tula;

    // ТУЛ matches the destination Тула whatever the letter case. Only the Курск entry has that
    // destination, and rows show departure stations, hence the Курск rows.
    WaysBrowse::Filter to;
    to.byToStation = true;
    to.toStation = QStringLiteral("ТУЛ"); // any letter case
    QStringList kursk;
    for (const QString &r : all)
        if (r.contains(u"Курск"))
            kursk << r;
    QTest::newRow("destination part, any case") << to << kursk;

    // A % must be compared as a literal character, so no station name matches.
    WaysBrowse::Filter wildcard;
    wildcard.byFromStation = true;
    wildcard.fromStation = QStringLiteral("%");
    QTest::newRow("a typed % is a character, not a wildcard") << wildcard << QStringList{};
}

// Every data row gets a fresh database holding the same five entries.
void SaleDataTest::elevenDayListing()
{
    QFETCH(WaysBrowse::Filter, filter);
    QFETCH(QStringList, rows);
    TestDatabase t;
    Database &db = t.db();
    // Inserted out of time order: the listing orders each day by time alone.
    addEntry(db, 0, QTime(21, 15), QStringLiteral("Курск"), QStringLiteral("Тула"));
    addEntry(db, 0, QTime(8, 0), QStringLiteral("Тула"), QStringLiteral("Москва"));
    addEntry(db, 6, QTime(7, 0), QStringLiteral("Орёл"), QStringLiteral("Москва"));
    addEntry(db, 3, QTime(6, 30), QStringLiteral("Калуга"), QStringLiteral("Москва"));
    addEntry(db, 1, QTime(9, 0), QStringLiteral("Рязань"), QStringLiteral("Москва"));
    // Comparing lists checks both content and order.
    QCOMPARE(listing(db, filter), rows);
}

void SaleDataTest::pickReopensOrAdvances()
{
    TestDatabase t;
    Database &db = t.db();
    // Price 650 is the entry's default cost, which a New pick must carry.
    const int entry =
        addEntry(db, 0, QTime(8, 0), QStringLiteral("Тула"), QStringLiteral("Москва"), 650);
    const QDateTime departure(kToday, QTime(8, 0));
    // The counter starts at 41 so the advance is visible: the first New pick returns 42 and stores
    // 42.
    Fees::write(db, QStringLiteral("Рейс"), QStringLiteral("41"));

    // No trip yet: the counter advances and the header comes from the entry.
    WaysBrowse::Pick p = WaysBrowse::pick(db, entry, departure);
    QCOMPARE(p.kind, WaysBrowse::Pick::New);
    QCOMPARE(p.tripNumber, 42);
    QCOMPARE(counter(db), QStringLiteral("42"));
    QCOMPARE(p.fromStation, QStringLiteral("Тула"));
    QCOMPARE(p.toStation, QStringLiteral("Москва"));
    QCOMPARE(p.routeName, QStringLiteral("Тула-Москва"));
    QCOMPARE(p.price, 650.0);

    // Trips of other days, other minutes or other entries are not that departure.
    addTrip(db, entry, departure.addDays(1), false);
    // One minute later is a different departure even on the same day.
    addTrip(db, entry, departure.addSecs(60), false);
    addTrip(db, entry + 1, departure, false);
    // This second New pick advances the counter once more, from 42 to 43.
    QCOMPARE(WaysBrowse::pick(db, entry, departure).kind, WaysBrowse::Pick::New);
    QCOMPARE(counter(db), QStringLiteral("43"));

    // An archived trip of that departure comes back out of the archive, counter untouched.
    const int archived = addTrip(db, entry, departure, true);
    p = WaysBrowse::pick(db, entry, departure);
    QCOMPARE(p.kind, WaysBrowse::Pick::Unarchived);
    QCOMPARE(p.tripId, archived);
    QCOMPARE(counter(db), QStringLiteral("43"));
    // The archive flag is read straight from the table, so the unarchive must actually be written,
    // not just reported.
    Statement flag(db, QStringLiteral("SELECT Архив FROM Рейсы WHERE ID = :ID"));
    flag.bind(QStringLiteral("ID"), archived).exec();
    QVERIFY(flag.next());
    QVERIFY(!flag.boolean(QStringLiteral("Архив")));

    // Picked again it is simply reopened; with two trips the newest one counts.
    QCOMPARE(WaysBrowse::pick(db, entry, departure).kind, WaysBrowse::Pick::Existing);
    // Twenty-five seconds later lies in the same minute, so this trip also belongs to the
    // departure. Being added later, it is the one pick returns, and the counter stays at 43.
    const int newer = addTrip(db, entry, departure.addSecs(25), false);
    p = WaysBrowse::pick(db, entry, departure);
    QCOMPARE(p.kind, WaysBrowse::Pick::Existing);
    QCOMPARE(p.tripId, newer);
    QCOMPARE(counter(db), QStringLiteral("43"));
}

void SaleDataTest::expensesRoundTrip()
{
    TestDatabase t;
    Database &db = t.db();
    // Two active kinds and one inactive kind. Trip 7's only row is the one inserted below for the
    // inactive kind.
    const int fuel = addKind(db, QStringLiteral("Топливо"), 150);
    const int toll = addKind(db, QStringLiteral("аренда"), 0);
    const int gone = addKind(db, QStringLiteral("Старый"), 10, false);
    // No Рейсы row is inserted; the expense functions are exercised with the bare trip ID.
    const int trip = 7;
    Statement old(db, QStringLiteral("INSERT INTO Расходные (Рейс_ID, Расход_ID, Расходные) "
                                     "VALUES (7, :К, 99)"));
    old.bind(QStringLiteral("К"), gone).exec();

    QList<Outpay::Line> lines = Outpay::LoadExpenses(db, trip);
    QCOMPARE(lines.size(), 2); // inactive kinds are not listed; by name, any letter case
    // Lines are sorted without regard to case, so аренда comes before Топливо, even though
    // lowercase а has a higher code point than uppercase Т.
    QCOMPARE(lines[0].name, QStringLiteral("аренда"));
    QCOMPARE(lines[1].name, QStringLiteral("Топливо"));
    QVERIFY(!lines[0].present && !lines[1].present);

    // Ticked with the defaults 0 and 150: 0 is stored but not an expense.
    Outpay::save(db, trip, {{toll, 0.0}, {fuel, 150.0}});
    lines = Outpay::LoadExpenses(db, trip);
    QVERIFY(!lines[0].present);
    QVERIFY(lines[1].present);
    QCOMPARE(lines[1].amount, 150.0);
    // The 0 for аренда is a stored row, yet its line is not present.
    QCOMPARE(storedExpenses(db, trip, toll), QList<double>{0});

    // A typed sum updates the one row; an empty cell with no row inserts nothing.
    Outpay::save(db, trip, {{toll, std::nullopt}, {fuel, 4321.5}});
    // Passing nullopt for a kind with no row writes nothing. The fuel row is updated in place, so
    // one row remains.
    QCOMPARE(storedExpenses(db, trip, fuel), QList<double>{4321.5});
    // Trip 8 has no rows, but both active kinds are still listed for it.
    QCOMPARE(Outpay::LoadExpenses(db, 8).size(), 2);
    Outpay::save(db, 8, {{toll, std::nullopt}, {fuel, std::nullopt}});
    QCOMPARE(storedExpenses(db, 8, fuel), QList<double>{});

    // Taken back: the row stays with 0 and the box is unticked; the inactive kind's row stays.
    Outpay::save(db, trip, {{toll, std::nullopt}, {fuel, std::nullopt}});
    // Saving nullopt over an existing row writes 0 instead of removing the row.
    QCOMPARE(storedExpenses(db, trip, fuel), QList<double>{0});
    QVERIFY(!Outpay::LoadExpenses(db, trip)[1].present);
    // Saving touches only the kinds passed in, so the inactive kind's 99 is left.
    QCOMPARE(storedExpenses(db, trip, gone), QList<double>{99});
}

QTEST_GUILESS_MAIN(SaleDataTest)
#include "tst_saledata.moc"
