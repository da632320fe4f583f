#pragma once
// One worksheet in memory: what the reports write and format, and nothing more.
// Rows and columns count from 1, as the reports' layouts name them (B8, row 16).
// A writer (xlsxfile.h) saves it; tests read it back cell by cell.
//
// Formats follow the spreadsheet's rule: setting a row's font or alignment changes
// that row's existing cells and is the default for cells written into it later.

#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

namespace Reports {

enum class HAlign { Left = 2, Center = 3, Right = 4 };
enum class VAlign { Center = 2 };
// "@" and "0,00": text, and two decimals with the regional separator.
enum class NumberFormat { Text, TwoDecimals };

enum Border : unsigned {
    LeftEdge = 1,
    RightEdge = 2,
    TopEdge = 4,
    BottomEdge = 8,
    AllEdges = 15,
};

struct Font
{
    std::optional<bool> bold;
    std::optional<double> size;
    std::optional<QString> name;
    // Blue-green-red, as the reports give colours (32768 is green).
    std::optional<unsigned> colorBgr;
};

struct Style
{
    Font font;
    std::optional<HAlign> hAlign;
    std::optional<VAlign> vAlign;
    std::optional<NumberFormat> format;
    unsigned borders = 0;

    // The fields `top` sets win; borders add up.
    void overlay(const Style &top);
    bool operator==(const Style &o) const;
};

struct Cell
{
    QVariant value; // QString, int/qint64 or double; invalid when empty
    Style style;
};

struct Merge
{
    int firstRow, firstColumn, lastRow, lastColumn;
    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool operator==(const Merge &) const = default;
};

struct PageSetup
{
    bool portrait = true;
    // Points; unset keeps the viewer's default.
    std::optional<double> top, left, right, bottom;
    // Printed one page wide (as many pages tall as needed): for tables wider than a page.
    bool fitToWidth = false;
};

class Sheet
{
public:
    struct Row
    {
        Style style;
        std::optional<double> height; // points
        std::map<int, Cell> cells;
    };

    // Sheet names hold at most 31 characters; longer ones are cut.
    void setName(const QString &name);
    QString name() const { return m_name; }

    void setValue(int row, int column, const QVariant &value);
    QVariant value(int row, int column) const;
    void setNumberFormat(int row, int column, NumberFormat format);
    void setAlignment(int row, int column, HAlign align);
    void setFont(int row, int column, const Font &font);
    // Borders on the given edges of every cell of the range.
    void setBorders(int firstRow, int firstColumn, int lastRow, int lastColumn,
                    unsigned edges = AllEdges);

    void setRowAlignment(int row, HAlign align);
    void setRowVerticalAlignment(int row, VAlign align);
    void setRowFont(int row, const Font &font);
    void setRowHeight(int row, double points);

    // The range shows as one cell with the value of its first cell.
    void merge(int firstRow, int firstColumn, int lastRow, int lastColumn);

    // Empty rows go in above `row`; that row and everything below (cells, merges,
    // heights, the cursor) move down. An inserted row takes the look (row format, cell
    // formats, height) of the row it pushes down, without its values: inserting above
    // a template's pre-formatted row gives more rows formatted like it.
    void insertRows(int row, int count = 1);

    void setColumnWidth(int column, double characters);
    // Every column that holds a value as wide as its widest displayed text (merged
    // cells left out, as spreadsheets do).
    void autofitColumns();
    std::optional<double> columnWidth(int column) const;
    const std::map<int, double> &columnWidths() const { return m_widths; }

    void select(int row, int column);
    int cursorRow() const { return m_cursorRow; }
    int cursorColumn() const { return m_cursorColumn; }

    PageSetup &pageSetup() { return m_page; }
    const PageSetup &pageSetup() const { return m_page; }

    // The cell's format: its row's, overlaid with its own.
    Style style(int row, int column) const;
    // The text a viewer shows (numbers in the general form or with two decimals, with
    // the comma).
    QString displayText(int row, int column) const;
    std::optional<double> rowHeight(int row) const;

    const std::map<int, Row> &rows() const { return m_rows; }
    const std::vector<Merge> &merges() const { return m_merges; }
    // The merge that holds the cell, or nullptr.
    const Merge *mergeAt(int row, int column) const;
    int lastRow() const { return m_rows.empty() ? 0 : m_rows.rbegin()->first; }

private:
    Cell &cell(int row, int column);

    QString m_name;
    std::map<int, Row> m_rows;
    std::vector<Merge> m_merges;
    std::map<int, double> m_widths;
    int m_cursorRow = 1, m_cursorColumn = 1;
    PageSetup m_page;
};

// "A1"-style name of a cell (tests and messages).
QString cellName(int row, int column);

} // namespace Reports
