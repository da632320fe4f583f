/*
 * Shows the timetable one day code at a time: links on a white left panel pick the day, and a grid
 * lists that day's entries with their ids in a hidden first column. LoadTimeTableOfDay is the
 * single refresh path. It records the day in m_day, which loadList, add, edit and delete reuse, so
 * each action redraws the day on show. selectedId reads the hidden id of the selected row, which
 * edit and delete pass to the shared entry editor or Timetable::remove.
 */
#include "ttimetableform.h"

#include "app/prompt.h"
#include "refdata/timetable.h"
#include "ttimetableeditform.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TTimeTableForm::TTimeTableForm(QWidget *parent)
    : RefManagerForm(parent, QStringLiteral("TTimeTableForm"), QStringLiteral("Расписание рейсов"),
                     QString())
{
    // The large grey heading takes the place of the pattern's heading line.
    heading()->hide();

    auto *side = new QWidget(this);
    side->setObjectName(QStringLiteral("DayPanel"));
    side->setAutoFillBackground(true);
    QPalette pal = side->palette();
    pal.setColor(QPalette::Window, Qt::white);
    side->setPalette(pal);
    side->setFixedWidth(150);
    auto *links = new QVBoxLayout(side);
    auto *title = new QLabel(QStringLiteral("День недели"), side);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    links->addWidget(title);
    // Codes 1 to 7 come first and code 0 last; each link captures its code and loads that day when
    // clicked.
    for (int code : {1, 2, 3, 4, 5, 6, 7, 0}) {
        auto *link = new QPushButton(Timetable::dayCaption(code), side);
        // The object name carries the code, which is how dayLink finds a link again.
        link->setObjectName(QStringLiteral("DayLink%1").arg(code));
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setAutoDefault(false);
        link->setStyleSheet(QStringLiteral("QPushButton { color: #1a4fa0; text-decoration: underline; "
                                           "text-align: left; border: none; padding: 2px 4px; }"
                                           "QPushButton:hover { color: #d04000; }"));
        connect(link, &QPushButton::clicked, this, [this, code] { LoadTimeTableOfDay(code); });
        links->addWidget(link);
    }
    links->addStretch(1);
    setLeftPanel(side);

    auto *centre = new QWidget(this);
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    m_dayHeading = new QLabel(centre);
    m_dayHeading->setObjectName(QStringLiteral("DayHeading"));
    QFont large = m_dayHeading->font();
    large.setPointSize(large.pointSize() + 8);
    large.setBold(true);
    m_dayHeading->setFont(large);
    m_dayHeading->setStyleSheet(QStringLiteral("color: #808080;"));
    centreLayout->addWidget(m_dayHeading);
    // Column 0 holds the entry id and is hidden, column 1 holds the time, and column 2 holds the
    // route, stretched to the remaining width.
    m_grid = new QTableWidget(0, 3, centre);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setColumnHidden(0, true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(21);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setColumnWidth(1, 160);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Double-clicking any cell edits the selected row's entry through selectedId.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TTimeTableForm::EditBtnClick);
    centreLayout->addWidget(m_grid, 1);
    setCentralWidget(centre);

    connect(addCommandButton(QStringLiteral("AddBtn"), QStringLiteral("Добавить"), true),
            &QPushButton::clicked, this, &TTimeTableForm::AddBtnClick);
    connect(addCommandButton(QStringLiteral("EditBtn"), QStringLiteral("Редактировать")),
            &QPushButton::clicked, this, &TTimeTableForm::EditBtnClick);
    connect(addCommandButton(QStringLiteral("DelBtn"), QStringLiteral("Удалить")),
            &QPushButton::clicked, this, &TTimeTableForm::DelBtnClick);
    resize(680, 460);
}

QPushButton *TTimeTableForm::dayLink(int code) const
{
    // Returns null for a code that has no link, that is, one outside 0 to 7.
    return findChild<QPushButton *>(QStringLiteral("DayLink%1").arg(code));
}

void TTimeTableForm::LoadTimeTableOfDay(int day)
{
    m_day = day;
    m_dayHeading->setText(Timetable::dayCaption(day));
    // Rows are cleared before refilling, and the header labels are set again each time.
    m_grid->setRowCount(0);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("Время отправления"), QStringLiteral("Маршрут")});
    const QList<Timetable::Row> rows = Timetable::ofDay(*m_db, day);
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const Timetable::Row &e = rows.at(r);
        // The id text written here is what selectedId parses back.
        m_grid->setItem(r, 0, new QTableWidgetItem(QString::number(e.id)));
        auto *time = new QTableWidgetItem(e.departure.toString(QStringLiteral("HH:mm")));
        time->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(r, 1, time);
        m_grid->setItem(r, 2, new QTableWidgetItem(e.route()));
    }
    // No entries: no header row either.
    m_grid->horizontalHeader()->setVisible(!rows.isEmpty());
    setStatusText(QStringLiteral("Количество рейсов по расписанию в этот день: %1").arg(rows.size()));
}

// Returns 0 when nothing is selected or the id cell is missing; 0 thus means no entry, and callers
// return on it.
int TTimeTableForm::selectedId() const
{
    const QList<QTableWidgetItem *> items = m_grid->selectedItems();
    if (items.isEmpty())
        return 0;
    const QTableWidgetItem *id = m_grid->item(items.first()->row(), 0);
    // toInt gives 0 for text that isn't a number, which also reads as no entry.
    return id ? id->text().toInt() : 0;
}

void TTimeTableForm::AddBtnClick()
{
    m_editor->prepare(RefEditForm::Create, QStringLiteral("Добавление рейса по расписанию"),
                      QStringLiteral("Создать"));
    Timetable::Entry e;
    // A new entry starts on the day being shown.
    e.day = m_day;
    m_editor->setEntry(e);
    m_editor->exec();
    // The shown day is reloaded whether or not the dialog was accepted. An entry saved under
    // another day won't appear until that day's link is clicked.
    LoadTimeTableOfDay(m_day);
}

void TTimeTableForm::EditBtnClick()
{
    const int id = selectedId();
    if (id == 0)
        return;
    m_editor->prepare(RefEditForm::Edit, QStringLiteral("Редактирование рейса по расписанию"),
                      QStringLiteral("Сохранить"));
    // An entry deleted from another workstation opens empty; saving it changes no row.
    Timetable::Entry e = Timetable::read(*m_db, id).value_or(Timetable::Entry{});
    // The id is set even when the read failed, so the editor works on the selected id.
    e.id = id;
    m_editor->setEntry(e);
    m_editor->exec();
    LoadTimeTableOfDay(m_day);
}

void TTimeTableForm::DelBtnClick()
{
    const int id = selectedId();
    if (id == 0)
        return;
    if (!Prompt::instance().question(this, QStringLiteral("Подтверждение удаления"),
                                     QStringLiteral("Вы действительно хотите удалить рейс по расписанию?")))
        return;
    Timetable::remove(*m_db, id);
    LoadTimeTableOfDay(m_day);
}
