/*
 * Start-up for one run. prepare() finds the database location, opens the database and builds every
 * window once. showLogin() may only be called after prepare() returned 0. The main window and the
 * login window are held by the Startup object. Most other windows are children of the main window
 * and are held here as plain pointers. Each window is wired to the single Database and to the
 * windows it calls. The destructor unregisters the wait observer and then releases the windows
 * before the database member goes.
 */
#include "startup.h"

#include "app/connect.h"
#include "app/errormessage.h"
#include "app/location.h"
#include "common/listfile.h"
#include "auth/tloginform.h"
#include "auth/tstatuseditform.h"
#include "auth/tstatusmanagerform.h"
#include "auth/tusereditform.h"
#include "auth/tusermanagerform.h"
#include "db/database.h"
#include "db/dberror.h"
#include "prompt.h"
#include "refdata/tautotypeeditform.h"
#include "refdata/tclienteditform.h"
#include "refdata/tclientmanagerform.h"
#include "refdata/tdrivereditform.h"
#include "refdata/texpenseeditform.h"
#include "refdata/texpensesmanagerform.h"
#include "refdata/tsellplacemanagerform.h"
#include "refdata/ttcmanagerform.h"
#include "refdata/ttimetableeditform.h"
#include "refdata/ttimetableform.h"
#include "refdata/tworkereditform.h"
#include "refdata/tworkermanagerform.h"
#include "register/tfilterform.h"
#include "register/tmainform.h"
#include "reports/tdayreportformbtn.h"
#include "sale/twayform.h"
#include "sale/tclientsearchform.h"
#include "sale/tcltinfoform.h"
#include "sale/toutpayform.h"
#include "sale/tserviceticketform.h"
#include "sale/twaysbrowseform.h"
#include "taboutform.h"
#include "tdatabasepathform.h"

#include <QAction>

Startup::Startup()
{
    // From the first statement on, start-up included, a wait for another workstation shows.
    Database::setWaitObserver(&m_waitNotice);
}

Startup::~Startup()
{
    // The database layer is told to stop calling m_waitNotice before the members, and the database
    // with them, are destroyed.
    Database::setWaitObserver(nullptr);
    // Windows go before the connection they use. The about box is a child of the main
    // window, so it goes first: the main window would delete it a second time.
    m_login.reset();
    // m_way is also a child of the main window but is held here as well, so it is deleted here
    // first; deleting it removes it from the main window's children.
    m_way.reset();
    m_about.reset();
    m_main.reset();
}

int Startup::prepare(const QString &programDir, const QString &userDataDir)
{
    const QString caption = QStringLiteral("Ошибка");
    const Location::Result found = Location::find(programDir, userDataDir);
    // When the location is not found, its own message and exit code are used, and no database or
    // window is created.
    if (found.kind != Location::Result::Found) {
        Prompt::instance().error(nullptr, caption, found.message);
        return found.exitCode();
    }
    try {
        // Opening can throw DbError; the message then says that the program will close, and
        // prepare() returns 1.
        m_db = openRovanexDatabase(found.path);
    } catch (const DbError &e) {
        Prompt::instance().error(nullptr, caption,
                                 errorMessage(e) + QStringLiteral("\nПрограмма будет закрыта."));
        return 1;
    }
    // The path and the program folder are stored only after the database opened.
    m_path = found.path;
    m_programDir = programDir;
    createWindows();
    return 0;
}

