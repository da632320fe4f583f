/*
 * Reads and writes the Расписание table of weekly departures: the entries of one day code, one
 * entry as an Entry, a save by insert or update, and a delete by ID. Times go out through
 * bindDeparture and come back through departureOf, so every reader gets whole seconds and a usable
 * time even when the stored value is not a valid time. dayCaption and dayCodeOf translate between
 * day codes and captions or dates.
 */
#include "timetable.h"

#include "db/database.h"
#include "db/statement.h"
#include "refdata.h"


namespace Timetable {

namespace {

// A departure travels as a time of day; a row's date part, whatever it is, is ignored.
void bindDeparture(Statement &q, const QTime &t) { q.bindTime(QStringLiteral("ВремяОтправления"), t); }

QTime departureOf(const Statement &q)
{
    const QTime t = q.time(QStringLiteral("ВремяОтправления"));
    // Milliseconds are dropped and an invalid time becomes 00:00, so 08:15:30.250 reads as
    // 08:15:30.
    return t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime(0, 0);
}

} // namespace

QString dayCaption(int code)
{
    static const char16_t *const captions[] = {u"Ежедневно", u"Понедельник", u"Вторник",
                                               u"Среда",     u"Четверг",     u"Пятница",
                                               u"Суббота",   u"Воскресенье"};
    // Codes outside 0 to 7 give an empty string instead of indexing past the table.
    return code >= 0 && code <= 7 ? QString::fromUtf16(captions[code]) : QString();
}

// QDate::dayOfWeek counts Monday as 1 and Sunday as 7, the same numbering the day codes use.
int dayCodeOf(const QDate &date) { return date.dayOfWeek(); }

QString Row::route() const { return from + QStringLiteral(" — ") + to; }

QList<Row> ofDay(Database &db, int day)
{
    // Entries at the same time keep the order they were created in.
    Statement q(db, QStringLiteral("SELECT ID, ВремяОтправления, Отправление, Назначение "
                                   "FROM Расписание WHERE День = :День ORDER BY %1, ID")
                        .arg(db.dialect().timeOfDayOf(QStringLiteral("ВремяОтправления"))));
    // The sort uses the dialect's time-of-day expression rather than the raw column, so a stored
    // date part cannot reorder rows. Asking for a weekday does not add the EveryDay rows.
    q.bind(QStringLiteral("День"), day).exec();
    QList<Row> rows;
    while (q.next())
        rows.append({q.integer(QStringLiteral("ID")), departureOf(q),
                     q.text(QStringLiteral("Отправление")), q.text(QStringLiteral("Назначение"))});
    return rows;
}

std::optional<Entry> read(Database &db, int id)
{
    Statement q(db, QStringLiteral("SELECT День, Отправление, Назначение, DefНазвРейс, "
                                   "ВремяОтправления, Def_Стоимость FROM Расписание WHERE ID = :ID"));
    q.bind(QStringLiteral("ID"), id).exec();
    if (!q.next())
        return std::nullopt;
    Entry e;
    e.id = id;
    e.day = q.integer(QStringLiteral("День"));
    e.from = q.text(QStringLiteral("Отправление"));
    e.to = q.text(QStringLiteral("Назначение"));
    e.wayName = q.text(QStringLiteral("DefНазвРейс"));
    e.departure = departureOf(q);
    // The price column is read as a number and turned into Money.
    e.price = Money::fromDouble(q.number(QStringLiteral("Def_Стоимость")));
    return e;
}

QString missingFieldsMessage() { return QStringLiteral("Все поля должны быть заполнены."); }

QString save(Database &db, Entry &entry)
{
    // Only the two stations are required; the way name may be empty.
    if (entry.from.isEmpty() || entry.to.isEmpty())
        return missingFieldsMessage();
    // id 0 selects INSERT; any other id updates that row, and an id with no row updates nothing.
    const bool create = entry.id == 0;
    Statement q(db, create ? QStringLiteral("INSERT INTO Расписание (День, ВремяОтправления, "
                                            "Отправление, Назначение, DefНазвРейс, ТС_ID, "
                                            "Def_Транспорт_ID, Def_Стоимость) VALUES (:День, "
                                            ":ВремяОтправления, :Отправление, :Назначение, "
                                            ":DefНазвРейс, :ТС_ID, :Def_Транспорт_ID, "
                                            ":Def_Стоимость) RETURNING ID")
                           : QStringLiteral("UPDATE Расписание SET День = :День, ВремяОтправления = "
                                            ":ВремяОтправления, Отправление = :Отправление, "
                                            "Назначение = :Назначение, DefНазвРейс = :DefНазвРейс, "
                                            "ТС_ID = :ТС_ID, Def_Транспорт_ID = :Def_Транспорт_ID, "
                                            "Def_Стоимость = :Def_Стоимость WHERE ID = :ID"));
    q.bind(QStringLiteral("День"), entry.day)
        .bind(QStringLiteral("Отправление"), RefData::text(entry.from))
        .bind(QStringLiteral("Назначение"), RefData::text(entry.to))
        .bind(QStringLiteral("DefНазвРейс"), RefData::text(entry.wayName))
        .bind(QStringLiteral("ТС_ID"), 0)
        .bind(QStringLiteral("Def_Транспорт_ID"), 0)
        .bind(QStringLiteral("Def_Стоимость"), entry.price.toDouble());
    // All fields are bound before either branch runs its statement; the departure goes through the
    // same time binding the readers expect.
    bindDeparture(q, entry.departure);
    if (create) {
        // Storing the new ID in entry means a second save of the same Entry updates the row
        // instead of inserting again.
        entry.id = RefData::insertReturningId(q);
    } else {
        q.bind(QStringLiteral("ID"), entry.id).exec();
    }
    return {};
}

void remove(Database &db, int id)
{
    Statement q(db, QStringLiteral("DELETE FROM Расписание WHERE ID = :ID"));
    q.bind(QStringLiteral("ID"), id).exec();
}

} // namespace Timetable
