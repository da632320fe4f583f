/*
 * Test helper that writes rows straight into the schema with named-parameter SQL and returns their
 * IDs, so later rows can refer to them. Each typed method builds one INSERT and passes its
 * bindings to insert(), which executes it and reads the table's last ID. Tests chain these IDs: a
 * type ID goes into vehicle(), and a vehicle ID goes into driver() and trip(). TicketRow carries a
 * ticket's columns with defaults for everything after the buyer, and ticket() turns its null
 * values into typed nulls before binding.
 */
#pragma once
// Rows for report tests, inserted with the schema's own columns: vehicle types,
// vehicles, drivers, sale points, trips, tickets, returns and expenses.

#include "db/database.h"
#include "db/statement.h"
#include "testdatabase.h"

#include <QDateTime>
#include <QVariant>

// Only trip, place, point and buyer must be given. The rest default to no ticket numbers, zero
// amounts, not presale, not sold and empty text.
struct TicketRow
{
    TicketRow(int trip, int place, int point, const QString &buyer, const QVariant &ticket = {},
              double price = 0, const QVariant &baggageTicket = {}, double baggage = 0,
              bool presale = false, const QVariant &soldOn = {}, const QString &note = {},
              const QString &phone = {}, const QString &docNum = {})
        : trip(trip), place(place), point(point), buyer(buyer), ticket(ticket), price(price),
          baggageTicket(baggageTicket), baggage(baggage), presale(presale), soldOn(soldOn),
          note(note), phone(phone), docNum(docNum)
    {
    }
    // trip and point are the IDs returned by trip() and point().
    int trip;
    int place;
    int point;
    QString buyer;
    QVariant ticket;        // N_Пасад_Билет; Null when none
    // price and baggage are bound as doubles to Стоимость and Багаж.
    double price;
    QVariant baggageTicket; // N_Багаж_Билет; Null when none
    double baggage;
    bool presale;
    QVariant soldOn; // Куплено (a QDate); Null while only booked
    QString note;    // Примечание: the passenger's stop
    QString phone;
    // phone and docNum are bound as given, empty strings included; only the two ticket numbers and
    // the sale date become nulls.
    QString docNum;
};

// Every method runs its statements on the one database given at construction, which is held by
// reference and must outlive the fixture.
class ReportFixture
{
public:
    explicit ReportFixture(Database &db) : m_db(db) {}

    // Binds each name/value pair to its placeholder, executes the statement, and returns lastId()
    // for the table given. Callers pass the same table the statement inserts into.
    int insert(const QString &sql, const QList<std::pair<QString, QVariant>> &values,
               const QString &table)
    {
        Statement q(m_db, sql);
        for (const auto &[name, value] : values)
            q.bind(name, value);
        q.exec();
        return lastId(m_db, table);
    }

