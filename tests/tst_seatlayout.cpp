// Seating plans of vehicle types: the check against the seat count, the plans made from
// a seat count, the stored text form, saving a plan with its type, and an older
// database that has no column for plans yet (added on opening, by one workstation of
// several; without it the program still works).

#include "app/connect.h"
#include "db/schema.h"
#include "db/statement.h"
#include "refdata/seatlayout.h"
#include "refdata/vehicletypes.h"
#include "testdatabase.h"

#include <QElapsedTimer>
#include <QTest>

using namespace SeatLayout;

namespace {

Layout parsed(const QString &text)
{
    QString error;
    const std::optional<Layout> l = fromText(text, &error);
    if (!l)
        qFatal("unreadable plan in the test: %s", qPrintable(error));
    return *l;
}

QString storedPlan(Database &db, int typeId)
{
    Statement q(db, QStringLiteral("SELECT СхемаСалона FROM ТС WHERE ID = :ID"));
    q.bind(QStringLiteral("ID"), typeId).exec();
    if (!q.next())
        return QStringLiteral("<no row>");
    return q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString();
}

void dropPlanColumn(Database &db)
{
    db.execRaw(QStringLiteral("ALTER TABLE ТС DROP COLUMN СхемаСалона"));
    QVERIFY(!db.columnExists(QStringLiteral("ТС"), QStringLiteral("СхемаСалона")));
}

// A coach of 10 seats with a door and a WC, numbered the carrier's way.
const QString kCoach = QStringLiteral("В - П - Д\n"
                                      "2 1 П 4 3\n"
                                      "6 5 П Д Д\n"
                                      "7 8 П Т Т\n"
                                      "9 10 П - -");

} // namespace

class TestSeatLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void check_data();
    void check();
    void generatedPlans_data();
    void generatedPlans();
    void textForm_data();
    void textForm();
    void savedWithType();
    void refusedPlanWritesNothing();
    void olderDatabaseGetsTheColumn();
    void workstationsUpgradingTogether();
};

void TestSeatLayout::check_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<int>("seats");
    QTest::addColumn<QString>("problem"); // a part of the message, empty: accepted

    QTest::newRow("every seat once") << kCoach << 10 << QString();
    QTest::newRow("numbers free, order free") << QStringLiteral("3 П 1\n2 П -") << 3 << QString();
    QTest::newRow("seat beyond the count")
        << QStringLiteral("1 2 П 3 11") << 4 << QStringLiteral("есть номер места 11, а мест у этого типа транспорта 4");
    QTest::newRow("seat 0") << QStringLiteral("0 1") << 1 << QStringLiteral("есть номер места 0");
    QTest::newRow("twice")
        << QStringLiteral("1 2 П 2 3") << 3 << QStringLiteral("место 2 указано больше одного раза");
    QTest::newRow("missing")
        << QStringLiteral("1 П 4") << 4 << QStringLiteral("нет места 2, 3 (нужны все номера от 1 до 4)");
    QTest::newRow("no seats at all") << QStringLiteral("В П Д") << 2 << QStringLiteral("нет места 1, 2");
    QTest::newRow("long list shortened")
        << QStringLiteral("1") << 14 << QStringLiteral("нет места 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 и ещё 3");
    QTest::newRow("seat count raised after the plan was drawn")
        << kCoach << 12 << QStringLiteral("нет места 11, 12");
}

void TestSeatLayout::check()
{
    QFETCH(QString, plan);
    QFETCH(int, seats);
    QFETCH(QString, problem);
    const QString message = SeatLayout::check(parsed(plan), seats);
    if (problem.isEmpty()) {
        QCOMPARE(message, QString());
    } else {
        QVERIFY2(message.contains(problem), qPrintable(message));
        // Every refusal also says what to do.
        QVERIFY2(message.contains(QStringLiteral("Исправьте")) || message.contains(QStringLiteral("Оставьте"))
                     || message.contains(QStringLiteral("Добавьте")),
                 qPrintable(message));
    }
}

void TestSeatLayout::generatedPlans_data()
{
    QTest::addColumn<int>("seats");
    QTest::addColumn<QStringList>("rows"); // every row, or the first ones and "…" and the last

    QTest::newRow("8: a short row behind the door, the rear row")
        << 8 << QStringList{QStringLiteral("В - П - Д"), QStringLiteral("1 2 П 3 -"), QStringLiteral("4 5 6 7 8")};
    QTest::newRow("18: one seat behind the driver")
        << 18
        << QStringList{QStringLiteral("В - П - Д"), QStringLiteral("1 - П - -"), QStringLiteral("2 3 П 4 5"),
                       QStringLiteral("6 7 П 8 9"), QStringLiteral("10 11 П 12 13"),
                       QStringLiteral("14 15 16 17 18")};
    QTest::newRow("45: ten full rows and the rear row")
        << 45
        << QStringList{QStringLiteral("В - П - Д"), QStringLiteral("1 2 П 3 4"), QStringLiteral("5 6 П 7 8"),
                       QStringLiteral("…"), QStringLiteral("37 38 П 39 40"), QStringLiteral("41 42 43 44 45")};
    QTest::newRow("60: a row of three, thirteen full rows, the rear row")
        << 60
        << QStringList{QStringLiteral("В - П - Д"), QStringLiteral("1 2 П 3 -"), QStringLiteral("4 5 П 6 7"),
                       QStringLiteral("…"), QStringLiteral("52 53 П 54 55"), QStringLiteral("56 57 58 59 60")};
}

