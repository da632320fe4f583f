/*
 * Shows a TripListModel through a sort proxy whose comparison reads the model's cached integer
 * sort keys, so sorting never compares cell text. Header clicks cycle a column through ascending,
 * descending and load order, and dynamic sorting is off so that patched rows stay where they are
 * shown. Callers deal in model (source) rows, so every method that takes or returns a row maps
 * between shown and source rows through the proxy. The view also changes arrow, Home and End keys,
 * horizontal scrolling and when the context menu opens, and fitColumns sizes columns from the
 * distinct values in the model.
 */
#include "triplistview.h"

#include "triplistmodel.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace {

// Compares the model's sort keys, one integer per row and column, built once.
class TripSortProxy : public QSortFilterProxyModel
{
public:
    TripSortProxy(TripListModel *model, QObject *parent)
        : QSortFilterProxyModel(parent), m_model(model)
    {
    }

protected:
    // The proxy passes source indexes of the same column. The first comparison builds that
    // column's keys and later ones only index them.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const std::vector<qint64> &keys = m_model->sortKeys(left.column());
        return keys[size_t(left.row())] < keys[size_t(right.row())];
    }

private:
    TripListModel *m_model;
};

} // namespace

TripListView::TripListView(TripListModel *model, QWidget *parent)
    : QTableView(parent), m_model(model), m_proxy(new TripSortProxy(model, this))
{
    setObjectName(QStringLiteral("WayGrid"));
    m_proxy->setSourceModel(m_model);
    // A recount of one row must not move it while the list is sorted.
    m_proxy->setDynamicSortFilter(false);
    // The view sees the proxy, never the model directly.
    setModel(m_proxy);
    // The model's bold font is derived from the view's own font, so bold and plain cells share
    // family and size.
    m_model->setFont(font());

    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);

    // Uniform rows: the view never asks a row for its height, whatever the list's length.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed height: font height plus 6 pixels for every row.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    QHeaderView *h = horizontalHeader();
    h->setSectionsClickable(true);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setHighlightSections(false);
    h->setSortIndicatorShown(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setStretchLastSection(false);
    // Sorting happens only in HeaderClick, which also sets the header's sort mark by hand.
    connect(h, &QHeaderView::sectionClicked, this, &TripListView::HeaderClick);
}

// One column cycles through three states: the first click sorts ascending, the second descending,
// and the third drops the sort. Clicking another column starts it at ascending. The current source
// row is taken before sorting because its shown row moves, and it is scrolled back into view
// afterwards.
void TripListView::HeaderClick(int section)
{
    if (section != m_sortColumn) {
        m_sortColumn = section;
        m_sortOrder = Qt::AscendingOrder;
    } else if (m_sortOrder == Qt::AscendingOrder) {
        m_sortOrder = Qt::DescendingOrder;
    } else {
        dropSort();
        return;
    }
    const int current = currentSourceRow();
    m_proxy->sort(m_sortColumn, m_sortOrder);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(m_sortColumn, m_sortOrder);
    if (current >= 0)
        scrollTo(m_proxy->mapFromSource(m_model->index(current, 0)));
}

void TripListView::dropSort()
{
    m_sortColumn = -1;
    m_sortOrder = Qt::AscendingOrder;
    // Column -1 returns the proxy to the model's own order, which is the load order.
    m_proxy->sort(-1);
    horizontalHeader()->setSortIndicatorShown(false);
}

int TripListView::currentSourceRow() const
{
    const QModelIndex i = currentIndex();
    // Maps the current shown row to its model row, or -1 when nothing is current.
    return i.isValid() ? m_proxy->mapToSource(i).row() : -1;
}

// Shown rows are sorted before mapping, so the result follows the screen from top to bottom rather
// than model order.
QList<int> TripListView::selectedSourceRows() const
{
    QList<int> shown;
    const QModelIndexList rows = selectionModel()->selectedRows();
    shown.reserve(rows.size());
    for (const QModelIndex &i : rows)
        shown.append(i.row());
    std::sort(shown.begin(), shown.end());
    QList<int> result;
    result.reserve(shown.size());
    for (int r : shown)
        result.append(m_proxy->mapToSource(m_proxy->index(r, 0)).row());
    return result;
}

int TripListView::shownTripAfter(int shownRow) const
{
    // Returns 0 when shownRow is negative or is the last shown row. With five shown rows, shownRow
    // 4 gives 0 and shownRow 2 gives the trip on shown row 3.
    if (shownRow < 0 || shownRow + 1 >= m_proxy->rowCount())
        return 0;
    const int source = m_proxy->mapToSource(m_proxy->index(shownRow + 1, 0)).row();
    return source >= 0 ? m_model->row(source).id : 0;
}

void TripListView::makeCurrent(int sourceRow, ScrollHint hint)
{
    // A source row out of range maps to an invalid index and changes nothing.
    const QModelIndex i = m_proxy->mapFromSource(m_model->index(sourceRow, 0));
    if (!i.isValid())
        return;
    // ClearAndSelect with Rows leaves this row as the only selection and makes it current.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                             QItemSelectionModel::Rows);
    scrollTo(i, hint);
}

void TripListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // Restoring the horizontal scroll position keeps the columns from jumping when a row is
    // brought into view.
    const int columns = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(columns);
}

// The base scrollTo, which may also move horizontally to show the cell.
void TripListView::revealCell(const QModelIndex &index) { QTableView::scrollTo(index); }

