/*
 * Reads the trip register and the per-trip counts. load runs the statement from statementText with
 * the Query's parameters and turns each row into a TripRow; it splits the departure text by hand
 * and shares repeated station and vehicle texts through SharedNames pools and a per-vehicle cache,
 * so thousands of rows cost little conversion. loadTrips narrows a Query to given trip IDs by
 * extending its condition. The other functions read or recount one trip's counts, count active
 * trips and delete a trip with its tickets.
 */
#include "triplist.h"

#include "db/database.h"
#include "db/dialect.h"
#include "db/statement.h"

#include <QDateTime>

#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// A non-digit clears *ok and yields 0, and *ok is never set back to true, so several calls can
// share one flag that is checked once afterwards.
int digits(QByteArrayView s, qsizetype from, qsizetype count, bool *ok)
{
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char c = s.at(i);
        if (c < '0' || c > '9') {
            *ok = false;
            return 0;
        }
        v = v * 10 + (c - '0');
    }
    return v;
}

// The list reads many thousands of departures; the stored ISO text is split by hand
// instead of going through a full date-time parse per row.
bool readDeparture(QByteArrayView s, QDate *date, QTime *time)
{
    // Expects the year at 0–3, month at 5–6, day at 8–9, hour at 11–12 and minute at 14–15; the
    // character between date and time is not checked, and anything after position 16 (seconds,
    // fractions) is ignored, so the time keeps hour and minute only.
    bool ok = s.size() >= 16 && s.at(4) == '-' && s.at(7) == '-' && s.at(13) == ':';
    if (!ok)
        return false;
    const int y = digits(s, 0, 4, &ok), mo = digits(s, 5, 2, &ok), d = digits(s, 8, 2, &ok);
    const int h = digits(s, 11, 2, &ok), mi = digits(s, 14, 2, &ok);
    if (!ok)
        return false;
    *date = QDate(y, mo, d);
    *time = QTime(h, mi);
    return true;
}

// Station and vehicle names repeat across thousands of rows: one shared copy each,
// found by the cell's bytes so that a repeated name costs no conversion.
class SharedNames
{
public:
    QString get(QByteArrayView utf8)
    {
        // Neighbouring trips mostly share a station: try the last name first.
        if (m_last && utf8 == QByteArrayView(m_last->first.data(), m_last->first.size()))
            return m_last->second;
        return lookUp(utf8);
    }

private:
    QString lookUp(QByteArrayView utf8)
    {
        const std::string_view key(utf8.data(), size_t(utf8.size()));
        // The transparent Hash together with std::equal_to<> lets find take the string_view as it
        // is, so a name already seen costs neither a std::string nor a UTF-8 conversion; a new
        // name is copied and converted once.
        auto it = m_names.find(key);
        if (it == m_names.end())
            it = m_names.emplace(std::string(key), QString::fromUtf8(utf8)).first;
        m_last = &*it; // map nodes stay where they are
        return it->second;
    }

    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_names;
    const std::pair<const std::string, QString> *m_last = nullptr;
};

} // namespace

