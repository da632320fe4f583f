// Reference-data statements on a real database (both engines): lookups by name that
// ignore letter case and survive apostrophes, duplicates, deletions by name, the
// default sale point, inactive expense kinds and the timetable's order.

#include "common/docnum.h"
#include "db/statement.h"
#include "refdata/clients.h"
#include "refdata/expensekinds.h"
#include "refdata/salepoints.h"
#include "refdata/timetable.h"
#include "refdata/vehicles.h"
#include "refdata/vehicletypes.h"
#include "testdatabase.h"

#include <QTest>

namespace {

// Runs a counting query and binds one named parameter only when a name is given. The query must
// alias its count as cnt. It returns -1 when no row comes back, so a comparison with an expected
// count fails instead of passing silently on 0.
int count(Database &db, const QString &sql, const QString &name = QString(),
          const QVariant &value = QVariant())
{
    Statement q(db, sql);
    if (!name.isEmpty())
        q.bind(name, value);
    q.exec();
    return q.next() ? q.integer(QStringLiteral("cnt")) : -1;
}

// Saves a new type (id 0) and returns the id that save writes back into t. Because the helper
// returns a value it cannot use QVERIFY, so a refusal aborts the whole run with qFatal.
int makeType(Database &db, const QString &name, int seats = 40, int noSeat = 5)
{
    VehicleTypes::Type t{0, name, seats, noSeat, {}};
    const QString refusal = VehicleTypes::save(db, t);
    if (!refusal.isEmpty())
        qFatal("type not saved: %s", qPrintable(refusal));
    return t.id;
}

// The vehicle's type is given by name and must already exist; vehiclesAndDrivers shows that save
// refuses a vehicle whose type cannot be found.
int makeVehicle(Database &db, const QString &number, const QString &type)
{
    Vehicles::Vehicle v{0, QStringLiteral("ПАЗ 3205"), number, type, QString()};
    if (!Vehicles::save(db, v).isEmpty())
        qFatal("vehicle not saved");
    return v.id;
}

} // namespace

class TstRefData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void lookupsByName_data();
    void lookupsByName();

    void timetableDayAndOrder();
    void timetableSaveAndRead();

    void vehicleTypes();
    void vehiclesAndDrivers();

    void salePointNames();
    void salePointDefault();

    void clients();
    void expenseKinds();
};

// Every lookup by name, with the name stored in one case and typed in another: it is
// found, refused as a duplicate where a new name must be free, and deleted.
void TstRefData::lookupsByName_data()
{
    // Each table is paired with each name case, giving 36 rows tagged "table: case".
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("same");
    // same says whether typed must match stored. The Latin 'a' in "Кaсса" and the characters % and
    // _ must not match, and quotes are bound literally.
    const struct
    {
        const char *tag;
        QString stored, typed;
        bool same;
    } names[] = {
        {"cyrillic other case", QStringLiteral("Касса Ёлочка"), QStringLiteral("кАССА ёЛОЧКА"), true},
        {"apostrophe", QStringLiteral("Д'Артаньян"), QStringLiteral("д'артаньян"), true},
        {"latin apostrophe", QStringLiteral("O'Brien"), QStringLiteral("o'BRIEN"), true},
        {"injection text", QStringLiteral("' OR '1'='1"), QStringLiteral("' or '1'='1"), true},
        {"latin letter is another name", QStringLiteral("Касса"), QStringLiteral("Кaсса"), false},
        {"wildcards are letters", QStringLiteral("Касса_1"), QStringLiteral("Касса%"), false},
    };
    // The table string is only a tag that lookupsByName dispatches on; an unknown tag ends in
    // QFAIL.
    for (const char *table : {"types", "vehicles", "drivers", "points", "clients", "expenses"})
        for (const auto &n : names)
            QTest::addRow("%s: %s", table, n.tag) << QString::fromLatin1(table) << n.stored
                                                  << n.typed << n.same;
}

