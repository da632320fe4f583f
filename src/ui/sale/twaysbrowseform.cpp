/*
 * Shows the scheduled departures in a sortable table and lets the cashier pick one. The filter
 * widgets are read into a WaysBrowse::Filter by filter(), and LoadDepartures passes it with
 * today() to WaysBrowse::LoadDepartures, which returns the rows. Each showing forgets the previous
 * choice and reloads. The filter buttons also reload. A double click or the select button stores
 * the row's entry ID and departure moment in m_chosen and accepts the dialog.
 */
#include "twaysbrowseform.h"

#include "dialogbuttons.h"
#include "gridsort.h"
#include "sale/tripeditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// ColId and ColDeparture are hidden. They carry the entry ID and a fixed-format departure text
// that SelectBtnClick reads back. ColCount is the column count given to the table.
enum Column { ColId, ColWhen, ColFrom, ColTo, ColPrice, ColDeparture, ColCount };

// Sorts by a key of its own (the departure moment, the price) instead of the shown text.
class KeyedItem : public QTableWidgetItem
{
public:
    // The sort key lives in Qt::UserRole beside the shown text. Only the key takes part in
    // ordering.
    KeyedItem(const QString &text, const QVariant &key) : QTableWidgetItem(text)
    {
        setData(Qt::UserRole, key);
    }
    // Text sorting would put the price "1 200,00" before "950,00". Comparing the keys puts 950
    // before 1200. Keys that QVariant cannot order give Unordered, which counts as not less.
    bool operator<(const QTableWidgetItem &other) const override
    {
        return QVariant::compare(data(Qt::UserRole), other.data(Qt::UserRole)) ==
               QPartialOrdering::Less;
    }
};

// This format must be the same as the one SelectBtnClick parses. Seconds are dropped, so the
// chosen moment is exact to the minute.
QString departureText(const QDateTime &when)
{
    return when.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

} // namespace

