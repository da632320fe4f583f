#pragma once
// The trip register: menus, toolbar, the trip list and the status bar. It owns the
// commands that permission keys remove, and the two fee fields every reader uses.

#include "auth/login.h"
#include "register/triplist.h"

#include <QHash>
#include <QMainWindow>
#include <QSet>

class Database;
class TAboutForm;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolBar;
class TripListModel;
class TripListView;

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

    // Login (removes what the status denies; applied once) and the signed-in user.
    void applyPermissions(const QSet<QString> &deniedKeys);
    void setSignedInUser(const SignedInUser &user);
    const SignedInUser &signedInUser() const { return m_user; }

    // A command by its object name ("CreateBtn", "DeleteBtn", ...), also the ones that
    // are in no menu of this window.
    QAction *command(const QString &name) const;
    const QList<QAction *> &commands() const { return m_commands; }

    // Refills the list; filtered when asked and a filter query is set.
    void fillList(bool filtered = false);
    // Trip number of the current row, 0 when there is none.
    int currentTripId() const;
    // Trip numbers of the selected rows, top to bottom.
    QList<int> selectedTripIds() const;

    // The fee fields (AssuranceBtn, BeforeBtn).
    QLineEdit *assuranceField() const { return m_assurance; }
    QLineEdit *beforeField() const { return m_before; }

    // The filter set by the trip filter dialog; "Обновить" uses it while applied.
    void setFilter(const TripList::Query &query, bool applied);

    TripListView *tripList() const { return m_view; }
    TripListModel *tripModel() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createCommands();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    QAction *addCommand(const QString &name, const QString &caption,
                        const QKeySequence &shortcut = {});
    void removeCommand(QAction *action);

    // Handlers.
    void DeleteBtnClick();
    void RefreshBtnClick();
    void ManualPdfBtnClick();
    void ManualDocBtnClick();
    void AboutBtnClick();
    void AssuranceBtnChange();
    void BeforeBtnChange();
    void EditBtnClick();

    Database *m_db = nullptr;
    TAboutForm *m_about = nullptr;
    SignedInUser m_user;
    QList<QAction *> m_commands;
    QHash<QString, QAction *> m_byName;
    QHash<QString, QMenu *> m_menus;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_listMenu = nullptr;
    QLineEdit *m_assurance = nullptr;
    QLineEdit *m_before = nullptr;
    TripListModel *m_model = nullptr;
    TripListView *m_view = nullptr;
    QList<QLabel *> m_panels;
    TripList::Query m_filter;
    bool m_filterApplied = false;
    bool m_shownOnce = false;
};
