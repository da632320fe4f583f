#pragma once
// Cash shifts of the sale points, kept in the database (Смены, ИтогиСмен).
//
// A shift belongs to a sale point, is opened by a cashier with the cash in the drawer,
// and is closed by the Z report. At most one shift of a sale point is open: a partial
// unique index refuses a second one even when two workstations open at the same moment.
//
// The money of a shift is the shift report's money (ShiftReport::build), day by day
// over the days the shift covers, less what the shifts of that sale point closed before
// it had taken on those days. A shift alone on its day therefore shows exactly the
// shift report of that day, and the Z reports of a day's shifts add up to it. Tickets
// carry only their day of sale, so a shift cannot be told its sales by the hour.
//
// A shift open longer than 24 hours is overdue: a fiscal register then refuses every
// receipt and prints only the closing report. Sales go on here; every sale says so.

#include "common/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

namespace Shifts {

struct Shift
{
    int id = 0;
    int pointId = 0;
    QString point; // the sale point's name
    int cashierId = 0;
    QString cashier; // ФИО of the cashier who opened it
    QDateTime opened;
    Money openingCash;
    bool automatic = false; // opened by a sale, not by a cashier
    QDateTime closed;       // invalid while open
    int closedById = 0;
    QString closedBy;
    bool isOpen() const { return !closed.isValid(); }
};

// Open longer than 24 hours at `now`.
bool isOverdue(const Shift &shift, const QDateTime &now);
// The warning for an overdue shift: what happened and what to do.
QString overdueWarning(const Shift &shift);

// The sale point's ID by its name, letter case ignored (the first such row, as the
// shift report takes it).
std::optional<int> salePointId(Database &db, const QString &name);
// The sale point names, in table order, and the default one ("" when none is marked).
struct SalePoints
{
    QStringList names;
    QString defaultName;
};
SalePoints salePoints(Database &db);

// The open shift of a sale point, if any.
std::optional<Shift> openShift(Database &db, const QString &point);
std::optional<Shift> shiftById(Database &db, int id);

struct OpenResult
{
    enum Outcome { Opened, AlreadyOpen, NoSalePoint } outcome = Opened;
    Shift shift; // the new shift, or the one already open
    // What the cashier is told.
    QString message() const;
};
// Opens a shift of the sale point. AlreadyOpen also when another workstation opened one
// at the same moment. Throws DbError (the tables missing, the engine's failures).
OpenResult open(Database &db, const QString &point, int cashierId, Money openingCash,
                const QDateTime &now, bool automatic = false);

// The counts and sums of a day, or of a shift.
struct Figures
{
    int sold = 0;         // tickets sold
    Money tickets;        // their prices
    Money baggage;        // baggage tickets
    int presale = 0;      // tickets sold in advance (each carries the pre-sale fee)
    int returnCount = 0;  // returns
    Money returns;        // paid back
    Figures &operator+=(const Figures &o);
    Figures &operator-=(const Figures &o);
    friend bool operator==(const Figures &, const Figures &) = default;
};

// The main window's fee fields as they read now ("50,00"), as the shift report takes them.
struct FeeTexts
{
    QString presale;
    QString insurance;
};

struct Totals
{
    Figures figures;
    Money presaleFee;   // per ticket sold in advance
    Money insuranceFee; // per ticket sold; part of the ticket's price
    Money openingCash;
    QDate firstDay, lastDay;

    Money presaleFees() const { return Money::fromKopecks(presaleFee.kopecks() * figures.presale); }
    Money insuranceFees() const { return Money::fromKopecks(insuranceFee.kopecks() * figures.sold); }
    // What the shift report calls the sales: prices, baggage and pre-sale fees.
    Money sales() const { return figures.tickets + figures.baggage + presaleFees(); }
    Money cash() const { return openingCash + sales() - figures.returns; }
};

// The running totals of a shift at `now` (an open shift), or what its Z report held (a
// closed one). Throws Reports::ReportError when a fee text is not a number, DbError.
Totals totals(Database &db, const Shift &shift, const FeeTexts &fees, const QDateTime &now);

struct CloseResult
{
    enum Outcome { Closed, AlreadyClosed } outcome = Closed;
    Shift shift;   // as closed (by this workstation or the other)
    Totals totals; // the Z report's totals
};
// Closes the shift with the Z report's totals, in one transaction. AlreadyClosed when
// another workstation closed it first; nothing is written then.
CloseResult close(Database &db, int shiftId, int userId, const FeeTexts &fees,
                  const QDateTime &now);

// What a sale needs to know of the shift: the sale point's open shift, opened here when
// there was none (with no cash, as a fiscal register opens one with its first receipt).
struct SaleCheck
{
    std::optional<Shift> shift;
    bool opened = false;  // opened by this sale
    bool overdue = false; // open longer than 24 hours
    // The quiet line for the cashier (a shift opened by this sale), and the warning.
    QString notice;
    QString warning;
};
// Throws DbError; the caller sells anyway and says that the shift was not looked after.
SaleCheck beforeSale(Database &db, const QString &point, int cashierId, const QDateTime &now);

enum class Report { X, Z };
// The report's lines, 40 columns, for the screen and the printer.
QStringList reportLines(Report kind, const Shift &shift, const Totals &totals,
                        const QDateTime &printed);

} // namespace Shifts
