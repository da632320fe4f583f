// Times the reports on a register of a bus station's real size, with medians:
//   (1) the shift report window rebuilt for a day with 6,000 sales and 200 returns at
//       one sale point (the grid filled and sized, the two lines written);
//   (2) the summary of 1,000 selected trips, built and written as .xlsx;
//   (3) the boarding list of a 60-seat trip, built and written as .xlsx;
//   (4) the X report of a cash shift that took that day's sales, counted as the shift
//       report counts them (and checked against it), and the shift check every sale makes;
// and, for comparison, the control list and the trip statement of that trip.
//
// It needs a register made by rovanex_bench (--keep PATH, or --postgres URI) and adds
// to it, once, what it measures: a sale point with that day's sales and a 60-seat trip.
// On SQLite give it a copy of a shared file: it writes.

#include "db/database.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "register/tmainform.h"
#include "reports/reporterror.h"
#include "reports/shiftreportmodel.h"
#include "reports/tdayreportformbtn.h"
#include "reports/tripreports.h"
#include "reports/xlsxfile.h"
#include "reports/shiftreport.h"
#include "shifts/shifts.h"
#include "benchsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Adds a measured sale point, day and 60-seat trip to a generated register once, then times the
// station's reports on it and prints their medians. main parses the options into a location, a run
// count and an optional output folder, refuses registers of under 100,000 trips, calls prepare,
// and sets up a main form whose fee fields the summary report and the shift totals read, plus the
// day report form set to the measured point. Each run rebuilds the shift report by changing the
// form's date, takes the X report totals and checks them against ShiftReport::build, times the
// pre-sale shift check, and builds and writes four workbooks through one timing helper. Database
// and report errors end with status 1, bad options with status 2.
const char kUsage[] =
    "usage: rovanex_reports_bench (--db PATH | --postgres URI) [--runs N] [--out DIR]\n"
    "  --db PATH        an SQLite register made by rovanex_bench --keep (it is written to:\n"
    "                   use a copy of a shared file)\n"
    "  --postgres URI   a PostgreSQL register made by rovanex_bench --postgres\n"
    "  --runs N         timed runs of each report (default 7)\n"
    "  --out DIR        keep one workbook of each report in DIR\n";

// The sales are dated this day, their trips depart the next day, and the returns and the cash
// shift fall on it.
const QDate kShiftDay(2031, 1, 15);
// prepare looks this name up to tell whether the measured data is already in the register, so it
// must stay the same between runs.
const QString kPoint = QStringLiteral("Касса замеров");

// Returns the first column of the first row, or 0 when there is no row; a max() over an empty
// table gives Null, which also ends up as 0 through toLongLong.
qint64 scalar(Database &db, const QString &sql)
{
    Statement q(db, sql);
    q.exec();
    return q.next() ? q.value(0).toLongLong() : 0;
}

// What the timed reports need from prepare: the trip the boarding list, control list and trip
// statement are built for, and the trip IDs the summary covers.
struct Prepared
{
    int bigTrip = 0;
    QList<int> selected;
};

