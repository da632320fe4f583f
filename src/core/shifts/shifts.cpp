/*
 * Opens, counts, closes and prints the cash shifts of sale points, kept in the Смены and ИтогиСмен
 * tables. open inserts a Смены row once no open shift is found for the point. While a shift is
 * open, totals rebuilds its money day by day from the shift report, less what the point's other
 * shifts stored for those days. close marks the row closed, writes one ИтогиСмен row per day and
 * the fees it used, so later totals of the closed shift read them back through storedTotals.
 * beforeSale opens a shift automatically for a sale, and reportLines turns a Totals into 40-column
 * X or Z report text.
 */
#include "shifts.h"

#include "db/database.h"
#include "db/dberror.h"
#include "db/dialect.h"
#include "db/schema.h"
#include "db/statement.h"
#include "reports/reporterror.h"
#include "reports/shiftreport.h"
#include "reports/tripreports.h"

#include <algorithm>
#include <vector>

namespace Shifts {

namespace {

// Width of a report line in columns: amountLine pushes values to this edge, centred pads against
// it, and the separator rule in reportLines is this many dashes.
constexpr int kWidth = 40;
// Date-and-time form used in the reports and in the cashier messages; kDateForm is its date-only
// part for the sale-days line.
const QString kDateTimeForm = QStringLiteral("dd.MM.yyyy HH:mm");
const QString kDateForm = QStringLiteral("dd.MM.yyyy");

// The shift tables of a database opened before they existed are made now; a database
// this workstation may not change gets a message instead of the engine's complaint.
void requireTables(Database &db)
{
    try {
        Schema::addMissingTables(db);
    } catch (const DbError &e) {
        // The DbError is rethrown with the original kind kept, so callers that test kind() still
        // see the engine's class of failure; the engine's own text follows the explanation after a
        // line break.
        throw DbError(QStringLiteral("В базе данных нет таблицы смен, и создать её не удалось. "
                                     "Откройте базу данных с правом изменения или обратитесь "
                                     "к администратору.\n%1")
                          .arg(e.message()),
                      e.kind());
    }
}

// Left joins keep a shift in the result even when its sale point or user rows are gone. The text
// ends in a space so each caller appends its WHERE clause directly.
const QString kShiftSelect = QStringLiteral(
    "SELECT s.ID AS ID, s.Точка_ID AS point_id, p.Точка AS point, s.Кассир_ID AS cashier_id, "
    "k.ФИО AS cashier, s.Открыта AS opened, s.НаличныеНаНачало AS cash, s.Автооткрытие AS auto, "
    "s.Закрыта AS closed, s.Закрыл_ID AS closer_id, z.ФИО AS closer "
    "FROM Смены s LEFT JOIN ТочкиПродаж p ON p.ID = s.Точка_ID "
    "LEFT JOIN Пользователи k ON k.ID = s.Кассир_ID "
    "LEFT JOIN Пользователи z ON z.ID = s.Закрыл_ID ");

// Reads one row of kShiftSelect by its column aliases; the caller must already have moved the
// statement onto a row with next().
Shift readShift(const Statement &q)
{
    Shift s;
    s.id = q.integer(QStringLiteral("ID"));
    s.pointId = q.integer(QStringLiteral("point_id"));
    s.point = q.text(QStringLiteral("point"));
    s.cashierId = q.integer(QStringLiteral("cashier_id"));
    s.cashier = q.text(QStringLiteral("cashier"));
    s.opened = q.dateTime(QStringLiteral("opened"));
    s.openingCash = Money::fromDouble(q.number(QStringLiteral("cash")));
    s.automatic = q.boolean(QStringLiteral("auto"));
    // A NULL close time leaves closed invalid, which is exactly what Shift::isOpen tests.
    if (!q.value(QStringLiteral("closed")).isNull())
        s.closed = q.dateTime(QStringLiteral("closed"));
    s.closedById = q.integer(QStringLiteral("closer_id"));
    s.closedBy = q.text(QStringLiteral("closer"));
    return s;
}

// Only the first matching row is read; the partial unique index keeps a point to at most one open
// shift.
std::optional<Shift> openShiftOf(Database &db, int pointId)
{
    Statement q(db, kShiftSelect + QStringLiteral("WHERE s.Точка_ID = :Точка_ID AND s.Закрыта IS NULL"));
    q.bind(QStringLiteral("Точка_ID"), pointId).exec();
    if (!q.next())
        return std::nullopt;
    return readShift(q);
}

// A fee text as a sum; one that is not a number matters only when something is counted
// with it, and then it is the shift report's own message.
Money feeOf(const QString &text, const QString &what, int counted)
{
    // A blank or whitespace-only text counts as a zero fee; anything else goes through
    // Money::parse, which gives nullopt when the text is not a sum.
    const std::optional<Money> fee = text.trimmed().isEmpty() ? Money() : Money::parse(text);
    if (fee)
        return *fee;
    // When nothing was counted with the fee, a bad text is ignored and the fee is zero: for
    // example a presale text of "abc" with no advance tickets gives a zero presale fee, while the
    // same text with 3 advance tickets throws the report's error.
    if (counted > 0)
        Reports::feeValue(text, what); // throws with the message
    return Money();
}

const QString kPresaleWhat = QStringLiteral("Сбор за предварительную продажу");
const QString kInsuranceWhat = QStringLiteral("Страховой сбор");

// The day's money at the sale point as the shift report counts it.
Figures dayFigures(Database &db, const QDate &day, const QString &point, const QString &presaleFee)
{
    // Every non-return row of the report is one sold ticket; prices and baggage are summed as
    // doubles and turned into Money once at the end. A row with a valid presale fee counts as an
    // advance sale. Returns come from the report's own count and sum, not from the rows.
    const ShiftReport::Result r = ShiftReport::build(db, day, point, presaleFee);
    Figures f;
    double tickets = 0, baggage = 0;
    for (const ShiftReport::Row &row : r.rows) {
        if (row.isReturn)
            continue;
        ++f.sold;
        tickets += row.price.toDouble();
        baggage += row.baggage.toDouble();
        if (row.presaleFee.isValid())
            ++f.presale;
    }
    f.tickets = Money::fromDouble(tickets);
    f.baggage = Money::fromDouble(baggage);
    f.returnCount = r.returnCount;
    f.returns = Money::fromDouble(r.returnSum.toDouble());
    return f;
}

// What the sale point's shifts other than `shiftId` took on `day` by their Z reports.
Figures closedOnDay(Database &db, int pointId, int shiftId, const QDate &day)
{
    // Sums the stored day rows of the point's other shifts for that day; the dialect's sameDay
    // compares the stored День, written as the start of a day by close, with the bound date.
    // Leaving out shiftId keeps a shift's own rows from ever being taken from its own figures.
    Statement q(db, QStringLiteral(
                        "SELECT sum(i.Продано) AS sold, sum(i.Стоимость) AS tickets, "
                        "sum(i.Багаж) AS baggage, sum(i.Предварит) AS presale, "
                        "sum(i.Возвращено) AS rc, sum(i.СуммаВозврата) AS returns "
                        "FROM ИтогиСмен i, Смены s WHERE s.ID = i.Смена_ID AND s.Точка_ID = :Точка_ID "
                        "AND s.ID <> :Смена_ID AND ")
                        + db.dialect().sameDay(QStringLiteral("i.День"), QStringLiteral(":День")));
    q.bind(QStringLiteral("Точка_ID"), pointId)
        .bind(QStringLiteral("Смена_ID"), shiftId)
        .bind(QStringLiteral("День"), day)
        .exec();
    Figures f;
    if (q.next()) {
        f.sold = q.integer(QStringLiteral("sold"));
        f.tickets = Money::fromDouble(q.number(QStringLiteral("tickets")));
        f.baggage = Money::fromDouble(q.number(QStringLiteral("baggage")));
        f.presale = q.integer(QStringLiteral("presale"));
        f.returnCount = q.integer(QStringLiteral("rc"));
        f.returns = Money::fromDouble(q.number(QStringLiteral("returns")));
    }
    return f;
}

// One day of a shift's money, kept per day so close can store each day as its own ИтогиСмен row.
struct DayPart
{
    QDate day;
    Figures figures;
};

// An open shift's part of each day it covers, from its opening day to `now`'s.
std::vector<DayPart> runningParts(Database &db, const Shift &shift, const QString &presaleFee,
                                  const QDateTime &now)
{
    std::vector<DayPart> parts;
    // A shift with no valid opening time counts from today. The last day is never before the
    // first, so a clock behind the opening still gives one day; a shift opened on the 10th and
    // counted on the 12th gives three parts: the 10th, the 11th and the 12th.
    const QDate first = shift.opened.date().isValid() ? shift.opened.date() : now.date();
    const QDate last = std::max(first, now.date());
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        Figures f = dayFigures(db, d, shift.point, presaleFee);
        // Takes away what shifts closed earlier took that day: if the report shows 10 tickets for
        // the day and an earlier Z report of this point stored 4, this shift's part is 6.
        f -= closedOnDay(db, shift.pointId, shift.id, d);
        parts.push_back({d, f});
    }
    return parts;
}

// The totals of a closed shift as its Z report held them: the sum of its stored day rows, the days
// from its opening and closing dates, and the fees stored on its Смены row.
Totals storedTotals(Database &db, const Shift &shift, const FeeTexts &fees)
{
    Totals t;
    t.openingCash = shift.openingCash;
    t.firstDay = shift.opened.date();
    t.lastDay = shift.closed.date();
    {
        Statement q(db, QStringLiteral(
                            "SELECT sum(Продано) AS sold, sum(Стоимость) AS tickets, sum(Багаж) AS "
                            "baggage, sum(Предварит) AS presale, sum(Возвращено) AS rc, "
                            "sum(СуммаВозврата) AS returns FROM ИтогиСмен WHERE Смена_ID = :Смена_ID"));
        q.bind(QStringLiteral("Смена_ID"), shift.id).exec();
        if (q.next()) {
            t.figures.sold = q.integer(QStringLiteral("sold"));
            t.figures.tickets = Money::fromDouble(q.number(QStringLiteral("tickets")));
            t.figures.baggage = Money::fromDouble(q.number(QStringLiteral("baggage")));
            t.figures.presale = q.integer(QStringLiteral("presale"));
            t.figures.returnCount = q.integer(QStringLiteral("rc"));
            t.figures.returns = Money::fromDouble(q.number(QStringLiteral("returns")));
        }
    }
    Statement q(db, QStringLiteral("SELECT СборПредварит, СтрахСбор FROM Смены WHERE ID = :ID"));
    q.bind(QStringLiteral("ID"), shift.id).exec();
    // q.value(0) and q.value(1) follow the column order of the SELECT. When a fee column is NULL,
    // the fee falls back to the current fee text, and a bad text throws only if presale tickets,
    // or tickets sold for insurance, were counted.
    const bool stored = q.next();
    // A shift closed by a sale point's last shift in a database kept by hand may lack them.
    t.presaleFee = stored && !q.value(0).isNull()
                       ? Money::fromDouble(q.number(QStringLiteral("СборПредварит")))
                       : feeOf(fees.presale, kPresaleWhat, t.figures.presale);
    t.insuranceFee = stored && !q.value(1).isNull()
                         ? Money::fromDouble(q.number(QStringLiteral("СтрахСбор")))
                         : feeOf(fees.insurance, kInsuranceWhat, t.figures.sold);
    return t;
}

// The label stays at the left and the value is pushed to column 40; at least one space is kept, so
// a pair too long overflows instead of running together. "Смена №" (7) with "12" (2) gets 31
// spaces.
QString amountLine(const QString &label, const QString &value)
{
    const int gap = std::max(1, kWidth - int(label.size()) - int(value.size()));
    return label + QString(gap, u' ') + value;
}

// Pads on the left only, with integer halving: a 24-character title gets 8 spaces; text of 40 or
// more characters gets none.
QString centred(const QString &text)
{
    const int pad = std::max(0, (kWidth - int(text.size())) / 2);
    return QString(pad, u' ') + text;
}

} // namespace

