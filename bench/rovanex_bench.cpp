// Times the trip register on a database of a bus station's real size.
//
// It builds (or reuses) a register of many trips with a realistic mix of free, booked,
// sold, pre-sold and returned places through the real schema code, then measures, each
// several times, with medians:
//   (a) the list as the main window fills it: TripList::load, model rows included;
//   (b) the list done the old way: the list statement plus two count statements per
//       trip, each made for its trip and run anew (and, as (b'), prepared once);
//   (c) the one statement that (a) runs, alone: executed and stepped, nothing built.
// The variants alternate run by run; each ratio is the median of the per-run ratios,
// shown with its spread.
// b/a says what keeping the counts in the trip rows buys; a/c says how much the row
// building costs on top of the engine and the driver.

#include "db/database.h"
#include "db/dberror.h"
#include "db/schema.h"
#include "db/statement.h"
#include "register/triplist.h"
#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// Builds or reuses a trip register and times how fast the trip list can be filled from it,
// printing medians and per-run ratios against targets. main answers --help, parse fills Options,
// and run picks the location, generates the register when asked (generate writes its rows in
// batches through BulkInsert, inside transactions of 20,000 trips), then checks the counts kept in
// the trip rows against the tickets. After one untimed pass that compares TripList::load with
// literalList, run times the variants in a rotated order per run, the per-trip counting ones at
// most three times, and reports them; --only instead prints one median from medianMs. A temporary
// SQLite file is removed at the end.
QString ms(double v) { return QString::number(v, 'f', v < 10 ? 2 : 1) + QStringLiteral(" ms"); }

struct Options
{
    // --small sets 20,000; --trips sets any positive number.
    int trips = 100000;
    // Applies in full to (a), (c) and (c'); the slow (b) variants take at most three of these
    // runs.
    int runs = 7;
    QString keepPath; // generate here and leave the file
    QString dbPath;   // reuse a file generated before
    QString pgUri;    // run on PostgreSQL instead
    QString only;     // "a" or "c": time just that one (for a profiler)
};

const char kUsage[] =
    "usage: rovanex_bench [--small | --trips N] [--runs N]\n"
    "                     [--keep PATH | --db PATH | --postgres URI]\n"
    "  --small          20,000 trips instead of 100,000\n"
    "  --trips N        number of trips to generate (45 places each)\n"
    "  --runs N         timed runs of (a) and (c); (b) runs at most 3 times\n"
    "  --keep PATH      generate into the SQLite file PATH and keep it\n"
    "  --db PATH        reuse a file made with --keep (no generation)\n"
    "  --postgres URI   use the PostgreSQL database at URI: generated when it is empty,\n"
    "                   reused when it already holds a register\n"
    "  --only a|c       time only (a) or (c), for running under a profiler\n"
    "Without --keep/--db the file is made in the temporary folder and removed.\n";

// Starts at index 1 to skip the program name; --help is answered in main before this is called. On
// failure error holds the message and the options may be partly filled.
bool parse(const QStringList &args, Options *o, QString *error)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Consumes the next argument; when there is none it records the message and returns an
        // empty string, which the check after each option turns into failure.
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) {
                *error = a + QStringLiteral(" needs a value");
                return {};
            }
            return args.at(++i);
        };
        if (a == u"--small") {
            o->trips = 20000;
        } else if (a == u"--trips" || a == u"--runs") {
            const QString v = value();
            bool ok = false;
            const int n = v.toInt(&ok);
            if (!ok || n < 1) {
                *error = a + QStringLiteral(" needs a positive number");
                return false;
            }
            (a == u"--trips" ? o->trips : o->runs) = n;
        } else if (a == u"--keep") {
            o->keepPath = value();
        } else if (a == u"--db") {
            o->dbPath = value();
        } else if (a == u"--only") {
            o->only = value();
            if (o->only != u"a" && o->only != u"c") {
                *error = QStringLiteral("--only takes a or c");
                return false;
            }
        } else if (a == u"--postgres") {
            o->pgUri = value();
        } else {
            *error = QStringLiteral("unknown option ") + a;
            return false;
        }
        if (!error->isEmpty())
            return false;
    }
    // Counts how many of the three locations were given; none is allowed and means a temporary
    // file in run.
    if (int(!o->keepPath.isEmpty()) + int(!o->dbPath.isEmpty()) + int(!o->pgUri.isEmpty()) > 1) {
        *error = QStringLiteral("--keep, --db and --postgres exclude each other");
        return false;
    }
    return true;
}

// INSERT ... VALUES (?,..),(?,..): one prepared statement per row count, reused, so a
// few thousand values travel per call instead of one row.
class BulkInsert
{
public:
    // Reserves room for exactly one full batch, the most that is ever pending, since add flushes
    // as soon as a batch is full.
    BulkInsert(Database &db, const QString &head, int columns, int batchRows)
        : m_db(db), m_head(head), m_columns(columns), m_batchRows(batchRows)
    {
        m_pending.reserve(size_t(columns) * batchRows);
    }

