/*
 * Edits a trip. A header with date, time, stations, route, vehicle and driver sits above a seat
 * grid, and buttons and a grid context menu run the ticket commands. The seat data lives in m_grid
 * and is shown through SeatGridModel. Cell edits and check box clicks arrive queued and are
 * committed one row at a time through Sale functions, while OK saves the whole trip. m_busy keeps
 * a row command from starting inside another one, and followOpenTrip merges other workstations'
 * changes reported by a ChangeWatcher. The seat map is shown and hidden together with the editor.
 */
#include "twayform.h"

#include "app/errormessage.h"
#include "app/prompt.h"
#include "common/money.h"
#include "db/changewatcher.h"
#include "db/dberror.h"
#include "fiscal/ticketreceipts.h"
#include "register/tmainform.h"
#include "sale/documents.h"
#include "sale/tickettext.h"
#include "sale/waysbrowse.h"
#include "shifts/shifts.h"
#include "seatgriddelegate.h"
#include "seatgridmodel.h"
#include "treturnticketdetailsform.h"
#include "tclientsearchform.h"
#include "tcltinfoform.h"
#include "toutpayform.h"
#include "tprintticketform.h"
#include "tseatmapform.h"
#include "treturnticketparamsform.h"
#include "twaysbrowseform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

using namespace Sale;

namespace {

// Turns the UTF-16 message constants used below (kIncompleteHeader, kPlaceTaken) into QString.
QString text(const char16_t *s) { return QString::fromUtf16(s); }

// Marks a field the save needs with a red asterisk, which is why the label uses rich text.
QLabel *requiredLabel(const QString &caption, QWidget *parent)
{
    auto *l = new QLabel(caption + QStringLiteral(" <span style=\"color:#d00000\">*</span>"), parent);
    l->setTextFormat(Qt::RichText);
    return l;
}

// Set explicitly, so the bold of the group's caption does not reach the fields.
QFont normalFont()
{
    QFont f = QApplication::font();
    f.setBold(false);
    return f;
}

// Scales the point size by 1.35, so a 9 pt font becomes about 12.15 pt, and makes it bold.
QFont largeBold(QFont f)
{
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.35);
    return f;
}

} // namespace

// The order matters. buildHeader creates the dialog's vertical layout, buildGrid creates m_view,
// and buildButtons appends the notice and the button row to that same layout. The sales group is
// then inserted between the header group and those.
TWayForm::TWayForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TWayForm"));
    setModal(true);

    buildHeader();
    buildGrid();
    buildButtons();

    auto *sales = new QGroupBox(QStringLiteral("Учет продажи билетов"), this);
    sales->setObjectName(QStringLiteral("SalesGroup"));
    auto *salesLayout = new QVBoxLayout(sales);
    salesLayout->addWidget(m_view);

    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    // Index 1 puts the grid right after the trip group, and stretch 1 gives it all the spare
    // height.
    layout->insertWidget(1, sales, 1);

    // Both return dialogs are children of the editor. The details form gets its database later, in
    // setDatabase.
    m_returnParams = new TReturnTicketParamsForm(this);
    m_returnDetails = new TReturnTicketDetailsForm(this);

    // Ctrl+P: the preview of the current row at once, without a save.
    auto *ctrlP = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    ctrlP->setObjectName(QStringLiteral("CtrlPShortcut"));
    ctrlP->setContext(Qt::WindowShortcut);
    connect(ctrlP, &QShortcut::activated, this, &TWayForm::GoPrint);

    // This is a 100 ms single-shot retry of followOpenTrip, used when a change arrives while a row
    // command holds m_busy. Starting it again while it is pending only pushes the timeout back.
    m_followLater = new QTimer(this);
    m_followLater->setSingleShot(true);
    m_followLater->setInterval(100);
    connect(m_followLater, &QTimer::timeout, this, &TWayForm::followOpenTrip);

    // F8: the seat map, also from inside the grid.
    m_seatMap = new TSeatMapForm(this);
    auto *f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
    f8->setObjectName(QStringLiteral("SeatMapShortcut"));
    f8->setContext(Qt::WindowShortcut);
    connect(f8, &QShortcut::activated, this, &TWayForm::SeatMapBtnClick);

    // The editor has a fixed size and cannot be resized.
    setFixedSize(1200, 740);
}

TWayForm::~TWayForm() = default;

