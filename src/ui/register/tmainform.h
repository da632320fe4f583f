#pragma once
// The trip register: menus, toolbar, the trip list and the status bar. It owns the
// commands that permission keys remove, and the two fee fields every reader uses.

#include "auth/login.h"
#include "fiscal/ticketreceipts.h"
#include "register/tablesearch.h"
#include "register/triplist.h"

#include <QHash>
#include <QMainWindow>
#include <QSet>

class ChangeWatcher;
class Database;
class TAboutForm;
class TDataBasePathForm;
class TFilterForm;
class TFindDialog;
class TStatusManagerForm;
class TUserManagerForm;
class TDayReportFormBtn;
class TWayForm;
class TOutpayForm;
class TPrintTicketForm;
class TServiceTicketForm;
class TOpenShiftForm;
class TShiftReportForm;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class TripListModel;
class TripListView;
namespace Fiscal {
class Register;
}

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // The run's database; not owned.
    void setDatabase(Database *db);
    Database *database() const { return m_db; }

    // The about box, opened from "О программе"; not owned.
    void setAboutForm(TAboutForm *about) { m_about = about; }
    // Administration ("Управление") and the trip filter; not owned.
    void setAdministrationForms(TUserManagerForm *users, TStatusManagerForm *statuses,
                                TDataBasePathForm *location);
    void setFilterForm(TFilterForm *filter) { m_filterForm = filter; }
    // The find dialog of the list, made with this window.
    TFindDialog *findDialog() const { return m_find; }

    // The shift report, opened from "Отчет по смене..."; not owned.
    void setDayReportForm(TDayReportFormBtn *form) { m_dayReport = form; }
    // The trip editor, opened by "Создать...", "Редактировать", Enter and a double click;
    // not owned.
    // The trip editor; it follows the same changes as the list.
    void setWayForm(TWayForm *way);
    TWayForm *wayForm() const { return m_way; }

    // The receipt step of a ticket return, run once the return is written: the refund
    // receipt («возврат прихода») for the amount paid back, printed on the receipt
    // printer. It never stops a return: a receipt the register does not take is kept
    // pending, shown beside the status bar and issued at the next chance.
    void GoReturnTicket(const Fiscal::ReturnedTicket &returned) noexcept;
    // Issues the pending receipts now and shows how many still wait.
    void settleReceipts();
    QLabel *receiptMark() const { return m_receiptMark; }
    // The trip expenses ("Расходы") and the service ticket ("Печать произвольного
    // билета"); not owned.
    void setOutpayForm(TOutpayForm *outpay) { m_outpay = outpay; }
    void setServiceTicketForm(TServiceTicketForm *service);
    // The cash shift windows ("Открыть смену...", "Печать Х-отчета (без гашения)",
    // "Закрыть смену..."), made with this window.
    TOpenShiftForm *openShiftForm() const { return m_openShift; }
    TShiftReportForm *shiftReportForm() const { return m_shiftReport; }
    // The workstation's fiscal register, or null when it has none; not owned. The shift
    // commands open and close its shift and print X and Z reports on it.
    void setFiscalRegister(Fiscal::Register *reg);
    Fiscal::Register *fiscalRegister() const { return m_fiscal; }
    // The ticket preview, made when this window is first shown; owned by this window.
    TPrintTicketForm *printTicketForm() const { return m_printTicket; }

    // Login (removes what the status denies; applied once) and the signed-in user.
    void applyPermissions(const QSet<QString> &deniedKeys);
    // Whether the status denies a key; the trip editor asks for GoToArchive and OutpayEditor.
    bool isDenied(const QString &key) const { return m_denied.contains(key); }
    void setSignedInUser(const SignedInUser &user);
    const SignedInUser &signedInUser() const { return m_user; }

    // A command by its object name ("CreateBtn", "DeleteBtn", ...), also the ones that
    // are in no menu of this window (the trip editor's context commands).
    QAction *command(const QString &name) const;
    const QList<QAction *> &commands() const { return m_commands; }
    // Whether a permission key removed the command from this window.
    bool isRemoved(const QAction *action) const { return m_removed.contains(action); }

    // Refills the list; with the filter query when asked and a filter is applied.
    void fillList(bool filtered = false);
    // Recounts "Занято" and "Продано" of the current row only (after a trip was edited).
    void recountCurrentTrip();
    // Trip number of the current row, 0 when there is none.
    int currentTripId() const;
    // Trip numbers of the selected rows, top to bottom.
    QList<int> selectedTripIds() const;

    // The fee fields (AssuranceBtn, BeforeBtn).
    QLineEdit *assuranceField() const { return m_assurance; }
    QLineEdit *beforeField() const { return m_before; }

    // The filter set by the trip filter dialog; "Обновить" uses it while applied.
    void setFilter(const TripList::Query &query, bool applied);
    bool isFilterApplied() const { return m_filterApplied; }

    TripListView *tripList() const { return m_view; }
    TripListModel *tripModel() const { return m_model; }
    QToolBar *toolBar() const { return m_toolBar; }
    QMenu *listMenu() const { return m_listMenu; }
    // Status bar panels 0 to 4 (panel 2's text; its picture is filterPicture()).
    QLabel *statusPanel(int index) const { return m_panels.value(index); }
    QLabel *filterPicture() const { return m_filterPicture; }
    // Other workstations' changes reach the list by themselves while this is live; the
    // quiet mark beside the status bar shows when they do not (F5 still works).
    ChangeWatcher *changeWatcher() const { return m_watcher; }
    QLabel *liveMark() const { return m_liveMark; }

