/*
 * Checks which trips TripList lists under TripFilter criteria, which choice lists
 * TripFilter::entries offers, and how TableSearch finds cells. Fixture fills a test database with
 * vehicle types, vehicles, drivers, a user and five trips, each with a one-letter label. listed()
 * turns a query's rows into a string such as "ABE", in the order the list returns them. In a
 * Criteria only the by* flags switch a criterion on; criteria() also checks that longer string
 * values are bound rather than written into the condition text. TestTableSearch needs no database
 * and uses in-memory tables. main runs both classes under one QCoreApplication.
 */
#include "db/database.h"
#include "db/statement.h"
#include "register/tablesearch.h"
#include "register/tripfilter.h"
#include "register/triplist.h"
#include "testdatabase.h"

#include <QTest>

using TripFilter::Criteria;
using TripFilter::TripStatus;

namespace {

// Takes the table name for lastId from the third blank-separated word of the SQL: "INSERT INTO ТС
// (…" gives "ТС", so the SQL must start with "INSERT INTO <table> ".
int insert(Database &db, const QString &sql, const QList<QPair<QString, QVariant>> &values)
{
    Statement q(db, sql);
    for (const auto &[name, value] : values)
        q.bind(name, value);
    q.exec();
    return lastId(db, sql.section(u' ', 2, 2));
}

QDateTime at(const QString &text) { return QDateTime::fromString(text, Qt::ISODateWithMs); }

// Five trips whose labels (НазвРейса) name them in the expected results.
struct Fixture
{
    TestDatabase t;
    // Maps a trip id to its label so listed() can report rows by letter.
    QHash<int, QString> labels;
    QHash<QString, int> ids;

