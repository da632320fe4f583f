// The administration windows, the trip filter and the search driven offscreen on a
// real database: users, statuses, the filter dialog with the main window's list, the
// find dialog, the database location dialog and compaction.

#include "app/location.h"
#include "app/startup.h"
#include "app/tdatabasepathform.h"
#include "auth/login.h"
#include "auth/permissions.h"
#include "auth/tstatuseditform.h"
#include "auth/tstatusmanagerform.h"
#include "auth/tusereditform.h"
#include "auth/tusermanagerform.h"
#include "db/statement.h"
#include "recordingprompt.h"
#include "register/tfilterform.h"
#include "register/tfinddialog.h"
#include "register/tmainform.h"
#include "register/triplistmodel.h"
#include "register/triplistview.h"
#include "testdatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <functional>

namespace {

// Types text as a person would, Cyrillic included.
void type(QWidget *w, const QString &text)
{
    // Each character goes as its own key event carrying only text with Key_unknown, so Cyrillic
    // needs no key code; the widget's own key handling inserts it, replacing any selection as a
    // person's typing would.
    w->setFocus();
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

template<typename T>
T *child(QWidget *w, const char *name)
{
    // A missing widget stops the whole run with qFatal rather than a failed check, because every
    // caller uses the result at once.
    T *found = w->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s in %s", name, qPrintable(w->objectName()));
    return found;
}

void click(QWidget *w, const char *button) { QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton); }

// Runs `act` on the next modal window of that class once it is shown.
template<typename T>
void onModal(std::function<void(T *)> act)
{
    // Must be armed before the call that opens the window: that call blocks in the window's own
    // event loop, and this timer fires inside it every 5 ms.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // qobject_cast gives null for no modal window or one of another class, so polling goes on
        // until the wanted window is shown.
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopped before `act` runs, since `act` may spin event loops of its own and must not
            // be entered twice; deleteLater frees the timer once control is back in an event loop.
            timer->stop();
            timer->deleteLater();
            act(w);
            // A failed check inside `act` returns early: never leave the window open.
            if (w->isVisible())
                w->close();
        }
    });
    timer->start();
}