void TestSeatLayout::generatedPlans()
{
    QFETCH(int, seats);
    QFETCH(QStringList, rows);
    const Layout plan = generated(seats);
    const QStringList text = toText(plan).split(u'\n');
    const qsizetype gap = rows.indexOf(QStringLiteral("…"));
    if (gap < 0) {
        QCOMPARE(text, rows);
    } else {
        QCOMPARE(text.mid(0, gap), rows.mid(0, gap));
        const QStringList tail = rows.mid(gap + 1);
        QCOMPARE(text.mid(text.size() - tail.size()), tail);
    }
    // Rows of 2 + 2 with the aisle in the middle between the front and the rear row.
    QCOMPARE(plan.columns, 5);
    const int full = (seats - 5) / 4;
    QCOMPARE(plan.rows, 1 + ((seats - 5) % 4 ? 1 : 0) + full + 1);
    for (int r = 1; r < plan.rows - 1; ++r)
        QCOMPARE(plan.at(r, 2).kind, Kind::Aisle);
    QCOMPARE(SeatLayout::check(plan, seats), QString());
}

void TestSeatLayout::textForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // the form it is stored in; empty: refused
    QTest::addColumn<QString>("error");  // a part of the refusal

    QTest::newRow("as stored") << kCoach << kCoach << QString();
    QTest::newRow("blanks, empty lines, short rows, lower case")
        << QStringLiteral("  в  -   п\n\n1 2 п 3\r\n4") << QStringLiteral("В - П -\n1 2 П 3\n4 - - -") << QString();
    QTest::newRow("WC and door") << QStringLiteral("т д") << QStringLiteral("Т Д") << QString();
    QTest::newRow("unknown cell")
        << QStringLiteral("1 2\n3 X") << QString() << QStringLiteral("непонятная клетка «X» (ряд 2)");
    QTest::newRow("too wide")
        << QString(QStringLiteral("- ").repeated(21)) << QString() << QStringLiteral("не больше 1000 рядов и 20 клеток");
}

void TestSeatLayout::textForm()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, error);
    QString message;
    const std::optional<Layout> plan = fromText(text, &message);
    if (stored.isEmpty()) {
        QVERIFY(!plan);
        QVERIFY2(message.contains(error), qPrintable(message));
        return;
    }
    QVERIFY2(plan, qPrintable(message));
    QCOMPARE(toText(*plan), stored);
    QCOMPARE(fromText(toText(*plan)), plan);
}

void TestSeatLayout::savedWithType()
{
    TestDatabase t;
    Database &db = t.db();
    // Its own plan: stored in the normal form and read back with the type.
    VehicleTypes::Type coach{0, QStringLiteral("Туристический"), 10, 2, QStringLiteral("в - п - д\n2 1 п 4 3\n6 5 П Д Д\n7 8 П Т Т\n9 10 П")};
    QCOMPARE(VehicleTypes::save(db, coach), QString());
    QCOMPARE(storedPlan(db, coach.id), kCoach);
    QCOMPARE(VehicleTypes::find(db, QStringLiteral("туристический"))->layout, kCoach);
    QCOMPARE(VehicleTypes::byId(db, coach.id)->layout, kCoach);

    // The plan made from the count is stored as none, so it follows a later count.
    VehicleTypes::Type paz{0, QStringLiteral("ПАЗ"), 8, 0, toText(generated(8))};
    QCOMPARE(VehicleTypes::save(db, paz), QString());
    QCOMPARE(storedPlan(db, paz.id), QStringLiteral("<null>"));
    paz.seats = 18;
    paz.layout.clear();
    QCOMPARE(VehicleTypes::save(db, paz), QString());
    QCOMPARE(storedPlan(db, paz.id), QStringLiteral("<null>"));

    // A plan taken away again.
    coach.layout.clear();
    QCOMPARE(VehicleTypes::save(db, coach), QString());
    QCOMPARE(storedPlan(db, coach.id), QStringLiteral("<null>"));

    // What the map shows for a stored plan that no longer fits (Мест changed elsewhere).
    db.execRaw(QStringLiteral("UPDATE ТС SET СхемаСалона = '1 2 П 3' WHERE ТипТС = 'ПАЗ'"));
    bool own = true;
    QString note;
    const Layout shown = effective(VehicleTypes::byId(db, paz.id)->layout, 18, &own, &note);
    QVERIFY(!own);
    QCOMPARE(shown, generated(18));
    QVERIFY2(note.contains(QStringLiteral("показана типовая схема")) && note.contains(QStringLiteral("нет места 4")),
             qPrintable(note));
    QCOMPARE(effective(kCoach, 10, &own, &note), parsed(kCoach));
    QVERIFY(own);
    QCOMPARE(note, QString());
}

