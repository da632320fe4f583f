#include "startup.h"

#include "app/connect.h"
#include "app/location.h"
#include "common/listfile.h"
#include "auth/tloginform.h"
#include "db/database.h"
#include "db/dberror.h"
#include "prompt.h"
#include "register/tmainform.h"
#include "reports/tdayreportformbtn.h"
#include "sale/twayform.h"
#include "sale/tclientsearchform.h"
#include "sale/tcltinfoform.h"
#include "sale/toutpayform.h"
#include "sale/tserviceticketform.h"
#include "sale/twaysbrowseform.h"
#include "taboutform.h"

Startup::Startup() = default;

Startup::~Startup()
{
    // Windows go before the connection they use. The about box is a child of the main
    // window, so it goes first: the main window would delete it a second time.
    m_login.reset();
    m_way.reset();
    m_about.reset();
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
    m_way = std::make_unique<TWayForm>(m_main.get());
    m_way->setDatabase(m_db.get());
    m_way->setMainForm(m_main.get());
    m_main->setWayForm(m_way.get());
    m_login->setup(m_db.get(), m_main.get(), m_about.get());

    // In the system's order: the schedule browser after the trip editor, the VIP search
    // after the driver editor, the expenses after the expense kinds, then the document
    // dialog and the service ticket last.
    m_waysBrowse = new TWaysBrowseForm(m_main.get());
    m_waysBrowse->setDatabase(m_db.get());
    m_clientSearch = new TClientSearchForm(m_main.get());
    m_clientSearch->setDatabase(m_db.get());
    m_outpay = new TOutpayForm(m_main.get());
    m_outpay->setDatabase(m_db.get());
    m_main->setOutpayForm(m_outpay);
    // The shift report after the status editor, before the document dialog.
    m_dayReport = new TDayReportFormBtn(m_main.get());
    m_dayReport->setup(m_db.get(), m_main.get());
    m_main->setDayReportForm(m_dayReport);
    m_cltInfo = new TCLTInfoForm(m_main.get());
    m_cltInfo->setDatabase(m_db.get());
    m_serviceTicket = new TServiceTicketForm(m_main.get());
    m_main->setServiceTicketForm(m_serviceTicket);

    // Windows that offer a list file's entries read it when they are created; a file
    // that could not be read is reported once here, and its list stays empty.
    const QStringList listProblems = ListFile::takeProblems();
    if (!listProblems.isEmpty())
        Prompt::instance().error(nullptr, QStringLiteral("Ошибка"),
                                 listProblems.join(QStringLiteral("\n\n")));
}

void Startup::showLogin() { m_login->show(); }
