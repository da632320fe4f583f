// rovanex_live_bench: how fast another workstation's change reaches this one's trip list,
// what applying one changed trip costs on a long list, and what watching costs while
// nothing happens. Run by hand; see the usage text.

#include "db/changewatcher.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/schema.h"
#include "db/statement.h"
#include "register/triplist.h"
#include "register/triplistmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void say(const QString &s) { std::fprintf(stdout, "%s\n", qPrintable(s)); std::fflush(stdout); }

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
           + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop until `done` holds or `ms` pass; false on timeout.
template <class F>
bool waitFor(F done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

int addTrips(Database &db, int count)
{
    db.execRaw(QStringLiteral("INSERT INTO ТС (ТипТС, Мест, БезМест) VALUES ('ПАЗ', 45, 5)"));
    db.execRaw(QStringLiteral("INSERT INTO Транспорт (Марка, Номер, ТС_ID) VALUES ('ПАЗ', 'К456МН', "
                              "(SELECT max(ID) FROM ТС))"));
    Database::Transaction tx(db);
    Statement q(db, QStringLiteral("INSERT INTO Рейсы (Расписание_ID, ДатаВремя, СтОтправления, "
                                   "СтНазначения, TC_ID, Транспорт_ID) VALUES (0, :Д, 'Тула', 'Москва', "
                                   "(SELECT max(ID) FROM ТС), (SELECT max(ID) FROM Транспорт))"));
    for (int i = 0; i < count; ++i)
        q.bind(QStringLiteral("Д"), QDateTime(QDate(2025, 3, 1).addDays(i / 50), QTime(8, 0))).exec();
    tx.commit();
    Statement first(db, QStringLiteral("SELECT min(ID) FROM Рейсы"));
    first.exec();
    return first.next() ? first.value(0).toInt() : 0;
}

// (a) A commits a sale; B's list shows it. B applies changes as the main window does.
void latency(const QString &location, int changes, const QString &engine)
{
    auto a = Database::open(location);
    auto b = Database::open(location);
    const int firstTrip = addTrips(*a, 40);
    TripListModel model;
    model.setRows(TripList::load(*b, TripList::unfiltered()));
    ChangeWatcher watcher(*b);
    QObject::connect(&watcher, &ChangeWatcher::tripsChanged, &model, [&](const QList<int> &ids) {
        model.applyChanges(ids, TripList::loadTrips(*b, TripList::unfiltered(), ids));
    });
    watcher.start();
    if (!watcher.isLive()) {
        say(QStringLiteral("%1: the watcher is not live (no change log?)").arg(engine));
        return;
    }
    Statement sell(*a, QStringLiteral("INSERT INTO Билеты (Рейс_ID, Место, Покупатель, Куплено) "
                                      "VALUES (:Р, :М, 'Иванов', :Д)"));
    std::vector<double> ms;
    int missed = 0;
    for (int i = 0; i < changes; ++i) {
        const int trip = firstTrip + i % 40;
        const int row = model.rowOfTrip(trip);
        const int before = model.row(row).occupied;
        // Commits land at random moments against the watcher's rhythm.
        waitFor([] { return false; }, int(QRandomGenerator::global()->bounded(300)));
        sell.bind(QStringLiteral("Р"), trip).bind(QStringLiteral("М"), 1 + i / 40)
            .bind(QStringLiteral("Д"), QDate(2025, 2, 20)).exec();
        QElapsedTimer t;
        t.start();
        if (!waitFor([&] { return model.row(row).occupied == before + 1; }, 5000))
            ++missed;
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    say(QStringLiteral("(a) %1: commit on A to B's list, %2 changes: median %3 ms, worst %4 ms, "
                       "missed %5 (target: within 1000 ms)")
            .arg(engine)
            .arg(changes)
            .arg(median(ms), 0, 'f', 1)
            .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 1)
            .arg(missed));

    // (c) Idle: nothing changes for ten seconds.
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    {
        // A real idle loop: sleeping in the event dispatcher, as the program does.
        QEventLoop idle;
        QTimer::singleShot(10000, &idle, &QEventLoop::quit);
        idle.exec();
    }
    const double share = (cpuSeconds() - cpu0) / (double(wall.elapsed()) / 1000.0) * 100.0;
    say(QStringLiteral("(c) %1: idle watching costs %2 % of one core (target: under 1 %)")
            .arg(engine)
            .arg(share, 0, 'f', 3));
}

// (b) One changed trip applied to a long list: read its row, replace it in the model.
void applyCost(const QString &path, int runs)
{
    auto db = Database::open(path);
    TripListModel model;
    model.setRows(TripList::load(*db, TripList::unfiltered()));
    const int rows = model.rowCount();
    if (rows == 0) {
        say(QStringLiteral("(b) the list at %1 is empty").arg(path));
        return;
    }
    model.sortKeys(TripListModel::OccupiedColumn); // as if the list were sorted by a count
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const int id = model.row(int(QRandomGenerator::global()->bounded(rows))).id;
        QElapsedTimer t;
        t.start();
        const QList<int> ids{id};
        model.applyChanges(ids, TripList::loadTrips(*db, TripList::unfiltered(), ids));
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    say(QStringLiteral("(b) one changed trip applied to a %1-row list: median %2 ms, worst %3 ms "
                       "over %4 runs (target: under 5 ms)")
            .arg(rows)
            .arg(median(ms), 0, 'f', 3)
            .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 3)
            .arg(runs));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const QString &name) {
        const int i = int(args.indexOf(name));
        return i > 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };
    if (args.contains(QStringLiteral("--help")) || option(QStringLiteral("--list")).isEmpty()) {
        std::fputs("usage: rovanex_live_bench --list PATH [--postgres URI] [--changes N]\n"
                   "  --list PATH     an SQLite register (rovanex_bench --keep) for the cost of\n"
                   "                  applying one changed trip; opened read-only in effect\n"
                   "  --postgres URI  an empty PostgreSQL database for the latency on the server\n"
                   "  --changes N     changes timed for the latency (default 100)\n",
                   stderr);
        return 2;
    }
    const int changes = option(QStringLiteral("--changes")).isEmpty()
                            ? 100
                            : option(QStringLiteral("--changes")).toInt();
    try {
        applyCost(option(QStringLiteral("--list")), 200);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Rovanex.db"));
        {
            auto db = Database::openForCreation(file);
            Schema::create(*db);
        }
        latency(file, changes, QStringLiteral("SQLite"));
        const QString uri = option(QStringLiteral("--postgres"));
        if (!uri.isEmpty()) {
            {
                auto db = Database::openForCreation(uri);
                if (!Schema::isRovanexDatabase(*db))
                    Schema::create(*db);
            }
            latency(uri, changes, QStringLiteral("PostgreSQL"));
        }
    } catch (const DbError &e) {
        say(QStringLiteral("error: %1").arg(e.message()));
        return 1;
    }
    return 0;
}
