// Times the trip filter on a register of a bus station's real size: the list as the
// main window fills it (TripList::load) with each criterion alone, with all of them
// together, and the six lists the filter dialog reloads at each opening.
//
// Each filtered run alternates with an unfiltered one (which goes first alternates too);
// reported per criterion: rows listed, the median of each, and the median of the per-run
// ratios filtered/unfiltered with their spread. The target is every filtered median
// under 300 ms.
//
// usage: rovanex_filter_bench [--db PATH] [--runs N]
//   PATH: a register made with "rovanex_bench --keep PATH" (default /work/bench-100k.db;
//   it is only read).

#include "db/database.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "register/tripfilter.h"
#include "register/triplist.h"
#include "benchsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QString first(Database &db, const QString &sql)
{
    Statement q(db, sql);
    q.exec();
    return q.next() ? q.value(0).toString() : QString();
}

// Starts the clock before `run` is called, so the figure covers the whole load, including building
// the returned list. The row count goes out through `rows`, and the return value is the elapsed
// time in milliseconds (nanoseconds divided by 1e6).
double timed(const std::function<size_t()> &run, size_t *rows)
{
    QElapsedTimer t;
    t.start();
    *rows = run();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString path = QStringLiteral("/work/bench-100k.db");
    // An odd default means `median` picks one middle run instead of averaging two.
    int runs = 9;
    const QStringList args = app.arguments();
    // Options are read as name/value pairs, so a trailing name with no value is ignored, and an
    // unknown name is skipped together with the word after it. "--runs 0" and a non-numeric count
    // both become 1 through `std::max`.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == u"--db")
            path = args.at(i + 1);
        else if (args.at(i) == u"--runs")
            runs = std::max(1, args.at(i + 1).toInt());
    }
    try {
        // A DbError from opening the register or from any query below lands in the catch at the
        // end, which makes the exit code 2.
        auto db = Database::open(path);
        // This is the number of rows, not the largest ID. It also sets the number bounds of the
        // first and the combined cases.
        const int trips = first(*db, QStringLiteral("SELECT count(*) FROM Рейсы")).toInt();
        say(QStringLiteral("%1: %2 trips, %3 runs each").arg(path).arg(trips).arg(runs));

        // Values taken from the register itself, so every criterion selects something.
        const QDateTime createdFrom = QDateTime::fromString(
            first(*db, QStringLiteral("SELECT min(Создано) FROM Рейсы")), Qt::ISODateWithMs);
        // If the text does not parse as ISO with milliseconds, including when `first` found no
        // row, the QDateTime is invalid.
        const QDateTime createdTo = QDateTime::fromString(
            first(*db, QStringLiteral("SELECT max(Создано) FROM Рейсы")), Qt::ISODateWithMs);
        // Integer division picks the trip whose ID is half the largest ID. If no trip has that ID,
        // `first` returns a null string and `departure` is invalid.
        const QDateTime departure = QDateTime::fromString(
            first(*db, QStringLiteral("SELECT ДатаВремя FROM Рейсы WHERE ID = (SELECT max(ID) / 2 FROM Рейсы)")),
            Qt::ISODateWithMs);
        // The lowest ID of each table supplies the value, so repeated runs on the same register
        // use the same value.
        const QString login = first(*db, QStringLiteral("SELECT Логин FROM Пользователи ORDER BY ID"));
        const QString station = first(*db, QStringLiteral("SELECT СтОтправления FROM Рейсы WHERE ID = 1"));
        const QString type = first(*db, QStringLiteral("SELECT ТипТС FROM ТС ORDER BY ID"));
        const QString plate = first(*db, QStringLiteral("SELECT Номер FROM Транспорт ORDER BY ID"));
        const QString driver = first(*db, QStringLiteral("SELECT Водитель FROM Водители ORDER BY ID"));

        using TripFilter::Criteria;
        // Each case pairs a table label with its criteria. `c` is reused and reset with `c = {}`
        // between cases, so flags from one case never carry into the next.
        std::vector<std::pair<QString, Criteria>> cases;
        Criteria c;
        c.byNumber = true;
        // Integer division gives the middle half: with 100000 trips the range is 25000 to 75000.
        // With 10 trips it is 2 to 6, because `trips / 4 * 3` is `(trips / 4) * 3`.
        c.numberFrom = trips / 4;
        c.numberTo = trips / 4 * 3;
        cases.emplace_back(QStringLiteral("numbers, half of them"), c);
        c = {};
        c.byCreated = true;
        c.createdFrom = createdFrom;
        // The midpoint of the creation period: half of the span in milliseconds is added to its
        // start.
        c.createdTo = createdFrom.addMSecs(createdFrom.msecsTo(createdTo) / 2);
        cases.emplace_back(QStringLiteral("created, first half of the period"), c);
        c = {};
        c.byStatus = true;
        c.status = TripFilter::TripStatus::Active;
        cases.emplace_back(QStringLiteral("status Активный"), c);
        // There is no reset here, so `byStatus` stays set and only the status value changes from
        // the previous case.
        c.status = TripFilter::TripStatus::All;
        cases.emplace_back(QStringLiteral("status Все (no condition)"), c);
        c = {};
        c.byCreator = true;
        // The login is passed upper-cased, not as stored, and the same text labels the row.
        c.creator = login.toUpper();
        cases.emplace_back(QStringLiteral("creator %1").arg(login.toUpper()), c);
        c = {};
        c.byDeparture = true;
        // Runs from midnight of the departure day to 23:59:59 thirty days later, which is 31
        // calendar days.
        c.departureFrom = QDateTime(departure.date(), QTime(0, 0, 0));
        c.departureTo = QDateTime(departure.date().addDays(30), QTime(23, 59, 59));
        cases.emplace_back(QStringLiteral("departure, one month"), c);
        c = {};
        c.byFrom = true;
        // Three characters starting at the second one, lower-cased. A station "Тула" would give
        // "ула".
        c.from = station.mid(1, 3).toLower();
        cases.emplace_back(QStringLiteral("departure station contains \"%1\"").arg(c.from), c);
        c = {};
        c.byTo = true;
        c.to = QStringLiteral("ОВ");
        cases.emplace_back(QStringLiteral("destination station contains \"ОВ\""), c);
        c = {};
        c.byVehicleType = true;
        c.vehicleType = type.toLower();
        cases.emplace_back(QStringLiteral("vehicle type %1").arg(c.vehicleType), c);
        c = {};
        c.byVehicle = true;
        c.vehicle = plate.toLower();
        cases.emplace_back(QStringLiteral("vehicle %1").arg(c.vehicle), c);
        c = {};
        c.byDriver = true;
        c.driver = driver;
        cases.emplace_back(QStringLiteral("driver %1").arg(driver), c);
        c = {};
        // Wide bounds on five criteria at once (all numbers, the whole creation period, departures
        // across a century, any "а" in the station), so nearly every row passes and the cost of
        // combining conditions is what shows.
        c.byNumber = true;
        c.numberFrom = 1;
        c.numberTo = trips;
        c.byCreated = true;
        c.createdFrom = createdFrom;
        c.createdTo = createdTo;
        c.byStatus = true;
        c.status = TripFilter::TripStatus::Active;
        c.byDeparture = true;
        c.departureFrom = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        c.departureTo = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
        c.byFrom = true;
        c.from = QStringLiteral("а");
        cases.emplace_back(QStringLiteral("five criteria together, nearly all rows"), c);

        // Built once and reused as the baseline for every case.
        const TripList::Query unfiltered = TripList::unfiltered();
        // A factory: given a query, it returns the callable that `timed` runs, which loads the
        // list and yields its size. `q` is copied into it; `db` is captured by reference and stays
        // open for the whole try block.
        auto load = [&db](const TripList::Query &q) { return [&db, q] { return TripList::load(*db, q).size(); }; };
        // Warm the engine's cache once.
        TripList::load(*db, unfiltered);

        say(QStringLiteral("| criterion | rows | filtered (median) | unfiltered (median) | "
                           "filtered/unfiltered (median, min-max) |"));
        say(QStringLiteral("|---|---|---|---|---|"));
        // The largest filtered median; it alone decides the verdict and the exit code.
        double worst = 0;
        for (const auto &[name, criteria] : cases) {
            // Building the query happens outside the timed runs, so only loading is measured.
            const TripList::Query q = TripFilter::build(db->dialect(), criteria);
            std::vector<double> f, u, ratio;
            // Both counts are overwritten on every run, so the table shows the last run's row
            // count.
            size_t rows = 0, all = 0;
            for (int r = 0; r < runs; ++r) {
                double tf, tu;
                // Odd runs load the unfiltered list first and even runs the filtered one first.
                // With 9 runs, the filtered load goes first five times.
                if (r % 2) {
                    tu = timed(load(unfiltered), &all);
                    tf = timed(load(q), &rows);
                } else {
                    tf = timed(load(q), &rows);
                    tu = timed(load(unfiltered), &all);
                }
                f.push_back(tf);
                u.push_back(tu);
                // Each ratio pairs two loads taken back to back, so a slow moment on the machine
                // tends to affect both.
                ratio.push_back(tf / tu);
            }
            worst = std::max(worst, median(f));
            say(QStringLiteral("| %1 | %2 | %3 ms | %4 ms | %5 (%6-%7) |")
                    .arg(name)
                    .arg(rows)
                    .arg(median(f), 0, 'f', 1)
                    .arg(median(u), 0, 'f', 1)
                    .arg(median(ratio), 0, 'f', 2)
                    .arg(*std::min_element(ratio.begin(), ratio.end()), 0, 'f', 2)
                    .arg(*std::max_element(ratio.begin(), ratio.end()), 0, 'f', 2));
        }

        // The dialog's lists, as "Фильтр..." reloads them.
        std::vector<double> lists;
        size_t entries = 0;
        // Each run reloads all six lists. The lambda returns their total entry count, which
        // `timed` stores in `entries`.
        for (int r = 0; r < runs; ++r)
            lists.push_back(timed(
                [&db] {
                    size_t n = 0;
                    for (auto l : {TripFilter::List::Creator, TripFilter::List::From, TripFilter::List::To,
                                   TripFilter::List::VehicleType, TripFilter::List::Vehicle,
                                   TripFilter::List::Driver})
                        n += size_t(TripFilter::entries(*db, l).size());
                    return n;
                },
                &entries));
        say(QStringLiteral("The six lists of the dialog (%1 entries): %2 ms (median)")
                .arg(entries)
                .arg(median(lists), 0, 'f', 1));
        say(QStringLiteral("Slowest filtered median: %1 ms (target: under 300 ms) — %2")
                .arg(worst, 0, 'f', 1)
                .arg(worst < 300 ? QStringLiteral("met") : QStringLiteral("NOT met")));
        // 0 when the target is met and 1 when it is not; 2 is left for database errors.
        return worst < 300 ? 0 : 1;
    } catch (const DbError &e) {
        say(e.message());
        return 2;
    }
}
