#pragma once
// The trip editor: the trip header and the seat grid. Created once and reused; every
// opening sets it up again. Every completed grid edit and every box click saves the
// whole trip and reloads its tickets (the core's commit, sale and return functions).
//
// The ticket commands of the documents, VIP lookup, preview, schedule browser and
// expenses windows enter through the public handlers below (CLTInfoBtnClick, GoPrint,
// VIPClientSearchBtnClick, OutpayBtnClick, WayTimeTableBrowseBtnClick); they are the
// stable hooks for those windows.
//
// While a trip is open, other workstations' changes to its tickets reach the grid by
// themselves (the main window's ChangeWatcher): rows the cashier has not touched follow
// the database, a marked row or the cell being edited is never overwritten, and a marked
// row whose place was taken elsewhere turns orange at once. The save still decides.

#include "sale/seatgrid.h"
#include "fiscal/ticketreceipts.h"
#include "sale/tripeditor.h"

#include <QDialog>
#include <QPointer>

class ChangeWatcher;
class Database;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTimeEdit;
class QTimer;
class SeatGridDelegate;
class SeatGridModel;
class TClientSearchForm;
class TCLTInfoForm;
class TMainForm;
class TOutpayForm;
class TWaysBrowseForm;
class TReturnTicketDetailsForm;
class TReturnTicketParamsForm;
class TSeatMapForm;

class TWayForm : public QDialog
{
    Q_OBJECT
public:
    explicit TWayForm(QWidget *parent = nullptr);
    ~TWayForm() override;

    void setDatabase(Database *db);
    Database *database() const { return m_db; }
    // The main window: signed-in user, permission keys and the context commands.
    void setMainForm(TMainForm *main);
    TMainForm *mainForm() const { return m_main; }
    // Where the stop list files are looked for; empty: beside the program.
    void setProgramDir(const QString &dir) { m_programDir = dir; }
    // The dialogs of the ticket commands; not owned. The ticket preview is the main
    // window's.
    void setDocumentForms(TCLTInfoForm *documents, TClientSearchForm *clientSearch);
    void setWaysBrowseForm(TWaysBrowseForm *browse) { m_waysBrowse = browse; }
    void setOutpayForm(TOutpayForm *outpay) { m_outpay = outpay; }
    // Where other workstations' changes come from; not owned, may go away at any time.
    void setChangeWatcher(ChangeWatcher *watcher);
    // Quiet "Без автообновления" beside the buttons while changes do not come by themselves.
    QLabel *liveMark() const { return m_liveMark; }

    // Opening for a new trip ("Создание рейса").
    void openNew();
    // Opening an existing trip; the schedule browser passes its own title.
    void openExisting(int tripId, const QString &title = QString());

    // Editor state.
    int WayID() const { return m_header.wayId; }
    bool isCreateMode() const { return m_header.create; }
    int TimeTable_ID() const { return m_header.timetableId; }
    void setTimeTable_ID(int id) { m_header.timetableId = id; }
    double Def_Ticket_Price() const { return m_defTicketPrice; }
    void setDef_Ticket_Price(double price) { m_defTicketPrice = price; }
    // The vehicle and driver IDs of the last save that passed the header check.
    int vehicleId() const { return m_header.vehicleId; }
    int driverId() const { return m_header.driverId; }
    Sale::SeatGrid &grid() { return m_grid; }
    SeatGridModel *gridModel() const { return m_model; }
    QTableView *gridView() const { return m_view; }
    QMenu *gridMenu() const { return m_gridMenu; }
    TReturnTicketParamsForm *returnParamsForm() const { return m_returnParams; }
    TReturnTicketDetailsForm *returnDetailsForm() const { return m_returnDetails; }
    TSeatMapForm *seatMapForm() const { return m_seatMap; }
    // The vehicle type the grid is laid out for (the trip's, or the chosen vehicle's);
    // 0 before a vehicle is chosen.
    int vehicleTypeId() const { return m_typeId; }
    QString routeName() const;
    // The line under the grid that tells about the cash shift at a sale: a shift opened
    // by the sale, one open longer than 24 hours, or shift bookkeeping that failed.
    QLabel *shiftNotice() const { return m_shiftNotice; }

    // The current grid row (1-based; 0 when none) and its ticket ID (0 when none).
    int currentRow() const;
    int currentTicketId() const;
    void setCurrentRow(int r, int column = Sale::ColPassenger);

