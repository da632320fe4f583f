/*
 * The main window of the trip register. createCommands makes every command as a named QAction, and
 * createMenus, createToolBar and the list's context menu then place those same actions by name, so
 * a command taken away by applyPermissions disappears from every place at once. The trip list
 * (model plus view) is filled by fillList, either unfiltered or with the stored filter query.
 * After the first show, a ChangeWatcher feeds changed trip ids to applyTripChanges, which updates
 * only those rows. The dialogs come in through setters, and most handlers do nothing while their
 * dialog or the database is missing. Pending fiscal receipts are settled at first show and before
 * a shift is opened or closed.
 */
#include "tmainform.h"

#include "app/compaction.h"
#include "app/errormessage.h"
#include "app/location.h"
#include "app/prompt.h"
#include "app/taboutform.h"
#include "app/tdatabasepathform.h"
#include "auth/permissions.h"
#include "auth/tstatusmanagerform.h"
#include "auth/tusermanagerform.h"
#include "db/changewatcher.h"
#include "fiscal/station.h"
#include "printer/slips.h"
#include "commandicons.h"
#include "db/database.h"
#include "common/listfile.h"
#include "db/dberror.h"
#include "tfilterform.h"
#include "tfinddialog.h"
#include "register/fees.h"
#include "reports/reportoutput.h"
#include "reports/tdayreportformbtn.h"
#include "reports/tripreports.h"
#include "sale/twayform.h"
#include "sale/toutpayform.h"
#include "sale/tprintticketform.h"
#include "sale/tserviceticketform.h"
#include "shifts/topenshiftform.h"
#include "shifts/tshiftreportform.h"
#include "triplistmodel.h"
#include "triplistview.h"

#include <QApplication>
#include <algorithm>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// What a denied permission key takes away: commands by name and submenus by name.
struct KeyEffect
{
    // The permission key as stored; a null command or submenu means that row removes nothing of
    // that kind.
    const char16_t *key;
    const char16_t *command;
    const char16_t *submenu;
};

// Each row removes either one command or one submenu. Denied keys not listed here act only through
// Permissions::removesAdministrationMenu.
constexpr KeyEffect kKeyEffects[] = {
    {u"TimeTableManager", u"TimeTableManagerBtn", nullptr},
    {u"WorkerManager", u"WorkerManagerBtn", nullptr},
    {u"TCManager", u"TCManagerBtn", nullptr},
    {u"ClientManager", u"ClientManagerBtn", nullptr},
    {u"SellPlaceManager", u"SellPlaceManagerBtn", nullptr},
    {u"AssuranceEdit", nullptr, u"AssuranceMenu"},
    {u"BeforeEdit", nullptr, u"BeforeMenu"},
    {u"ExpensesManager", u"ExpensesManagerBtn", nullptr},
    {u"UserManager", u"UserManagerBtn", nullptr},
    {u"StatusManager", u"StatusManagerBtn", nullptr},
    {u"DataBase", nullptr, u"DataBaseMenu"},
    {u"OutpayEditor", u"OutpayBtn", nullptr},
    {u"ToDeleteWay", u"DeleteBtn", nullptr},
};

// Panel 0's usual width; fillList widens it only when the active-trip count needs more room.
constexpr int kActivePanelWidth = 170;

// Turns a UTF-16 literal from the tables into a QString for comparing with keys and object names.
QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

} // namespace

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(QStringLiteral("Rovanex"));

    m_model = new TripListModel(this);
    m_view = new TripListView(m_model, this);
    setCentralWidget(m_view);
    connect(m_view, &TripListView::doubleClicked, this, &TMainForm::WayGridDblClick);
    connect(m_view, &TripListView::contextMenuWanted, this, &TMainForm::WayGridContextMenu);

    // Order matters: menus and toolbar look commands up by name, so those must exist first. The
    // status bar must exist before showFilterState, which writes to its filter picture and panel
    // 2.
    createCommands();
    createMenus();
    createToolBar();
    createStatusBar();
    m_find = new TFindDialog(this);
    connect(m_find, &TFindDialog::findNext, this, &TMainForm::FindDialogFind);
    m_openShift = new TOpenShiftForm(this);
    m_shiftReport = new TShiftReportForm(this);
    // The fees are read from the menu fields at each call, so the shift report always uses the
    // texts currently shown.
    m_shiftReport->setFees([this] {
        return Shifts::FeeTexts{m_before->text(), m_assurance->text()};
    });
    // The workstation's register as config.ini names it (none by default).
    setFiscalRegister(Fiscal::Station::instance().reg());
    // Starts as "Фильтр не задан", with the empty funnel shown before any list is loaded.
    showFilterState(false, 0);

    // 990 by 688 of client area: menu bar, toolbar, list and status bar together.
    resize(990, 688);
}

TMainForm::~TMainForm() = default;

// Works in either call order: if the watcher already runs, the trip editor gets it now, and
// otherwise startWatching hands it over later.
void TMainForm::setWayForm(TWayForm *way)
{
    m_way = way;
    if (m_way && m_watcher)
        m_way->setChangeWatcher(m_watcher);
}

void TMainForm::setDatabase(Database *db)
{
    m_db = db;
    m_openShift->setDatabase(db);
    m_shiftReport->setDatabase(db);
    // The watcher was built on the former database, so it goes; startWatching builds the next one.
    delete m_watcher;
    m_watcher = nullptr;
}

// Each command is kept both in order (m_commands) and by name (m_byName); a second command with
// the same name would replace the first in the lookup.
QAction *TMainForm::addCommand(const QString &name, const QString &caption,
                               const QList<QKeySequence> &shortcuts)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    // Toolbar captions keep their dots ("Создать...", "Фильтр...").
    a->setIconText(caption);
    a->setShortcuts(shortcuts);
    m_commands.append(a);
    m_byName.insert(name, a);
    return a;
}

// Returns nullptr for an unknown name; removeCommand accepts that.
QAction *TMainForm::command(const QString &name) const
{
    return m_byName.value(name);
}

