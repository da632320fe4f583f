/*
 * Builds the trip filter dialog: three tab pages, each criterion a check box with its fields
 * indented below it. criteria() reads the whole window into a TripFilter::Criteria; the check
 * boxes are found by object name in m_checks, and each field's value is read whether or not its
 * box is ticked. The six lists filled from the database keep, in m_chosen, either the index the
 * user picked or -1 for typed text, which lets reloadLists restore the entry by position or
 * restore the text. setup must give the database before reloadLists runs. The Apply and Cancel
 * handlers set m_applied before closing, so the owner reads the outcome after exec.
 */
#include "tfilterform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <climits>

using TripFilter::List;
using TripFilter::TripStatus;

namespace {

// A period's default bounds cover the whole day: the end is 23:59:59 even though the time field
// shows only hours and minutes.
const QTime kDayStart(0, 0, 0);
const QTime kDayEnd(23, 59, 59);

} // namespace

// Each list starts as "typed" (-1). QComboBox::activated fires only when the user picks an entry,
// not when code sets the index, so only real choices are recorded.
QComboBox *TFilterForm::makeList(const QString &name, bool editable)
{
    auto *box = new QComboBox(this);
    box->setObjectName(name);
    box->setEditable(editable);
    box->setMinimumWidth(220);
    m_chosen.insert(box, -1);
    if (editable) {
        // Typed text never becomes an item of its own; it stays as the edit text, which criteria()
        // reads through currentText.
        box->setInsertPolicy(QComboBox::NoInsert);
        // Any typing turns a picked entry back into typed text, so a reload keeps the text and not
        // the old position.
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, box] { m_chosen[box] = -1; });
    }
    connect(box, &QComboBox::activated, this, [this, box](int index) { m_chosen[box] = index; });
    return box;
}

// Builds the "с … по …" rows and fills the four pointers of *period. The object names join the
// prefix, the end and the kind, for example "CreatedFromDate" and "DepartureToTime".
QWidget *TFilterForm::makePeriod(const QString &name, Period *period)
{
    auto *w = new QWidget(this);
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(20, 0, 0, 0);
    // The helpers capture name and w by reference, which is safe because they run only inside this
    // function.
    auto date = [&](const QString &suffix) {
        auto *d = new QDateEdit(w);
        d->setObjectName(name + suffix + QStringLiteral("Date"));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
        return d;
    };
    auto time = [&](const QString &suffix) {
        auto *t = new QTimeEdit(w);
        t->setObjectName(name + suffix + QStringLiteral("Time"));
        t->setDisplayFormat(QStringLiteral("HH:mm"));
        return t;
    };
    period->fromDate = date(QStringLiteral("From"));
    period->fromTime = time(QStringLiteral("From"));
    period->toDate = date(QStringLiteral("To"));
    period->toTime = time(QStringLiteral("To"));
    grid->addWidget(new QLabel(QStringLiteral("с"), w), 0, 0);
    grid->addWidget(period->fromDate, 0, 1);
    grid->addWidget(period->fromTime, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("по"), w), 1, 0);
    grid->addWidget(period->toDate, 1, 1);
    grid->addWidget(period->toTime, 1, 2);
    grid->setColumnStretch(1, 1);
    return w;
}