void TWayForm::buildHeader()
{
    // This layout becomes the dialog's own layout. The constructor and buildButtons later reach it
    // through layout().
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral(" Рейс "), this);
    group->setObjectName(QStringLiteral("WayGroup"));
    // Children would inherit this bold font, so each panel below sets normalFont explicitly.
    QFont groupFont = group->font();
    groupFont.setBold(true);
    group->setFont(groupFont);
    layout->addWidget(group);
    auto *groupLayout = new QVBoxLayout(group);

    // The panel's own font is the normal one; only the group caption is bold.
    m_infoPanel = new QWidget(group);
    m_infoPanel->setObjectName(QStringLiteral("WayInfoPanel"));
    m_infoPanel->setFont(normalFont());
    groupLayout->addWidget(m_infoPanel);
    auto *grid = new QGridLayout(m_infoPanel);
    grid->setContentsMargins(0, 0, 0, 0);

    const QFont big = largeBold(normalFont());
    m_wayDay = new QLineEdit(m_infoPanel);
    m_wayDay->setObjectName(QStringLiteral("WayDay"));
    m_wayDay->setReadOnly(true);
    m_wayDay->setFont(big);
    // The weekday and the trip number are derived values, so they take no focus and Tab skips
    // them.
    m_wayDay->setFocusPolicy(Qt::NoFocus);
    m_wayDate = new QDateEdit(m_infoPanel);
    m_wayDate->setObjectName(QStringLiteral("WayDate"));
    // "MMMM" shows the month's full name, for example "5 March 2024" in the locale's language.
    m_wayDate->setDisplayFormat(QStringLiteral("d MMMM yyyy"));
    m_wayDate->setCalendarPopup(true);
    m_wayDate->setFont(big);
    m_wayTime = new QTimeEdit(m_infoPanel);
    m_wayTime->setObjectName(QStringLiteral("WayTime"));
    m_wayTime->setDisplayFormat(QStringLiteral("HH:mm"));
    m_wayTime->setFont(big);
    m_browseBtn = new QPushButton(QStringLiteral("Обзор рейсов"), m_infoPanel);
    m_browseBtn->setObjectName(QStringLiteral("WayTimeTableBrowseBtn"));
    m_wayNumber = new QLineEdit(m_infoPanel);
    m_wayNumber->setObjectName(QStringLiteral("WayNumber"));
    m_wayNumber->setReadOnly(true);
    m_wayNumber->setFont(big);
    m_wayNumber->setFocusPolicy(Qt::NoFocus);
    m_wayNumber->setAlignment(Qt::AlignCenter);
    m_from = new QLineEdit(m_infoPanel);
    m_from->setObjectName(QStringLiteral("FromPlace"));
    m_from->setMaxLength(50);
    m_to = new QLineEdit(m_infoPanel);
    m_to->setObjectName(QStringLiteral("ToPlace"));
    m_to->setMaxLength(50);
    m_wayName = new QLineEdit(m_infoPanel);
    m_wayName->setObjectName(QStringLiteral("WayName"));
    m_wayName->setMaxLength(50);
    m_wayList = new QLineEdit(m_infoPanel);
    m_wayList->setObjectName(QStringLiteral("WayList"));
    m_wayList->setMaxLength(20);

    auto *numberLabel = new QLabel(QStringLiteral("№ рейса:"), m_infoPanel);
    QFont bold = normalFont();
    bold.setBold(true);
    numberLabel->setFont(bold);

    grid->addWidget(new QLabel(QStringLiteral("День недели:"), m_infoPanel), 0, 0);
    grid->addWidget(m_wayDay, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Дата:"), m_infoPanel), 0, 2);
    grid->addWidget(m_wayDate, 0, 3);
    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel(QStringLiteral("Время:"), m_infoPanel));
    timeRow->addWidget(m_wayTime, 1);
    timeRow->addWidget(m_browseBtn);
    grid->addLayout(timeRow, 0, 4);
    grid->addWidget(numberLabel, 0, 5);
    grid->addWidget(m_wayNumber, 0, 6);
    // The red asterisk marks departure, destination, route, vehicle and driver as required for the
    // save.
    grid->addWidget(requiredLabel(QStringLiteral("Станция отправления:"), m_infoPanel), 1, 0);
    grid->addWidget(m_from, 1, 1, 1, 2);
    grid->addWidget(requiredLabel(QStringLiteral("Станция назначения:"), m_infoPanel), 1, 3);
    grid->addWidget(m_to, 1, 4, 1, 3);
    grid->addWidget(requiredLabel(QStringLiteral("Маршрут:"), m_infoPanel), 2, 0);
    grid->addWidget(m_wayName, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Дата и время прибытия:"), m_infoPanel), 2, 3);
    grid->addWidget(m_wayList, 2, 4, 1, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(4, 2);
    grid->setColumnStretch(6, 1);

    // Vehicle and driver stay usable when the panel is disabled.
    auto *vehicles = new QWidget(group);
    vehicles->setObjectName(QStringLiteral("VehiclePanel"));
    vehicles->setFont(normalFont());
    groupLayout->addWidget(vehicles);
    auto *row = new QGridLayout(vehicles);
    row->setContentsMargins(0, 0, 0, 0);
    m_auto = new QComboBox(vehicles);
    m_auto->setObjectName(QStringLiteral("Auto"));
    m_auto->setMinimumWidth(180);
    m_autoName = new QLabel(vehicles);
    m_autoName->setObjectName(QStringLiteral("AutoName"));
    m_autoName->setFont(bold);
    m_driver = new QComboBox(vehicles);
    m_driver->setObjectName(QStringLiteral("Driver"));
    m_driver->setMinimumWidth(240);
    m_driverPhone = new QLabel(vehicles);
    m_driverPhone->setObjectName(QStringLiteral("DriverPhone"));
    row->addWidget(requiredLabel(QStringLiteral("Транспорт:"), vehicles), 0, 0);
    row->addWidget(m_auto, 0, 1);
    row->addWidget(m_autoName, 0, 2);
    row->addWidget(requiredLabel(QStringLiteral("Водитель:"), vehicles), 0, 3);
    row->addWidget(m_driver, 0, 4);
    row->addWidget(m_driverPhone, 0, 5);
    row->setColumnStretch(2, 1);
    row->setColumnStretch(5, 1);

    // activated fires only on the user's choice, not on setCurrentIndex. That is why code that
    // selects a vehicle or driver itself calls AutoChange or DriverChange afterwards.
    connect(m_auto, &QComboBox::activated, this, &TWayForm::AutoChange);
    connect(m_driver, &QComboBox::activated, this, &TWayForm::DriverChange);
    // dateChanged also fires on setDate. Code that sets the date therefore blocks the signal and
    // calls WayDateChange once itself.
    connect(m_wayDate, &QDateEdit::dateChanged, this, &TWayForm::WayDateChange);
    connect(m_browseBtn, &QPushButton::clicked, this, &TWayForm::WayTimeTableBrowseBtnClick);
}

void TWayForm::buildGrid()
{
    // The model keeps a pointer to m_grid. The grid holds the data, and the model only reports its
    // changes through relayout, updateRows and updateAll.
    m_model = new SeatGridModel(&m_grid, this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("Grid"));
    m_view->setModel(m_model);
    m_delegate = new SeatGridDelegate(m_model, m_view);
    m_view->setItemDelegate(m_delegate);
    // The id column stays in the model but is never shown.
    m_view->setColumnHidden(ColId, true);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(22);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setSectionsClickable(false);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed starts editing as soon as the cashier types in a cell.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // The built-in context menu is off. Right clicks are handled in eventFilter on the viewport
    // instead.
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->viewport()->installEventFilter(this);

    // After the editor has closed: the commit may show a message and reload the rows.
    connect(m_model, &SeatGridModel::cellEdited, this, &TWayForm::GridCellEdited,
            Qt::QueuedConnection);
    // This is queued like cellEdited, so the sale or return it starts runs after the click has
    // been handled.
    connect(m_model, &SeatGridModel::boxClicked, this, &TWayForm::GridCheckBoxClick,
            Qt::QueuedConnection);

    // The menu stays empty until setMainForm fills it through connectCommands.
    m_gridMenu = new QMenu(this);
    m_gridMenu->setObjectName(QStringLiteral("GridMenu"));
}

void TWayForm::buildButtons()
{
    auto *row = new QHBoxLayout;
    m_cltInfoBtn = new QPushButton(QStringLiteral("Данные покупателя"), this);
    m_cltInfoBtn->setObjectName(QStringLiteral("CLTInfoBtn"));
    m_outpayBtn = new QPushButton(QStringLiteral("Расходы по рейсу"), this);
    m_outpayBtn->setObjectName(QStringLiteral("OutpayBtn"));
    m_openTicketBtn = new QPushButton(QStringLiteral("Просмотр билета"), this);
    m_openTicketBtn->setObjectName(QStringLiteral("OpenTicketBtn"));
    m_printTicketBtn = new QPushButton(QStringLiteral("Печать Билета"), this);
    m_printTicketBtn->setObjectName(QStringLiteral("PrintTicketBtn"));
    QFont bold = m_printTicketBtn->font();
    bold.setBold(true);
    m_printTicketBtn->setFont(bold);
    m_seatMapBtn = new QPushButton(QStringLiteral("Схема салона (F8)"), this);
    m_seatMapBtn->setObjectName(QStringLiteral("SeatMapBtn"));
    m_toArchive = new QCheckBox(QStringLiteral("В Архив"), this);
    m_toArchive->setObjectName(QStringLiteral("ToArchive"));
    m_okBtn = new QPushButton(QStringLiteral("Создать"), this);
    m_okBtn->setObjectName(QStringLiteral("OKBtn"));
    m_okBtn->setFont(bold);
    m_okBtn->setDefault(true);
    m_okBtn->setAutoDefault(true);
    m_cancelBtn = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Only OK remains auto-default, so Enter in a header field presses OK and not the button that
    // last had focus.
    for (QPushButton *b : {m_cltInfoBtn, m_outpayBtn, m_openTicketBtn, m_printTicketBtn,
                           m_seatMapBtn, m_cancelBtn})
        b->setAutoDefault(false);

    row->addWidget(m_cltInfoBtn);
    row->addWidget(m_outpayBtn);
    row->addWidget(m_openTicketBtn);
    row->addWidget(m_printTicketBtn);
    row->addWidget(m_seatMapBtn);
    row->addStretch(1);
    m_liveMark = new QLabel(this);
    m_liveMark->setObjectName(QStringLiteral("LiveMark"));
    m_liveMark->setEnabled(false); // quiet: grey text
    row->addWidget(m_liveMark);
    row->addSpacing(16);
    row->addWidget(m_toArchive);
    row->addSpacing(16);
    row->addWidget(m_okBtn);
    row->addWidget(m_cancelBtn);
    m_shiftNotice = new QLabel(this);
    m_shiftNotice->setObjectName(QStringLiteral("ShiftNotice"));
    // PlainText is used because the notice can carry database error messages.
    m_shiftNotice->setTextFormat(Qt::PlainText);
    m_shiftNotice->setWordWrap(true);
    m_shiftNotice->hide();
    // The notice is added before the button row, so it appears below the grid and above the
    // buttons.
    qobject_cast<QVBoxLayout *>(layout())->addWidget(m_shiftNotice);
    qobject_cast<QVBoxLayout *>(layout())->addLayout(row);

    connect(m_cltInfoBtn, &QPushButton::clicked, this, &TWayForm::CLTInfoBtnClick);
    connect(m_outpayBtn, &QPushButton::clicked, this, &TWayForm::OutpayBtnClick);
    connect(m_openTicketBtn, &QPushButton::clicked, this, &TWayForm::OpenTicketBtnClick);
    // Both buttons run the same command: save, reload, then preview the current row's ticket.
    connect(m_printTicketBtn, &QPushButton::clicked, this, &TWayForm::OpenTicketBtnClick);
    connect(m_seatMapBtn, &QPushButton::clicked, this, &TWayForm::SeatMapBtnClick);
    // Passing true lets OK close the editor after a full save.
    connect(m_okBtn, &QPushButton::clicked, this, [this] { OKBtnClick(true); });
    connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject); // Esc as well
}

