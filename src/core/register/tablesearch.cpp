#include "tablesearch.h"

namespace TableSearch {

bool matches(const QString &cell, const QString &text, const Options &options)
{
    if (text == QLatin1String("\"\""))
        return cell.isEmpty();
    if (text.isEmpty())
        return false;
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (options.wholeCell)
        return cell.compare(text, cs) == 0;
    return cell.contains(text, cs);
}

Cell findFrom(const Table &table, Cell from, const QString &text, const Options &options)
{
    if (table.rows <= 0 || table.columns <= 0)
        return {};
    const qint64 count = qint64(table.rows) * table.columns;
    // Cells numbered row by row, left to right; outside the list is -1 going down and
    // `count` going up.
    qint64 at = from.isValid() ? qint64(from.row) * table.columns + from.column
                               : (options.down ? -1 : count);
    const int step = options.down ? 1 : -1;
    for (at += step; at >= 0 && at < count; at += step) {
        const int row = int(at / table.columns), column = int(at % table.columns);
        if (matches(table.text(row, column), text, options))
            return {row, column};
    }
    return {};
}

Cell Search::next(const Table &table, const QString &text, const Options &options)
{
    // A cell that no longer exists (the list was refilled shorter) starts afresh.
    if (m_cell.isValid() && (m_cell.row >= table.rows || m_cell.column >= table.columns))
        m_cell = {};
    m_cell = findFrom(table, m_cell, m_lastText, m_lastOptions);
    m_lastText = text;
    m_lastOptions = options;
    return findFrom(table, m_cell, text, options);
}

} // namespace TableSearch
