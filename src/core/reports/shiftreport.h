#pragma once
// The shift report: what one sale point sold on one day and what was returned that
// day of the tickets sold there. Both go by the sale point recorded in the ticket's
// row; returns go by the day of the return. Read only.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class Database;

namespace ShiftReport {

struct SalePoints
{
    QStringList names;   // every Точка, in table order
    QString defaultName; // the last one marked Умолчание, empty when none is
};
SalePoints salePoints(Database &db);

struct Row
{
    bool isReturn = false;
    int trip = 0;
    QVariant place;        // Место; empty for a return
    QString buyer, phone;  // empty for a return
    QString ticket;        // N_Пасад_Билет
    QVariant price;        // Стоимость; empty for a return
    QString baggageTicket; // N_Багаж_Билет
    QVariant baggage;      // Багаж; empty for a return
    QVariant presaleFee;   // the fee of a ticket sold in advance, else empty
    QVariant refund;       // СуммаВозврата of a return row
};

struct Result
{
    // Sorted by ticket number, rows of equal numbers by place.
    std::vector<Row> rows;
    double salesTotal = 0;
    int returnCount = 0;
    QVariant returnSum; // empty when there were no returns
    QString totalLine;  // "Итого сумма продаж (без вычета возврата):   …"
    QString returnLine; // "Возвращено:   … на сумму … руб."
};

// `presaleFee`: the main window's fee text ("50,00"); throws Reports::ReportError when
// a ticket sold in advance needs it and it is not a number.
Result build(Database &db, const QDate &day, const QString &salePoint, const QString &presaleFee);

} // namespace ShiftReport