// Adds the measured day and trip unless an earlier run did.
Prepared prepare(Database &db)
{
    Prepared p;
    // The sale point's presence stands for everything prepare adds, since all of it is committed
    // in one transaction below.
    Statement existing(db, QStringLiteral("SELECT ID FROM ТочкиПродаж WHERE Точка = :Точка"));
    existing.bind(QStringLiteral("Точка"), kPoint).exec();
    if (!existing.next()) {
        std::fprintf(stderr, "  adding a day with 6,000 sales and a 60-seat trip...\n");
        // Either every row below is kept or, if a statement throws before commit, none is, so a
        // failed run leaves no half-built day behind.
        Database::Transaction tx(db);
        Statement point(db, QStringLiteral("INSERT INTO ТочкиПродаж (Точка) VALUES (:Точка)"));
        point.bind(QStringLiteral("Точка"), kPoint).exec();
        // The new row's ID is read back as the table's highest ID; the same pattern follows for
        // the vehicle type, vehicle, driver, trips and tickets.
        const int pointId = int(scalar(db, QStringLiteral("SELECT max(ID) FROM ТочкиПродаж")));
        Statement type(db, QStringLiteral("INSERT INTO ТС (ТипТС, Мест, БезМест) VALUES "
                                          "('Неоплан 60', 60, 4)"));
        type.exec();
        const int typeId = int(scalar(db, QStringLiteral("SELECT max(ID) FROM ТС")));
        Statement vehicle(db, QStringLiteral("INSERT INTO Транспорт (Марка, Номер, ТС_ID) VALUES "
                                             "('Неоплан N116', 'Н600НН 71', :ТС_ID)"));
        vehicle.bind(QStringLiteral("ТС_ID"), typeId).exec();
        const int vehicleId = int(scalar(db, QStringLiteral("SELECT max(ID) FROM Транспорт")));
        Statement driver(db, QStringLiteral("INSERT INTO Водители (Транспорт_ID, Водитель) VALUES "
                                            "(:Транспорт_ID, 'Громов Г. Г.')"));
        driver.bind(QStringLiteral("Транспорт_ID"), vehicleId).exec();
        const int driverId = int(scalar(db, QStringLiteral("SELECT max(ID) FROM Водители")));

        // Prepared once and re-bound for each of the 101 trips the loop below inserts.
        Statement trip(db, QStringLiteral(
                               "INSERT INTO Рейсы (Расписание_ID, ДатаВремя, СтОтправления, "
                               "СтНазначения, НазвРейса, TC_ID, Транспорт_ID, Водитель_ID, "
                               "ПутевойЛист, Автор_ID) VALUES (0, :ДатаВремя, 'Тула', 'Москва', "
                               "'Тула — Москва', :TC_ID, :Транспорт_ID, :Водитель_ID, '777', 1)"));
        Statement ticket(db, QStringLiteral(
                                 "INSERT INTO Билеты (Рейс_ID, Место, Точка_ID, Покупатель, "
                                 "Телефон, N_Пасад_Билет, Стоимость, N_Багаж_Билет, Багаж, "
                                 "Предварит, Куплено, Примечание, DocNum) VALUES (:Рейс_ID, "
                                 ":Место, :Точка_ID, :Покупатель, '+7 910 000-00-00', :N, 450, "
                                 ":NB, :Багаж, :Предварит, :Куплено, :Примечание, "
                                 "'7000 № 00000001')"));
        // Every return is for the full 450 and pays back 382.5.
        Statement giveBack(db, QStringLiteral(
                                   "INSERT INTO Возвраты (Билет_ID, ДатаВремяВозврата, "
                                   "СуммаПокупки, СуммаВозврата) VALUES (:Билет_ID, :Когда, 450, "
                                   "382.5)"));
        // A null QVariant of string type, so the baggage number is bound as a typed Null rather
        // than an untyped one.
        const QVariant nullText{QMetaType::fromType<QString>()};
        // Each ticket gets the next number after this, so the numbers are distinct within the
        // added day.
        int number = 90000000;
        // 6,000 sales on 100 trips of 60 seats, and the trip measured alone.
        for (int t = 0; t <= 100; ++t) {
            // Departure hours cycle through 6 + t % 16, e.g. trip 17 leaves at 7:00; trips 0 to 99
            // carry the day's sales and trip 100 is the measured one.
            trip.bind(QStringLiteral("ДатаВремя"), QDateTime(kShiftDay.addDays(1), QTime(6 + t % 16, 0)))
                .bind(QStringLiteral("TC_ID"), typeId)
                .bind(QStringLiteral("Транспорт_ID"), vehicleId)
                .bind(QStringLiteral("Водитель_ID"), driverId)
                .exec();
            const int tripId = int(scalar(db, QStringLiteral("SELECT max(ID) FROM Рейсы")));
            // The measured trip is the last one inserted, which is why a later run can find it
            // again as the highest trip ID.
            if (t == 100)
                p.bigTrip = tripId;
            for (int seat = 1; seat <= 60; ++seat) {
                // Seats 6, 12, ..., 60 stay free, ten in all, so the measured trip holds 50
                // tickets.
                if (t == 100 && seat % 6 == 0)
                    continue; // a few free seats on the measured trip
                // Seats 7, 14, ..., 56 carry baggage at 120 with a baggage number; every fifth
                // seat is pre-sold and every third has a note.
                const bool baggage = seat % 7 == 0;
                ++number;
                ticket.bind(QStringLiteral("Рейс_ID"), tripId)
                    .bind(QStringLiteral("Место"), seat)
                    .bind(QStringLiteral("Точка_ID"), pointId)
                    .bind(QStringLiteral("Покупатель"),
                          QStringLiteral("Пассажир %1-%2").arg(t).arg(seat))
                    .bind(QStringLiteral("N"), QString::number(number))
                    .bind(QStringLiteral("NB"), baggage ? QVariant(QString::number(number)) : nullText)
                    .bind(QStringLiteral("Багаж"), baggage ? 120.0 : 0.0)
                    .bind(QStringLiteral("Предварит"), seat % 5 == 0)
                    .bind(QStringLiteral("Куплено"), kShiftDay)
                    .bind(QStringLiteral("Примечание"), seat % 3 == 0 ? QStringLiteral("Серпухов")
                                                                      : QString())
                    .exec();
                // Seats 30 and 60 of each of the 100 sale trips are returned: 2 × 100 = 200
                // returns against 100 × 60 = 6,000 sales.
                if (t < 100 && seat % 30 == 0) {
                    // The ticket just inserted is the one with the highest ID, so the return
                    // refers to it.
                    giveBack.bind(QStringLiteral("Билет_ID"),
                                  scalar(db, QStringLiteral("SELECT max(ID) FROM Билеты")))
                        .bind(QStringLiteral("Когда"), QDateTime(kShiftDay, QTime(15, 0)))
                        .exec();
                }
            }
        }
        tx.commit();
    } else {
        // Relies on nothing having been added to Рейсы since the earlier run, as the measured trip
        // was its last trip.
        p.bigTrip = int(scalar(db, QStringLiteral("SELECT max(ID) FROM Рейсы")));
    }
    // Every hundredth trip of the register: 1,000 trips across all of it.
    for (int id = 1; p.selected.size() < 1000; id += 100)
        p.selected << id;
    return p;
}