    // seats and unseated go to Мест and БезМест; the returned ID is what vehicle() and trip() take
    // as type.
    int type(const QString &name, int seats, int unseated)
    {
        return insert(QStringLiteral("INSERT INTO ТС (ТипТС, Мест, БезМест) VALUES (:ТипТС, :Мест, "
                                     ":БезМест)"),
                      {{QStringLiteral("ТипТС"), name},
                       {QStringLiteral("Мест"), seats},
                       {QStringLiteral("БезМест"), unseated}},
                      QStringLiteral("ТС"));
    }
    // type is an ID returned by type().
    int vehicle(const QString &make, const QString &plate, int type)
    {
        return insert(QStringLiteral("INSERT INTO Транспорт (Марка, Номер, ТС_ID) VALUES (:Марка, "
                                     ":Номер, :ТС_ID)"),
                      {{QStringLiteral("Марка"), make},
                       {QStringLiteral("Номер"), plate},
                       {QStringLiteral("ТС_ID"), type}},
                      QStringLiteral("Транспорт"));
    }
    // Links the driver to a vehicle ID returned by vehicle().
    int driver(const QString &name, int vehicle)
    {
        return insert(QStringLiteral("INSERT INTO Водители (Транспорт_ID, Водитель) VALUES "
                                     "(:Транспорт_ID, :Водитель)"),
                      {{QStringLiteral("Транспорт_ID"), vehicle},
                       {QStringLiteral("Водитель"), name}},
                      QStringLiteral("Водители"));
    }
    // isDefault goes to Умолчание; the returned ID is what TicketRow's point takes.
    int point(const QString &name, bool isDefault = false)
    {
        return insert(QStringLiteral("INSERT INTO ТочкиПродаж (Точка, Умолчание) VALUES (:Точка, "
                                     ":Умолчание)"),
                      {{QStringLiteral("Точка"), name}, {QStringLiteral("Умолчание"), isDefault}},
                      QStringLiteral("ТочкиПродаж"));
    }
    // Schedule ID 0 and author ID 1 are fixed in the SQL. The trip's name is built from the two
    // stations, so from "A" and to "B" give "A — B". The waybill defaults to an empty string, not
    // null.
    int trip(const QDateTime &departure, const QString &from, const QString &to, int type,
             int vehicle, int driver, const QString &waybill = QString())
    {
        return insert(
            QStringLiteral("INSERT INTO Рейсы (Расписание_ID, ДатаВремя, СтОтправления, "
                           "СтНазначения, НазвРейса, TC_ID, Транспорт_ID, Водитель_ID, "
                           "ПутевойЛист, Автор_ID) VALUES (0, :ДатаВремя, :СтОтправления, "
                           ":СтНазначения, :НазвРейса, :TC_ID, :Транспорт_ID, :Водитель_ID, "
                           ":ПутевойЛист, 1)"),
            {{QStringLiteral("ДатаВремя"), departure},
             {QStringLiteral("СтОтправления"), from},
             {QStringLiteral("СтНазначения"), to},
             {QStringLiteral("НазвРейса"), from + QStringLiteral(" — ") + to},
             {QStringLiteral("TC_ID"), type},
             {QStringLiteral("Транспорт_ID"), vehicle},
             {QStringLiteral("Водитель_ID"), driver},
             {QStringLiteral("ПутевойЛист"), waybill}},
            QStringLiteral("Рейсы"));
    }
    int ticket(const TicketRow &t)
    {
        // A null QVariant of QString type, so the ticket-number columns are bound as typed nulls
        // rather than as invalid variants.
        const QVariant nullText{QMetaType::fromType<QString>()};
        // Only the date of soldOn is used, turned into midnight of that day as a QDateTime. A null
        // soldOn becomes a null QDateTime, which is the unsold state.
        const QVariant sold =
            t.soldOn.isNull() ? QVariant(QMetaType::fromType<QDateTime>())
                              : QVariant(t.soldOn.toDate().startOfDay());
        return insert(
            QStringLiteral("INSERT INTO Билеты (Рейс_ID, Место, Точка_ID, Покупатель, Телефон, "
                           "N_Пасад_Билет, Стоимость, N_Багаж_Билет, Багаж, Предварит, Куплено, "
                           "Примечание, DocNum) VALUES (:Рейс_ID, :Место, :Точка_ID, :Покупатель, "
                           ":Телефон, :N_Пасад_Билет, :Стоимость, :N_Багаж_Билет, :Багаж, "
                           ":Предварит, :Куплено, :Примечание, :DocNum)"),
            {{QStringLiteral("Рейс_ID"), t.trip},
             {QStringLiteral("Место"), t.place},
             {QStringLiteral("Точка_ID"), t.point},
             {QStringLiteral("Покупатель"), t.buyer},
             {QStringLiteral("Телефон"), t.phone},
             {QStringLiteral("N_Пасад_Билет"), t.ticket.isNull() ? nullText : t.ticket},
             {QStringLiteral("Стоимость"), t.price},
             {QStringLiteral("N_Багаж_Билет"),
              t.baggageTicket.isNull() ? nullText : t.baggageTicket},
             {QStringLiteral("Багаж"), t.baggage},
             {QStringLiteral("Предварит"), t.presale},
             {QStringLiteral("Куплено"), sold},
             {QStringLiteral("Примечание"), t.note},
             {QStringLiteral("DocNum"), t.docNum}},
            QStringLiteral("Билеты"));
    }
    // A return as the ticket return leaves it: the ticket row emptied (its document
    // number stays) and a Возвраты row.
    int returned(int ticketId, const QDateTime &when, double bought, double paid)
    {
        // Runs first, so the Возвраты row refers to a ticket that is already emptied. DocNum, the
        // trip, the place and the point are left untouched.
        Statement empty(m_db, QStringLiteral(
                                  "UPDATE Билеты SET Покупатель = '', Телефон = '', "
                                  "N_Пасад_Билет = NULL, Стоимость = 0, N_Багаж_Билет = NULL, "
                                  "Багаж = 0, Предварит = FALSE, Куплено = NULL, Примечание = '' "
                                  "WHERE ID = :ID"));
        empty.bind(QStringLiteral("ID"), ticketId).exec();
        // The method returns the new return row's ID; bought and paid go to СуммаПокупки and
        // СуммаВозврата.
        return insert(QStringLiteral("INSERT INTO Возвраты (Билет_ID, ДатаВремяВозврата, "
                                     "СуммаПокупки, СуммаВозврата) VALUES (:Билет_ID, :Когда, "
                                     ":СуммаПокупки, :СуммаВозврата)"),
                      {{QStringLiteral("Билет_ID"), ticketId},
                       {QStringLiteral("Когда"), when},
                       {QStringLiteral("СуммаПокупки"), bought},
                       {QStringLiteral("СуммаВозврата"), paid}},
                      QStringLiteral("Возвраты"));
    }
    // Расход_ID is fixed at 1, and the new row's ID is not returned.
    void expense(int trip, double amount)
    {
        insert(QStringLiteral("INSERT INTO Расходные (Рейс_ID, Расход_ID, Расходные) VALUES "
                              "(:Рейс_ID, 1, :Расходные)"),
               {{QStringLiteral("Рейс_ID"), trip}, {QStringLiteral("Расходные"), amount}},
               QStringLiteral("Расходные"));
    }
    void remove(const QString &table, int id)
    {
        // The table name is formatted into the SQL because placeholders bind values only; only the
        // row ID is bound.
        Statement q(m_db, QStringLiteral("DELETE FROM %1 WHERE ID = :ID").arg(table));
        q.bind(QStringLiteral("ID"), id).exec();
    }

private:
    Database &m_db;
};