    // Values are taken in column order; with the ticket rows' 12 columns and 200 rows a batch, the
    // 200th add sends 2,400 values in one statement.
    void add(std::initializer_list<QVariant> values)
    {
        Q_ASSERT(int(values.size()) == m_columns);
        m_pending.insert(m_pending.end(), values.begin(), values.end());
        if (m_pending.size() == size_t(m_columns) * m_batchRows)
            flush();
    }

    // Leaves nothing pending, so it must be called before each commit or the rows still pending
    // would end up in the next transaction; a partial batch gets a statement of its own size.
    void flush()
    {
        const int rows = int(m_pending.size()) / m_columns;
        if (rows == 0)
            return;
        QSqlQuery &q = statement(rows);
        // Placeholders are numbered row after row, so value i belongs to row i / columns and
        // column i % columns.
        for (int i = 0; i < int(m_pending.size()); ++i)
            q.bindValue(i, m_pending[size_t(i)]);
        if (!q.exec())
            throw DbError(q.lastError().text());
        m_pending.clear();
        m_rows += rows;
    }

    // Counts flushed rows only; rows still pending are not included.
    qint64 rows() const { return m_rows; }

private:
    // Statements are cached by row count: the full batch is prepared once, and each partial size a
    // flush at a transaction's end meets is prepared once too.
    QSqlQuery &statement(int rows)
    {
        auto it = m_statements.find(rows);
        if (it != m_statements.end())
            return it->second;
        QString one = QStringLiteral("(");
        for (int c = 0; c < m_columns; ++c)
            one += c ? QStringLiteral(",?") : QStringLiteral("?");
        one += u')';
        QStringList all;
        for (int r = 0; r < rows; ++r)
            all << one;
        QSqlQuery q(m_db.connection());
        if (!q.prepare(m_head + QStringLiteral(" VALUES ") + all.join(u',')))
            throw DbError(q.lastError().text());
        // A std::map node never moves, so the reference returned here stays valid while other
        // sizes are added.
        return m_statements.emplace(rows, std::move(q)).first->second;
    }

    Database &m_db;
    QString m_head;
    int m_columns;
    int m_batchRows;
    std::vector<QVariant> m_pending;
    std::map<int, QSqlQuery> m_statements;
    qint64 m_rows = 0;
};

// Totals generate reports back; run prints them only when it generated the register itself.
struct Generated
{
    qint64 tickets = 0;
    qint64 returns = 0;
};

// The pools below are picked from by the seeded generator, so their order decides which texts a
// given seed produces.
const char16_t *const kTowns[] = {
    u"Тула",       u"Москва",    u"Калуга",       u"Рязань",     u"Орёл",
    u"Новомосковск", u"Алексин", u"Ефремов",      u"Венёв",      u"Серпухов",
    u"Кашира",     u"Ступино",   u"Белёв",        u"Одоев",      u"Щёкино",
    u"Узловая",    u"Богородицк", u"Донской",     u"Кимовск",    u"Плавск",
    u"Чернь",      u"Мценск",    u"Липецк",       u"Воронеж",    u"Брянск",
    u"Смоленск",   u"Курск",     u"Белгород",     u"Ярославль",  u"Владимир",
    u"Обнинск",    u"Коломна",   u"Подольск",     u"Чехов",      u"Суворов",
    u"Киреевск",   u"Ясногорск", u"Заокский",     u"Болохово",   u"Дубна",
};
const char16_t *const kSurnames[] = {
    u"Иванов",  u"Смирнов", u"Кузнецов", u"Попов",   u"Васильев", u"Петров",  u"Соколов",
    u"Михайлов", u"Новиков", u"Фёдоров", u"Морозов", u"Волков",  u"Алексеев", u"Лебедев",
    u"Семёнов", u"Егоров",  u"Павлов",   u"Козлов",  u"Степанов", u"Николаев", u"Орлов",
    u"Андреев", u"Макаров", u"Никитин",  u"Захаров", u"Зайцев",  u"Соловьёв", u"Борисов",
    u"Яковлев", u"Григорьев", u"Романов", u"Воробьёв", u"Д'Артаньян",
};
const char16_t *const kFirstNames[] = {u"Пётр",  u"Ольга", u"Андрей", u"Елена",  u"Игорь",
                                       u"Анна",  u"Денис", u"Татьяна", u"Алексей", u"Ирина",
                                       u"Сергей", u"Мария", u"Виктор", u"Дарья"};
const char16_t *const kMakes[] = {u"Икарус 256.54", u"ПАЗ 32053",      u"Mercedes-Benz 515",
                                  u"ЛиАЗ 5256",     u"Hyundai County", u"Neoplan N316",
                                  u"Setra S 315",   u"Higer KLQ6129"};