TWaysBrowseForm::TWaysBrowseForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TWaysBrowseForm"));
    setWindowTitle(QStringLiteral("Обзор рейсов"));

    auto *group = new QGroupBox(QStringLiteral("Фильтр отображения рейсов"), this);
    group->setObjectName(QStringLiteral("FilterGroup"));
    // Gives the widget its object name. The returned pointer is not used by the calls below.
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    m_weekDayFilter = new QCheckBox(QStringLiteral("День недели:"), group);
    named(m_weekDayFilter, "WeekDayFilter");
    m_weekDay = new QComboBox(group);
    named(m_weekDay, "WeekDay");
    // Index 0 is "Ежедневно" and indexes 1 to 7 are Monday to Sunday. filter() passes the index on
    // as the weekday.
    m_weekDay->addItems({QStringLiteral("Ежедневно"), QStringLiteral("Понедельник"),
                         QStringLiteral("Вторник"), QStringLiteral("Среда"),
                         QStringLiteral("Четверг"), QStringLiteral("Пятница"),
                         QStringLiteral("Суббота"), QStringLiteral("Воскресенье")});
    m_dateFilter = new QCheckBox(QStringLiteral("Дата:"), group);
    named(m_dateFilter, "DateFilter");
    m_date = new QDateEdit(group);
    named(m_date, "WayDate");
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_timeFilter = new QCheckBox(QStringLiteral("Время:"), group);
    named(m_timeFilter, "TimeFilter");
    m_time = new QTimeEdit(group);
    named(m_time, "WayTime");
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_fromFilter = new QCheckBox(QStringLiteral("Станция отправления:"), group);
    named(m_fromFilter, "FromStationFilter");
    m_from = new QLineEdit(group);
    named(m_from, "FromStation");
    m_toFilter = new QCheckBox(QStringLiteral("Станция начначения:"), group);
    named(m_toFilter, "ToStationFilter");
    m_to = new QLineEdit(group);
    named(m_to, "ToStation");
    // Only the weekday checkbox is connected, so the combo's empty or filled state follows that
    // box.
    connect(m_weekDayFilter, &QCheckBox::clicked, this, &TWaysBrowseForm::WeekDayFilterClick);

    auto *apply = new QPushButton(QStringLiteral("Применить"), group);
    named(apply, "ApplyFilterBtn");
    auto *next = new QPushButton(QStringLiteral("Следующая неделя"), group);
    named(next, "NextDayBtn");
    auto *reset = new QPushButton(QStringLiteral("По умолчанию"), group);
    named(reset, "NoFilterBtn");
    connect(apply, &QPushButton::clicked, this, &TWaysBrowseForm::ApplyFilterBtnClick);
    connect(next, &QPushButton::clicked, this, &TWaysBrowseForm::NextDayBtnClick);
    connect(reset, &QPushButton::clicked, this, &TWaysBrowseForm::NoFilterBtnClick);

    auto *filters = new QGridLayout(group);
    filters->addWidget(m_weekDayFilter, 0, 0);
    filters->addWidget(m_weekDay, 0, 1);
    filters->addWidget(m_dateFilter, 1, 0);
    filters->addWidget(m_date, 1, 1);
    filters->addWidget(m_timeFilter, 2, 0);
    filters->addWidget(m_time, 2, 1);
    filters->addWidget(m_fromFilter, 0, 2);
    filters->addWidget(m_from, 0, 3);
    filters->addWidget(m_toFilter, 1, 2);
    filters->addWidget(m_to, 1, 3);
    auto *filterButtons = new QHBoxLayout;
    filterButtons->addStretch();
    filterButtons->addWidget(apply);
    filterButtons->addWidget(next);
    filterButtons->addWidget(reset);
    // The three filter buttons share row 2 and span columns 2 and 3, pushed right by the stretch.
    filters->addLayout(filterButtons, 2, 2, 1, 2);
    filters->setColumnStretch(3, 1);

    m_grid = new QTableWidget(0, ColCount, this);
    named(m_grid, "WaysGrid");
    m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Время отправления"),
                                       QStringLiteral("Станция отправления"),
                                       QStringLiteral("Станция назначения"),
                                       QStringLiteral("Цена по умолчанию, руб."), QString()});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setColumnHidden(ColId, true);
    m_grid->setColumnHidden(ColDeparture, true);
    // Every column fits its contents except ColFrom. The later call overrides it to take the spare
    // width.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(ColFrom, QHeaderView::Stretch);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(21);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setMinimumSize(760, 380);
    sortOnHeaderClick(m_grid);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TWaysBrowseForm::SelectBtnClick);

    const DialogButtons buttons =
        makeDialogButtons(this, QStringLiteral("SelectBtn"), QStringLiteral("Выбрать"));
    connect(buttons.ok, &QPushButton::clicked, this, &TWaysBrowseForm::SelectBtnClick);

    auto *main = new QVBoxLayout(this);
    main->addWidget(group);
    main->addWidget(new QLabel(QStringLiteral("Рейсы по расписанию:"), this));
    main->addWidget(m_grid, 1);
    main->addLayout(buttons.row);
    // The fixed size constraint sizes the dialog to its layout. The grid's 760×380 minimum
    // therefore sets the dialog's smallest size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Gives the filter widgets their default values before the first showing reads them.
    ToDefault();
}

QDate TWaysBrowseForm::today() const
{
    // A valid m_fixedToday replaces the system date. It is used both for the date default and for
    // the loader's notion of today.
    return m_fixedToday.isValid() ? m_fixedToday : QDate::currentDate();
}

void TWaysBrowseForm::ToDefault()
{
    // Every filter is switched off. The weekday combo is left empty (-1), which filter() reads as
    // 0.
    for (QCheckBox *box : {m_weekDayFilter, m_dateFilter, m_timeFilter, m_fromFilter, m_toFilter})
        box->setChecked(false);
    m_weekDay->setCurrentIndex(-1);
    m_date->setDate(today());
    m_time->setTime(QTime::currentTime());
    m_from->clear();
    m_to->clear();
}