void TWayForm::setDatabase(Database *db)
{
    // m_db may stay null. Every database command below then returns early.
    m_db = db;
    m_returnDetails->setDatabase(db);
}

void TWayForm::setChangeWatcher(ChangeWatcher *watcher)
{
    // The old watcher's connections to this editor are cut, so it no longer triggers
    // followOpenTrip.
    if (m_watcher)
        disconnect(m_watcher, nullptr, this, nullptr);
    m_watcher = watcher;
    if (!watcher) {
        // Without a watcher the mark is cleared, the same as when the channel is live.
        showLive(true);
        return;
    }
    connect(watcher, &ChangeWatcher::tripsChanged, this, [this](const QList<int> &trips) {
        // Only a change list that contains the open trip's id triggers a merge.
        if (trips.contains(m_header.wayId))
            followOpenTrip();
    });
    // The channel was down for a while: the open trip may have missed changes.
    connect(watcher, &ChangeWatcher::refreshNeeded, this, &TWayForm::followOpenTrip);
    connect(watcher, &ChangeWatcher::liveChanged, this, &TWayForm::showLive);
    // The mark starts from the watcher's current state and then follows liveChanged.
    showLive(watcher->isLive());
}

void TWayForm::showLive(bool live)
{
    // The mark is empty while live and a grey warning when not.
    m_liveMark->setText(live ? QString() : QStringLiteral("Без автообновления"));
    m_liveMark->setToolTip(
        live ? QString()
             : QStringLiteral("Изменения с других рабочих мест сейчас не приходят сами: места "
                              "обновятся после сохранения строки или при новом открытии рейса. "
                              "Связь восстановится сама."));
}

void TWayForm::followOpenTrip()
{
    // Following needs a saved trip (not being created, with a positive id), a laid-out grid and a
    // visible editor. Otherwise the change is ignored and the next open or reload shows it.
    if (!m_db || m_header.create || m_header.wayId <= 0 || m_grid.rowCount() == 0 || !isVisible())
        return;
    if (m_busy) {
        m_followLater->start(); // after the running command, which reloads anyway
        return;
    }
    // The row whose cell is being edited is the cashier's, as a marked row is.
    std::vector<int> held;
    // A non-zero editingRow means a cell is being edited in that row, and followTrip is told to
    // leave that row alone.
    if (const int editing = m_delegate->editingRow())
        held.push_back(editing);
    std::vector<int> rows;
    try {
        rows = Sale::followTrip(*m_db, m_grid, m_header.wayId, held);
    } catch (const DbError &) {
        return; // a courtesy only: the next change or the next commit's reload brings it
    }
    // Runs of consecutive row numbers are merged into one update. For example, rows {3, 4, 5, 9}
    // become updateRows(3, 5) and updateRows(9, 9).
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        m_model->updateRows(rows[i], rows[j]);
        i = j + 1;
    }
}

void TWayForm::setMainForm(TMainForm *main)
{
    m_main = main;
    connectCommands();
}