void TstRefData::lookupsByName()
{
    QFETCH(QString, table);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, same);
    TestDatabase t;
    Database &db = t.db();
    // A second name that must survive every delete, showing that removal hits only the row
    // matching typed.
    const QString other = QStringLiteral("Другое имя");

    if (table == u"types") {
        makeType(db, stored);
        makeType(db, other);
        // The lookup ignores letter case, so find succeeds exactly when typed is the same name as
        // stored in another case.
        QCOMPARE(VehicleTypes::find(db, typed).has_value(), same);
        VehicleTypes::Type dup{0, typed, 1, 0, {}};
        // A new type under a name that is already taken is refused; the refusal text is non-empty
        // exactly when the names match.
        QCOMPARE(VehicleTypes::save(db, dup).isEmpty(), !same);
        // Removal by the typed spelling deletes the stored row only when the names match;
        // otherwise nothing is removed.
        VehicleTypes::remove(db, typed);
        QCOMPARE(VehicleTypes::names(db).contains(stored), !same);
        QVERIFY(VehicleTypes::names(db).contains(other));
    } else if (table == u"vehicles") {
        // Vehicle numbers are the name here. A second vehicle with a different make but the same
        // number is refused with the duplicate-number message, leaving 1 vehicle instead of 2.
        makeType(db, QStringLiteral("ПАЗ"));
        makeVehicle(db, stored, QStringLiteral("ПАЗ"));
        Vehicles::Vehicle dup{0, QStringLiteral("ЛиАЗ"), typed, QStringLiteral("ПАЗ"), QString()};
        const QString refusal = Vehicles::save(db, dup);
        QCOMPARE(refusal == QStringLiteral("Транспорт с данным номером уже существует."), same);
        QCOMPARE(Vehicles::list(db).size(), same ? 1 : 2);
    } else if (table == u"drivers") {
        // Drivers are looked up within one vehicle, so both drivers are attached to the same
        // vehicle id.
        makeType(db, QStringLiteral("ПАЗ"));
        const int vehicle = makeVehicle(db, QStringLiteral("А001АА"), QStringLiteral("ПАЗ"));
        Vehicles::Driver d{0, vehicle, stored, QStringLiteral("+7 900")};
        QVERIFY(Vehicles::saveDriver(db, d).isEmpty());
        Vehicles::Driver o{0, vehicle, other, QString()};
        QVERIFY(Vehicles::saveDriver(db, o).isEmpty());
        // When found, the driver is the stored row itself (same id), not a new one.
        const std::optional<Vehicles::Driver> found = Vehicles::findDriver(db, vehicle, typed);
        QCOMPARE(found.has_value(), same);
        if (same)
            QCOMPARE(found->id, d.id);
        Vehicles::Driver dup{0, vehicle, typed, QString()};
        QCOMPARE(Vehicles::saveDriver(db, dup) == QStringLiteral("Водитель с данным ФИО уже существует!"),
                 same);
        Vehicles::removeDriver(db, vehicle, typed);
        QCOMPARE(Vehicles::driverNames(db, vehicle).contains(stored), !same);
        QVERIFY(Vehicles::driverNames(db, vehicle).contains(other));
    } else if (table == u"points") {
        // Creating the typed name returns Duplicate when it matches stored; otherwise it makes a
        // third point.
        QCOMPARE(SalePoints::create(db, stored), SalePoints::Outcome::Done);
        QCOMPARE(SalePoints::create(db, other), SalePoints::Outcome::Done);
        QCOMPARE(SalePoints::create(db, typed),
                 same ? SalePoints::Outcome::Duplicate : SalePoints::Outcome::Done);
        // setDefault works by name without regard to case. When the names match, defaultName
        // reports the stored spelling, not the typed one.
        SalePoints::setDefault(db, typed);
        QCOMPARE(SalePoints::defaultName(db).value_or(QString()), same ? stored : typed);
        // The rename addresses the row by the typed spelling; afterwards stored is gone from the
        // list only if it was the row renamed.
        QCOMPARE(SalePoints::rename(db, typed, QStringLiteral("Новая")), SalePoints::Outcome::Done);
        QCOMPARE(SalePoints::names(db).contains(stored), !same);
        // Removal by name ignores case: "НОВАЯ" deletes the single row renamed to "Новая".
        QCOMPARE(SalePoints::remove(db, QStringLiteral("НОВАЯ")), 1);
        // What remains is other, plus stored when typed named a different point.
        QCOMPARE(SalePoints::names(db), QStringList{other} + (same ? QStringList{} : QStringList{stored}));
    } else if (table == u"clients") {
        Clients::Client c{0, stored, QStringLiteral("+7 900"), {}, {}, {}, {}};
        QVERIFY(Clients::save(db, c).isEmpty());
        Clients::Client o{0, other, {}, {}, {}, {}, {}};
        QVERIFY(Clients::save(db, o).isEmpty());
        const std::optional<Clients::Client> found = Clients::find(db, typed);
        QCOMPARE(found.has_value(), same);
        if (same)
            QCOMPARE(found->phone, QStringLiteral("+7 900"));
        Clients::Client dup{0, typed, {}, {}, {}, {}, {}};
        QCOMPARE(Clients::save(db, dup) == QStringLiteral("Клиент с данными ФИО уже существует."), same);
        Clients::remove(db, typed);
        QCOMPARE(Clients::names(db).contains(stored), !same);
        QVERIFY(Clients::names(db).contains(other));
    } else if (table == u"expenses") {
        // Expense kinds are never deleted: deactivate hides the matching kind from activeNames,
        // and only when the names match.
        ExpenseKinds::Kind k{0, stored, Money::fromKopecks(15000)};
        QVERIFY(ExpenseKinds::save(db, k).isEmpty());
        ExpenseKinds::Kind o{0, other, Money()};
        QVERIFY(ExpenseKinds::save(db, o).isEmpty());
        const std::optional<ExpenseKinds::Kind> found = ExpenseKinds::find(db, typed);
        QCOMPARE(found.has_value(), same);
        if (same)
            QCOMPARE(found->amount.kopecks(), 15000);
        ExpenseKinds::deactivate(db, typed);
        QCOMPARE(ExpenseKinds::activeNames(db).contains(stored), !same);
        QVERIFY(ExpenseKinds::activeNames(db).contains(other));
    } else {
        QFAIL("unknown table");
    }
}

