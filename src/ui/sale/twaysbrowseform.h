#pragma once
// "Обзор рейсов": the timetable's departures of the next eleven days, with the day,
// date, time and station filters; the cashier picks one for a new trip.

#include "sale/waysbrowse.h"

#include <QDate>
#include <QDialog>
#include <optional>

class Database;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;
class QTimeEdit;

class TWaysBrowseForm : public QDialog
{
    Q_OBJECT
public:
    explicit TWaysBrowseForm(QWidget *parent = nullptr);

    void setDatabase(Database *db) { m_db = db; }
    // The day the listing starts from; tests fix it, the program uses the clock.
    void setToday(const QDate &today) { m_fixedToday = today; }
    QDate today() const;

    // Resets the filters (the trip editor calls it before every showing).
    void ToDefault();
    // Lists the departures with the ticked filters (run whenever the window is shown).
    void LoadDepartures();

    WaysBrowse::Filter filter() const;
    QTableWidget *grid() const { return m_grid; }

    // The chosen row after "Выбрать" or a double click: the timetable entry's ID and
    // the departure (column 5's date and time).
    struct Choice
    {
        int entryId = 0;
        QDateTime departure;
    };
    const std::optional<Choice> &chosen() const { return m_chosen; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ApplyFilterBtnClick();
    void NextDayBtnClick();
    void NoFilterBtnClick();
    void WeekDayFilterClick(bool checked);
    void SelectBtnClick();

    Database *m_db = nullptr;
    QDate m_fixedToday;
    std::optional<Choice> m_chosen;
    QCheckBox *m_weekDayFilter = nullptr;
    QComboBox *m_weekDay = nullptr;
    QCheckBox *m_dateFilter = nullptr;
    QDateEdit *m_date = nullptr;
    QCheckBox *m_timeFilter = nullptr;
    QTimeEdit *m_time = nullptr;
    QCheckBox *m_fromFilter = nullptr;
    QLineEdit *m_from = nullptr;
    QCheckBox *m_toFilter = nullptr;
    QLineEdit *m_to = nullptr;
    QTableWidget *m_grid = nullptr;
};