void TMainForm::createCommands()
{
    // Рейс.
    QAction *create = addCommand(QStringLiteral("CreateBtn"), QStringLiteral("Создать..."),
                                 {QKeySequence(Qt::CTRL | Qt::Key_N)});
    create->setIcon(CommandIcons::createIcon());
    connect(create, &QAction::triggered, this, &TMainForm::CreateBtnClick);
    QAction *edit = addCommand(QStringLiteral("EditBtn"), QStringLiteral("Редактировать"),
                               {QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
    edit->setIcon(CommandIcons::editIcon());
    connect(edit, &QAction::triggered, this, &TMainForm::EditBtnClick);
    QAction *find = addCommand(QStringLiteral("FindBtn"), QStringLiteral("Найти..."),
               {QKeySequence(Qt::CTRL | Qt::Key_F)});
    connect(find, &QAction::triggered, this, &TMainForm::FindBtnClick);
    QAction *del = addCommand(QStringLiteral("DeleteBtn"), QStringLiteral("Удалить"),
                              {QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    connect(del, &QAction::triggered, this, &TMainForm::DeleteBtnClick);
    QAction *exit = addCommand(QStringLiteral("ExitBtn"), QStringLiteral("Выход"));
    connect(exit, &QAction::triggered, this, &TMainForm::ExitBtnClick);

    // Редакторы.
    addCommand(QStringLiteral("TimeTableManagerBtn"), QStringLiteral("Расписание рейсов"));
    addCommand(QStringLiteral("WorkerManagerBtn"), QStringLiteral("Транспортные средства"));
    addCommand(QStringLiteral("TCManagerBtn"), QStringLiteral("Типы транспорта"));
    addCommand(QStringLiteral("ClientManagerBtn"), QStringLiteral("VIP клиенты"));
    addCommand(QStringLiteral("SellPlaceManagerBtn"), QStringLiteral("Точки продаж"));
    addCommand(QStringLiteral("ExpensesManagerBtn"), QStringLiteral("Виды расходов"));

    // Управление.
    connect(addCommand(QStringLiteral("OpenShiftBtn"), QStringLiteral("Открыть смену...")),
            &QAction::triggered, this, &TMainForm::OpenShiftBtnClick);
    connect(addCommand(QStringLiteral("CloseShiftBtn"), QStringLiteral("Закрыть смену...")),
            &QAction::triggered, this, &TMainForm::CloseShiftBtnClick);
    connect(addCommand(QStringLiteral("UserManagerBtn"), QStringLiteral("Пользователи")),
            &QAction::triggered, this, &TMainForm::UserManagerBtnClick);
    connect(addCommand(QStringLiteral("StatusManagerBtn"), QStringLiteral("Статусы полномочий")),
            &QAction::triggered, this, &TMainForm::StatusManagerBtnClick);
    connect(addCommand(QStringLiteral("DataBasePathBtn"), QStringLiteral("Расположение базы данных")),
            &QAction::triggered, this, &TMainForm::DataBasePathBtnClick);
    connect(addCommand(QStringLiteral("CompactBtn"), QStringLiteral("Сжать и восстановить базу данных...")),
            &QAction::triggered, this, &TMainForm::CompactBtnClick);

    // Сервис.
    connect(addCommand(QStringLiteral("ServiceTicketBtn"),
                       QStringLiteral("Печать произвольного билета")),
            &QAction::triggered, this, &TMainForm::ServiceTicketBtnClick);
    connect(addCommand(QStringLiteral("XReportBtn"), QStringLiteral("Печать Х-отчета (без гашения)")),
            &QAction::triggered, this, &TMainForm::XReportBtnClick);
    QAction *filter = addCommand(QStringLiteral("FilterBtn"), QStringLiteral("Фильтр..."));
    filter->setIcon(CommandIcons::filterIcon());
    connect(filter, &QAction::triggered, this, &TMainForm::FilterBtnClick);
    QAction *clearFilter = addCommand(QStringLiteral("ClearFilterBtn"), QStringLiteral("Удалить фильтр"));
    clearFilter->setIcon(CommandIcons::clearFilterIcon());
    connect(clearFilter, &QAction::triggered, this, &TMainForm::ClearFilterBtnClick);
    QAction *refresh = addCommand(QStringLiteral("RefreshBtn"), QStringLiteral("Обновить"),
                                  {QKeySequence(Qt::Key_F5)});
    refresh->setIcon(CommandIcons::refreshIcon());
    connect(refresh, &QAction::triggered, this, &TMainForm::RefreshBtnClick);

    // Отчеты and the toolbar's own commands.
    QAction *wayReport =
        addCommand(QStringLiteral("WayReportBtn"), QStringLiteral("Посадочная ведомость"));
    wayReport->setIcon(CommandIcons::sheetIcon(QColor(40, 110, 190)));
    connect(wayReport, &QAction::triggered, this, &TMainForm::WayReportBtnClick);
    QAction *controlList =
        addCommand(QStringLiteral("ControlListExportBtn"), QStringLiteral("Контрольная ведомость"));
    controlList->setIcon(CommandIcons::sheetIcon(QColor(200, 120, 20)));
    connect(controlList, &QAction::triggered, this, &TMainForm::ControlListExportBtnClick);
    connect(addCommand(QStringLiteral("ReportToExcelBtn"),
                       QStringLiteral("Сводный отчет по выделенным рейсам")),
            &QAction::triggered, this, &TMainForm::ReportToExcelBtnClick);
    connect(addCommand(QStringLiteral("DayReportBtn"), QStringLiteral("Отчет по смене...")),
            &QAction::triggered, this, &TMainForm::DayReportBtnClick);
    QAction *vedom = addCommand(QStringLiteral("VedomBtn"), QStringLiteral("Ведомость"));
    vedom->setIcon(CommandIcons::sheetIcon(QColor(30, 140, 60)));
    connect(vedom, &QAction::triggered, this, &TMainForm::VedomBtnClick);
    QAction *outpay = addCommand(QStringLiteral("OutpayBtn"), QStringLiteral("Расходы"));
    outpay->setIcon(CommandIcons::expensesIcon());
    connect(outpay, &QAction::triggered, this, &TMainForm::OutpayBtnClick);

    // Справка.
    connect(addCommand(QStringLiteral("ManualPdfBtn"),
                       QStringLiteral("Руководство пользователя (PDF)")),
            &QAction::triggered, this, &TMainForm::ManualPdfBtnClick);
    connect(addCommand(QStringLiteral("ManualDocBtn"),
                       QStringLiteral("Руководство пользователя (DOC)")),
            &QAction::triggered, this, &TMainForm::ManualDocBtnClick);
    connect(addCommand(QStringLiteral("AboutBtn"), QStringLiteral("О программе")),
            &QAction::triggered, this, &TMainForm::AboutBtnClick);

    // The trip editor's context commands: held here for the whole run, shown by the
    // trip editor only.
    addCommand(QStringLiteral("TicketPrintBtn"), QStringLiteral("Печать билета"),
               {QKeySequence(Qt::CTRL | Qt::Key_P)});
    addCommand(QStringLiteral("BeforePrintBtn"), QStringLiteral("Предварительный просмотр"));
    addCommand(QStringLiteral("CLTInfoBtn"), QStringLiteral("Данные покупателя"));
    addCommand(QStringLiteral("VIPClientSearchBtn"), QStringLiteral("Указать VIP клиента..."));
    {
        // A date field carried as a command so the trip editor can show it; it is registered by
        // hand because addCommand makes plain actions only. Its date is today as of the window's
        // construction.
        auto *item = new QWidgetAction(this);
        item->setObjectName(QStringLiteral("ChangeBuyDateItem"));
        item->setText(QStringLiteral("Дата покупки:"));
        // The box has no parent here; setDefaultWidget gives ownership to the action.
        auto *box = new QWidget;
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(24, 2, 8, 2);
        row->addWidget(new QLabel(QStringLiteral("Дата покупки:"), box));
        auto *date = new QDateEdit(QDate::currentDate(), box);
        date->setObjectName(QStringLiteral("ChangeBuyDateEdit"));
        date->setCalendarPopup(true);
        row->addWidget(date);
        item->setDefaultWidget(box);
        m_commands.append(item);
        m_byName.insert(item->objectName(), item);
    }
    addCommand(QStringLiteral("CopyTicketBtn"), QStringLiteral("Копировать данные строки"));
    addCommand(QStringLiteral("PasteTicketBtn"), QStringLiteral("Вставить данные строки"));
    addCommand(QStringLiteral("ReturnTicketDetailsBtn"),
               QStringLiteral("Информация о возвратах билета..."));
}

// The submenu's own menu entry gets the same object name, and m_menus keeps the menu so
// permissions can remove it by name.
QMenu *TMainForm::addSubmenu(QMenu *parent, const QString &name, const QString &title)
{
    QMenu *menu = parent ? parent->addMenu(title) : menuBar()->addMenu(title);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    m_menus.insert(name, menu);
    return menu;
}

// Adds a "Сумма, руб. =" field inside a menu, returns the item, and hands the new edit back
// through *field for the caller to connect.
QAction *TMainForm::addFeeField(QMenu *menu, const QString &itemName, const QString &fieldName,
                                QLineEdit **field)
{
    auto *item = new QWidgetAction(menu);
    item->setObjectName(itemName);
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(24, 3, 8, 3);
    row->setSpacing(6);
    row->addWidget(new QLabel(QStringLiteral("Сумма, руб. ="), box));
    auto *edit = new QLineEdit(box);
    edit->setObjectName(fieldName);
    edit->setFixedWidth(40);
    // At most 10 characters in a 40-pixel field; longer amounts scroll inside it.
    edit->setMaxLength(10);
    row->addWidget(edit);
    item->setDefaultWidget(box);
    menu->addAction(item);
    *field = edit;
    return item;
}

void TMainForm::createMenus()
{
    auto cmd = [this](const char *name) { return command(QString::fromLatin1(name)); };

    QMenu *trip = addSubmenu(nullptr, QStringLiteral("TripMenu"), QStringLiteral("Рейс"));
    trip->addAction(cmd("CreateBtn"));
    trip->addAction(cmd("EditBtn"));
    trip->addAction(cmd("FindBtn"));
    trip->addAction(cmd("DeleteBtn"));
    trip->addSeparator();
    trip->addAction(cmd("ExitBtn"));

    QMenu *editors =
        addSubmenu(nullptr, QStringLiteral("EditorsMenu"), QStringLiteral("Редакторы"));
    editors->addAction(cmd("TimeTableManagerBtn"));
    editors->addSeparator();
    editors->addAction(cmd("WorkerManagerBtn"));
    editors->addAction(cmd("TCManagerBtn"));
    editors->addSeparator();
    editors->addAction(cmd("ClientManagerBtn"));
    editors->addAction(cmd("SellPlaceManagerBtn"));
    editors->addSeparator();
    QMenu *assurance =
        addSubmenu(editors, QStringLiteral("AssuranceMenu"), QStringLiteral("Страховой сбор"));
    addFeeField(assurance, QStringLiteral("AssuranceItem"), QStringLiteral("AssuranceBtn"),
                &m_assurance);
    // Digits and the comma only; editing keys (Backspace, Delete) keep working.
    m_assurance->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9,]*")), m_assurance));
    connect(m_assurance, &QLineEdit::textEdited, this, &TMainForm::AssuranceBtnChange);
    QMenu *before = addSubmenu(editors, QStringLiteral("BeforeMenu"),
                               QStringLiteral("Предварительная продажа"));
    addFeeField(before, QStringLiteral("BeforeItem"), QStringLiteral("BeforeBtn"), &m_before);
    connect(m_before, &QLineEdit::textEdited, this, &TMainForm::BeforeBtnChange);
    editors->addSeparator();
    editors->addAction(cmd("ExpensesManagerBtn"));

    // Kept so that the separator goes together with the administration menu when permissions
    // remove it.
    m_adminSeparator = menuBar()->addSeparator();
    QMenu *admin = addSubmenu(nullptr, QStringLiteral("AdminMenu"), QStringLiteral("Управление"));
    admin->addAction(cmd("OpenShiftBtn"));
    admin->addAction(cmd("CloseShiftBtn"));
    admin->addSeparator();
    admin->addAction(cmd("UserManagerBtn"));
    admin->addAction(cmd("StatusManagerBtn"));
    admin->addSeparator();
    QMenu *database =
        addSubmenu(admin, QStringLiteral("DataBaseMenu"), QStringLiteral("База данных"));
    database->addAction(cmd("DataBasePathBtn"));
    database->addAction(cmd("CompactBtn"));

    QMenu *service = addSubmenu(nullptr, QStringLiteral("ServiceMenu"), QStringLiteral("Сервис"));
    service->addAction(cmd("ServiceTicketBtn"));
    service->addAction(cmd("XReportBtn"));
    service->addSeparator();
    service->addAction(cmd("FilterBtn"));
    service->addAction(cmd("ClearFilterBtn"));
    service->addSeparator();
    service->addAction(cmd("FindBtn"));
    service->addAction(cmd("RefreshBtn"));

    QMenu *reports = addSubmenu(nullptr, QStringLiteral("ReportsMenu"), QStringLiteral("Отчеты"));
    reports->addAction(cmd("WayReportBtn"));
    reports->addAction(cmd("ControlListExportBtn"));
    reports->addAction(cmd("ReportToExcelBtn"));
    reports->addSeparator();
    reports->addAction(cmd("DayReportBtn"));

    menuBar()->addSeparator();
    QMenu *help = addSubmenu(nullptr, QStringLiteral("HelpMenu"), QStringLiteral("Справка"));
    help->addAction(cmd("ManualPdfBtn"));
    help->addAction(cmd("ManualDocBtn"));
    help->addSeparator();
    help->addAction(cmd("AboutBtn"));

    // The context menu shares the same actions, so it loses them too when a command is removed.
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("WayGridMenu"));
    m_listMenu->addAction(cmd("EditBtn"));
    m_listMenu->addSeparator();
    m_listMenu->addAction(cmd("FindBtn"));
    m_listMenu->addAction(cmd("RefreshBtn"));
    m_listMenu->addSeparator();
    m_listMenu->addAction(cmd("WayReportBtn"));
}

void TMainForm::createToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Панель инструментов"));
    m_toolBar->setObjectName(QStringLiteral("MainToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    // Together with createPopupMenu returning nullptr, this leaves no way to hide the toolbar.
    m_toolBar->toggleViewAction()->setEnabled(false);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto cmd = [this](const char *name) { return command(QString::fromLatin1(name)); };

    m_toolBar->addAction(cmd("CreateBtn"));
    m_toolBar->addAction(cmd("EditBtn"));
    m_toolBar->addAction(cmd("OutpayBtn"));
    m_toolBar->addSeparator();
    m_toolBar->addAction(cmd("WayReportBtn"));
    m_toolBar->addAction(cmd("ControlListExportBtn"));
    m_toolBar->addAction(cmd("VedomBtn"));
    m_toolBar->addSeparator();
    // These two show an icon only, while the others keep text beside the icon. widgetForAction
    // gives the button the toolbar made for the action.
    for (const char *name : {"RefreshBtn", "ClearFilterBtn"}) {
        QAction *a = cmd(name);
        m_toolBar->addAction(a);
        if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(a)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    // An expanding empty widget pushes "Фильтр..." to the far right of the toolbar.
    auto *spring = new QWidget(m_toolBar);
    spring->setObjectName(QStringLiteral("ToolBarSpring"));
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spring);
    m_toolBar->addAction(cmd("FilterBtn"));
}

void TMainForm::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    // Widths of panels 0 to 3; panel 4 takes the rest of the bar.
    const int widths[] = {kActivePanelWidth, 110, 160, 110};
    // Five panels: 0 shows the active-trip count, 2 the filter state and 4 the signed-in user's
    // name, in bold.
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // A user's name or a station is shown as written, never as markup.
        label->setTextFormat(Qt::PlainText);
        m_panels.append(label);
        if (i == 2) {
            // Panel 2: the filter picture beside its text.
            auto *panel = new QWidget(bar);
            panel->setObjectName(QStringLiteral("FilterPanel"));
            auto *row = new QHBoxLayout(panel);
            row->setContentsMargins(2, 0, 2, 0);
            row->setSpacing(4);
            m_filterPicture = new QLabel(panel);
            m_filterPicture->setObjectName(QStringLiteral("FilterPicture"));
            row->addWidget(m_filterPicture);
            // The label moves into the wrapper but stays at m_panels[2], so showFilterState still
            // writes to it.
            label->setParent(panel);
            row->addWidget(label, 1);
            // For panel 2 the fixed width applies to the wrapper, so the picture and the text
            // share 160 pixels.
            panel->setFixedWidth(widths[i]);
            bar->addWidget(panel);
        } else if (i < 4) {
            label->setFixedWidth(widths[i]);
            bar->addWidget(label);
        } else {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            bar->addWidget(label, 1);
        }
    }
    m_receiptMark = new QLabel(bar);
    m_receiptMark->setObjectName(QStringLiteral("ReceiptMark"));
    m_receiptMark->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
    m_receiptMark->hide();
    // Permanent widgets sit at the right end and are not covered by temporary status messages.
    bar->addPermanentWidget(m_receiptMark);
    m_liveMark = new QLabel(bar);
    m_liveMark->setObjectName(QStringLiteral("LiveMark"));
    m_liveMark->setEnabled(false); // quiet: grey text
    bar->addPermanentWidget(m_liveMark);
}

void TMainForm::showFilterState(bool filtered, int listed)
{
    m_filterPicture->setPixmap(CommandIcons::filter(filtered));
    // The state is also kept as a dynamic property on the picture, so it can be read back without
    // comparing pixmaps.
    m_filterPicture->setProperty("filterApplied", filtered);
    m_panels[2]->setText(filtered ? QStringLiteral("Отобрано рейсов: %1").arg(listed)
                                  : QStringLiteral("Фильтр не задан"));
}

QMenu *TMainForm::createPopupMenu()
{
    // The toolbar can be neither closed nor customised.
    return nullptr;
}

void TMainForm::removeCommand(QAction *action)
{
    if (!action)
        return;
    // Out of every menu, toolbar and context menu; without shortcuts it can no longer
    // be reached from the keyboard either. The object stays, so pointers to it stay valid.
    const QList<QObject *> owners = action->associatedObjects();
    for (QObject *o : owners) {
        if (auto *w = qobject_cast<QWidget *>(o))
            w->removeAction(action);
    }
    action->setShortcuts({});
    action->setEnabled(false);
    action->setVisible(false);
    // m_removed records every command taken away, including those inside removed submenus.
    m_removed.insert(action);
}

// Depth first: nested submenus are emptied before their own entry goes, separators are left in
// place, and last the submenu's entry in its parent is removed.
void TMainForm::removeSubmenu(QMenu *menu)
{
    if (!menu)
        return;
    const QList<QAction *> items = menu->actions();
    for (QAction *a : items) {
        if (a->menu())
            removeSubmenu(a->menu());
        else if (!a->isSeparator())
            removeCommand(a);
    }
    removeCommand(menu->menuAction());
}

void TMainForm::applyPermissions(const QSet<QString> &deniedKeys)
{
    // m_denied collects keys over every call, but only the keys in this call remove anything now.
    m_denied.unite(deniedKeys);
    for (const KeyEffect &e : kKeyEffects) {
        if (!deniedKeys.contains(text(e.key)))
            continue;
        // Example: a denied "DataBase" removes the DataBaseMenu submenu, which takes away
        // "Расположение базы данных", "Сжать и восстановить…" and the submenu's own entry.
        if (e.command)
            removeCommand(command(text(e.command)));
        if (e.submenu)
            removeSubmenu(m_menus.value(text(e.submenu)));
    }
    if (Permissions::removesAdministrationMenu(deniedKeys)) {
        removeSubmenu(m_menus.value(QStringLiteral("AdminMenu")));
        menuBar()->removeAction(m_adminSeparator);
    }
}

void TMainForm::setSignedInUser(const SignedInUser &user)
{
    m_user = user;
    m_panels[4]->setText(user.name);
    // The fiscal station gets the same name, to use as the cashier.
    Fiscal::Station::instance().cashier = user.name;
}

void TMainForm::showWaitingReceipts()
{
    const QList<Fiscal::BookEntry> waiting = Fiscal::Station::instance().desk().waiting();
    // Hidden when nothing waits; the count and the tooltip are written either way.
    m_receiptMark->setVisible(!waiting.isEmpty());
    m_receiptMark->setText(QStringLiteral("Не пробито чеков: %1").arg(waiting.size()));
    QString tip = QStringLiteral("Эти чеки будут пробиты при следующей возможности "
                                 "(следующий чек, открытие или закрытие смены, запуск программы):");
    // One tooltip line per waiting receipt: its kind, its total in roubles and the desk's message.
    for (const Fiscal::BookEntry &e : waiting)
        tip += QStringLiteral("\n%1 на %2 руб. — %3")
                   .arg(e.receipt.kind == Fiscal::ReceiptKind::Refund ? QStringLiteral("возврат прихода")
                                                                      : QStringLiteral("приход"),
                        e.receipt.total().toString(), e.message);
    m_receiptMark->setToolTip(tip);
}

void TMainForm::settleReceipts()
{
    Fiscal::Station &station = Fiscal::Station::instance();
    // Settling is tried only when a register is configured and something waits; the mark is
    // refreshed in every case.
    if (station.reg() && !station.desk().waiting().isEmpty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        station.desk().settle();
        QApplication::restoreOverrideCursor();
    }
    showWaitingReceipts();
}

// noexcept, so every exception is caught here, since one escaping would end the program. Each
// message says the return is already recorded, because only the receipt and the slip come after
// it.
void TMainForm::GoReturnTicket(const Fiscal::ReturnedTicket &returned) noexcept
{
    try {
        Fiscal::Station &station = Fiscal::Station::instance();
        Fiscal::ReceiptDesk::Outcome o;
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The guard restores the cursor even when refundReturn throws.
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            o = Fiscal::refundReturn(station, returned);
        }
        showWaitingReceipts();
        if (!o.ok()) {
            Prompt::instance().warning(this, QStringLiteral("Сообщение"), o.message);
            return;
        }
        // NotNeeded means no receipt was issued, so there is no slip to print, and with no printer
        // configured printing is skipped as well.
        if (o.kind == Fiscal::ReceiptDesk::Outcome::NotNeeded || !station.printer().configured())
            return;
        const QByteArray slip =
            Slips::ticket(station.printer().paper, station.printer().codeTable, o.entry.text,
                          returned.paidBack.toString(), &o.entry.document, false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const ReceiptPrinter::Outcome printed = ReceiptPrinter::print(station.printer(), slip);
        QApplication::restoreOverrideCursor();
        if (!printed.ok)
            Prompt::instance().warning(this, QStringLiteral("Сообщение"),
                                       QStringLiteral("Возврат записан и чек возврата прихода "
                                                      "пробит (ФД %1), но не напечатан. ")
                                               .arg(o.entry.document.number)
                                           + printed.message);
    } catch (const std::exception &e) {
        Prompt::instance().warning(this, QStringLiteral("Сообщение"),
                                   QStringLiteral("Возврат записан, но чек возврата не пробит из-за "
                                                  "внутренней ошибки. Пробейте его вручную. ")
                                       + QString::fromUtf8(e.what()));
    } catch (...) {
        Prompt::instance().warning(this, QStringLiteral("Сообщение"),
                                   QStringLiteral("Возврат записан, но чек возврата не пробит из-за "
                                                  "внутренней ошибки. Пробейте его вручную."));
    }
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The first-run work happens once, on the first show the program asks for (not a window-system
    // one such as a restore), and only once a database is set.
    if (m_shownOnce || event->spontaneous() || !m_db)
        return;
    m_shownOnce = true;
    // Made lazily here, and given to the service ticket form if that form already exists;
    // setServiceTicketForm covers the opposite order.
    if (!m_printTicket) {
        m_printTicket = new TPrintTicketForm(this);
        if (m_serviceTicket)
            m_serviceTicket->setPreview(m_printTicket);
    }
    // m_storedFees keeps the last value read for each key, which saveFee puts back when a save
    // fails.
    for (const char16_t *key : {Fees::kInsurance, Fees::kAdvance})
        m_storedFees.insert(QString::fromUtf16(key), Fees::read(*m_db, QString::fromUtf16(key)));
    m_assurance->setText(m_storedFees.value(QString::fromUtf16(Fees::kInsurance)));
    m_before->setText(m_storedFees.value(QString::fromUtf16(Fees::kAdvance)));
    // Receipts left pending by the last run are issued now, at the first chance.
    settleReceipts();
    // Watching starts before the list is read, so no change falls between the two.
    startWatching();
    fillList(false);
}

void TMainForm::startWatching()
{
    // Runs at most once per watcher; setDatabase clears m_watcher so a later call can make a new
    // one.
    if (m_watcher || !m_db)
        return;
    m_watcher = new ChangeWatcher(*m_db, this);
    connect(m_watcher, &ChangeWatcher::tripsChanged, this, &TMainForm::applyTripChanges);
    connect(m_watcher, &ChangeWatcher::liveChanged, this, &TMainForm::showLive);
    connect(m_watcher, &ChangeWatcher::refreshNeeded, this, [this] {
        // Quietly: if the refill fails too, F5 is still there.
        try {
            // Before the first show there is no list yet, so refill requests are ignored until
            // then.
            if (m_shownOnce)
                fillList(m_listFiltered);
        } catch (const DbError &) {
        }
    });
    if (m_way)
        m_way->setChangeWatcher(m_watcher);
    m_watcher->start();
}

void TMainForm::applyTripChanges(const QList<int> &tripIds)
{
    if (!m_db)
        return;
    // A failing read is no reason for an error box: the next change or F5 brings it.
    try {
        const TripList::Query &query = m_listFiltered ? m_filter : TripList::unfiltered();
        // Only the changed trips are read, with the same query as the list now shown; the model
        // reports whether trips entered or left the list.
        const bool membership =
            m_model->applyChanges(tripIds, TripList::loadTrips(*m_db, query, tripIds));
        // The active count changes only when trips come, go or change their archive
        // flag; a trip outside the list may have done the last.
        bool outside = false;
        // Example: ids {5, 9} with trip 5 listed and trip 9 not makes outside true, so the active
        // count is reread even when membership stayed the same.
        for (int id : tripIds)
            outside = outside || m_model->rowOfTrip(id) < 0;
        if (membership)
            showFilterState(m_listFiltered, m_model->rowCount());
        if (membership || outside)
            m_panels[0]->setText(QStringLiteral("Всего активных рейсов: %1")
                                     .arg(TripList::activeTripCount(*m_db)));
    } catch (const DbError &) {
    }
}

void TMainForm::showLive(bool live)
{
    // The mark is empty while live and shows "Без автообновления" when not.
    m_liveMark->setText(live ? QString() : QStringLiteral("Без автообновления"));
    m_liveMark->setToolTip(
        live ? QStringLiteral("Изменения с других рабочих мест появляются в списке сами.")
             : QStringLiteral("Изменения с других рабочих мест сейчас не приходят сами: "
                              "обновите список клавишей F5. Связь восстановится сама."));
}

// Only stores the query and the flag; nothing is reloaded until fillList is called with filtered
// set.
void TMainForm::setFilter(const TripList::Query &query, bool applied)
{
    m_filter = query;
    m_filterApplied = applied;
}

void TMainForm::fillList(bool filtered)
{
    if (!m_db)
        return;
    // The filter counts only when requested, applied and not empty. Example: fillList(true) with
    // an applied filter whose condition is empty loads every trip and shows "Фильтр не задан".
    const bool useFilter = filtered && m_filterApplied && !m_filter.condition.isEmpty();
    // The current trip is taken before the reload so it can be made current again if it is still
    // listed.
    const int remembered = currentTripId();

    m_view->setUpdatesEnabled(false);
    // Drawing resumes also when the engine fails halfway.
    const auto resume = qScopeGuard([this] { m_view->setUpdatesEnabled(true); });
    // Dropping the sort makes the shown order match the source order; CreateBtnClick relies on
    // this.
    m_view->dropSort();
    m_model->setRows(TripList::load(*m_db, useFilter ? m_filter : TripList::unfiltered()));
    m_listFiltered = useFilter;
    if (remembered > 0) {
        const int row = m_model->rowOfTrip(remembered);
        if (row >= 0)
            m_view->makeCurrent(row);
    }
    showFilterState(useFilter, m_model->rowCount());
    m_view->fitColumns();

    m_panels[0]->setText(
        QStringLiteral("Всего активных рейсов: %1").arg(TripList::activeTripCount(*m_db)));
    // The panel's own width, unless the count needs more: a cut-off count is a wrong one.
    m_panels[0]->setFixedWidth(std::max(kActivePanelWidth, m_panels[0]->sizeHint().width()));
}

void TMainForm::recountCurrentTrip()
{
    const int id = currentTripId();
    if (id > 0 && m_db)
        m_model->setCounts(id, TripList::counts(*m_db, id));
}

int TMainForm::currentTripId() const
{
    const int row = m_view->currentSourceRow();
    // Maps the view's row through to the source row; 0 means no current trip.
    return row >= 0 ? m_model->row(row).id : 0;
}

QList<int> TMainForm::selectedTripIds() const
{
    QList<int> ids;
    const QList<int> rows = m_view->selectedSourceRows();
    ids.reserve(rows.size());
    for (int r : rows)
        ids.append(m_model->row(r).id);
    return ids;
}

void TMainForm::CreateBtnClick()
{
    if (!m_way)
        return;
    m_way->openNew();
    m_way->exec();
    // The new trip is the last one of the unfiltered list.
    fillList(false);
    // The refill dropped any sort, so the last source row is the last row shown.
    if (const int rows = m_model->rowCount(); rows > 0)
        m_view->makeCurrent(rows - 1, QAbstractItemView::PositionAtCenter);
}

void TMainForm::EditBtnClick()
{
    const int id = currentTripId();
    if (id <= 0 || !m_way)
        return;
    m_way->openExisting(id);
    m_way->exec();
    // Only the current trip's counts are reread, not the whole list, after the editor closes.
    recountCurrentTrip();
}

void TMainForm::WayGridDblClick(const QModelIndex &index)
{
    // A double click on empty space gives an invalid index and does nothing. A valid one goes
    // through the EditBtn command, the same as Enter.
    if (index.isValid())
        command(QStringLiteral("EditBtn"))->trigger();
}

void TMainForm::WayGridContextMenu(const QPoint &globalPos)
{
    m_listMenu->popup(globalPos);
}

void TMainForm::DeleteBtnClick()
{
    const int id = currentTripId();
    if (id <= 0 || !m_db)
        return;
    if (!Prompt::instance().question(this, QStringLiteral("Подтверждение удаления"),
                                     QStringLiteral("Вы действительно хотите удалить рейс?")))
        return;
    // The trip shown below the deleted one becomes current, so the next Ctrl+Del or
    // Enter has a trip to act on; after the last one, the new last one.
    const int following = m_view->shownTripAfter(m_view->currentIndex().row());
    TripList::deleteTrip(*m_db, id);
    // The refill keeps the filter in force; the deleted trip is gone from it.
    RefreshBtnClick();
    // following is 0 when no trip was shown below the deleted one; that trip may also have left
    // the list during the refill.
    const int row = following > 0 ? m_model->rowOfTrip(following) : -1;
    if (row >= 0)
        m_view->makeCurrent(row);
    else if (m_model->rowCount() > 0)
        m_view->makeCurrent(m_model->rowCount() - 1);
}

void TMainForm::ExitBtnClick()
{
    close();
}

void TMainForm::RefreshBtnClick()
{
    fillList(m_filterApplied);
}

namespace {

// Beside the program after a build, in the shared folder after installation. A missing
// manual is the viewer's business; the program says nothing.
void openManual(const QString &name)
{
    // Lets a closing menu finish drawing before the viewer starts.
    QApplication::processEvents();
    QString path = Location::findDataFile(name);
    if (path.isEmpty())
        path = Location::programDir() + u'/' + name;
    Prompt::instance().openFile(path);
}

} // namespace

void TMainForm::ManualPdfBtnClick()
{
    openManual(QString::fromUtf16(Location::kManualPdf));
}

void TMainForm::ManualDocBtnClick()
{
    openManual(QString::fromUtf16(Location::kManualDoc));
}

void TMainForm::AboutBtnClick()
{
    if (m_about)
        m_about->exec();
}

// The trip reports read the current row's trip, and do nothing while no row is selected.
void TMainForm::WayReportBtnClick()
{
    const int id = currentTripId();
    // A current row alone is not enough, since the current row can be unselected; at least one
    // selected row is needed too.
    if (!m_db || id <= 0 || selectedTripIds().isEmpty())
        return;
    ReportOutput::run(this, [this, id](const Reports::Progress &) {
        return Reports::boardingList(*m_db, id);
    });
}

void TMainForm::ControlListExportBtnClick()
{
    const int id = currentTripId();
    if (!m_db || id <= 0 || selectedTripIds().isEmpty())
        return;
    // Read afresh for every report, before anything is built.
    const ListFile::Result stops = ListFile::read(ListFile::find(QStringLiteral("Остановки.txt")));
    if (!stops.ok()) {
        Prompt::instance().error(this, QStringLiteral("Ошибка"), stops.error);
        return;
    }
    ReportOutput::run(this, [this, id, &stops](const Reports::Progress &) {
        return Reports::controlList(*m_db, id, stops.lines);
    });
}

void TMainForm::ReportToExcelBtnClick()
{
    const QList<int> ids = selectedTripIds();
    if (!m_db || ids.isEmpty())
        return;
    QApplication::processEvents(); // the menu closes before the report starts
    QList<int> skipped;
    // The lambda stores the trips the report left out in skipped, which is read once run returns.
    // An empty written means no report was produced, and then no warning is shown.
    const QString written = ReportOutput::run(this, [&](const Reports::Progress &progress) {
        Reports::SummaryResult r = Reports::summaryReport(
            *m_db, ids, [this] { return m_before->text(); },
            [this] { return m_assurance->text(); }, progress);
        skipped = r.skipped;
        return std::move(r.sheet);
    });
    if (!written.isEmpty() && !skipped.isEmpty()) {
        QStringList numbers;
        for (int id : std::as_const(skipped))
            numbers << QString::number(id);
        Prompt::instance().warning(
            this, QStringLiteral("Сообщение"),
            QStringLiteral("Не вошли в отчет рейсы № %1: у них удалены транспортное средство, тип "
                           "транспорта или водитель (или сам рейс). Укажите их в рейсе и повторите "
                           "отчет.")
                .arg(numbers.join(QStringLiteral(", "))));
    }
}

void TMainForm::VedomBtnClick()
{
    const int id = currentTripId();
    if (!m_db || id <= 0 || selectedTripIds().isEmpty())
        return;
    ReportOutput::run(this, [this, id](const Reports::Progress &) {
        // The statement is built for the signed-in user and dated today.
        return Reports::tripStatement(*m_db, id, m_user.id, QDate::currentDate());
    });
}

void TMainForm::DayReportBtnClick()
{
    if (m_dayReport)
        m_dayReport->exec();
}

void TMainForm::setFiscalRegister(Fiscal::Register *reg)
{
    m_fiscal = reg;
    // Both shift forms get the same register, which is null when none is set up.
    m_openShift->setFiscalRegister(reg);
    m_shiftReport->setFiscalRegister(reg);
}

void TMainForm::OpenShiftBtnClick()
{
    if (!m_db)
        return;
    // Receipts still waiting go to the register before its shift changes.
    settleReceipts();
    m_openShift->prepare(m_user.id, m_user.name);
    m_openShift->exec();
}

void TMainForm::XReportBtnClick()
{
    if (!m_db)
        return;
    m_shiftReport->prepare(Shifts::Report::X, m_user.id, m_user.name);
    m_shiftReport->exec();
}

void TMainForm::CloseShiftBtnClick()
{
    if (!m_db)
        return;
    // Settled before the Z-report for the same reason as when opening a shift.
    settleReceipts();
    m_shiftReport->prepare(Shifts::Report::Z, m_user.id, m_user.name);
    m_shiftReport->exec();
}

void TMainForm::setServiceTicketForm(TServiceTicketForm *service)
{
    m_serviceTicket = service;
    if (m_serviceTicket && m_printTicket)
        m_serviceTicket->setPreview(m_printTicket);
}

void TMainForm::OutpayBtnClick()
{
    const int id = currentTripId();
    if (id <= 0 || !m_outpay)
        return;
    m_outpay->openFor(id);
}

void TMainForm::ServiceTicketBtnClick()
{
    if (m_serviceTicket)
        m_serviceTicket->exec();
}

// textEdited fires only on user input, not on setText, so saveFee putting the stored value back
// does not start another save.
void TMainForm::AssuranceBtnChange(const QString &text)
{
    saveFee(m_assurance, QString::fromUtf16(Fees::kInsurance), text,
            QStringLiteral("Страховой сбор не сохранён"));
}

void TMainForm::BeforeBtnChange(const QString &text)
{
    saveFee(m_before, QString::fromUtf16(Fees::kAdvance), text,
            QStringLiteral("Сбор за предварительную продажу не сохранён"));
}

// Saves on every keystroke. On success the new text is cached; otherwise the field is reset to the
// value in the database and the reason is shown. A false return from write means the key's row is
// missing.
void TMainForm::saveFee(QLineEdit *field, const QString &key, const QString &text,
                        const QString &notSaved)
{
    if (!m_db)
        return;
    QString reason;
    try {
        if (Fees::write(*m_db, key, text)) {
            m_storedFees.insert(key, text);
            return;
        }
        reason = QStringLiteral("в базе данных нет строки константы '%1', сбор некуда "
                                "записать. Обратитесь к администратору.")
                     .arg(key);
    } catch (const DbError &e) {
        reason = errorMessage(e);
    }
    // A fee that looks saved but is not would be lost: the box shows what the database
    // holds (the last value read when the database cannot be read either).
    try {
        // If this read fails as well, the cache keeps the last value read, and the field shows
        // that.
        m_storedFees.insert(key, Fees::read(*m_db, key));
    } catch (const DbError &) {
    }
    field->setText(m_storedFees.value(key));
    Prompt::instance().error(this, QStringLiteral("Ошибка"),
                             QStringLiteral("%1: %2\nВ поле показано значение, которое хранится "
                                            "в базе данных.")
                                 .arg(notSaved, reason));
}

void TMainForm::setAdministrationForms(TUserManagerForm *users, TStatusManagerForm *statuses,
                                       TDataBasePathForm *location)
{
    m_userManager = users;
    m_statusManager = statuses;
    m_dataBasePath = location;
}

void TMainForm::UserManagerBtnClick()
{
    if (m_userManager)
        m_userManager->exec();
}

void TMainForm::StatusManagerBtnClick()
{
    if (m_statusManager)
        m_statusManager->exec();
}

void TMainForm::DataBasePathBtnClick()
{
    // The list keeps the former database's rows until its next refill.
    if (m_dataBasePath && m_dataBasePath->exec() == QDialog::Accepted && m_about && m_db)
        m_about->setDatabaseLocation(m_db->displayLocation());
}

void TMainForm::CompactBtnClick()
{
    if (!m_db)
        return;
    // The cursor is restored on both paths before any message, so the error box does not show a
    // wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Compaction::run(*m_db);
        QApplication::restoreOverrideCursor();
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        Prompt::instance().error(this, QStringLiteral("Ошибка"), e.message());
    }
}

void TMainForm::FilterBtnClick()
{
    if (!m_filterForm || !m_db)
        return;
    m_filterForm->reloadLists();
    m_filterForm->exec();
    // The form's flag is taken as it stands: cleared by "Отмена" and left unchanged by the close
    // box.
    m_filterApplied = m_filterForm->isApplied();
    // When not applied, the list is not refilled; the next refill then leaves the filter out.
    if (!m_filterApplied)
        return;
    // The query is built for the database's SQL dialect from the form's criteria, and stays in use
    // until the next application.
    m_filter = TripFilter::build(m_db->dialect(), m_filterForm->criteria());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    fillList(true);
}

void TMainForm::ClearFilterBtnClick()
{
    m_filterApplied = false;
    // The form's flag is cleared too, so a later close-box exit from the form does not bring the
    // filter back.
    if (m_filterForm)
        m_filterForm->setApplied(false);
    fillList(false);
}

void TMainForm::FindBtnClick()
{
    // show, raise and activate bring an already open dialog to the front and give it focus.
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

void TMainForm::FindDialogFind()
{
    const QAbstractItemModel *shown = m_view->model();
    // The search runs over the view's own model, so rows follow the order on screen; each cell is
    // read as its display text.
    const TableSearch::Table table{shown->rowCount(), shown->columnCount(), [shown](int r, int c) {
                                       return shown->index(r, c).data().toString();
                                   }};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // m_search remembers where the last hit was, so each call continues from there in the chosen
    // direction.
    const TableSearch::Cell hit = m_search.next(table, m_find->text(), m_find->options());
    QApplication::restoreOverrideCursor();
    if (!hit.isValid()) {
        // The message is parented to the find dialog so it appears over it and not behind it.
        Prompt::instance().message(m_find, QStringLiteral("Поиск завершен."));
        return;
    }
    const QModelIndex index = shown->index(hit.row, hit.column);
    // The hit's whole row is selected and its cell becomes current, then it is scrolled into view.
    m_view->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->revealCell(index);
}