// The rows are inserted with raw SQL and carry full date-times with unrelated dates, so the check
// shows that the day list orders by time of day alone.
void TstRefData::timetableDayAndOrder()
{
    TestDatabase t;
    Database &db = t.db();
    // Rows written as other programs or older versions did: the date parts differ.
    Statement ins(db, QStringLiteral("INSERT INTO Расписание (День, ВремяОтправления, Отправление, "
                                     "Назначение, DefНазвРейс, ТС_ID, Def_Транспорт_ID, Def_Стоимость) "
                                     "VALUES (:День, :ВремяОтправления, :Отправление, :Назначение, "
                                     "'', 0, 0, 0)"));
    // Worked order for day 3: Москва at 06:30 comes first although its date is the latest, Орёл at
    // 19:00 from 1999 comes last, and the two 07:15 rows keep their insertion order (Калуга, then
    // Рязань).
    const struct
    {
        int day;
        QDateTime at;
        const char16_t *to;
    } rows[] = {
        {3, QDateTime(QDate(2026, 5, 1), QTime(7, 15)), u"Калуга"},
        {3, QDateTime(QDate(1999, 1, 1), QTime(19, 0)), u"Орёл"},
        {3, QDateTime(QDate(2030, 12, 31), QTime(6, 30)), u"Москва"},
        {3, QDateTime(QDate(2001, 7, 1), QTime(7, 15)), u"Рязань"}, // same time: created later
        {0, QDateTime(QDate(2000, 1, 1), QTime(5, 0)), u"Ежедневная"},
        {7, QDateTime(QDate(2000, 1, 1), QTime(23, 59)), u"Воскресная"},
    };
    // One prepared statement is reused for every row; bind returns the statement, which lets the
    // calls chain before exec.
    for (const auto &r : rows)
        ins.bind(QStringLiteral("День"), r.day)
            .bind(QStringLiteral("ВремяОтправления"), r.at)
            .bind(QStringLiteral("Отправление"), QStringLiteral("Тула"))
            .bind(QStringLiteral("Назначение"), QString::fromUtf16(r.to))
            .exec();

    // route() joins the origin and the destination with " — ", as the expected strings show.
    QStringList wednesday;
    for (const Timetable::Row &r : Timetable::ofDay(db, 3))
        wednesday << r.departure.toString(QStringLiteral("HH:mm")) + u' ' + r.route();
    QCOMPARE(wednesday, (QStringList{QStringLiteral("06:30 Тула — Москва"),
                                     QStringLiteral("07:15 Тула — Калуга"),
                                     QStringLiteral("07:15 Тула — Рязань"),
                                     QStringLiteral("19:00 Тула — Орёл")}));
    // A daily entry is on the "Ежедневно" page only.
    QCOMPARE(Timetable::ofDay(db, 0).size(), 1);
    // Day 0 holds daily entries, and they do not show up under a weekday: Monday (code 1) lists
    // nothing.
    QCOMPARE(Timetable::ofDay(db, 1).size(), 0);
    QCOMPARE(Timetable::ofDay(db, 7).first().to, QStringLiteral("Воскресная"));

    QCOMPARE(Timetable::dayCaption(0), QStringLiteral("Ежедневно"));
    QCOMPARE(Timetable::dayCaption(7), QStringLiteral("Воскресенье"));
    // Day codes run from 1 for Monday to 7 for Sunday; 2026-12-13 is a Sunday and the next day
    // gives 1.
    QCOMPARE(Timetable::dayCodeOf(QDate(2026, 12, 13)), 7); // a Sunday
    QCOMPARE(Timetable::dayCodeOf(QDate(2026, 12, 14)), 1);
}