// Adds field by field; totals and close use it to sum the day parts of a shift.
Figures &Figures::operator+=(const Figures &o)
{
    sold += o.sold;
    tickets += o.tickets;
    baggage += o.baggage;
    presale += o.presale;
    returnCount += o.returnCount;
    returns += o.returns;
    return *this;
}

// Subtracts field by field with no lower bound, so a day part can go negative when the stored
// takings of other shifts exceed what the report shows now.
Figures &Figures::operator-=(const Figures &o)
{
    sold -= o.sold;
    tickets = tickets - o.tickets;
    baggage = baggage - o.baggage;
    presale -= o.presale;
    returnCount -= o.returnCount;
    returns = returns - o.returns;
    return *this;
}

bool isOverdue(const Shift &shift, const QDateTime &now)
{
    // Strictly more than 86 400 seconds since opening; a closed shift, or one with no valid
    // opening time, is never overdue.
    return shift.isOpen() && shift.opened.isValid() && shift.opened.secsTo(now) > 24 * 3600;
}

QString overdueWarning(const Shift &shift)
{
    // The second arg call fills %2 and %3 at once, with the point name and the opening time in
    // kDateTimeForm.
    return QStringLiteral("Смена № %1 на точке продаж «%2» открыта %3 — больше 24 часов назад. "
                          "Фискальный регистратор после 24 часов смены не пробивает чеки и "
                          "печатает только отчет о закрытии смены. Закройте смену (меню "
                          "«Управление» → «Закрыть смену...») и откройте новую.")
        .arg(shift.id)
        .arg(shift.point, shift.opened.toString(kDateTimeForm));
}

