/*
 * Turns the timetable (Расписание) into the list of departures the browser shows, and turns a
 * chosen departure into a trip row. readEntries reads the filtered timetable once, sorted by time
 * of day. LoadDepartures repeats those entries over kDays days starting today, applying the day,
 * date and time filters. pick finds the Рейсы row of an entry at a given moment, clearing its
 * archive flag if it is set, or issues a new trip number with the entry's defaults. The plate
 * helpers read vehicle numbers.
 */
#include "waysbrowse.h"

#include "db/database.h"
#include "db/statement.h"

#include <algorithm>

namespace WaysBrowse {

namespace {

// One timetable row; day holds the Monday 1 … Sunday 7 code, and 0 marks an entry that runs on
// every day.
struct Entry
{
    int id = 0;
    int day = 0;
    QTime time;
    QString from;
    QString to;
    double price = 0;
};

// Drops seconds and milliseconds so times compare to the minute, e.g. 08:30:45 becomes 08:30; an
// invalid time counts as midnight.
QTime minutesOf(const QTime &t)
{
    return t.isValid() ? QTime(t.hour(), t.minute()) : QTime(0, 0);
}

QList<Entry> readEntries(Database &db, const Filter &f)
{
    // "WHERE 1=1" lets each enabled filter append its own " AND …"; the bind calls below test the
    // same flags, so a placeholder is bound only when its clause exists.
    QString sql = QStringLiteral("SELECT ID, День, ВремяОтправления, Отправление, Назначение, "
                                 "Def_Стоимость FROM Расписание WHERE 1=1");
    const Dialect &d = db.dialect();
    if (f.byWeekDay)
        sql += QStringLiteral(" AND День = :День");
    if (f.byFromStation)
        sql += QStringLiteral(" AND ") +
               d.containsIgnoringCase(QStringLiteral("Отправление"), QStringLiteral(":Откуда"));
    if (f.byToStation)
        sql += QStringLiteral(" AND ") +
               d.containsIgnoringCase(QStringLiteral("Назначение"), QStringLiteral(":Куда"));
    // Ordering by ID first is what the stable sort below relies on for ties.
    sql += QStringLiteral(" ORDER BY ID");
    Statement q(db, sql);
    if (f.byWeekDay)
        q.bind(QStringLiteral("День"), f.weekDay);
    if (f.byFromStation)
        q.bind(QStringLiteral("Откуда"), f.fromStation);
    if (f.byToStation)
        q.bind(QStringLiteral("Куда"), f.toStation);
    q.exec();
    QList<Entry> entries;
    while (q.next()) {
        entries.append({q.integer(QStringLiteral("ID")), q.integer(QStringLiteral("День")),
                        minutesOf(q.time(QStringLiteral("ВремяОтправления"))),
                        q.text(QStringLiteral("Отправление")), q.text(QStringLiteral("Назначение")),
                        q.number(QStringLiteral("Def_Стоимость"))});
    }
    // Within a day by the time of day only; the same time keeps the order of entry.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.time < b.time; });
    return entries;
}

} // namespace

int dayCode(const QDate &date)
{
    return date.dayOfWeek(); // Qt counts Monday 1 … Sunday 7 as well
}

QList<Departure> LoadDepartures(Database &db, const Filter &filter, const QDate &today)
{
    // The timetable is read once; each of the eleven days takes the entries that run on it.
    const QList<Entry> entries = readEntries(db, filter);
    const QTime wantedTime = minutesOf(filter.time);
    QList<Departure> rows;
    for (int i = 0; i < kDays; ++i) {
        const QDate day = today.addDays(i);
        const int c = dayCode(day);
        // A filter date outside the window yields no rows at all.
        if (filter.byDate && day != filter.date)
            continue;
        for (const Entry &e : entries) {
            // With the weekday filter on, SQL has already kept only entries with that День, so
            // only the calendar day is checked. A weekDay of 0 keeps every day and, through the
            // SQL, only every-day entries. Without the filter, an entry with День 5 appears only
            // on Fridays, and one with День 0 appears on every day.
            if (filter.byWeekDay) {
                if (filter.weekDay != 0 && filter.weekDay != c)
                    continue;
            } else if (e.day != c && e.day != 0) {
                continue;
            }
            // wantedTime is cut to minutes too, so 10:15:59 in the filter matches an entry at
            // 10:15.
            if (filter.byTime && e.time != wantedTime)
                continue;
            rows.append({e.id, day, e.time, e.from, e.to, e.price});
        }
    }
    return rows;
}

Pick pick(Database &db, int entryId, const QDateTime &departure)
{
    const QDateTime wanted(departure.date(), minutesOf(departure.time()));
    // Lookup, un-archiving and the counter advance happen in one transaction.
    return db.runTransaction([&] {
        Pick result;

        // Trips made from this entry on that day; the last one at the same hours and minutes.
        Statement trips(
            db,
            QStringLiteral("SELECT ID, ДатаВремя, Архив FROM Рейсы "
                           "WHERE Расписание_ID = :Расписание_ID AND %1 ORDER BY ID")
                .arg(db.dialect().sameDay(QStringLiteral("ДатаВремя"), QStringLiteral(":День"))));
        trips.bind(QStringLiteral("Расписание_ID"), entryId)
            .bind(QStringLiteral("День"), wanted.date())
            .exec();
        bool found = false;
        bool archived = false;
        while (trips.next()) {
            const QDateTime at = trips.dateTime(QStringLiteral("ДатаВремя"));
            // sameDay only narrows the rows in SQL; the date and the minute are checked again
            // here. The loop keeps overwriting, so with rows ordered by ID the highest matching ID
            // wins.
            if (at.date() != wanted.date() || minutesOf(at.time()) != wanted.time())
                continue;
            found = true;
            result.tripId = trips.integer(QStringLiteral("ID"));
            archived = trips.boolean(QStringLiteral("Архив"));
        }
        if (found) {
            result.kind = archived ? Pick::Unarchived : Pick::Existing;
            // Only the winning row's archive flag decides whether it is cleared.
            if (archived) {
                Statement up(db, QStringLiteral("UPDATE Рейсы SET Архив = FALSE WHERE ID = :ID"));
                up.bind(QStringLiteral("ID"), result.tripId).exec();
            }
            return result;
        }

        result.kind = Pick::New;
        // No matching trip: a Рейс counter number is consumed and returned, but no Рейсы row is
        // inserted here. If the entry itself is gone, the stations, name and price stay empty or
        // 0.
        result.tripNumber = db.nextCounter(QStringLiteral("Рейс"));
        Statement e(db, QStringLiteral("SELECT Отправление, Назначение, DefНазвРейс, Def_Стоимость "
                                       "FROM Расписание WHERE ID = :ID"));
        e.bind(QStringLiteral("ID"), entryId).exec();
        if (e.next()) {
            result.fromStation = e.text(QStringLiteral("Отправление"));
            result.toStation = e.text(QStringLiteral("Назначение"));
            result.routeName = e.text(QStringLiteral("DefНазвРейс"));
            result.price = e.number(QStringLiteral("Def_Стоимость"));
        }
        return result;
    });
}

QString plateOf(Database &db, int vehicleId)
{
    Statement q(db, QStringLiteral("SELECT Номер FROM Транспорт WHERE ID = :ID"));
    q.bind(QStringLiteral("ID"), vehicleId).exec();
    // Empty when no vehicle has that ID.
    return q.next() ? q.text(QStringLiteral("Номер")) : QString();
}

QStringList platesOfTripType(Database &db, int tripId)
{
    // Plates of every vehicle whose type equals the trip's TC_ID; empty when the trip does not
    // exist.
    Statement q(db,
                QStringLiteral("SELECT Транспорт.Номер FROM Транспорт, Рейсы WHERE Рейсы.ID = :ID "
                               "AND Транспорт.ТС_ID = Рейсы.TC_ID"));
    q.bind(QStringLiteral("ID"), tripId).exec();
    QStringList plates;
    while (q.next())
        plates << q.text(QStringLiteral("Номер"));
    std::sort(plates.begin(), plates.end(),
              [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    return plates;
}

} // namespace WaysBrowse