// Save assigns the id only on success, so a refused entry keeps id 0 and the same struct can be
// fixed and saved again.
void TstRefData::timetableSaveAndRead()
{
    TestDatabase t;
    Database &db = t.db();
    Timetable::Entry e;
    e.day = 5;
    e.from = QStringLiteral("Тула");
    // A missing destination is refused, an empty route name is not.
    QCOMPARE(Timetable::save(db, e), QStringLiteral("Все поля должны быть заполнены."));
    QCOMPARE(e.id, 0);
    e.to = QStringLiteral("Д'Артаньянов'ка");
    QVERIFY(Timetable::save(db, e).isEmpty());
    QVERIFY(e.id > 0);
    // Untouched time: departs at 00:00.
    std::optional<Timetable::Entry> read = Timetable::read(db, e.id);
    // A destination containing apostrophes reads back exactly as written.
    QVERIFY(read);
    QCOMPARE(read->departure, QTime(0, 0));
    QCOMPARE(read->wayName, QString());
    QCOMPARE(read->price.kopecks(), 0);
    QCOMPARE(read->to, e.to);
    // A plain save writes 0 for the vehicle columns and an empty route name, and exactly one row
    // matches.
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) AS cnt FROM Расписание WHERE ТС_ID = 0 "
                                      "AND Def_Транспорт_ID = 0 AND DefНазвРейс = ''")),
             1);

    // Edited by ID; two identical entries may exist.
    read->departure = QTime(23, 45);
    // Saving an entry that has an id updates that row, moving it from day 5 to the daily page.
    read->price = Money::fromKopecks(65050);
    read->wayName = QStringLiteral("Тула — Орёл");
    read->day = 0;
    QVERIFY(Timetable::save(db, *read).isEmpty());
    // Clearing the id makes save insert a second, identical entry; no uniqueness is enforced, so
    // day 0 then lists 2 rows.
    Timetable::Entry twin = *read;
    twin.id = 0;
    QVERIFY(Timetable::save(db, twin).isEmpty());
    const QList<Timetable::Row> daily = Timetable::ofDay(db, 0);
    QCOMPARE(daily.size(), 2);
    QCOMPARE(daily.at(0).departure, QTime(23, 45));
    QCOMPARE(Timetable::ofDay(db, 5).size(), 0);
    read = Timetable::read(db, e.id);
    QCOMPARE(read->price.kopecks(), 65050);
    QCOMPARE(read->wayName, QStringLiteral("Тула — Орёл"));

    // Removal is by id, so the twin survives and day 0 keeps one row.
    Timetable::remove(db, e.id);
    QVERIFY(!Timetable::read(db, e.id));
    QCOMPARE(Timetable::ofDay(db, 0).size(), 1);
}

