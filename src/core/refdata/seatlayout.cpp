/*
 * Converts seating plans between the Layout grid and its blank-separated text form, builds a
 * standard plan from a seat count, and checks that a plan numbers its seats 1 to N once each. The
 * kKinds table links each Kind to its one-letter symbol and display name and serves both toText
 * and fromText. effective() ties these together: it parses the stored text, checks it against the
 * seat count, and falls back to generated() when either step reports a problem.
 */
#include "seatlayout.h"

#include <QStringList>
#include <algorithm>

namespace SeatLayout {

namespace {

// One row of the kind table; Seat has an empty symbol because seats are written as their numbers.
struct KindInfo
{
    Kind kind;
    const char16_t *symbol;
    const char16_t *name;
};

constexpr KindInfo kKinds[] = {
    {Kind::Empty, u"-", u"Пусто"},     {Kind::Seat, u"", u"Место"},
    {Kind::Aisle, u"П", u"Проход"},    {Kind::Door, u"Д", u"Дверь"},
    {Kind::Driver, u"В", u"Водитель"}, {Kind::WC, u"Т", u"Туалет"},
};

const KindInfo &info(Kind kind)
{
    for (const KindInfo &k : kKinds) {
        if (k.kind == kind)
            return k;
    }
    // A kind absent from the table falls back to the first entry, Empty.
    return kKinds[0];
}

// "7, 9, 12" — at most `limit` numbers, then an ellipsis.
QString numberList(const std::vector<int> &numbers, size_t limit = 10)
{
    QStringList parts;
    for (size_t i = 0; i < numbers.size() && i < limit; ++i)
        parts << QString::number(numbers[i]);
    // For 12 numbers and limit 10, the first ten are joined by commas and followed by the count of
    // the remaining 2.
    QString s = parts.join(QStringLiteral(", "));
    if (numbers.size() > limit)
        s += QStringLiteral(" и ещё %1").arg(numbers.size() - limit);
    return s;
}

} // namespace

void Layout::resize(int newRows, int newColumns)
{
    // Negative sizes become 0, and the grid is at most 1000 x 20 = 20000 cells, so the product
    // cannot overflow.
    newRows = std::clamp(newRows, 0, MaxRows);
    newColumns = std::clamp(newColumns, 0, MaxColumns);
    std::vector<Cell> next(size_t(newRows * newColumns));
    // Only the overlap is copied: going from 3x4 to 2x5 keeps rows 0-1, columns 0-3, and column 4
    // starts empty.
    for (int r = 0; r < std::min(rows, newRows); ++r) {
        for (int c = 0; c < std::min(columns, newColumns); ++c)
            next[size_t(r * newColumns + c)] = at(r, c);
    }
    // rows and columns change only after the copy, because at() must still index the old grid with
    // the old column count.
    rows = newRows;
    columns = newColumns;
    cells = std::move(next);
}

std::vector<int> Layout::seats() const
{
    std::vector<int> numbers;
    for (const Cell &cell : cells) {
        if (cell.kind == Kind::Seat)
            numbers.push_back(cell.seat);
    }
    return numbers;
}

QString symbol(Kind kind) { return QString::fromUtf16(info(kind).symbol); }
QString kindName(Kind kind) { return QString::fromUtf16(info(kind).name); }

QString toText(const Layout &layout)
{
    if (layout.isEmpty())
        return {};
    QStringList lines;
    for (int r = 0; r < layout.rows; ++r) {
        QStringList cells;
        for (int c = 0; c < layout.columns; ++c) {
            const Cell &cell = layout.at(r, c);
            // Seats write their number and other kinds their symbol, so an Empty cell becomes "-".
            cells << (cell.kind == Kind::Seat ? QString::number(cell.seat) : symbol(cell.kind));
        }
        lines << cells.join(u' ');
    }
    return lines.join(u'\n');
}

std::optional<Layout> fromText(const QString &text, QString *error)
{
    auto fail = [error](const QString &message) -> std::optional<Layout> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    std::vector<QStringList> rows;
    int columns = 0;
    for (const QString &line : text.split(u'\n')) {
        // simplified() turns tabs and runs of blanks into single separators; a blank line is
        // skipped and does not count as a row.
        const QStringList cells = line.simplified().split(u' ', Qt::SkipEmptyParts);
        if (cells.isEmpty())
            continue;
        rows.push_back(cells);
        // The widest row sets the column count; shorter rows keep the empty cells resize() gives
        // them.
        columns = std::max(columns, int(cells.size()));
    }
    if (rows.empty())
        return Layout{};
    // The size check comes before resize(), which would otherwise clamp the grid without a
    // message.
    if (int(rows.size()) > MaxRows || columns > MaxColumns)
        return fail(QStringLiteral("Схема салона слишком велика: не больше %1 рядов и %2 клеток "
                                   "в ряду. Уберите лишние ряды или клетки.")
                        .arg(MaxRows)
                        .arg(MaxColumns));
    Layout layout;
    layout.resize(int(rows.size()), columns);
    for (int r = 0; r < layout.rows; ++r) {
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c) {
            const QString token = rows[size_t(r)].at(c);
            bool number = false;
            // Any integer becomes a seat, including 0 or a negative number; check() rejects those
            // later.
            const int seat = token.toInt(&number);
            if (number) {
                layout.set(r, c, Cell{Kind::Seat, seat});
                continue;
            }
            // Symbols match without regard to letter case; Seat is skipped because it has no
            // symbol.
            const auto k = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindInfo &i) {
                return i.kind != Kind::Seat && token.compare(QString::fromUtf16(i.symbol),
                                                             Qt::CaseInsensitive) == 0;
            });
            // r + 1 counts non-blank lines only, so after a blank line the reported row is lower
            // than the line in the text.
            if (k == std::end(kKinds))
                return fail(QStringLiteral("В схеме салона непонятная клетка «%1» (ряд %2). Клетка — "
                                           "это номер места, П (проход), Д (дверь), В (водитель), "
                                           "Т (туалет) или - (пусто). Исправьте её.")
                                .arg(token)
                                .arg(r + 1));
            layout.set(r, c, Cell{k->kind, 0});
        }
    }
    return layout;
}

