/*
 * Edits one timetable entry: departure and arrival stations, route name, a day code chosen in a
 * combo box, departure time and default ticket price. setEntry keeps the entry and fills the
 * fields, clamping the day. OKBtnClick rebuilds the entry from that copy and the fields, clearing
 * the id in Create mode. It passes the entry to Timetable::save, refusing on a non-empty answer
 * and accepting otherwise.
 */
#include "ttimetableeditform.h"

#include "widgets/moneyedit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

TTimeTableEditForm::TTimeTableEditForm(QWidget *parent)
    : RefEditForm(parent, QStringLiteral("TTimeTableEditForm"))
{
    // Builds the station and route text fields alike, each capped at 50 characters.
    auto line = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(50);
        return e;
    };
    m_from = line("FromPlace");
    m_to = line("ToPlace");
    m_wayName = line("WayName");
    m_day = new QComboBox(this);
    m_day->setObjectName(QStringLiteral("Day"));
    // setEntry and OKBtnClick convert between index and day code by this order alone, so
    // reordering the items would save the wrong days.
    for (int code = 0; code <= 7; ++code)
        m_day->addItem(Timetable::dayCaption(code)); // position = day code
    m_time = new QTimeEdit(this);
    m_time->setObjectName(QStringLiteral("StartTime"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    // With wrapping, stepping up past 23:59 goes on to 00:00 instead of stopping.
    m_time->setWrapping(true);
    QFont big = m_time->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_time->setFont(big);
    m_price = new MoneyEdit(this);
    m_price->setObjectName(QStringLiteral("TicketSumm"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Станция отправления:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Станция назначения:"), this), 0, 1);
    grid->addWidget(m_from, 1, 0);
    grid->addWidget(m_to, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Маршрут:"), this), 2, 0, 1, 2);
    grid->addWidget(m_wayName, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("День недели:"), this), 4, 0);
    grid->addWidget(new QLabel(QStringLiteral("Время отправления:"), this), 4, 1);
    grid->addWidget(m_day, 5, 0, Qt::AlignTop);
    grid->addWidget(m_time, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("Стоимость билета по умолчанию:"), this), 6, 0);
    grid->addWidget(m_price, 7, 0);
    grid->setColumnMinimumWidth(0, 220);
    grid->setColumnMinimumWidth(1, 220);
    auto *root = new QVBoxLayout(this);
    root->addLayout(grid);
    finishLayout(root);
}

void TTimeTableEditForm::setEntry(const Timetable::Entry &entry)
{
    m_entry = entry;
    m_from->setText(entry.from);
    m_to->setText(entry.to);
    m_wayName->setText(entry.wayName);
    // Day codes outside 0 to 7 are clamped: 9 shows as 7 and -2 as 0, and OK then saves the
    // clamped value.
    m_day->setCurrentIndex(qBound(0, entry.day, 7));
    m_time->setTime(entry.departure);
    m_price->setMoney(entry.price);
}

QWidget *TTimeTableEditForm::firstField() const { return m_from; }

void TTimeTableEditForm::OKBtnClick()
{
    // This runs before money() is read, so the price taken matches the box's current text.
    m_price->interpretText();
    Timetable::Entry e = m_entry;
    if (mode() == Create)
        e.id = 0;
    e.from = m_from->text();
    e.to = m_to->text();
    e.wayName = m_wayName->text();
    e.day = m_day->currentIndex();
    e.departure = m_time->time();
    e.price = m_price->money();
    const QString refusal = Timetable::save(*m_db, e);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    m_entry = e;
    accept();
}
