/*
 * Holds the trip register's rows as TripRow values and turns them into text, font, colour and
 * alignment only when a view asks through data(). setRows replaces the whole list and empties
 * every cached sort key vector. setCounts and applyChanges patch single rows in place and pass
 * each change through keepSortKeys, so keys that are already built stay one per row. sortKeys
 * builds a column's integers on demand, and rowOfTrip halves the rows while they are still in trip
 * number order, otherwise it scans them.
 */
#include "triplistmodel.h"

#include "sale/tripeditor.h"

#include <QCollator>
#include <QColor>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace {

// Built once, on first use, and shared by every dateText call.
const QLocale &russian()
{
    static const QLocale l(QLocale::Russian, QLocale::Russia);
    return l;
}

} // namespace

// Until setFont is called, the bold font is the default QFont made bold.
TripListModel::TripListModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_bold.setBold(true);
}

// The order check is non-decreasing: ids 3, 5, 9 allow halving and 5, 3 do not. Each emptied key
// vector no longer matches the row count, so sortKeys rebuilds it when the column is next sorted.
void TripListModel::setRows(std::vector<TripRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_ordered = std::is_sorted(m_rows.begin(), m_rows.end(),
                               [](const TripRow &a, const TripRow &b) { return a.id < b.id; });
    for (auto &keys : m_sortKeys)
        keys.clear();
    endResetModel();
}

// lower_bound finds the first row whose id is not below tripId, and that row counts only if its id
// is equal. With ids 3, 5, 9 and tripId 6 it lands on 9, so the result is -1.
int TripListModel::rowOfTrip(int tripId) const
{
    if (m_ordered) {
        const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), tripId,
                                         [](const TripRow &r, int v) { return r.id < v; });
        return it != m_rows.end() && it->id == tripId ? int(it - m_rows.begin()) : -1;
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == tripId)
            return int(i);
    }
    return -1;
}

// Only the two count columns change. Name, date and time keys stay valid, and count keys are
// patched only if that column was already built. OccupiedColumn and SoldColumn are adjacent in
// Column, so one dataChanged covers both.
void TripListModel::setCounts(int tripId, const TripCounts &counts)
{
    const int r = rowOfTrip(tripId);
    if (r < 0)
        return;
    m_rows[size_t(r)].occupied = counts.occupied;
    m_rows[size_t(r)].sold = counts.sold;
    if (!m_sortKeys[OccupiedColumn].empty())
        m_sortKeys[OccupiedColumn][size_t(r)] = counts.occupied;
    if (!m_sortKeys[SoldColumn].empty())
        m_sortKeys[SoldColumn][size_t(r)] = counts.sold;
    Q_EMIT dataChanged(index(r, OccupiedColumn), index(r, SoldColumn));
}

// Each id takes one of three paths: replace, remove or insert. An id that is neither listed nor
// fresh is skipped. keepSortKeys runs before m_rows changes because it compares the old name with
// the new one and indexes keys by the row as it stands. Replacements alone return false.
bool TripListModel::applyChanges(const QList<int> &tripIds, const std::vector<TripRow> &fresh)
{
    auto position = [this](int id) {
        return std::lower_bound(m_rows.begin(), m_rows.end(), id,
                                [](const TripRow &r, int v) { return r.id < v; });
    };
    bool membership = false;
    for (int id : tripIds) {
        const auto f = std::find_if(fresh.begin(), fresh.end(),
                                    [id](const TripRow &r) { return r.id == id; });
        int row = rowOfTrip(id);
        if (row >= 0 && f != fresh.end()) {
            // A trip may be reported again without a change: leave its row untouched.
            if (m_rows[size_t(row)] == *f)
                continue;
            keepSortKeys(row, &m_rows[size_t(row)], &*f);
            m_rows[size_t(row)] = *f;
            Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
        } else if (row >= 0) {
            beginRemoveRows({}, row, row);
            keepSortKeys(row, &m_rows[size_t(row)], nullptr);
            m_rows.erase(m_rows.begin() + row);
            endRemoveRows();
            membership = true;
        } else if (f != fresh.end()) {
            const int at = m_ordered ? int(position(id) - m_rows.begin()) : int(m_rows.size());
            beginInsertRows({}, at, at);
            keepSortKeys(at, nullptr, &*f);
            m_rows.insert(m_rows.begin() + at, *f);
            endInsertRows();
            membership = true;
        }
    }
    return membership;
}