Layout generated(int seats)
{
    // Example for 10 seats: rear 5, rest 5, partial 1, full 1, giving 4 rows: front, seat 1 alone,
    // seats 2 3 _ 4 5, then 6 to 10. Below 5 seats there is no rear row, so 3 seats give one short
    // row 1 2 _ 3.
    seats = std::max(seats, 0);
    constexpr int kColumns = 5;
    constexpr int kAisle = 2;
    const int rear = seats >= 5 ? 5 : 0;
    const int rest = seats - rear;
    const int partial = rest % 4;
    const int full = rest / 4;

    Layout layout;
    // Front row, plus the short row if any, plus the full rows, plus the rear row; 0 seats gives
    // only the front row.
    layout.resize(1 + (partial > 0 ? 1 : 0) + full + (rear > 0 ? 1 : 0), kColumns);
    // In front: the driver on the left, the door on the right (right-hand traffic).
    layout.set(0, 0, Cell{Kind::Driver, 0});
    layout.set(0, kAisle, Cell{Kind::Aisle, 0});
    layout.set(0, kColumns - 1, Cell{Kind::Door, 0});

    int next = 1;
    int r = 1;
    // Seats are numbered in the order they are placed: front to back, left to right.
    auto seatAt = [&](int row, int column) { layout.set(row, column, Cell{Kind::Seat, next++}); };
    if (partial > 0) {
        // The short row stands behind the door, so its right side stays free.
        const int order[] = {0, 1, 3};
        // partial is rest % 4, at most 3, matching the three positions in order.
        for (int i = 0; i < partial; ++i)
            seatAt(r, order[i]);
        layout.set(r, kAisle, Cell{Kind::Aisle, 0});
        ++r;
    }
    for (int i = 0; i < full; ++i, ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (c == kAisle)
                layout.set(r, c, Cell{Kind::Aisle, 0});
            else
                seatAt(r, c);
        }
    }
    if (rear > 0) {
        // The rear row has no aisle: all five columns are seats.
        for (int c = 0; c < kColumns; ++c)
            seatAt(r, c);
    }
    return layout;
}

QString check(const Layout &layout, int seats)
{
    // Index 0 is unused so that count[n] is seat n; a negative seat count still gives one slot,
    // and every number then falls outside.
    std::vector<int> count(size_t(std::max(seats, 0)) + 1, 0);
    std::vector<int> outside;
    for (int n : layout.seats()) {
        if (n < 1 || n > seats) {
            // Each outside number is kept once, so a 9 that appears twice is reported once.
            if (std::find(outside.begin(), outside.end(), n) == outside.end())
                outside.push_back(n);
        } else {
            ++count[size_t(n)];
        }
    }
    // Only the first kind of problem is returned: outside numbers before repeats, repeats before
    // gaps. For 4 seats and numbers 1 2 2 5, only 5 is reported.
    if (!outside.empty()) {
        std::sort(outside.begin(), outside.end());
        return QStringLiteral("На схеме салона есть номер места %1, а мест у этого типа транспорта %2 "
                              "(номера от 1 до %2). Исправьте номер на схеме или количество "
                              "посадочных мест.")
            .arg(numberList(outside))
            .arg(seats);
    }
    std::vector<int> twice;
    std::vector<int> missing;
    for (int n = 1; n <= seats; ++n) {
        if (count[size_t(n)] > 1)
            twice.push_back(n);
        else if (count[size_t(n)] == 0)
            missing.push_back(n);
    }
    if (!twice.empty())
        return QStringLiteral("На схеме салона место %1 указано больше одного раза. Оставьте "
                              "каждый номер только в одной клетке.")
            .arg(numberList(twice));
    if (!missing.empty())
        return QStringLiteral("На схеме салона нет места %1 (нужны все номера от 1 до %2). "
                              "Добавьте их на схему или уменьшите количество посадочных мест.")
            .arg(numberList(missing))
            .arg(seats);
    return {};
}

Layout effective(const QString &stored, int seats, bool *own, QString *note)
{
    // Both outputs are reset first, so values from an earlier call never leak through.
    if (own)
        *own = false;
    if (note)
        note->clear();
    // Blank stored text goes straight to the generated plan, with no note.
    if (!stored.trimmed().isEmpty()) {
        QString problem;
        const std::optional<Layout> layout = fromText(stored, &problem);
        // When parsing fails, fromText has already put its message in problem, so check() is
        // skipped.
        if (layout && problem.isEmpty())
            problem = check(*layout, seats);
        if (problem.isEmpty()) {
            if (own)
                *own = true;
            return *layout;
        }
        if (note)
            *note = QStringLiteral("Схема салона этого типа транспорта не подходит к числу мест, "
                                   "показана типовая схема. Исправьте схему в редакторе типов "
                                   "транспорта. ")
                    + problem;
    }
    return generated(seats);
}

} // namespace SeatLayout
