// Times the three cashier actions of the trip editor that must feel instant, each run
// several times on a register of real size, with medians:
//   (1) the commit of a 1,000-place trip with every row marked: the trip row, 1,000
//       ticket rows and the reload, in one transaction (first save: inserts; next: updates);
//   (2) the sale of one seat on a 60-seat trip: the place check, a ticket number from the
//       counter, the save with the seat guard, the reload;
//   (3) opening a 60-seat trip in the trip editor, the window painted.
// It writes into the database it is given (a trip of 1,000 places, a trip of 60): give it
// a copy of the benchmark register, never a working database.

#include "app/connect.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "register/tmainform.h"
#include "sale/seatgridmodel.h"
#include "sale/tripeditor.h"
#include "sale/twayform.h"
#include "benchsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSysInfo>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace Sale;

namespace {

// Wall time and this process's CPU time of one timed action: on a busy machine the wall
// time carries the waits for the CPU and the disk, the CPU time only the action's own work.
class Stopwatch
{
public:
    void start()
    {
        m_wall.start();
        m_cpu = cpuNow();
    }
    double wallMs() const { return m_wall.nsecsElapsed() / 1e6; }
    double cpuMs() const { return (cpuNow() - m_cpu) / 1e6; }

private:
    static qint64 cpuNow()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    QElapsedTimer m_wall;
    qint64 m_cpu = 0;
};

QString summary(const std::vector<double> &v)
{
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return QStringLiteral("median %1 ms (min %2, max %3)").arg(median(v), 0, 'f', 2).arg(*lo, 0, 'f', 2).arg(*hi, 0, 'f', 2);
}

// The runs of one figure: wall times and CPU times.
struct Figure
{
    std::vector<double> wall, cpu;
    void add(double wallMs, double cpuMs)
    {
        wall.push_back(wallMs);
        cpu.push_back(cpuMs);
    }
    QString text() const
    {
        return summary(wall) + QStringLiteral("; CPU ") + summary(cpu)
               + QStringLiteral("; %1 runs").arg(wall.size());
    }
};

int insertId(Database &db, const QString &sql, const QList<QPair<QString, QVariant>> &binds)
{
    Statement q(db, sql + QStringLiteral(" RETURNING ID"));
    for (const auto &[name, value] : binds)
        q.bind(name, value);
    q.exec();
    q.next();
    return q.value(0).toInt();
}

// A vehicle type of that size, a vehicle and its driver; returns the header of a new trip.
Header vehicleOf(Database &db, const QString &plate, int places, int noPlaces)
{
    const int type = insertId(db, QStringLiteral("INSERT INTO ТС (ТипТС, Мест, БезМест) VALUES (:a, :b, :c)"),
                              {{QStringLiteral("a"), plate}, {QStringLiteral("b"), places}, {QStringLiteral("c"), noPlaces}});
    const int vehicle = insertId(db, QStringLiteral("INSERT INTO Транспорт (Марка, Номер, ТС_ID) VALUES (:a, :b, :c)"),
                                 {{QStringLiteral("a"), QStringLiteral("Замер")}, {QStringLiteral("b"), plate},
                                  {QStringLiteral("c"), type}});
    insertId(db, QStringLiteral("INSERT INTO Водители (Транспорт_ID, Водитель, Связь) VALUES (:a, :b, :c)"),
             {{QStringLiteral("a"), vehicle}, {QStringLiteral("b"), QStringLiteral("Водитель ") + plate},
              {QStringLiteral("c"), QStringLiteral("+7 900 000-00-00")}});
    Header h;
    h.date = QDate::currentDate().addDays(3);
    h.time = QTime(7, 45);
    h.from = QStringLiteral("Тула");
    h.to = QStringLiteral("Москва");
    h.route = QStringLiteral("Замер");
    h.plate = plate;
    h.driver = QStringLiteral("Водитель ") + plate;
    h.authorId = 1;
    return h;
}

const char kUsage[] =
    "usage: rovanex_sale_bench (--db PATH | --postgres URI) [--runs N]\n"
    "  --db PATH        a COPY of an SQLite register (rovanex_bench --keep makes one);\n"
    "                   trips are written into it\n"
    "  --postgres URI   a PostgreSQL register (rovanex_bench --postgres makes one)\n"
    "  --runs N         timed runs of each figure (default 9)\n";

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QStringList args = app.arguments();
    QString location;
    int runs = 9;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if ((args[i] == u"--db" || args[i] == u"--postgres") && i + 1 < args.size())
            location = args[++i];
        else if (args[i] == u"--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (location.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        // Opened as the program opens it, so an older register gets today's triggers.
        auto db = openRovanexDatabase(location);
        Statement tickets(*db, QStringLiteral("SELECT count(*) FROM Билеты"));
        tickets.exec();
        tickets.next();
        say(QStringLiteral("%1, %2 tickets in the register; %3; %4 runs each")
                .arg(db->dialect().engineName())
                .arg(tickets.value(0).toLongLong())
                .arg(QSysInfo::prettyProductName())
                .arg(runs));
        const QString tag = QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);

