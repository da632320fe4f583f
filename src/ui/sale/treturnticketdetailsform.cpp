/*
 * Shows every return of one ticket row in a modal four-column table whose first column, the record
 * id, is hidden. LoadData() needs setDatabase() first; without a database it finds no returns. It
 * clears the table, fills one row per return in the order Sale::returnsOf() gives them, and shows
 * the bold "Возвратов не было!" label over the table when there are none. A click on a column
 * caption sorts by that column. ValueItem makes the date and amount columns sort by their stored
 * values instead of their shown text, and resizeEvent() keeps the label covering the table.
 */
#include "treturnticketdetailsform.h"

#include "sale/tripeditor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Sorts by the stored value, not by the shown text ("01.02.26" before "31.01.26" as text).
class ValueItem : public QTableWidgetItem
{
public:
    ValueItem(const QString &text, const QVariant &key) : QTableWidgetItem(text)
    {
        setData(Qt::UserRole, key);
    }
    bool operator<(const QTableWidgetItem &other) const override
    {
        // Compares the QVariant kept under Qt::UserRole: QDateTime with QDateTime, amount with
        // amount. Values that cannot be ordered give an unordered result, which counts as "not
        // less".
        return QVariant::compare(data(Qt::UserRole), other.data(Qt::UserRole))
               == QPartialOrdering::Less;
    }
};

} // namespace

TReturnTicketDetailsForm::TReturnTicketDetailsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TReturnTicketDetailsForm"));
    setWindowTitle(QStringLiteral("Информация о возвратах билета"));
    setModal(true);

    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Дата/время возврата"),
                                       QStringLiteral("Остаток, руб."), QStringLiteral("Примечание")});
    m_grid->setColumnHidden(0, true);
    m_grid->setColumnWidth(1, 150);
    m_grid->setColumnWidth(2, 150);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(21);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A click on a caption sorts by that column; a second click reverses the order.
    m_grid->horizontalHeader()->setSectionsClickable(true);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The order alternates only while the same column is clicked. The first click on column 1
        // sorts ascending, the second descending, and the third ascending again, because the
        // stored order is then descending. A click on another column always starts ascending.
        const bool again = m_sortColumn == column && m_sortOrder == Qt::AscendingOrder;
        m_sortColumn = column;
        m_sortOrder = again ? Qt::DescendingOrder : Qt::AscendingOrder;
        m_grid->sortItems(column, m_sortOrder);
    });

    // The label is a child of the table, so it sits on top of the rows. resizeEvent() gives it the
    // table's whole area.
    m_none = new QLabel(QStringLiteral("Возвратов не было!"), m_grid);
    m_none->setObjectName(QStringLiteral("NoReturnsLabel"));
    QFont f = m_none->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    m_none->setFont(f);
    m_none->setAlignment(Qt::AlignCenter);

    m_close = new QPushButton(QStringLiteral("Закрыть"), this);
    m_close->setObjectName(QStringLiteral("CloseBtn"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject); // Esc too

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setFixedSize(620, 320);
}

void TReturnTicketDetailsForm::LoadData(int TicketNumber)
{
    // Dropping the old rows and forgetting the sort column means a reused dialog starts unsorted,
    // and the next caption click sorts ascending.
    m_grid->setRowCount(0);
    m_sortColumn = -1;
    // Without a database the list is empty, so the "no returns" label is shown.
    const std::vector<Sale::ReturnRecord> returns =
        m_db ? Sale::returnsOf(*m_db, TicketNumber) : std::vector<Sale::ReturnRecord>();
    m_grid->setRowCount(int(returns.size()));
    for (int i = 0; i < int(returns.size()); ++i) {
        const Sale::ReturnRecord &r = returns[size_t(i)];
        // A plain item, so this hidden column would compare as text.
        m_grid->setItem(i, 0, new QTableWidgetItem(QString::number(r.id)));
        auto *when = new ValueItem(r.when.toString(QStringLiteral("dd.MM.yy HH:mm")), r.when);
        when->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(i, 1, when);
        auto *amount = new ValueItem(Sale::formatPrice(r.amount), r.amount);
        amount->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(i, 2, amount);
        m_grid->setItem(i, 3, new QTableWidgetItem(r.note));
    }
    m_none->setVisible(returns.empty());
}

void TReturnTicketDetailsForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // m_none's parent is m_grid, so the table's own rect() is already in the label's coordinates.
    m_none->setGeometry(m_grid->rect());
}