QString ms(double v)
{
    // Two decimals below 10 ms, one above: 3.456 gives "3.46 ms" and 123.44 gives "123.4 ms".
    return QString::number(v, 'f', v < 10 ? 2 : 1) + QStringLiteral(" ms");
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString location, out;
    int runs = 7;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const QString value = i + 1 < args.size() ? args.at(i + 1) : QString();
        // Every option takes the following argument as its value; a missing value, an unknown
        // option or a run count that is not positive prints the usage and exits with status 2.
        if ((a == u"--db" || a == u"--postgres") && !value.isEmpty()) {
            location = value;
            ++i;
        } else if (a == u"--runs" && value.toInt() > 0) {
            runs = value.toInt();
            ++i;
        } else if (a == u"--out" && !value.isEmpty()) {
            out = value;
            ++i;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    // --db and --postgres both fill the same location, and Database::open is handed it whichever
    // was given.
    if (location.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        std::unique_ptr<Database> db = Database::open(location);
        const qint64 trips = scalar(*db, QStringLiteral("SELECT count(*) FROM Рейсы"));
        // Too small a register would make the medians meaningless, so the program stops here with
        // status 1.
        if (trips < 100000) {
            std::fprintf(stderr, "the register holds %lld trips; make one of 100,000 with "
                                 "rovanex_bench first\n", trips);
            return 1;
        }
        // Runs before any form exists, so the shift report and the trip reports see the measured
        // day and trip.
        const Prepared p = prepare(*db);
        say(QStringLiteral("%1: %2 trips, %3 tickets")
                .arg(db->dialect().engineName())
                .arg(trips)
                .arg(scalar(*db, QStringLiteral("SELECT count(*) FROM Билеты"))));

        TMainForm main;
        main.setDatabase(db.get());
        // The summary report reads these fields through the lambdas below, and the shift totals
        // get them through fees.
        main.beforeField()->setText(QStringLiteral("50,00"));
        main.assuranceField()->setText(QStringLiteral("12,50"));
        TDayReportFormBtn form(&main);
        form.setup(db.get(), &main);
        form.show();
        // Points the day report at the measured sale point, so changing its date lists that
        // point's sales.
        form.DaySellPlace->setCurrentText(kPoint);

        // A cash shift at the measured point over the measured day (opened once).
        const QDateTime evening(kShiftDay, QTime(22, 0));
        const Shifts::FeeTexts fees{main.beforeField()->text(), main.assuranceField()->text()};
        // Opened once per program start at 6:00 on the measured day; every run takes its totals at
        // 22:00 the same evening.
        const Shifts::Shift cashShift =
            Shifts::open(*db, kPoint, 1, Money(), QDateTime(kShiftDay, QTime(6, 0))).shift;

        QTemporaryDir tmp;
        std::vector<double> shift, summary, board, control, statement, xReport, saleCheck;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer t;
            // Going to a day without sales first makes the next date a real change, so each run
            // rebuilds the report from an empty grid.
            form.DayDate->setDate(kShiftDay.addDays(-1000)); // an empty day in between
            t.start();
            form.DayDate->setDate(kShiftDay);
            // Only the synchronous work the date change sets off is timed: filling and sizing the
            // grid and writing the two lines.
            shift.push_back(double(t.nsecsElapsed()) / 1e6);
            // A short grid means the report missed sales; thrown as DbError so the same handler
            // reports it and exits with 1.
            if (form.model()->rowCount() < 6000)
                throw DbError(QStringLiteral("the shift report lists %1 rows")
                                  .arg(form.model()->rowCount()));

            {
                QElapsedTimer w;
                w.start();
                const Shifts::Totals x = Shifts::totals(*db, cashShift, fees, evening);
                xReport.push_back(double(w.nsecsElapsed()) / 1e6);
                // Built after the timer is read, so it serves only as the reference for the check
                // and is not part of the X report's time.
                const ShiftReport::Result day = ShiftReport::build(*db, kShiftDay, kPoint, fees.presale);
                // Both are compared as Money, the shift report's double total being converted
                // first, so any difference stops the program.
                if (x.sales() != Money::fromDouble(day.salesTotal))
                    throw DbError(QStringLiteral("the X report's sales %1 differ from the shift "
                                                 "report's %2")
                                      .arg(x.sales().toString(), Money::fromDouble(day.salesTotal).toString()));
                w.start();
                // Measured after the totals, at the same evening time and the same point.
                Shifts::beforeSale(*db, kPoint, 1, evening);
                saleCheck.push_back(double(w.nsecsElapsed()) / 1e6);
            }
            // Times building the sheet and writing it as .xlsx together; on the first run it also
            // copies the workbook into --out, where QFile::copy leaves any file already there in
            // place.
            auto timed = [&](std::vector<double> &into, const QString &name, auto make) {
                QElapsedTimer w;
                w.start();
                const Reports::Sheet sheet = make();
                Reports::writeXlsx(sheet, tmp.filePath(name));
                into.push_back(double(w.nsecsElapsed()) / 1e6);
                if (!out.isEmpty() && run == 0)
                    QFile::copy(tmp.filePath(name), QDir(out).filePath(name));
            };
            // The summary covers the 1,000 trip IDs prepare picked and reads both fee fields of
            // the main form.
            timed(summary, QStringLiteral("Сводная таблица.xlsx"), [&] {
                return Reports::summaryReport(
                           *db, p.selected, [&] { return main.beforeField()->text(); },
                           [&] { return main.assuranceField()->text(); })
                    .sheet;
            });
            timed(board, QStringLiteral("Посадочная ведомость.xlsx"),
                  [&] { return Reports::boardingList(*db, p.bigTrip); });
            timed(control, QStringLiteral("Контрольная ведомость.xlsx"), [&] {
                return Reports::controlList(*db, p.bigTrip,
                                            {QStringLiteral("Серпухов"), QStringLiteral("Чехов")});
            });
            timed(statement, QStringLiteral("Ведомость.xlsx"), [&] {
                // Dated with the current date, so the statement's date differs from day to day
                // while its contents stay the same.
                return Reports::tripStatement(*db, p.bigTrip, 1, QDate::currentDate());
            });
        }
        // Every series holds exactly runs values, as each run adds one value to each of them.
        say(QStringLiteral("medians of %1 runs:").arg(runs));
        say(QStringLiteral("  (1) shift report, %1 rows (6,000 sales):  %2   (target < 300 ms)")
                .arg(form.model()->rowCount())
                .arg(ms(median(shift))));
        say(QStringLiteral("  (2) summary of 1,000 trips to .xlsx:      %1   (target < 2000 ms)")
                .arg(ms(median(summary))));
        say(QStringLiteral("  (3) boarding list, 60 seats, to .xlsx:    %1   (target < 200 ms)")
                .arg(ms(median(board))));
        say(QStringLiteral("      control list, 60 seats, to .xlsx:     %1").arg(ms(median(control))));
        say(QStringLiteral("      trip statement, 64 places, to .xlsx:  %1")
                .arg(ms(median(statement))));
        say(QStringLiteral("  (4) X report of that day's shift:         %1   (equal to the shift report)")
                .arg(ms(median(xReport))));
        say(QStringLiteral("      shift check before a sale:            %1").arg(ms(median(saleCheck))));
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    } catch (const Reports::ReportError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