    Fixture()
    {
        Database &db = t.db();
        auto type = [&](const QString &name) {
            return insert(db, QStringLiteral("INSERT INTO ТС (ТипТС, Мест, БезМест) VALUES (:ТипТС, 40, 5)"),
                          {{QStringLiteral("ТипТС"), name}});
        };
        auto vehicle = [&](const QString &plate, int typeId) {
            return insert(db, QStringLiteral("INSERT INTO Транспорт (Марка, Номер, ТС_ID) VALUES ('М', :Номер, :ТС_ID)"),
                          {{QStringLiteral("Номер"), plate}, {QStringLiteral("ТС_ID"), typeId}});
        };
        auto driver = [&](const QString &name, int vehicleId) {
            return insert(db, QStringLiteral("INSERT INTO Водители (Транспорт_ID, Водитель) VALUES (:Т, :Водитель)"),
                          {{QStringLiteral("Т"), vehicleId}, {QStringLiteral("Водитель"), name}});
        };
        // "Газель" and "газель" differ only in case, so a type filter can match two types with one
        // name.
        const int ikarus = type(QStringLiteral("Икарус")), paz = type(QStringLiteral("ПАЗ")),
                  gazel = type(QStringLiteral("Газель")), gazel2 = type(QStringLiteral("газель"));
        const int v1 = vehicle(QStringLiteral("А123ВС"), ikarus), v2 = vehicle(QStringLiteral("В456ОР"), paz),
                  v3 = vehicle(QStringLiteral("Е789КХ"), gazel), v4 = vehicle(QStringLiteral("К000КК"), gazel2);
        // Two driver rows share the name Иванов: d1 drives trips A and D, d3 drives trip C.
        const int d1 = driver(QStringLiteral("Иванов"), v1), d2 = driver(QStringLiteral("Петров"), v2),
                  d3 = driver(QStringLiteral("Иванов"), v3);
        // Trips with author 1 belong to a user this fixture does not insert; only B and C are by
        // kassa.
        const int kassa = insert(db, QStringLiteral("INSERT INTO Пользователи (ФИО, Логин, Пароль, Статус_ID) VALUES ('Кассир', 'kassa', 'x', 1)"), {});
        struct Trip
        {
            const char *label, *created, *departure;
            QString from, to;
            int type, vehicle, driver, author;
            bool archived;
        };
        // Creation times sit around midnight of 1 March: B at 23:59:30, C at 23:59:59.700, D at
        // 00:00:00.000 on the 2nd and E at 23:59:59.999 the day before. B and E are archived, and
        // station names vary in case and include an apostrophe.
        const Trip trips[] = {
            {"A", "2026-03-01T00:00:00.000", "2026-03-05T08:00:00", QStringLiteral("Москва, ул. Ленина"), QStringLiteral("Тула"), ikarus, v1, d1, 1, false},
            {"B", "2026-03-01T23:59:30.000", "2026-03-05T23:59:59", QStringLiteral("Калуга"), QStringLiteral("Москва, УЛ. Тверская"), paz, v2, d2, kassa, true},
            {"C", "2026-03-01T23:59:59.700", "2026-03-06T00:00:00", QStringLiteral("Тула"), QStringLiteral("Калуга"), gazel, v3, d3, kassa, false},
            {"D", "2026-03-02T00:00:00.000", "2026-03-04T12:00:00", QStringLiteral("Ульяновск"), QStringLiteral("Тула"), gazel2, v4, d1, 1, false},
            {"E", "2026-02-28T23:59:59.999", "2026-03-05T10:00:00", QStringLiteral("Д'Артаньян-сити"), QStringLiteral("Тула"), ikarus, v1, d2, 1, true},
        };
        // The number rows below expect B and C to be trips 2 and 3, so the trips are numbered from
        // 1 in array order.
        for (const Trip &trip : trips) {
            const int id = insert(
                db,
                QStringLiteral("INSERT INTO Рейсы (Расписание_ID, ДатаВремя, СтОтправления, СтНазначения, НазвРейса, "
                               "TC_ID, Транспорт_ID, Водитель_ID, Автор_ID, Архив, Создано) VALUES (0, :ДатаВремя, "
                               ":СтОтправления, :СтНазначения, :НазвРейса, :TC_ID, :Транспорт_ID, :Водитель_ID, "
                               ":Автор_ID, :Архив, :Создано)"),
                {{QStringLiteral("ДатаВремя"), at(QString::fromLatin1(trip.departure))},
                 {QStringLiteral("СтОтправления"), trip.from},
                 {QStringLiteral("СтНазначения"), trip.to},
                 {QStringLiteral("НазвРейса"), QString::fromLatin1(trip.label)},
                 {QStringLiteral("TC_ID"), trip.type},
                 {QStringLiteral("Транспорт_ID"), trip.vehicle},
                 {QStringLiteral("Водитель_ID"), trip.driver},
                 {QStringLiteral("Автор_ID"), trip.author},
                 {QStringLiteral("Архив"), trip.archived},
                 {QStringLiteral("Создано"), at(QString::fromLatin1(trip.created))}});
            labels.insert(id, QString::fromLatin1(trip.label));
            ids.insert(QString::fromLatin1(trip.label), id);
        }
    }

    QString listed(const Criteria &c)
    {
        QString result;
        // A row whose id is not a fixture trip shows as "?", so an extra row breaks the
        // comparison.
        for (const TripRow &row : TripList::load(t.db(), TripFilter::build(t.db().dialect(), c)))
            result += labels.value(row.id, QStringLiteral("?"));
        return result;
    }
};

// Builds a Criteria with only the creation-time range ticked.
Criteria created(const char *from, const char *to)
{
    Criteria c;
    c.byCreated = true;
    c.createdFrom = at(QString::fromLatin1(from));
    c.createdTo = at(QString::fromLatin1(to));
    return c;
}

} // namespace

// Lets Criteria be a QTest data column.
Q_DECLARE_METATYPE(Criteria)

class TestTripFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void criteria_data()
    {
        QTest::addColumn<Criteria>("criteria");
        QTest::addColumn<QString>("listed");
        auto row = [](const char *name, const Criteria &c, const char *listed) {
            QTest::newRow(name) << c << QString::fromLatin1(listed);
        };
        Criteria c;
        // With nothing ticked, archived B and E are listed as well.
        row("nothing ticked lists archived trips too", c, "ABCDE");
        c.numberFrom = 1000;
        c.vehicle = QStringLiteral("нет такого");
        c.status = TripStatus::Archived;
        // Values set without their by* flag do not narrow the list.
        row("values of unticked criteria are ignored", c, "ABCDE");

        c = {};
        c.byNumber = true;
        c.numberFrom = 2;
        c.numberTo = 3;
        // Trips 2 and 3 are both kept, so both bounds are inclusive.
        row("numbers, both bounds included", c, "BC");
        c.numberFrom = 4;
        c.numberTo = 3;
        // A reversed range gives nothing; the bounds are not swapped.
        row("numbers, from above to", c, "");

        // C, created at 23:59:59.700, is still inside a range ending at 23:59:59, so the upper
        // bound covers its whole last second. E (28 February) and D (2 March) fall outside.
        row("created in one day, to 23:59:59", created("2026-03-01T00:00:00", "2026-03-01T23:59:59"), "ABC");
        row("created, to 23:59:29 excludes 23:59:30", created("2026-03-01T00:00:00", "2026-03-01T23:59:29"), "A");
        // D at exactly 00:00:00.000 on 2 March is inside the upper bound.
        row("created, from 23:59:30 includes it", created("2026-03-01T23:59:30", "2026-03-02T00:00:00"), "BCD");

        // Only Archived narrows to B and E. All, and a ticked status with None chosen, both list
        // all five.
        for (auto [name, status, listed] : {std::tuple{"status Активный", TripStatus::Active, "ACD"},
                                            std::tuple{"status Архивный", TripStatus::Archived, "BE"},
                                            std::tuple{"status Все", TripStatus::All, "ABCDE"},
                                            std::tuple{"status ticked, none chosen", TripStatus::None, "ABCDE"}}) {
            c = {};
            c.byStatus = true;
            c.status = status;
            row(name, c, listed);
        }

        c = {};
        c.byCreator = true;
        c.creator = QStringLiteral("KASSA");
        // The login is matched regardless of case: "KASSA" finds kassa's trips B and C.
        row("creator, login in other case", c, "BC");
        c.creator = QStringLiteral("nobody");
        row("creator without a user", c, "");

        c = {};
        c.byDeparture = true;
        c.departureFrom = at(QStringLiteral("2026-03-05T00:00:00"));
        c.departureTo = at(QStringLiteral("2026-03-05T23:59:59"));
        // A (08:00), B (23:59:59) and E (10:00) depart on the 5th. C at exactly midnight on the
        // 6th does not.
        row("departure in one day", c, "ABE");

        c = {};
        c.byFrom = true;
        c.from = QStringLiteral("ул");
        // Substring match regardless of case: A "Москва, ул. Ленина", C "Тула" and D "Ульяновск"
        // all contain "ул".
        row("departure station contains ул", c, "ACD");
        c.from = QStringLiteral("УЛ");
        row("departure station contains УЛ", c, "ACD");
        c.from = QStringLiteral("Д'Арт");
        row("departure station with an apostrophe", c, "E");
        c.from = QStringLiteral("%");
        // The % is matched as a literal character, not as a pattern, so no station matches.
        row("a typed % is a character", c, "");
        c.from = QStringLiteral("' OR '1'='1");
        // The quoted text is matched as literal station text and finds nothing.
        row("an injection attempt is text", c, "");

        c = {};
        c.byTo = true;
        c.to = QStringLiteral("ул. тверская");
        // Substring match regardless of case: "ул. тверская" finds B's "Москва, УЛ. Тверская".
        row("destination station", c, "B");

        c = {};
        c.byVehicleType = true;
        c.vehicleType = QStringLiteral("газель");
        // Type names are matched whole but regardless of case: "газель" finds C (Газель) and D
        // (газель).
        row("type name shared by two types", c, "CD");
        c.vehicleType = QStringLiteral("Икар");
        // A part of a type name ("Икар") finds nothing.
        row("type name is the exact name", c, "");

        c = {};
        c.byVehicle = true;
        c.vehicle = QStringLiteral("в456ор");
        // The plate is matched regardless of case.
        row("vehicle number", c, "B");

        c = {};
        c.byDriver = true;
        c.driver = QStringLiteral("Иванов");
        // Both drivers named Иванов count: d1 on A and D, d3 on C.
        row("driver name shared by two drivers", c, "ACD");

        c = {};
        c.byStatus = true;
        c.status = TripStatus::Active;
        c.byFrom = true;
        c.from = QStringLiteral("ул");
        c.byVehicleType = true;
        c.vehicleType = QStringLiteral("ГАЗЕЛЬ");
        // Criteria combine with AND: active gives ACD, "ул" gives ACD, and the type keeps C and D.
        row("combined: active, from ул, type", c, "CD");

        c = created("2026-03-01T00:00:00", "2026-03-01T23:59:59");
        c.byDriver = true;
        c.driver = QStringLiteral("иванов");
        c.byCreator = true;
        c.creator = QStringLiteral("kassa");
        // Created on 1 March gives ABC, driver иванов leaves A and C, and creator kassa leaves
        // only C.
        row("combined: created, driver, creator", c, "C");
    }

    void criteria()
    {
        QFETCH(Criteria, criteria);
        QFETCH(QString, listed);
        // Each row gets a fresh fixture, so the trip ids stay 1 to 5.
        Fixture f;
        QCOMPARE(f.listed(criteria), listed);
        // Values travel bound: the statement text holds none of them.
        const TripList::Query q = TripFilter::build(f.t.db().dialect(), criteria);
        // Only string parameters longer than two characters are looked for in the condition, so
        // short values such as "ул" or "%" are not checked.
        for (const QVariant &v : q.params)
            if (v.typeId() == QMetaType::QString && v.toString().size() > 2)
                QVERIFY2(!q.condition.contains(v.toString()), qPrintable(q.condition));
    }

    // A trip whose vehicle row is gone is not listed, filtered or not.
    void missingVehicleDropsTheTrip()
    {
        Fixture f;
        // Deleting B's vehicle В456ОР must drop B from the unfiltered list.
        Statement drop(f.t.db(), QStringLiteral("DELETE FROM Транспорт WHERE Номер = 'В456ОР'"));
        drop.exec();
        QCOMPARE(f.listed(Criteria()), QStringLiteral("ACDE"));
    }

    void lists()
    {
        Fixture f;
        Database &db = f.t.db();
        // Creator entries are expected as sorted logins.
        QCOMPARE(TripFilter::entries(db, TripFilter::List::Creator),
                 (QStringList{QStringLiteral("admin"), QStringLiteral("kassa")}));
        // Distinct departure stations, sorted; the apostrophe name sorts first.
        QCOMPARE(TripFilter::entries(db, TripFilter::List::From),
                 (QStringList{QStringLiteral("Д'Артаньян-сити"), QStringLiteral("Калуга"),
                              QStringLiteral("Москва, ул. Ленина"), QStringLiteral("Тула"),
                              QStringLiteral("Ульяновск")}));
        // Tula appears for A, D and E but is listed once.
        QCOMPARE(TripFilter::entries(db, TripFilter::List::To),
                 (QStringList{QStringLiteral("Калуга"), QStringLiteral("Москва, УЛ. Тверская"),
                              QStringLiteral("Тула")}));
        // Both case variants of the gazel type are separate entries, and "Газель" comes first.
        QCOMPARE(TripFilter::entries(db, TripFilter::List::VehicleType).size(), 4);
        QCOMPARE(TripFilter::entries(db, TripFilter::List::VehicleType).first(), QStringLiteral("Газель"));
        QCOMPARE(TripFilter::entries(db, TripFilter::List::Vehicle),
                 (QStringList{QStringLiteral("А123ВС"), QStringLiteral("В456ОР"), QStringLiteral("Е789КХ"),
                              QStringLiteral("К000КК")}));
        // Driver entries keep one entry per driver row, so Иванов appears twice.
        QCOMPARE(TripFilter::entries(db, TripFilter::List::Driver),
                 (QStringList{QStringLiteral("Иванов"), QStringLiteral("Иванов"), QStringLiteral("Петров")}));
    }
};