std::optional<int> salePointId(Database &db, const QString &name)
{
    // The dialect supplies the case-insensitive comparison; ORDER BY ID makes the lowest ID win
    // when several names differ only in case.
    Statement q(db, QStringLiteral("SELECT ID FROM ТочкиПродаж WHERE ")
                        + db.dialect().equalsIgnoringCase(QStringLiteral("Точка"),
                                                          QStringLiteral(":Точка"))
                        + QStringLiteral(" ORDER BY ID"));
    q.bind(QStringLiteral("Точка"), name).exec();
    if (!q.next())
        return std::nullopt;
    return q.integer(QStringLiteral("ID"));
}

SalePoints salePoints(Database &db)
{
    // Taken from the shift report, so the names offered here are the ones the report itself
    // recognises.
    const ShiftReport::SalePoints points = ShiftReport::salePoints(db);
    return {points.names, points.defaultName};
}

// Gives nullopt both for an unknown sale point and for a point with no open shift; callers cannot
// tell the two apart.
std::optional<Shift> openShift(Database &db, const QString &point)
{
    requireTables(db);
    const std::optional<int> id = salePointId(db, point);
    if (!id)
        return std::nullopt;
    return openShiftOf(db, *id);
}

std::optional<Shift> shiftById(Database &db, int id)
{
    requireTables(db);
    Statement q(db, kShiftSelect + QStringLiteral("WHERE s.ID = :ID"));
    q.bind(QStringLiteral("ID"), id).exec();
    if (!q.next())
        return std::nullopt;
    return readShift(q);
}

