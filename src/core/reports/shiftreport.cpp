/*
 * Builds the shift report's data for one day and one sale point, and lists the sale points to
 * choose from. build looks the point up by name, reads that day's sales and that day's returns of
 * tickets sold there into Row values, and sorts them together by ticket number. It then counts all
 * of that day's returns of the point's tickets in a separate query and turns the sums into the two
 * summary lines. Sales and returns are listed only when the name matches a point; the return count
 * and sum are queried either way.
 */
#include "shiftreport.h"

#include "common/money.h"
#include "db/database.h"
#include "db/statement.h"
#include "reports/reporterror.h"
#include "reports/sheet.h"
#include "reports/tripreports.h"

#include <algorithm>
#include <optional>

namespace ShiftReport {

namespace {

// Ticket numbers compare as numbers when both are ("00000123" < "1000000000").
int compareTickets(const QString &a, const QString &b)
{
    // A text counts as a number only when it reads as an unsigned integer; an empty ticket never
    // does, so it falls to the text branches.
    bool okA = false, okB = false;
    const qulonglong x = a.toULongLong(&okA), y = b.toULongLong(&okB);
    if (okA && okB)
        return x < y ? -1 : (x > y ? 1 : 0);
    if (okA != okB)
        return okA ? 1 : -1; // empty and odd text first
    // Neither is a number: a plain case-sensitive string comparison, so "A10" sorts before "A9".
    return a.compare(b);
}

int comparePlaces(const QVariant &a, const QVariant &b)
{
    // Return rows carry no place, so for equal ticket numbers a return sorts before the sale of
    // that ticket; two returns compare equal and keep their order.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid()); // a return's empty place first
    const int x = a.toInt(), y = b.toInt();
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

SalePoints salePoints(Database &db)
{
    SalePoints points;
    // Points are read in ID order, so when several are marked as default the last one read wins.
    Statement q(db, QStringLiteral("SELECT Точка, Умолчание FROM ТочкиПродаж ORDER BY ID"));
    q.exec();
    while (q.next()) {
        const QString name = q.text(QStringLiteral("Точка"));
        points.names << name;
        if (q.boolean(QStringLiteral("Умолчание")))
            points.defaultName = name;
    }
    return points;
}

Result build(Database &db, const QDate &day, const QString &salePoint, const QString &presaleFee)
{
    Result r;
    const Dialect &dialect = db.dialect();
    // Both conditions come from the dialect and share the one :День parameter; sales go by
    // Куплено, returns by ДатаВремяВозврата.
    const QString soldThatDay = dialect.sameDay(QStringLiteral("Куплено"), QStringLiteral(":День"));
    const QString returnedThatDay =
        dialect.sameDay(QStringLiteral("ДатаВремяВозврата"), QStringLiteral(":День"));

    // The sale point by its name (no row: nothing is listed).
    std::optional<int> pointId;
    {
        // Matching ignores case; if several points match, the lowest ID is used, the same point
        // the return count below picks with min(ID).
        Statement q(db, QStringLiteral("SELECT ID FROM ТочкиПродаж WHERE ")
                            + dialect.equalsIgnoringCase(QStringLiteral("Точка"),
                                                         QStringLiteral(":Точка"))
                            + QStringLiteral(" ORDER BY ID"));
        q.bind(QStringLiteral("Точка"), salePoint).exec();
        if (q.next())
            pointId = q.integer(QStringLiteral("ID"));
    }

    if (pointId) {
        Statement sales(db, QStringLiteral(
                                "SELECT Рейсы.ID AS trip, Место, Покупатель, Телефон, N_Пасад_Билет, "
                                "Стоимость, N_Багаж_Билет, Багаж, Предварит FROM Рейсы, Билеты "
                                "WHERE Рейсы.ID = Билеты.Рейс_ID AND Билеты.Точка_ID = :Точка_ID "
                                "AND ")
                                + soldThatDay + QStringLiteral(" ORDER BY Билеты.ID"));
        sales.bind(QStringLiteral("Точка_ID"), *pointId).bind(QStringLiteral("День"), day).exec();
        const int cTrip = sales.column(QStringLiteral("trip")),
                  cPlace = sales.column(QStringLiteral("Место")),
                  cBuyer = sales.column(QStringLiteral("Покупатель")),
                  cPhone = sales.column(QStringLiteral("Телефон")),
                  cTicket = sales.column(QStringLiteral("N_Пасад_Билет")),
                  cPrice = sales.column(QStringLiteral("Стоимость")),
                  cBagNo = sales.column(QStringLiteral("N_Багаж_Билет")),
                  cBag = sales.column(QStringLiteral("Багаж")),
                  cPresale = sales.column(QStringLiteral("Предварит"));
        std::optional<double> fee; // read once, when a ticket sold in advance needs it
        while (sales.next()) {
            Row row;
            row.trip = sales.value(cTrip).toInt();
            row.place = sales.value(cPlace).toInt();
            row.buyer = sales.value(cBuyer).toString();
            row.phone = sales.value(cPhone).toString();
            row.ticket = sales.value(cTicket).toString();
            const double price = sales.value(cPrice).toDouble();
            const double baggage = sales.value(cBag).toDouble();
            row.price = price;
            row.baggageTicket = sales.value(cBagNo).toString();
            row.baggage = baggage;
            // Sales total adds price, baggage and any advance fee, without subtracting returns: a
            // 500 ticket with 100 baggage and a fee of 50 adds 650.
            r.salesTotal += price;
            r.salesTotal += baggage;
            // The fee text is parsed only on the first advance sale, so a blank text (0) or an
            // unparsable one (ReportError out of build) matters only on days with such a sale.
            if (sales.value(cPresale).toBool()) {
                if (!fee)
                    fee = Reports::feeValue(presaleFee,
                                            QStringLiteral("Сбор за предварительную продажу"));
                row.presaleFee = *fee;
                r.salesTotal += *fee;
            }
            r.rows.push_back(std::move(row));
        }

        // Returns join their ticket and trip, so a return whose trip row is gone is not listed
        // here, though the count below still includes it.
        Statement returns(db, QStringLiteral(
                                  "SELECT Рейсы.ID AS trip, N_Пасад_Билет, N_Багаж_Билет, "
                                  "СуммаВозврата FROM Рейсы, Билеты, Возвраты "
                                  "WHERE Рейсы.ID = Билеты.Рейс_ID AND Билеты.ID = Возвраты.Билет_ID "
                                  "AND Билеты.Точка_ID = :Точка_ID AND ")
                                  + returnedThatDay + QStringLiteral(" ORDER BY Возвраты.ID"));
        returns.bind(QStringLiteral("Точка_ID"), *pointId).bind(QStringLiteral("День"), day).exec();
        while (returns.next()) {
            Row row;
            row.isReturn = true;
            row.trip = returns.integer(QStringLiteral("trip"));
            row.ticket = returns.text(QStringLiteral("N_Пасад_Билет"));
            row.baggageTicket = returns.text(QStringLiteral("N_Багаж_Билет"));
            // Only the refund is filled; place, buyer, phone, price and baggage stay empty on a
            // return row.
            row.refund = returns.number(QStringLiteral("СуммаВозврата"));
            r.rows.push_back(std::move(row));
        }
    }

    // Stable, so rows equal in ticket and place keep their read order: sales by ticket ID, then
    // returns by return ID.
    std::stable_sort(r.rows.begin(), r.rows.end(), [](const Row &a, const Row &b) {
        const int byTicket = compareTickets(a.ticket, b.ticket);
        return byTicket != 0 ? byTicket < 0 : comparePlaces(a.place, b.place) < 0;
    });

    // Every return of that day of a ticket sold at that point, whatever became of the trip.
    {
        // An aggregate without GROUP BY yields one row; when no point matches the name, min(ID) is
        // NULL and nothing is counted, and sum is NULL when there are no returns.
        Statement q(db, QStringLiteral(
                            "SELECT count(*) AS cnt, sum(СуммаВозврата) AS z FROM Возвраты WHERE ")
                            + returnedThatDay
                            + QStringLiteral(" AND Билет_ID IN (SELECT ID FROM Билеты WHERE Точка_ID = "
                            "(SELECT min(ID) FROM ТочкиПродаж WHERE ")
                            + dialect.equalsIgnoringCase(QStringLiteral("Точка"),
                                                         QStringLiteral(":Точка"))
                            + QStringLiteral("))"));
        q.bind(QStringLiteral("День"), day)
            .bind(QStringLiteral("Точка"), salePoint)
            .exec();
        if (q.next()) {
            r.returnCount = q.integer(QStringLiteral("cnt"));
            const QVariant z = q.value(QStringLiteral("z"));
            // A NULL sum leaves returnSum invalid, so returnLine shows the count 0 with an empty
            // amount.
            if (!z.isNull())
                r.returnSum = z.toDouble();
        }
    }

    r.totalLine = QStringLiteral("Итого сумма продаж (без вычета возврата):   ")
                  + Money::generalForm(r.salesTotal) + QStringLiteral(" руб.");
    r.returnLine = QStringLiteral("Возвращено:   %1 на сумму %2 руб.")
                       .arg(r.returnCount)
                       .arg(r.returnSum.isValid() ? Money::generalForm(r.returnSum.toDouble())
                                                  : QString());
    return r;
}

} // namespace ShiftReport
