// Several workstations on one database: counters, nested transactions, trip locks,
// the seat guard and deadlock retries, each with real connections in real threads.
#include "db/database.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "register/triplist.h"
#include "testdatabase.h"

#include <QSemaphore>
#include <QSet>
#include <QTest>

#include <functional>
#include <thread>

namespace {

// Runs one query with named binds and gives the first column of its first row as an int, or -1
// when no row comes back.
int scalar(Database &db, const QString &sql, const QList<QPair<QString, QVariant>> &binds = {})
{
    Statement q(db, sql);
    for (const auto &[name, value] : binds)
        q.bind(name, value);
    q.exec();
    return q.next() ? q.value(0).toInt() : -1;
}

// Gives the stored text of one Константы row, or "<нет>" when the row is missing, so a missing row
// fails a comparison instead of matching empty text.
QString constant(Database &db, const QString &key)
{
    Statement q(db, QStringLiteral("SELECT Значение FROM Константы WHERE Константа = :К"));
    q.bind(QStringLiteral("К"), key).exec();
    return q.next() ? q.text(QStringLiteral("Значение")) : QStringLiteral("<нет>");
}

void setConstant(Database &db, const QString &key, const QString &value)
{
    Statement q(db, QStringLiteral("UPDATE Константы SET Значение = :З WHERE Константа = :К"));
    q.bind(QStringLiteral("З"), value).bind(QStringLiteral("К"), key).exec();
}

// Inserts one fixed trip with raw SQL and returns the new row's ID through lastId.
int addTrip(Database &db)
{
    db.execRaw(QStringLiteral("INSERT INTO Рейсы (Расписание_ID, НазвРейса, TC_ID, Транспорт_ID) "
                              "VALUES (0, 'Тула — Москва', 1, 1)"));
    return lastId(db, QStringLiteral("Рейсы"));
}

// The purchase date is fixed, so rows differ only in trip, place and buyer. A second ticket for
// the same trip and place is refused as a unique violation, as errorKinds checks.
int addTicket(Database &db, int trip, int place, const QString &name = QStringLiteral("Иванов"))
{
    Statement q(db, QStringLiteral("INSERT INTO Билеты (Рейс_ID, Место, Покупатель, Куплено) "
                                   "VALUES (:Рейс, :Место, :Имя, :Куплено)"));
    q.bind(QStringLiteral("Рейс"), trip)
        .bind(QStringLiteral("Место"), place)
        .bind(QStringLiteral("Имя"), name)
        .bind(QStringLiteral("Куплено"), QDate(2025, 3, 1))
        .exec();
    return lastId(db, QStringLiteral("Билеты"));
}

// Runs `work` on its own connection in another thread, as another workstation would;
// what it throws comes back as text.
class Workstation
{
public:
    // The thread starts inside the member initializer. location is copied and work is moved into
    // the lambda, so the thread holds its own copies of both. m_error is declared before m_thread,
    // so it is constructed before the thread can write to it.
    Workstation(const TestDatabase &t, std::function<void(Database &)> work)
        : m_thread([this, location = t.location(), work = std::move(work)] {
              try {
                  auto db = Database::open(location);
                  work(*db);
              } catch (const DbError &e) {
                  // Only DbError is caught. finish reads the text after join, which orders the
                  // thread's write before that read.
                  m_error = e.message();
              }
          })
    {
    }
    // Joins and gives what went wrong there, or empty text.
    QString finish()
    {
        // The joinable check lets finish run explicitly and again from the destructor; later calls
        // return the same text.
        if (m_thread.joinable())
            m_thread.join();
        return m_error;
    }
    // Joining here keeps the thread from outliving the locals its work captures by reference. It
    // also avoids std::terminate, which destroying a joinable std::thread would trigger.
    ~Workstation() { finish(); }

private:
    QString m_error;
    std::thread m_thread;
};

} // namespace