WaysBrowse::Filter TWaysBrowseForm::filter() const
{
    WaysBrowse::Filter f;
    f.byWeekDay = m_weekDayFilter->isChecked();
    // Maps an empty combo (-1) to 0, "Ежедневно". For example, after ToDefault the weekday sent is
    // 0.
    f.weekDay = std::max(0, m_weekDay->currentIndex());
    f.byDate = m_dateFilter->isChecked();
    f.date = m_date->date();
    f.byTime = m_timeFilter->isChecked();
    f.time = m_time->time();
    f.byFromStation = m_fromFilter->isChecked();
    f.fromStation = m_from->text();
    f.byToStation = m_toFilter->isChecked();
    f.toStation = m_to->text();
    return f;
}

void TWaysBrowseForm::LoadDepartures()
{
    // The rows are cleared before the database check, so without a database the table is left
    // empty. The sort indicator is hidden because new rows arrive in the loader's order.
    m_grid->setRowCount(0);
    m_grid->horizontalHeader()->setSortIndicatorShown(false);
    if (!m_db)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out of this method, including an exception from the loader.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QList<WaysBrowse::Departure> rows = WaysBrowse::LoadDepartures(*m_db, filter(), today());

    const QLocale locale;
    const QColor weekend(215, 0, 0);
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const WaysBrowse::Departure &d = rows[r];
        const QDateTime when = d.when();
        m_grid->setItem(r, ColId, new QTableWidgetItem(QString::number(d.entryId)));
        auto *whenItem = new KeyedItem(Sale::weekdayName(d.date) + u' ' +
                                           locale.toString(d.date, QStringLiteral("dd MMMM")) +
                                           u' ' + d.time.toString(QStringLiteral("HH:mm")),
                                       when);
        whenItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Days whose dayCode is 6 or more get the red text.
        if (WaysBrowse::dayCode(d.date) >= 6)
            whenItem->setForeground(weekend);
        m_grid->setItem(r, ColWhen, whenItem);
        m_grid->setItem(r, ColFrom, new QTableWidgetItem(d.fromStation));
        m_grid->setItem(r, ColTo, new QTableWidgetItem(d.toStation));
        auto *price = new KeyedItem(locale.toString(d.price, 'f', 2), d.price);
        price->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(r, ColPrice, price);
        m_grid->setItem(r, ColDeparture, new QTableWidgetItem(departureText(when)));
    }
    // Selects the first row so the select button works at once. With no rows, currentRow stays -1.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, ColWhen);
}

void TWaysBrowseForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A choice left from an earlier showing is cleared before the list is reloaded.
    m_chosen.reset();
    LoadDepartures();
    m_grid->setFocus();
}

void TWaysBrowseForm::ApplyFilterBtnClick()
{
    LoadDepartures();
    m_grid->setFocus();
}

void TWaysBrowseForm::NextDayBtnClick()
{
    // Moves the date forward 7 days and switches the date filter on. A date filter on D becomes
    // D+7, even if it was off before.
    m_date->setDate(m_date->date().addDays(7));
    m_dateFilter->setChecked(true);
    LoadDepartures();
    m_grid->setFocus();
}

void TWaysBrowseForm::NoFilterBtnClick()
{
    ToDefault();
    LoadDepartures();
    m_grid->setFocus();
}

void TWaysBrowseForm::WeekDayFilterClick(bool checked)
{
    // Checking the box with no weekday chosen picks "Ежедневно". Unchecking empties the combo
    // again.
    if (checked && m_weekDay->currentIndex() < 0)
        m_weekDay->setCurrentIndex(0);
    else if (!checked)
        m_weekDay->setCurrentIndex(-1);
}

void TWaysBrowseForm::SelectBtnClick()
{
    const int row = m_grid->currentRow();
    // Returns when no row is current, so a double click or a select on an empty list neither
    // stores a choice nor closes the dialog.
    if (row < 0)
        return; // an empty list: nothing to choose
    // Both hidden cells are filled for every row by LoadDepartures, so item() returns a cell here.
    // The ID text is converted to an int for the choice.
    const QDateTime departure = QDateTime::fromString(m_grid->item(row, ColDeparture)->text(),
                                                      QStringLiteral("dd.MM.yyyy HH:mm"));
    m_chosen = Choice{m_grid->item(row, ColId)->text().toInt(), departure};
    accept();
}