void TestSeatLayout::refusedPlanWritesNothing()
{
    TestDatabase t;
    Database &db = t.db();
    VehicleTypes::Type coach{0, QStringLiteral("Туристический"), 10, 0, kCoach};
    QCOMPARE(VehicleTypes::save(db, coach), QString());

    // The count raised without the plan: refused, the row as it was.
    VehicleTypes::Type raised = coach;
    raised.seats = 12;
    const QString refusal = VehicleTypes::save(db, raised);
    QVERIFY2(refusal.contains(QStringLiteral("нет места 11, 12")), qPrintable(refusal));
    QCOMPARE(VehicleTypes::byId(db, coach.id)->seats, 10);
    QCOMPARE(storedPlan(db, coach.id), kCoach);

    // A new type with a plan it cannot read is not created.
    VehicleTypes::Type odd{0, QStringLiteral("Другой"), 2, 0, QStringLiteral("1 2 ?")};
    QVERIFY(VehicleTypes::save(db, odd).contains(QStringLiteral("непонятная клетка «?»")));
    QVERIFY(!VehicleTypes::find(db, QStringLiteral("Другой")));
}

void TestSeatLayout::olderDatabaseGetsTheColumn()
{
    TestDatabase t;
    Database &db = t.db();
    VehicleTypes::Type bus{0, QStringLiteral("Икарус"), 4, 0, QString()};
    QCOMPARE(VehicleTypes::save(db, bus), QString());
    dropPlanColumn(db);

    // Without the column: types are read and saved as before; a plan of its own cannot be.
    QCOMPARE(VehicleTypes::find(db, QStringLiteral("Икарус"))->layout, QString());
    bus.seats = 5;
    QCOMPARE(VehicleTypes::save(db, bus), QString());
    QCOMPARE(VehicleTypes::byId(db, bus.id)->seats, 5);
    VehicleTypes::Type drawn = bus;
    drawn.layout = QStringLiteral("1 2 П 3 4 5");
    const QString refusal = VehicleTypes::save(db, drawn);
    QVERIFY2(refusal.contains(QStringLiteral("Схему салона некуда сохранить")), qPrintable(refusal));

    // Opening the database as the program does adds the column; rows keep their values.
    {
        auto opened = openRovanexDatabase(t.location());
        QVERIFY(opened->columnExists(QStringLiteral("ТС"), QStringLiteral("СхемаСалона")));
    }
    QVERIFY(db.columnExists(QStringLiteral("ТС"), QStringLiteral("СхемаСалона")));
    QCOMPARE(storedPlan(db, bus.id), QStringLiteral("<null>"));
    QCOMPARE(VehicleTypes::byId(db, bus.id)->seats, 5);
    QCOMPARE(VehicleTypes::save(db, drawn), QString());
    QCOMPARE(storedPlan(db, bus.id), QStringLiteral("1 2 П 3 4 5"));
    // A second opening finds it there and changes nothing.
    QVERIFY(Schema::upgrade(db));
    QCOMPARE(storedPlan(db, bus.id), QStringLiteral("1 2 П 3 4 5"));
}

void TestSeatLayout::workstationsUpgradingTogether()
{
    TestDatabase t;
    dropPlanColumn(t.db());
    auto other = t.openAnother();
    Database::setLockWaitLimit(300);
    // The first workstation is adding the column and has not committed yet: the second
    // waits a bounded time, gives up quietly and opens without it.
    t.db().begin();
    for (const QString &sql : t.db().dialect().addColumnStatements(QStringLiteral("ТС"), QStringLiteral("СхемаСалона"),
                                                                   QStringLiteral("TEXT")))
        t.db().execRaw(sql);
    QElapsedTimer waited;
    waited.start();
    QVERIFY(!Schema::upgrade(*other));
    QVERIFY2(waited.elapsed() < 6000, qPrintable(QString::number(waited.elapsed())));
    t.db().commit();
    Database::setLockWaitLimit(10000);
    // Once it has: the second sees the column and adds nothing.
    QVERIFY(Schema::upgrade(*other));
    QVERIFY(other->columnExists(QStringLiteral("ТС"), QStringLiteral("СхемаСалона")));
    VehicleTypes::Type bus{0, QStringLiteral("Икарус"), 2, 0, QStringLiteral("2 П 1")};
    QCOMPARE(VehicleTypes::save(*other, bus), QString());
    QCOMPARE(storedPlan(t.db(), bus.id), QStringLiteral("2 П 1"));
}

QTEST_GUILESS_MAIN(TestSeatLayout)
#include "tst_seatlayout.moc"
