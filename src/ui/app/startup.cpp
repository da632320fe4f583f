#include "startup.h"

#include "app/connect.h"
#include "app/location.h"
#include "common/listfile.h"
#include "auth/tloginform.h"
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
#include "register/tmainform.h"

#include <QAction>
#include "taboutform.h"

Startup::Startup() = default;

Startup::~Startup()
{
    // Windows go before the connection they use. The about box is a child of the main
    // window, so it goes first: the main window would delete it a second time.
    m_login.reset();
    m_about.reset();
    // Children of the main window as well; editors go before the managers using them.
    m_driverEdit.reset();
    m_expenseEdit.reset();
    m_expensesManager.reset();
    m_clientEdit.reset();
    m_clientManager.reset();
    m_timeTableEdit.reset();
    m_timeTable.reset();
    m_workerEdit.reset();
    m_workerManager.reset();
    m_tcManager.reset();
    m_autoTypeEdit.reset();
    m_sellPlaceManager.reset();
    m_main.reset();
}

int Startup::prepare(const QString &programDir, const QString &userDataDir)
{
    const QString caption = QStringLiteral("Ошибка");
    const Location::Result found = Location::find(programDir, userDataDir);
    if (found.kind != Location::Result::Found) {
        Prompt::instance().error(nullptr, caption, found.message);
        return found.exitCode();
    }
    try {
        m_db = openRovanexDatabase(found.path);
    } catch (const DbError &e) {
        Prompt::instance().error(nullptr, caption,
                                 e.message() + QStringLiteral("\nПрограмма будет закрыта."));
        return 1;
    }
    m_path = found.path;
    createWindows();
    return 0;
}

void Startup::createWindows()
{
    // The system's order: login window, main window, then every other window.
    m_login = std::make_unique<TLoginForm>();
    m_main = std::make_unique<TMainForm>();
    m_main->setDatabase(m_db.get());
    m_about = std::make_unique<TAboutForm>(m_main.get());
    m_about->setDatabaseLocation(m_db->displayLocation());
    m_main->setAboutForm(m_about.get());
    QWidget *owner = m_main.get();
    m_sellPlaceManager = std::make_unique<TSellPlaceManagerForm>(owner);
    m_autoTypeEdit = std::make_unique<TAutoTypeEditForm>(owner);
    m_tcManager = std::make_unique<TTCManagerForm>(owner);
    m_workerManager = std::make_unique<TWorkerManagerForm>(owner);
    m_workerEdit = std::make_unique<TWorkerEditForm>(owner);
    m_timeTable = std::make_unique<TTimeTableForm>(owner);
    m_timeTableEdit = std::make_unique<TTimeTableEditForm>(owner);
    m_clientManager = std::make_unique<TClientManagerForm>(owner);
    m_clientEdit = std::make_unique<TClientEditForm>(owner);
    m_driverEdit = std::make_unique<TDriverEditForm>(owner);
    m_expensesManager = std::make_unique<TExpensesManagerForm>(owner);
    m_expenseEdit = std::make_unique<TExpenseEditForm>(owner);
    connectEditors();
    m_login->setup(m_db.get(), m_main.get(), m_about.get());

    // Windows that offer a list file's entries read it when they are created; a file
    // that could not be read is reported once here, and its list stays empty.
    const QStringList listProblems = ListFile::takeProblems();
    if (!listProblems.isEmpty())
        Prompt::instance().error(nullptr, QStringLiteral("Ошибка"),
                                 listProblems.join(QStringLiteral("\n\n")));
}

void Startup::connectEditors()
{
    Database *db = m_db.get();
    for (RefManagerForm *m : std::initializer_list<RefManagerForm *>{
             m_sellPlaceManager.get(), m_tcManager.get(), m_workerManager.get(), m_timeTable.get(),
             m_clientManager.get(), m_expensesManager.get()})
        m->setDatabase(db);
    for (RefEditForm *e : std::initializer_list<RefEditForm *>{
             m_autoTypeEdit.get(), m_workerEdit.get(), m_timeTableEdit.get(), m_clientEdit.get(),
             m_driverEdit.get(), m_expenseEdit.get()})
        e->setDatabase(db);
    m_tcManager->setEditor(m_autoTypeEdit.get());
    m_workerManager->setEditor(m_workerEdit.get());
    m_workerEdit->setDriverEditor(m_driverEdit.get());
    m_timeTable->setEditor(m_timeTableEdit.get());
    m_clientManager->setEditor(m_clientEdit.get());
    m_expensesManager->setEditor(m_expenseEdit.get());

    // The menu "Редакторы" opens the managers modally; a command a permission key
    // removed is never triggered.
    const std::pair<const char *, QDialog *> managers[] = {
        {"TimeTableManagerBtn", m_timeTable.get()},
        {"WorkerManagerBtn", m_workerManager.get()},
        {"TCManagerBtn", m_tcManager.get()},
        {"ClientManagerBtn", m_clientManager.get()},
        {"SellPlaceManagerBtn", m_sellPlaceManager.get()},
        {"ExpensesManagerBtn", m_expensesManager.get()},
    };
    for (const auto &[command, window] : managers)
        QObject::connect(m_main->command(QString::fromLatin1(command)), &QAction::triggered, window,
                         [window] { window->exec(); });
}

void Startup::showLogin() { m_login->show(); }