// Only the bold copy is kept. data() returns it for the bold columns, and the view measures those
// columns with it.
void TripListModel::setFont(const QFont &font)
{
    m_bold = font;
    m_bold.setBold(true);
}

bool TripListModel::isBoldColumn(int column)
{
    // Weekday, Date and Time are the adjacent values 1 to 3 of Column.
    return (column >= WeekdayColumn && column <= TimeColumn) || column == OccupiedColumn ||
           column == SoldColumn;
}

QString TripListModel::weekdayName(const QDate &date)
{
    // Capitalised, as the trip editor shows them; the locale's own names are lower case.
    return Sale::weekdayName(date);
}

QString TripListModel::dateText(const QDate &date)
{
    // With a day in the format the locale gives the genitive month ("05 декабря").
    return russian().toString(date, QStringLiteral("dd MMMM"));
}

QString TripListModel::timeText(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

bool TripListModel::isWeekend(const QDate &date)
{
    // dayOfWeek counts Monday as 1 and Sunday as 7, so 6 and 7 are Saturday and Sunday. An invalid
    // date gives 0 and is never a weekend.
    return date.dayOfWeek() >= 6;
}

QColor TripListModel::weekendColor()
{
    return QColor(215, 0, 0);
}

int TripListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no rows or columns.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TripListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// The five name columns show and sort by the same text.
static const QString &nameCell(const TripRow &r, int column)
{
    // Any column that is not one of the first four falls to the plate. Every caller shown here
    // passes a name column only.
    switch (column) {
    case TripListModel::FromColumn:
        return r.from;
    case TripListModel::ToColumn:
        return r.to;
    case TripListModel::TypeColumn:
        return r.vehicleType;
    case TripListModel::MakeColumn:
        return r.make;
    default:
        return r.plate;
    }
}

// The minute of the day is -1 for an invalid time, so such a trip sorts just before 00:00 of its
// day. For the Date column, Julian day J at 08:30 gives J*1440 + 510, and any time of day J stays
// below (J+1)*1440. Name columns get 0 here because they are ranked in sortKeys instead.
qint64 TripListModel::numericKey(const TripRow &r, int column)
{
    const qint64 minute = r.time.isValid() ? r.time.hour() * 60 + r.time.minute() : -1;
    switch (column) {
    case IdColumn:
        return r.id;
    // A weekday sorts Monday to Sunday, not by its name.
    case WeekdayColumn:
        return r.date.isValid() ? r.date.dayOfWeek() : 0;
    // Sorting by the date keeps the departures in time order within a day.
    case DateColumn:
        return (r.date.isValid() ? r.date.toJulianDay() : 0) * 1440 + minute;
    case TimeColumn:
        return minute;
    case OccupiedColumn:
        return r.occupied;
    case SoldColumn:
        return r.sold;
    default:
        return 0;
    }
}

bool TripListModel::isNameColumn(int column)
{
    return column == FromColumn || column == ToColumn || column == TypeColumn
           || column == MakeColumn || column == PlateColumn;
}

// Columns whose keys are not built are skipped. Numeric keys are recomputed from the row alone. A
// name's rank depends on all the other names, so a new or changed name empties that column for
// rebuilding. A removal just erases the entry: the remaining ranks keep their order even with a
// gap.
void TripListModel::keepSortKeys(int row, const TripRow *before, const TripRow *after)
{
    for (int c = 0; c < ColumnCount; ++c) {
        std::vector<qint64> &keys = m_sortKeys[c];
        if (keys.empty())
            continue;
        if (isNameColumn(c)) {
            // A name's rank depends on every other name: ranked afresh when next sorted,
            // unless the name stayed the same or a row simply went.
            if (before && after && nameCell(*before, c) == nameCell(*after, c))
                continue;
            if (before && !after) {
                keys.erase(keys.begin() + row);
                continue;
            }
            keys.clear();
        } else if (before && after) {
            keys[size_t(row)] = numericKey(*after, c);
        } else if (before) {
            keys.erase(keys.begin() + row);
        } else {
            keys.insert(keys.begin() + row, numericKey(*after, c));
        }
    }
}

// The vectors are mutable, so this const method can fill them. A column is rebuilt whenever its
// size differs from the row count, which happens after setRows or after a name column was emptied.
// An out-of-range column gets a shared empty vector.
const std::vector<qint64> &TripListModel::sortKeys(int column) const
{
    static const std::vector<qint64> none;
    if (column < 0 || column >= ColumnCount)
        return none;
    std::vector<qint64> &keys = m_sortKeys[column];
    if (keys.size() == m_rows.size())
        return keys;
    keys.resize(m_rows.size());
    switch (column) {
    case FromColumn:
    case ToColumn:
    case TypeColumn:
    case MakeColumn:
    case PlateColumn: {
        // Names repeat: collate the distinct ones once and give each its rank.
        QHash<QString, qint64> rank;
        for (const TripRow &r : m_rows)
            rank.insert(nameCell(r, column), 0);
        QStringList names = rank.keys();
        QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey> collated;
        collated.reserve(size_t(names.size()));
        for (const QString &n : std::as_const(names))
            collated.push_back(collator.sortKey(n));
        std::vector<qsizetype> order(size_t(names.size()));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = qsizetype(i);
        // The names' indices are sorted by their collation keys, so the names themselves are never
        // moved.
        std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return collated[size_t(a)].compare(collated[size_t(b)]) < 0;
        });
        // Names the collation holds equal ("тула", "Тула") share a rank.
        qint64 next = 0;
        // The rank rises only where neighbours compare unequal. With "Орёл", "Тула" and "тула",
        // case-insensitive, Орёл gets 0 and both spellings of Тула get 1.
        for (size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && collated[size_t(order[i - 1])].compare(collated[size_t(order[i])]) != 0)
                ++next;
            rank[names.at(order[i])] = next;
        }
        // Each row takes its name's rank, so a sort compares small integers.
        for (size_t i = 0; i < m_rows.size(); ++i)
            keys[i] = rank.value(nameCell(m_rows[i], column));
        break;
    }
    // Id, weekday, date, time and the counts come straight from numericKey.
    default:
        for (size_t i = 0; i < m_rows.size(); ++i)
            keys[i] = numericKey(m_rows[i], column);
    }
    return keys;
}

