// Cash shifts on a real database: opening, the running and closing totals, the 24-hour
// rule, a sale that opens a shift itself, two workstations opening one sale point's shift
// at once, and databases made before the shift tables existed.
#include "app/connect.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/schema.h"
#include "db/statement.h"
#include "reportfixture.h"
#include "reports/reporterror.h"
#include "reports/shiftreport.h"
#include "shifts/shifts.h"
#include "testdatabase.h"

#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>

using namespace Shifts;

namespace {

const QDate kDay(2026, 3, 10);
const QDateTime kMorning(kDay, QTime(8, 0));
const FeeTexts kFees{QStringLiteral("50,00"), QStringLiteral("12,50")};

Money rub(double value) { return Money::fromDouble(value); }

// Two sale points, a trip, and a cashier; sales are added by the tests.
struct Station
{
    explicit Station(Database &db) : fx(db)
    {
        const int type = fx.type(QStringLiteral("Икарус"), 40, 5);
        const int vehicle = fx.vehicle(QStringLiteral("Икарус 256"), QStringLiteral("А123ВС"), type);
        const int driver = fx.driver(QStringLiteral("Петров"), vehicle);
        point = fx.point(QStringLiteral("Касса 1"), true);
        other = fx.point(QStringLiteral("Касса 2"));
        trip = fx.trip(QDateTime(kDay, QTime(12, 0)), QStringLiteral("Тула"), QStringLiteral("Орёл"),
                       type, vehicle, driver);
        Statement u(db, QStringLiteral("INSERT INTO Пользователи (ФИО, Логин, Пароль, Статус_ID) "
                                       "VALUES ('Иванова А.П.', 'ivanova', '', 1)"));
        u.exec();
        cashier = lastId(db, QStringLiteral("Пользователи"));
    }
    int sell(int place, double price, double baggage = 0, bool presale = false,
             const QDate &day = kDay, int at = 0)
    {
        return fx.ticket(TicketRow(trip, place, at ? at : point, QStringLiteral("Пассажир %1").arg(place),
                                   QStringLiteral("%1").arg(1000 + place, 8, 10, QLatin1Char('0')), price,
                                   baggage > 0 ? QVariant(QStringLiteral("B%1").arg(place)) : QVariant(),
                                   baggage, presale, day));
    }
    ReportFixture fx;
    int point = 0, other = 0, trip = 0, cashier = 0;
};

// The report's own money for the day, as the shift report window shows it.
struct ReportMoney
{
    Money sales;
    int returnCount = 0;
    Money returns;
};
ReportMoney reportMoney(Database &db, const QDate &day, const QString &point)
{
    const ShiftReport::Result r = ShiftReport::build(db, day, point, kFees.presale);
    return {rub(r.salesTotal), r.returnCount, rub(r.returnSum.toDouble())};
}

int count(Database &db, const QString &sql)
{
    Statement q(db, sql);
    q.exec();
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

class TestShifts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void lifecycle()
    {
        TestDatabase t;
        Database &db = t.db();
        Station st(db);
        QVERIFY(!openShift(db, QStringLiteral("Касса 1")));

        const OpenResult opened = open(db, QStringLiteral("касса 1"), st.cashier, rub(1000), kMorning);
        QCOMPARE(opened.outcome, OpenResult::Opened);
        QCOMPARE(opened.shift.point, QStringLiteral("Касса 1"));
        QCOMPARE(opened.shift.cashier, QStringLiteral("Иванова А.П."));
        QCOMPARE(opened.shift.openingCash, rub(1000));
        QCOMPARE(opened.shift.opened, kMorning);
        QVERIFY(!opened.shift.automatic);
        QVERIFY(opened.message().contains(QStringLiteral("1000,00")));

        // A second one on the same point is refused, another point is free.
        const OpenResult again = open(db, QStringLiteral("Касса 1"), 1, rub(5), kMorning.addSecs(60));
        QCOMPARE(again.outcome, OpenResult::AlreadyOpen);
        QCOMPARE(again.shift.id, opened.shift.id);
        QVERIFY(again.message().contains(QStringLiteral("Иванова А.П.")));
        QCOMPARE(open(db, QStringLiteral("Касса 2"), 1, Money(), kMorning).outcome, OpenResult::Opened);
        const OpenResult nowhere = open(db, QStringLiteral("Касса 9"), 1, Money(), kMorning);
        QCOMPARE(nowhere.outcome, OpenResult::NoSalePoint);
        QVERIFY(nowhere.message().contains(QStringLiteral("«Касса 9»")));

        // X: the running totals, and the shift stays open.
        st.sell(1, 500, 100);
        const QDateTime noon(kDay, QTime(12, 0));
        const Totals x = totals(db, opened.shift, kFees, noon);
        QCOMPARE(x.figures.sold, 1);
        QCOMPARE(x.cash(), rub(1600));
        QVERIFY(openShift(db, QStringLiteral("Касса 1")));
        QStringList lines = reportLines(Report::X, opened.shift, x, noon);
        QVERIFY(lines.first().contains(QStringLiteral("Х-ОТЧЕТ")));
        QVERIFY(lines.contains(QStringLiteral("НАЛИЧНЫЕ В КАССЕ                 1600,00")));
        for (const QString &l : std::as_const(lines))
            QVERIFY2(l.size() <= 40 || l.startsWith(QStringLiteral("Точка")), qPrintable(l));

        // Z: closed with the same totals; a second close changes nothing.
        const QDateTime evening(kDay, QTime(20, 0));
        const CloseResult z = close(db, opened.shift.id, st.cashier, kFees, evening);
        QCOMPARE(z.outcome, CloseResult::Closed);
        QCOMPARE(z.shift.closed, evening);
        QCOMPARE(z.shift.closedBy, QStringLiteral("Иванова А.П."));
        QCOMPARE(z.totals.figures, x.figures);
        QCOMPARE(z.totals.cash(), rub(1600));
        QVERIFY(!openShift(db, QStringLiteral("Касса 1")));
        lines = reportLines(Report::Z, z.shift, z.totals, evening);
        QVERIFY(lines.first().contains(QStringLiteral("Z-ОТЧЕТ")));
        QVERIFY(lines.contains(QStringLiteral("Закрыта                 10.03.2026 20:00")));

        const CloseResult twice = close(db, opened.shift.id, 1, kFees, evening.addSecs(60));
        QCOMPARE(twice.outcome, CloseResult::AlreadyClosed);
        QCOMPARE(twice.shift.closed, evening);
        QCOMPARE(twice.totals.figures, z.totals.figures);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM ИтогиСмен")), 1);

        // The closed shift keeps its Z totals, whatever is sold later that day.
        st.sell(2, 300);
        QCOMPARE(totals(db, z.shift, kFees, evening.addSecs(3600)).figures, z.totals.figures);

        // Reopened: a new shift with the later sale alone.
        const OpenResult next = open(db, QStringLiteral("Касса 1"), st.cashier, rub(200), evening.addSecs(600));
        QCOMPARE(next.outcome, OpenResult::Opened);
        QVERIFY(next.shift.id != opened.shift.id);
        const Totals after = totals(db, next.shift, kFees, evening.addSecs(1200));
        QCOMPARE(after.figures.sold, 1);
        QCOMPARE(after.sales(), rub(300));
        QCOMPARE(after.cash(), rub(500));
    }

    void twentyFourHours_data()
    {
        QTest::addColumn<int>("ageSecs");
        QTest::addColumn<bool>("overdue");
        QTest::newRow("just opened") << 0 << false;
        QTest::newRow("exactly 24 h") << 24 * 3600 << false;
        QTest::newRow("a second past 24 h") << 24 * 3600 + 1 << true;
        QTest::newRow("three days") << 3 * 24 * 3600 << true;
    }
    void twentyFourHours()
    {
        QFETCH(int, ageSecs);
        QFETCH(bool, overdue);
        TestDatabase t;
        Database &db = t.db();
        Station st(db);
        const OpenResult opened = open(db, QStringLiteral("Касса 1"), st.cashier, rub(100), kMorning);
        const QDateTime now = kMorning.addSecs(ageSecs);
        QCOMPARE(isOverdue(opened.shift, now), overdue);

        // Every sale is told, and the shift is neither replaced nor closed by it.
        for (int sale = 0; sale < 2; ++sale) {
            const SaleCheck c = beforeSale(db, QStringLiteral("Касса 1"), st.cashier, now);
            QVERIFY(c.shift);
            QCOMPARE(c.shift->id, opened.shift.id);
            QVERIFY(!c.opened);
            QVERIFY(c.notice.isEmpty());
            QCOMPARE(c.overdue, overdue);
            QCOMPARE(c.warning.isEmpty(), !overdue);
            if (overdue)
                QVERIFY(c.warning.contains(QStringLiteral("24 часов")));
        }
        const QStringList x = reportLines(Report::X, opened.shift,
                                          totals(db, opened.shift, kFees, now), now);
        QCOMPARE(x.join(u'\n').contains(QStringLiteral("БОЛЕЕ 24 ЧАСОВ")), overdue);

        // Closing is always possible, and a closed shift is never overdue.
        const CloseResult z = close(db, opened.shift.id, st.cashier, kFees, now);
        QCOMPARE(z.outcome, CloseResult::Closed);
        QVERIFY(!isOverdue(z.shift, now.addDays(5)));
    }

    void saleOpensAShiftItself()
    {
        TestDatabase t;
        Database &db = t.db();
        Station st(db);
        const SaleCheck first = beforeSale(db, QStringLiteral("Касса 1"), st.cashier, kMorning);
        QVERIFY(first.opened);
        QVERIFY(first.shift);
        QVERIFY(first.shift->automatic);
        QCOMPARE(first.shift->openingCash, Money());
        QCOMPARE(first.shift->cashier, QStringLiteral("Иванова А.П."));
        QVERIFY(first.notice.contains(QStringLiteral("открыта продажей")));
        QVERIFY(first.warning.isEmpty());

        const SaleCheck second = beforeSale(db, QStringLiteral("Касса 1"), st.cashier, kMorning.addSecs(60));
        QVERIFY(!second.opened);
        QCOMPARE(second.shift->id, first.shift->id);
        QVERIFY(second.notice.isEmpty());
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM Смены")), 1);

        // A sale point that is not in the table opens nothing.
        const SaleCheck none = beforeSale(db, QStringLiteral("Нет такой"), st.cashier, kMorning);
        QVERIFY(!none.shift);
        QVERIFY(!none.opened);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM Смены")), 1);
    }

    // Sales, returns, fees and baggage of one day at one sale point, with noise at the
    // other point and on other days: the shift's money is the shift report's, to the kopeck.
    void totalsAgreeWithTheShiftReport()
    {
        TestDatabase t;
        Database &db = t.db();
        Station st(db);
        const OpenResult s1 = open(db, QStringLiteral("Касса 1"), st.cashier, rub(1500.10), kMorning);

        st.sell(1, 333.33, 0, true);
        st.sell(2, 333.33, 120.45);
        st.sell(3, 333.34, 0, true);
        const int returnedToday = st.sell(4, 410.10, 50);
        const int soldYesterday = st.sell(5, 250, 0, false, kDay.addDays(-1));
        st.sell(6, 999.99, 0, true, kDay, st.other);       // another point
        st.sell(7, 777.77, 0, false, kDay.addDays(1));      // another day
        st.fx.returned(returnedToday, QDateTime(kDay, QTime(10, 0)), 460.10, 414.09);
        st.fx.returned(soldYesterday, QDateTime(kDay, QTime(11, 0)), 250, 225.01);

        const QDateTime noon(kDay, QTime(12, 0));
        const Totals x = totals(db, s1.shift, kFees, noon);
        const ReportMoney day = reportMoney(db, kDay, QStringLiteral("Касса 1"));
        QCOMPARE(x.sales(), day.sales);
        QCOMPARE(x.figures.returnCount, day.returnCount);
        QCOMPARE(x.figures.returns, day.returns);
        // And the figures themselves: three sales left (one returned), two in advance.
        QCOMPARE(x.figures.sold, 3);
        QCOMPARE(x.figures.tickets, rub(1000));
        QCOMPARE(x.figures.baggage, rub(120.45));
        QCOMPARE(x.figures.presale, 2);
        QCOMPARE(x.presaleFees(), rub(100));
        QCOMPARE(x.insuranceFees(), rub(37.5));
        QCOMPARE(x.figures.returns, rub(639.10));
        QCOMPARE(x.cash(), rub(1500.10) + day.sales - day.returns);

        // A second shift the same day takes only what came after the first one's Z, and
        // the two Z reports add up to the day's report.
        const CloseResult z1 = close(db, s1.shift.id, st.cashier, kFees, noon);
        const OpenResult s2 = open(db, QStringLiteral("Касса 1"), st.cashier, Money(), noon.addSecs(60));
        st.sell(8, 100.01, 0, true);
        const CloseResult z2 = close(db, s2.shift.id, st.cashier, kFees, QDateTime(kDay, QTime(23, 0)));
        QCOMPARE(z2.totals.figures.sold, 1);
        QCOMPARE(z2.totals.sales(), rub(150.01));
        const ReportMoney whole = reportMoney(db, kDay, QStringLiteral("Касса 1"));
        QCOMPARE(z1.totals.sales() + z2.totals.sales(), whole.sales);
        QCOMPARE(z1.totals.figures.returns + z2.totals.figures.returns, whole.returns);

        // A night shift spans two days: both days' money, less nothing closed there.
        const OpenResult night = open(db, QStringLiteral("Касса 1"), st.cashier, Money(),
                                      QDateTime(kDay, QTime(23, 30)));
        const Totals overnight = totals(db, night.shift, kFees, QDateTime(kDay.addDays(1), QTime(2, 0)));
        QCOMPARE(overnight.sales(), rub(777.77));
        QCOMPARE(overnight.firstDay, kDay);
        QCOMPARE(overnight.lastDay, kDay.addDays(1));
    }

    void feeThatIsNotANumberStopsTheCloseAndKeepsTheShiftOpen()
    {
        TestDatabase t;
        Database &db = t.db();
        Station st(db);
        const OpenResult s = open(db, QStringLiteral("Касса 1"), st.cashier, Money(), kMorning);
        st.sell(1, 100, 0, true);
        const FeeTexts bad{QStringLiteral("пятьдесят"), QStringLiteral("12,50")};
        QVERIFY_THROWS_EXCEPTION(Reports::ReportError, close(db, s.shift.id, st.cashier, bad, kMorning.addSecs(60)));
        QVERIFY(openShift(db, QStringLiteral("Касса 1")));
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM ИтогиСмен")), 0);
        // Without a ticket sold in advance the pre-sale fee is not needed.
        const FeeTexts unusedBad{QStringLiteral("пятьдесят"), QStringLiteral("")};
        st.fx.remove(QStringLiteral("Билеты"), lastId(db, QStringLiteral("Билеты")));
        QCOMPARE(close(db, s.shift.id, st.cashier, unusedBad, kMorning.addSecs(90)).outcome,
                 CloseResult::Closed);
    }

    // Two workstations, each with its own connection, open the shift of one sale point at
    // the same moment, round after round: exactly one of them gets it.
    void twoWorkstationsOpenAtOnce()
    {
        TestDatabase t;
        Station st(t.db());
        constexpr int kRounds = 12;
        std::atomic<int> opened{0}, refused{0};
        QStringList errors;
        std::mutex errorLock;
        for (int round = 0; round < kRounds; ++round) {
            QSemaphore ready, go;
            auto workstation = [&](int cashier) {
                try {
                    auto db = Database::open(t.location());
                    ready.release();
                    go.acquire();
                    const OpenResult r = open(*db, QStringLiteral("Касса 1"), cashier, rub(100),
                                              QDateTime::currentDateTime());
                    (r.outcome == OpenResult::Opened ? opened : refused)++;
                } catch (const DbError &e) {
                    std::lock_guard<std::mutex> l(errorLock);
                    errors << e.message();
                    ready.release();
                }
            };
            std::thread a(workstation, 1), b(workstation, st.cashier);
            ready.acquire(2);
            go.release(2);
            a.join();
            b.join();
            QCOMPARE(errors, QStringList());
            QCOMPARE(count(t.db(), QStringLiteral("SELECT count(*) FROM Смены WHERE Закрыта IS NULL")), 1);
            const std::optional<Shift> s = openShift(t.db(), QStringLiteral("Касса 1"));
            QVERIFY(s);
            QCOMPARE(close(t.db(), s->id, 1, kFees, QDateTime::currentDateTime()).outcome,
                     CloseResult::Closed);
        }
        QCOMPARE(opened.load(), kRounds);
        QCOMPARE(refused.load(), kRounds);

        // The database itself refuses a second open shift, with no program check at all.
        open(t.db(), QStringLiteral("Касса 1"), 1, Money(), QDateTime::currentDateTime());
        Statement raw(t.db(), QStringLiteral("INSERT INTO Смены (Точка_ID, Открыта) VALUES (:Т, :О)"));
        raw.bind(QStringLiteral("Т"), st.point).bind(QStringLiteral("О"), QDateTime::currentDateTime());
        try {
            raw.exec();
            QFAIL("a second open shift was written");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::UniqueViolation);
        }
    }