        // (1) a 1,000-place trip, every row marked
        {
            const Header base = vehicleOf(*db, QStringLiteral("З1000-") + tag, 990, 10);
            Figure inserts, updates;
            Stopwatch t;
            for (int run = 0; run < runs + 1; ++run) {
                Header h = base;
                SeatGrid g;
                layoutGrid(*db, g, 990, 10, QString(), h.route);
                for (int r = 1; r <= g.rowCount(); ++r) {
                    g.setText(r, ColPassenger, QStringLiteral("Пассажир %1").arg(r));
                    g.setText(r, ColPhone, QStringLiteral("+7 900 %1").arg(r));
                    g.setText(r, ColPrice, QStringLiteral("500,00"));
                    g.setText(r, ColStop, QStringLiteral("Москва"));
                    g.setText(r, ColSalePoint, g.defaultSalePoint);
                    g.mark(r);
                }
                t.start();
                const SaveResult first = commitRow(*db, h, g, 1, 500);
                const double insertMs = t.wallMs(), insertCpu = t.cpuMs();
                for (int r = 1; r <= g.rowCount(); ++r)
                    g.setText(r, ColPhone, QStringLiteral("+7 901 %1").arg(r));
                t.start();
                const SaveResult second = commitRow(*db, h, g, 1, 500);
                const double updateMs = t.wallMs(), updateCpu = t.cpuMs();
                if (first.outcome != SaveResult::Saved || second.outcome != SaveResult::Saved)
                    throw DbError(QStringLiteral("the 1,000-place save was not written"));
                if (run > 0) { // the first run warms the caches
                    inserts.add(insertMs, insertCpu);
                    updates.add(updateMs, updateCpu);
                }
            }
            say(QStringLiteral("(1) commit, 1,000 places all marked, first save (inserts): ") + inserts.text());
            say(QStringLiteral("    commit, 1,000 places all marked, next save (updates):  ") + updates.text());
        }

        // (2) the sale of one seat, 60-seat trips
        Header trip60 = vehicleOf(*db, QStringLiteral("З60-") + tag, 60, 0);
        {
            Figure sales;
            Stopwatch t;
            Header h = trip60;
            SeatGrid g;
            layoutGrid(*db, g, 60, 0, QString(), h.route);
            saveTrip(*db, h, g);
            trip60 = h;
            loadData(*db, g, h.wayId);
            // Half the trip booked, as a trip on sale looks.
            for (int r = 2; r <= 60; r += 2) {
                g.setText(r, ColPassenger, QStringLiteral("Бронь %1").arg(r));
                g.mark(r);
            }
            commitRow(*db, h, g, 2, 500);
            // The 30 free seats bound the runs of this figure.
            for (int run = 0; run < std::min(runs, 29) + 1; ++run) {
                const int r = 1 + 2 * run;
                g.setText(r, ColPassenger, QStringLiteral("Покупатель %1").arg(r));
                t.start();
                const SellResult sold = sell(*db, h, g, r, 500, QDate::currentDate());
                const double ms = t.wallMs(), cpu = t.cpuMs();
                if (sold.outcome != SellResult::Sold)
                    throw DbError(QStringLiteral("the sale was refused"));
                if (run > 0)
                    sales.add(ms, cpu);
            }
            say(QStringLiteral("(2) sale of one seat (check, number, save, reload):    ") + sales.text());
        }

        // (3) opening a 60-seat trip in the trip editor, the window painted
        {
            TMainForm main;
            main.setDatabase(db.get());
            main.setSignedInUser({1, QStringLiteral("Администратор"), QStringLiteral("1")});
            TWayForm way(&main);
            way.setDatabase(db.get());
            way.setMainForm(&main);
            way.show();
            Figure opens;
            Stopwatch t;
            for (int run = 0; run < runs + 1; ++run) {
                QCoreApplication::processEvents();
                t.start();
                way.openExisting(trip60.wayId);
                way.repaint();
                const double ms = t.wallMs(), cpu = t.cpuMs();
                if (way.gridModel()->rowCount() != 60)
                    throw DbError(QStringLiteral("the trip did not open"));
                if (run > 0)
                    opens.add(ms, cpu);
            }
            say(QStringLiteral("(3) opening a 60-seat trip in the editor, painted:     ") + opens.text());
        }
    } catch (const DbError &e) {
        std::fputs((e.message() + u'\n').toUtf8().constData(), stderr);
        return 1;
    }
    return 0;
}