TFilterForm::TFilterForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFilterForm"));
    setWindowTitle(QStringLiteral("Фильтр"));

    // Each check box is stored by its object name; criteria() looks it up by that same name, so
    // the two must match exactly.
    auto check = [this](const QString &name, const QString &caption) {
        auto *c = new QCheckBox(caption, this);
        c->setObjectName(name);
        m_checks.insert(name, c);
        return c;
    };
    auto page = [](QTabWidget *pages, const QString &title) {
        auto *w = new QWidget(pages);
        auto *layout = new QVBoxLayout(w);
        pages->addTab(w, title);
        return layout;
    };
    // A criterion: its box, then its fields indented below.
    auto criterion = [](QVBoxLayout *layout, QCheckBox *box, QWidget *fields) {
        layout->addWidget(box);
        layout->addWidget(fields);
    };
    auto indented = [this](QWidget *field) {
        auto *w = new QWidget(this);
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(20, 0, 0, 0);
        row->addWidget(field, 1);
        return w;
    };

    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl"));

    QVBoxLayout *trip = page(pages, QStringLiteral("Рейс"));
    m_numberFrom = new QSpinBox(this);
    m_numberFrom->setObjectName(QStringLiteral("NumberFromEdit"));
    m_numberTo = new QSpinBox(this);
    m_numberTo->setObjectName(QStringLiteral("NumberToEdit"));
    auto *numbers = new QWidget(this);
    auto *numberRow = new QHBoxLayout(numbers);
    numberRow->setContentsMargins(20, 0, 0, 0);
    // QSpinBox defaults to the range 0 to 99; widening it to the whole int range lets any trip
    // number be entered, negative ones included.
    for (auto [label, box] : {std::pair{"от", m_numberFrom}, std::pair{"до", m_numberTo}}) {
        box->setRange(INT_MIN, INT_MAX);
        numberRow->addWidget(new QLabel(QString::fromUtf8(label), numbers));
        numberRow->addWidget(box, 1);
    }
    criterion(trip, check(QStringLiteral("NumberCheck"), QStringLiteral("Интервал номеров рейсов:")), numbers);
    criterion(trip, check(QStringLiteral("CreatedCheck"), QStringLiteral("Период создания рейсов:")),
              makePeriod(QStringLiteral("Created"), &m_created));
    criterion(trip, check(QStringLiteral("DepartureCheck"), QStringLiteral("Период времени отправления:")),
              makePeriod(QStringLiteral("Departure"), &m_departure));
    m_status = makeList(QStringLiteral("StatusBox"), false);
    // The position of each status must match the statuses array in criteria(), which maps an index
    // to a TripStatus.
    m_status->addItems({QStringLiteral("Активный"), QStringLiteral("Архивный"), QStringLiteral("Все")});
    // No status is chosen at first; criteria() turns -1 into TripStatus::None.
    m_status->setCurrentIndex(-1);
    criterion(trip, check(QStringLiteral("StatusCheck"), QStringLiteral("Статус рейсов:")), indented(m_status));
    m_creator = makeList(QStringLiteral("CreatorBox"), false);
    criterion(trip, check(QStringLiteral("CreatorCheck"), QStringLiteral("Создатель:")), indented(m_creator));
    trip->addStretch();

    QVBoxLayout *route = page(pages, QStringLiteral("Маршрут"));
    m_from = makeList(QStringLiteral("FromBox"), true);
    m_to = makeList(QStringLiteral("ToBox"), true);
    criterion(route, check(QStringLiteral("FromCheck"), QStringLiteral("Станция отправления:")), indented(m_from));
    criterion(route, check(QStringLiteral("ToCheck"), QStringLiteral("Станция назначения:")), indented(m_to));
    route->addStretch();

    QVBoxLayout *vehicle = page(pages, QStringLiteral("Транспорт/водитель"));
    m_type = makeList(QStringLiteral("TypeBox"), true);
    m_vehicle = makeList(QStringLiteral("VehicleBox"), true);
    m_driver = makeList(QStringLiteral("DriverBox"), true);
    criterion(vehicle, check(QStringLiteral("TypeCheck"), QStringLiteral("Тип транспорта:")), indented(m_type));
    criterion(vehicle, check(QStringLiteral("VehicleCheck"), QStringLiteral("Транспорт:")), indented(m_vehicle));
    criterion(vehicle, check(QStringLiteral("DriverCheck"), QStringLiteral("Водитель:")), indented(m_driver));
    vehicle->addStretch();

    // Both periods start on today, from 00:00:00 to 23:59:59.
    setPeriodToday(m_created);
    setPeriodToday(m_departure);

    auto *heading = new QLabel(QStringLiteral("Задайте критерии отбора рейсов:"), this);
    heading->setObjectName(QStringLiteral("HeadingLabel"));
    auto *byDefault = new QPushButton(QStringLiteral("По умолчанию"), this);
    byDefault->setObjectName(QStringLiteral("DefaultBtn"));
    // Only Apply is a default button, so Enter applies the filter whichever button last had focus.
    byDefault->setAutoDefault(false);
    connect(byDefault, &QPushButton::clicked, this, &TFilterForm::DefaultBtnClick);
    auto *apply = new QPushButton(QStringLiteral("Применить"), this);
    apply->setObjectName(QStringLiteral("ApplyBtn"));
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, &TFilterForm::ApplyBtnClick);
    m_apply = apply;
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &TFilterForm::CancelBtnClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(byDefault);
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    setFixedSize(440, 470);
}

void TFilterForm::setPeriodToday(Period &period)
{
    const QDate today = QDate::currentDate();
    period.fromDate->setDate(today);
    period.fromTime->setTime(kDayStart);
    period.toDate->setDate(today);
    period.toTime->setTime(kDayEnd);
}

QDateTime TFilterForm::moment(QDateEdit *date, QTimeEdit *time)
{
    return QDateTime(date->date(), time->time());
}

