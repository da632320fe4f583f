#include "triplist.h"

#include "db/database.h"
#include "db/statement.h"

#include <QDateTime>

namespace {

int digits(QStringView s, qsizetype from, qsizetype count, bool *ok)
{
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9') {
            *ok = false;
            return 0;
        }
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The list reads many thousands of departures; the stored ISO text is split by hand
// instead of going through a full date-time parse per row.
void readDeparture(const QVariant &v, QDate *date, QTime *time)
{
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString();
        bool ok = s.size() >= 16 && s.at(4) == u'-' && s.at(7) == u'-' && s.at(13) == u':';
        if (ok) {
            const int y = digits(s, 0, 4, &ok), mo = digits(s, 5, 2, &ok), d = digits(s, 8, 2, &ok);
            const int h = digits(s, 11, 2, &ok), mi = digits(s, 14, 2, &ok);
            if (ok) {
                *date = QDate(y, mo, d);
                *time = QTime(h, mi);
                return;
            }
        }
    }
    const QDateTime dt = toDateTime(v);
    *date = dt.date();
    *time = dt.time();
}

} // namespace

namespace TripList {

Query unfiltered() { return {QStringLiteral("Архив=FALSE"), {}}; }

QString statementText(const Query &query)
{
    return QStringLiteral("SELECT Рейсы.ID, Рейсы.ДатаВремя, Рейсы.СтОтправления, "
                          "Рейсы.СтНазначения, Рейсы.Занято, Рейсы.Продано, ТипТС, Марка, Номер\n"
                          "FROM Рейсы, ТС, Транспорт\n"
                          "WHERE (%1) AND ТС.ID=Рейсы.TC_ID AND Транспорт.ID=Рейсы.Транспорт_ID\n"
                          "order by Рейсы.ID")
        .arg(query.condition);
}

std::vector<TripRow> load(Database &db, const Query &query)
{
    Statement q(db, statementText(query));
    for (auto it = query.params.cbegin(); it != query.params.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    const int cId = q.column(QStringLiteral("ID")), cDep = q.column(QStringLiteral("ДатаВремя")),
              cFrom = q.column(QStringLiteral("СтОтправления")),
              cTo = q.column(QStringLiteral("СтНазначения")),
              cOcc = q.column(QStringLiteral("Занято")), cSold = q.column(QStringLiteral("Продано")),
              cType = q.column(QStringLiteral("ТипТС")), cMake = q.column(QStringLiteral("Марка")),
              cPlate = q.column(QStringLiteral("Номер"));
    // Station and vehicle names repeat across thousands of rows: share one copy each.
    QHash<QString, QString> shared;
    auto intern = [&shared](const QVariant &v) {
        const QString s = v.toString();
        auto it = shared.constFind(s);
        if (it != shared.constEnd())
            return *it;
        shared.insert(s, s);
        return s;
    };
    std::vector<TripRow> rows;
    while (q.next()) {
        TripRow r;
        r.id = q.value(cId).toInt();
        readDeparture(q.value(cDep), &r.date, &r.time);
        r.from = intern(q.value(cFrom));
        r.to = intern(q.value(cTo));
        r.vehicleType = intern(q.value(cType));
        r.make = intern(q.value(cMake));
        r.plate = intern(q.value(cPlate));
        r.occupied = q.value(cOcc).toInt();
        r.sold = q.value(cSold).toInt();
        rows.push_back(std::move(r));
    }
    return rows;
}

int activeTripCount(Database &db)
{
    Statement q(db, QStringLiteral("SELECT count(*) as cnt FROM Рейсы WHERE Архив=FALSE"));
    q.exec();
    return q.next() ? q.integer(QStringLiteral("cnt")) : 0;
}

TripCounts counts(Database &db, int tripId)
{
    Statement q(db, QStringLiteral("SELECT Занято, Продано FROM Рейсы WHERE ID = :ID"));
    q.bind(QStringLiteral("ID"), tripId).exec();
    if (!q.next())
        return {};
    return {q.integer(QStringLiteral("Занято")), q.integer(QStringLiteral("Продано"))};
}

TripCounts countedFromTickets(Database &db, int tripId)
{
    Statement occ(db, QStringLiteral("select count (*) as cnt from Билеты where Рейс_ID=:ID\n"
                                     "and Покупатель<>''"));
    occ.bind(QStringLiteral("ID"), tripId).exec();
    Statement sold(db, QStringLiteral("select count (*) as cnt from Билеты where Рейс_ID=:ID\n"
                                      "and Куплено is not null"));
    sold.bind(QStringLiteral("ID"), tripId).exec();
    TripCounts c;
    if (occ.next())
        c.occupied = occ.integer(QStringLiteral("cnt"));
    if (sold.next())
        c.sold = sold.integer(QStringLiteral("cnt"));
    return c;
}

void deleteTrip(Database &db, int tripId)
{
    Database::Transaction tx(db);
    Statement tickets(db, QStringLiteral("DELETE FROM Билеты WHERE Рейс_ID = :ID"));
    tickets.bind(QStringLiteral("ID"), tripId).exec();
    Statement trip(db, QStringLiteral("DELETE FROM Рейсы WHERE ID = :ID"));
    trip.bind(QStringLiteral("ID"), tripId).exec();
    tx.commit();
}

} // namespace TripList
