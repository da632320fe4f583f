#pragma once
// The seat grid of the trip editor as data: one row per seat and per place without a
// seat, each the working copy of at most one ticket row. A row changed by the cashier
// is marked; every save of the trip writes every marked row and the reload refreshes
// the rows from the database. Marks live until the grid is emptied (a trip is opened),
// so a row whose save failed is written by the next save that succeeds.
//
// Each row also remembers what the database held for its place at the last load; the
// save compares that with what the database holds now, so a sale or booking made by
// another workstation in the meantime is refused instead of overwritten.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace Sale {

enum Column {
    ColId = 0,        // ticket ID (hidden)
    ColSold = 1,      // sold box
    ColPlace = 2,     // seat number or "Б/М"
    ColSalePoint = 3,
    ColPassenger = 4,
    ColPhone = 5,
    ColTicketNo = 6,
    ColPrice = 7,
    ColBaggageNo = 8,
    ColBaggagePrice = 9,
    ColAdvance = 10,  // "Пред." box
    ColSaleDate = 11, // "dd.MM.yyyy"
    ColStop = 12,
    ColumnCount = 13
};

inline constexpr char16_t kNoPlace[] = u"Б/М";
inline constexpr char16_t kDateFormat[] = u"dd.MM.yyyy";

// What decides whether a place was taken by someone else since it was loaded.
struct PlaceSnapshot
{
    bool present = false; // the database had a ticket row for the place
    QString passenger;
    QString ticketNo;
    bool sold = false;
    bool operator==(const PlaceSnapshot &) const = default;
    // A name or a sale holds the place.
    bool occupied() const { return present && (!passenger.isEmpty() || sold); }
};

// A ticket row as the loading statement returns it.
struct StoredTicket
{
    int id = 0;
    int place = 0;
    QString salePoint;
    QString passenger;
    QString phone;
    QString ticketNo;
    double price = 0;
    QString baggageNo;
    double baggage = 0;
    bool advance = false;
    QDate bought; // invalid while only booked
    QString stop;
    // False when Точка_ID names no sale point: such a ticket is not shown, but it
    // still holds its place.
    bool hasSalePoint = true;

    PlaceSnapshot snapshot() const { return {true, passenger, ticketNo, bought.isValid()}; }
};

struct SeatRow
{
    std::array<QString, ColumnCount> text; // columns 1 and 10 unused (boxes)
    bool sold = false;
    bool advance = false;
    bool marked = false;
    PlaceSnapshot loaded;
    // What the database holds for the row's stored columns (3 to 9, 11, 12 and "Пред."),
    // as of the last load or save; a marked row that still equals it needs no write.
    std::array<QString, ColumnCount> storedText;
    bool storedAdvance = false;
    bool hasStored = false;
    // A marked row whose place another workstation has booked or sold since the last
    // load: shown to the cashier at once; the save still refuses it on its own.
    bool takenElsewhere = false;
    bool equalsStored() const;
    // Whether a save would find the place changed hands since the row was loaded: the
    // ticket the row was loaded from is gone or different, or a row without a ticket
    // meets one now. `now` is the database's ticket for the place (present false: none).
    bool changedSinceLoad(int storedId, const PlaceSnapshot &now) const;
    void rememberStored();

    int ticketId() const { return text[ColId].toInt(); }
};

// Prices on screen: two decimals with the comma; a point is accepted when read.
QString formatPrice(double value);
double parsePrice(const QString &text);
// Eight-digit number form: "0" in front up to eight characters, longer numbers unchanged.
QString eightDigits(qint64 n);

class SeatGrid
{
public:
    // Rows are numbered from 1, as the places they stand for.
    int rowCount() const { return int(m_rows.size()); }
    int placeCount() const { return m_places; }
    bool isNoPlace(int r) const { return r > m_places; }
    const SeatRow &row(int r) const { return m_rows.at(size_t(r - 1)); }
    SeatRow &row(int r) { return m_rows.at(size_t(r - 1)); }
    QString text(int r, int column) const { return row(r).text[size_t(column)]; }
    void setText(int r, int column, const QString &text) { row(r).text[size_t(column)] = text; }

    // ClearGrid: no rows, no marks, nothing copied.
    void clear();
    // LoadGrid's row part: `places` seats and `noPlaces` places without a seat. Texts
    // already in the grid stay (a new vehicle keeps what was typed); every box is
    // unticked; marks stay.
    void layout(int places, int noPlaces);

    // LoadData's row part: the stored values overwrite the rows of the tickets given;
    // boxes are only ticked, never unticked; rows without a ticket are not touched.
    void applyTickets(const std::vector<StoredTicket> &tickets);
    // A row whose save was refused: back to its laid-out state before the reload.
    void resetRow(int r);

    // Other workstations' changes to the open trip, from the trip's tickets as they are
    // now (sale point or not). Rows the cashier holds - marked rows and the rows in
    // `held` (a cell being edited) - are never written; each of them gets
    // takenElsewhere when its place was booked or sold by someone else since it was
    // loaded, and loses it when the place is free again. Every other row whose place
    // changed in the database since the last load shows the stored ticket exactly
    // (boxes too), or is emptied when its ticket is gone; rows whose place did not
    // change are not touched, so nothing the cashier set on them is undone.
    // Returns the rows whose display changed, in order.
    std::vector<int> followStored(const std::vector<StoredTicket> &tickets,
                                  const std::vector<int> &held);

    // SelectRowAsUpdated: marks the row when its sold box is ticked or any of columns
    // 3 to 12 holds text.
    void mark(int r);
    std::vector<int> markedRows() const;

    // Lists held by the grid, filled at every layout.
    QStringList salePoints;
    QString defaultSalePoint;
    QStringList stops;

    // Copy and paste of rows.
    void copy(int r) { m_copying = r; }
    void forgetCopy() { m_copying.reset(); }
    std::optional<int> copyingRow() const { return m_copying; }
    // Columns 3 to 7, 11 and 12 of the remembered row into row r, then marks r.
    // False (and nothing changed) when no row is remembered.
    bool paste(int r);

    // What a return leaves in the row: 4, 5, 6, 8, 9, 11, 12 empty, 7 "0,00", the sold
    // box unticked; ticket ID, sale point and "Пред." stay.
    void emptyForReturn(int r);

private:
    std::vector<SeatRow> m_rows;
    int m_places = 0;
    std::optional<int> m_copying;
};

} // namespace Sale
