/*
 * Turns the filter criteria into one WHERE condition with bound values, and reads the lists the
 * dialog offers. build adds one clause per enabled criterion and joins them with AND; every value
 * is bound, never pasted into the text. Names matched letter case aside go through the dialect's
 * comparison: for creator, vehicle type, vehicle and driver it sits inside an IN subquery over the
 * table that holds the name. entries reads one column per list and sorts it with Collation.
 */
#include "tripfilter.h"

#include "db/collation.h"
#include "db/database.h"
#include "db/dialect.h"
#include "db/statement.h"

namespace TripFilter {

namespace {

// Wraps the dialect's case-insensitive equality so that callers can pass u"" literals for the
// column and the placeholder.
QString equal(const Dialect &d, const char16_t *column, const char16_t *param)
{
    return d.equalsIgnoringCase(QString::fromUtf16(column), QString::fromUtf16(param));
}

} // namespace

TripList::Query build(const Dialect &d, const Criteria &c)
{
    QStringList lines;
    TripList::Query q;
    // A value is stored under its placeholder's name without the colon: :НомерС is bound as
    // НомерС.
    auto bind = [&q](const char16_t *name, const QVariant &value) {
        q.params.insert(QString::fromUtf16(name), value);
    };
    if (c.byNumber) {
        lines << QStringLiteral("Рейсы.ID>=:НомерС AND Рейсы.ID<=:НомерПо");
        bind(u"НомерС", c.numberFrom);
        bind(u"НомерПо", c.numberTo);
    }
    // The upper bound is the start of the next second, so the whole second is included
    // whatever fraction the engine stored.
    if (c.byCreated) {
        lines << QStringLiteral("Рейсы.Создано>=:СозданоС AND Рейсы.Создано<:СозданоДо");
        bind(u"СозданоС", c.createdFrom);
        bind(u"СозданоДо", c.createdTo.addSecs(1));
    }
    if (c.byCreator) {
        lines << QStringLiteral("Рейсы.Автор_ID IN (SELECT ID FROM Пользователи WHERE %1)")
                     .arg(equal(d, u"Логин", u":Логин"));
        bind(u"Логин", c.creator);
    }
    // A status of None or All adds no clause, so even with byStatus set such a filter lists
    // archived and active trips alike.
    if (c.byStatus && c.status == TripStatus::Active)
        lines << QStringLiteral("Рейсы.Архив=FALSE");
    if (c.byStatus && c.status == TripStatus::Archived)
        lines << QStringLiteral("Рейсы.Архив=TRUE");
    if (c.byDeparture) {
        lines << QStringLiteral("Рейсы.ДатаВремя>=:ОтправлениеС AND Рейсы.ДатаВремя<:ОтправлениеДо");
        bind(u"ОтправлениеС", c.departureFrom);
        bind(u"ОтправлениеДо", c.departureTo.addSecs(1));
    }
    if (c.byFrom) {
        lines << d.containsIgnoringCase(QStringLiteral("Рейсы.СтОтправления"),
                                        QStringLiteral(":СтОтправления"));
        bind(u"СтОтправления", c.from);
    }
    if (c.byTo) {
        lines << d.containsIgnoringCase(QStringLiteral("Рейсы.СтНазначения"),
                                        QStringLiteral(":СтНазначения"));
        bind(u"СтНазначения", c.to);
    }
    // IN, not "=": two rows of one name list the trips of both instead of failing.
    if (c.byVehicleType) {
        lines << QStringLiteral("Рейсы.TC_ID IN (SELECT ID FROM ТС WHERE %1)")
                     .arg(equal(d, u"ТипТС", u":ТипТС"));
        bind(u"ТипТС", c.vehicleType);
    }
    if (c.byVehicle) {
        lines << QStringLiteral("Рейсы.Транспорт_ID IN (SELECT ID FROM Транспорт WHERE %1)")
                     .arg(equal(d, u"Номер", u":Номер"));
        bind(u"Номер", c.vehicle);
    }
    if (c.byDriver) {
        lines << QStringLiteral("Рейсы.Водитель_ID IN (SELECT ID FROM Водители WHERE %1)")
                     .arg(equal(d, u"Водитель", u":Водитель"));
        bind(u"Водитель", c.driver);
    }
    // Example: byNumber from 10 to 20 plus byFrom gives the two clause lines joined by a newline
    // and AND, with НомерС 10, НомерПо 20 and СтОтправления bound; no criterion at all gives TRUE,
    // which lists every trip.
    q.condition = lines.isEmpty() ? QStringLiteral("TRUE") : lines.join(QStringLiteral("\nAND "));
    return q;
}

QStringList entries(Database &db, List list)
{
    QString sql;
    switch (list) {
    case List::Creator:
        sql = QStringLiteral("SELECT Логин AS Значение FROM Пользователи");
        break;
    case List::From:
        sql = QStringLiteral("SELECT DISTINCT СтОтправления AS Значение FROM Рейсы");
        break;
    case List::To:
        sql = QStringLiteral("SELECT DISTINCT СтНазначения AS Значение FROM Рейсы");
        break;
    case List::VehicleType:
        sql = QStringLiteral("SELECT ТипТС AS Значение FROM ТС");
        break;
    case List::Vehicle:
        sql = QStringLiteral("SELECT Номер AS Значение FROM Транспорт");
        break;
    case List::Driver:
        sql = QStringLiteral("SELECT Водитель AS Значение FROM Водители");
        break;
    }
    // Every query names its column Значение, so one read loop serves all six lists; their order
    // comes from Collation::sort, not from the SQL.
    Statement q(db, sql);
    q.exec();
    QStringList values;
    while (q.next())
        values << q.text(QStringLiteral("Значение"));
    Collation::sort(values);
    return values;
}

} // namespace TripFilter