// An empty name is refused before anything is written.
void TstRefData::vehicleTypes()
{
    TestDatabase t;
    Database &db = t.db();
    VehicleTypes::Type empty{0, QString(), 1, 0, {}};
    QCOMPARE(VehicleTypes::save(db, empty), QStringLiteral("Не указано наименование."));
    // The counts are brought into range: 2000 seats become 1000 and -3 standing places become 0.
    // Renaming below also shows 0 seats becoming 1 and 1001 standing places becoming 1000.
    const int paz = makeType(db, QStringLiteral("ПАЗ"), 2000, -3); // counts brought into range
    QCOMPARE(VehicleTypes::find(db, QStringLiteral("ПАЗ"))->seats, 1000);
    QCOMPARE(VehicleTypes::find(db, QStringLiteral("ПАЗ"))->noSeat, 0);
    makeType(db, QStringLiteral("Икарус"));
    // Renaming to an existing name is saved; both rows then show under it.
    VehicleTypes::Type renamed{paz, QStringLiteral("Икарус"), 0, 1001, {}};
    // Save writes the corrected counts back into the struct, not only into the table.
    QVERIFY(VehicleTypes::save(db, renamed).isEmpty());
    QCOMPARE(renamed.seats, 1);
    QCOMPARE(renamed.noSeat, 1000);
    QCOMPARE(VehicleTypes::names(db), (QStringList{QStringLiteral("Икарус"), QStringLiteral("Икарус")}));
    // A name longer than the column's limit is cut.
    VehicleTypes::Type longName{0, QString(60, u'Я'), 1, 0, {}};
    QVERIFY(VehicleTypes::save(db, longName).isEmpty());
    // A 60-character name is stored as its first 50 characters, and it is then found by a
    // lower-case spelling of exactly those 50.
    QCOMPARE(VehicleTypes::find(db, QString(50, u'я'))->name.size(), 50);

    // Deleting by name removes every row of it; vehicles keep the deleted type's ID.
    const int vehicle = makeVehicle(db, QStringLiteral("А777АА"), QStringLiteral("Икарус"));
    // Removal by name ignores case and deletes every row with that name (2 here), leaving only the
    // long-named type.
    QCOMPARE(VehicleTypes::remove(db, QStringLiteral("икарус")), 2);
    QCOMPARE(VehicleTypes::names(db).size(), 1);
    // The vehicle row remains and still points to a nonzero type id, even though that type no
    // longer exists.
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) AS cnt FROM Транспорт WHERE ID = :ID AND ТС_ID > 0"),
                   QStringLiteral("ID"), vehicle),
             1);
}

