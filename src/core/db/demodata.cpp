/*
 * Fills a new database with demonstration rows, all inside one transaction that is committed only
 * at the end. The reference rows come first: vehicle types, a seating plan, vehicles with drivers,
 * sale points, timetable lines, expense kinds, clients, statuses, permissions and users. Then come
 * trips over 24 days, with their tickets, returns, expenses and archive marks, and last the
 * Константы counters. Writer::insert runs each INSERT and reads the new ID back through newestId,
 * and later rows use those IDs as foreign keys. The order of the blocks therefore matters: types
 * before vehicles, vehicles before drivers and timetable, and timetable before trips.
 */
#include "demodata.h"

#include "auth/password.h"
#include "database.h"
#include "statement.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>

namespace {

// Writes n in decimal, padded on the left with zeros to at least 8 characters: 42 becomes
// "00000042". The width is a minimum, so a number longer than 8 digits is kept whole.
QString pad8(qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

// One route, used twice: once as a timetable row, and again as the template of the generated
// trips. Its index in kRoutes is also its index in timetableIds.
struct Route
{
    const char16_t *from;
    const char16_t *to;
    const char16_t *name;
    // Departure time of day, local; it goes into the timetable's time column and each trip's
    // ДатаВремя.
    int hour;
    int minute;
    // Ticket price; also the timetable's default cost and the purchase sum of a return.
    double price;
};

// Six routes; the trip loop chooses among them with modulo 6.
const Route kRoutes[] = {
    {u"Тула", u"Москва", u"Тула — Москва", 6, 40, 650},
    {u"Тула", u"Калуга", u"Тула — Калуга", 8, 15, 520},
    {u"Тула", u"Рязань", u"Тула — Рязань", 9, 30, 780},
    {u"Тула", u"Орёл", u"Тула — Орёл", 12, 5, 690},
    {u"Тула", u"Новомосковск", u"Тула — Новомосковск", 14, 50, 210},
    {u"Москва", u"Тула", u"Москва — Тула", 18, 20, 650},
};

// Names drawn at random for the buyers of generated tickets.
const char16_t *const kPassengers[] = {
    u"Иванов Пётр Сергеевич",   u"Смирнова Ольга Ивановна", u"Кузнецов Андрей Викторович",
    u"Попова Елена Андреевна",  u"Васильев Игорь Олегович", u"Соколова Анна Павловна",
    u"Михайлов Денис Юрьевич",  u"Новикова Татьяна Петровна", u"Фёдоров Алексей Ильич",
    u"Морозова Ирина Сергеевна", u"Волков Николай Петрович", u"Алексеева Юлия Дмитриевна",
    u"Лебедев Сергей Андреевич", u"Семёнова Мария Олеговна", u"Егоров Виктор Николаевич",
    u"Павлова Светлана Игоревна", u"Козлов Артём Романович", u"Степанова Дарья Алексеевна",
};

// The ID the engine gave the newest row of a table.
int newestId(Database &db, const QString &table)
{
    // Takes the largest ID, not an engine-specific last-insert value. So it names the row just
    // written only while IDs grow and no other writer adds to the table in between.
    Statement q(db, QStringLiteral("SELECT max(ID) AS ID FROM %1").arg(table));
    q.exec();
    // Gives 0 when the query yields no row.
    return q.next() ? q.integer(QStringLiteral("ID")) : 0;
}

// Bundles the prepare, bind, exec and read-ID steps, so each insert call hands back the key that
// later rows refer to.
class Writer
{
public:
    explicit Writer(Database &db) : m_db(db) {}

    // Inserts one row ("INSERT INTO table ...") and returns its ID.
    int insert(const QString &sql, const QList<QPair<QString, QVariant>> &values)
    {
        Statement q(m_db, sql);
        for (const auto &[name, value] : values) {
            // Time-of-day values go to bindTime; every other value goes to plain bind.
            if (value.metaType().id() == QMetaType::QTime)
                q.bindTime(name, value.toTime()); // a timetable's time of day
            else
                q.bind(name, value);
        }
        q.exec();
        // The table name is taken as the third space-separated word of the SQL, so "INSERT INTO ТС
        // (ТипТС, ...)" yields "ТС". Every statement passed here must start with exactly "INSERT
        // INTO <table> " and single spaces.
        return newestId(m_db, sql.section(u' ', 2, 2));
    }

private:
    Database &m_db;
};

} // namespace

namespace DemoData {

void write(Database &db)
{
    // Nothing becomes permanent until tx.commit() at the end; a throwing statement leaves the
    // function before that line.
    Database::Transaction tx(db);
    Writer w(db);
    // The three type IDs are kept for the vehicles, for seatsOfType and for the coach's seating
    // plan.
    const QString typeSql = QStringLiteral("INSERT INTO ТС (ТипТС, Мест, БезМест) VALUES (:ТипТС, :Мест, :БезМест)");
    const int ikarus = w.insert(typeSql, {{QStringLiteral("ТипТС"), QStringLiteral("Икарус-256")}, {QStringLiteral("Мест"), 45}, {QStringLiteral("БезМест"), 5}});
    const int paz = w.insert(typeSql, {{QStringLiteral("ТипТС"), QStringLiteral("ПАЗ-3205")}, {QStringLiteral("Мест"), 25}, {QStringLiteral("БезМест"), 10}});
    const int sprinter = w.insert(typeSql, {{QStringLiteral("ТипТС"), QStringLiteral("Mercedes Sprinter")}, {QStringLiteral("Мест"), 18}, {QStringLiteral("БезМест"), 2}});
    // The coach's own seating plan: a middle door and a WC; the other types show the
    // plan made from their seat counts.
    {
        // Traced: five rows hold seats 1–20, a half row holds 21–22, four rows hold 23–38, a half
        // row holds 39–40, and the back row holds 41–45. The plan therefore ends at 45, the Мест
        // count given to this type.
        QStringList plan{QStringLiteral("В - П - Д")};
        int seat = 1;
        // Adds a half row: two numbered seats, then П, then the given text, and advances seat by
        // 2.
        auto row = [&](const QString &right) {
            plan << QStringLiteral("%1 %2 П %3").arg(seat).arg(seat + 1).arg(right);
            seat += 2;
        };
        // Adds n rows of four numbered seats with П between the pairs, advancing seat by 4 per
        // row.
        auto fullRows = [&](int n) {
            for (int i = 0; i < n; ++i) {
                plan << QStringLiteral("%1 %2 П %3 %4").arg(seat).arg(seat + 1).arg(seat + 2).arg(seat + 3);
                seat += 4;
            }
        };
        fullRows(5);
        row(QStringLiteral("Д Д"));
        fullRows(4);
        row(QStringLiteral("Т Т"));
        // Back row of five seats, numbered from the current seat onward (41–45 after the steps
        // above).
        plan << QStringLiteral("%1 %2 %3 %4 %5").arg(seat).arg(seat + 1).arg(seat + 2).arg(seat + 3).arg(seat + 4);
        Statement q(db, QStringLiteral("UPDATE ТС SET СхемаСалона = :СхемаСалона WHERE ID = :ID"));
        // The bind calls chain, so the plan text and the ID are bound and the UPDATE runs in one
        // expression.
        q.bind(QStringLiteral("СхемаСалона"), plan.join(u'\n')).bind(QStringLiteral("ID"), ikarus).exec();
    }

    const QString vehicleSql = QStringLiteral("INSERT INTO Транспорт (Марка, Номер, ТС_ID, Описание) VALUES (:Марка, :Номер, :ТС_ID, :Описание)");
    struct V { const char16_t *make, *plate; int type; const char16_t *driver, *phone; };
    const V vehicles[] = {
        {u"Икарус 256.54", u"А123ВС 71", ikarus, u"Громов Василий Петрович", u"+7 910 555-12-34"},
        {u"ПАЗ 32053", u"К456МН 71", paz, u"Орлов Сергей Николаевич", u"+7 920 555-43-21"},
        {u"Mercedes-Benz 515", u"Т789ОР 77", sprinter, u"Белов Антон Игоревич", u"+7 903 555-77-88"},
        {u"Икарус 250", u"В321АА 71", ikarus, u"Зайцев Михаил Юрьевич", u"+7 915 555-90-01"},
    };
    // Kept in the order of vehicles[], with each vehicle's first driver; trips rotate through this
    // list by position.
    QList<QPair<int, int>> vehicleDrivers; // vehicle, driver
    // Vehicle ID to type ID, for the ТС_ID and TC_ID columns of timetable rows and trips.
    QHash<int, int> typeOfVehicle;
    for (const V &v : vehicles) {
        const int id = w.insert(vehicleSql, {{QStringLiteral("Марка"), QString::fromUtf16(v.make)}, {QStringLiteral("Номер"), QString::fromUtf16(v.plate)}, {QStringLiteral("ТС_ID"), v.type}, {QStringLiteral("Описание"), QStringLiteral("Рабочий автобус парка")}});
        // Each vehicle gets a driver row that points back to it, and that driver's ID is paired
        // with the vehicle.
        const int driver = w.insert(QStringLiteral("INSERT INTO Водители (Транспорт_ID, Водитель, Связь) VALUES (:Транспорт_ID, :Водитель, :Связь)"),
                                    {{QStringLiteral("Транспорт_ID"), id}, {QStringLiteral("Водитель"), QString::fromUtf16(v.driver)}, {QStringLiteral("Связь"), QString::fromUtf16(v.phone)}});
        vehicleDrivers.append({id, driver});
        typeOfVehicle.insert(id, v.type);
    }
    // These counts repeat the Мест values inserted above (45, 25, 18) and must change with them.
    // They decide how many places a trip's tickets spread over.
    QHash<int, int> seatsOfType{{ikarus, 45}, {paz, 25}, {sprinter, 18}};

    const QString pointSql = QStringLiteral("INSERT INTO ТочкиПродаж (Точка, Умолчание) VALUES (:Точка, :Умолчание)");
    // The central point is the default one; the other points are inserted with Умолчание false.
    const int mainPoint = w.insert(pointSql, {{QStringLiteral("Точка"), QStringLiteral("Автовокзал «Центральный»")}, {QStringLiteral("Умолчание"), true}});
    const int secondPoint = w.insert(pointSql, {{QStringLiteral("Точка"), QStringLiteral("Касса №2 (Заречье)")}, {QStringLiteral("Умолчание"), false}});

    const QString timetableSql = QStringLiteral(
        "INSERT INTO Расписание (День, ВремяОтправления, Отправление, Назначение, DefНазвРейс, ТС_ID, Def_Транспорт_ID, Def_Стоимость) "
        "VALUES (:День, :ВремяОтправления, :Отправление, :Назначение, :DefНазвРейс, :ТС_ID, :Def_Транспорт_ID, :Def_Стоимость)");
    // Filled in kRoutes order, so timetableIds.at(ri) is the timetable row of kRoutes[ri].
    QList<int> timetableIds;
    for (int i = 0; i < int(std::size(kRoutes)); ++i) {
        const Route &r = kRoutes[i];
        // Vehicles are dealt out round-robin: routes 0–5 get list positions 0, 1, 2, 3, 0, 1.
        const int vehicle = vehicleDrivers.at(i % vehicleDrivers.size()).first;
        // День for i = 0..5 comes out as 0, 2, 3, 0, 5, 6: every third route gets 0, and the
        // others get (i % 7) + 1.
        timetableIds << w.insert(timetableSql, {{QStringLiteral("День"), i % 3 == 0 ? 0 : (i % 7) + 1},
                                                {QStringLiteral("ВремяОтправления"), QTime(r.hour, r.minute)},
                                                {QStringLiteral("Отправление"), QString::fromUtf16(r.from)},
                                                {QStringLiteral("Назначение"), QString::fromUtf16(r.to)},
                                                {QStringLiteral("DefНазвРейс"), QString::fromUtf16(r.name)},
                                                {QStringLiteral("ТС_ID"), typeOfVehicle.value(vehicle)},
                                                {QStringLiteral("Def_Транспорт_ID"), vehicle},
                                                {QStringLiteral("Def_Стоимость"), r.price}});
    }

    // The rest of the week's timetable, so that every day's page has departures.
    struct Departure
    {
        // Same День scale as the rows above; this table uses the values 0 to 7.
        int day;
        int hour, minute;
        const char16_t *from, *to, *name;
        double price;
    };
    // Their IDs are not kept, so no trips are generated from these rows.
    const Departure week[] = {
        {0, 5, 50, u"Тула", u"Щёкино", u"Тула — Щёкино", 120},
        {0, 17, 30, u"Тула", u"Щёкино", u"Тула — Щёкино", 120},
        {1, 7, 0, u"Тула", u"Ефремов", u"Тула — Ефремов", 480},
        {1, 16, 45, u"Ефремов", u"Тула", u"Ефремов — Тула", 480},
        {2, 10, 20, u"Тула", u"Алексин", u"Тула — Алексин", 260},
        {3, 11, 0, u"Тула", u"Венёв", u"Тула — Венёв", 240},
        {3, 19, 40, u"Венёв", u"Тула", u"Венёв — Тула", 240},
        {4, 6, 15, u"Тула", u"Москва", u"Тула — Москва (экспресс)", 750},
        {5, 15, 10, u"Тула", u"Белёв", u"Тула — Белёв", 560},
        {5, 21, 30, u"Москва", u"Тула", u"Москва — Тула (ночной)", 700},
        {6, 8, 0, u"Тула", u"Ясная Поляна", u"Тула — Ясная Поляна", 90},
        {6, 13, 30, u"Ясная Поляна", u"Тула", u"Ясная Поляна — Тула", 90},
        {7, 9, 0, u"Тула", u"Поленово", u"Тула — Поленово", 350},
        {7, 18, 0, u"Поленово", u"Тула", u"Поленово — Тула", 350},
    };
    // These rows name no vehicle or type: both are bound 0.
    for (const Departure &d : week)
        w.insert(timetableSql, {{QStringLiteral("День"), d.day},
                                {QStringLiteral("ВремяОтправления"), QTime(d.hour, d.minute)},
                                {QStringLiteral("Отправление"), QString::fromUtf16(d.from)},
                                {QStringLiteral("Назначение"), QString::fromUtf16(d.to)},
                                {QStringLiteral("DefНазвРейс"), QString::fromUtf16(d.name)},
                                {QStringLiteral("ТС_ID"), 0},
                                {QStringLiteral("Def_Транспорт_ID"), 0},
                                {QStringLiteral("Def_Стоимость"), d.price}});

    // Second drivers for two vehicles, a third sale point.
    const QString driverSql = QStringLiteral("INSERT INTO Водители (Транспорт_ID, Водитель, Связь) VALUES (:Транспорт_ID, :Водитель, :Связь)");
    // Added after the trip data was planned around vehicleDrivers, which still holds only each
    // vehicle's first driver, so trips never use these second drivers.
    w.insert(driverSql, {{QStringLiteral("Транспорт_ID"), vehicleDrivers.at(0).first}, {QStringLiteral("Водитель"), QStringLiteral("Никитин Павел Андреевич")}, {QStringLiteral("Связь"), QStringLiteral("+7 910 555-66-77")}});
    w.insert(driverSql, {{QStringLiteral("Транспорт_ID"), vehicleDrivers.at(1).first}, {QStringLiteral("Водитель"), QStringLiteral("Д'Анджело Марк Луиджиевич")}, {QStringLiteral("Связь"), QStringLiteral("+7 920 555-01-02")}});
    // Not the default point, and tickets draw only mainPoint or secondPoint, so it carries no
    // sales.
    w.insert(pointSql, {{QStringLiteral("Точка"), QStringLiteral("Киоск на ж/д вокзале")}, {QStringLiteral("Умолчание"), false}});

    const QString expenseSql = QStringLiteral("INSERT INTO Расходы (Расход, СуммаПоУмолчанию) VALUES (:Расход, :СуммаПоУмолчанию)");
    // The fuel and parking IDs are kept for the per-trip expense rows; the other kinds are only
    // listed.
    const int fuel = w.insert(expenseSql, {{QStringLiteral("Расход"), QStringLiteral("Топливо")}, {QStringLiteral("СуммаПоУмолчанию"), 3500.0}});
    w.insert(expenseSql, {{QStringLiteral("Расход"), QStringLiteral("Мойка автобуса")}, {QStringLiteral("СуммаПоУмолчанию"), 400.0}});
    const int parking = w.insert(expenseSql, {{QStringLiteral("Расход"), QStringLiteral("Стоянка")}, {QStringLiteral("СуммаПоУмолчанию"), 150.0}});
    w.insert(expenseSql, {{QStringLiteral("Расход"), QStringLiteral("Суточные водителя")}, {QStringLiteral("СуммаПоУмолчанию"), 700.0}});
    w.insert(expenseSql, {{QStringLiteral("Расход"), QStringLiteral("Платная дорога")}, {QStringLiteral("СуммаПоУмолчанию"), 320.5}});
    // A kind no longer used: kept for old trips, listed nowhere.
    const int oldKind = w.insert(expenseSql, {{QStringLiteral("Расход"), QStringLiteral("Техосмотр (старый тариф)")}, {QStringLiteral("СуммаПоУмолчанию"), 1200.0}});
    // The INSERT binds no Активно, so the column's default holds until this UPDATE sets it to
    // FALSE.
    Statement retire(db, QStringLiteral("UPDATE Расходы SET Активно = FALSE WHERE ID = :ID"));
    retire.bind(QStringLiteral("ID"), oldKind).exec();

    const QString clientSql = QStringLiteral("INSERT INTO Клиенты (Клиент, Телефон, Дополнительно, DR, DOC, DocNum) VALUES (:Клиент, :Телефон, :Дополнительно, :DR, :DOC, :DocNum)");
    // The names with apostrophes reach the engine as bound values, never as part of the SQL text.
    w.insert(clientSql, {{QStringLiteral("Клиент"), QStringLiteral("Д'Артаньян Шарль")}, {QStringLiteral("Телефон"), QStringLiteral("+7 916 555-00-01")}, {QStringLiteral("Дополнительно"), QStringLiteral("Постоянный клиент")}, {QStringLiteral("DR"), QStringLiteral("12.05.1980, г. Тула")}, {QStringLiteral("DOC"), QStringLiteral("Паспорт гражданина РФ")}, {QStringLiteral("DocNum"), QStringLiteral("7005 № 12345678")}});
    w.insert(clientSql, {{QStringLiteral("Клиент"), QStringLiteral("Ковалёва Наталья Викторовна")}, {QStringLiteral("Телефон"), QStringLiteral("+7 906 555-22-33")}, {QStringLiteral("Дополнительно"), QString()}, {QStringLiteral("DR"), QStringLiteral("03.11.1975, г. Калуга")}, {QStringLiteral("DOC"), QStringLiteral("Паспорт гражданина РФ")}, {QStringLiteral("DocNum"), QStringLiteral("2901 № 87654321")}});

    w.insert(clientSql, {{QStringLiteral("Клиент"), QStringLiteral("O'Brien Patrick")}, {QStringLiteral("Телефон"), QStringLiteral("+7 903 555-44-55")}, {QStringLiteral("Дополнительно"), QStringLiteral("Гражданин Ирландии, говорит по-русски")}, {QStringLiteral("DR"), QStringLiteral("07.03.1968, Дублин")}, {QStringLiteral("DOC"), QStringLiteral("Паспорт иностранного гражданина")}, {QStringLiteral("DocNum"), QStringLiteral("     №         ")}});
    w.insert(clientSql, {{QStringLiteral("Клиент"), QStringLiteral("Белова Мария Игоревна")}, {QStringLiteral("Телефон"), QStringLiteral("+7 910 555-10-20")}, {QStringLiteral("Дополнительно"), QStringLiteral("Льгота: студентка")}, {QStringLiteral("DR"), QStringLiteral("21.09.2004, г. Тула")}, {QStringLiteral("DOC"), QStringLiteral("Паспорт гражданина РФ")}, {QStringLiteral("DocNum"), QStringLiteral("7019 № 456789  ")}});
    w.insert(clientSql, {{QStringLiteral("Клиент"), QStringLiteral("Гаврилов Степан Ильич")}, {QStringLiteral("Телефон"), QStringLiteral("+7 915 555-30-40")}, {QStringLiteral("Дополнительно"), QString()}, {QStringLiteral("DR"), QStringLiteral("15.02.1952, д. Малахово")}, {QStringLiteral("DOC"), QStringLiteral("Военный билет")}, {QStringLiteral("DocNum"), QStringLiteral("АН 1234567")}});

    // Statuses 2 and 3 and their users; status 1 and admin exist already.
    const QString statusSql = QStringLiteral("INSERT INTO Статусы (Название) VALUES (:Название)");
    // The IDs of the new statuses tie the permission rows and the users to them.
    const int cashier = w.insert(statusSql, {{QStringLiteral("Название"), QStringLiteral("Кассир")}});
    const int senior = w.insert(statusSql, {{QStringLiteral("Название"), QStringLiteral("Старший кассир")}});
    const QString permSql = QStringLiteral("INSERT INTO Полномочия (Status_ID, Поле, Изменение) VALUES (:Status_ID, :Поле, :Изменение)");
    // The cashier gets seven permission rows, each with Изменение false.
    for (const char16_t *key : {u"UserManager", u"StatusManager", u"DataBase", u"ToDeleteWay", u"AssuranceEdit", u"BeforeEdit", u"GoToArchive"})
        w.insert(permSql, {{QStringLiteral("Status_ID"), cashier}, {QStringLiteral("Поле"), QString::fromUtf16(key)}, {QStringLiteral("Изменение"), false}});
    // The senior cashier gets only two such rows.
    for (const char16_t *key : {u"UserManager", u"StatusManager"})
        w.insert(permSql, {{QStringLiteral("Status_ID"), senior}, {QStringLiteral("Поле"), QString::fromUtf16(key)}, {QStringLiteral("Изменение"), false}});
    const QString userSql = QStringLiteral("INSERT INTO Пользователи (ФИО, Логин, Пароль, Статус_ID) VALUES (:ФИО, :Логин, :Пароль, :Статус_ID)");
    // The stored password is Password::hash of the given text, not the text itself; this user's ID
    // becomes the author of every third trip.
    const int kassaUser = w.insert(userSql, {{QStringLiteral("ФИО"), QStringLiteral("Петрова Анна Сергеевна")}, {QStringLiteral("Логин"), QStringLiteral("kassa")}, {QStringLiteral("Пароль"), Password::hash(QStringLiteral("kassa"))}, {QStringLiteral("Статус_ID"), cashier}});
    w.insert(userSql, {{QStringLiteral("ФИО"), QStringLiteral("Сидоров Олег Иванович")}, {QStringLiteral("Логин"), QStringLiteral("Старший")}, {QStringLiteral("Пароль"), Password::hash(QStringLiteral("senior"))}, {QStringLiteral("Статус_ID"), senior}});

    // Trips from ten days back to two weeks ahead.
    QRandomGenerator rng(20261212);
    // The generator has a fixed seed, so each run makes the same sequence of draws; only the dates
    // move with the current day.
    const QDate today = QDate::currentDate();
    const QString tripSql = QStringLiteral(
        "INSERT INTO Рейсы (Расписание_ID, ДатаВремя, СтОтправления, СтНазначения, НазвРейса, TC_ID, Транспорт_ID, Водитель_ID, ПутевойЛист, Автор_ID) "
        "VALUES (:Расписание_ID, :ДатаВремя, :СтОтправления, :СтНазначения, :НазвРейса, :TC_ID, :Транспорт_ID, :Водитель_ID, :ПутевойЛист, :Автор_ID)");
    const QString ticketSql = QStringLiteral(
        "INSERT INTO Билеты (Рейс_ID, Место, Точка_ID, Покупатель, Телефон, N_Пасад_Билет, Стоимость, N_Багаж_Билет, Багаж, Предварит, Куплено, Примечание, DR, DOC, DocNum) "
        "VALUES (:Рейс_ID, :Место, :Точка_ID, :Покупатель, :Телефон, :N_Пасад_Билет, :Стоимость, :N_Багаж_Билет, :Багаж, :Предварит, :Куплено, :Примечание, :DR, :DOC, :DocNum)");
    // These statements are prepared once and re-bound for every row, while w.insert prepares a new
    // statement per call.
    Statement ticket(db, ticketSql);
    Statement ret(db, QStringLiteral("INSERT INTO Возвраты (Билет_ID, ДатаВремяВозврата, СуммаПокупки, СуммаВозврата, ПримечаниеВозврата) "
                                     "VALUES (:Билет_ID, :ДатаВремяВозврата, :СуммаПокупки, :СуммаВозврата, :ПримечаниеВозврата)"));
    Statement spend(db, QStringLiteral("INSERT INTO Расходные (Рейс_ID, Расход_ID, Расходные) VALUES (:Рейс_ID, :Расход_ID, :Расходные)"));
    Statement archive(db, QStringLiteral("UPDATE Рейсы SET Архив = TRUE WHERE ID = :ID"));
    // A return leaves empty text, not Null, in the emptied row (a null QString binds Null).
    const QString emptied = QStringLiteral("");
    // Counts every passenger ticket number issued, returned sales included; its last value is
    // stored as НомерБилета.
    qint64 ticketNumber = 0;
    qint64 baggageNumber = 0;
    // Counts the trips written so far; it drives vehicle rotation, authorship and expense amounts.
    int tripNo = 0;
    // Days -10 to 13 with two trips each: 48 trips.
    for (int day = -10; day <= 13; ++day) {
        for (int k = 0; k < 2; ++k) {
            // The two trips of a day are three routes apart: day -10 gives routes 0 and 3, and day
            // -9 gives routes 1 and 4.
            const int ri = (day + 10 + k * 3) % int(std::size(kRoutes));
            const Route &r = kRoutes[ri];
            // The vehicle and driver pair is chosen by (tripNo + k) modulo the number of vehicles.
            const auto [vehicle, driver] = vehicleDrivers.at((tripNo + k) % vehicleDrivers.size());
            const int type = typeOfVehicle.value(vehicle);
            const QDate date = today.addDays(day);
            // For the route leaving at 6:40, ПутевойЛист reads "<dd.MM.yyyy> 09:00", built from
            // the hour plus 3. Автор_ID is the kassa user when tripNo % 3 == 0, and user ID 1
            // otherwise.
            const int tripId = w.insert(tripSql, {{QStringLiteral("Расписание_ID"), timetableIds.at(ri)},
                                                  {QStringLiteral("ДатаВремя"), QDateTime(date, QTime(r.hour, r.minute))},
                                                  {QStringLiteral("СтОтправления"), QString::fromUtf16(r.from)},
                                                  {QStringLiteral("СтНазначения"), QString::fromUtf16(r.to)},
                                                  {QStringLiteral("НазвРейса"), QString::fromUtf16(r.name)},
                                                  {QStringLiteral("TC_ID"), type},
                                                  {QStringLiteral("Транспорт_ID"), vehicle},
                                                  {QStringLiteral("Водитель_ID"), driver},
                                                  {QStringLiteral("ПутевойЛист"), QStringLiteral("%1 %2").arg(date.toString(QStringLiteral("dd.MM.yyyy"))).arg(r.hour + 3, 2, 10, QLatin1Char('0')) + QStringLiteral(":00")},
                                                  {QStringLiteral("Автор_ID"), tripNo % 3 == 0 ? kassaUser : 1}});
            // Incremented before the expenses, so the first trip's fuel comes to 3200 + 50 × 1 =
            // 3250.
            ++tripNo;
            // Days -10, -9 and -8 are archived: six trips.
            if (day < -7)
                archive.bind(QStringLiteral("ID"), tripId).exec();
            // Fuel runs from 3200 to 3500 in steps of 50, following tripNo % 7.
            spend.bind(QStringLiteral("Рейс_ID"), tripId).bind(QStringLiteral("Расход_ID"), fuel).bind(QStringLiteral("Расходные"), 3200.0 + 50 * (tripNo % 7)).exec();
            // Parking is added on every fourth trip (tripNo 4, 8, 12, ...).
            if (tripNo % 4 == 0)
                spend.bind(QStringLiteral("Рейс_ID"), tripId).bind(QStringLiteral("Расход_ID"), parking).bind(QStringLiteral("Расходные"), 150.0).exec();

            // A type missing from seatsOfType yields 0 seats, and then only the two extra places
            // are tried.
            const int seats = seatsOfType.value(type);
            // Fuller trips in the past, emptier far ahead.
            const double fill = day <= 0 ? 0.75 : day < 5 ? 0.45 : 0.15;
            // Takes about 75% of places up to today, 45% in the next four days and 15% beyond
            // that. The loop also tries two places past the seat count.
            for (int place = 1; place <= seats + 2; ++place) {
                // Each place past the seat count is kept only on a 1-in-4 draw, and is still
                // subject to the fill test below.
                if (place > seats && rng.bounded(4) != 0)
                    continue;
                // generateDouble() lies in [0, 1), so a place survives with a chance of about
                // fill.
                if (rng.generateDouble() > fill)
                    continue;
                // Every draw here and in the bind chain advances the shared generator, so adding,
                // removing or reordering a draw changes the whole layout that follows.
                const int roll = int(rng.bounded(100));
                // A roll of 0–14 is a booking only from today on; in the past the same roll
                // becomes an ordinary sale.
                const bool booked = roll < 15 && day >= 0;
                // A roll of 92–99 makes a return, about 8% of places. Its range never overlaps a
                // booking or an advance sale.
                const bool returned = roll >= 92;
                // Advance sales take rolls 15–34, and only on future days.
                const bool advance = !booked && roll >= 15 && roll < 35 && day > 0;
                // Ordinary sales fall 0–3 days before the trip, and advance sales 3–6 days before.
                const QDate soldOn = date.addDays(-int(rng.bounded(4)) - (advance ? 3 : 0));
                const QString passenger = QString::fromUtf16(kPassengers[rng.bounded(int(std::size(kPassengers)))]);
                // Baggage comes on a 1-in-6 draw, and only with a plain sale.
                const bool baggage = !booked && !returned && rng.bounded(6) == 0;
                // A booked or returned place binds no ticket number and no purchase time, with a
                // price of 0. A returned place also gets emptied buyer, phone and note.
                ticket.bind(QStringLiteral("Рейс_ID"), tripId)
                    .bind(QStringLiteral("Место"), place)
                    .bind(QStringLiteral("Точка_ID"), rng.bounded(5) == 0 ? secondPoint : mainPoint)
                    .bind(QStringLiteral("Покупатель"), returned ? emptied : passenger)
                    .bind(QStringLiteral("Телефон"), returned ? emptied : QStringLiteral("+7 9%1").arg(rng.bounded(100000000, 999999999)))
                    .bind(QStringLiteral("N_Пасад_Билет"), booked || returned ? QVariant() : QVariant(pad8(++ticketNumber)))
                    .bind(QStringLiteral("Стоимость"), booked || returned ? 0.0 : r.price)
                    .bind(QStringLiteral("N_Багаж_Билет"), baggage ? QVariant(pad8(++baggageNumber)) : QVariant())
                    .bind(QStringLiteral("Багаж"), baggage ? 100.0 : 0.0)
                    .bind(QStringLiteral("Предварит"), advance)
                    .bind(QStringLiteral("Куплено"), booked || returned ? QVariant() : QVariant(soldOn.startOfDay()))
                    .bind(QStringLiteral("Примечание"), returned ? emptied : QString::fromUtf16(r.to))
                    .bind(QStringLiteral("DR"), QString())
                    .bind(QStringLiteral("DOC"), QString())
                    .bind(QStringLiteral("DocNum"), QString())
                    .exec();
                if (returned) {
                    // So each return leaves one gap in the numbers of the sales that follow.
                    ++ticketNumber; // the returned sale had taken a number
                    // The ticket was written through its own statement, so newestId on Билеты
                    // finds that row. The refund is 85%: a price of 650 gives 552.5, dated the day
                    // after the sale at 10:30.
                    ret.bind(QStringLiteral("Билет_ID"), newestId(db, QStringLiteral("Билеты")))
                        .bind(QStringLiteral("ДатаВремяВозврата"), QDateTime(soldOn.addDays(1), QTime(10, 30)))
                        .bind(QStringLiteral("СуммаПокупки"), r.price)
                        .bind(QStringLiteral("СуммаВозврата"), r.price * 0.85)
                        .bind(QStringLiteral("ПримечаниеВозврата"), QStringLiteral("Возврат по заявлению пассажира"))
                        .exec();
                }
            }
        }
    }
    // An UPDATE changes only rows that already exist; a constant without a row stays missing.
    const QString constSql = QStringLiteral("UPDATE Константы SET Значение = :Значение WHERE Константа = :Константа");
    Statement c(db, constSql);
    // Stores the last ticket number issued, returned sales included.
    c.bind(QStringLiteral("Значение"), QString::number(ticketNumber)).bind(QStringLiteral("Константа"), QStringLiteral("НомерБилета")).exec();
    c.bind(QStringLiteral("Значение"), QStringLiteral("12,50")).bind(QStringLiteral("Константа"), QStringLiteral("СтрахВзнос")).exec();
    c.bind(QStringLiteral("Значение"), QStringLiteral("30")).bind(QStringLiteral("Константа"), QStringLiteral("Предварит")).exec();
    // Commits every row written above in one step.
    tx.commit();
}

} // namespace DemoData
