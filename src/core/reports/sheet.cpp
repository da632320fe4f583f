/*
 * Keeps a worksheet in memory: an ordered map from row number to a row holding a row style, an
 * optional height and a map of cells, each cell a value plus its own style, with merges, column
 * widths and a cursor kept beside it. The style a cell shows is its row's style with the cell's
 * set attributes laid over it, which is why the row setters clear the matching cell attributes.
 * Setters create rows and cells on first use, while readers only look them up and never create.
 * insertRows shifts rows, merges and cursor together.
 */
#include "sheet.h"

#include "common/money.h"

#include <algorithm>
#include <cmath>

namespace Reports {

void Style::overlay(const Style &top)
{
    // Each attribute is optional: a set one in top replaces this one and an unset one leaves it,
    // so an explicitly set false bold still replaces; borders are bit flags, so top's edges are
    // added and never removed.
    if (top.font.bold)
        font.bold = top.font.bold;
    if (top.font.size)
        font.size = top.font.size;
    if (top.font.name)
        font.name = top.font.name;
    if (top.font.colorBgr)
        font.colorBgr = top.font.colorBgr;
    if (top.hAlign)
        hAlign = top.hAlign;
    if (top.vAlign)
        vAlign = top.vAlign;
    if (top.format)
        format = top.format;
    borders |= top.borders;
}

bool Style::operator==(const Style &o) const
{
    return font.bold == o.font.bold && font.size == o.font.size && font.name == o.font.name
           && font.colorBgr == o.font.colorBgr && hAlign == o.hAlign && vAlign == o.vAlign
           && format == o.format && borders == o.borders;
}

void Sheet::setName(const QString &name)
{
    // Keeps at most the first 31 characters.
    m_name = name.left(31);
}

Cell &Sheet::cell(int row, int column)
{
    // operator[] creates the row and the cell on first access, so every setter that goes through
    // here leaves an entry, even for an empty value.
    return m_rows[row].cells[column];
}

void Sheet::setValue(int row, int column, const QVariant &value)
{
    cell(row, column).value = value;
}

QVariant Sheet::value(int row, int column) const
{
    const auto r = m_rows.find(row);
    if (r == m_rows.end())
        return {};
    const auto c = r->second.cells.find(column);
    return c == r->second.cells.end() ? QVariant() : c->second.value;
}

void Sheet::setNumberFormat(int row, int column, NumberFormat format)
{
    cell(row, column).style.format = format;
}

void Sheet::setAlignment(int row, int column, HAlign align)
{
    cell(row, column).style.hAlign = align;
}

void Sheet::setFont(int row, int column, const Font &font)
{
    Style s;
    s.font = font;
    // Goes through overlay, so only the font attributes set in font change and the cell's other
    // attributes stay.
    cell(row, column).style.overlay(s);
}

void Sheet::setBorders(int firstRow, int firstColumn, int lastRow, int lastColumn, unsigned edges)
{
    // The rectangle includes both corners; the edges are added to those each cell already has.
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            cell(r, c).style.borders |= edges;
}

void Sheet::setRowAlignment(int row, HAlign align)
{
    Row &r = m_rows[row];
    r.style.hAlign = align;
    // Clears each cell's own alignment, since style() lays the cell over the row and a cell
    // setting would otherwise win.
    for (auto &[column, c] : r.cells)
        c.style.hAlign.reset();
}

void Sheet::setRowVerticalAlignment(int row, VAlign align)
{
    Row &r = m_rows[row];
    r.style.vAlign = align;
    for (auto &[column, c] : r.cells)
        c.style.vAlign.reset();
}

void Sheet::setRowFont(int row, const Font &font)
{
    Row &r = m_rows[row];
    Style s;
    s.font = font;
    r.style.overlay(s);
    // The row's setting replaces what its cells had for the same attributes.
    for (auto &[column, c] : r.cells) {
        if (font.bold)
            c.style.font.bold.reset();
        if (font.size)
            c.style.font.size.reset();
        if (font.name)
            c.style.font.name.reset();
        if (font.colorBgr)
            c.style.font.colorBgr.reset();
    }
}

void Sheet::setRowHeight(int row, double points)
{
    m_rows[row].height = points;
}

void Sheet::merge(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    m_merges.push_back({firstRow, firstColumn, lastRow, lastColumn});
}

void Sheet::insertRows(int row, int count)
{
    if (count <= 0)
        return;
    // Map keys cannot change in place, so the map is rebuilt with every row at or below row moved
    // down by count.
    std::map<int, Row> moved;
    for (auto &[r, content] : m_rows)
        moved.emplace(r >= row ? r + count : r, std::move(content));
    m_rows = std::move(moved);

    // The new rows look like the row they pushed down, empty.
    const auto pushed = m_rows.find(row + count);
    // Only style, height and cell styles are copied, never values; if the pushed-down row has no
    // entry, the new rows get none either.
    if (pushed != m_rows.end()) {
        Row look;
        look.style = pushed->second.style;
        look.height = pushed->second.height;
        for (const auto &[column, c] : pushed->second.cells)
            look.cells[column].style = c.style;
        for (int r = row; r < row + count; ++r)
            m_rows[r] = look;
    }

    // Example: inserting 2 rows at 5 moves a merge of rows 5–5 to 7–7, grows one of 3–6 to 3–8 and
    // leaves one of 1–4 alone.
    for (Merge &m : m_merges) {
        if (m.firstRow >= row) {
            m.firstRow += count;
            m.lastRow += count;
        } else if (m.lastRow >= row) {
            m.lastRow += count;
        }
    }
    if (m_cursorRow >= row)
        m_cursorRow += count;
}

void Sheet::setColumnWidth(int column, double characters)
{
    m_widths[column] = characters;
}

std::optional<double> Sheet::columnWidth(int column) const
{
    const auto w = m_widths.find(column);
    return w == m_widths.end() ? std::nullopt : std::optional<double>(w->second);
}

void Sheet::autofitColumns()
{
    std::map<int, double> widest;
    for (const auto &[r, row] : m_rows) {
        for (const auto &[c, cell] : row.cells) {
            // Cells without a value and cells inside a merge do not count towards a width.
            if (!cell.value.isValid() || mergeAt(r, c))
                continue;
            const QString text = displayText(r, c);
            if (text.isEmpty())
                continue;
            // Characters of the default 11-point font; a larger or smaller font takes
            // proportionally more or less, bold a little more.
            const Style s = style(r, c);
            // Example: a 9-character text in bold 14 pt gives 9 × 14 / 11 ≈ 11.45, times 1.1 ≈
            // 12.6, which is stored as ceil 13 + 2 = 15.
            double chars = double(text.size()) * s.font.size.value_or(11.0) / 11.0;
            if (s.font.bold.value_or(false))
                chars *= 1.1;
            double &w = widest[c];
            w = std::max(w, chars);
        }
    }
    // Replaces any width from setColumnWidth, but only for columns that had text; other columns
    // keep their set width.
    for (const auto &[c, w] : widest)
        m_widths[c] = std::ceil(w) + 2; // the cell's own margins
}

void Sheet::select(int row, int column)
{
    m_cursorRow = row;
    m_cursorColumn = column;
}

Style Sheet::style(int row, int column) const
{
    const auto r = m_rows.find(row);
    // A cell whose row has no entry gets the default Style.
    if (r == m_rows.end())
        return {};
    Style s = r->second.style;
    const auto c = r->second.cells.find(column);
    if (c != r->second.cells.end())
        s.overlay(c->second.style);
    return s;
}

QString Sheet::displayText(int row, int column) const
{
    const QVariant v = value(row, column);
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: {
        if (style(row, column).format == NumberFormat::TwoDecimals)
            return Money::fromDouble(v.toDouble()).toString();
        return Money::generalForm(v.toDouble());
    }
    default:
        return v.toString();
    }
}

std::optional<double> Sheet::rowHeight(int row) const
{
    const auto r = m_rows.find(row);
    // nullopt when the row has no entry or no height was set.
    return r == m_rows.end() ? std::nullopt : r->second.height;
}

const Merge *Sheet::mergeAt(int row, int column) const
{
    // Returns the first merge in list order that holds the cell, after a linear scan of all
    // merges.
    for (const Merge &m : m_merges)
        if (m.contains(row, column))
            return &m;
    return nullptr;
}

QString cellName(int row, int column)
{
    QString letters;
    // Columns count from 1: column 28 gives (27 % 26) → B, then c = 1 gives A, so cellName(3, 28)
    // is AB3; column 0 gives no letters.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

} // namespace Reports
