/*
 * Holds the sale grid's rows: one SeatRow per seat, then rows without a seat number, each with
 * cell texts, ticks and a copy of what is stored. layout sizes the rows. applyTickets fills them
 * from stored tickets, and followStored later brings in newer stored state. Marked or held rows
 * keep the cashier's edits and only get their takenElsewhere flag updated. mark, paste, resetRow
 * and emptyForReturn edit single rows, which are addressed from 1 through row(r).
 */
#include "seatgrid.h"

#include "common/money.h"

#include <algorithm>

namespace Sale {

QString formatPrice(double value)
{
    return Money::fromDouble(value).toString();
}

// Text that does not parse as money counts as 0.
double parsePrice(const QString &text)
{
    const std::optional<Money> m = Money::parse(text);
    return m ? m->toDouble() : 0.0;
}

// Pads to eight digits, so 42 gives "00000042". Longer numbers are not cut.
QString eightDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
}

namespace {
// The columns compared with and copied to the stored copy. The place, id and sold tick are not
// among them.
constexpr int kStoredColumns[] = {ColSalePoint, ColPassenger, ColPhone,  ColTicketNo, ColPrice,
                                  ColBaggageNo, ColBaggagePrice, ColSaleDate, ColStop};
}

// False until rememberStored has run. Otherwise it compares the advance tick and the columns
// above.
bool SeatRow::equalsStored() const
{
    if (!hasStored || advance != storedAdvance)
        return false;
    for (int c : kStoredColumns) {
        if (text[size_t(c)] != storedText[size_t(c)])
            return false;
    }
    return true;
}

// A place with no snapshot never counts as changed. A row holding a ticket counts when the stored
// ticket's id or snapshot differs from what was loaded. An empty row counts as soon as the place
// is occupied.
bool SeatRow::changedSinceLoad(int storedId, const PlaceSnapshot &now) const
{
    if (!now.present)
        return false;
    return ticketId() > 0 ? storedId != ticketId() || now != loaded : now.occupied();
}

void SeatRow::rememberStored()
{
    for (int c : kStoredColumns)
        storedText[size_t(c)] = text[size_t(c)];
    storedAdvance = advance;
    hasStored = true;
}

void SeatGrid::clear()
{
    m_rows.clear();
    m_places = 0;
    m_copying.reset();
}

// Negative counts become 0. With places 30 and noPlaces 2, rows 1 to 30 get their numbers and rows
// 31 and 32 get kNoPlace. The other texts of kept rows stay, and a copy source beyond the new row
// count is dropped.
void SeatGrid::layout(int places, int noPlaces)
{
    places = std::max(places, 0);
    noPlaces = std::max(noPlaces, 0);
    m_places = places;
    m_rows.resize(size_t(places + noPlaces));
    for (int r = 1; r <= rowCount(); ++r) {
        SeatRow &s = row(r);
        s.sold = false;
        s.advance = false;
        s.text[ColPlace] = r <= places ? QString::number(r) : QString::fromUtf16(kNoPlace);
    }
    if (m_copying && *m_copying > rowCount())
        m_copying.reset();
}

namespace {

// One stored ticket into its row as loading writes it: boxes only ticked, the date only
// written when the ticket has one.
void loadTicket(SeatRow &s, const StoredTicket &t)
{
    s.text[ColId] = QString::number(t.id);
    if (t.bought.isValid()) {
        s.sold = true;
        s.text[ColSaleDate] = t.bought.toString(QString::fromUtf16(kDateFormat));
    }
    s.text[ColSalePoint] = t.salePoint;
    s.text[ColPassenger] = t.passenger;
    s.text[ColPhone] = t.phone;
    s.text[ColTicketNo] = t.ticketNo;
    // Prices go through Money, so the cell shows the same text formatPrice gives for any other
    // amount.
    s.text[ColPrice] = formatPrice(t.price);
    s.text[ColBaggageNo] = t.baggageNo;
    s.text[ColBaggagePrice] = formatPrice(t.baggage);
    if (t.advance)
        s.advance = true;
    s.text[ColStop] = t.stop;
    s.loaded = t.snapshot();
    s.rememberStored();
    // What is stored, not what the grid keeps: loading never empties the date or
    // unticks "Пред.".
    s.storedText[ColSaleDate] = t.bought.isValid() ? s.text[ColSaleDate] : QString();
    s.storedAdvance = t.advance;
}

// Compares only what the cashier sees, not the loaded snapshot or the stored copy.
bool sameShown(const SeatRow &a, const SeatRow &b)
{
    return a.text == b.text && a.sold == b.sold && a.advance == b.advance
           && a.takenElsewhere == b.takenElsewhere;
}

} // namespace