// The NoSalePoint text prints shift.point, which open fills with the name that was asked for,
// since no shift exists then.
QString OpenResult::message() const
{
    switch (outcome) {
    case Opened:
        return QStringLiteral("Смена № %1 на точке продаж «%2» открыта. Наличные в кассе на "
                              "начало смены: %3 руб.")
            .arg(shift.id)
            .arg(shift.point, shift.openingCash.toString());
    case AlreadyOpen:
        return QStringLiteral("На точке продаж «%1» уже открыта смена № %2 (открыл(а) %3, %4). "
                              "Вторую смену на одной точке открыть нельзя: работайте в открытой "
                              "смене или закройте её («Управление» → «Закрыть смену...»).")
            .arg(shift.point)
            .arg(shift.id)
            .arg(shift.cashier.isEmpty() ? QStringLiteral("кассир не указан") : shift.cashier,
                 shift.opened.toString(kDateTimeForm));
    case NoSalePoint:
        return QStringLiteral("Точка продаж «%1» не найдена: смена не открыта. Выберите точку "
                              "продаж из списка или добавьте её в «Редакторы» → «Точки продаж».")
            .arg(shift.point);
    }
    // Reached only for a value outside the three outcomes.
    return QString();
}

// Steps: make sure the tables exist, resolve the point by name, answer AlreadyOpen for a shift
// already open, then insert inside a transaction and read the new row back.
OpenResult open(Database &db, const QString &point, int cashierId, Money openingCash,
                const QDateTime &now, bool automatic)
{
    requireTables(db);
    OpenResult r;
    const std::optional<int> pointId = salePointId(db, point);
    if (!pointId) {
        r.outcome = OpenResult::NoSalePoint;
        r.shift.point = point;
        return r;
    }
    // The check gives the usual answer early; the unique index decides a race.
    if (std::optional<Shift> current = openShiftOf(db, *pointId)) {
        r.outcome = OpenResult::AlreadyOpen;
        r.shift = *current;
        return r;
    }
    // runTransaction hands back the lambda's result, here the ID returned by the INSERT …
    // RETURNING and read by position.
    int id = 0;
    try {
        id = db.runTransaction([&] {
            Statement ins(db, QStringLiteral(
                                  "INSERT INTO Смены (Точка_ID, Кассир_ID, Открыта, НаличныеНаНачало, "
                                  "Автооткрытие) VALUES (:Точка_ID, :Кассир_ID, :Открыта, "
                                  ":НаличныеНаНачало, :Автооткрытие) RETURNING ID"));
            ins.bind(QStringLiteral("Точка_ID"), *pointId)
                .bind(QStringLiteral("Кассир_ID"), cashierId)
                .bind(QStringLiteral("Открыта"), now)
                .bind(QStringLiteral("НаличныеНаНачало"), openingCash.toDouble())
                .bind(QStringLiteral("Автооткрытие"), automatic)
                .exec();
            ins.next();
            return ins.value(0).toInt();
        });
    } catch (const DbError &e) {
        // Only a unique-index violation is treated as a race; any other database failure
        // propagates unchanged.
        if (e.kind() != DbError::UniqueViolation)
            throw;
        // Another workstation opened one a moment ago.
        std::optional<Shift> current = openShiftOf(db, *pointId);
        // If no open shift is found after the violation, the original error is rethrown rather
        // than guessing an outcome.
        if (!current)
            throw;
        r.outcome = OpenResult::AlreadyOpen;
        r.shift = *current;
        return r;
    }
    // Read back through kShiftSelect so the result carries the point and cashier names, not only
    // the IDs that were bound.
    r.shift = *shiftById(db, id);
    return r;
}