void TWayForm::connectCommands()
{
    m_gridMenu->clear();
    if (!m_main)
        return;
    // Commands are looked up on the main form by name. A missing command comes back null, and add
    // skips it.
    auto cmd = [this](const char *name) { return m_main->command(QString::fromLatin1(name)); };
    const auto add = [this](QAction *a, void (TWayForm::*handler)()) {
        if (!a)
            return;
        m_gridMenu->addAction(a);
        // An action with a null handler is added to the menu without being connected.
        if (handler)
            connect(a, &QAction::triggered, this, handler);
    };
    add(cmd("TicketPrintBtn"), &TWayForm::OpenTicketBtnClick);
    add(cmd("BeforePrintBtn"), &TWayForm::OpenTicketBtnClick);
    add(cmd("CLTInfoBtn"), &TWayForm::CLTInfoBtnClick);
    m_gridMenu->addSeparator();
    add(cmd("VIPClientSearchBtn"), &TWayForm::VIPClientSearchBtnClick);
    // The buy-date entry is a widget action. Its date editor is found by object name and given
    // kDateFormat, the same format the grid's sale date column is parsed with.
    if (auto *item = qobject_cast<QWidgetAction *>(cmd("ChangeBuyDateItem"))) {
        m_gridMenu->addAction(item);
        m_buyDate = item->defaultWidget()->findChild<QDateEdit *>(QStringLiteral("ChangeBuyDateEdit"));
        if (m_buyDate) {
            m_buyDate->setDisplayFormat(QString::fromUtf16(kDateFormat));
            connect(m_buyDate, &QDateEdit::dateChanged, this, &TWayForm::ChangeBuyDateEditChange);
        }
    }
    m_gridMenu->addSeparator();
    add(cmd("CopyTicketBtn"), &TWayForm::CopyTicketBtnClick);
    add(cmd("PasteTicketBtn"), &TWayForm::PasteTicketBtnClick);
    m_gridMenu->addSeparator();
    add(cmd("ReturnTicketDetailsBtn"), &TWayForm::ReturnTicketDetailsBtnClick);
}

// ---- opening -------------------------------------------------------------------------

void TWayForm::openNew()
{
    setWindowTitle(QStringLiteral("Создание рейса"));
    m_okBtn->setText(QStringLiteral("Создать"));
    // The header is reset to its defaults. openExisting makes the same reset and then sets create
    // to false.
    m_header = Header{};
    showShiftNotice(QString(), false);
    if (m_main)
        m_header.authorId = m_main->signedInUser().id;
    // The default price stays 0 until a timetable entry is picked in WayTimeTableBrowseBtnClick.
    m_defTicketPrice = 0;

    m_browseBtn->show();
    // The archive check box and trip expenses are hidden for a trip that does not exist yet.
    m_toArchive->hide();
    m_toArchive->setChecked(false);
    m_outpayBtn->hide();
    m_infoPanel->setEnabled(true);

    m_wayDay->clear();
    m_from->clear();
    m_to->clear();
    m_wayName->clear();
    m_wayNumber->clear();
    m_wayList->clear();
    m_autoName->clear();
    m_driver->clear();
    m_driverPhone->clear();
    const QDateTime now = QDateTime::currentDateTime();
    {
        // The signal is blocked and WayDateChange is called afterwards, so the weekday is set
        // exactly once whether or not the date changed.
        const QSignalBlocker block(m_wayDate);
        m_wayDate->setDate(now.date());
    }
    m_wayTime->setTime(now.time());
    WayDateChange(m_wayDate->date());

    m_auto->clear();
    if (m_db)
        m_auto->addItems(Sale::plates(*m_db));
    // No vehicle is chosen, so ClearGrid below leaves the grid without places until one is picked.
    m_auto->setCurrentIndex(-1);

    m_typeId = 0;
    ClearGrid();
}

void TWayForm::openExisting(int tripId, const QString &title)
{
    setWindowTitle(title.isEmpty() ? QStringLiteral("Редактирование рейса") : title);
    m_okBtn->setText(QStringLiteral("Сохранить"));
    m_header = Header{};
    showShiftNotice(QString(), false);
    m_header.create = false;
    if (m_main)
        m_header.authorId = m_main->signedInUser().id;
    m_browseBtn->hide();
    m_toArchive->show();
    // The archive check box is disabled only when the main form denies "GoToArchive". Without a
    // main form it is allowed.
    m_toArchive->setEnabled(!m_main || !m_main->isDenied(QStringLiteral("GoToArchive")));
    const QAction *outpay = m_main ? m_main->command(QStringLiteral("OutpayBtn")) : nullptr;
    // Trip expenses are offered when there is no main form, or when its "OutpayBtn" command exists
    // and has not been removed.
    m_outpayBtn->setVisible(!m_main || (outpay && !m_main->isRemoved(outpay)));

    m_typeId = 0;
    ClearGrid();
    m_from->clear();
    m_to->clear();
    m_wayName->clear();
    m_wayList->clear();
    m_wayNumber->clear();
    m_autoName->clear();
    m_driver->clear();
    m_driverPhone->clear();
    m_auto->clear();
    m_toArchive->setChecked(false);
    // If loadTrip finds no record, the editor stays blank but still carries this trip id.
    m_header.wayId = tripId;
    m_defTicketPrice = 0;

    if (m_db) {
        m_auto->addItems(Sale::plates(*m_db));
        m_auto->setCurrentIndex(-1);
        const std::optional<TripRecord> trip = Sale::loadTrip(*m_db, tripId);
        if (trip) {
            m_toArchive->setChecked(trip->archive);
            {
                const QSignalBlocker block(m_wayDate);
                m_wayDate->setDate(trip->departure.date());
            }
            m_wayTime->setTime(trip->departure.time());
            m_from->setText(trip->from);
            m_to->setText(trip->to);
            m_wayName->setText(trip->route);
            m_wayNumber->setText(eightDigits(tripId));
            // findText gives -1 for a plate that is not in the list, which leaves no vehicle
            // selected.
            m_auto->setCurrentIndex(m_auto->findText(trip->plate));
            m_autoName->setText(trip->make);
            // The trip's vehicle's drivers are listed before the stored driver is looked up among
            // them.
            m_driver->addItems(Sale::driversOf(*m_db, trip->vehicleId));
            m_driver->setCurrentIndex(m_driver->findText(trip->driver));
            m_driverPhone->setText(trip->contact);
            m_wayList->setText(trip->waybill);
            m_header.timetableId = trip->timetableId;
            m_typeId = trip->typeId;
            // The grid is laid out from the place counts first, then filled with the trip's data.
            // Columns are fitted afterwards so their widths match the loaded text.
            LoadGrid(trip->places, trip->noPlaces);
            LoadData();
            fitColumns();
            m_defTicketPrice = Sale::defaultTicketPrice(*m_db, trip->timetableId);
        }
    }
    WayDateChange(m_wayDate->date());
    // The header is editable only for a user for whom isStatusOne holds, or when there is no main
    // form.
    m_infoPanel->setEnabled(!m_main || m_main->signedInUser().isStatusOne());
}

