#pragma once
// Start-up: find and open the database, create every window once in the system's
// order, and hand over to the login window.

#include <QString>
#include <memory>

class Database;
class TLoginForm;
class TMainForm;
class TAboutForm;
class TSellPlaceManagerForm;
class TAutoTypeEditForm;
class TTCManagerForm;
class TWorkerManagerForm;
class TWorkerEditForm;
class TTimeTableForm;
class TTimeTableEditForm;
class TClientManagerForm;
class TClientEditForm;
class TDriverEditForm;
class TExpensesManagerForm;
class TExpenseEditForm;

class Startup
{
public:
    Startup();
    ~Startup();

    // Finds and opens the database from the program's folder and the per-user data
    // folder, and creates the windows. On failure shows the message and returns the
    // exit code (non-zero); on success returns 0.
    int prepare(const QString &programDir, const QString &userDataDir);
    // Shows the login window (call after prepare() returned 0).
    void showLogin();

    Database *database() const { return m_db.get(); }
    QString databasePath() const { return m_path; }
    TLoginForm *loginForm() const { return m_login.get(); }
    TMainForm *mainForm() const { return m_main.get(); }
    TTimeTableForm *timeTableForm() const { return m_timeTable.get(); }
    TWorkerManagerForm *workerManagerForm() const { return m_workerManager.get(); }
    TTCManagerForm *tcManagerForm() const { return m_tcManager.get(); }
    TSellPlaceManagerForm *sellPlaceManagerForm() const { return m_sellPlaceManager.get(); }
    TClientManagerForm *clientManagerForm() const { return m_clientManager.get(); }
    TExpensesManagerForm *expensesManagerForm() const { return m_expensesManager.get(); }

private:
    void createWindows();
    void connectEditors();

    QString m_path;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<TLoginForm> m_login;
    std::unique_ptr<TMainForm> m_main;
    std::unique_ptr<TAboutForm> m_about;
    // Reference data (children of the main window).
    std::unique_ptr<TSellPlaceManagerForm> m_sellPlaceManager;
    std::unique_ptr<TAutoTypeEditForm> m_autoTypeEdit;
    std::unique_ptr<TTCManagerForm> m_tcManager;
    std::unique_ptr<TWorkerManagerForm> m_workerManager;
    std::unique_ptr<TWorkerEditForm> m_workerEdit;
    std::unique_ptr<TTimeTableForm> m_timeTable;
    std::unique_ptr<TTimeTableEditForm> m_timeTableEdit;
    std::unique_ptr<TClientManagerForm> m_clientManager;
    std::unique_ptr<TClientEditForm> m_clientEdit;
    std::unique_ptr<TDriverEditForm> m_driverEdit;
    std::unique_ptr<TExpensesManagerForm> m_expensesManager;
    std::unique_ptr<TExpenseEditForm> m_expenseEdit;
};