// A closed shift gives its stored Z report totals; an open one is recounted from the report as of
// now, with the fees taken from the current texts.
Totals totals(Database &db, const Shift &shift, const FeeTexts &fees, const QDateTime &now)
{
    requireTables(db);
    if (!shift.isOpen())
        return storedTotals(db, shift, fees);
    Totals t;
    t.openingCash = shift.openingCash;
    for (const DayPart &part : runningParts(db, shift, fees.presale, now))
        t.figures += part.figures;
    // The same first-day and last-day rule as runningParts, so the printed range matches the days
    // that were summed.
    t.firstDay = shift.opened.date().isValid() ? shift.opened.date() : now.date();
    t.lastDay = std::max(t.firstDay, now.date());
    t.presaleFee = feeOf(fees.presale, kPresaleWhat, t.figures.presale);
    t.insuranceFee = feeOf(fees.insurance, kInsuranceWhat, t.figures.sold);
    return t;
}

// Everything happens in one transaction: take the row, store the per-day takings and the fees
// used, then read the shift back.
CloseResult close(Database &db, int shiftId, int userId, const FeeTexts &fees, const QDateTime &now)
{
    requireTables(db);
    return db.runTransaction([&] {
        CloseResult r;
        // Taking the row first: a second workstation closing the same shift waits here
        // and then finds it closed.
        Statement upd(db, QStringLiteral("UPDATE Смены SET Закрыта = :Закрыта, Закрыл_ID = :Закрыл_ID "
                                         "WHERE ID = :ID AND Закрыта IS NULL"));
        upd.bind(QStringLiteral("Закрыта"), now)
            .bind(QStringLiteral("Закрыл_ID"), userId)
            .bind(QStringLiteral("ID"), shiftId)
            .exec();
        // No row changed means the shift was already closed or no longer exists; shiftById tells
        // the two apart.
        if (upd.rowsAffected() == 0) {
            const std::optional<Shift> closed = shiftById(db, shiftId);
            if (!closed)
                throw DbError(QStringLiteral("Смена № %1 не найдена в базе данных: её удалили. "
                                             "Обновите окно и выберите точку продаж снова.")
                                  .arg(shiftId));
            r.outcome = CloseResult::AlreadyClosed;
            r.shift = *closed;
            // AlreadyClosed reports the totals the other workstation stored, not a fresh count.
            r.totals = storedTotals(db, r.shift, fees);
            return r;
        }
        Shift running = *shiftById(db, shiftId);
        // shiftById runs inside the transaction and already sees this close's own UPDATE.
        running.closed = QDateTime(); // counted as it stood a moment ago
        Totals t;
        t.openingCash = running.openingCash;
        t.firstDay = running.opened.date().isValid() ? running.opened.date() : now.date();
        t.lastDay = std::max(t.firstDay, now.date());
        // Prepared once, then rebound and executed for each day; each day is stored at the start
        // of its day, which closedOnDay matches later.
        Statement part(db, QStringLiteral(
                               "INSERT INTO ИтогиСмен (Смена_ID, День, Продано, Стоимость, Багаж, "
                               "Предварит, Возвращено, СуммаВозврата) VALUES (:Смена_ID, :День, "
                               ":Продано, :Стоимость, :Багаж, :Предварит, :Возвращено, :СуммаВозврата)"));
        for (const DayPart &p : runningParts(db, running, fees.presale, now)) {
            t.figures += p.figures;
            part.bind(QStringLiteral("Смена_ID"), shiftId)
                .bind(QStringLiteral("День"), p.day.startOfDay())
                .bind(QStringLiteral("Продано"), p.figures.sold)
                .bind(QStringLiteral("Стоимость"), p.figures.tickets.toDouble())
                .bind(QStringLiteral("Багаж"), p.figures.baggage.toDouble())
                .bind(QStringLiteral("Предварит"), p.figures.presale)
                .bind(QStringLiteral("Возвращено"), p.figures.returnCount)
                .bind(QStringLiteral("СуммаВозврата"), p.figures.returns.toDouble())
                .exec();
        }
        // Fees are checked against the whole shift's counts, so a bad fee text throws out of the
        // transaction lambda before the fees are written.
        t.presaleFee = feeOf(fees.presale, kPresaleWhat, t.figures.presale);
        t.insuranceFee = feeOf(fees.insurance, kInsuranceWhat, t.figures.sold);
        // Storing the fees used lets storedTotals reproduce this Z report even after the fee
        // fields change.
        Statement feesUsed(db, QStringLiteral("UPDATE Смены SET СборПредварит = :СборПредварит, "
                                              "СтрахСбор = :СтрахСбор WHERE ID = :ID"));
        feesUsed.bind(QStringLiteral("СборПредварит"), t.presaleFee.toDouble())
            .bind(QStringLiteral("СтрахСбор"), t.insuranceFee.toDouble())
            .bind(QStringLiteral("ID"), shiftId)
            .exec();
        // Read again to pick up the closer's name through the joins.
        r.shift = *shiftById(db, shiftId);
        r.totals = t;
        return r;
    });
}