// ---- header --------------------------------------------------------------------------

void TWayForm::readHeader()
{
    m_header.date = m_wayDate->date();
    m_header.time = m_wayTime->time();
    m_header.from = m_from->text();
    m_header.to = m_to->text();
    m_header.route = m_wayName->text();
    m_header.waybill = m_wayList->text();
    // Nothing selected gives an empty plate or driver, not the combo's leftover text.
    m_header.plate = m_auto->currentIndex() >= 0 ? m_auto->currentText() : QString();
    m_header.driver = m_driver->currentIndex() >= 0 ? m_driver->currentText() : QString();
    m_header.archive = m_toArchive->isChecked();
}

void TWayForm::AutoChange(int index)
{
    if (index < 0 || !m_db)
        return;
    // The grid is rebuilt from the chosen vehicle's place counts, and its type is remembered in
    // m_typeId.
    const std::optional<Vehicle> v = Sale::vehicleByPlate(*m_db, m_auto->itemText(index));
    if (!v)
        return;
    m_typeId = v->typeId;
    LoadGrid(v->places, v->noPlaces);
    m_autoName->setText(v->make);
    m_driver->clear();
    m_driver->addItems(Sale::driversOf(*m_db, v->id));
    // The driver list is refilled for this vehicle, and the cashier must choose a driver again.
    m_driver->setCurrentIndex(-1);
    m_driverPhone->clear();
    m_view->setFocus();
}

void TWayForm::DriverChange(int index)
{
    if (index < 0 || !m_db)
        return;
    // The vehicle is looked up again only for its id. The id is 0 when the plate is not found.
    const std::optional<Vehicle> v = Sale::vehicleByPlate(*m_db, m_auto->currentText());
    m_driverPhone->setText(Sale::driverContact(*m_db, m_driver->itemText(index), v ? v->id : 0));
    m_view->setFocus();
}

void TWayForm::WayDateChange(const QDate &date)
{
    m_wayDay->setText(Sale::weekdayName(date));
}

void TWayForm::FormActivate()
{
    // Each time the window is activated, the copied row is forgotten and the weekday is
    // recalculated.
    m_grid.forgetCopy();
    WayDateChange(m_wayDate->date());
}

QString TWayForm::routeName() const { return m_wayName->text(); }

void TWayForm::SeatMapBtnClick()
{
    m_seatMap->showBeside();
}

void TWayForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The map the cashier kept open comes back with the editor.
    if (m_seatMapWasOpen)
        QMetaObject::invokeMethod(m_seatMap, &TSeatMapForm::showBeside, Qt::QueuedConnection);
}

void TWayForm::hideEvent(QHideEvent *e)
{
    // Visibility is read before hide, so the next showEvent knows whether to reopen the map.
    m_seatMapWasOpen = m_seatMap->isVisible();
    m_seatMap->hide();
    QDialog::hideEvent(e);
}

bool TWayForm::event(QEvent *e)
{
    // This handler runs on activation and then lets QDialog handle the event as usual.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

// ---- grid ----------------------------------------------------------------------------

void TWayForm::ClearGrid()
{
    m_grid.clear();
    m_model->relayout();
}

void TWayForm::LoadGrid(int PlaceCount, int NoPlaceCount)
{
    if (!m_db)
        return;
    // The layout uses the program directory and the route name as well as the two place counts.
    Sale::layoutGrid(*m_db, m_grid, PlaceCount, NoPlaceCount, m_programDir, m_wayName->text());
    m_model->relayout();
    fitColumns();
}

void TWayForm::LoadData()
{
    if (!m_db)
        return;
    Sale::loadData(*m_db, m_grid, m_header.wayId);
    refreshGrid();
}

void TWayForm::refreshGrid()
{
    // Updates are switched off so the view repaints once after all rows change, not once per row.
    m_view->setUpdatesEnabled(false);
    m_model->updateAll();
    m_view->setUpdatesEnabled(true);
    WayDateChange(m_wayDate->date());
}

void TWayForm::fitColumns()
{
    m_view->resizeColumnsToContents();
    // Empty columns still show their captions in full, and leave room to type.
    const int minimum[ColumnCount] = {0, 26, 50, 150, 200, 120, 80, 80, 80, 80, 44, 90, 100};
    const int maximum[ColumnCount] = {0, 26, 60, 220, 280, 160, 100, 100, 100, 100, 50, 100, 0};
    for (int c = 1; c < ColumnCount - 1; ++c)
        m_view->setColumnWidth(c, std::clamp(m_view->columnWidth(c), minimum[c], maximum[c]));
}

void TWayForm::SelectRowAsUpdated(int r)
{
    // Rows are 1-based, and anything outside 1..rowCount is ignored.
    if (r < 1 || r > m_grid.rowCount())
        return;
    // Marking a row makes the next trip save store it; VIPClientSearchBtnClick and AddPassport
    // rely on this.
    m_grid.mark(r);
    m_model->updateRows(r, r);
}

bool TWayForm::AssignTicketNumber(int r)
{
    if (!m_db || r < 1 || r > m_grid.rowCount())
        return false;
    // Returns whether a number was issued. The row is repainted in both cases.
    const bool issued = Sale::assignTicketNumber(*m_db, m_grid, r);
    m_model->updateRows(r, r);
    return issued;
}

int TWayForm::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    // Grid rows are 1-based and view rows 0-based, so 0 means that no cell is current.
    return i.isValid() ? i.row() + 1 : 0;
}

int TWayForm::currentTicketId() const
{
    const int r = currentRow();
    return r > 0 ? m_grid.row(r).ticketId() : 0;
}

void TWayForm::setCurrentRow(int r, int column)
{
    // Out-of-range rows are ignored, and the current cell is left as it was.
    if (r >= 1 && r <= m_grid.rowCount())
        m_view->setCurrentIndex(m_model->index(r - 1, column));
}

void TWayForm::finishEditing()
{
    // An open cell editor hands over what was typed and closes; the commit of that edit
    // (queued) runs here, before the caller's save.
    const QList<QWidget *> editors =
        m_view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *editor : editors) {
        if (!editor->isVisible())
            continue;
        // These are called by name because commitData and closeEditor are protected slots of
        // QAbstractItemView.
        QMetaObject::invokeMethod(m_view, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(m_view, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint,
                                        QAbstractItemDelegate::NoHint));
    }
    // The queued cellEdited posted to this editor is delivered here, so GridCellEdited commits the
    // row before the caller goes on.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TWayForm::showSaveOutcome(const SaveResult &result)
{
    // An incomplete header gets its own message. A refused save, or any refused row, gets the
    // place-taken warning.
    if (result.outcome == SaveResult::Incomplete) {
        Prompt::instance().warning(this, QStringLiteral("Сообщение"), text(kIncompleteHeader));
    } else if (result.outcome == SaveResult::Refused || !result.refused.empty()) {
        Prompt::instance().warning(this, text(kPlaceTakenCaption), text(kPlaceTaken));
    }
}