// The search needs no database: a table of texts.
class TestTableSearch : public QObject
{
    Q_OBJECT

    static TableSearch::Table table(const QList<QStringList> &rows)
    {
        // The column count comes from the first row; an empty list gives a 0 × 0 table, since
        // value(0) is then an empty row.
        return {int(rows.size()), int(rows.value(0).size()),
                [rows](int r, int c) { return rows.at(r).at(c); }};
    }

private Q_SLOTS:
    void matches_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wholeCell");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("match");
        QTest::newRow("contains, other case") << "Москва" << "моск" << false << false << true;
        QTest::newRow("contains, case must agree") << "Москва" << "моск" << false << true << false;
        QTest::newRow("contains, case agrees") << "Москва" << "Моск" << false << true << true;
        QTest::newRow("whole cell, part") << "Москва" << "Моск" << true << false << false;
        QTest::newRow("whole cell, other case") << "Москва" << "МОСКВА" << true << false << true;
        QTest::newRow("whole cell, case must agree") << "Москва" << "МОСКВА" << true << true << false;
        // Text made of two double quotes stands for an empty cell.
        QTest::newRow("two quotes match an empty cell") << "" << "\"\"" << false << false << true;
        QTest::newRow("two quotes miss a full cell") << "Тула" << "\"\"" << false << false << false;
        // Empty search text matches no cell, not even an empty one.
        QTest::newRow("empty text matches nothing") << "Тула" << "" << false << false << false;
        QTest::newRow("empty text misses an empty cell") << "" << "" << false << false << false;
    }

    void matches()
    {
        QFETCH(QString, cell);
        QFETCH(QString, text);
        QFETCH(bool, wholeCell);
        QFETCH(bool, matchCase);
        QFETCH(bool, match);
        // The options are given as {whole cell, match case, search down}.
        QCOMPARE(TableSearch::matches(cell, text, {wholeCell, matchCase, true}), match);
    }

    // Three hits, then the end, then the first again; the same upwards.
    void stepsThroughHits_data()
    {
        QTest::addColumn<bool>("down");
        QTest::addColumn<QList<int>>("rows");
        // Hits are at rows 0, 2 and 3; −1 marks the end, after which the search starts again from
        // the first hit.
        QTest::newRow("down") << true << QList<int>{0, 2, 3, -1, 0, 2};
        QTest::newRow("up") << false << QList<int>{3, 2, 0, -1, 3, 2};
    }

    void stepsThroughHits()
    {
        QFETCH(bool, down);
        QFETCH(QList<int>, rows);
        const TableSearch::Table t = table({{QStringLiteral("1"), QStringLiteral("Тула")},
                                            {QStringLiteral("2"), QStringLiteral("Калуга")},
                                            {QStringLiteral("3"), QStringLiteral("Тула")},
                                            {QStringLiteral("Тула"), QStringLiteral("Орёл")}});
        // The Search keeps the last hit between next() calls; the next call continues from there.
        TableSearch::Search s;
        for (int expected : rows) {
            // Lower-case text with case ignored still finds "Тула".
            const TableSearch::Cell hit = s.next(t, QStringLiteral("тула"), {false, false, down});
            QCOMPARE(hit.row, expected);
            if (hit.isValid())
                QCOMPARE(t.text(hit.row, hit.column), QStringLiteral("Тула"));
        }
    }

    // A new text searches on from the last hit; empty cells are found by "".
    void newTextAndEmptyCells()
    {
        const TableSearch::Table t = table({{QStringLiteral("Тула"), QString()},
                                            {QStringLiteral("Орёл"), QStringLiteral("Тула")},
                                            {QString(), QStringLiteral("Орёл")}});
        TableSearch::Search s;
        // Default options search downward: after (1,1) the next "Орёл" is (2,1), not (1,0), which
        // lies behind the last hit.
        QCOMPARE(s.next(t, QStringLiteral("Тула"), {}), (TableSearch::Cell{0, 0}));
        QCOMPARE(s.next(t, QStringLiteral("Тула"), {}), (TableSearch::Cell{1, 1}));
        QCOMPARE(s.next(t, QStringLiteral("Орёл"), {}), (TableSearch::Cell{2, 1}));
        TableSearch::Search empty;
        // Empty cells are found row by row: (0,1), then (2,0), then the end.
        QCOMPARE(empty.next(t, QStringLiteral("\"\""), {}), (TableSearch::Cell{0, 1}));
        QCOMPARE(empty.next(t, QStringLiteral("\"\""), {}), (TableSearch::Cell{2, 0}));
        QVERIFY(!empty.next(t, QStringLiteral("\"\""), {}).isValid());
        // An empty list ends at once.
        QVERIFY(!TableSearch::Search().next(table({}), QStringLiteral("Тула"), {}).isValid());
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestTripFilter filter;
    TestTableSearch search;
    // qExec returns the number of failures, so the OR is non-zero if either class fails.
    return QTest::qExec(&filter, argc, argv) | QTest::qExec(&search, argc, argv);
}

#include "tst_tripfilter.moc"