    // A database made before shifts existed gets the tables when a workstation opens it,
    // also when two open it at the same moment.
    void olderDatabaseGetsTheTablesOnOpen()
    {
        TestDatabase t;
        t.db().execRaw(QStringLiteral("DROP TABLE ИтогиСмен"));
        t.db().execRaw(QStringLiteral("DROP TABLE Смены"));
        QVERIFY(!t.db().tableExists(QStringLiteral("Смены")));
        QStringList errors;
        std::mutex errorLock;
        std::atomic<int> found{0};
        QSemaphore ready, go;
        auto workstation = [&] {
            ready.release();
            go.acquire();
            try {
                auto opened = openRovanexDatabase(t.location());
                if (opened->tableExists(QStringLiteral("Смены")))
                    ++found;
            } catch (const DbError &e) {
                std::lock_guard<std::mutex> l(errorLock);
                errors << e.message();
            }
        };
        std::thread a(workstation), b(workstation);
        ready.acquire(2);
        go.release(2);
        a.join();
        b.join();
        QCOMPARE(errors, QStringList());
        QCOMPARE(found.load(), 2);
        QVERIFY(t.db().tableExists(QStringLiteral("Смены")));
        QVERIFY(t.db().tableExists(QStringLiteral("ИтогиСмен")));
        QVERIFY(!Schema::addMissingTables(t.db())); // nothing left to make
        // With its guard: one open shift per point.
        Station st(t.db());
        QCOMPARE(open(t.db(), QStringLiteral("Касса 1"), 1, Money(), kMorning).outcome, OpenResult::Opened);
        Statement raw(t.db(), QStringLiteral("INSERT INTO Смены (Точка_ID, Открыта) VALUES (:Т, :О)"));
        raw.bind(QStringLiteral("Т"), st.point).bind(QStringLiteral("О"), kMorning);
        QVERIFY_THROWS_EXCEPTION(DbError, raw.exec());
    }
};

QTEST_GUILESS_MAIN(TestShifts)
#include "tst_shifts.moc"