bool TWayForm::OKBtnClick(bool closeAfter)
{
    if (!m_db)
        return false;
    // The order matters: open edits are finished first, then the header is read, then everything
    // is saved.
    finishEditing();
    readHeader();
    const SaveResult result = Sale::saveTrip(*m_db, m_header, m_grid);
    // Refused rows are reset and the trip reloaded, so those places show what the other
    // workstation stored.
    if (!result.refused.empty()) {
        for (int r : result.refused)
            m_grid.resetRow(r);
        LoadData();
    }
    if (result.outcome == SaveResult::Refused)
        LoadData();
    showSaveOutcome(result);
    // Repaints all rows whatever the outcome, after any reload above.
    m_model->updateAll();
    if (result.outcome != SaveResult::Saved)
        return false;
    // When some places were refused the editor stays open, even though the rest was saved, so the
    // cashier sees the warning.
    if (closeAfter && result.refused.empty())
        accept();
    return true;
}

void TWayForm::GridCellEdited(int r, int column)
{
    Q_UNUSED(column);
    // An edit that arrives while a row command runs is not committed here.
    if (m_busy)
        return;
    // The current row is set to the edited row because GridEditingDone commits currentRow.
    setCurrentRow(r, column);
    GridEditingDone();
}

void TWayForm::GridEditingDone()
{
    const int r = currentRow();
    if (!m_db || m_busy)
        return;
    m_busy = true;
    // The guard clears m_busy on every exit from this method, including an exception.
    const auto done = qScopeGuard([this] { m_busy = false; });
    readHeader();
    const SaveResult result = Sale::commitRow(*m_db, m_header, m_grid, r, m_defTicketPrice);
    // Repaints after the commit and recalculates the weekday before any message is shown.
    refreshGrid();
    showSaveOutcome(result);
}

void TWayForm::GridCheckBoxClick(int r, int column, bool checked)
{
    if (!m_db || m_busy || r < 1 || r > m_grid.rowCount())
        return;
    setCurrentRow(r, column);
    // The advance box only commits the row. Any other box sells when checked and starts a return
    // when cleared.
    if (column == ColAdvance) {
        GridEditingDone();
        return;
    }
    if (checked)
        sellRow(r);
    else
        startReturn(r);
}

void TWayForm::sellRow(int r)
{
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });
    readHeader();
    // The shift is checked before the sale, but its warning box appears only once the place is
    // actually sold.
    const QString shiftWarning = checkShift(r);
    const SellResult result =
        Sale::sell(*m_db, m_header, m_grid, r, m_defTicketPrice, QDate::currentDate());
    refreshGrid();
    if (result.outcome == SellResult::Taken)
        Prompt::instance().warning(this, text(kPlaceTakenCaption), text(kPlaceTaken));
    else
        showSaveOutcome(result.save);
    if (!shiftWarning.isEmpty() && result.outcome == SellResult::Sold)
        Prompt::instance().warning(this, QStringLiteral("Смена"), shiftWarning);
}

// The cash shift of the row's sale point before its sale: opened here when there is
// none, as a fiscal register opens one with its first receipt. Whatever happens to the
// bookkeeping, the sale goes on; the cashier is told. Returns a warning for a box.
QString TWayForm::checkShift(int r)
{
    // Uses the row's sale point, or the grid's default. With neither, no shift is checked.
    QString point = m_grid.text(r, ColSalePoint);
    if (point.isEmpty())
        point = m_grid.defaultSalePoint;
    // The previous notice is cleared before this check sets its own.
    showShiftNotice(QString(), false);
    if (point.isEmpty())
        return QString();
    try {
        const Shifts::SaleCheck check = Shifts::beforeSale(
            *m_db, point, m_main ? m_main->signedInUser().id : 0, QDateTime::currentDateTime());
        // An overdue shift gives a red notice and a warning box. A shift opened just now gives a
        // green notice only.
        if (check.overdue) {
            showShiftNotice(check.warning, true);
            return check.warning;
        }
        if (check.opened)
            showShiftNotice(check.notice, false);
        return QString();
    } catch (const std::exception &e) {
        // A DbError is formatted by errorMessage. Any other std::exception contributes its what()
        // text.
        const QString reason = dynamic_cast<const DbError *>(&e)
                                   ? errorMessage(static_cast<const DbError &>(e))
                                   : QString::fromStdString(e.what());
        const QString said = QStringLiteral("Продажа выполняется, но смену точки продаж «%1» "
                                            "проверить или открыть не удалось. Проверьте смену "
                                            "командой «Печать Х-отчета» или откройте ее "
                                            "командой «Открыть смену...».\n%2")
                                 .arg(point, reason);
        showShiftNotice(said, true);
        return said;
    }
}

void TWayForm::showShiftNotice(const QString &text, bool alarming)
{
    m_shiftNotice->setText(text);
    // Red for a warning, green for a plain notice.
    m_shiftNotice->setStyleSheet(alarming ? QStringLiteral("color: rgb(215, 0, 0);")
                                          : QStringLiteral("color: rgb(0, 110, 40);"));
    // An empty text hides the notice.
    m_shiftNotice->setVisible(!text.isEmpty());
}

void TWayForm::startReturn(int r)
{
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });
    SeatRow &row = m_grid.row(r);
    // A row with no stored ticket cannot be returned.
    if (row.ticketId() <= 0) {
        Prompt::instance().warning(this, QStringLiteral("Сообщение"),
                                   QStringLiteral("Возврат возможен только по сохраненным билетам."));
        return;
    }
    if (!Prompt::instance().question(this, QStringLiteral("Подтверждение"),
                                     QStringLiteral("Вы действительно хотите вернуть билет?"))) {
        // Declining restores the sold flag that the click cleared, and repaints the row.
        row.sold = true;
        m_model->updateRows(r, r);
        return;
    }
    m_returnParams->prefill(QDateTime::currentDateTime());
    // Cancelling the parameters dialog leads to the else branch, which commits the row as it is.
    const bool doReturn = m_returnParams->exec() == QDialog::Accepted;
    readHeader();
    SaveResult result;
    if (doReturn) {
        // The refund receipt follows the written return, for the amount paid back: a
        // return that is not written (another workstation sold the place meanwhile, an
        // incomplete header) must not leave a refund in the register.
        Fiscal::ReturnedTicket returned;
        // The ticket is captured before returnTicket changes the row.
        returned.ticket = soldTicket(r);
        returned.ticket.advance = false; // the money paid back is the ticket's
        returned.paidBack = Money::fromDouble(m_returnParams->params().amount);
        returned.when = m_returnParams->params().when;
        result = Sale::returnTicket(*m_db, m_header, m_grid, r, m_returnParams->params());
        // The refund goes to the main form only when the return was saved.
        if (m_main && result.outcome == SaveResult::Saved)
            m_main->GoReturnTicket(returned); // never throws, never stops the return
    } else {
        result = Sale::commitRow(*m_db, m_header, m_grid, r, m_defTicketPrice);
    }
    refreshGrid();
    showSaveOutcome(result);
}