protected:
    void showEvent(QShowEvent *event) override;
    QMenu *createPopupMenu() override;

private:
    void createCommands();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    QAction *addCommand(const QString &name, const QString &caption,
                        const QList<QKeySequence> &shortcuts = {});
    QAction *addFeeField(QMenu *menu, const QString &itemName, const QString &fieldName,
                         QLineEdit **field);
    QMenu *addSubmenu(QMenu *parent, const QString &name, const QString &title);
    void removeCommand(QAction *action);
    void removeSubmenu(QMenu *menu);
    void showFilterState(bool filtered, int listed);
    void startWatching();
    void applyTripChanges(const QList<int> &tripIds);
    void showLive(bool live);

    // Handlers.
    void CreateBtnClick();
    void EditBtnClick();
    void DeleteBtnClick();
    void ExitBtnClick();
    void RefreshBtnClick();
    void ManualPdfBtnClick();
    void ManualDocBtnClick();
    void AboutBtnClick();
    void OutpayBtnClick();
    void ServiceTicketBtnClick();
    void UserManagerBtnClick();
    void StatusManagerBtnClick();
    void DataBasePathBtnClick();
    void CompactBtnClick();
    void FilterBtnClick();
    void ClearFilterBtnClick();
    void FindBtnClick();
    void FindDialogFind();
    void AssuranceBtnChange(const QString &text);
    void BeforeBtnChange(const QString &text);
    void WayReportBtnClick();
    void ControlListExportBtnClick();
    void ReportToExcelBtnClick();
    void VedomBtnClick();
    void DayReportBtnClick();
    void OpenShiftBtnClick();
    void CloseShiftBtnClick();
    void XReportBtnClick();
    void saveFee(QLineEdit *field, const QString &key, const QString &text,
                 const QString &notSaved);
    void WayGridDblClick(const QModelIndex &index);
    void WayGridContextMenu(const QPoint &globalPos);

    Database *m_db = nullptr;
    TAboutForm *m_about = nullptr;
    TUserManagerForm *m_userManager = nullptr;
    TStatusManagerForm *m_statusManager = nullptr;
    TDataBasePathForm *m_dataBasePath = nullptr;
    TFilterForm *m_filterForm = nullptr;
    TFindDialog *m_find = nullptr;
    TableSearch::Search m_search;
    TDayReportFormBtn *m_dayReport = nullptr;
    TWayForm *m_way = nullptr;
    TOutpayForm *m_outpay = nullptr;
    TServiceTicketForm *m_serviceTicket = nullptr;
    TPrintTicketForm *m_printTicket = nullptr;
    TOpenShiftForm *m_openShift = nullptr;
    TShiftReportForm *m_shiftReport = nullptr;
    Fiscal::Register *m_fiscal = nullptr;
    SignedInUser m_user;
    QList<QAction *> m_commands;
    QHash<QString, QAction *> m_byName;
    QSet<const QAction *> m_removed;
    QSet<QString> m_denied;
    QHash<QString, QMenu *> m_menus;
    QAction *m_adminSeparator = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_listMenu = nullptr;
    QLineEdit *m_assurance = nullptr;
    QLineEdit *m_before = nullptr;
    TripListModel *m_model = nullptr;
    TripListView *m_view = nullptr;
    QList<QLabel *> m_panels;
    QLabel *m_filterPicture = nullptr;
    TripList::Query m_filter;
    bool m_filterApplied = false;
    bool m_listFiltered = false; // what the shown list was loaded with
    ChangeWatcher *m_watcher = nullptr;
    QLabel *m_liveMark = nullptr;
    QLabel *m_receiptMark = nullptr;
    void showWaitingReceipts();
    bool m_shownOnce = false;
    QHash<QString, QString> m_storedFees; // by key: the fee as last read or written
};