void TstRefData::vehiclesAndDrivers()
{
    TestDatabase t;
    Database &db = t.db();
    // No types: nothing can be saved.
    Vehicles::Vehicle v{0, QStringLiteral("ЛиАЗ"), QStringLiteral("В100ВВ"), QString(), QString()};
    // With no types, the vehicle's type name cannot be resolved, so save refuses with the
    // required-fields message.
    QCOMPARE(Vehicles::save(db, v), QStringLiteral("Все обязательные поля должны быть заполнены."));
    QVERIFY(Vehicles::typeNames(db).isEmpty());
    makeType(db, QStringLiteral("Мерседес"));
    // typeNames sorts ignoring case, so lower-case "автобус" comes before "Мерседес".
    makeType(db, QStringLiteral("автобус")); // sorted ignoring case
    QCOMPARE(Vehicles::typeNames(db), (QStringList{QStringLiteral("автобус"), QStringLiteral("Мерседес")}));
    v.typeName = QStringLiteral("Мерседес");
    v.description = QStringLiteral("Первая строка\nвторая");
    QVERIFY(Vehicles::save(db, v).isEmpty());
    const int second = makeVehicle(db, QStringLiteral("В200ВВ"), QStringLiteral("автобус"));

    // Changing a number to another vehicle's number is saved in edit mode.
    Vehicles::Vehicle edited = *Vehicles::read(db, second);
    QCOMPARE(edited.typeName, QStringLiteral("автобус"));
    // The vehicle comes from read, so it carries its id and the save is an edit; an edit may take
    // another vehicle's number, which a new vehicle may not.
    edited.number = QStringLiteral("В100ВВ");
    QVERIFY(Vehicles::save(db, edited).isEmpty());
    // The multi-line description of the first vehicle is unaffected by the other vehicle taking
    // its number.
    QCOMPARE(Vehicles::read(db, v.id)->description, QStringLiteral("Первая строка\nвторая"));

    // The same driver under two vehicles; twice under one is refused; a driver keeps
    // its own name on edit.
    Vehicles::Driver a{0, v.id, QStringLiteral("Громов В. П."), QStringLiteral("+7 910")};
    // Driver names are unique per vehicle only, so the same name is accepted under both vehicles.
    QVERIFY(Vehicles::saveDriver(db, a).isEmpty());
    Vehicles::Driver b{0, second, QStringLiteral("Громов В. П."), QString()};
    QVERIFY(Vehicles::saveDriver(db, b).isEmpty());
    Vehicles::Driver c{0, v.id, QStringLiteral("Орлов С. Н."), QString()};
    QVERIFY(Vehicles::saveDriver(db, c).isEmpty());
    // Saving a with its own id and unchanged name is accepted; the duplicate check does not count
    // the row itself.
    a.phone = QStringLiteral("+7 911");
    QVERIFY(Vehicles::saveDriver(db, a).isEmpty());
    // Changing c to a case variant of a's name is refused, because the check ignores letter case
    // within the vehicle.
    c.name = QStringLiteral("громов в. п.");
    QCOMPARE(Vehicles::saveDriver(db, c), QStringLiteral("Водитель с данным ФИО уже существует!"));
    Vehicles::Driver nameless{0, v.id, QString(), QString()};
    QCOMPARE(Vehicles::saveDriver(db, nameless), QStringLiteral("Поле ФИО должно быть заполнено."));
    QCOMPARE(Vehicles::driverNames(db, v.id),
             (QStringList{QStringLiteral("Громов В. П."), QStringLiteral("Орлов С. Н.")}));
    QCOMPARE(Vehicles::findDriver(db, v.id, QStringLiteral("Громов В. П."))->phone, QStringLiteral("+7 911"));

    // A vehicle whose type was deleted still opens with its own fields.
    VehicleTypes::remove(db, QStringLiteral("Мерседес"));
    const std::optional<Vehicles::Vehicle> orphan = Vehicles::read(db, v.id);
    QVERIFY(orphan);
    QCOMPARE(orphan->make, QStringLiteral("ЛиАЗ"));
    QCOMPARE(orphan->typeName, QString());
    QCOMPARE(Vehicles::driverNames(db, v.id).size(), 2);

    // Deleting a vehicle leaves its drivers.
    Vehicles::remove(db, v.id);
    // After removal, read returns nothing for that id, and one vehicle is left in the list.
    QVERIFY(!Vehicles::read(db, v.id));
    QCOMPARE(Vehicles::list(db).size(), 1);
    // The removed vehicle's drivers stay in the table under its old id.
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) AS cnt FROM Водители WHERE Транспорт_ID = :ID"),
                   QStringLiteral("ID"), v.id),
             2);
}