// ---- context menu --------------------------------------------------------------------

void TWayForm::updateMenuVisibility()
{
    if (!m_main)
        return;
    const QModelIndex i = m_view->currentIndex();
    // The column is -1 when no cell is current, which hides the column-bound entries.
    const int column = i.isValid() ? i.column() : -1;
    if (QAction *vip = m_main->command(QStringLiteral("VIPClientSearchBtn")))
        vip->setVisible(column == ColPassenger || column == ColPhone);
    if (QAction *date = m_main->command(QStringLiteral("ChangeBuyDateItem")))
        date->setVisible(column == ColSaleDate);
    if (QAction *details = m_main->command(QStringLiteral("ReturnTicketDetailsBtn")))
        details->setVisible(currentTicketId() > 0);
    if (m_buyDate) {
        const int r = currentRow();
        // The date is parsed from the grid text in kDateFormat. Without a row or a valid date,
        // today's date is used. Signals are blocked so presetting the editor does not run
        // ChangeBuyDateEditChange.
        const QDate sold = r > 0 ? QDate::fromString(m_grid.text(r, ColSaleDate),
                                                     QString::fromUtf16(kDateFormat))
                                 : QDate();
        const QSignalBlocker block(m_buyDate);
        m_buyDate->setDate(sold.isValid() ? sold : QDate::currentDate());
    }
}