void Startup::createWindows()
{
    // The system's order: login window, main window, then every other window. The
    // windows after the main window are its children, and it deletes them.
    m_login = std::make_unique<TLoginForm>();
    m_main = std::make_unique<TMainForm>();
    // The forms created below take the database pointer from m_db, which prepare() has already
    // set; a null m_db would crash them here.
    m_main->setDatabase(m_db.get());
    QWidget *owner = m_main.get();
    m_sellPlaceManager = new TSellPlaceManagerForm(owner);
    m_autoTypeEdit = new TAutoTypeEditForm(owner);
    m_tcManager = new TTCManagerForm(owner);
    m_workerManager = new TWorkerManagerForm(owner);
    m_workerEdit = new TWorkerEditForm(owner);
    m_timeTable = new TTimeTableForm(owner);
    m_timeTableEdit = new TTimeTableEditForm(owner);
    m_clientManager = new TClientManagerForm(owner);
    m_clientEdit = new TClientEditForm(owner);
    m_userManager = new TUserManagerForm(owner);
    m_userEdit = new TUserEditForm(owner);
    // The user editor is set up before the manager that is given it, and the status pair below is
    // set up the same way.
    m_userEdit->setup(m_db.get());
    m_userManager->setup(m_db.get(), m_userEdit);
    m_dataBasePath = new TDataBasePathForm(owner);
    m_dataBasePath->setup(m_db.get(), m_programDir);
    // The sale window is parented to the main window and owned by a unique_ptr, which is why the
    // destructor resets it before the main window.
    m_way = std::make_unique<TWayForm>(owner);
    m_way->setDatabase(m_db.get());
    m_way->setMainForm(m_main.get());
    // The main window and the sale window each hold a pointer to the other.
    m_main->setWayForm(m_way.get());
    m_waysBrowse = new TWaysBrowseForm(owner);
    m_waysBrowse->setDatabase(m_db.get());
    m_filter = new TFilterForm(owner);
    m_filter->setup(m_db.get());
    m_main->setFilterForm(m_filter);
    m_driverEdit = new TDriverEditForm(owner);
    m_clientSearch = new TClientSearchForm(owner);
    m_clientSearch->setDatabase(m_db.get());
    m_about = std::make_unique<TAboutForm>(owner);
    // The about box only shows the location; it is set once here and not updated afterwards.
    m_about->setDatabaseLocation(m_db->displayLocation());
    m_main->setAboutForm(m_about.get());
    m_expensesManager = new TExpensesManagerForm(owner);
    m_expenseEdit = new TExpenseEditForm(owner);
    m_outpay = new TOutpayForm(owner);
    m_outpay->setDatabase(m_db.get());
    m_main->setOutpayForm(m_outpay);
    m_statusManager = new TStatusManagerForm(owner);
    m_statusEdit = new TStatusEditForm(owner);
    m_statusEdit->setup(m_db.get());
    m_statusManager->setup(m_db.get(), m_statusEdit);
    m_main->setAdministrationForms(m_userManager, m_statusManager, m_dataBasePath);
    // The shift report after the status editor, before the document dialog.
    m_dayReport = new TDayReportFormBtn(owner);
    m_dayReport->setup(m_db.get(), m_main.get());
    m_main->setDayReportForm(m_dayReport);
    m_cltInfo = new TCLTInfoForm(owner);
    m_cltInfo->setDatabase(m_db.get());
    m_serviceTicket = new TServiceTicketForm(owner);
    m_main->setServiceTicketForm(m_serviceTicket);
    m_way->setDocumentForms(m_cltInfo, m_clientSearch);
    m_way->setWaysBrowseForm(m_waysBrowse);
    m_way->setOutpayForm(m_outpay);
    connectReferenceData();
    // The login window is set up last, once the main window and the about box exist.
    m_login->setup(m_db.get(), m_main.get(), m_about.get());

    // Windows that offer a list file's entries read it when they are created; a file
    // that could not be read is reported once here, and its list stays empty.
    const QStringList listProblems = ListFile::takeProblems();
    if (!listProblems.isEmpty())
        Prompt::instance().error(nullptr, QStringLiteral("Ошибка"),
                                 listProblems.join(QStringLiteral("\n\n")));
}

void Startup::connectReferenceData()
{
    Database *db = m_db.get();
    // The same database is given to six managers and six editors; each editor is then attached to
    // the manager that opens it.
    for (RefManagerForm *m : std::initializer_list<RefManagerForm *>{
             m_sellPlaceManager, m_tcManager, m_workerManager, m_timeTable, m_clientManager,
             m_expensesManager})
        m->setDatabase(db);
    for (RefEditForm *e : std::initializer_list<RefEditForm *>{
             m_autoTypeEdit, m_workerEdit, m_timeTableEdit, m_clientEdit, m_driverEdit,
             m_expenseEdit})
        e->setDatabase(db);
    m_tcManager->setEditor(m_autoTypeEdit);
    m_workerManager->setEditor(m_workerEdit);
    // The driver editor is reached only through the worker editor, not through any manager.
    m_workerEdit->setDriverEditor(m_driverEdit);
    m_timeTable->setEditor(m_timeTableEdit);
    m_clientManager->setEditor(m_clientEdit);
    m_expensesManager->setEditor(m_expenseEdit);

    // The menu "Редакторы" opens the managers modally; a command a permission key
    // removed is never triggered.
    const std::pair<const char *, QDialog *> managers[] = {
        {"TimeTableManagerBtn", m_timeTable},
        {"WorkerManagerBtn", m_workerManager},
        {"TCManagerBtn", m_tcManager},
        {"ClientManagerBtn", m_clientManager},
        {"SellPlaceManagerBtn", m_sellPlaceManager},
        {"ExpensesManagerBtn", m_expensesManager},
    };
    // Each manager is the context of its connection, so the connection ends when the manager is
    // deleted; exec() makes it modal.
    for (const auto &[command, window] : managers)
        QObject::connect(m_main->command(QString::fromLatin1(command)), &QAction::triggered, window,
                         [window] { window->exec(); });
}

void Startup::showLogin() { m_login->show(); }