QVariant TripListModel::data(const QModelIndex &index, int role) const
{
    // An invalid index, or a row past the end, gets an empty QVariant.
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    const TripRow &r = m_rows[size_t(index.row())];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (c) {
        case IdColumn:
            return QString::number(r.id);
        case WeekdayColumn:
            return weekdayName(r.date);
        case DateColumn:
            return dateText(r.date);
        case TimeColumn:
            return timeText(r.time);
        case FromColumn:
        case ToColumn:
        case TypeColumn:
        case MakeColumn:
        case PlateColumn:
            return nameCell(r, c);
        case OccupiedColumn:
            return QString::number(r.occupied);
        case SoldColumn:
            return QString::number(r.sold);
        }
        break;
    case Qt::FontRole:
        if (isBoldColumn(c))
            return m_bold;
        break;
    case Qt::ForegroundRole:
        // Only the weekday, date and time of Saturday and Sunday trips are coloured.
        if (c >= WeekdayColumn && c <= TimeColumn && isWeekend(r.date))
            return weekendColor();
        break;
    case Qt::TextAlignmentRole:
        // Counts are right-aligned and every other column left-aligned.
        if (c == OccupiedColumn || c == SoldColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QString TripListModel::caption(int column)
{
    // The captions are in Column order. fitColumns measures them so that no header is cut off.
    static const QString captions[ColumnCount] = {QStringLiteral("Рейс"),
                                                  QStringLiteral("День недели"),
                                                  QStringLiteral("Дата"),
                                                  QStringLiteral("Время"),
                                                  QStringLiteral("Станция отправления"),
                                                  QStringLiteral("Станция назначения"),
                                                  QStringLiteral("Тип транспорта"),
                                                  QStringLiteral("Марка"),
                                                  QStringLiteral("Номер"),
                                                  QStringLiteral("Занято"),
                                                  QStringLiteral("Продано")};
    return column >= 0 && column < ColumnCount ? captions[column] : QString();
}

QVariant TripListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header keeps the base behaviour. The horizontal one gives only a caption and
    // left alignment.
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return caption(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}
