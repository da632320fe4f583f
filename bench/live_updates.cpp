// rovanex_live_bench: how fast another workstation's change reaches this one, what it
// costs, and whether many workstations selling at once stay exact. Run by hand; see the
// usage text.
//   (a) a sale committed on connection A shows in connection B's trip list (the real
//       main window, its whole list loaded) - median and worst of N changes;
//   (b) one changed trip applied to a long list: read plus model update alone, and the
//       real main window's handler with its list sorted by a count, alternated run by run;
//   (c) what watching costs an idle workstation, in a sleeping event loop;
//   (d) PostgreSQL: 8 workstation processes, each a list with live updates and the
//       real core sale functions, sell 200 seats each on 20 shared trips; then double
//       sales, error boxes and every list against a recount.

#include "db/changewatcher.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/schema.h"
#include "db/statement.h"
#include "register/tmainform.h"
#include "register/triplist.h"
#include "register/triplistmodel.h"
#include "register/triplistview.h"
#include "sale/tripeditor.h"
#include "benchsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// Linear interpolation between neighbouring ranks at position q·(n−1). For 200 values and q =
// 0.99, at = 197.01, giving v[197] + 0.01·(v[198] − v[197]). `hi` is clamped to the last element
// for q = 1, and an empty vector gives 0.
double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const size_t lo = size_t(at);
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - double(lo));
}
// The largest value, or 0 when empty, matching `median` on an empty vector.
double worst(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

QString figures(const std::vector<double> &v)
{
    return QStringLiteral("median %1, p99 %2, worst %3")
        .arg(median(v), 0, 'f', 3)
        .arg(quantile(v, 0.99), 0, 'f', 3)
        .arg(worst(v), 0, 'f', 3);
}

// User plus system CPU time of the whole process, all threads included, in seconds. Whole seconds
// and microseconds are summed separately, then combined.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
           + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU time of this thread: what a piece of work costs without the time the scheduler
// gave to other processes meanwhile.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Runs the event loop until `done` holds or `ms` pass; false on timeout.
template <class F>
bool waitFor(F done, int ms)
{
    // `processEvents` with WaitForMoreEvents sleeps up to 5 ms or until an event arrives, so the
    // loop delivers events and rechecks the clock between waits. A timeout may therefore overshoot
    // `ms` by up to one wait. With a condition that never holds, as at the random pause in (a), it
    // is a pause that still dispatches events.
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// A nested event loop ended by a single-shot timer. No condition is polled, so the thread just
// sits in the dispatcher, which is the state (c) measures.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// First column of the first row as an int, 0 when the query returns no row.
int scalar(Database &db, const QString &sql)
{
    Statement q(db, sql);
    q.exec();
    return q.next() ? q.value(0).toInt() : 0;
}

// A vehicle type, vehicle, driver and sale point; then `count` trips on them.
QList<int> addTrips(Database &db, int count, int places, int noPlaces)
{
    // Each insert reads its new ID back through `next` and `value(0)`. The IDs chain: the type
    // goes into the vehicle, the vehicle into the driver, and all three into every trip.
    Statement type(db, QStringLiteral("INSERT INTO ТС (ТипТС, Мест, БезМест) VALUES ('Неоплан', :М, :Б) "
                                      "RETURNING ID"));
    type.bind(QStringLiteral("М"), places).bind(QStringLiteral("Б"), noPlaces).exec();
    type.next();
    const int typeId = type.value(0).toInt();
    Statement vehicle(db, QStringLiteral("INSERT INTO Транспорт (Марка, Номер, ТС_ID) VALUES ('Неоплан', "
                                         "'Н001ОП 71', :Т) RETURNING ID"));
    vehicle.bind(QStringLiteral("Т"), typeId).exec();
    vehicle.next();
    const int vehicleId = vehicle.value(0).toInt();
    Statement driver(db, QStringLiteral("INSERT INTO Водители (Водитель, Транспорт_ID) VALUES "
                                        "('Орлов Иван', :Т) RETURNING ID"));
    driver.bind(QStringLiteral("Т"), vehicleId).exec();
    driver.next();
    const int driverId = driver.value(0).toInt();
    // A sale point is added only when none exists, so repeated calls on one register keep a single
    // one.
    if (scalar(db, QStringLiteral("SELECT count(*) FROM ТочкиПродаж")) == 0)
        db.execRaw(QStringLiteral("INSERT INTO ТочкиПродаж (Точка, Умолчание) VALUES ('Касса', TRUE)"));
    // All `count` trips are inserted inside one transaction that is committed once, after the
    // loop.
    Database::Transaction tx(db);
    Statement q(db, QStringLiteral("INSERT INTO Рейсы (Расписание_ID, ДатаВремя, СтОтправления, СтНазначения, "
                                   "НазвРейса, TC_ID, Транспорт_ID, Водитель_ID, Автор_ID) VALUES (0, :Д, "
                                   "'Тула', 'Москва', 'Тула — Москва', :ТС, :Т, :В, 1) RETURNING ID"));
    QList<int> ids;
    for (int i = 0; i < count; ++i) {
        // Twenty trips per day with hour 8 + i % 12. For example, i = 25 falls on the second day
        // at 09:00.
        q.bind(QStringLiteral("Д"), QDateTime(QDate(2026, 3, 1).addDays(i / 20), QTime(8 + i % 12, 0)))
            .bind(QStringLiteral("ТС"), typeId)
            .bind(QStringLiteral("Т"), vehicleId)
            .bind(QStringLiteral("В"), driverId)
            .exec();
        q.next();
        ids << q.value(0).toInt();
    }
    tx.commit();
    return ids;
}

// ---- (a) and (c) ------------------------------------------------------------------------

void latencyAndIdle(const QString &location, int changes, int idleMs, const QString &engine)
{
    // Two separate connections: A writes the sales and B is handed to the main window, so every
    // change has to cross from one connection to the other.
    auto a = Database::open(location);
    auto b = Database::open(location);
    // Tops the register up to at least 40 open trips (45 places, 5 without a place) only when it
    // has fewer.
    if (scalar(*a, QStringLiteral("SELECT count(*) FROM Рейсы WHERE Архив IS NOT TRUE")) < 40)
        addTrips(*a, 40, 45, 5);
    // B: the real main window, its whole list loaded, watching as the program does.
    QElapsedTimer loading;
    loading.start();
    // The loading timer was started before the window was built, so the reported opening time
    // covers construction, `setDatabase` and `show`.
    TMainForm form;
    form.setDatabase(b.get());
    form.show();
    TripListModel *model = form.tripModel();
    const int rows = model->rowCount();
    // Without a live watcher, neither the latency part nor the idle part (c) runs.
    if (!form.changeWatcher() || !form.changeWatcher()->isLive()) {
        say(QStringLiteral("(a) %1: the watcher is not live (no change log?)").arg(engine));
        return;
    }
    say(QStringLiteral("(a) %1: B's list holds %2 trips (opened in %3 s)")
            .arg(engine)
            .arg(rows)
            .arg(double(loading.elapsed()) / 1000.0, 0, 'f', 1));

    // The next place: one past the highest ticket place on the trip, or 1 when the trip has none.
    Statement next(*a, QStringLiteral("SELECT coalesce(max(Место), 0) + 1 FROM Билеты WHERE Рейс_ID = :Р"));
    Statement sell(*a, QStringLiteral("INSERT INTO Билеты (Рейс_ID, Место, Точка_ID, Покупатель, Куплено) "
                                      "VALUES (:Р, :М, (SELECT min(ID) FROM ТочкиПродаж), 'Иванов', :Д)"));
    std::vector<double> ms;
    int missed = 0;
    for (int i = 0; i < changes; ++i) {
        // The row is chosen at random from B's model. Its trip ID and occupied count are read
        // before the sale, so the wait below knows the count to expect.
        const int row = int(QRandomGenerator::global()->bounded(rows));
        const int trip = model->row(row).id;
        const int before = model->row(row).occupied;
        next.bind(QStringLiteral("Р"), trip).exec();
        next.next();
        const int place = next.value(0).toInt();
        // Commits land at random moments against the watcher's rhythm.
        waitFor([] { return false; }, int(QRandomGenerator::global()->bounded(300)));
        sell.bind(QStringLiteral("Р"), trip)
            .bind(QStringLiteral("М"), place)
            .bind(QStringLiteral("Д"), QDateTime(QDate(2026, 2, 20), QTime(10, 0)))
            .exec();
        // The clock starts once the insert has returned, so the figure runs from A's finished
        // write to B's model showing it.
        QElapsedTimer t;
        t.start();
        // Replaced rows stay where they are: the row index holds.
        if (!waitFor([&] { return model->row(row).occupied == before + 1; }, 5000))
            ++missed;
        // A missed change still records about 5000 ms, so the worst figure shows the timeout.
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    say(QStringLiteral("(a) %1: commit on A to B's list of %2 trips, %3 changes: median %4 ms, "
                       "worst %5 ms, missed %6 (target: within 1000 ms)")
            .arg(engine)
            .arg(rows)
            .arg(changes)
            .arg(median(ms), 0, 'f', 1)
            .arg(worst(ms), 0, 'f', 1)
            .arg(missed));

    // (c) Idle: nothing changes; the program sleeps in the event dispatcher.
    idle(1000);
    // CPU seconds taken around the measured idle divided by wall seconds, as a percentage. For
    // example, 0.02 s of CPU over 10 s gives 0.2 %. The figure counts every thread of the process.
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    idle(idleMs);
    const double share = (cpuSeconds() - cpu0) / (double(wall.elapsed()) / 1000.0) * 100.0;
    say(QStringLiteral("(c) %1: idle watching with a %2-trip list costs %3 % of one core over %4 s "
                       "(target: under 1 %)")
            .arg(engine)
            .arg(rows)
            .arg(share, 0, 'f', 3)
            .arg(idleMs / 1000));
}

// ---- (b) --------------------------------------------------------------------------------

void applyCost(const QString &location, int runs, const QString &engine)
{
    // Variant 0: the model alone, as TripListModel::applyChanges takes a changed trip.
    // Variant 1: the real main window on a connection of its own, its list sorted by
    // "Занято" (a kept sort key, the proxy's mapping), fed through its watcher's signal
    // exactly as a change arrives.
    auto db = Database::open(location);
    // A bare model with no watcher attached, loaded through `db` and fed by hand in variant 0. The
    // window works on `formDb`, so the two never share a connection.
    TripListModel bare;
    bare.setRows(TripList::load(*db, TripList::unfiltered()));
    auto formDb = Database::open(location);
    TMainForm form;
    form.setDatabase(formDb.get());
    form.show();
    // The sort is applied and events are processed before any timing, so the window starts from a
    // settled, sorted list.
    form.tripList()->sortModel()->sort(TripListModel::OccupiedColumn, Qt::AscendingOrder);
    QCoreApplication::processEvents();
    const int rows = bare.rowCount();
    // `bounded(rows)` below needs at least one row, and variant 1 needs the window's watcher.
    if (rows == 0 || !form.changeWatcher()) {
        say(QStringLiteral("(b) %1: the list is empty").arg(engine));
        return;
    }

    std::vector<double> read, model, total[2], cpu[2], ratio;
    for (int i = 0; i < runs; ++i) {
        // Both variants of a run get the same trip ID, picked from the bare model's rows.
        const int id = bare.row(int(QRandomGenerator::global()->bounded(rows))).id;
        const QList<int> ids{id};
        double run[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            // Even runs time the bare model first and odd runs the window first.
            const int v = (i % 2) ? 1 - k : k; // alternate which goes first
            const double c0 = threadCpuMs();
            QElapsedTimer t;
            t.start();
            if (v == 0) {
                // `read` covers `loadTrips` alone. `model` is the remaining time up to the end of
                // `applyChanges`.
                const std::vector<TripRow> fresh = TripList::loadTrips(*db, TripList::unfiltered(), ids);
                const double r = double(t.nsecsElapsed()) / 1e6;
                bare.applyChanges(ids, fresh);
                read.push_back(r);
                model.push_back(double(t.nsecsElapsed()) / 1e6 - r);
            } else {
                // Only what the window's handlers do inside this emit is timed.
                Q_EMIT form.changeWatcher()->tripsChanged(ids);
            }
            // Wall time goes into `run` and `total`, and this thread's CPU time into `cpu`. Both
            // are indexed by variant, not by order.
            run[v] = double(t.nsecsElapsed()) / 1e6;
            cpu[v].push_back(threadCpuMs() - c0);
            total[v].push_back(run[v]);
        }
        // The per-run ratio of the window's time to the bare model's time, taken from the same
        // run.
        ratio.push_back(run[1] / run[0]);
        // Painting happens here, outside both timed spans.
        QCoreApplication::processEvents(); // the window paints what changed, as it would
    }
    auto line = [](const std::vector<double> &v) {
        return QStringLiteral("median %1, worst %2").arg(median(v), 0, 'f', 3).arg(worst(v), 0, 'f', 3);
    };
    say(QStringLiteral("(b) %1, one changed trip into a %2-row list, %3 runs (target: under 5 ms)")
            .arg(engine)
            .arg(rows)
            .arg(runs));
    // A multi-string `arg` fills %1 to %4 in one pass, so a `%` inside a figure is not taken as a
    // marker.
    say(QStringLiteral("(b)   model alone: wall %1 ms (read %2, model %3); CPU %4 ms")
            .arg(figures(total[0]), line(read), line(model), line(cpu[0])));
    say(QStringLiteral("(b)   main window, list sorted by a count: wall %1 ms; CPU %2 ms")
            .arg(figures(total[1]), line(cpu[1])));
    say(QStringLiteral("(b)   window/alone per-run ratio: median %1 (quartiles %2 .. %3)")
            .arg(median(ratio), 0, 'f', 2)
            .arg(quantile(ratio, 0.25), 0, 'f', 2)
            .arg(quantile(ratio, 0.75), 0, 'f', 2));
}

// ---- (d) --------------------------------------------------------------------------------

constexpr int kDesks = 8;
// 8 desks × 200 sales = 1600 sales on 20 trips of 200 places each (set at the `addTrips` call in
// `desks`), about 80 sales per trip if spread evenly.
constexpr int kSalesPerDesk = 200;
constexpr int kSharedTrips = 20;

// One open trip at a workstation: the header and the grid, as the trip editor holds them.
struct OpenTrip
{
    Sale::Header h;
    Sale::SeatGrid g;
};

// Returns null when the trip cannot be loaded. Otherwise the header mirrors the stored trip with
// `create` false, and the grid is laid out for its places and filled with its current sales.
std::unique_ptr<OpenTrip> openTrip(Database &db, int trip)
{
    const std::optional<Sale::TripRecord> t = Sale::loadTrip(db, trip);
    if (!t)
        return nullptr;
    auto o = std::make_unique<OpenTrip>();
    o->h.wayId = trip;
    o->h.create = false;
    o->h.authorId = 1;
    o->h.date = t->departure.date();
    o->h.time = t->departure.time();
    o->h.from = t->from;
    o->h.to = t->to;
    o->h.route = t->route;
    o->h.waybill = t->waybill;
    o->h.plate = t->plate;
    o->h.driver = t->driver;
    Sale::layoutGrid(db, o->g, t->places, t->noPlaces, QStringLiteral("/nonexistent"), t->route);
    Sale::loadData(db, o->g, trip);
    return o;
}

// Reads up to 255 bytes of one line. The result is empty at end of input, and `trimmed` drops the
// newline.
QString readLine()
{
    char buf[256];
    if (!std::fgets(buf, sizeof buf, stdin))
        return {};
    return QString::fromUtf8(buf).trimmed();
}

// A child process: one workstation.
int desk(const QString &uri, int number)
{
    // The protocol with the parent: print READY, wait for GO, sell, print SOLD, wait for CHECK,
    // print RESULT. Any other line in place of GO or CHECK ends the desk with 1.
    auto db = Database::open(uri);
    // The list is loaded once here and is then kept current only by the watcher handler below.
    TripListModel list;
    list.setRows(TripList::load(*db, TripList::unfiltered()));
    std::map<int, std::unique_ptr<OpenTrip>> open;
    int followed = 0;
    ChangeWatcher watcher(*db);
    // The handler refreshes the listed rows of the changed trips and follows any of them open in a
    // grid. `followed` adds up the sizes of what `followTrip` returns.
    QObject::connect(&watcher, &ChangeWatcher::tripsChanged, [&](const QList<int> &ids) {
        // As the main window and the open editors do; a failing read is no error box.
        try {
            list.applyChanges(ids, TripList::loadTrips(*db, TripList::unfiltered(), ids));
            for (int id : ids) {
                const auto it = open.find(id);
                if (it != open.end())
                    followed += int(Sale::followTrip(*db, it->second->g, id, {}).size());
            }
        } catch (const DbError &) {
        }
    });
    // The handler is connected before the watcher starts, so the first change it reports already
    // has somewhere to go.
    watcher.start();
    // A snapshot of the list's trip IDs at start; sales pick only among these.
    std::vector<int> trips;
    for (const TripRow &r : list.rows())
        trips.push_back(r.id);
    say(QStringLiteral("READY %1 live=%2").arg(number).arg(watcher.isLive()));
    if (readLine() != QLatin1String("GO"))
        return 1;

    int sold = 0, taken = 0, errors = 0;
    QStringList errorTexts;
    std::vector<double> saleMs;
    // A seed per desk number gives each desk a different but repeatable sequence of picks.
    QRandomGenerator rng(quint32(1000 + number));
    while (sold < kSalesPerDesk) {
        QCoreApplication::processEvents(); // live updates arrive between cashier actions
        const int trip = trips[size_t(rng.bounded(int(trips.size())))];
        // `open[trip]` inserts an empty pointer on first use. The trip is opened lazily just
        // below, and after an error the pointer is reset so the next pick opens it again.
        auto &o = open[trip];
        try {
            if (!o)
                o = openTrip(*db, trip);
            // A place the grid shows free, as a cashier picks it.
            std::vector<int> free;
            // Grid rows are numbered from 1 to `rowCount`.
            for (int r = 1; r <= o->g.rowCount(); ++r) {
                const Sale::SeatRow &s = o->g.row(r);
                if (!s.sold && s.text[Sale::ColPassenger].isEmpty() && !s.marked)
                    free.push_back(r);
            }
            // A full trip yields no sale on this pass, and `sold` does not advance.
            if (free.empty())
                continue;
            const int r = free[size_t(rng.bounded(int(free.size())))];
            o->g.setText(r, Sale::ColPassenger, QStringLiteral("Пассажир %1-%2").arg(number).arg(sold));
            QElapsedTimer t;
            t.start();
            // Only the sale call itself is timed, not the search for a free place.
            const Sale::SellResult result =
                Sale::sell(*db, o->h, o->g, r, 500, QDate::currentDate());
            saleMs.push_back(double(t.nsecsElapsed()) / 1e6);
            // The cashier's "Данное место уже занято!": a warning, the other sale shown.
            if (result.outcome == Sale::SellResult::Taken)
                ++taken;
            else if (result.save.outcome == Sale::SaveResult::Saved)
                ++sold;
            else
                ++errors;
        } catch (const DbError &e) {
            // What the application's error handler would show in a box.
            ++errors;
            errorTexts << e.message();
            o.reset(); // the cashier opens the trip again
        }
    }
    say(QStringLiteral("SOLD %1").arg(number));
    if (readLine() != QLatin1String("CHECK"))
        return 1;
    // Every desk has finished: the last changes arrive by themselves.
    idle(1500);
    int mismatches = 0;
    // For each open trip, it counts tickets with a non-empty buyer and tickets with a purchase
    // time, to compare with the list's occupied and sold counts.
    Statement recount(*db, QStringLiteral(
                               "SELECT Рейсы.ID, (SELECT count(*) FROM Билеты WHERE Рейс_ID = Рейсы.ID "
                               "AND Покупатель <> ''), (SELECT count(*) FROM Билеты WHERE Рейс_ID = Рейсы.ID "
                               "AND Куплено IS NOT NULL) FROM Рейсы WHERE Архив IS NOT TRUE ORDER BY Рейсы.ID"));
    recount.exec();
    int listed = 0;
    while (recount.next()) {
        ++listed;
        // A trip missing from the list (`rowOfTrip` gives a negative row) counts as a mismatch.
        const int row = list.rowOfTrip(recount.value(0).toInt());
        if (row < 0 || list.row(row).occupied != recount.value(1).toInt()
            || list.row(row).sold != recount.value(2).toInt())
            ++mismatches;
    }
    // Rows in the list beyond those recounted add one more mismatch.
    if (listed != list.rowCount())
        ++mismatches;
    // The open grids against a fresh opening of their trips.
    int gridMismatches = 0;
    // Every open grid is compared, row by row on text and sold state, with a freshly opened copy
    // of its trip.
    for (const auto &[id, o] : open) {
        if (!o)
            continue;
        const std::unique_ptr<OpenTrip> fresh = openTrip(*db, id);
        for (int r = 1; r <= o->g.rowCount(); ++r) {
            if (o->g.row(r).text != fresh->g.row(r).text || o->g.row(r).sold != fresh->g.row(r).sold)
                ++gridMismatches;
        }
    }
    // Space-separated `key=value` fields that `desks` sums. The first error text comes last and
    // may contain spaces, but the parser ignores fields it does not know.
    say(QStringLiteral("RESULT desk=%1 sold=%2 taken=%3 errors=%4 listMismatches=%5 gridRowsBehind=%6 "
                       "followedRows=%7 live=%8 saleMedianMs=%9 saleWorstMs=%10 %11")
            .arg(number)
            .arg(sold)
            .arg(taken)
            .arg(errors)
            .arg(mismatches)
            .arg(gridMismatches)
            .arg(followed)
            .arg(watcher.isLive())
            .arg(median(saleMs), 0, 'f', 1)
            .arg(worst(saleMs), 0, 'f', 1)
            .arg(errorTexts.isEmpty() ? QString() : QStringLiteral("first error: ") + errorTexts.first()));
    return 0;
}

// Refuses a database that already holds the schema. Otherwise it creates the schema and 20 trips
// of 200 places, and drops that connection at the end of the block before the children start.
int desks(const QString &uri, const QString &program)
{
    {
        auto db = Database::openForCreation(uri);
        if (Schema::isRovanexDatabase(*db)) {
            say(QStringLiteral("(d) %1 is not empty: give an empty database").arg(uri));
            return 1;
        }
        Schema::create(*db);
        addTrips(*db, kSharedTrips, 200, 20); // room for every sale and for misses
    }
    QElapsedTimer wall;
    wall.start();
    std::vector<std::unique_ptr<QProcess>> children;
    // Each child is this same program started with `--desk i --postgres uri`, its standard error
    // passed through.
    for (int i = 0; i < kDesks; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, {QStringLiteral("--desk"), QString::number(i), QStringLiteral("--postgres"), uri});
        children.push_back(std::move(p));
    }
    // Reads one line from each child in turn, waiting up to ten minutes per read. A timeout
    // returns an empty list, and a line not starting with `word` returns just that line, so the
    // caller prints what arrived. The caller treats any size other than `kDesks` as failure.
    auto waitAll = [&](const char *word) {
        QStringList lines;
        for (auto &p : children) {
            while (!p->canReadLine()) {
                if (!p->waitForReadyRead(600000))
                    return QStringList();
            }
            const QString line = QString::fromUtf8(p->readLine()).trimmed();
            if (!line.startsWith(QLatin1String(word)))
                return QStringList{line};
            lines << line;
        }
        return lines;
    };
    const QStringList ready = waitAll("READY");
    if (ready.size() != kDesks) {
        say(QStringLiteral("(d) a workstation did not start: %1").arg(ready.join(u' ')));
        return 1;
    }
    // The selling time runs from just before the first GO until every SOLD has been read.
    QElapsedTimer selling;
    selling.start();
    for (auto &p : children) {
        p->write("GO\n");
        p->waitForBytesWritten(5000);
    }
    if (waitAll("SOLD").size() != kDesks) {
        say(QStringLiteral("(d) a workstation did not finish"));
        return 1;
    }
    const double sellingSeconds = double(selling.elapsed()) / 1000.0;
    // CHECK goes out only after every desk has reported SOLD, so no desk recounts while another is
    // still selling.
    for (auto &p : children) {
        p->write("CHECK\n");
        p->waitForBytesWritten(5000);
    }
    const QStringList results = waitAll("RESULT");
    for (auto &p : children)
        p->waitForFinished(60000);
    for (const QString &r : results)
        say(QStringLiteral("(d)   ") + r);

    auto db = Database::open(uri);
    // Trip and place pairs that carry more than one sold ticket.
    const int doubles = scalar(*db, QStringLiteral("SELECT count(*) FROM (SELECT Рейс_ID, Место FROM Билеты "
                                                   "WHERE Куплено IS NOT NULL GROUP BY Рейс_ID, Место "
                                                   "HAVING count(*) > 1) AS d"));
    // Non-null ticket numbers minus distinct ones. For example, five numbers with one repeated
    // give 1.
    const int numbers = scalar(*db, QStringLiteral("SELECT count(*) - count(DISTINCT N_Пасад_Билет) FROM Билеты "
                                                   "WHERE N_Пасад_Билет IS NOT NULL"));
    const int soldTotal = scalar(*db, QStringLiteral("SELECT count(*) FROM Билеты WHERE Куплено IS NOT NULL"));
    // Trips whose stored sold count differs from a count of their sold tickets.
    const int storedCounts = scalar(*db, QStringLiteral(
                                             "SELECT count(*) FROM Рейсы WHERE Продано <> (SELECT count(*) FROM "
                                             "Билеты WHERE Рейс_ID = Рейсы.ID AND Куплено IS NOT NULL)"));
    int errors = 0, mismatches = 0, behind = 0, taken = 0;
    for (const QString &r : results) {
        for (const QString &field : r.split(u' ')) {
            // The text after the first `=` of each field.
            const QString value = field.section(u'=', 1);
            if (field.startsWith(QLatin1String("errors=")))
                errors += value.toInt();
            else if (field.startsWith(QLatin1String("listMismatches=")))
                mismatches += value.toInt();
            else if (field.startsWith(QLatin1String("gridRowsBehind=")))
                behind += value.toInt();
            else if (field.startsWith(QLatin1String("taken=")))
                taken += value.toInt();
        }
    }
    say(QStringLiteral("(d) PostgreSQL, %1 workstations x %2 sales on %3 shared trips in %4 s: sold %5, "
                       "double sales %6, duplicate ticket numbers %7, error boxes %8, \"место уже занято\" "
                       "warnings %9, lists differing from a recount %10, trip counts differing %11, "
                       "open grid rows behind %12 (total run %13 s)")
            .arg(kDesks)
            .arg(kSalesPerDesk)
            .arg(kSharedTrips)
            .arg(sellingSeconds, 0, 'f', 1)
            .arg(soldTotal)
            .arg(doubles)
            .arg(numbers)
            .arg(errors)
            .arg(taken)
            .arg(mismatches)
            .arg(storedCounts)
            .arg(behind)
            .arg(double(wall.elapsed()) / 1000.0, 0, 'f', 1));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Windows can then be made without a display unless the caller has set a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Returns the word after `name`. An index above 0 skips the program name; a missing name or a
    // missing value gives an empty string.
    auto option = [&](const QString &name) {
        const int i = int(args.indexOf(name));
        return i > 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };
    const QString list = option(QStringLiteral("--list"));
    const QString pg = option(QStringLiteral("--postgres"));
    const QString desksUri = option(QStringLiteral("--desks"));
    // Child mode is checked first: the desk number comes with `--desk` and the database with
    // `--postgres`.
    if (!option(QStringLiteral("--desk")).isEmpty())
        return desk(pg, option(QStringLiteral("--desk")).toInt());
    if (args.contains(QStringLiteral("--help")) || (list.isEmpty() && pg.isEmpty() && desksUri.isEmpty())) {
        std::fputs("usage: rovanex_live_bench [--list PATH] [--postgres URI] [--desks URI]\n"
                   "                          [--changes N] [--runs N] [--idle SECONDS] [--only a|b]\n"
                   "  --list PATH     an SQLite register (rovanex_bench --keep PATH): (a) (b) (c);\n"
                   "                  sales are added to it, use a copy of your own\n"
                   "  --postgres URI  a PostgreSQL register (rovanex_bench --postgres URI): the same\n"
                   "  --desks URI     an empty PostgreSQL database: (d), 8 selling workstations\n"
                   "  --changes N     changes timed for (a) (default 100)\n"
                   "  --runs N        runs of (b) (default 200)\n"
                   "  --idle SECONDS  length of (c) (default 10)\n"
                   "  --only a|b      only (a) with (c), or only (b)\n",
                   stderr);
        return 2;
    }
    // A missing option gives the fallback; a non-numeric value gives 0.
    auto number = [&](const QString &name, int fallback) {
        const QString v = option(name);
        return v.isEmpty() ? fallback : v.toInt();
    };
    const int changes = number(QStringLiteral("--changes"), 100);
    const int runs = number(QStringLiteral("--runs"), 200);
    const int idleMs = number(QStringLiteral("--idle"), 10) * 1000;
    try {
        const QString only = option(QStringLiteral("--only"));
        // SQLite goes first, then PostgreSQL. For each engine, (b) runs before (a) and (c).
        for (const auto &[location, engine] : {std::pair{list, QStringLiteral("SQLite")},
                                               std::pair{pg, QStringLiteral("PostgreSQL")}}) {
            if (location.isEmpty())
                continue;
            if (only.isEmpty() || only == u"b")
                applyCost(location, runs, engine);
            if (only.isEmpty() || only == u"a")
                latencyAndIdle(location, changes, idleMs, engine);
        }
        // (d) runs last, and its result becomes the exit code.
        if (!desksUri.isEmpty())
            return desks(desksUri, app.applicationFilePath());
    } catch (const DbError &e) {
        say(QStringLiteral("error: %1").arg(e.message()));
        return 1;
    }
    return 0;
}
