#pragma once
// Start-up: find and open the database, create every window once in the system's
// order, and hand over to the login window.

#include "waitnotice.h"

#include <QString>
#include <memory>

class Database;
class TLoginForm;
class TMainForm;
class TAboutForm;
class TDayReportFormBtn;
class TWayForm;
class TCLTInfoForm;
class TClientSearchForm;
class TOutpayForm;
class TServiceTicketForm;
class TWaysBrowseForm;
class TUserManagerForm;
class TUserEditForm;
class TDataBasePathForm;
class TFilterForm;
class TStatusManagerForm;
class TStatusEditForm;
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
    TDayReportFormBtn *dayReportForm() const { return m_dayReport; }
    WaitNotice &waitNotice() { return m_waitNotice; }
    TWayForm *wayForm() const { return m_way.get(); }
    // The dialogs around a sale; children of the main window, which deletes them.
    TWaysBrowseForm *waysBrowseForm() const { return m_waysBrowse; }
    TClientSearchForm *clientSearchForm() const { return m_clientSearch; }
    TOutpayForm *outpayForm() const { return m_outpay; }
    TCLTInfoForm *cltInfoForm() const { return m_cltInfo; }
    TServiceTicketForm *serviceTicketForm() const { return m_serviceTicket; }
    TUserManagerForm *userManagerForm() const { return m_userManager; }
    TUserEditForm *userEditForm() const { return m_userEdit; }
    TDataBasePathForm *dataBasePathForm() const { return m_dataBasePath; }
    TFilterForm *filterForm() const { return m_filter; }
    TStatusManagerForm *statusManagerForm() const { return m_statusManager; }
    TStatusEditForm *statusEditForm() const { return m_statusEdit; }
    // The reference-data managers; children of the main window as well.
    TTimeTableForm *timeTableForm() const { return m_timeTable; }
    TWorkerManagerForm *workerManagerForm() const { return m_workerManager; }
    TTCManagerForm *tcManagerForm() const { return m_tcManager; }
    TSellPlaceManagerForm *sellPlaceManagerForm() const { return m_sellPlaceManager; }
    TClientManagerForm *clientManagerForm() const { return m_clientManager; }
    TExpensesManagerForm *expensesManagerForm() const { return m_expensesManager; }

private:
    void createWindows();
    void connectReferenceData();

    WaitNotice m_waitNotice;
    QString m_path;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<TLoginForm> m_login;
    std::unique_ptr<TMainForm> m_main;
    std::unique_ptr<TAboutForm> m_about;
    TDayReportFormBtn *m_dayReport = nullptr;
    std::unique_ptr<TWayForm> m_way;
    TWaysBrowseForm *m_waysBrowse = nullptr;
    TClientSearchForm *m_clientSearch = nullptr;
    TOutpayForm *m_outpay = nullptr;
    TCLTInfoForm *m_cltInfo = nullptr;
    TServiceTicketForm *m_serviceTicket = nullptr;
    QString m_programDir;
    TUserManagerForm *m_userManager = nullptr;
    TUserEditForm *m_userEdit = nullptr;
    TDataBasePathForm *m_dataBasePath = nullptr;
    TFilterForm *m_filter = nullptr;
    TStatusManagerForm *m_statusManager = nullptr;
    TStatusEditForm *m_statusEdit = nullptr;
    TSellPlaceManagerForm *m_sellPlaceManager = nullptr;
    TAutoTypeEditForm *m_autoTypeEdit = nullptr;
    TTCManagerForm *m_tcManager = nullptr;
    TWorkerManagerForm *m_workerManager = nullptr;
    TWorkerEditForm *m_workerEdit = nullptr;
    TTimeTableForm *m_timeTable = nullptr;
    TTimeTableEditForm *m_timeTableEdit = nullptr;
    TClientManagerForm *m_clientManager = nullptr;
    TClientEditForm *m_clientEdit = nullptr;
    TDriverEditForm *m_driverEdit = nullptr;
    TExpensesManagerForm *m_expensesManager = nullptr;
    TExpenseEditForm *m_expenseEdit = nullptr;
};