QStringList listed(QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// A failed QVERIFY here only returns from this helper; the calling test goes on.
void selectName(QListWidget *list, const QString &name)
{
    const auto items = list->findItems(name, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    list->setCurrentItem(items.first());
}

int count(Database &db, const QString &sql)
{
    Statement q(db, sql);
    q.exec();
    // The query must name its count column cnt; -1 means no row came back, apart from a real count
    // of 0.
    return q.next() ? q.integer(QStringLiteral("cnt")) : -1;
}

} // namespace

// One RecordingPrompt is installed as the global prompt for the whole run and emptied before each
// test, so messages and queued answers never carry over between tests.
class TestAdminForms : public QObject
{
    Q_OBJECT

    RecordingPrompt m_prompt;

    // The kind is left out; a plain message() has an empty caption, giving "|text".
    QStringList texts() const
    {
        QStringList t;
        for (const RecordingPrompt::Message &m : m_prompt.messages)
            t << m.caption + u'|' + m.text;
        return t;
    }

private Q_SLOTS:
    void initTestCase() { Prompt::setInstance(&m_prompt); }
    // Assigning a new object keeps the installed address valid while clearing messages, answers
    // and inputs.
    void init() { m_prompt = RecordingPrompt(); }
    void cleanupTestCase() { Prompt::setInstance(nullptr); }

    // A user is created through the editor; the list and its count follow.
    void createUser()
    {
        TestDatabase t(true);
        TUserEditForm editor;
        editor.setup(&t.db());
        TUserManagerForm manager;
        manager.setup(&t.db(), &editor);
        manager.show();
        // The demo rows hold three users.
        QCOMPARE(manager.names().countLabel()->text(), QStringLiteral("Всего пользователей: 3"));
        // Armed before CreateBtnClick, which opens the editor modally and returns only after OK
        // closes it.
        onModal<TUserEditForm>([](TUserEditForm *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Создание пользователя"));
            QCOMPARE(child<QPushButton>(e, "OKBtn")->text(), QStringLiteral("Создать"));
            QVERIFY(child<QLineEdit>(e, "LoginEdit")->isEnabled());
            QCOMPARE(e->focusWidget(), child<QLineEdit>(e, "FIOEdit"));
            auto *status = child<QComboBox>(e, "StatusBox");
            // No status is preselected in create mode; the cashier status is item 1.
            QCOMPARE(status->currentIndex(), -1);
            QCOMPARE(status->itemText(1), QStringLiteral("Кассир"));
            type(child<QLineEdit>(e, "FIOEdit"), QStringLiteral("Ёлкина Мария"));
            type(child<QLineEdit>(e, "LoginEdit"), QStringLiteral("maria"));
            type(child<QLineEdit>(e, "PasswordEdit"), QStringLiteral("секрет"));
            status->setCurrentIndex(1);
            click(e, "OKBtn");
        });
        manager.CreateBtnClick();
        QVERIFY(m_prompt.messages.isEmpty());
        QCOMPARE(listed(manager.names().list()).at(1), QStringLiteral("Ёлкина Мария"));
        QCOMPARE(manager.names().selectedName(), QStringLiteral("Ёлкина Мария"));
        QCOMPARE(manager.names().countLabel()->text(), QStringLiteral("Всего пользователей: 4"));
        const LoginResult login = checkLogin(t.db(), QStringLiteral("maria"), QStringLiteral("секрет"));
        QCOMPARE(login.outcome, LoginResult::Ok);
        // Item 1 of the status box is stored as status ID 2.
        QCOMPARE(login.user.statusId, QStringLiteral("2"));
    }

    // Refusals keep the editor open with what was typed.
    void editorRefusals_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // The demo login is lower-case, so the taken-login check ignores letter case.
        QTest::newRow("login taken") << "KASSA" << 1 << "information|Такой пользователь уже существует.";
        // Index -1 leaves the status box empty.
        QTest::newRow("no status") << "new" << -1
                                   << "warning|Выберите статус пользователя: без статуса пользователю были бы "
                                      "доступны все команды.";
        QTest::newRow("empty login") << "" << 1 << "warning|Все поля должны быть заполнены.";
    }

    void editorRefusals()
    {
        QFETCH(QString, login);
        QFETCH(int, status);
        QFETCH(QString, message);
        TestDatabase t(true);
        TUserEditForm editor;
        editor.setup(&t.db());
        editor.prepareCreate();
        editor.show();
        type(child<QLineEdit>(&editor, "FIOEdit"), QStringLiteral("Новый Кассир"));
        type(child<QLineEdit>(&editor, "LoginEdit"), login);
        type(child<QLineEdit>(&editor, "PasswordEdit"), QStringLiteral("x"));
        child<QComboBox>(&editor, "StatusBox")->setCurrentIndex(status);
        // Called directly, without a modal loop, so the editor's reaction can be checked right
        // after.
        editor.OKBtnClick();
        QCOMPARE(m_prompt.messages.size(), 1);
        QCOMPARE(m_prompt.messages.at(0).kind + u'|' + m_prompt.messages.at(0).text, message);
        QCOMPARE(m_prompt.messages.at(0).caption, QStringLiteral("Сообщение"));
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.savedId(), 0);
        // Still the three demo users: nothing was written.
        QCOMPARE(count(t.db(), QStringLiteral("SELECT count(*) AS cnt FROM Пользователи")), 3);
    }

    // Editing: the login is fixed, the password field stands for the stored one until
    // something is typed there.
    void editUser()
    {
        TestDatabase t(true);
        // The user's ID is read through the login check, since IDs are assigned by the engine.
        const int kassa = checkLogin(t.db(), QStringLiteral("kassa"), QStringLiteral("kassa")).user.id;
        TUserEditForm editor;
        editor.setup(&t.db());
        QVERIFY(editor.prepareEdit(kassa));
        editor.show();
        QCOMPARE(editor.windowTitle(), QStringLiteral("Редактирование пользователя"));
        QCOMPARE(child<QPushButton>(&editor, "OKBtn")->text(), QStringLiteral("Сохранить"));
        // Edit mode focuses OK, while create mode focuses the name field.
        QCOMPARE(editor.focusWidget(), child<QPushButton>(&editor, "OKBtn"));
        QVERIFY(!child<QLineEdit>(&editor, "LoginEdit")->isEnabled());
        auto *password = child<QLineEdit>(&editor, "PasswordEdit");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QVERIFY(!password->text().isEmpty());
        QCOMPARE(child<QComboBox>(&editor, "StatusBox")->currentText(), QStringLiteral("Кассир"));
        // setText changes only the name; the password field is untouched, and the login check
        // below shows the stored password still works.
        child<QLineEdit>(&editor, "FIOEdit")->setText(QStringLiteral("Петрова А. С."));
        editor.OKBtnClick();
        QCOMPARE(editor.savedId(), kassa);
        LoginResult login = checkLogin(t.db(), QStringLiteral("kassa"), QStringLiteral("kassa"));
        QCOMPARE(login.outcome, LoginResult::Ok);
        QCOMPARE(login.user.name, QStringLiteral("Петрова А. С."));

        // Typing at the end of the stand-in gives exactly the typed password.
        QVERIFY(editor.prepareEdit(kassa));
        password->setFocus();
        // Moves the cursor to the end without selecting, so the typed letters are appended to the
        // shown text rather than replacing it.
        password->end(false);
        type(password, QStringLiteral("новый"));
        editor.OKBtnClick();
        QCOMPARE(checkLogin(t.db(), QStringLiteral("kassa"), QStringLiteral("новый")).outcome, LoginResult::Ok);
    }

    // The signed-in user may delete himself; the main window stays with his name.
    void userDeletesHimself()
    {
        TestDatabase t(true);
        TMainForm main;
        main.setDatabase(&t.db());
        const LoginResult me = checkLogin(t.db(), QStringLiteral("admin"), QStringLiteral("wepso"));
        main.setSignedInUser(me.user);
        main.show();
        TUserEditForm editor(&main);
        editor.setup(&t.db());
        TUserManagerForm manager(&main);
        manager.setup(&t.db(), &editor);
        // Only the user manager is given; the other two administration forms are absent.
        main.setAdministrationForms(&manager, nullptr, nullptr);
        // Answers in order: the first delete question is refused, the second accepted.
        m_prompt.answers = {false, true};
        onModal<TUserManagerForm>([](TUserManagerForm *m) {
            selectName(m->names().list(), QStringLiteral("Администратор"));
            m->DeleteBtnClick(); // "Нет"
            QCOMPARE(m->names().list()->count(), 3);
            m->DeleteBtnClick(); // "Да"
            QCOMPARE(listed(m->names().list()), (QStringList{QStringLiteral("Петрова Анна Сергеевна"),
                                                              QStringLiteral("Сидоров Олег Иванович")}));
            QCOMPARE(m->names().countLabel()->text(), QStringLiteral("Всего пользователей: 2"));
            m->reject();
        });
        // Opens the manager modally; the onModal action above works inside it and closes it with
        // reject.
        main.command(QStringLiteral("UserManagerBtn"))->trigger();
        // Both questions were asked and recorded, with identical caption and text.
        QCOMPARE(texts(), (QStringList(2, QStringLiteral("Подтверждение удаления|Вы действительно хотите "
                                                         "удалить пользователя?"))));
        // The deleted account now yields NoAccess rather than a password error.
        QCOMPARE(checkLogin(t.db(), QStringLiteral("admin"), QStringLiteral("wepso")).outcome, LoginResult::NoAccess);
        QVERIFY(main.isVisible());
        QCOMPARE(main.statusPanel(4)->text(), QStringLiteral("Администратор"));
    }

    // The matrix as the editor shows it: groups grey and bold across both columns, a
    // centred box per key, the reserved page hidden.
    void statusEditorMatrix()
    {
        TestDatabase t(true);
        TStatusEditForm editor;
        editor.setup(&t.db());
        QTableWidget *grid = editor.editorsGrid();
        // 21 rows are four group rows and 17 key rows, as the group positions 0, 9, 13 and 17
        // below imply.
        QCOMPARE(grid->rowCount(), 21);
        // The hidden column holds each row's key, which editor.box is looked up by.
        QVERIFY(grid->isColumnHidden(0));
        QCOMPARE(grid->columnWidth(1), 340);
        QCOMPARE(grid->columnWidth(2), 60);
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Наименование редактора"));
        QCOMPARE(grid->horizontalHeaderItem(2)->text(), QStringLiteral("Доступ"));
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r) {
            // A group row's title spans the name and access columns.
            const bool group = grid->columnSpan(r, 1) == 2;
            rows << (group ? QStringLiteral("[%1]") : QStringLiteral("%1")).arg(grid->item(r, 1)->text());
            if (group) {
                QVERIFY(grid->item(r, 1)->font().bold());
                QCOMPARE(grid->item(r, 1)->background().color(), QColor(244, 244, 244));
                QCOMPARE(grid->item(r, 1)->textAlignment(), int(Qt::AlignCenter));
                QVERIFY(!grid->cellWidget(r, 2));
            } else {
                // The box sits inside the cell widget of the access column rather than being the
                // cell widget itself.
                QCOMPARE(editor.box(grid->item(r, 0)->text())->parentWidget(), grid->cellWidget(r, 2));
            }
        }
        QCOMPARE(rows.mid(0, 3), (QStringList{QStringLiteral("[Редакторы]"), QStringLiteral("Расписание рейсов"),
                                             QStringLiteral("Транспортные средства")}));
        QCOMPARE(rows.at(9), QStringLiteral("[Управление]"));
        QCOMPARE(rows.at(13), QStringLiteral("[Рейсы]"));
        QCOMPARE(rows.at(17), QStringLiteral("[Выгрузка отчетов]"));
        QCOMPARE(rows.last(), QStringLiteral("Контрольная ведомость"));
        QCOMPARE(editor.pages()->tabText(1), QStringLiteral("Поля данных"));
        // The second page exists but its tab is hidden.
        QVERIFY(!editor.pages()->isTabVisible(1));
        QCOMPARE(editor.fieldsGrid()->rowCount(), 1);
        QCOMPARE(editor.fieldsGrid()->item(0, 1)->text(), QStringLiteral("Заказ"));

        // Status 2 denies seven keys; the others have no row, which the login allows.
        editor.load(2);
        QVERIFY(!editor.isNewStatus());
        QVERIFY(!editor.box(QStringLiteral("UserManager"))->isChecked());
        QVERIFY(editor.box(QStringLiteral("TimeTableManager"))->isChecked());
        editor.show();
        QCOMPARE(editor.focusWidget(), child<QPushButton>(&editor, "SaveBtn"));
        // Unchecking every box makes the status grant nothing, which the save refuses with a
        // message while the editor stays open.
        for (const PermissionKey &k : Permissions::keys())
            editor.box(k.key)->setChecked(false);
        editor.SaveBtnClick();
        QCOMPARE(texts(), QStringList{QStringLiteral("Сообщение|Статус не содержит ни одного полномочия.")});
        QVERIFY(editor.isVisible());
    }

    // "Создать" asks for a name and opens the new status's editor; the saved boxes are
    // what the login applies.
    void createStatus()
    {
        TestDatabase t(true);
        TStatusEditForm editor;
        editor.setup(&t.db());
        TStatusManagerForm manager;
        manager.setup(&t.db(), &editor);
        manager.show();
        QCOMPARE(listed(manager.names().list()),
                 (QStringList{QStringLiteral("Администратор"), QStringLiteral("Кассир"), QStringLiteral("Старший кассир")}));
        // The name the input box will return.
        m_prompt.inputs = {QStringLiteral("Контролёр")};
        onModal<TStatusEditForm>([](TStatusEditForm *e) {
            QVERIFY(e->isNewStatus());
            for (const PermissionKey &k : Permissions::keys())
                QVERIFY(!e->box(k.key)->isChecked());
            // A real click toggles the box, leaving it the only checked one.
            QTest::mouseClick(e->box(QStringLiteral("ControlListExport")), Qt::LeftButton);
            click(e, "SaveBtn");
        });
        // Asks for the name through the prompt, then opens the new status's editor modally.
        manager.CreateBtnClick();
        QCOMPARE(texts(), QStringList{QStringLiteral("Новый статус|Название:")});
        QCOMPARE(manager.names().selectedName(), QStringLiteral("Контролёр"));
        QCOMPARE(manager.names().countLabel()->text(), QStringLiteral("Всего статусов: 4"));
        const QSet<QString> denied = Permissions::deniedKeys(t.db(), manager.names().selectedId());
        // Every key except the one checked is stored as denied.
        QCOMPARE(denied.size(), int(Permissions::keys().size()) - 1);
        QVERIFY(!denied.contains(QStringLiteral("ControlListExport")));
    }

    // Duplicates ignoring letter case are refused on create and rename; the identical
    // name does nothing; a rename replaces the entry.
    void nameRefusals()
    {
        TestDatabase t(true);
        TStatusEditForm editor;
        editor.setup(&t.db());
        TStatusManagerForm manager;
        manager.setup(&t.db(), &editor);
        manager.show();
        const QString duplicate = QStringLiteral("Ошибка|Статус с данным названием уже существует!");
        // Differs from the existing status only in letter case.
        m_prompt.inputs = {QStringLiteral("кассир")};
        manager.CreateBtnClick();
        QCOMPARE(texts(), (QStringList{QStringLiteral("Новый статус|Название:"), duplicate}));
        QCOMPARE(m_prompt.messages.last().kind, QStringLiteral("warning"));

        selectName(manager.names().list(), QStringLiteral("Кассир"));
        // Cleared so only the rename messages are compared below.
        m_prompt = RecordingPrompt();
        // One input per rename: an upper-case duplicate, the identical name, then a new name.
        m_prompt.inputs = {QStringLiteral("КАССИР"), QStringLiteral("Кассир"), QStringLiteral("Кассир вокзала")};
        manager.RenameBtnClick();
        manager.RenameBtnClick();
        manager.RenameBtnClick();
        // Only the first rename shows the duplicate error; the identical name passes silently and
        // changes nothing.
        QCOMPARE(texts(), (QStringList{QStringLiteral("Переименование статуса|Новое название:"), duplicate,
                                       QStringLiteral("Переименование статуса|Новое название:"),
                                       QStringLiteral("Переименование статуса|Новое название:")}));
        QCOMPARE(listed(manager.names().list()),
                 (QStringList{QStringLiteral("Администратор"), QStringLiteral("Кассир вокзала"),
                              QStringLiteral("Старший кассир")}));
        QCOMPARE(manager.names().selectedName(), QStringLiteral("Кассир вокзала"));

        // Confirms the delete question.
        m_prompt.answers = {true};
        manager.DeleteBtnClick();
        QCOMPARE(manager.names().countLabel()->text(), QStringLiteral("Всего статусов: 2"));
        // The renamed status keeps ID 2, and deleting it also removes its permission rows.
        QCOMPARE(count(t.db(), QStringLiteral("SELECT count(*) AS cnt FROM Полномочия WHERE Status_ID = 2")), 0);
    }

    // The filter dialog's defaults, "По умолчанию", and the seconds of the default times.
    void filterDefaults()
    {
        // No database is needed for the defaults.
        TFilterForm filter;
        TripFilter::Criteria c = filter.criteria();
        QVERIFY(!c.byNumber && !c.byCreated && !c.byStatus && !c.byCreator && !c.byDeparture && !c.byFrom
                && !c.byTo && !c.byVehicleType && !c.byVehicle && !c.byDriver);
        QCOMPARE(c.status, TripFilter::TripStatus::None);
        // The default created range is the whole current day, down to 23:59:59.
        QCOMPARE(c.createdFrom, QDateTime(QDate::currentDate(), QTime(0, 0, 0)));
        QCOMPARE(c.createdTo, QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
        QCOMPARE(c.departureTo.time(), QTime(23, 59, 59));
        // The time edit shows only minutes, though the criteria carry seconds.
        QCOMPARE(child<QTimeEdit>(&filter, "CreatedToTime")->text(), QStringLiteral("23:59"));
        QCOMPARE(filter.findChild<QTabWidget *>()->count(), 3);

        child<QCheckBox>(&filter, "DriverCheck")->setChecked(true);
        child<QComboBox>(&filter, "FromBox")->setEditText(QStringLiteral("Тула"));
        child<QTimeEdit>(&filter, "DepartureToTime")->setTime(QTime(12, 30));
        // Resets the checks, fields and times; the status becomes Active here, while a fresh
        // dialog has None.
        filter.DefaultBtnClick();
        c = filter.criteria();
        QVERIFY(!c.byDriver);
        QCOMPARE(c.from, QString());
        QCOMPARE(c.status, TripFilter::TripStatus::Active);
        QCOMPARE(c.departureTo, QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    }

    // "Фильтр..." with the main window: "Применить" fills the list filtered and keeps
    // the flag for "Обновить"; "Отмена" leaves the rows but clears the flag; "Удалить
    // фильтр" and the close box behave as their names say.
    void filterWithMainWindow()
    {
        TestDatabase t(true);
        TMainForm main;
        main.setDatabase(&t.db());
        TFilterForm filter(&main);
        filter.setup(&t.db());
        main.setFilterForm(&filter);
        main.show();
        // Archives trips 1 to 3; the demo rows may hold archived trips already, hence the at-least
        // check below.
        Statement archive(t.db(), QStringLiteral("UPDATE Рейсы SET Архив = TRUE WHERE ID IN (1, 2, 3)"));
        archive.exec();
        const int archived = count(t.db(), QStringLiteral("SELECT count(*) AS cnt FROM Рейсы WHERE Архив = TRUE"));
        const int all = count(t.db(), QStringLiteral("SELECT count(*) AS cnt FROM Рейсы"));
        QVERIFY(archived >= 3);
        onModal<TFilterForm>([](TFilterForm *f) {
            QCOMPARE(f->focusWidget(), child<QPushButton>(f, "ApplyBtn"));
            child<QCheckBox>(f, "StatusCheck")->setChecked(true);
            child<QComboBox>(f, "StatusBox")->setCurrentIndex(1); // Архивный
            // Return activates the focused Apply button.
            QTest::keyClick(f, Qt::Key_Return);
        });
        main.command(QStringLiteral("FilterBtn"))->trigger();
        QVERIFY(main.isFilterApplied());
        QCOMPARE(main.tripModel()->rowCount(), archived);
        QCOMPARE(main.statusPanel(2)->text(), QStringLiteral("Отобрано рейсов: %1").arg(archived));
        QVERIFY(main.filterPicture()->property("filterApplied").toBool());
        // The first panel counts active trips whatever the filter shows.
        QCOMPARE(main.statusPanel(0)->text(), QStringLiteral("Всего активных рейсов: %1").arg(all - archived));
        // Refresh applies the kept filter again.
        main.command(QStringLiteral("RefreshBtn"))->trigger();
        QCOMPARE(main.tripModel()->rowCount(), archived);

        // The close box keeps the flag, and the list is filled anew with the fields.
        onModal<TFilterForm>([](TFilterForm *f) {
            child<QComboBox>(f, "StatusBox")->setCurrentIndex(2); // Все
            f->close();
        });
        main.command(QStringLiteral("FilterBtn"))->trigger();
        QVERIFY(main.isFilterApplied());
        // With status "Все" every trip is listed, archived ones included.
        QCOMPARE(main.tripModel()->rowCount(), all);

        // Escape cancels: the flag is cleared while the rows stay as last filled.
        onModal<TFilterForm>([](TFilterForm *f) { QTest::keyClick(f, Qt::Key_Escape); });
        main.command(QStringLiteral("FilterBtn"))->trigger();
        QVERIFY(!main.isFilterApplied());
        QCOMPARE(main.statusPanel(2)->text(), QStringLiteral("Отобрано рейсов: %1").arg(all));
        main.command(QStringLiteral("RefreshBtn"))->trigger();
        // Without a filter only active trips are listed: all minus archived.
        QCOMPARE(main.tripModel()->rowCount(), all - archived);
        QCOMPARE(main.statusPanel(2)->text(), QStringLiteral("Фильтр не задан"));

        // Applying with status still "Все" lists every trip again.
        onModal<TFilterForm>([](TFilterForm *f) { f->ApplyBtnClick(); });
        main.command(QStringLiteral("FilterBtn"))->trigger();
        QCOMPARE(main.tripModel()->rowCount(), all);
        main.command(QStringLiteral("ClearFilterBtn"))->trigger();
        QVERIFY(!main.isFilterApplied());
        // The dialog's own flag is cleared as well as the main window's.
        QVERIFY(!filter.isApplied());
        QCOMPARE(main.tripModel()->rowCount(), all - archived);
        QCOMPARE(main.statusPanel(2)->text(), QStringLiteral("Фильтр не задан"));
    }

    // Reloading keeps a chosen entry's position and a typed text as typed.
    void listsKeepPosition()
    {
        TestDatabase t(true);
        TFilterForm filter;
        filter.setup(&t.db());
        filter.reloadLists();
        auto *from = child<QComboBox>(&filter, "FromBox");
        auto *to = child<QComboBox>(&filter, "ToBox");
        QVERIFY(from->count() >= 2);
        from->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, which a person's pick does; the signal is
        // raised by hand so the box sees the same signal.
        Q_EMIT from->activated(1);
        to->setFocus();
        to->lineEdit()->selectAll();
        // The selection made above is replaced by the typed text.
        type(to->lineEdit(), QStringLiteral("ул"));
        // New station names enter both lists, changing what they hold.
        Statement q(t.db(), QStringLiteral("UPDATE Рейсы SET СтОтправления = 'ААА первая', СтНазначения = 'ААА' WHERE ID = 1"));
        q.exec();
        filter.reloadLists();
        QCOMPARE(from->currentText(), TripFilter::entries(t.db(), TripFilter::List::From).at(1));
        // The From box keeps index 1, whatever entry now sits there, and the To box keeps the
        // typed text with no entry chosen.
        QCOMPARE(from->currentIndex(), 1);
        QCOMPARE(to->currentText(), QStringLiteral("ул"));
        QCOMPARE(to->currentIndex(), -1);
    }

    // Three rows hold the text: three requests select them in turn, the fourth says
    // "Поиск завершен.", the fifth selects the first again.
    void searchStepsThroughRows()
    {
        TestDatabase t(true);
        TMainForm main;
        main.setDatabase(&t.db());
        main.show();
        // More than nine rows, so rows 1, 4 and 8 exist.
        QVERIFY(main.tripModel()->rowCount() > 9);
        const QList<int> ids = {main.tripModel()->row(1).id, main.tripModel()->row(4).id,
                                main.tripModel()->row(8).id};
        Statement q(t.db(), QStringLiteral("UPDATE Рейсы SET СтНазначения = 'Зеленоград' WHERE ID IN (:a, :b, :c)"));
        q.bind(QStringLiteral("a"), ids.at(0)).bind(QStringLiteral("b"), ids.at(1)).bind(QStringLiteral("c"), ids.at(2)).exec();
        // The list is refilled so it shows the changed destinations.
        main.command(QStringLiteral("RefreshBtn"))->trigger();
        main.command(QStringLiteral("FindBtn"))->trigger();
        TFindDialog *find = main.findDialog();
        QVERIFY(find->isVisible());
        // The find dialog is not modal, so it is driven directly without onModal.
        QVERIFY(!find->isModal());
        // Typed in lower case while stored capitalised: the search ignores letter case.
        type(find->textEdit(), QStringLiteral("зеленоград"));
        QList<int> found;
        for (int i = 0; i < 5; ++i) {
            // A new prompt message marks the step that found nothing, recorded as -1.
            const qsizetype said = m_prompt.messages.size();
            click(find, "FindNextBtn");
            found << (m_prompt.messages.size() > said ? -1 : main.currentTripId());
        }
        QCOMPARE(found, (QList<int>{ids.at(0), ids.at(1), ids.at(2), -1, ids.at(0)}));
        QCOMPARE(texts(), QStringList{QStringLiteral("|Поиск завершен.")});
        // The current cell is in the destination column, where the text matched.
        QCOMPARE(main.tripList()->currentIndex().column(), int(TripListModel::ToColumn));
        // The whole row is selected, not only the matching cell.
        QVERIFY(main.tripList()->selectionModel()->isRowSelected(main.tripList()->currentIndex().row(), {}));
    }

    // The location dialog: what it shows, its refusals, "Обзор", and a change that
    // the next "Обновить" shows.
    void locationDialog()
    {
        // The first database is plain and holds no trips; the second holds the demo rows.
        TestDatabase first, second(true);
        QTemporaryDir programDir;
        {
            QFile ini(Location::configPath(programDir.path()));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            // The configured folder does not exist; the dialog shows it with the database file
            // name appended.
            ini.write("[Common]\nDataBasePath=" + programDir.filePath(QStringLiteral("gone/")).toUtf8() + "\n");
        }
        TMainForm main;
        main.setDatabase(&first.db());
        main.show();
        QCOMPARE(main.tripModel()->rowCount(), 0);
        TDataBasePathForm dialog(&main);
        dialog.setup(&first.db(), programDir.path());
        main.setAdministrationForms(nullptr, nullptr, &dialog);
        const QString wrong = QStringLiteral("Ошибка|Путь к базе данных указан неверно.");
        onModal<TDataBasePathForm>([&](TDataBasePathForm *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Расположение базы данных"));
            QCOMPARE(d->pathEdit()->text(), programDir.filePath(QStringLiteral("gone/Rovanex.db")));
            // Apply stays disabled until the path changes.
            QVERIFY(!d->applyButton()->isEnabled());
            QCOMPARE(d->focusWidget(), d->pathEdit());
            d->DefaultBtnClick();
            QCOMPARE(d->pathEdit()->text(), programDir.filePath(QStringLiteral("Rovanex.db")));
            QVERIFY(d->applyButton()->isEnabled());
            // Return applies the default path, which has no database there, so the error appears
            // and the dialog stays open.
            QTest::keyClick(d->pathEdit(), Qt::Key_Return);
            QCOMPARE(texts(), QStringList{wrong});
            QVERIFY(d->isVisible());
            m_prompt.files = {second.location()};
            click(d, "BrowseBtn");
            QCOMPARE(m_prompt.messages.last().caption, QStringLiteral("Укажите файл базы данных..."));
            QCOMPARE(m_prompt.messages.last().text, QStringLiteral("База данных Rovanex (*.db)"));
            QCOMPARE(d->pathEdit()->text(), second.location());
            click(d, "ApplyBtn");
        });
        main.command(QStringLiteral("DataBasePathBtn"))->trigger();
        // The same Database object now points at the second location; it is reconnected, not
        // replaced.
        QCOMPARE(first.db().location(), second.location());
        // The new path is also written to the configuration file.
        QCOMPARE(Location::readConfigured(programDir.path()).value, second.location());
        // The list keeps the former rows until it is refilled.
        QCOMPARE(main.tripModel()->rowCount(), 0);
        main.command(QStringLiteral("RefreshBtn"))->trigger();
        QVERIFY(main.tripModel()->rowCount() > 0);

        // Compaction runs at once, says nothing, and the list still reads.
        const int rows = main.tripModel()->rowCount();
        m_prompt = RecordingPrompt();
        // Compaction asks nothing before running.
        main.command(QStringLiteral("CompactBtn"))->trigger();
        QVERIFY(m_prompt.messages.isEmpty());
        main.command(QStringLiteral("RefreshBtn"))->trigger();
        QCOMPARE(main.tripModel()->rowCount(), rows);
    }

    // Start-up creates the windows once, in the system's order, as the main window's.
    void creationOrder()
    {
        TestDatabase t(true);
        QTemporaryDir programDir;
        // The copy is placed where start-up looks for the database in the program folder.
        QVERIFY(QFile::copy(t.location(), programDir.filePath(QStringLiteral("Rovanex.db"))));
        Startup startup;
        // prepare is expected to return 0 here.
        QCOMPARE(startup.prepare(programDir.path(), programDir.path()), 0);
        QStringList order;
        // children() lists objects in the order they were given this parent, which is the order of
        // creation here.
        for (QObject *o : startup.mainForm()->children())
            if (o->objectName().startsWith(u'T') && o->objectName().endsWith(QLatin1String("Form")))
                order << o->objectName();
        // False when either name is missing, so a window never created also fails.
        auto before = [&](const char *a, const char *b) {
            const qsizetype ia = order.indexOf(QLatin1String(a)), ib = order.indexOf(QLatin1String(b));
            return ia >= 0 && ib >= 0 && ia < ib;
        };
        // On failure the message shows the order actually found.
        QVERIFY2(before("TUserManagerForm", "TUserEditForm"), qPrintable(order.join(u' ')));
        QVERIFY(before("TUserEditForm", "TDataBasePathForm"));
        QVERIFY(before("TDataBasePathForm", "TWayForm"));
        QVERIFY(before("TWayForm", "TWaysBrowseForm"));
        QVERIFY(before("TWaysBrowseForm", "TFilterForm"));
        QVERIFY(before("TFilterForm", "TOutpayForm"));
        QVERIFY(before("TOutpayForm", "TStatusManagerForm"));
        QVERIFY(before("TStatusManagerForm", "TStatusEditForm"));
        QVERIFY(before("TStatusEditForm", "TServiceTicketForm"));
    }
};

// QTEST_MAIN creates the application object the widgets need; its destruction also runs the post
// routine that drops server templates.
QTEST_MAIN(TestAdminForms)
#include "tst_adminforms.moc"