void SeatGrid::applyTickets(const std::vector<StoredTicket> &tickets)
{
    // Every row loses its loaded snapshot, stored copy and flag first, so a place whose ticket is
    // gone no longer counts as stored. Its texts and ticks stay.
    for (SeatRow &s : m_rows) {
        s.loaded = PlaceSnapshot{};
        s.hasStored = false;
        s.takenElsewhere = false;
    }
    for (const StoredTicket &t : tickets) {
        if (t.place < 1 || t.place > rowCount())
            continue; // beyond the layout (a smaller vehicle type): kept, not shown
        loadTicket(row(t.place), t);
    }
}

std::vector<int> SeatGrid::followStored(const std::vector<StoredTicket> &tickets,
                                        const std::vector<int> &held)
{
    // Indexed by place number with slot 0 unused. A later ticket for the same place replaces an
    // earlier one.
    std::vector<const StoredTicket *> byPlace(m_rows.size() + 1, nullptr);
    for (const StoredTicket &t : tickets) {
        if (t.place >= 1 && t.place <= rowCount())
            byPlace[size_t(t.place)] = &t;
    }
    std::vector<int> changed;
    for (int r = 1; r <= rowCount(); ++r) {
        SeatRow &s = row(r);
        const StoredTicket *t = byPlace[size_t(r)];
        // A marked or held row keeps the cashier's edits, and only its takenElsewhere flag is
        // recomputed and reported when it flips.
        if (s.marked || std::find(held.begin(), held.end(), r) != held.end()) {
            const PlaceSnapshot now = t ? t->snapshot() : PlaceSnapshot{};
            const bool taken = now.occupied() && s.changedSinceLoad(t->id, now);
            if (taken != s.takenElsewhere) {
                s.takenElsewhere = taken;
                changed.push_back(r);
            }
            continue;
        }
        // Other rows are rebuilt from scratch, keeping only the place label.
        SeatRow fresh;
        fresh.text[ColPlace] = s.text[ColPlace];
        // A ticket without a sale point is handled as if the place had no ticket.
        if (t && t->hasSalePoint) {
            loadTicket(fresh, *t);
            const bool same = s.hasStored && s.text[ColId] == fresh.text[ColId]
                              && s.storedText == fresh.storedText
                              && s.storedAdvance == fresh.storedAdvance;
            // An unchanged ticket keeps its row as it is. A flagged row is still replaced so that
            // the flag clears.
            if (same && !s.takenElsewhere)
                continue;
        } else if (s.ticketId() <= 0) {
            // No ticket before, none shown now: whatever the row holds is the cashier's.
            if (s.takenElsewhere) {
                s.takenElsewhere = false;
                changed.push_back(r);
            }
            continue;
        }
        // The row is reported only when its visible content changes, although it is replaced
        // either way.
        if (!sameShown(s, fresh))
            changed.push_back(r);
        s = std::move(fresh);
    }
    return changed;
}

// Everything but the place label is reset, including ticks, flags and the stored copy.
void SeatGrid::resetRow(int r)
{
    SeatRow &s = row(r);
    const QString place = s.text[ColPlace];
    s = SeatRow{};
    s.text[ColPlace] = place;
}

// Only a sold row, or one with text in any column from the sale point onward, gets marked. Empty
// rows never do.
void SeatGrid::mark(int r)
{
    SeatRow &s = row(r);
    bool any = s.sold;
    for (int c = ColSalePoint; c < ColumnCount && !any; ++c)
        any = !s.text[size_t(c)].isEmpty();
    if (any)
        s.marked = true;
}

std::vector<int> SeatGrid::markedRows() const
{
    std::vector<int> rows;
    for (int r = 1; r <= rowCount(); ++r) {
        if (row(r).marked)
            rows.push_back(r);
    }
    return rows;
}

// Returns false without a copy source or when either row is out of range. The baggage columns are
// not copied, and the target is then marked.
bool SeatGrid::paste(int r)
{
    if (!m_copying || *m_copying < 1 || *m_copying > rowCount() || r < 1 || r > rowCount())
        return false;
    const SeatRow source = row(*m_copying);
    SeatRow &target = row(r);
    for (int c : {int(ColSalePoint), int(ColPassenger), int(ColPhone), int(ColTicketNo),
                  int(ColPrice), int(ColSaleDate), int(ColStop)})
        target.text[size_t(c)] = source.text[size_t(c)];
    mark(r);
    return true;
}

// Keeps the sale point, the id and the advance tick, and shows the price as 0 formatted as money.
void SeatGrid::emptyForReturn(int r)
{
    SeatRow &s = row(r);
    for (int c : {int(ColPassenger), int(ColPhone), int(ColTicketNo), int(ColBaggageNo),
                  int(ColBaggagePrice), int(ColSaleDate), int(ColStop)})
        s.text[size_t(c)].clear();
    s.text[ColPrice] = formatPrice(0);
    s.sold = false;
}

} // namespace Sale
