// rovanex_seatmap_bench: opening the seat map beside the trip editor for a 60-seat bus
// (target: under 50 ms), and redrawing one seat that changed. Offscreen, on a fresh
// SQLite file or on the PostgreSQL database given as a URI (its tables must be empty).
//
//   rovanex_seatmap_bench [RUNS] [postgresql://...]
//
// Two ways of opening, alternated run by run: (a) the map last showed another vehicle,
// so every seat is made anew; (b) the map last showed this trip, so the seats are only
// read again. Each run closes the map, opens the trip in the editor (the map is then out
// of date) and times the "Схема салона" command until the window has been shown and
// its seats painted. The first opening, which also creates the window's platform
// resources, is reported apart.

#include "db/database.h"
#include "db/schema.h"
#include "db/statement.h"
#include "refdata/vehicletypes.h"
#include "sale/seatgridmodel.h"
#include "sale/tripeditor.h"
#include "sale/tseatmapform.h"
#include "sale/twayform.h"
#include "benchsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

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
int makeTrip(Database &db, int seats, int noSeats, const QString &plate)
{
    VehicleTypes::Type type{0, QStringLiteral("Автобус %1").arg(seats), seats, noSeats, QString()};
    VehicleTypes::save(db, type);
    Statement v(db, QStringLiteral("INSERT INTO Транспорт (Марка, Номер, ТС_ID, Описание) "
                                   "VALUES ('Бенч', :Номер, :ТС_ID, '')"));
    v.bind(QStringLiteral("ТС_ID"), type.id).bind(QStringLiteral("Номер"), plate).exec();
    Statement d(db, QStringLiteral("INSERT INTO Водители (Транспорт_ID, Водитель, Связь) "
                                   "SELECT ID, 'Водитель Бенч', '' FROM Транспорт WHERE Номер = :Номер"));
    d.bind(QStringLiteral("Номер"), plate).exec();
    Sale::Header h;
    h.date = QDate::currentDate().addDays(1);
    h.time = QTime(8, 0);
    h.from = QStringLiteral("Тула");
    h.to = QStringLiteral("Москва");
    h.route = QStringLiteral("Тула — Москва");
    h.plate = plate;
    h.driver = QStringLiteral("Водитель Бенч");
    Sale::SeatGrid g;
    Sale::layoutGrid(db, g, seats, noSeats, QString(), h.route);
    for (int r = 1; r <= seats + noSeats; r += 3) {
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
    db->execRaw(QStringLiteral("INSERT INTO ТочкиПродаж (Точка, Умолчание) VALUES ('Касса', TRUE)"));
    const int trip = makeTrip(*db, 60, 4, QStringLiteral("Б060ББ 71"));
    const int minibus = makeTrip(*db, 18, 2, QStringLiteral("Б018ББ 71"));
    say(QStringLiteral("%1: trip %2 on a 60-seat bus with 4 places without a seat")
            .arg(db->dialect().engineName())
            .arg(trip));

    TWayForm way;
    way.setDatabase(db.get());
    way.openExisting(trip);
    way.show();
    QCoreApplication::processEvents();
    TSeatMapForm *map = way.seatMapForm();

    // Counts the paints of the last seat, to be sure a timed opening includes them.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    auto openOnce = [&](int shownBefore) {
        map->close();
        way.openExisting(shownBefore);
        way.SeatMapBtnClick();
        QCoreApplication::processEvents();
        map->close();
        way.openExisting(trip); // the map is now out of date
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        way.SeatMapBtnClick();
        QCoreApplication::processEvents(); // shown, laid out and painted
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (SeatButton *last = map->seatButton(60)) {
            // Painted within the timed span when the filter, set after, finds no paint due.
            last->installEventFilter(&counter);
            QCoreApplication::processEvents();
            last->removeEventFilter(&counter);
        }
        return ms;
    };
    const double first = openOnce(minibus);
    std::vector<double> anew, again, ratio;
    for (int i = 0; i < runs; ++i) {
        const double a = openOnce(minibus);
        const double b = openOnce(trip);
        anew.push_back(a);
        again.push_back(b);
        ratio.push_back(a / b);
    }
    if (!map->seatButton(60) || !map->seatButton(64) || map->seatButton(65)) {
        say(QStringLiteral("the map does not show the 64 places"));
        return 1;
    }
    if (counter.paints > 0)
        say(QStringLiteral("warning: %1 paints came after the timed span").arg(counter.paints));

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

    std::sort(ratio.begin(), ratio.end());
    say(QStringLiteral("first opening: %1 ms").arg(first, 0, 'f', 2));
    say(QStringLiteral("(a) opening, seats made anew: %1").arg(stats(anew)));
    say(QStringLiteral("(b) opening, seats read again: %1").arg(stats(again)));
    say(QStringLiteral("a/b per run: median %1, spread %2 to %3")
            .arg(median(ratio), 0, 'f', 2)
            .arg(ratio.front(), 0, 'f', 2)
            .arg(ratio.back(), 0, 'f', 2));
    say(QStringLiteral("one changed seat redrawn: %1").arg(stats(redraw)));
    const double worst = std::max(median(anew), median(again));
    say(worst < 50 ? QStringLiteral("target met: under 50 ms") : QStringLiteral("TARGET MISSED: 50 ms"));
    return worst < 50 ? 0 : 1;
}
