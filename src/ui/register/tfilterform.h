#pragma once
// "Фильтр": up to ten criteria on three pages. The window exists once and keeps its
// values between openings; its lists are reloaded at each opening, a chosen entry
// replaced by the entry at the same position, a typed text kept as typed.

#include "register/tripfilter.h"

#include <QDialog>
#include <QHash>

class Database;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QSpinBox;
class QTimeEdit;

class TFilterForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFilterForm(QWidget *parent = nullptr);

    void setup(Database *db) { m_db = db; }

    // Refills the six lists (each opening from "Фильтр...").
    void reloadLists();
    // The filter-applied flag: set by "Применить", cleared by "Отмена" and by
    // "Удалить фильтр"; the window's close box leaves it.
    bool isApplied() const { return m_applied; }
    void setApplied(bool applied) { m_applied = applied; }

    TripFilter::Criteria criteria() const;

    void DefaultBtnClick();
    void ApplyBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Period
    {
        QDateEdit *fromDate, *toDate;
        QTimeEdit *fromTime, *toTime;
    };
    QWidget *makePeriod(const QString &name, Period *period);
    QComboBox *makeList(const QString &name, bool editable);
    void setPeriodToday(Period &period);
    static QDateTime moment(QDateEdit *date, QTimeEdit *time);

    Database *m_db = nullptr;
    bool m_applied = false;
    QHash<QString, QCheckBox *> m_checks;
    QSpinBox *m_numberFrom, *m_numberTo;
    Period m_created{}, m_departure{};
    QComboBox *m_status, *m_creator, *m_from, *m_to, *m_type, *m_vehicle, *m_driver;
    // The entry chosen from each list, -1 when the text was typed.
    QHash<QComboBox *, int> m_chosen;
    QWidget *m_apply;
};
