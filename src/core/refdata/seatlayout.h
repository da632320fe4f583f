#pragma once
// The seating plan of a vehicle type: a grid of cells, each a numbered seat, the aisle,
// a door, the driver, a WC or nothing, seen from above with the front at the top.
// Carriers number seats their own way, so a seat's number is free; the plan is only
// accepted when it holds every seat number from 1 to the type's `Мест` exactly once,
// because seat number N is the seat grid's row N. A type without a plan of its own
// shows one made from its seat count.
//
// Stored as text in ТС.СхемаСалона, one line per row, cells separated by blanks:
// a number is a seat, "П" the aisle, "Д" a door, "В" the driver, "Т" a WC, "-" nothing.
// Text keeps the plan readable in any database tool and costs one nullable column.

#include <QString>
#include <optional>
#include <vector>

namespace SeatLayout {

enum class Kind { Empty, Seat, Aisle, Door, Driver, WC };

struct Cell
{
    Kind kind = Kind::Empty;
    int seat = 0; // the seat number, for Kind::Seat only
    bool operator==(const Cell &) const = default;
};

// Plans larger than this are refused: a bus is never wider, and 1000 seats fit.
inline constexpr int MaxColumns = 20;
inline constexpr int MaxRows = 1000;

struct Layout
{
    int rows = 0;
    int columns = 0;
    std::vector<Cell> cells; // row by row

    bool isEmpty() const { return rows == 0 || columns == 0; }
    const Cell &at(int r, int c) const { return cells.at(size_t(r * columns + c)); }
    void set(int r, int c, const Cell &cell) { cells.at(size_t(r * columns + c)) = cell; }
    // Keeps the cells that still fit; new cells are empty.
    void resize(int newRows, int newColumns);
    // The seat numbers, in row order.
    std::vector<int> seats() const;
    bool operator==(const Layout &) const = default;
};

// The stored form (see above). An empty layout gives empty text.
QString toText(const Layout &layout);
// Reads the stored form; short rows are filled with empty cells. Empty text gives an
// empty layout. None, with a Russian message in `error`, for a cell it cannot read or a
// plan beyond MaxRows x MaxColumns.
std::optional<Layout> fromText(const QString &text, QString *error = nullptr);

// The plan made from a seat count: the driver and the door in front, then rows of
// 2 + 2 seats with the aisle between them, a shorter row behind the door when the seats
// do not fill the rows, and a rear row of 5 across the aisle (from 5 seats on).
Layout generated(int seats);

// Empty when the layout holds every seat number from 1 to `seats` exactly once;
// otherwise what is wrong and what to do, in Russian.
QString check(const Layout &layout, int seats);

// The plan to show for a type: its own stored plan when that passes the check, else
// the generated one. `own` tells which; `note` says why a stored plan was not used.
Layout effective(const QString &stored, int seats, bool *own = nullptr, QString *note = nullptr);

// The one-letter name of a kind in the stored form and on the editor's cells.
QString symbol(Kind kind);
// "Место", "Проход", "Дверь", "Водитель", "Туалет", "Пусто".
QString kindName(Kind kind);

} // namespace SeatLayout