void TstRefData::salePointNames()
{
    TestDatabase t;
    Database &db = t.db();
    // A cancelled or empty input writes nothing.
    QCOMPARE(SalePoints::create(db, QString()), SalePoints::Outcome::Nothing);
    // A 60-character name is stored as its first 50 characters, and a name whose first
    // 50 characters are taken is a duplicate.
    const QString sixty = QString(50, u'К') + QStringLiteral("ассаКасса");
    // create can report the name it actually stored through this optional out-parameter.
    QString stored;
    // Worked truncation: 50 'К' plus 9 letters plus '!' is 60 characters, and only the first 50
    // 'К' are kept.
    QCOMPARE(SalePoints::create(db, sixty + u'!', &stored), SalePoints::Outcome::Done);
    QCOMPARE(stored, QString(50, u'К'));
    // The new name is cut to 50 lower-case 'к' before the check, and that matches the stored name
    // ignoring case, so it is a duplicate.
    QCOMPARE(SalePoints::create(db, QString(50, u'к') + QStringLiteral("другое")),
             SalePoints::Outcome::Duplicate);
    QCOMPARE(SalePoints::names(db), QStringList{QString(50, u'К')});

    QCOMPARE(SalePoints::create(db, QStringLiteral("Касса")), SalePoints::Outcome::Done);
    // Unchanged or empty: nothing; other letter case only: refused as taken.
    QCOMPARE(SalePoints::rename(db, QStringLiteral("Касса"), QStringLiteral("Касса")),
             SalePoints::Outcome::Nothing);
    // An empty new name, like an unchanged one, returns Nothing and writes nothing.
    QCOMPARE(SalePoints::rename(db, QStringLiteral("Касса"), QString()), SalePoints::Outcome::Nothing);
    // A change of letter case only is refused as Duplicate, because the new name matches a stored
    // name ignoring case.
    QCOMPARE(SalePoints::rename(db, QStringLiteral("Касса"), QStringLiteral("касса")),
             SalePoints::Outcome::Duplicate);
    QString renamed;
    QCOMPARE(SalePoints::rename(db, QStringLiteral("Касса"), QStringLiteral("Автовокзал"), &renamed),
             SalePoints::Outcome::Done);
    QCOMPARE(renamed, QStringLiteral("Автовокзал"));
    // The names come back sorted, so "Автовокзал" comes before the 'К' name.
    QCOMPARE(SalePoints::names(db), (QStringList{QStringLiteral("Автовокзал"), QString(50, u'К')}));
}

void TstRefData::salePointDefault()
{
    TestDatabase t;
    Database &db = t.db();
    for (const char16_t *n : {u"Касса 1", u"Касса 2"})
        QCOMPARE(SalePoints::create(db, QString::fromUtf16(n)), SalePoints::Outcome::Done);
    // A new point is not the default (the column's default).
    QVERIFY(!SalePoints::defaultName(db));
    // Only setDefault marks a point as the default; creating one does not.
    SalePoints::setDefault(db, QStringLiteral("Касса 1"));
    QCOMPARE(*SalePoints::defaultName(db), QStringLiteral("Касса 1"));
    // The name lookup ignores case, and the flag moves: afterwards exactly one row has Умолчание
    // set.
    SalePoints::setDefault(db, QStringLiteral("касса 2"));
    QCOMPARE(*SalePoints::defaultName(db), QStringLiteral("Касса 2"));
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) AS cnt FROM ТочкиПродаж WHERE Умолчание = TRUE")), 1);
    // Deleting the default point leaves none.
    QCOMPARE(SalePoints::remove(db, QStringLiteral("Касса 2")), 1);
    // No other point takes over as default after the default point is removed.
    QVERIFY(!SalePoints::defaultName(db));
}

