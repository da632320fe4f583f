/*
 * Dialog showing one day's shift report for one sale point. The constructor lays out the date and
 * sale point pickers, a read-only grid over a ShiftReportModel that selects whole rows, two bold
 * total labels and a close button. setup must be called with the database before the dialog is
 * shown, or every rebuild does nothing. Each show requested by the program resets the date to
 * today, refills the sale points and calls build, which runs ShiftReport::build and loads its rows
 * and total lines. Later changes of the date or the sale point call build again.
 */
#include "tdayreportformbtn.h"

#include "app/prompt.h"
#include "register/tmainform.h"
#include "reports/reporterror.h"
#include "reports/shiftreport.h"
#include "shiftreportmodel.h"

#include <QCollator>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

TDayReportFormBtn::TDayReportFormBtn(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDayReportFormBtn"));
    setWindowTitle(QStringLiteral("Отчет по финансовым операциям за смену"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(772, 582);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *dayLabel = new QLabel(QStringLiteral("Дата:"), this);
    DayDate = new QDateEdit(QDate::currentDate(), this);
    DayDate->setObjectName(QStringLiteral("DayDate"));
    DayDate->setCalendarPopup(true);
    dayLabel->setBuddy(DayDate);
    auto *pointLabel = new QLabel(QStringLiteral("Точка продажи:"), this);
    DaySellPlace = new QComboBox(this);
    DaySellPlace->setObjectName(QStringLiteral("DaySellPlace"));
    DaySellPlace->setEditable(false);
    DaySellPlace->setMinimumWidth(220);
    pointLabel->setBuddy(DaySellPlace);
    top->addWidget(dayLabel);
    top->addWidget(DayDate);
    top->addSpacing(16);
    top->addWidget(pointLabel);
    top->addWidget(DaySellPlace);
    top->addStretch(1);
    layout->addLayout(top);

    m_model = new ShiftReportModel(this);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(m_model);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Horizontal scrolling is off because build stretches the buyer column, so the columns fill
    // the grid's width instead.
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(21);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    layout->addWidget(Grid, 1);

    TotalSumm = new QLabel(this);
    TotalSumm->setObjectName(QStringLiteral("TotalSumm"));
    ReturnTotal = new QLabel(this);
    ReturnTotal->setObjectName(QStringLiteral("ReturnTotal"));
    for (QLabel *l : {TotalSumm, ReturnTotal}) {
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        layout->addWidget(l);
    }

    auto *bottom = new QHBoxLayout;
    CancelBtn = new QPushButton(QStringLiteral("Закрыть"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    bottom->addStretch(1);
    bottom->addWidget(CancelBtn);
    layout->addLayout(bottom);

    connect(DayDate, &QDateEdit::dateChanged, this, &TDayReportFormBtn::DayDateChange);
    connect(DaySellPlace, &QComboBox::currentIndexChanged, this,
            &TDayReportFormBtn::DaySellPlaceChange);
    connect(CancelBtn, &QPushButton::clicked, this, &TDayReportFormBtn::CancelBtnClick);
}

void TDayReportFormBtn::setup(Database *db, TMainForm *main)
{
    m_db = db;
    m_main = main;
}

void TDayReportFormBtn::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows requested by the program reset the choices. A spontaneous show from the window
    // system, such as restoring a minimized window, keeps the cashier's date and sale point.
    if (!event->spontaneous())
        FormActivate();
}

void TDayReportFormBtn::FormActivate()
{
    if (!m_db)
        return;
    {
        // One build below, not one per reset choice.
        const QSignalBlocker dayBlocker(DayDate);
        const QSignalBlocker pointBlocker(DaySellPlace);
        DayDate->setDate(QDate::currentDate());
        const ShiftReport::SalePoints points = ShiftReport::salePoints(*m_db);
        QStringList names = points.names;
        // Names are ordered with a Russian-locale collator, so they sort alphabetically rather
        // than by raw character codes.
        QCollator collator{QLocale(QLocale::Russian)};
        std::sort(names.begin(), names.end(),
                  [&collator](const QString &a, const QString &b) { return collator(a, b); });
        DaySellPlace->clear();
        DaySellPlace->addItems(names);
        // When there is no default, or the default is not among the listed names (indexOf gives
        // -1), the combo is left with nothing selected.
        DaySellPlace->setCurrentIndex(points.defaultName.isNull()
                                          ? -1
                                          : int(names.indexOf(points.defaultName)));
    }
    build();
}

void TDayReportFormBtn::DayDateChange()
{
    build();
}

void TDayReportFormBtn::DaySellPlaceChange()
{
    build();
}

void TDayReportFormBtn::CancelBtnClick()
{
    reject();
}

void TDayReportFormBtn::build()
{
    if (!m_db)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // Everything is cleared first, so a failed build leaves an empty grid and no totals rather
    // than the previous choice's figures.
    m_model->setRows({});
    TotalSumm->clear();
    ReturnTotal->clear();
    Grid->horizontalHeader()->hide();

    // The pre-sale fee is read from the main window's field at every build, so a changed fee shows
    // on the next rebuild. Without a main window an empty text is passed.
    const QString fee = m_main ? m_main->beforeField()->text() : QString();
    ShiftReport::Result r;
    try {
        r = ShiftReport::build(*m_db, DayDate->date(), DaySellPlace->currentText(), fee);
    } catch (const Reports::ReportError &e) {
        // The scope guard still restores the wait cursor on this early return.
        Prompt::instance().error(this, QStringLiteral("Ошибка"), e.message());
        return;
    }
    const bool any = !r.rows.empty();
    m_model->setRows(std::move(r.rows));
    // No rows: not even the header shows.
    Grid->horizontalHeader()->setVisible(any);
    if (any) {
        Grid->resizeColumnsToContents();
        // Column 2 (Покупатель) takes the width left over once the other columns fit their
        // contents.
        Grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    }
    TotalSumm->setText(r.totalLine);
    ReturnTotal->setText(r.returnLine);
    Grid->setFocus();
}