class TestConcurrency : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void countersNeverRepeat()
    {
        TestDatabase t;
        // Starting one below the largest 32-bit int makes the first number 2147483647, and the
        // rest cross 32 bits. After 400 draws the counter ends at 2147483646 + 400 = 2147484046.
        setConstant(t.db(), QStringLiteral("НомерБилета"), QStringLiteral("2147483646"));
        // Each thread appends only to its own list. The lists are read only after both finish
        // calls have joined.
        QList<qint64> taken[2];
        {
            Workstation a(t, [&](Database &db) {
                for (int i = 0; i < 200; ++i)
                    taken[0] << db.nextCounter(QStringLiteral("НомерБилета"));
            });
            Workstation b(t, [&](Database &db) {
                for (int i = 0; i < 200; ++i) {
                    // Inside a transaction too, as a sale takes it.
                    db.runTransaction([&] { taken[1] << db.nextCounter(QStringLiteral("НомерБилета")); });
                }
            });
            QCOMPARE(a.finish(), QString());
            QCOMPARE(b.finish(), QString());
        }
        QSet<qint64> all;
        for (const auto &list : taken) {
            // Within one connection the numbers must rise. Across both, 400 distinct values mean
            // no number was issued twice.
            for (int i = 1; i < list.size(); ++i)
                QVERIFY(list.at(i) > list.at(i - 1));
            for (qint64 v : list)
                all.insert(v);
        }
        QCOMPARE(all.size(), 400);
        // Past 32 bits without wrapping, and the row holds the last value issued.
        QCOMPARE(*std::min_element(all.begin(), all.end()), 2147483647LL);
        QCOMPARE(*std::max_element(all.begin(), all.end()), 2147483646LL + 400);
        QCOMPARE(constant(t.db(), QStringLiteral("НомерБилета")), QString::number(2147483646LL + 400));
        // A separate counter still yields 1, so drawing ticket numbers did not advance it.
        QCOMPARE(t.db().nextCounter(QStringLiteral("Рейс")), qint64(1));
    }

    void countersRefuseWhatIsNotANumber_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("next"); // -1: refused
        QTest::addColumn<QString>("said");
        // Leading zeros and surrounding blanks are accepted. 9223372036854775806 yields the
        // largest qint64, and a stored largest value is refused because the next number would not
        // fit.
        QTest::newRow("leading zeros") << "00000041" << qint64(42) << "";
        QTest::newRow("blanks around") << " 7 " << qint64(8) << "";
        QTest::newRow("last that fits") << "9223372036854775806" << qint64(9223372036854775807LL) << "";
        QTest::newRow("largest") << "9223372036854775807" << qint64(-1) << "наибольшего";
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << qint64(-1) << "наибольшего";
        QTest::newRow("letters") << "12a" << qint64(-1) << "12a";
        QTest::newRow("empty") << "" << qint64(-1) << "не целое";
        QTest::newRow("negative") << "-5" << qint64(-1) << "-5";
        QTest::newRow("decimal comma") << "12,50" << qint64(-1) << "12,50";
    }

    void countersRefuseWhatIsNotANumber()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, next);
        QFETCH(QString, said);
        TestDatabase t;
        setConstant(t.db(), QStringLiteral("Рейс"), stored);
        // An accepted counter is stored back as the plain number: " 7 " becomes "8".
        if (next >= 0) {
            QCOMPARE(t.db().nextCounter(QStringLiteral("Рейс")), next);
            QCOMPARE(constant(t.db(), QStringLiteral("Рейс")), QString::number(next));
            return;
        }
        try {
            t.db().nextCounter(QStringLiteral("Рейс"));
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Рейс")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(said), qPrintable(e.message()));
        }
        // A refused counter leaves the stored text exactly as it was.
        QCOMPARE(constant(t.db(), QStringLiteral("Рейс")), stored);
    }

    void missingCounterIsAnError()
    {
        TestDatabase t;
        t.db().execRaw(QStringLiteral("DELETE FROM Константы WHERE Константа = 'Рейс'"));
        try {
            t.db().nextCounter(QStringLiteral("Рейс"));
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("нет строки «Рейс»")), qPrintable(e.message()));
        }
        // The count of 3 shows that nextCounter did not add the missing row back.
        QCOMPARE(scalar(t.db(), QStringLiteral("SELECT count(*) FROM Константы")), 3);
    }

    // inner: what the inner level does; outer: whether the outer commits. Another
    // connection sees the outer row and the inner row only as stated, and nothing
    // before the outer commit.
    void transactionsNest_data()
    {
        QTest::addColumn<QString>("inner");
        QTest::addColumn<bool>("outerCommits");
        QTest::addColumn<int>("visible");
        // visible counts the outer trip added before the inner level plus the inner trips kept.
        // The trip added after the inner level is counted at the end.
        QTest::newRow("both commit") << "commit" << true << 2;
        QTest::newRow("inner rolls back") << "rollback" << true << 1;
        QTest::newRow("inner fails, outer goes on") << "fail" << true << 1;
        QTest::newRow("outer rolls back a committed inner") << "commit" << false << 0;
        QTest::newRow("three levels") << "nested" << true << 3;
    }

    void transactionsNest()
    {
        QFETCH(QString, inner);
        QFETCH(bool, outerCommits);
        QFETCH(int, visible);
        TestDatabase t;
        // The second connection is the outside observer for every check below.
        auto other = t.openAnother();
        Database &db = t.db();
        const QString trips = QStringLiteral("SELECT count(*) FROM Рейсы");
        {
            Database::Transaction outer(db);
            addTrip(db);
            try {
                Database::Transaction tx(db);
                QCOMPARE(db.transactionDepth(), 2);
                addTrip(db);
                if (inner == QLatin1String("fail"))
                    db.execRaw(QStringLiteral("INSERT INTO Константы (Константа) VALUES ('Рейс')"));
                if (inner == QLatin1String("nested")) {
                    // runTransaction opens a third level here and returns to depth 2 when it ends.
                    db.runTransaction([&] { addTrip(db); });
                    QCOMPARE(db.transactionDepth(), 2);
                }
                // For "rollback" the inner Transaction leaves scope uncommitted.
                if (inner != QLatin1String("rollback"))
                    tx.commit();
            } catch (const DbError &e) {
                QCOMPARE(inner, QStringLiteral("fail"));
                QCOMPARE(e.kind(), DbError::UniqueViolation);
            }
            // Whether the inner level committed, was left uncommitted or threw, leaving its scope
            // brings the depth back to one.
            QCOMPARE(db.transactionDepth(), 1);
            // The outer transaction is still usable, and nothing is seen from outside yet.
            addTrip(db);
            QCOMPARE(scalar(*other, trips), 0);
            if (outerCommits)
                outer.commit();
        }
        QCOMPARE(db.transactionDepth(), 0);
        // A committed outer shows visible plus the trip added after the inner level: 2 + 1 = 3 for
        // "both commit", and 3 + 1 = 4 for "three levels". An outer rollback discards even a
        // committed inner trip.
        QCOMPARE(scalar(*other, trips), outerCommits ? visible + 1 : 0);
    }

    // Error kinds come from the engine's codes, through both ways of running a statement.
    void errorKinds()
    {
        TestDatabase t;
        Database &db = t.db();
        const int trip = addTrip(db);
        addTicket(db, trip, 5);
        // exec and execDirect must both map the duplicate place 5 to UniqueViolation.
        for (bool streaming : {false, true}) {
            Statement q(db, QStringLiteral("INSERT INTO Билеты (Рейс_ID, Место, Покупатель) "
                                           "VALUES (:Рейс, 5, 'Петров')"));
            q.bind(QStringLiteral("Рейс"), trip);
            try {
                streaming ? q.execDirect() : q.exec();
                QFAIL("a second ticket for one place");
            } catch (const DbError &e) {
                QCOMPARE(e.kind(), DbError::UniqueViolation);
            }
        }
        // One ticket left shows neither duplicate insert went in.
        QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM Билеты")), 1);
        try {
            // An unknown column has no kind of its own and is reported as Other.
            db.execRaw(QStringLiteral("SELECT НетТакогоСтолбца FROM Рейсы"));
            QFAIL("no error");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Other);
        }

        // Another workstation holds the trip: a short wait here runs out.
        QSemaphore held, done;
        // The holder takes the trip lock and updates the row in a transaction, signals held, then
        // keeps the transaction open until done is released. It leaves without commit, so its
        // change is rolled back.
        Workstation holder(t, [&](Database &other) {
            Database::Transaction tx(other);
            other.lockTrips({trip});
            other.execRaw(QStringLiteral("UPDATE Рейсы SET НазвРейса = 'Занят' WHERE ID = %1").arg(trip));
            held.release();
            done.acquire();
        });
        held.acquire();
        const bool server = TestDatabase::engine() == TestDatabase::Postgres;
        // The wait is cut to 100 ms so the blocked update fails fast: lock_timeout on the server,
        // busy_timeout on SQLite. The expected kind follows the engine.
        db.execRaw(server ? QStringLiteral("SET lock_timeout = 100")
                          : QStringLiteral("PRAGMA busy_timeout = 100"));
        try {
            db.runTransaction([&] {
                db.lockTrips({trip});
                db.execRaw(QStringLiteral("UPDATE Рейсы SET НазвРейса = 'Мой' WHERE ID = %1").arg(trip));
            });
            QFAIL("no error");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), server ? DbError::Timeout : DbError::Busy);
        }
        // done must be released before finish, because finish joins the holder, which is waiting
        // on done.
        done.release();
        QCOMPARE(holder.finish(), QString());
        // runTransaction leaves no transaction open after its body throws.
        QCOMPARE(db.transactionDepth(), 0);
    }

    // Two workstations take the same two trips in opposite order: on the server the
    // engine breaks the deadlock by failing one of them, and the kind says so.
    void deadlockIsReportedAsSuch()
    {
        if (TestDatabase::engine() == TestDatabase::Sqlite)
            QSKIP("SQLite has one writer at a time: two transactions never deadlock");
        TestDatabase t;
        Database &db = t.db();
        // The other side takes b and waits; this side takes a and lets the other go on to ask for
        // a, then asks for b itself. Each then waits on the other's row. Each side rolls back what
        // it began if it fails.
        const int a = addTrip(db), b = addTrip(db);
        QSemaphore step, mineTaken;
        DbError::Kind theirs = DbError::Other;
        bool theyFailed = false;
        // theirs and theyFailed are written by the thread and read only after finish has joined
        // it.
        Workstation other(t, [&](Database &o) {
            o.begin();
            o.execRaw(QStringLiteral("UPDATE Рейсы SET НазвРейса = 'x' WHERE ID = %1").arg(b));
            step.release();
            mineTaken.acquire();
            try {
                o.execRaw(QStringLiteral("UPDATE Рейсы SET НазвРейса = 'x' WHERE ID = %1").arg(a));
                o.commit();
            } catch (const DbError &e) {
                theirs = e.kind();
                theyFailed = true;
                o.rollback();
            }
        });
        step.acquire();
        DbError::Kind mine = DbError::Other;
        bool iFailed = false;
        db.begin();
        try {
            db.execRaw(QStringLiteral("UPDATE Рейсы SET НазвРейса = 'y' WHERE ID = %1").arg(a));
            mineTaken.release();
            QThread::msleep(200); // let the other reach its second row
            db.execRaw(QStringLiteral("UPDATE Рейсы SET НазвРейса = 'y' WHERE ID = %1").arg(b));
            db.commit();
        } catch (const DbError &e) {
            mine = e.kind();
            iFailed = true;
            db.rollback();
        }
        QCOMPARE(other.finish(), QString());
        // Exactly one side must fail, and the failing side's kind must be Deadlock.
        QVERIFY(iFailed != theyFailed);
        QCOMPARE(iFailed ? mine : theirs, DbError::Deadlock);
    }

    // "Is the seat free? then write": the second workstation checks only after the
    // first has written, so it is told the seat is taken instead of failing on the
    // unique index.
    void lockedTripMakesCheckThenWriteSafe()
    {
        TestDatabase t;
        const int trip = addTrip(t.db());
        QSemaphore checked;
        // Each seller locks the trip, counts tickets on place 3 and writes only if it saw none.
        // runTransaction returns the body's bool. The lock list also names an id 1000 past the
        // trip, listed first.
        auto sell = [&](Database &db, bool first) {
            return db.runTransaction([&] {
                db.lockTrips({trip + 1000, trip});
                const bool free = scalar(db, QStringLiteral("SELECT count(*) FROM Билеты WHERE "
                                                            "Рейс_ID = :Р AND Место = 3"),
                                         {{QStringLiteral("Р"), trip}})
                                  == 0;
                // The first seller signals after its check and then sleeps with the lock held. The
                // second seller's lockTrips therefore waits until the first commits, and its count
                // then sees the first ticket.
                if (first) {
                    checked.release();
                    QThread::msleep(300); // the other workstation tries meanwhile
                }
                if (free)
                    addTicket(db, trip, 3, first ? QStringLiteral("Первый") : QStringLiteral("Второй"));
                return free;
            });
        };
        bool firstSold = false;
        Workstation first(t, [&](Database &db) { firstSold = sell(db, true); });
        checked.acquire();
        auto second = t.openAnother();
        const bool secondSold = sell(*second, false);
        QCOMPARE(first.finish(), QString());
        QVERIFY(firstSold);
        QVERIFY(!secondSold);
        // Only the first seller's ticket exists, so the second never reached its insert.
        QCOMPARE(scalar(t.db(), QStringLiteral("SELECT count(*) FROM Билеты WHERE Покупатель = 'Первый'")), 1);
        QCOMPARE(scalar(t.db(), QStringLiteral("SELECT count(*) FROM Билеты")), 1);
    }

    void lockingNeedsATransaction()
    {
        TestDatabase t;
        // lockTrips outside any transaction throws DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, t.db().lockTrips({1}));
    }

    // Two workstations move tickets between the same trips in opposite directions, and
    // each transaction also writes to its first trip before moving: the lock orders
    // cross, so the server breaks deadlocks. The caller sees no error, and the kept
    // counts equal a recount.
    void oppositeMovesNeverReachTheCaller()
    {
        TestDatabase t;
        Database &db = t.db();
        const int a = addTrip(db), b = addTrip(db);
        QList<int> tickets[2];
        // Ten movable tickets sit on each trip: places 1–10 on a and 101–110 on b.
        for (int i = 0; i < 10; ++i) {
            tickets[0] << addTicket(db, a, 1 + i);
            tickets[1] << addTicket(db, b, 101 + i);
        }
        // Side 0 on an even round touches place 50 on a and moves a ticket from a to b; on the odd
        // round it touches place 50 on b and moves the ticket back. Side 1 does the same with
        // place 150, starting from b. (round / 2) % 10 picks one ticket per pair of rounds, so 60
        // rounds move each ticket out and back three times.
        auto mover = [&](int side) {
            return [&, side](Database &w) {
                const int from[2] = {a, b};
                for (int round = 0; round < 60; ++round) {
                    // Out to the other trip on an even round, back on the odd one.
                    const int ticket = tickets[side].at((round / 2) % 10);
                    const int there = round % 2 == 0 ? from[1 - side] : from[side];
                    const int here = round % 2 == 0 ? from[side] : from[1 - side];
                    w.runTransaction([&] {
                        Statement touch(w, QStringLiteral("UPDATE Билеты SET Телефон = :Т, Покупатель = :П "
                                                          "WHERE Рейс_ID = :Р AND Место = :М"));
                        // The buyer switches between "Петров" and empty every two rounds. This
                        // changes whether the touched ticket counts in the Покупатель <> ''
                        // recount below.
                        touch.bind(QStringLiteral("Т"), QString::number(round))
                            .bind(QStringLiteral("П"), (round / 2) % 2 ? QStringLiteral("Петров") : QStringLiteral(""))
                            .bind(QStringLiteral("Р"), here)
                            .bind(QStringLiteral("М"), side == 0 ? 50 : 150)
                            .exec();
                        Statement move(w, QStringLiteral("UPDATE Билеты SET Рейс_ID = :Р WHERE ID = :ID"));
                        move.bind(QStringLiteral("Р"), there).bind(QStringLiteral("ID"), ticket).exec();
                    });
                }
            };
        };
        // These are the touched tickets: places 50 and 150 on both trips, since each side touches
        // its place on whichever trip it moves from. None of them is ever moved.
        addTicket(db, a, 50);
        addTicket(db, b, 50);
        addTicket(db, a, 150);
        addTicket(db, b, 150);
        Workstation one(t, mover(0));
        Workstation two(t, mover(1));
        QCOMPARE(one.finish(), QString());
        QCOMPARE(two.finish(), QString());
        for (int trip : {a, b})
            QCOMPARE(TripList::counts(db, trip), TripList::countedFromTickets(db, trip));
        QCOMPARE(scalar(db, QStringLiteral("SELECT sum(Занято) FROM Рейсы")),
                 scalar(db, QStringLiteral("SELECT count(*) FROM Билеты WHERE Покупатель <> ''")));
        // Every moved ticket ends back home after its odd round, so a holds its 10 tickets plus
        // the two touched ones: 12.
        QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM Билеты WHERE Рейс_ID = :Р"),
                        {{QStringLiteral("Р"), a}}),
                 12);
    }
};

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
