#pragma once
// The weekly timetable: departures on one weekday or every day. Only the time of day
// of ВремяОтправления has meaning; lists are ordered by it whatever date part a row
// was stored with.

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

class Database;

namespace Timetable {

// Day codes: 0 every day, 1 Monday ... 7 Sunday.
inline constexpr int EveryDay = 0;
// "Ежедневно", "Понедельник", ... "Воскресенье"; empty for another code.
QString dayCaption(int code);
// The code of a date's weekday (Monday 1, Sunday 7).
int dayCodeOf(const QDate &date);

struct Entry
{
    int id = 0; // 0 for a new entry
    int day = EveryDay;
    QTime departure = QTime(0, 0);
    QString from;
    QString to;
    QString wayName;
    Money price;
};

struct Row
{
    int id = 0;
    QTime departure;
    QString from;
    QString to;
    // "from — to".
    QString route() const;
};

// The entries of exactly that day code, by time of day; entries at the same time in
// the order they were created.
QList<Row> ofDay(Database &db, int day);

// The entry, or nothing when it no longer exists.
std::optional<Entry> read(Database &db, int id);

// The refusal shown when a station is missing.
QString missingFieldsMessage();

// Inserts a new entry (id 0, given its ID) or updates an existing one by ID. Returns
// the refusal message, empty when saved. Vehicle type and vehicle are written as 0.
QString save(Database &db, Entry &entry);

void remove(Database &db, int id);

} // namespace Timetable