// If the point has no open shift, one is opened automatically with zero cash. An unknown point
// gives a SaleCheck with no shift. Losing a race gives AlreadyOpen, so the other workstation's
// shift is used and opened stays false.
SaleCheck beforeSale(Database &db, const QString &point, int cashierId, const QDateTime &now)
{
    SaleCheck c;
    std::optional<Shift> shift = openShift(db, point);
    if (!shift) {
        const OpenResult r = open(db, point, cashierId, Money(), now, true);
        if (r.outcome == OpenResult::NoSalePoint)
            return c;
        shift = r.shift;
        c.opened = r.outcome == OpenResult::Opened;
    }
    c.shift = shift;
    c.overdue = isOverdue(*shift, now);
    // The notice is written only for a shift this very sale opened, so the cashier is told once.
    if (c.opened)
        c.notice = QStringLiteral("Смена № %1 на точке продаж «%2» открыта продажей, с наличными "
                                  "на начало 0,00 руб. Размен в кассе указывают, открывая смену "
                                  "до первой продажи: «Управление» → «Открыть смену...».")
                       .arg(shift->id)
                       .arg(shift->point);
    if (c.overdue)
        c.warning = overdueWarning(*shift);
    return c;
}

// The Z report shows the close time and closer only when the shift carries a valid close time;
// otherwise, and always for X, it shows the print time. The sale days show a single full date, or
// a range whose first day drops the year.
QStringList reportLines(Report kind, const Shift &shift, const Totals &t, const QDateTime &printed)
{
    const bool z = kind == Report::Z;
    const Figures &f = t.figures;
    const QString rule(kWidth, u'-');
    QStringList lines;
    lines << centred(z ? QStringLiteral("Z-ОТЧЕТ (ЗАКРЫТИЕ СМЕНЫ)")
                       : QStringLiteral("Х-ОТЧЕТ (БЕЗ ГАШЕНИЯ)"));
    lines << QStringLiteral("Точка продаж: ") + shift.point;
    lines << amountLine(QStringLiteral("Смена №"), QString::number(shift.id));
    lines << amountLine(QStringLiteral("Открыта"), shift.opened.toString(kDateTimeForm));
    lines << QStringLiteral("Открыл(а): ")
                 + (shift.automatic ? QStringLiteral("продажа, ") : QString()) + shift.cashier;
    if (z && shift.closed.isValid()) {
        lines << amountLine(QStringLiteral("Закрыта"), shift.closed.toString(kDateTimeForm));
        lines << QStringLiteral("Закрыл(а): ") + shift.closedBy;
    } else {
        lines << amountLine(QStringLiteral("Отчет"), printed.toString(kDateTimeForm));
    }
    lines << amountLine(QStringLiteral("Дни продаж"),
                        t.firstDay == t.lastDay
                            ? t.firstDay.toString(kDateForm)
                            : t.firstDay.toString(QStringLiteral("dd.MM")) + u'-'
                                  + t.lastDay.toString(kDateForm));
    lines << rule;
    lines << amountLine(QStringLiteral("Продано билетов"), QString::number(f.sold));
    lines << amountLine(QStringLiteral("Стоимость билетов"), f.tickets.toString());
    lines << amountLine(QStringLiteral("Багаж"), f.baggage.toString());
    // The label carries the advance count and the fee per ticket; the value is their product from
    // presaleFees.
    lines << amountLine(QStringLiteral("Предв. продажа %1 x %2").arg(f.presale).arg(t.presaleFee.toString()),
                        t.presaleFees().toString());
    lines << amountLine(QStringLiteral("ИТОГО ПРОДАЖ"), t.sales().toString());
    // Indented and not added to the sales, because the insurance fee is already part of each
    // ticket's price.
    lines << amountLine(QStringLiteral(" в т.ч. страх. сбор %1 x %2").arg(f.sold).arg(t.insuranceFee.toString()),
                        t.insuranceFees().toString());
    lines << amountLine(QStringLiteral("Возвраты (%1)").arg(f.returnCount), f.returns.toString());
    lines << rule;
    lines << amountLine(QStringLiteral("Наличные на начало смены"), t.openingCash.toString());
    // Opening cash plus sales (prices, baggage and presale fees) less the money paid back on
    // returns.
    lines << amountLine(QStringLiteral("НАЛИЧНЫЕ В КАССЕ"), t.cash().toString());
    lines << rule;
    if (z) {
        lines << centred(QStringLiteral("СМЕНА ЗАКРЫТА"));
    } else {
        lines << centred(QStringLiteral("СМЕНА НЕ ЗАКРЫТА"));
        // For an X report, overdue is judged at the print time, so the reprint of an old shift
        // also shows the warning.
        if (isOverdue(shift, printed)) {
            lines << centred(QStringLiteral("СМЕНА ОТКРЫТА БОЛЕЕ 24 ЧАСОВ:"));
            lines << centred(QStringLiteral("ЗАКРОЙТЕ ЕЕ (Z-ОТЧЕТ)"));
        }
    }
    return lines;
}

} // namespace Shifts
