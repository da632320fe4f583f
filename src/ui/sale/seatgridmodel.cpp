/*
 * Table model that presents a SeatGrid to the view without holding rows of its own. The grid's
 * rows are 1-based while model rows are 0-based, so every access adds one. Two columns are check
 * boxes tied to the row's sold and advance flags; the others show the row's text array. Colours
 * and the tooltip come from the row's marked and taken-elsewhere flags. Edits go straight into the
 * grid, refresh the row and emit boxClicked or cellEdited with the 1-based row.
 */
#include "seatgridmodel.h"

#include <QFont>

using namespace Sale;

namespace {

// One caption per column, in column order; the first two are empty.
const char16_t *const kCaptions[ColumnCount] = {
    u"",           u"",           u"Место",      u"Точка продажи", u"     ФИО пассажира     ",
    u"Контактный телефон",        u"Пас.бил. №", u"Цена, руб.",    u"Баг.бил. №",
    u"Цена, руб.", u"Пред.",      u"Дата продажи", u"Остановка"};

bool isBox(int column) { return column == ColSold || column == ColAdvance; }

} // namespace

SeatGridModel::SeatGridModel(SeatGrid *grid, QObject *parent)
    : QAbstractTableModel(parent), m_grid(grid)
{
}

int SeatGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid->rowCount();
}

int SeatGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SeatGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int r = index.row() + 1;
    const int c = index.column();
    const SeatRow &row = m_grid->row(r);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Check box columns carry no text, only a check state, so their cells show the box alone.
        return isBox(c) ? QVariant() : QVariant(row.text[size_t(c)]);
    case Qt::CheckStateRole:
        if (c == ColSold)
            return row.sold ? Qt::Checked : Qt::Unchecked;
        if (c == ColAdvance)
            return row.advance ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        switch (c) {
        case ColSold: case ColPlace: case ColTicketNo: case ColBaggageNo: case ColAdvance:
        case ColSaleDate:
            return int(Qt::AlignCenter);
        case ColPrice: case ColBaggagePrice:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    case Qt::FontRole:
        if (c == ColPlace || c == ColPassenger || c == ColPrice || c == ColBaggagePrice) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::BackgroundRole:
        // A row taken at another workstation gets the same colour in every column, ahead of the
        // advance column's white and the mark colour.
        if (row.takenElsewhere)
            return kTakenBackground;
        if (c == ColAdvance)
            return QColor(Qt::white);
        return row.marked ? QVariant(kMarkBackground) : QVariant();
    case Qt::ForegroundRole:
        return c == ColPlace && (row.marked || row.takenElsewhere) ? QVariant(kMarkText) : QVariant();
    case Qt::ToolTipRole:
        return row.takenElsewhere ? QVariant(takenElsewhereHint()) : QVariant();
    default:
        return {};
    }
}

QVariant SeatGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromUtf16(kCaptions[section]);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags SeatGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const int c = index.column();
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isBox(c))
        f |= Qt::ItemIsUserCheckable;
    else if (c != ColId && c != ColPlace)
        f |= Qt::ItemIsEditable;
    return f;
}

bool SeatGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const int r = index.row() + 1;
    const int c = index.column();
    SeatRow &row = m_grid->row(r);
    if (role == Qt::CheckStateRole && isBox(c)) {
        const bool checked = value.toInt() == Qt::Checked;
        (c == ColSold ? row.sold : row.advance) = checked;
        // The whole row is refreshed, not just the box, and the signal carries the grid's 1-based
        // row number.
        updateRows(r, r);
        Q_EMIT boxClicked(r, c, checked);
        return true;
    }
    if (role == Qt::EditRole && !isBox(c) && c != ColId && c != ColPlace) {
        row.text[size_t(c)] = value.toString();
        updateRows(r, r);
        Q_EMIT cellEdited(r, c);
        return true;
    }
    return false;
}

QString SeatGridModel::takenElsewhereHint()
{
    return QStringLiteral("Это место только что забронировали или продали на другом рабочем месте. "
                          "Сохранить эту строку не получится: выберите пассажиру другое место.");
}

// An empty reset makes the views ask again for the row count and every cell. It is meant for
// changes the grid makes itself, such as a different number of rows.
void SeatGridModel::relayout()
{
    beginResetModel();
    endResetModel();
}

void SeatGridModel::updateRows(int first, int last)
{
    // Clamps the 1-based range to existing rows. With 12 rows, updateRows(0, 50) signals model
    // rows 0 to 11 across all columns. On an empty grid, first 1 exceeds last 0, so nothing is
    // signalled.
    first = std::max(first, 1);
    last = std::min(last, m_grid->rowCount());
    if (first > last)
        return;
    Q_EMIT dataChanged(index(first - 1, 0), index(last - 1, ColumnCount - 1));
}
