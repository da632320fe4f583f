/*
 * Table model over a vector of shift report rows. setRows swaps in the whole vector inside a model
 * reset, and text() turns one field of a row into its shown string by column. data() and
 * headerData() hand that text and a centred alignment to the view. The column count 10 is written
 * separately in columnCount, text and headerData, so adding a column means changing all three.
 */
#include "shiftreportmodel.h"

#include "common/money.h"

namespace {

// An invalid variant (no amount) shows as an empty cell rather than zero. Any other value goes
// through Money for its text.
QString money(const QVariant &v)
{
    return v.isValid() ? Money::fromDouble(v.toDouble()).toString() : QString();
}

} // namespace

void ShiftReportModel::setRows(std::vector<ShiftReport::Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ShiftReportModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ShiftReportModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 10;
}

QString ShiftReportModel::text(int row, int column) const
{
    const ShiftReport::Row &r = m_rows[size_t(row)];
    switch (column) {
    case 0:
        return QString::number(r.trip);
    case 1:
        return r.place.isValid() ? QString::number(r.place.toInt()) : QString();
    case 2:
        return r.buyer;
    case 3:
        return r.phone;
    case 4:
        return r.ticket;
    case 5:
        return money(r.price);
    case 6:
        return r.baggageTicket;
    case 7:
        return money(r.baggage);
    case 8:
        return money(r.presaleFee);
    case 9:
        return money(r.refund);
    }
    return {};
}

QVariant ShiftReportModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

QVariant ShiftReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    static const char16_t *captions[] = {u"Рейс",       u"Место",  u"Покупатель", u"Телефон",
                                         u"Пас.бил.",   u"Цена, руб.", u"Багаж",  u"Цена, руб.",
                                         u"Предварит.", u"Возврат"};
    // Sections outside 0..9 get no caption.
    return section >= 0 && section < 10 ? QString::fromUtf16(captions[section]) : QVariant();
}