void TstRefData::clients()
{
    TestDatabase t;
    Database &db = t.db();
    Clients::Client nameless;
    // A client without a name is refused before anything is written.
    QCOMPARE(Clients::save(db, nameless), QStringLiteral("Не заполнено поле ФИО."));
    // No document number: the empty masked form; a hand-typed document kind as typed.
    Clients::Client a{0, QStringLiteral("Иванов И. И."), {}, {}, QStringLiteral("Справка из ЖЭКа"), {}, {}};
    // A client saved with no document number reads back as DocNum::empty(), and a document kind
    // typed by hand reads back as typed.
    QVERIFY(Clients::save(db, a).isEmpty());
    QCOMPARE(Clients::find(db, a.name)->docNum, DocNum::empty());
    QCOMPARE(Clients::find(db, a.name)->docKind, QStringLiteral("Справка из ЖЭКа"));
    Clients::Client b{0, QStringLiteral("Петров П. П."), QStringLiteral("+7 900"),
                      QStringLiteral("01.01.1970, Тула"), QStringLiteral("Паспорт гражданина РФ"),
                      DocNum::compose(QStringLiteral("7005"), QStringLiteral("123456")),
                      QStringLiteral("Строка 1\nСтрока 2")};
    QVERIFY(Clients::save(db, b).isEmpty());
    const Clients::Client readBack = *Clients::find(db, QStringLiteral("петров п. п."));
    // The composed number reads back in its masked form, series, the № sign, number, then two
    // trailing spaces.
    QCOMPARE(readBack.docNum, QStringLiteral("7005 № 123456  "));
    QCOMPARE(readBack.memo, QStringLiteral("Строка 1\nСтрока 2"));
    QCOMPARE(readBack.birth, QStringLiteral("01.01.1970, Тула"));
    // Renaming to an existing name is saved; both show; deleting the name removes both.
    Clients::Client renamed = readBack;
    // The edit keeps readBack's id, so renaming to a name already taken is accepted and two rows
    // then share it.
    renamed.name = a.name;
    QVERIFY(Clients::save(db, renamed).isEmpty());
    QCOMPARE(Clients::names(db), (QStringList{a.name, a.name}));
    // Removal by name deletes every row with that name and returns how many it removed.
    QCOMPARE(Clients::remove(db, a.name), 2);
    QVERIFY(Clients::names(db).isEmpty());
}

void TstRefData::expenseKinds()
{
    TestDatabase t;
    Database &db = t.db();
    ExpenseKinds::Kind nameless;
    QCOMPARE(ExpenseKinds::save(db, nameless), QStringLiteral("Не задано наименование расхода."));
    // Duplicate names are allowed for expense kinds: both fuel kinds save.
    ExpenseKinds::Kind fuel{0, QStringLiteral("Топливо"), Money()};
    QVERIFY(ExpenseKinds::save(db, fuel).isEmpty());
    ExpenseKinds::Kind twin{0, QStringLiteral("Топливо"), Money::fromKopecks(350000)};
    QVERIFY(ExpenseKinds::save(db, twin).isEmpty());
    // A zero amount is stored as 0; a new kind is active.
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) AS cnt FROM Расходы WHERE СуммаПоУмолчанию = 0 "
                                      "AND Активно = TRUE")),
             1);
    // Of the two "Топливо" rows only fuel has amount 0, and both are active, so the count is 1 and
    // both names are listed.
    QCOMPARE(ExpenseKinds::activeNames(db), (QStringList{QStringLiteral("Топливо"), QStringLiteral("Топливо")}));
    // Deleting makes both inactive and removes no row.
    QCOMPARE(ExpenseKinds::deactivate(db, QStringLiteral("Топливо")), 2);
    // deactivate returns the number of rows it changed; no row is deleted, as the count of
    // inactive rows shows.
    QVERIFY(ExpenseKinds::activeNames(db).isEmpty());
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) AS cnt FROM Расходы WHERE Активно = FALSE")), 2);
    // A kind created under an inactive name is listed and is the one found.
    ExpenseKinds::Kind again{0, QStringLiteral("Топливо"), Money::fromKopecks(100)};
    // A new kind under a name whose rows are all inactive is saved as active, so the name appears
    // once in activeNames.
    QVERIFY(ExpenseKinds::save(db, again).isEmpty());
    QCOMPARE(ExpenseKinds::activeNames(db), QStringList{QStringLiteral("Топливо")});
    // Among the three rows named "Топливо", find returns only the active one, and it ignores case.
    QCOMPARE(ExpenseKinds::find(db, QStringLiteral("топливо"))->id, again.id);
    // again now has an id, so this save renames and updates that row instead of inserting a new
    // one.
    again.name = QStringLiteral("Дизельное топливо");
    again.amount = Money::fromKopecks(420050);
    QVERIFY(ExpenseKinds::save(db, again).isEmpty());
    QCOMPARE(ExpenseKinds::find(db, QStringLiteral("Дизельное топливо"))->amount.kopecks(), 420050);
}

QTEST_GUILESS_MAIN(TstRefData)
#include "tst_refdata.moc"
