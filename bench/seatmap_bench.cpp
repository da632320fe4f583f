// rovanex_seatmap_bench: opening the seat map beside the trip editor for a 60-seat bus
// (target: under 50 ms), and redrawing one seat that changed. Offscreen, on a fresh
// SQLite file or on the PostgreSQL database given as a URI (its tables must be empty).
//
//   rovanex_seatmap_bench [RUNS] [postgresql://...]
//
// Each run closes the map, opens the trip again (so the map is out of date) and times
// the "Схема салона" command until the window has been shown and painted; the first
// opening, which also creates the window's platform resources, is reported apart.

#include "db/database.h"
#include "db/schema.h"
#include "db/statement.h"
#include "refdata/vehicletypes.h"
#include "sale/seatgridmodel.h"
#include "sale/tripeditor.h"
#include "sale/tseatmapform.h"
#include "sale/twayform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void say(const QString &s)
{
    std::fprintf(stdout, "%s\n", qPrintable(s));
    std::fflush(stdout);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

QString stats(const std::vector<double> &v)
{
    return QStringLiteral("median %1 ms, min %2, max %3 (%4 runs)")
        .arg(median(v), 0, 'f', 2)
        .arg(*std::min_element(v.begin(), v.end()), 0, 'f', 2)
        .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 2)
        .arg(v.size());
}

// A 60-seat bus with 4 places without a seat and a trip on it, a third of it sold and a
// few seats booked.
int makeTrip(Database &db)
{
    VehicleTypes::Type type{0, QStringLiteral("Большой автобус 60"), 60, 4, QString()};
    VehicleTypes::save(db, type);
    db.execRaw(QStringLiteral("INSERT INTO ТочкиПродаж (Точка, Умолчание) VALUES ('Касса', TRUE)"));
    Statement v(db, QStringLiteral("INSERT INTO Транспорт (Марка, Номер, ТС_ID, Описание) "
                                   "VALUES ('Бенч', 'Б001ББ 71', :ТС_ID, '')"));
    v.bind(QStringLiteral("ТС_ID"), type.id).exec();
    Statement d(db, QStringLiteral("INSERT INTO Водители (Транспорт_ID, Водитель, Связь) "
                                   "SELECT ID, 'Водитель Бенч', '' FROM Транспорт WHERE Номер = 'Б001ББ 71'"));
    d.exec();
    Sale::Header h;
    h.date = QDate::currentDate().addDays(1);
    h.time = QTime(8, 0);
    h.from = QStringLiteral("Тула");
    h.to = QStringLiteral("Москва");
    h.route = QStringLiteral("Тула — Москва");
    h.plate = QStringLiteral("Б001ББ 71");
    h.driver = QStringLiteral("Водитель Бенч");
    Sale::SeatGrid g;
    Sale::layoutGrid(db, g, 60, 4, QString(), h.route);
    for (int r = 1; r <= 64; r += 3) {
        g.setText(r, Sale::ColPassenger, QStringLiteral("Пассажир %1").arg(r));
        g.row(r).sold = r % 2 == 1;
        g.setText(r, Sale::ColSalePoint, QStringLiteral("Касса"));
        if (g.row(r).sold)
            g.setText(r, Sale::ColSaleDate, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        g.mark(r);
    }
    Sale::saveTrip(db, h, g);
    return h.wayId;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = args.size() > 1 ? std::max(3, args.at(1).toInt()) : 31;
    QTemporaryDir dir;
    const QString location = args.size() > 2 ? args.at(2) : dir.filePath(QStringLiteral("bench.db"));
    QString message;
    if (!Schema::createAt(location, false, &message)) {
        say(message);
        return 1;
    }
    auto db = Database::open(location);
    const int trip = makeTrip(*db);
    say(QStringLiteral("%1, trip %2: 60 seats, 4 without a seat").arg(db->dialect().engineName()).arg(trip));

    TWayForm way;
    way.setDatabase(db.get());
    way.openExisting(trip);
    way.show();
    QCoreApplication::processEvents();
    TSeatMapForm *map = way.seatMapForm();

    auto openOnce = [&] {
        map->close();
        way.openExisting(trip); // the map is now out of date
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        way.SeatMapBtnClick();
        QCoreApplication::processEvents(); // shown, laid out and painted
        return double(t.nsecsElapsed()) / 1e6;
    };
    const double first = openOnce();
    std::vector<double> open;
    for (int i = 0; i < runs; ++i)
        open.push_back(openOnce());
    if (!map->seatButton(60) || !map->seatButton(64)) {
        say(QStringLiteral("the map does not show 64 places"));
        return 1;
    }

    // One seat changed in the grid, as a reload or a live update hands it to the model:
    // the seat's new state reaches the screen.
    std::vector<double> redraw;
    for (int i = 0; i < runs; ++i) {
        Sale::SeatRow &row = way.grid().row(30);
        row.text[Sale::ColPassenger] = i % 2 ? QStringLiteral("Иванов") : QString();
        QElapsedTimer t;
        t.start();
        way.gridModel()->updateRows(30, 30);
        map->seatButton(30)->repaint();
        redraw.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    say(QStringLiteral("first opening: %1 ms").arg(first, 0, 'f', 2));
    say(QStringLiteral("opening the map (built anew, shown, painted): %1").arg(stats(open)));
    say(QStringLiteral("one changed seat redrawn: %1").arg(stats(redraw)));
    say(median(open) < 50 ? QStringLiteral("target met: under 50 ms")
                          : QStringLiteral("TARGET MISSED: 50 ms"));
    return median(open) < 50 ? 0 : 1;
}
