/*
 * Reads and writes a trip and its tickets for the trip editor: the header and reference lists, the
 * loading and following of the grid's tickets, and the save, sale and return. Every write goes
 * through writeTrip inside transact. transact runs it on copies of the header and the grid and
 * hands them back only after a commit; afterSave then resets refused rows and reloads the tickets.
 * writeTrip inserts or updates the trip. For each marked row, it compares the place's stored
 * ticket with the row's loaded snapshot, refuses rows whose place changed hands, and updates or
 * inserts the rest. Ticket numbers come from the НомерБилета counter; baggage numbers continue
 * from the highest one stored.
 */
#include "tripeditor.h"

#include "common/listfile.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/dialect.h"
#include "db/statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <optional>

namespace Sale {

namespace {

// Turns a null-terminated UTF-16 literal into a QString; used for the weekday names.
QString s(const char16_t *text) { return QString::fromUtf16(text); }

const QString kTicketCounter = QStringLiteral("НомерБилета");

// Sorts in locale-aware order, so names follow the reader's alphabet rather than code points.
void sortForPeople(QStringList &list)
{
    std::sort(list.begin(), list.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
}

int ticketIdOf(const SeatRow &row) { return row.ticketId(); }

struct StoredPlace
{
    int id = 0;
    PlaceSnapshot snapshot;
};

// Maps each place number of the trip to its ticket ID and snapshot as stored now. If two tickets
// share a place, the one read later replaces the earlier in the hash.
QHash<int, StoredPlace> storedPlaces(Database &db, int tripId)
{
    Statement q(db, QStringLiteral("SELECT ID, Место, Покупатель, N_Пасад_Билет, Куплено "
                                   "FROM Билеты WHERE Рейс_ID = :Рейс_ID"));
    q.bind(QStringLiteral("Рейс_ID"), tripId).exec();
    QHash<int, StoredPlace> places;
    while (q.next()) {
        StoredPlace p;
        p.id = q.value(0).toInt();
        p.snapshot.present = true;
        p.snapshot.passenger = q.value(2).toString();
        p.snapshot.ticketNo = q.value(3).toString();
        // A place counts as sold when Куплено holds any non-Null value.
        p.snapshot.sold = !q.value(4).isNull();
        places.insert(q.value(1).toInt(), p);
    }
    return places;
}

// Empty text becomes Null; used for the passenger and baggage ticket numbers.
QVariant textOrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }
// Empty text, not Null: the counts compare Покупатель<>''.
QVariant plainText(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

QVariant saleDate(const QString &text)
{
    // Any text not in dd.MM.yyyy form, empty text included, gives Null, so the ticket is stored as
    // not sold.
    const QDate d = QDate::fromString(text, QString::fromUtf16(kDateFormat));
    return d.isValid() ? QVariant(d.startOfDay()) : QVariant();
}

// The last form read and what it gave: the tickets of one trip mostly share their day,
// so each form of it is parsed once.
template<typename From, typename To>
class LastRead
{
public:
    template<typename Read>
    const To &operator()(const From &from, Read read)
    {
        // The first call always reads because m_from is empty; after that, read runs again only
        // when the input differs from the previous one.
        if (!m_from || *m_from != from) {
            m_from = from;
            m_to = read(from);
        }
        return m_to;
    }

private:
    std::optional<From> m_from;
    To m_to{};
};

// The writing part of every save; the caller owns the transaction.
SaveResult writeTrip(Database &db, Header &h, SeatGrid &grid)
{
    SaveResult result;
    // An incomplete header stops the save before any write; transact then rolls back, and the
    // marks stay.
    if (!headerComplete(h)) {
        result.outcome = SaveResult::Incomplete;
        return result;
    }
    const std::optional<Vehicle> vehicle = vehicleByPlate(db, h.plate);
    // The driver is matched by name, ignoring case. A driver of the chosen vehicle sorts first,
    // then the lowest ID, so a name shared by drivers of two vehicles picks this vehicle's driver.
    Statement driver(db, QStringLiteral("SELECT ID FROM Водители WHERE %1 "
                                        "ORDER BY CASE WHEN Транспорт_ID = :Транспорт_ID THEN 0 ELSE 1 END, ID")
                             .arg(db.dialect().equalsIgnoringCase(QStringLiteral("Водитель"),
                                                                  QStringLiteral(":Водитель"))));
    driver.bind(QStringLiteral("Водитель"), h.driver)
        .bind(QStringLiteral("Транспорт_ID"), vehicle ? vehicle->id : 0)
        .exec();
    // The driver query also runs when the plate found no vehicle, bound with vehicle ID 0. Either
    // miss ends the save as Incomplete.
    if (!vehicle || !driver.next()) {
        // Removed from the reference data since the lists were filled.
        result.outcome = SaveResult::Incomplete;
        return result;
    }
    const int driverId = driver.value(0).toInt();
    const QDateTime departure(h.date, h.time);

    int wayId = h.wayId;
    if (h.create) {
        Statement ins(db, QStringLiteral(
                              "INSERT INTO Рейсы (Расписание_ID, ДатаВремя, СтОтправления, СтНазначения, "
                              "НазвРейса, TC_ID, Транспорт_ID, Водитель_ID, ПутевойЛист, Автор_ID) "
                              "VALUES (:Расписание_ID, :ДатаВремя, :СтОтправления, :СтНазначения, "
                              ":НазвРейса, :TC_ID, :Транспорт_ID, :Водитель_ID, :ПутевойЛист, :Автор_ID) "
                              "RETURNING ID"));
        ins.bind(QStringLiteral("Расписание_ID"), h.timetableId)
            .bind(QStringLiteral("ДатаВремя"), departure)
            .bind(QStringLiteral("СтОтправления"), plainText(h.from))
            .bind(QStringLiteral("СтНазначения"), plainText(h.to))
            .bind(QStringLiteral("НазвРейса"), plainText(h.route))
            .bind(QStringLiteral("TC_ID"), vehicle->typeId)
            .bind(QStringLiteral("Транспорт_ID"), vehicle->id)
            .bind(QStringLiteral("Водитель_ID"), driverId)
            .bind(QStringLiteral("ПутевойЛист"), plainText(h.waybill))
            .bind(QStringLiteral("Автор_ID"), h.authorId)
            .exec();
        // RETURNING ID yields one row, whose first column is the new trip's ID.
        ins.next();
        wayId = ins.value(0).toInt();
        result.created = true;
    } else {
        // Savers of this trip go one at a time from here on; the check below sees every
        // ticket written before.
        db.lockTrips({wayId});
        Statement upd(db, QStringLiteral(
                              "UPDATE Рейсы SET ДатаВремя=:ДатаВремя, СтОтправления=:СтОтправления, "
                              "СтНазначения=:СтНазначения, НазвРейса=:НазвРейса, TC_ID=:TC_ID, "
                              "Транспорт_ID=:Транспорт_ID, Водитель_ID=:Водитель_ID, "
                              "ПутевойЛист=:ПутевойЛист, Архив=:Архив WHERE ID=:ID"));
        upd.bind(QStringLiteral("ДатаВремя"), departure)
            .bind(QStringLiteral("СтОтправления"), plainText(h.from))
            .bind(QStringLiteral("СтНазначения"), plainText(h.to))
            .bind(QStringLiteral("НазвРейса"), plainText(h.route))
            .bind(QStringLiteral("TC_ID"), vehicle->typeId)
            .bind(QStringLiteral("Транспорт_ID"), vehicle->id)
            .bind(QStringLiteral("Водитель_ID"), driverId)
            .bind(QStringLiteral("ПутевойЛист"), plainText(h.waybill))
            .bind(QStringLiteral("Архив"), h.archive)
            .bind(QStringLiteral("ID"), wayId)
            .exec();
    }

    const std::vector<int> marked = grid.markedRows();
    if (!marked.empty()) {
        // A trip created in this save has no stored tickets yet, so nothing is fetched and no row
        // can be refused.
        const QHash<int, StoredPlace> stored =
            result.created ? QHash<int, StoredPlace>() : storedPlaces(db, wayId);
        // Each sale point name is looked up at most once per save.
        QHash<QString, int> pointIds;
        Statement point(db, QStringLiteral("SELECT ID FROM ТочкиПродаж WHERE %1 ORDER BY ID")
                                .arg(db.dialect().equalsIgnoringCase(QStringLiteral("Точка"),
                                                                     QStringLiteral(":Точка"))));
        Statement upd(db, QStringLiteral(
                              "UPDATE Билеты SET Точка_ID=:Точка_ID, Покупатель=:Покупатель, Телефон=:Телефон, "
                              "N_Пасад_Билет=:N_Пасад_Билет, Стоимость=:Стоимость, N_Багаж_Билет=:N_Багаж_Билет, "
                              "Багаж=:Багаж, Предварит=:Предварит, Куплено=:Куплено, Примечание=:Примечание "
                              "WHERE ID=:ID"));
        // The dialect supplies the insert's tail, so the new ticket's ID can be read back after
        // each insert.
        Statement ins(db, QStringLiteral(
                              "INSERT INTO Билеты (Рейс_ID, Место, Точка_ID, Покупатель, Телефон, N_Пасад_Билет, "
                              "Стоимость, N_Багаж_Билет, Багаж, Предварит, Куплено, Примечание) "
                              "VALUES (:Рейс_ID, :Место, :Точка_ID, :Покупатель, :Телефон, :N_Пасад_Билет, "
                              ":Стоимость, :N_Багаж_Билет, :Багаж, :Предварит, :Куплено, :Примечание)%1")
                              .arg(db.dialect().returningId()));
        std::optional<qint64> baggage; // the last baggage number issued by this save
        LastRead<QString, QVariant> saleDates;
        for (const int r : marked) {
            SeatRow &row = grid.row(r);
            int ticketId = ticketIdOf(row);
            // Stored tickets are keyed by place, and grid rows are numbered as places, including
            // the places without a seat beyond the seat count.
            const auto it = stored.constFind(r);
            if (it != stored.constEnd()) {
                const StoredPlace &now = *it;
                // The row is skipped but keeps its mark and typed text inside the write. afterSave
                // resets it once the save is done.
                if (row.changedSinceLoad(now.id, now.snapshot)) {
                    result.refused.push_back(r);
                    continue;
                }
                ticketId = now.id; // an empty row left by another workstation is reused
            }
            row.takenElsewhere = false; // the place is this row's to write
            // Marks stay until the grid is emptied; a marked row that still holds what
            // the database holds is not written again.
            if (ticketId > 0 && ticketId == ticketIdOf(row) && row.equalsStored())
                continue;
            const QString pointName = row.text[ColSalePoint];
            auto pit = pointIds.constFind(pointName);
            if (pit == pointIds.constEnd()) {
                point.bind(QStringLiteral("Точка"), pointName).exec();
                // A name that matches no sale point caches 0, so it is not queried again during
                // this save.
                pit = pointIds.insert(pointName, point.next() ? point.value(0).toInt() : 0);
            }
            // Only a row with a nonzero baggage price and no baggage number gets a new number.
            if (row.text[ColBaggageNo].isEmpty() && parsePrice(row.text[ColBaggagePrice]) != 0) {
                if (!baggage) {
                    // Holds the counter row until the commit: baggage numbers are issued by
                    // one save at a time.
                    Statement lock(db, QStringLiteral("UPDATE Константы SET Значение = Значение "
                                                      "WHERE Константа = :Константа"));
                    lock.bind(QStringLiteral("Константа"), kTicketCounter).exec();
                    // The count starts one below the next free number, so the pre-increment below
                    // hands that number to the first row. If the highest stored number is
                    // 00000041, the first row gets 00000042 and the second 00000043.
                    baggage = nextBaggageNumber(db).toLongLong() - 1;
                }
                row.text[ColBaggageNo] = eightDigits(++*baggage);
            }
            // The rows of a trip mostly share a sale date text, so consecutive equal texts are
            // parsed only once.
            const QVariant bought = saleDates(row.text[ColSaleDate], saleDate);
            // A positive ID, whether the row's own or one reused from another workstation, updates
            // that ticket. Otherwise a new ticket is inserted at place r.
            Statement &q = ticketId > 0 ? upd : ins;
            if (ticketId > 0)
                q.bind(QStringLiteral("ID"), ticketId);
            else
                q.bind(QStringLiteral("Рейс_ID"), wayId).bind(QStringLiteral("Место"), r);
            q.bind(QStringLiteral("Точка_ID"), *pit)
                .bind(QStringLiteral("Покупатель"), plainText(row.text[ColPassenger]))
                .bind(QStringLiteral("Телефон"), plainText(row.text[ColPhone]))
                .bind(QStringLiteral("N_Пасад_Билет"), textOrNull(row.text[ColTicketNo]))
                .bind(QStringLiteral("Стоимость"), parsePrice(row.text[ColPrice]))
                .bind(QStringLiteral("N_Багаж_Билет"), textOrNull(row.text[ColBaggageNo]))
                .bind(QStringLiteral("Багаж"), parsePrice(row.text[ColBaggagePrice]))
                .bind(QStringLiteral("Предварит"), row.advance)
                .bind(QStringLiteral("Куплено"), bought)
                .bind(QStringLiteral("Примечание"), plainText(row.text[ColStop]))
                .execDirect();
            // The row now holds what the database holds, also for a caller that does not
            // reload before its next save.
            if (ticketId <= 0)
                ticketId = int(q.insertedId());
            // With its ID in the grid, the row is updated rather than inserted by the next save.
            row.text[ColId] = QString::number(ticketId);
            // The loaded snapshot becomes what was just written, so the next save's check compares
            // against this write instead of the last load.
            row.loaded = PlaceSnapshot{true, row.text[ColPassenger], row.text[ColTicketNo], bought.isValid()};
            row.rememberStored();
        }
    }
    // The header takes the IDs that were used, and create is cleared, so the next save updates the
    // same trip.
    h.vehicleId = vehicle->id;
    h.driverId = driverId;
    h.wayId = wayId;
    h.create = false;
    return result;
}

// Runs a write on copies of the header and the grid, in one transaction that is run
// again when the engine picks it to lose a deadlock. Only a committed write hands its
// copies back: after a failure (an incomplete header, a refused return, an engine
// error) the marks and every typed text stay for the next save.
template<typename Work>
SaveResult transact(Database &db, Header &header, SeatGrid &grid, Work work)
{
    // Carries a non-Saved result out of the transaction; throwing it rolls the transaction back,
    // and it is caught below.
    struct Abandoned
    {
        SaveResult result;
    };
    std::optional<Header> h;
    std::optional<SeatGrid> g;
    try {
        // The copies are made inside the lambda, so a rerun after a lost deadlock starts again
        // from the caller's untouched header and grid.
        SaveResult result = db.runTransaction([&] {
            h = header;
            g = grid;
            SaveResult r = work(*h, *g);
            if (r.outcome != SaveResult::Saved)
                throw Abandoned{r}; // rolls the transaction back
            return r;
        });
        // Reached only after the commit: the caller's header and grid become the written copies.
        header = std::move(*h);
        grid = std::move(*g);
        return result;
    } catch (const Abandoned &a) {
        return a.result;
    } catch (const DbError &e) {
        // The database's own guard: one ticket row per place. Some writer took the place
        // without the check made here; nothing of this save was written.
        if (e.kind() != DbError::UniqueViolation)
            throw;
        // A unique violation comes back as Refused, with no refused rows listed.
        SaveResult r;
        r.outcome = SaveResult::Refused;
        return r;
    }
}

void afterSave(Database &db, const Header &header, SeatGrid &grid, const SaveResult &result)
{
    // Refused rows go back to their laid-out state before the reload writes the stored values into
    // them.
    for (int r : result.refused) {
        grid.resetRow(r);
    }
    // The reload brings in every ticket of the trip that has a sale point, whatever the outcome of
    // the save.
    loadData(db, grid, header.wayId);
}

} // namespace

bool headerComplete(const Header &h)
{
    // From and to must hold more than blanks; plate and driver only need to be non-empty.
    return !h.from.trimmed().isEmpty() && !h.to.trimmed().isEmpty() && !h.plate.isEmpty()
           && !h.driver.isEmpty();
}

std::optional<TripRecord> loadTrip(Database &db, int tripId)
{
    // An inner join over trip, type, vehicle and driver: if any of those rows is missing, no row
    // comes back and the result is nullopt.
    Statement q(db, QStringLiteral(
                        "SELECT Рейсы.ID AS ID, Расписание_ID, ДатаВремя, СтОтправления, СтНазначения, "
                        "НазвРейса, Рейсы.Транспорт_ID AS Транспорт_ID, ПутевойЛист, Архив, ТС.ID AS ТС_ID, ТипТС, Мест, "
                        "БезМест, Марка, Номер, Водитель, Связь FROM Рейсы, ТС, Транспорт, Водители "
                        "WHERE Рейсы.ID = :ID AND ТС.ID = Рейсы.TC_ID AND Транспорт.ID = Рейсы.Транспорт_ID "
                        "AND Водители.ID = Рейсы.Водитель_ID"));
    q.bind(QStringLiteral("ID"), tripId).exec();
    if (!q.next())
        return std::nullopt;
    TripRecord t;
    t.id = q.integer(QStringLiteral("ID"));
    t.timetableId = q.integer(QStringLiteral("Расписание_ID"));
    t.departure = q.dateTime(QStringLiteral("ДатаВремя"));
    t.from = q.text(QStringLiteral("СтОтправления"));
    t.to = q.text(QStringLiteral("СтНазначения"));
    t.route = q.text(QStringLiteral("НазвРейса"));
    t.waybill = q.text(QStringLiteral("ПутевойЛист"));
    t.vehicleId = q.integer(QStringLiteral("Транспорт_ID"));
    t.archive = q.boolean(QStringLiteral("Архив"));
    t.typeId = q.integer(QStringLiteral("ТС_ID"));
    t.places = q.integer(QStringLiteral("Мест"));
    t.noPlaces = q.integer(QStringLiteral("БезМест"));
    t.make = q.text(QStringLiteral("Марка"));
    t.plate = q.text(QStringLiteral("Номер"));
    t.driver = q.text(QStringLiteral("Водитель"));
    t.contact = q.text(QStringLiteral("Связь"));
    return t;
}

QStringList plates(Database &db)
{
    Statement q(db, QStringLiteral("SELECT Номер FROM Транспорт"));
    q.exec();
    QStringList list;
    while (q.next())
        list << q.value(0).toString();
    sortForPeople(list);
    return list;
}

std::optional<Vehicle> vehicleByPlate(Database &db, const QString &plate)
{
    // An empty plate is never looked up.
    if (plate.isEmpty())
        return std::nullopt;
    // The plate is matched ignoring case; when several vehicles match, the lowest vehicle ID wins.
    Statement q(db, QStringLiteral("SELECT Транспорт.ID AS ID, Транспорт.ТС_ID AS ТС_ID, Марка, Мест, "
                                   "БезМест FROM Транспорт, ТС WHERE %1 AND ТС.ID = Транспорт.ТС_ID "
                                   "ORDER BY Транспорт.ID")
                        .arg(db.dialect().equalsIgnoringCase(QStringLiteral("Номер"),
                                                             QStringLiteral(":Номер"))));
    q.bind(QStringLiteral("Номер"), plate).exec();
    if (!q.next())
        return std::nullopt;
    Vehicle v;
    v.id = q.integer(QStringLiteral("ID"));
    v.typeId = q.integer(QStringLiteral("ТС_ID"));
    v.make = q.text(QStringLiteral("Марка"));
    v.places = q.integer(QStringLiteral("Мест"));
    v.noPlaces = q.integer(QStringLiteral("БезМест"));
    return v;
}

QStringList driversOf(Database &db, int vehicleId)
{
    Statement q(db, QStringLiteral("SELECT Водитель FROM Водители WHERE Транспорт_ID = :Транспорт_ID"));
    q.bind(QStringLiteral("Транспорт_ID"), vehicleId).exec();
    QStringList list;
    while (q.next())
        list << q.value(0).toString();
    sortForPeople(list);
    return list;
}

QString driverContact(Database &db, const QString &name, int vehicleId)
{
    // Uses the same match and order as writeTrip's driver lookup, so the contact belongs to the
    // driver a save would pick.
    Statement q(db, QStringLiteral("SELECT Связь FROM Водители WHERE %1 "
                                   "ORDER BY CASE WHEN Транспорт_ID = :Транспорт_ID THEN 0 ELSE 1 END, ID")
                        .arg(db.dialect().equalsIgnoringCase(QStringLiteral("Водитель"),
                                                             QStringLiteral(":Водитель"))));
    q.bind(QStringLiteral("Водитель"), name).bind(QStringLiteral("Транспорт_ID"), vehicleId).exec();
    return q.next() ? q.text(QStringLiteral("Связь")) : QString();
}

double defaultTicketPrice(Database &db, int timetableId)
{
    Statement q(db, QStringLiteral("SELECT Def_Стоимость FROM Расписание WHERE ID = :ID"));
    q.bind(QStringLiteral("ID"), timetableId).exec();
    // An unknown timetable gives a price of 0.
    return q.next() ? q.number(QStringLiteral("Def_Стоимость")) : 0.0;
}

SalePointList salePoints(Database &db)
{
    Statement q(db, QStringLiteral("SELECT Точка, Умолчание FROM ТочкиПродаж ORDER BY ID"));
    q.exec();
    SalePointList list;
    while (q.next()) {
        const QString name = q.text(QStringLiteral("Точка"));
        list.names << name;
        // When several points are marked default, the last one read wins.
        if (q.boolean(QStringLiteral("Умолчание")))
            list.defaultName = name;
    }
    // With no point marked default, the first by ID becomes the default; an empty table leaves it
    // null.
    if (list.defaultName.isNull() && !list.names.isEmpty())
        list.defaultName = list.names.first();
    return list;
}

QStringList stopsFor(const QString &programDir, const QString &route)
{
    const auto where = [&programDir](const QString &name) {
        // Without a program folder, ListFile::find locates the file; otherwise the file is taken
        // from that folder.
        return programDir.isEmpty() ? ListFile::find(name) : QDir(programDir).filePath(name);
    };
    const QString own = where(route + QStringLiteral(".txt"));
    // A route name with a path separator names no file of the program's folder.
    if (!route.contains(u'/') && QFileInfo(own).isFile())
        return ListFile::read(own).lines;
    // A route without its own file falls back to the common stops list.
    return ListFile::read(where(QStringLiteral("Остановки.txt"))).lines;
}

void layoutGrid(Database &db, SeatGrid &grid, int places, int noPlaces, const QString &programDir,
                const QString &route)
{
    // The sale point and stop lists are read again at every layout.
    grid.layout(places, noPlaces);
    const SalePointList points = salePoints(db);
    grid.salePoints = points.names;
    grid.defaultSalePoint = points.defaultName;
    grid.stops = stopsFor(programDir, route);
}

namespace {

// The trip's tickets; without a sale point too when `all` (they hold their places, but
// loading does not show them).
std::vector<StoredTicket> ticketsOf(Database &db, int tripId, bool all)
{
    // The LEFT JOIN keeps tickets whose Точка_ID names no sale point. Their Точка column is Null,
    // which hasSalePoint records below.
    Statement q(db, QStringLiteral(
                        "SELECT Билеты.ID AS ID, Место, Точка, Покупатель, Телефон, N_Пасад_Билет, Стоимость, "
                        "N_Багаж_Билет, Багаж, Предварит, Куплено, Примечание FROM Билеты LEFT JOIN ТочкиПродаж "
                        "ON ТочкиПродаж.ID = Билеты.Точка_ID WHERE Рейс_ID = :Рейс_ID"));
    // Read row by row where the engine can: a trip of a thousand places is read back
    // after every save.
    q.bind(QStringLiteral("Рейс_ID"), tripId).execDirect();
    std::vector<StoredTicket> tickets;
    LastRead<QVariant, QDate> days;
    while (q.next()) {
        StoredTicket t;
        t.hasSalePoint = !q.value(2).isNull();
        if (!t.hasSalePoint && !all)
            continue;
        t.id = q.value(0).toInt();
        t.place = q.value(1).toInt();
        t.salePoint = q.value(2).toString();
        t.passenger = q.value(3).toString();
        t.phone = q.value(4).toString();
        t.ticketNo = q.value(5).toString();
        t.price = q.value(6).toDouble();
        t.baggageNo = q.value(7).toString();
        t.baggage = q.value(8).toDouble();
        t.advance = q.value(9).toBool();
        const QVariant bought = q.value(10);
        if (!bought.isNull())
            t.bought = days(bought, [](const QVariant &v) { return toDateTime(v).date(); });
        t.stop = q.value(11).toString();
        tickets.push_back(std::move(t));
    }
    return tickets;
}

} // namespace

std::vector<StoredTicket> readTickets(Database &db, int tripId)
{
    return ticketsOf(db, tripId, false);
}

void loadData(Database &db, SeatGrid &grid, int tripId)
{
    grid.applyTickets(readTickets(db, tripId));
}

std::vector<int> followTrip(Database &db, SeatGrid &grid, int tripId, const std::vector<int> &held)
{
    // A trip not saved yet has nothing stored to follow.
    if (tripId <= 0)
        return {};
    // All tickets are passed, including those without a sale point, because they still hold their
    // places.
    return grid.followStored(ticketsOf(db, tripId, true), held);
}

bool isPlaceSold(Database &db, int tripId, int place)
{
    // Only tickets with a sale date count; a booking alone does not make the place sold.
    Statement q(db, QStringLiteral("SELECT ID FROM Билеты WHERE Рейс_ID = :Рейс_ID AND Место = :Место "
                                   "AND Куплено IS NOT NULL"));
    q.bind(QStringLiteral("Рейс_ID"), tripId).bind(QStringLiteral("Место"), place).exec();
    return q.next();
}

qint64 nextTicketNumber(Database &db)
{
    return db.nextCounter(kTicketCounter);
}

bool assignTicketNumber(Database &db, SeatGrid &grid, int r)
{
    // A row that already has a number keeps it, and no counter value is used.
    if (!grid.text(r, ColTicketNo).isEmpty())
        return false;
    grid.setText(r, ColTicketNo, eightDigits(nextTicketNumber(db)));
    return true;
}

QString nextBaggageNumber(Database &db)
{
    // The highest number issued, not the newest row's: ticket rows are reused by later
    // sales of a returned place, so the newest row need not hold the highest number.
    Statement q(db, QStringLiteral("SELECT max(N_Багаж_Билет) AS N FROM Билеты"));
    q.exec();
    // Numbers are compared as stored text. A missing or empty maximum reads as 0, so the first
    // number issued is 00000001.
    const qint64 last = q.next() ? q.text(QStringLiteral("N")).trimmed().toLongLong() : 0;
    return eightDigits(last + 1);
}

SaveResult saveTrip(Database &db, Header &header, SeatGrid &grid)
{
    return transact(db, header, grid,
                    [&db](Header &h, SeatGrid &g) { return writeTrip(db, h, g); });
}

namespace {

// CommitRow's defaults for row r before it is written.
void prepareRow(SeatGrid &grid, int r, double defaultPrice)
{
    // Rows out of range are left alone, and no mark is set on them.
    if (r < 1 || r > grid.rowCount())
        return;
    if (grid.text(r, ColSalePoint).isEmpty())
        grid.setText(r, ColSalePoint, grid.defaultSalePoint);
    // Only a sold row without a price gets the timetable's default price.
    if (grid.row(r).sold && grid.text(r, ColPrice).isEmpty())
        grid.setText(r, ColPrice, formatPrice(defaultPrice));
    grid.mark(r);
}

} // namespace

SaveResult commitRow(Database &db, Header &header, SeatGrid &grid, int r, double defaultPrice)
{
    prepareRow(grid, r, defaultPrice);
    const SaveResult result = saveTrip(db, header, grid);
    // Refused rows are reset and the tickets reloaded whatever the outcome, also after an
    // incomplete header.
    afterSave(db, header, grid, result);
    return result;
}

SellResult sell(Database &db, Header &header, SeatGrid &grid, int r, double defaultPrice,
                const QDate &today)
{
    SellResult result;
    // A row loaded as sold is someone's sale already, with or without a seat number.
    if (grid.row(r).loaded.sold
        || (!grid.isNoPlace(r) && header.wayId > 0 && isPlaceSold(db, header.wayId, r))) {
        // The sold box is unticked, and the reload shows the existing sale in the row.
        result.outcome = SellResult::Taken;
        grid.row(r).sold = false;
        loadData(db, grid, header.wayId);
        return result;
    }
    grid.row(r).sold = true;
    grid.setText(r, ColSaleDate, today.toString(QString::fromUtf16(kDateFormat)));
    prepareRow(grid, r, defaultPrice);
    // The number is taken inside the save's transaction: a sale is one commit, the
    // slow part of a write on a local disk, instead of two.
    result.save = transact(db, header, grid, [&](Header &h, SeatGrid &g) {
        assignTicketNumber(db, g, r);
        return writeTrip(db, h, g);
    });
    // After a rollback the caller's grid has no number, because the copy that got one was dropped;
    // the row takes its own number here.
    if (result.save.outcome == SaveResult::Incomplete)
        assignTicketNumber(db, grid, r); // the sold row keeps its number for the next save
    afterSave(db, header, grid, result.save);
    // A unique violation, or row r among the refused rows, both report the sale as taken.
    if (result.save.outcome == SaveResult::Refused
        || std::find(result.save.refused.begin(), result.save.refused.end(), r) != result.save.refused.end())
        result.outcome = SellResult::Taken;
    return result;
}

SaveResult returnTicket(Database &db, Header &header, SeatGrid &grid, int r, const ReturnParams &params)
{
    // The ID and purchase sum are read before emptyForReturn clears the price columns in the copy.
    const int ticketId = grid.row(r).ticketId();
    const double purchase = parsePrice(grid.text(r, ColPrice)) + parsePrice(grid.text(r, ColBaggagePrice));
    // The default sale point is filled in on the caller's grid, before transact copies it.
    if (grid.text(r, ColSalePoint).isEmpty())
        grid.setText(r, ColSalePoint, grid.defaultSalePoint);
    SaveResult result = transact(db, header, grid, [&](Header &h, SeatGrid &g) {
        g.emptyForReturn(r);
        g.mark(r);
        SaveResult written = writeTrip(db, h, g);
        if (written.outcome != SaveResult::Saved)
            return written;
        if (std::find(written.refused.begin(), written.refused.end(), r) != written.refused.end()) {
            // The ticket changed hands meanwhile: nothing of this return is written.
            written.outcome = SaveResult::Refused;
            return written;
        }
        // The return record is written in the same transaction as the emptied ticket, so both
        // commit or neither does.
        Statement ins(db, QStringLiteral(
                              "INSERT INTO Возвраты (Билет_ID, ДатаВремяВозврата, СуммаПокупки, СуммаВозврата, "
                              "ПримечаниеВозврата) VALUES (:Билет_ID, :ДатаВремяВозврата, :СуммаПокупки, "
                              ":СуммаВозврата, :ПримечаниеВозврата)"));
        ins.bind(QStringLiteral("Билет_ID"), ticketId)
            .bind(QStringLiteral("ДатаВремяВозврата"), params.when)
            .bind(QStringLiteral("СуммаПокупки"), purchase)
            .bind(QStringLiteral("СуммаВозврата"), params.amount)
            .bind(QStringLiteral("ПримечаниеВозврата"), plainText(params.note))
            .exec();
        return written;
    });
    if (result.outcome != SaveResult::Incomplete) {
        // Also when refused: the reload shows what the database holds now.
        afterSave(db, header, grid, result);
    } else {
        loadData(db, grid, header.wayId); // the row keeps its sale; the reload ticks it again
    }
    return result;
}

std::vector<ReturnRecord> returnsOf(Database &db, int ticketId)
{
    Statement q(db, QStringLiteral("SELECT ID, ДатаВремяВозврата, СуммаПокупки, СуммаВозврата, "
                                   "ПримечаниеВозврата FROM Возвраты WHERE Билет_ID = :Билет_ID "
                                   "ORDER BY ДатаВремяВозврата, ID"));
    q.bind(QStringLiteral("Билет_ID"), ticketId).exec();
    std::vector<ReturnRecord> list;
    while (q.next()) {
        ReturnRecord rec;
        rec.id = q.integer(QStringLiteral("ID"));
        rec.when = q.dateTime(QStringLiteral("ДатаВремяВозврата"));
        rec.purchase = q.number(QStringLiteral("СуммаПокупки"));
        rec.amount = q.number(QStringLiteral("СуммаВозврата"));
        rec.note = q.text(QStringLiteral("ПримечаниеВозврата"));
        list.push_back(rec);
    }
    return list;
}

bool inSaleWeek(const QDate &chosen, const QDate &today)
{
    // Both ends are included: with today on day 10 of a month, days 3 to 17 are in the window and
    // day 2 is not.
    return chosen.isValid() && chosen >= today.addDays(-7) && chosen <= today.addDays(7);
}

QString weekdayName(const QDate &date)
{
    static const char16_t *const names[] = {u"Понедельник", u"Вторник", u"Среда",      u"Четверг",
                                            u"Пятница",     u"Суббота", u"Воскресенье"};
    if (!date.isValid())
        return QString();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the minus one.
    return s(names[date.dayOfWeek() - 1]);
}

} // namespace Sale