// Example: the user picked entry 2 and the reload brings back only two entries. Index 2 is then
// out of range, so the mark drops to -1, the box is emptied, and an editable box gets its old text
// back as edit text.
void TFilterForm::reloadLists()
{
    const std::pair<QComboBox *, List> lists[] = {
        {m_creator, List::Creator}, {m_from, List::From},       {m_to, List::To},
        {m_type, List::VehicleType}, {m_vehicle, List::Vehicle}, {m_driver, List::Driver}};
    for (const auto &[box, list] : lists) {
        // The text is taken before clear() wipes it, so typed text can be restored afterwards.
        const QString text = box->currentText();
        const int chosen = m_chosen.value(box, -1);
        // clear() and setCurrentIndex do not emit activated, so m_chosen is changed only by the
        // lines below.
        box->clear();
        box->addItems(TripFilter::entries(*m_db, list));
        // The entry is picked again by position, so it may now be a different name when the
        // database's list has changed.
        if (chosen >= 0 && chosen < box->count()) {
            box->setCurrentIndex(chosen);
        } else {
            m_chosen[box] = -1;
            box->setCurrentIndex(-1);
            if (box->isEditable())
                box->setEditText(text);
        }
    }
}

TripFilter::Criteria TFilterForm::criteria() const
{
    TripFilter::Criteria c;
    auto on = [this](const char *name) { return m_checks.value(QLatin1String(name))->isChecked(); };
    c.byNumber = on("NumberCheck");
    c.numberFrom = m_numberFrom->value();
    c.numberTo = m_numberTo->value();
    c.byCreated = on("CreatedCheck");
    c.createdFrom = moment(m_created.fromDate, m_created.fromTime);
    c.createdTo = moment(m_created.toDate, m_created.toTime);
    c.byDeparture = on("DepartureCheck");
    c.departureFrom = moment(m_departure.fromDate, m_departure.fromTime);
    c.departureTo = moment(m_departure.toDate, m_departure.toTime);
    c.byStatus = on("StatusCheck");
    const TripStatus statuses[] = {TripStatus::Active, TripStatus::Archived, TripStatus::All};
    // An index of -1 maps to None; any index 0 to 2 selects the matching entry of statuses.
    c.status = m_status->currentIndex() >= 0 ? statuses[m_status->currentIndex()] : TripStatus::None;
    c.byCreator = on("CreatorCheck");
    // For a non-editable list with nothing chosen, the text is empty.
    c.creator = m_creator->currentText();
    c.byFrom = on("FromCheck");
    c.from = m_from->currentText();
    c.byTo = on("ToCheck");
    c.to = m_to->currentText();
    c.byVehicleType = on("TypeCheck");
    c.vehicleType = m_type->currentText();
    c.byVehicle = on("VehicleCheck");
    c.vehicle = m_vehicle->currentText();
    c.byDriver = on("DriverCheck");
    c.driver = m_driver->currentText();
    return c;
}

// Resets every criterion: boxes unticked, numbers 0, both periods on today, all lists empty and
// marked as typed. The status goes to its first entry rather than to -1.
void TFilterForm::DefaultBtnClick()
{
    for (QCheckBox *c : std::as_const(m_checks))
        c->setChecked(false);
    m_numberFrom->setValue(0);
    m_numberTo->setValue(0);
    setPeriodToday(m_created);
    setPeriodToday(m_departure);
    m_creator->setCurrentIndex(-1);
    m_chosen[m_creator] = -1;
    m_status->setCurrentIndex(0);
    for (QComboBox *box : {m_from, m_to, m_type, m_vehicle, m_driver}) {
        box->setCurrentIndex(-1);
        // All five of these lists are editable, so clearing the edit text removes any typed value
        // as well.
        box->setEditText(QString());
        m_chosen[box] = -1;
    }
}

void TFilterForm::ApplyBtnClick()
{
    // The flag is set before accept() ends exec, so the caller sees it as soon as exec returns.
    m_applied = true;
    accept();
}

void TFilterForm::CancelBtnClick()
{
    m_applied = false;
    reject();
}

void TFilterForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to Apply at every opening, so pressing Enter right away applies the values kept
    // from last time.
    m_apply->setFocus();
}

void TFilterForm::keyPressEvent(QKeyEvent *event)
{
    // Escape is "Отмена"; only the close box leaves the flag as it was.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // This goes through CancelBtnClick rather than QDialog's own Escape handling, which would
        // call reject() and leave m_applied untouched.
        CancelBtnClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
