#pragma once
// The timetable manager: a page per day code chosen by the links on the left, the
// entries of the shown day by time of day. The shown day is kept between openings.

#include "refmanagerform.h"

class QLabel;
class QPushButton;
class QTableWidget;
class TTimeTableEditForm;

class TTimeTableForm : public RefManagerForm
{
    Q_OBJECT
public:
    explicit TTimeTableForm(QWidget *parent = nullptr);
    void setEditor(TTimeTableEditForm *editor) { m_editor = editor; }

    int currentDay() const { return m_day; }
    QTableWidget *grid() const { return m_grid; }
    QLabel *dayHeading() const { return m_dayHeading; }
    // The link of a day code ("Понедельник" ... "Ежедневно").
    QPushButton *dayLink(int code) const;

    void LoadTimeTableOfDay(int day);
    void AddBtnClick();
    void EditBtnClick();
    void DelBtnClick();

protected:
    void loadList() override { LoadTimeTableOfDay(m_day); }

private:
    int selectedId() const;

    TTimeTableEditForm *m_editor = nullptr;
    int m_day = 1; // Monday when the program starts
    QLabel *m_dayHeading = nullptr;
    QTableWidget *m_grid = nullptr;
};