// Inserted in this order, they get type IDs 1 to 8, which vehicles and trips refer to by position;
// kMakes pairs with them by index.
const char16_t *const kTypes[] = {u"Икарус-256", u"ПАЗ-3205",      u"Mercedes Sprinter",
                                  u"ЛиАЗ-5256",  u"Hyundai County", u"Neoplan",
                                  u"Setra",      u"Higer"};

// Zero-fills to eight digits: 42 becomes "00000042".
QString pad8(qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

// Builds the register. Trip and ticket IDs are the engine's counters on fresh tables,
// so the n-th inserted row has ID n.
Generated generate(Database &db, int trips)
{
    // A fixed seed makes every register generated with the same trip count identical.
    std::mt19937 rng(20240501);
    // Returns a value in [0, n) by taking the remainder; n must be positive.
    auto below = [&rng](int n) { return int(rng() % unsigned(n)); };

    Generated g;
    Database::Transaction refTx(db);
    const int types = int(std::size(kTypes));
    {
        Statement t(db, QStringLiteral(
                            "INSERT INTO ТС (ТипТС, Мест, БезМест) VALUES (:ТипТС, 45, 5)"));
        for (const char16_t *name : kTypes)
            t.bind(QStringLiteral("ТипТС"), QString::fromUtf16(name)).exec();
    }
    // About one vehicle per 300 trips, kept between 20 and 400: 100,000 trips give 333 vehicles,
    // 3,000 trips give 20.
    const int vehicles = std::clamp(trips / 300, 20, 400);
    {
        const QString letters = QStringLiteral("АВЕКМНОРСТУХ");
        Statement v(db, QStringLiteral("INSERT INTO Транспорт (Марка, Номер, ТС_ID, Описание) "
                                       "VALUES (:Марка, :Номер, :ТС_ID, :Описание)"));
        Statement d(db, QStringLiteral("INSERT INTO Водители (Транспорт_ID, Водитель, Связь) "
                                       "VALUES (:Транспорт_ID, :Водитель, :Связь)"));
        for (int i = 1; i <= vehicles; ++i) {
            // Vehicles cycle through the types, vehicle 9 again taking type 0, that is ТС_ID 1.
            const int type = (i - 1) % types;
            const QString plate = QStringLiteral("%1%2%3%4 %5")
                                      .arg(letters.at(below(12)))
                                      .arg(100 + below(900))
                                      .arg(letters.at(below(12)))
                                      .arg(letters.at(below(12)))
                                      .arg(below(2) ? 71 : 77);
            v.bind(QStringLiteral("Марка"), QString::fromUtf16(kMakes[type]))
                .bind(QStringLiteral("Номер"), plate)
                .bind(QStringLiteral("ТС_ID"), type + 1)
                .bind(QStringLiteral("Описание"), QStringLiteral("Автобус парка"))
                .exec();
            // Driver i belongs to vehicle i, so driver IDs equal vehicle IDs and a trip can use
            // the vehicle number for both.
            d.bind(QStringLiteral("Транспорт_ID"), i)
                .bind(QStringLiteral("Водитель"),
                      QString::fromUtf16(kSurnames[below(int(std::size(kSurnames)))]) + u' '
                          + QString::fromUtf16(kFirstNames[below(int(std::size(kFirstNames)))]))
                .bind(QStringLiteral("Связь"), QStringLiteral("+7 910 555-%1").arg(1000 + i))
                .exec();
        }
        Statement p(db, QStringLiteral("INSERT INTO ТочкиПродаж (Точка, Умолчание) "
                                       "VALUES (:Точка, :Умолчание)"));
        // Five sale points, the first marked default; tickets pick one of IDs 1 to 5.
        for (int i = 1; i <= 5; ++i)
            p.bind(QStringLiteral("Точка"), QStringLiteral("Касса №%1").arg(i))
                .bind(QStringLiteral("Умолчание"), i == 1)
                .exec();
        // Inserted first and second, these get IDs 1 and 2, which the expense rows of each trip
        // refer to.
        Statement e(db, QStringLiteral("INSERT INTO Расходы (Расход, СуммаПоУмолчанию) "
                                       "VALUES (:Расход, :СуммаПоУмолчанию)"));
        e.bind(QStringLiteral("Расход"), QStringLiteral("Топливо"))
            .bind(QStringLiteral("СуммаПоУмолчанию"), 3200.0)
            .exec();
        e.bind(QStringLiteral("Расход"), QStringLiteral("Стоянка"))
            .bind(QStringLiteral("СуммаПоУмолчанию"), 150.0)
            .exec();
    }
    // Reference rows are committed on their own before the bulk rows, which come in transactions
    // of 20,000 trips each.
    refTx.commit();

    // Pools: the same texts are bound many times, so build each once.
    struct Route
    {
        QVariant from, to, name;
        double price;
    };
    std::vector<Route> routes;
    const int towns = int(std::size(kTowns));
    for (int i = 0; i < 300; ++i) {
        const int a = below(towns);
        // The offset is 1 to towns - 1, so the destination is never the origin: with 40 towns and
        // a = 39 it lands on 0 to 38.
        const int b = (a + 1 + below(towns - 1)) % towns;
        const QString from = QString::fromUtf16(kTowns[a]), to = QString::fromUtf16(kTowns[b]);
        // Prices run from 150 to 940 in steps of 10.
        routes.push_back({from, to, from + QStringLiteral(" — ") + to, 150.0 + 10 * below(80)});
    }
    std::vector<QVariant> passengers, phones;
    for (int i = 0; i < 4000; ++i) {
        passengers.emplace_back(QString::fromUtf16(kSurnames[below(int(std::size(kSurnames)))])
                                + u' '
                                + QString::fromUtf16(kFirstNames[below(int(std::size(kFirstNames)))])
                                + QStringLiteral(" %1.").arg(QChar(u'А' + below(28))));
        // The random part is added to 100,000,000, giving a nine-digit number after the +7 9
        // prefix.
        phones.emplace_back(QStringLiteral("+7 9%1").arg(100000000 + below(899999999)));
    }
    // Sold tickets share midnight values; the returned reference stays valid because unordered_map
    // never moves its elements when it rehashes.
    std::unordered_map<qint64, QVariant> startOfDay; // julian day -> its midnight
    auto dayValue = [&startOfDay](QDate d) -> const QVariant & {
        auto it = startOfDay.find(d.toJulianDay());
        if (it == startOfDay.end())
            it = startOfDay.emplace(d.toJulianDay(), QVariant(d.startOfDay())).first;
        return it->second;
    };
    const QVariant nullText{QMetaType::fromType<QString>()};
    // Returned rows take the empty text in three draws out of four and Null in the fourth.
    const QVariant emptyText{QStringLiteral("")};
    const QVariant returnNote{QStringLiteral("Возврат по заявлению пассажира")};

    // Column counts and batch sizes must match the column lists, as every add is checked against
    // the count.
    BulkInsert tripRows(db,
                        QStringLiteral("INSERT INTO Рейсы (Расписание_ID, ДатаВремя, СтОтправления, "
                                       "СтНазначения, НазвРейса, TC_ID, Транспорт_ID, Водитель_ID, "
                                       "ПутевойЛист, Автор_ID)"),
                        10, 200);
    BulkInsert ticketRows(db,
                          QStringLiteral("INSERT INTO Билеты (Рейс_ID, Место, Точка_ID, Покупатель, "
                                         "Телефон, N_Пасад_Билет, Стоимость, N_Багаж_Билет, Багаж, "
                                         "Предварит, Куплено, Примечание)"),
                          12, 200);
    BulkInsert returnRows(db,
                          QStringLiteral("INSERT INTO Возвраты (Билет_ID, ДатаВремяВозврата, "
                                         "СуммаПокупки, СуммаВозврата, ПримечаниеВозврата)"),
                          5, 200);
    BulkInsert expenseRows(db,
                           QStringLiteral("INSERT INTO Расходные (Рейс_ID, Расход_ID, Расходные)"),
                           3, 300);

    const QDate firstDay(2022, 1, 10);
    // 100,000 trips give 1,000 days; fewer than 100 trips still use one day.
    const int days = std::max(1, trips / 100); // about a hundred departures a day
    qint64 ticketNo = 0, baggageNo = 0, ticketId = 0;
    // Each transaction ends by flushing all four bulk inserts, so every trip's tickets, returns
    // and expenses are committed with it.
    const int perTransaction = 20000;
    for (int first = 0; first < trips; first += perTransaction) {
        Database::Transaction tx(db);
        for (int i = first; i < std::min(trips, first + perTransaction); ++i) {
            // Holds only because the table was empty and its counter starts at 1.
            const int tripId = i + 1;
            const Route &r = routes[size_t(below(int(routes.size())))];
            const int vehicle = 1 + below(vehicles);
            // Spreads trips evenly across the days, in 64 bits so the product cannot overflow:
            // with 100,000 trips over 1,000 days, trip index 50,000 falls on day 500.
            const QDate day = firstDay.addDays(qint64(i) * days / trips);
            // Departures from 5:00 to 22:55 in five-minute steps.
            const QDateTime departure(day, QTime(5 + below(18), 5 * below(12)));
            tripRows.add({0, departure, r.from, r.to, r.name, (vehicle - 1) % types + 1, vehicle,
                          vehicle, QString::number(100000 + i), 1});
            expenseRows.add({tripId, 1, 3200.0 + 50 * below(7)});
            if (i % 4 == 0)
                expenseRows.add({tripId, 2, 150.0});

            for (int place = 1; place <= 45; ++place) {
                // About 11 of 100 places stay free; of the ticket rows, rolls 0 to 9 are booked,
                // 10 to 29 sold in advance, 90 to 99 returned, the rest sold normally.
                if (below(100) >= 89) // free: no ticket row
                    continue;
                const int roll = below(100);
                const bool booked = roll < 10;
                const bool advance = roll >= 10 && roll < 30;
                const bool returned = roll >= 90;
                // Sold up to two days before departure, advance tickets a further 3 to 12 days
                // earlier.
                const QDate soldOn = day.addDays(-below(3) - (advance ? 3 + below(10) : 0));
                const int point = 1 + below(5);
                // Counts every ticket row, returned and booked ones included, so it stays equal to
                // the ID the engine gives the row.
                ++ticketId;
                if (returned) {
                    // The return empties the row; a few old rows hold Null instead of ''.
                    ticketRows.add({tripId, place, point, below(4) ? emptyText : nullText,
                                    emptyText, nullText, 0.0, nullText, 0.0, false, nullText,
                                    emptyText});
                    // A returned ticket uses up a ticket number even though its row no longer
                    // shows one.
                    ++ticketNo;
                    // Returned on the day after the sale at 10:30, paying back 85% of the route's
                    // price.
                    returnRows.add({ticketId, QDateTime(soldOn.addDays(1), QTime(10, 30)),
                                    r.price, r.price * 0.85, returnNote});
                    continue;
                }
                const QVariant &name = passengers[size_t(below(int(passengers.size())))];
                const QVariant &phone = phones[size_t(below(int(phones.size())))];
                if (booked) {
                    // A booking holds a name and phone but no number, price or sale date, so it
                    // counts as occupied and not as sold.
                    ticketRows.add({tripId, place, point, name, phone, nullText, 0.0, nullText,
                                    0.0, false, nullText, r.to});
                    continue;
                }
                // One sold ticket in eight carries baggage at 100 with its own number sequence.
                const bool baggage = below(8) == 0;
                ticketRows.add({tripId, place, point, name, phone, pad8(++ticketNo), r.price,
                                baggage ? QVariant(pad8(++baggageNo)) : nullText,
                                baggage ? 100.0 : 0.0, advance, dayValue(soldOn), r.to});
            }
        }
        tripRows.flush();
        ticketRows.flush();
        returnRows.flush();
        expenseRows.flush();
        tx.commit();
        // The carriage return rewrites one progress line; the newline after the loop ends it.
        std::fprintf(stderr, "\r  generated %d of %d trips", std::min(trips, first + perTransaction),
                     trips);
    }
    std::fputc('\n', stderr);
    // Stores the last ticket number given, returns included.
    Statement c(db, QStringLiteral("UPDATE Константы SET Значение = :Значение "
                                   "WHERE Константа = 'НомерБилета'"));
    c.bind(QStringLiteral("Значение"), QString::number(ticketNo)).exec();
    g.tickets = ticketRows.rows();
    g.returns = returnRows.rows();
    return g;
}

// Returns 0 when there is no row or the value is Null.
qint64 scalar(Database &db, const QString &sql)
{
    Statement q(db, sql);
    q.exec();
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The list as the old register filled it: the list statement for the first nine
// columns, then two counts per trip. Literally, each count is a statement text made
// for its trip and run anew; with `prepared`, the two counts are prepared once and
// bound per trip (the fairest form of the same way, shown for comparison).
std::vector<TripRow> literalList(Database &db, bool prepared)
{
    // Lists only trips not archived that have a vehicle type and vehicle, ordered by ID as
    // firstDifference compares row by row.
    Statement list(db, QStringLiteral("SELECT Рейсы.*, ТипТС, Марка, Номер\n"
                                      "FROM Рейсы, ТС, Транспорт\n"
                                      "WHERE Архив=FALSE AND ТС.ID=Рейсы.TC_ID AND "
                                      "Транспорт.ID=Рейсы.Транспорт_ID\n"
                                      "order by Рейсы.ID"));
    // Occupied means a non-empty purchaser and sold means a sale date, the same tests run uses to
    // check the kept counts.
    const QString occupiedTail = QStringLiteral("\nand Покупатель<>''");
    const QString soldTail = QStringLiteral("\nand Куплено is not null");
    const QString head = QStringLiteral("select count (*) as cnt from Билеты where Рейс_ID=");
    Statement occupiedPrepared(db, head + QStringLiteral(":Рейс_ID") + occupiedTail);
    Statement soldPrepared(db, head + QStringLiteral(":Рейс_ID") + soldTail);
    auto count = [&](Statement &q) {
        q.exec();
        return q.next() ? q.value(QStringLiteral("cnt")).toInt() : 0;
    };
    list.exec();
    // Column positions are looked up once and then used for every row.
    const int cId = list.column(QStringLiteral("ID")), cDep = list.column(QStringLiteral("ДатаВремя")),
              cFrom = list.column(QStringLiteral("СтОтправления")),
              cTo = list.column(QStringLiteral("СтНазначения")),
              cType = list.column(QStringLiteral("ТипТС")), cMake = list.column(QStringLiteral("Марка")),
              cPlate = list.column(QStringLiteral("Номер"));
    std::vector<TripRow> rows;
    while (list.next()) {
        TripRow r;
        r.id = list.value(cId).toInt();
        const QDateTime dep = toDateTime(list.value(cDep));
        r.date = dep.date();
        r.time = dep.time();
        r.from = list.value(cFrom).toString();
        r.to = list.value(cTo).toString();
        r.vehicleType = list.value(cType).toString();
        r.make = list.value(cMake).toString();
        r.plate = list.value(cPlate).toString();
        // Either way each trip costs two count statements: 100,000 trips mean 200,000 count
        // executions per pass.
        if (prepared) {
            r.occupied = count(occupiedPrepared.bind(QStringLiteral("Рейс_ID"), r.id));
            r.sold = count(soldPrepared.bind(QStringLiteral("Рейс_ID"), r.id));
        } else {
            // The trip ID goes into the text, e.g. trip 42 gives a count ending in Рейс_ID=42
            // followed by the condition, and a new statement is built for each.
            const QString id = QString::number(r.id);
            Statement occupied(db, head + id + occupiedTail);
            r.occupied = count(occupied);
            Statement sold(db, head + id + soldTail);
            r.sold = count(sold);
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

// The statement of (a) alone: run and stepped to the end.
// With `readCells`, every cell of every row is also fetched once (integers as integers,
// the rest as text) and nothing is built from it: the statement with its result.
qint64 statementOnly(Database &db, bool readCells = false)
{
    // Uses the same text TripList::load runs, so (c) measures exactly the statement of (a).
    Statement q(db, TripList::statementText(db.dialect(), TripList::unfiltered()));
    q.execDirect();
    // The statement's column count is taken as 11; integer is indexed by column position.
    const int columns = 11;
    std::vector<bool> integer(columns);
    // Columns outside these five are read as text.
    for (const char16_t *name : {u"ID", u"Занято", u"Продано", u"TC_ID", u"Транспорт_ID"})
        integer[size_t(q.column(QString::fromUtf16(name)))] = true;
    qint64 n = 0;
    while (q.next()) {
        ++n;
        if (!readCells)
            continue;
        for (int i = 0; i < columns; ++i) {
            QByteArrayView text;
            // Integer values and text lengths are summed into the result, so the reads feed a
            // returned value; without readCells the result is the row count.
            n += integer[size_t(i)] ? q.integerAt(i) : q.textAt(i, &text) ? text.size() : 0;
        }
    }
    return n;
}

// Returns the median in milliseconds: with 3, 5, 8 and 9 ms the two middle times give 6.5.
template <typename F>
double medianMs(int runs, F &&f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        // The result lives until the end of the loop body, so its destruction falls after the time
        // has been read.
        auto result = f();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        Q_UNUSED(result); // freed outside the timed part
    }
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

// Returns an empty string when the lists match in size and in all ten fields of every row, else
// the first difference found.
QString firstDifference(const std::vector<TripRow> &a, const std::vector<TripRow> &b)
{
    if (a.size() != b.size())
        return QStringLiteral("%1 rows against %2").arg(a.size()).arg(b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const TripRow &x = a[i], &y = b[i];
        if (x.id != y.id || x.date != y.date || x.time != y.time || x.from != y.from
            || x.to != y.to || x.vehicleType != y.vehicleType || x.make != y.make
            || x.plate != y.plate || x.occupied != y.occupied || x.sold != y.sold)
            return QStringLiteral("row %1 (trip %2 against %3)").arg(i).arg(x.id).arg(y.id);
    }
    return {};
}

// Reads the first model name line of /proc/cpuinfo; where that file is missing or has no such
// line, the text "unknown CPU" is returned.
QString cpuModel()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("model name"))
                return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
    }
    return QStringLiteral("unknown CPU");
}

int run(const Options &o)
{
    const bool onServer = !o.pgUri.isEmpty();
    // The server URI wins over --db, which wins over --keep; with none of them a file named after
    // the process ID goes into the temporary folder.
    QString location = onServer ? o.pgUri : !o.dbPath.isEmpty() ? o.dbPath : o.keepPath;
    const bool temporary = location.isEmpty();
    if (temporary)
        location = QDir::temp().filePath(
            QStringLiteral("rovanex_bench_%1.db").arg(QCoreApplication::applicationPid()));

    // Everything except --db generates, though a server that already holds a register is reused
    // below.
    bool generateNow = o.dbPath.isEmpty();
    // Refuses to generate over an existing file, which would fail on the existing schema or mix
    // with its rows.
    if (!onServer && generateNow && QFileInfo::exists(location)) {
        say(QStringLiteral("%1 exists already; reuse it with --db or choose another path")
                .arg(location));
        return 2;
    }
    // --db must name a file that exists.
    if (!onServer && !generateNow && !QFileInfo::exists(location)) {
        say(QStringLiteral("%1 does not exist").arg(location));
        return 2;
    }

    say(QStringLiteral("machine: %1, %2 cores, %3; Qt %4")
            .arg(cpuModel())
            .arg(std::thread::hardware_concurrency())
            .arg(QSysInfo::prettyProductName(), QString::fromLatin1(qVersion())));

    Generated g;
    double generationMs = -1;
    {
        auto db = Database::openForCreation(location);
        if (onServer && Schema::isRovanexDatabase(*db))
            generateNow = false;
        if (generateNow) {
            QElapsedTimer t;
            t.start();
            if (!onServer) {
                // Only this connection, only while generating: nothing here needs to
                // survive a crash.
                db->execRaw(QStringLiteral("PRAGMA synchronous=OFF"));
                db->execRaw(QStringLiteral("PRAGMA journal_mode=MEMORY"));
            }
            Schema::create(*db);
            g = generate(*db, o.trips);
            // Refreshes PostgreSQL's planner statistics after the bulk load, so the timed
            // statements are planned with the real table sizes.
            if (onServer)
                db->execRaw(QStringLiteral("VACUUM ANALYZE"));
            generationMs = double(t.nsecsElapsed()) / 1e6;
        }
    }

    auto db = Database::open(location);
    const QString engine = db->dialect().engineName();
    const QString version = onServer
                                ? QStringLiteral("PostgreSQL ")
                                      + QString::number(scalar(*db, QStringLiteral(
                                                                        "SELECT current_setting('server_version_num')::int")))
                                : QStringLiteral("SQLite ") + [&] {
                                      Statement q(*db, QStringLiteral("SELECT sqlite_version()"));
                                      q.exec();
                                      return q.next() ? q.value(0).toString() : QString();
                                  }();
    const qint64 trips = scalar(*db, QStringLiteral("SELECT count(*) FROM Рейсы"));
    const qint64 tickets = scalar(*db, QStringLiteral("SELECT count(*) FROM Билеты"));
    const qint64 returns = scalar(*db, QStringLiteral("SELECT count(*) FROM Возвраты"));
    const qint64 occupied =
        scalar(*db, QStringLiteral("SELECT count(*) FROM Билеты WHERE Покупатель<>''"));
    const qint64 sold =
        scalar(*db, QStringLiteral("SELECT count(*) FROM Билеты WHERE Куплено IS NOT NULL"));
    const qint64 advance =
        scalar(*db, QStringLiteral("SELECT count(*) FROM Билеты WHERE Предварит=TRUE"));
    // Sums of the counts kept in the trip rows, compared below with counts taken from the tickets
    // themselves.
    const qint64 keptOccupied = scalar(*db, QStringLiteral("SELECT sum(Занято) FROM Рейсы"));
    const qint64 keptSold = scalar(*db, QStringLiteral("SELECT sum(Продано) FROM Рейсы"));

    say(QStringLiteral("engine: %1 (%2), database: %3%4")
            .arg(engine, version, db->displayLocation(),
                 onServer ? QString()
                          : QStringLiteral(" (%1 MB)").arg(QFileInfo(location).size() / 1048576)));
    if (generationMs >= 0)
        say(QStringLiteral("generated in %1 s: %2 tickets, %3 returns")
                .arg(generationMs / 1000, 0, 'f', 1)
                .arg(g.tickets)
                .arg(g.returns));
    say(QStringLiteral("size: %1 trips x 45 places, %2 ticket rows (%3 occupied, %4 sold, %5 "
                       "pre-sold, %6 returned), %7 free places")
            .arg(trips)
            .arg(tickets)
            .arg(occupied)
            .arg(sold)
            .arg(advance)
            .arg(returns)
            .arg(trips * 45 - tickets));
    // Timing makes no sense if the kept counts are wrong, so the program stops with status 1.
    if (keptOccupied != occupied || keptSold != sold) {
        say(QStringLiteral("FAULT: kept counts %1/%2 differ from the tickets %3/%4")
                .arg(keptOccupied)
                .arg(keptSold)
                .arg(occupied)
                .arg(sold));
        return 1;
    }

    // Prints one median and skips the check against literalList and the ratios.
    if (!o.only.isEmpty()) {
        const double t = o.only == u"a" ? medianMs(o.runs, [&] {
            return TripList::load(*db, TripList::unfiltered());
        })
                                        : medianMs(o.runs, [&] { return statementOnly(*db); });
        say(QStringLiteral("(%1) %2  (median of %3)").arg(o.only, ms(t)).arg(o.runs));
        return 0;
    }

    // One untimed pass each: warms the caches and checks that both ways agree.
    const std::vector<TripRow> viaLoad = TripList::load(*db, TripList::unfiltered());
    const std::vector<TripRow> viaCounts = literalList(*db, false);
    const QString difference = firstDifference(viaLoad, viaCounts);
    if (!difference.isEmpty()) {
        say(QStringLiteral("FAULT: the two lists differ at %1").arg(difference));
        return 1;
    }
    say(QStringLiteral("listed: %1 rows; (a) and (b) give the same rows").arg(viaLoad.size()));
    statementOnly(*db);

    // The variants alternate run by run, each run in a turned order, so a noisy moment
    // of the machine falls on all of them alike; ratios are taken within a run.
    const int slowRuns = std::min(o.runs, 3);
    struct Variant
    {
        const char *name;
        std::function<void()> run;
        bool slow = false;
        std::vector<double> times;
    };
    std::vector<Variant> variants;
    // Their positions 0 to 4 are relied on below: a, c, c', b, b'.
    variants.push_back({"a", [&] { TripList::load(*db, TripList::unfiltered()); }, false, {}});
    variants.push_back({"c", [&] { statementOnly(*db); }, false, {}});
    variants.push_back({"c'", [&] { statementOnly(*db, true); }, false, {}});
    variants.push_back({"b", [&] { literalList(*db, false); }, true, {}});
    variants.push_back({"b'", [&] { literalList(*db, true); }, true, {}});
    std::vector<double> ac, acCells, ba, bPreparedA;
    for (int run = 0; run < o.runs; ++run) {
        std::vector<double> t(variants.size(), -1);
        for (size_t k = 0; k < variants.size(); ++k) {
            // Rotates the starting variant: run 0 goes a, c, c', b, b'; run 1 goes c, c', b, b',
            // a.
            const size_t v = (k + size_t(run)) % variants.size();
            // A skipped variant keeps its time at -1 for this run.
            if (variants[v].slow && run >= slowRuns)
                continue;
            QElapsedTimer timer;
            timer.start();
            variants[v].run();
            t[v] = double(timer.nsecsElapsed()) / 1e6;
            variants[v].times.push_back(t[v]);
        }
        // a/c and a/c' are taken within each run, so every run gives one of each.
        ac.push_back(t[0] / t[1]);
        acCells.push_back(t[0] / t[2]);
        // b and b' run in the same runs, so only b's time needs checking before both ratios are
        // added.
        if (t[3] > 0) {
            ba.push_back(t[3] / t[0]);
            bPreparedA.push_back(t[4] / t[0]);
        }
    }
    // b and b' are medians of at most three times, the others of all runs.
    const double a = median(variants[0].times), c = median(variants[1].times),
                 cCells = median(variants[2].times), b = median(variants[3].times),
                 bPrepared = median(variants[4].times);

    say(QStringLiteral("(a) TripList::load, rows built:        %1  (median of %2)")
            .arg(ms(a))
            .arg(o.runs));
    say(QStringLiteral("(b) list + 2 counts per trip:          %1  (median of %2)")
            .arg(ms(b))
            .arg(slowRuns));
    say(QStringLiteral("(b') the same, counts prepared once:   %1  (median of %2)")
            .arg(ms(bPrepared))
            .arg(slowRuns));
    say(QStringLiteral("(c) list statement alone, stepped:     %1  (median of %2)")
            .arg(ms(c))
            .arg(o.runs));
    say(QStringLiteral("(c') the same, every cell read once:   %1  (median of %2)")
            .arg(ms(cCells))
            .arg(o.runs));
    auto verdict = [](bool met) { return met ? QStringLiteral("met") : QStringLiteral("MISSED"); };
    // A ratio as the median of the per-run ratios, with their lowest and highest.
    auto ratio = [](const std::vector<double> &r, int precision) {
        const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
        return QStringLiteral("%1 [%2 .. %3]")
            .arg(median(r), 0, 'f', precision)
            .arg(*lo, 0, 'f', precision)
            .arg(*hi, 0, 'f', precision);
    };
    say(QStringLiteral("b/a = %1   (target >= 50: %2); b'/a = %3")
            .arg(ratio(ba, 1))
            .arg(verdict(median(ba) >= 50))
            .arg(ratio(bPreparedA, 1)));
    say(QStringLiteral("a/c = %1   (target <= 2: %2); a/c' = %3")
            .arg(ratio(ac, 2))
            .arg(verdict(median(ac) <= 2))
            .arg(ratio(acCells, 2)));
    say(QStringLiteral("    (ratios: median of the per-run ratios [lowest .. highest])"));
    // Met means below 250 ms.
    say(QStringLiteral("a   = %1 (target well under 500 ms: %2)")
            .arg(ms(a))
            .arg(verdict(a < 250)));

    // Closes the connection before the temporary file and its journal are removed.
    db.reset();
    if (temporary) {
        QFile::remove(location);
        QFile::remove(location + QStringLiteral("-journal"));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Options o;
    QString error;
    const QStringList args = app.arguments();
    // Looked for before parse, so --help anywhere on the line prints the usage with status 0.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!parse(args, &o, &error)) {
        std::fprintf(stderr, "%s\n%s", error.toUtf8().constData(), kUsage);
        return 2;
    }
    try {
        // Returns 0 on success, 1 on a failed check or database error, 2 on bad options or a wrong
        // path.
        return run(o);
    } catch (const DbError &e) {
        std::fprintf(stderr, "database error: %s\n", e.message().toUtf8().constData());
        return 1;
    }
}
