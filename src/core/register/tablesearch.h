#pragma once
// "Найти..." over the cells of a list. The search keeps a search cell and the last
// text and options; each request first moves the search cell to the next hit of the
// last text and then looks for the new text from there, so repeated requests with one
// text step through the hits one by one, and after the end is reported the next request
// starts again at the first hit.

#include <QString>
#include <functional>

namespace TableSearch {

struct Options
{
    bool wholeCell = false; // "Только слово целиком": the whole cell equals the text
    bool matchCase = false;
    bool down = true;
    bool operator==(const Options &) const = default;
};

// A cell matches when it contains the text (letter case aside unless matchCase); a text
// of exactly two double quotes matches the empty cells.
bool matches(const QString &cell, const QString &text, const Options &options);

struct Cell
{
    int row = -1; // -1: outside the list (before the first cell going down, after the last going up)
    int column = -1;
    bool isValid() const { return row >= 0; }
    bool operator==(const Cell &) const = default;
};

// Read access to the cells, in the order they are shown.
struct Table
{
    int rows = 0;
    int columns = 0;
    std::function<QString(int row, int column)> text;
};

class Search
{
public:
    // The next hit of `text`, or an invalid cell when the search ran past the end
    // (the caller says "Поиск завершен.").
    Cell next(const Table &table, const QString &text, const Options &options);

    Cell searchCell() const { return m_cell; }
    void reset() { *this = Search(); }

private:
    Cell m_cell;
    QString m_lastText;
    Options m_lastOptions;
};

// The first matching cell after `from` in the direction of the options (from an
// invalid cell: from the start of that direction).
Cell findFrom(const Table &table, Cell from, const QString &text, const Options &options);

} // namespace TableSearch