namespace TripList {

// A Null flag (a row written by another tool) is a trip never archived.
Query unfiltered() { return {QStringLiteral("Архив IS NOT TRUE"), {}}; }

// The caller's condition is put in parentheses before the join conditions, so an OR inside it
// cannot bypass them; the joins are inner, so a trip whose ТС or Транспорт row is missing is not
// listed. The departure comes back as the dialect's local date-time text under the name ДатаВремя.
QString statementText(const Dialect &dialect, const Query &query)
{
    return QStringLiteral("SELECT Рейсы.ID, %1 AS ДатаВремя, Рейсы.СтОтправления, "
                          "Рейсы.СтНазначения, Рейсы.Занято, Рейсы.Продано, Рейсы.TC_ID, "
                          "Рейсы.Транспорт_ID, ТипТС, Марка, Номер\n"
                          "FROM Рейсы, ТС, Транспорт\n"
                          "WHERE (%2) AND ТС.ID=Рейсы.TC_ID AND Транспорт.ID=Рейсы.Транспорт_ID\n"
                          "order by Рейсы.ID")
        .arg(dialect.localDateTimeText(QStringLiteral("Рейсы.ДатаВремя")), query.condition);
}

std::vector<TripRow> load(Database &db, const Query &query)
{
    Statement q(db, statementText(db.dialect(), query));
    for (auto it = query.params.cbegin(); it != query.params.cend(); ++it)
        q.bind(it.key(), it.value());
    q.execDirect();
    const int cId = q.column(QStringLiteral("ID")), cDep = q.column(QStringLiteral("ДатаВремя")),
              cFrom = q.column(QStringLiteral("СтОтправления")),
              cTo = q.column(QStringLiteral("СтНазначения")),
              cOcc = q.column(QStringLiteral("Занято")), cSold = q.column(QStringLiteral("Продано")),
              cType = q.column(QStringLiteral("ТипТС")), cMake = q.column(QStringLiteral("Марка")),
              cPlate = q.column(QStringLiteral("Номер")),
              cTypeId = q.column(QStringLiteral("TC_ID")),
              cVehicleId = q.column(QStringLiteral("Транспорт_ID"));
    // Separate pools for departure and destination stations keep each pool's last-name shortcut
    // useful from row to row; type, make and plate share one pool.
    SharedNames departures, destinations, others;
    auto text = [&q](int column, SharedNames &names) {
        QByteArrayView utf8;
        // Uses the cell's raw UTF-8 bytes when textAt supplies them, otherwise the value's string
        // form.
        return q.textAt(column, &utf8) ? names.get(utf8) : q.value(column).toString();
    };
    struct Vehicle
    {
        QString type, make, plate;
    };
    QHash<quint64, Vehicle> vehicles;
    std::vector<TripRow> rows;
    while (q.next()) {
        TripRow &r = rows.emplace_back();
        r.id = q.integerAt(cId);
        QByteArrayView departure;
        // The hand split is tried first; a departure that is not text or does not fit the fixed
        // layout is converted through toDateTime instead.
        if (!q.textAt(cDep, &departure) || !readDeparture(departure, &r.date, &r.time)) {
            const QDateTime dt = toDateTime(q.value(cDep));
            r.date = dt.date();
            r.time = dt.time();
        }
        r.from = text(cFrom, departures);
        r.to = text(cTo, destinations);
        // Type, make and plate follow from the two keys: read their texts once per
        // vehicle, not once per trip.
        const quint64 key = (quint64(quint32(q.integerAt(cTypeId))) << 32)
                            | quint32(q.integerAt(cVehicleId));
        // Example: TC_ID 3 and Транспорт_ID 7 give (3 << 32) | 7 = 12884901895; each ID is cut to
        // 32 unsigned bits first, so a negative value cannot spill into the other half of the key.
        auto v = vehicles.constFind(key);
        if (v == vehicles.constEnd())
            v = vehicles.insert(key, {text(cType, others), text(cMake, others), text(cPlate, others)});
        r.vehicleType = v->type;
        r.make = v->make;
        r.plate = v->plate;
        r.occupied = q.integerAt(cOcc);
        r.sold = q.integerAt(cSold);
    }
    return rows;
}

std::vector<TripRow> loadTrips(Database &db, const Query &query, const QList<int> &tripIds)
{
    // An empty list returns before an empty IN () could be built.
    if (tripIds.isEmpty())
        return {};
    // Example: IDs {5, 9} bind ИзменённыйРейс0 = 5 and ИзменённыйРейс1 = 9 and add AND Рейсы.ID IN
    // (:ИзменённыйРейс0, :ИзменённыйРейс1) to the caller's condition; the rows keep load's order
    // by ID, not the order of tripIds.
    Query some = query;
    QStringList marks;
    for (qsizetype i = 0; i < tripIds.size(); ++i) {
        const QString name = QStringLiteral("ИзменённыйРейс%1").arg(i);
        marks << u':' + name;
        some.params.insert(name, tripIds.at(i));
    }
    some.condition = QStringLiteral("(%1) AND Рейсы.ID IN (%2)")
                         .arg(query.condition, marks.join(QStringLiteral(", ")));
    return load(db, some);
}

int activeTripCount(Database &db)
{
    Statement q(db, QStringLiteral("SELECT count(*) as cnt FROM Рейсы WHERE Архив IS NOT TRUE"));
    q.exec();
    // No result row gives 0.
    return q.next() ? q.integer(QStringLiteral("cnt")) : 0;
}

TripCounts counts(Database &db, int tripId)
{
    Statement q(db, QStringLiteral("SELECT Занято, Продано FROM Рейсы WHERE ID = :ID"));
    q.bind(QStringLiteral("ID"), tripId).exec();
    // A trip that does not exist gives zero counts.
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
    // The two counts come from separate statements; one that returns no row leaves its count at 0.
    TripCounts c;
    if (occ.next())
        c.occupied = occ.integer(QStringLiteral("cnt"));
    if (sold.next())
        c.sold = sold.integer(QStringLiteral("cnt"));
    return c;
}

void deleteTrip(Database &db, int tripId)
{
    // Both deletes run inside one transaction, and commit is reached only after the trip row has
    // been deleted too.
    Database::Transaction tx(db);
    Statement tickets(db, QStringLiteral("DELETE FROM Билеты WHERE Рейс_ID = :ID"));
    tickets.bind(QStringLiteral("ID"), tripId).exec();
    Statement trip(db, QStringLiteral("DELETE FROM Рейсы WHERE ID = :ID"));
    trip.bind(QStringLiteral("ID"), tripId).exec();
    tx.commit();
}

} // namespace TripList