QModelIndex TripListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Left and Right move the columns into view, as nothing else would.
    if (cursorAction == MoveLeft || cursorAction == MoveRight) {
        // One single step of the horizontal scroll bar; the current cell stays where it is.
        horizontalScrollBar()->triggerAction(cursorAction == MoveLeft
                                                 ? QAbstractSlider::SliderSingleStepSub
                                                 : QAbstractSlider::SliderSingleStepAdd);
        return currentIndex();
    }
    // Home and End go to the first and last trip, not along the row.
    if ((cursorAction == MoveHome || cursorAction == MoveEnd) && m_proxy->rowCount() > 0) {
        // Without a current cell the column is -1, so 0 is used. An empty list falls through to
        // the base class.
        const int column = std::max(currentIndex().column(), 0);
        return m_proxy->index(cursorAction == MoveHome ? 0 : m_proxy->rowCount() - 1, column);
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void TripListView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handling runs first; the menu is wanted only when the release lands inside the
    // viewport.
    QTableView::mouseReleaseEvent(event);
    // The press has already made the row under the mouse current and selected it.
    if (event->button() == Qt::RightButton &&
        viewport()->rect().contains(event->position().toPoint()))
        Q_EMIT contextMenuWanted(event->globalPosition().toPoint());
}

void TripListView::contextMenuEvent(QContextMenuEvent *event)
{
    // The mouse's menu opens on release (above); the keyboard's at the current row.
    if (event->reason() != QContextMenuEvent::Mouse) {
        // The menu opens at the bottom-left corner of the current cell, or at the viewport's
        // top-left corner when there is no current cell.
        const QRect r = visualRect(currentIndex());
        const QPoint at = r.isValid() ? r.bottomLeft() : QPoint(0, 0);
        Q_EMIT contextMenuWanted(viewport()->mapToGlobal(at));
    }
    // Accepted in every case, so the event does not go on to the parent.
    event->accept();
}

void TripListView::fitColumns()
{
    // Distinct texts only: weekdays, days of the year and minutes of the day repeat,
    // names are few; a number is as wide as its digit count in the widest digit.
    const auto &rows = m_model->rows();
    // Days are keyed as month*100 + day, so 5 December becomes 1205.
    QSet<int> weekdays, days, minutes;
    QSet<QString> names[TripListModel::ColumnCount];
    int maxId = 0, maxOccupied = 0, maxSold = 0;
    for (const TripRow &r : rows) {
        maxId = std::max(maxId, r.id);
        maxOccupied = std::max(maxOccupied, r.occupied);
        maxSold = std::max(maxSold, r.sold);
        if (r.date.isValid()) {
            weekdays.insert(r.date.dayOfWeek());
            days.insert(r.date.month() * 100 + r.date.day());
        }
        if (r.time.isValid())
            minutes.insert(r.time.hour() * 60 + r.time.minute());
        names[TripListModel::FromColumn].insert(r.from);
        names[TripListModel::ToColumn].insert(r.to);
        names[TripListModel::TypeColumn].insert(r.vehicleType);
        names[TripListModel::MakeColumn].insert(r.make);
        names[TripListModel::PlateColumn].insert(r.plate);
    }

    const QFontMetrics plain(font());
    const QFontMetrics bold(m_model->boldFont());
    // The widest digit times the digit count: a maximum of 12345 with an 8-pixel widest digit
    // gives 40.
    auto numberWidth = [](const QFontMetrics &fm, int maxValue) {
        int digit = 0;
        for (char c = '0'; c <= '9'; ++c)
            digit = std::max(digit, fm.horizontalAdvance(QLatin1Char(c)));
        return digit * int(QString::number(maxValue).size());
    };

    int widths[TripListModel::ColumnCount] = {};
    // With no rows the number columns stay at 0 and their captions set the width.
    if (!rows.empty()) {
        widths[TripListModel::IdColumn] = numberWidth(plain, maxId);
        widths[TripListModel::OccupiedColumn] = numberWidth(bold, maxOccupied);
        widths[TripListModel::SoldColumn] = numberWidth(bold, maxSold);
    }
    // 1 January 2024 was a Monday, so d = 1 to 7 rebuilds Monday to Sunday. 2024 is a leap year,
    // so a stored 29 February can also be rebuilt.
    for (int d : std::as_const(weekdays))
        widths[TripListModel::WeekdayColumn] =
            std::max(widths[TripListModel::WeekdayColumn],
                     bold.horizontalAdvance(TripListModel::weekdayName(QDate(2024, 1, d))));
    for (int md : std::as_const(days))
        widths[TripListModel::DateColumn] = std::max(
            widths[TripListModel::DateColumn],
            bold.horizontalAdvance(TripListModel::dateText(QDate(2024, md / 100, md % 100))));
    for (int m : std::as_const(minutes))
        widths[TripListModel::TimeColumn] =
            std::max(widths[TripListModel::TimeColumn],
                     bold.horizontalAdvance(TripListModel::timeText(QTime(m / 60, m % 60))));
    // The name columns are drawn plain, so they are measured with the plain font.
    for (int c = TripListModel::FromColumn; c <= TripListModel::PlateColumn; ++c) {
        for (const QString &s : std::as_const(names[c]))
            widths[c] = std::max(widths[c], plain.horizontalAdvance(s));
    }

    // Cell text sits inside the focus frame margins; the caption inside the header margins
    // and beside the sort mark.
    const int cellPad =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 6;
    const QHeaderView *h = horizontalHeader();
    const int headerPad = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) +
                          style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + 4;
    const QFontMetrics captionFm(h->font());
    // Each column takes the wider of its padded content and its padded caption.
    for (int c = 0; c < TripListModel::ColumnCount; ++c) {
        const int caption = captionFm.horizontalAdvance(TripListModel::caption(c)) + headerPad;
        setColumnWidth(c, std::max(widths[c] + cellPad, caption));
    }
}