bool TWayForm::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_view->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(e);
        const QModelIndex i = m_view->indexAt(me->position().toPoint());
        if (i.isValid()) {
            // A right click first moves the current cell, so the menu entries are set up for the
            // clicked cell. A left click only refreshes their visibility.
            if (me->button() == Qt::RightButton)
                m_view->setCurrentIndex(i);
            updateMenuVisibility();
            if (me->button() == Qt::RightButton) {
                m_gridMenu->popup(me->globalPosition().toPoint());
                // Returning true consumes the release, so the view does not handle it too.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TWayForm::CopyTicketBtnClick()
{
    const int r = currentRow();
    if (r > 0)
        m_grid.copy(r);
}

void TWayForm::PasteTicketBtnClick()
{
    const int r = currentRow();
    // The row is repainted only when paste reports that something was pasted.
    if (r > 0 && m_grid.paste(r))
        m_model->updateRows(r, r);
}

void TWayForm::ChangeBuyDateEditChange(const QDate &date)
{
    const int r = currentRow();
    if (r <= 0)
        return;
    // The date is checked with inSaleWeek against today. An out-of-range date leaves the grid
    // unchanged.
    if (!Sale::inSaleWeek(date, QDate::currentDate())) {
        Prompt::instance().warning(
            this, QStringLiteral("Сообщение"),
            QStringLiteral("Дата покупки должна быть не раньше и не позже одной недели."));
        return;
    }
    // Written in kDateFormat, the same format updateMenuVisibility parses it with.
    m_grid.setText(r, ColSaleDate, date.toString(QString::fromUtf16(kDateFormat)));
    m_model->updateRows(r, r);
}

void TWayForm::ReturnTicketDetailsBtnClick()
{
    const int id = currentTicketId();
    if (id <= 0)
        return;
    m_returnDetails->LoadData(id);
    m_returnDetails->exec();
}

// ---- ticket commands -----------------------------------------------------------------

void TWayForm::OpenTicketBtnClick()
{
    // Saves without closing and reloads, so a newly stored row has a ticket id before the preview.
    OKBtnClick(false);
    LoadData();
    if (currentTicketId() <= 0)
        return;
    GoPrint();
}

Fiscal::SoldTicket TWayForm::soldTicket(int r) const
{
    const SeatRow &row = m_grid.row(r);
    Fiscal::SoldTicket t;
    t.ticketId = row.ticketId();
    t.number = row.text[ColTicketNo];
    t.from = m_from->text();
    // A row's own stop, when set, replaces the trip's destination.
    t.to = row.text[ColStop].isEmpty() ? m_to->text() : row.text[ColStop];
    t.plate = m_auto->currentText();
    t.advance = row.advance;
    // Advance rows take their price from the main form's before field, other rows from the price
    // column. Text that does not parse gives Money().
    t.price = Money::parse(row.advance && m_main ? m_main->beforeField()->text() : row.text[ColPrice])
                  .value_or(Money());
    return t;
}

void TWayForm::setDocumentForms(TCLTInfoForm *documents, TClientSearchForm *clientSearch)
{
    m_cltInfo = documents;
    m_clientSearch = clientSearch;
}

void TWayForm::GoPrint()
{
    TPrintTicketForm *preview = m_main ? m_main->printTicketForm() : nullptr;
    const int r = currentRow();
    // Without a preview window, a database or a current row there is nothing to print.
    if (!preview || !m_db || r <= 0)
        return;
    const int ticketId = m_grid.row(r).ticketId();
    if (ticketId <= 0) {
        // Ctrl+P on a row that was never saved: there is no ticket to show yet.
        Prompt::instance().warning(this, QStringLiteral("Сообщение"),
                                   QStringLiteral("У этой строки ещё нет сохранённого билета. "
                                                  "Заполните точку продажи и имя пассажира, "
                                                  "затем откройте просмотр билета."));
        return;
    }
    // The document data goes through the document dialog's fields, as it shows them.
    const PassengerDocuments docs = Documents::ofTicket(*m_db, ticketId);
    if (m_cltInfo) {
        // The document dialog is pointed at this ticket and filled in, so its fields hold the
        // stored documents.
        m_cltInfo->ID = ticketId;
        m_cltInfo->setFields(docs);
    }
    const SeatRow &row = m_grid.row(r);
    TicketSource s;
    s.seat = row.text[ColPlace];
    s.salePoint = row.text[ColSalePoint];
    s.passenger = row.text[ColPassenger];
    s.ticketNumber = row.text[ColTicketNo];
    s.price = row.text[ColPrice];
    s.stop = row.text[ColStop];
    s.make = m_autoName->text();
    s.plate = m_auto->currentText();
    s.fromStation = m_from->text();
    s.toStation = m_to->text();
    s.arrival = m_wayList->text();
    s.tripNumber = m_wayNumber->text();
    s.departure = QDateTime(m_wayDate->date(), m_wayTime->time());
    // When the document dialog exists, its fields are used, including any edits made there.
    s.documents = m_cltInfo ? m_cltInfo->fields() : docs;
    // Advance rows print an advance receipt using the main form's before field; other rows print a
    // bus ticket.
    preview->showTicket(row.advance ? Tickets::advanceReceipt(s, m_main->beforeField()->text())
                                    : Tickets::busTicket(s));
    // A receipt only for money taken: a sold place with a price (a booking is not paid yet).
    const Fiscal::SoldTicket sold = soldTicket(r);
    if (row.sold && sold.price.kopecks() > 0)
        preview->setReceipt(Fiscal::saleKey(sold),
                            Fiscal::saleReceipt(Fiscal::Station::instance().carriers(), sold,
                                                Fiscal::Station::instance().cashier));
    preview->exec();
}

void TWayForm::CLTInfoBtnClick()
{
    if (!m_cltInfo || !m_db)
        return;
    // Saves and reloads first, so the current row has a ticket id to attach documents to.
    OKBtnClick(false);
    LoadData();
    const int ticketId = currentTicketId();
    if (ticketId <= 0) {
        Prompt::instance().warning(this, QStringLiteral("Сообщение"),
                                   QStringLiteral("Необходимо заполнить точку продажи и имя."));
        return;
    }
    m_cltInfo->openFor(ticketId, m_grid.text(currentRow(), ColPassenger));
    m_cltInfo->exec();
}

void TWayForm::VIPClientSearchBtnClick()
{
    if (!m_clientSearch || !m_db)
        return;
    const int r = currentRow();
    if (r <= 0)
        return;
    // An empty result means the search was cancelled, and nothing changes.
    const std::optional<Documents::Client> client = m_clientSearch->choose();
    if (!client)
        return;
    // As the commit does: a row without a sale point would be stored with none and then
    // vanish from the grid, the loading join finding no sale point for it.
    if (m_grid.text(r, ColSalePoint).isEmpty())
        m_grid.setText(r, ColSalePoint, m_grid.defaultSalePoint);
    m_grid.setText(r, ColPassenger, client->name);
    m_grid.setText(r, ColPhone, client->phone);
    // Marked, so the save in AddPassport stores the name and phone.
    SelectRowAsUpdated(r);
    AddPassport(client->name);
}

void TWayForm::AddPassport(const QString &clientName)
{
    if (!m_db)
        return;
    // The row, being marked, is stored with the client's name and phone first.
    OKBtnClick(false);
    LoadData();
    const int ticketId = currentTicketId();
    // When a document record comes back, the document dialog is filled with it for this ticket.
    const std::optional<PassengerDocuments> docs = Documents::AddPassport(*m_db, ticketId, clientName);
    if (docs && m_cltInfo) {
        m_cltInfo->ID = ticketId;
        m_cltInfo->setFields(*docs);
    }
}

void TWayForm::OutpayBtnClick()
{
    // Only a saved trip has expenses to open.
    if (m_outpay && m_header.wayId > 0)
        m_outpay->openFor(m_header.wayId);
}

void TWayForm::WayTimeTableBrowseBtnClick()
{
    if (!m_waysBrowse || !m_db)
        return;
    // The browser is reset before each pick.
    m_waysBrowse->ToDefault();
    if (m_waysBrowse->exec() != QDialog::Accepted || !m_waysBrowse->chosen())
        return;
    const TWaysBrowseForm::Choice choice = *m_waysBrowse->chosen();
    // An existing trip is opened, a trip taken out of the archive is opened after a message, and
    // any other pick starts a new trip from the timetable entry.
    const WaysBrowse::Pick pick = WaysBrowse::pick(*m_db, choice.entryId, choice.departure);
    if (pick.kind == WaysBrowse::Pick::Existing) {
        OpenWay(pick.tripId);
        return;
    }
    if (pick.kind == WaysBrowse::Pick::Unarchived) {
        OpenArchiveWay(pick.tripId);
        return;
    }

    // A new trip of that departure: the header from the timetable entry.
    m_autoName->clear();
    m_wayNumber->setText(eightDigits(pick.tripNumber));
    m_header.timetableId = choice.entryId;
    {
        const QSignalBlocker block(m_wayDate);
        m_wayDate->setDate(choice.departure.date());
    }
    m_wayTime->setTime(choice.departure.time());
    m_from->setText(pick.fromStation);
    m_to->setText(pick.toStation);
    m_wayName->setText(pick.routeName);
    // The entry's price becomes the default price for rows committed on this trip.
    m_defTicketPrice = pick.price;

    // The vehicle of the last save is offered again; a single vehicle, and then its
    // single driver, are chosen at once.
    m_auto->clear();
    m_auto->addItems(Sale::plates(*m_db));
    m_auto->setCurrentIndex(-1);
    // If the plate is not in the list, findText gives -1 and nothing is selected.
    const int remembered = m_auto->findText(WaysBrowse::plateOf(*m_db, m_header.vehicleId));
    if (remembered >= 0) {
        m_auto->setCurrentIndex(remembered);
        // Called directly, because setCurrentIndex does not emit activated.
        AutoChange(remembered);
    }
    WayDateChange(m_wayDate->date());
    // With exactly one vehicle, that vehicle is chosen. If it then has exactly one driver, that
    // driver is chosen too.
    if (m_auto->count() == 1) {
        m_auto->setCurrentIndex(0);
        AutoChange(0);
        if (m_driver->count() == 1) {
            m_driver->setCurrentIndex(0);
            DriverChange(0);
        }
    }
}

void TWayForm::OpenWay(int Way_ID)
{
    GoOpenWay(Way_ID);
}

void TWayForm::OpenArchiveWay(int Way_ID)
{
    // The pick has taken the trip out of the archive already, in its own transaction.
    Prompt::instance().information(this, QStringLiteral("Сообщение"),
                                   QStringLiteral("Данный рейс поднят из архива."));
    GoOpenWay(Way_ID);
}

void TWayForm::GoOpenWay(int Way_ID)
{
    // Loads the trip with a title that carries its id.
    openExisting(Way_ID, QStringLiteral("Редактирование рейса - %1").arg(Way_ID));
    if (!m_db)
        return;
    // Only the vehicles of the trip's own type are offered.
    const QString plate = m_auto->currentText();
    m_auto->clear();
    m_auto->addItems(WaysBrowse::platesOfTripType(*m_db, Way_ID));
    m_auto->setCurrentIndex(m_auto->findText(plate));
}