    // The save: from the OK button it closes the editor after success; called with no
    // button (closeAfter false) by the grid and the ticket commands, it leaves the editor
    // open. True when the trip was written.
    bool OKBtnClick(bool closeAfter = false);
    // The commit of the current row: default sale point and price, mark, save, reload.
    void GridEditingDone();
    void ClearGrid();
    void LoadGrid(int PlaceCount, int NoPlaceCount);
    void LoadData();
    void SelectRowAsUpdated(int r);
    bool AssignTicketNumber(int r);

public Q_SLOTS:
    // Hooks for the ticket commands of the other windows; they do nothing until those
    // windows are connected.
    void CLTInfoBtnClick();
    void VIPClientSearchBtnClick();
    void OutpayBtnClick();
    void WayTimeTableBrowseBtnClick();
    // The ticket preview of the current row (Ctrl+P runs it at once, without a save).
    void GoPrint();
    // The chosen VIP client's documents into the current row's ticket.
    void AddPassport(const QString &clientName);
    // A trip already made from the departure picked in the schedule browser: shown in
    // this editor, which stays open (no second modal loop), so closing it returns to the
    // command that opened the editor. OpenArchiveWay says it was taken out of the archive.
    void OpenWay(int Way_ID);
    void OpenArchiveWay(int Way_ID);
    void GoOpenWay(int Way_ID);
    // "Печать Билета", "Просмотр билета" and the two context commands: save, reload,
    // then the preview of the current row when it has a ticket.
    void OpenTicketBtnClick();

    void CopyTicketBtnClick();
    void PasteTicketBtnClick();
    void ReturnTicketDetailsBtnClick();
    void ChangeBuyDateEditChange(const QDate &date);

    // Run when the editor is activated: the copied row is forgotten, the weekday shown.
    void FormActivate();

    // "Схема салона" (F8): the seat map beside the editor.
    void SeatMapBtnClick();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The receipt's view of row r's ticket (number, stations, vehicle, price).
    Fiscal::SoldTicket soldTicket(int r) const;
    void buildHeader();
    void buildGrid();
    void buildButtons();
    void connectCommands();
    void readHeader();
    void showSaveOutcome(const Sale::SaveResult &result);
    void refreshGrid();
    void fitColumns();
    void finishEditing();
    void updateMenuVisibility();
    void followOpenTrip();
    void showLive(bool live);

    void AutoChange(int index);
    void DriverChange(int index);
    void WayDateChange(const QDate &date);
    void GridCellEdited(int r, int column);
    void GridCheckBoxClick(int r, int column, bool checked);
    void sellRow(int r);
    QString checkShift(int r);
    void showShiftNotice(const QString &text, bool alarming);
    void startReturn(int r);

    Database *m_db = nullptr;
    TMainForm *m_main = nullptr;
    QString m_programDir;
    Sale::Header m_header;
    Sale::SeatGrid m_grid;
    double m_defTicketPrice = 0;
    int m_typeId = 0;
    bool m_seatMapWasOpen = false; // shown again when the editor opens next
    bool m_busy = false; // a commit is running: box clicks of the reload are not actions

    QWidget *m_infoPanel = nullptr;
    QLineEdit *m_wayDay = nullptr;
    QDateEdit *m_wayDate = nullptr;
    QTimeEdit *m_wayTime = nullptr;
    QPushButton *m_browseBtn = nullptr;
    QLineEdit *m_wayNumber = nullptr;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_wayName = nullptr;
    QLineEdit *m_wayList = nullptr;
    QComboBox *m_auto = nullptr;
    QLabel *m_autoName = nullptr;
    QComboBox *m_driver = nullptr;
    QLabel *m_driverPhone = nullptr;
    QTableView *m_view = nullptr;
    SeatGridModel *m_model = nullptr;
    SeatGridDelegate *m_delegate = nullptr;
    QMenu *m_gridMenu = nullptr;
    QPushButton *m_cltInfoBtn = nullptr;
    QPushButton *m_outpayBtn = nullptr;
    QPushButton *m_openTicketBtn = nullptr;
    QPushButton *m_printTicketBtn = nullptr;
    QPushButton *m_seatMapBtn = nullptr;
    QCheckBox *m_toArchive = nullptr;
    QPushButton *m_okBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    QLabel *m_shiftNotice = nullptr;
    QDateEdit *m_buyDate = nullptr; // the main window's "Дата покупки:" field
    TReturnTicketParamsForm *m_returnParams = nullptr;
    TReturnTicketDetailsForm *m_returnDetails = nullptr;
    TCLTInfoForm *m_cltInfo = nullptr;
    TClientSearchForm *m_clientSearch = nullptr;
    TWaysBrowseForm *m_waysBrowse = nullptr;
    TOutpayForm *m_outpay = nullptr;
    QPointer<ChangeWatcher> m_watcher;
    QLabel *m_liveMark = nullptr;
    QTimer *m_followLater = nullptr; // a change that came while a command ran
    TSeatMapForm *m_seatMap = nullptr;
};
