// The reference-data managers and editors driven offscreen on a real database.

#include "app/startup.h"
#include "common/docnum.h"
#include "db/schema.h"
#include "register/tmainform.h"
#include "db/statement.h"
#include "recordingprompt.h"
#include "refdata/clients.h"
#include "refdata/expensekinds.h"
#include "refdata/salepoints.h"
#include "refdata/timetable.h"
#include "refdata/vehicles.h"
#include "refdata/vehicletypes.h"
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
#include "testdatabase.h"
#include "widgets/countedit.h"
#include "widgets/docnumedit.h"
#include "widgets/moneyedit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <functional>

namespace {

// Sends the text one character per key click, with Qt::Key_unknown and the character as the event
// text. The widget therefore receives real key input through its own handlers, so masks,
// validators and filters apply as they would for a person typing; setText would bypass them. For
// example, "4-5 a" arrives as five separate clicks.
void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Shows a manager as the main window would, and waits until it can take the focus.
void open(QWidget *w)
{
    // The window has to be shown before it can be activated, and it has to be active before a test
    // can check which widget holds the focus.
    w->show();
    w->activateWindow();
    // A window that does not become active only produces a warning and the test continues, so any
    // focus checks that follow are what fail.
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
}

// Looks a widget up by its objectName anywhere below w. If the name is missing, qFatal ends the
// whole run at once instead of letting a later call dereference a null pointer.
template <typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// A shorthand for the many button lookups. It follows the same rule of aborting the run on a
// missing name.
QPushButton *button(QWidget *w, const char *name) { return child<QPushButton>(w, name); }

// Runs `act` once the modal dialog is up (it must close the dialog), and records that
// it ran. A dialog that never shows lets the test fail instead of hanging.
class WhenShown
{
public:
    // A click that opens a modal dialog returns only after that dialog closes. The action
    // therefore cannot follow the click; it runs from this timer inside the dialog's own event
    // loop. Create the object before the click that opens the dialog.
    WhenShown(QDialog *dialog, std::function<void()> act)
    {
        // The timer polls every 5 ms. Together with the 400-tick limit below, this gives a dialog
        // about 2 seconds to appear, counted from construction rather than from the click.
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, dialog, act] {
            // When the tick budget runs out the timer stops without running act, and ran() stays
            // false. The dialog then never closes by itself, but the check on ran() reports the
            // failure.
            if (++m_ticks > 400) {
                m_timer.stop();
                return;
            }
            // The timer is already running before the dialog is opened, so early ticks find it
            // hidden and simply wait.
            if (!dialog->isVisible())
                return;
            // The timer is stopped before act runs because act may start nested event loops, for
            // example QTRY_VERIFY or another modal dialog. Without this, a later tick could run
            // act a second time.
            m_timer.stop();
            // The flag is set before act, so ran() is true even when a QVERIFY inside act fails
            // and returns early from the lambda.
            m_ran = true;
            act();
        });
        m_timer.start();
    }
    // Check this after the triggering click has returned. False means the dialog never became
    // visible within the tick budget.
    bool ran() const { return m_ran; }

private:
    // The timer is owned by value, so it stops and disconnects when the object goes out of scope.
    // A WhenShown declared inside another act therefore lives only for that act.
    QTimer m_timer;
    // The number of polls so far, compared against the limit of 400.
    int m_ticks = 0;
    // Set once, just before act runs, and never reset.
    bool m_ran = false;
};

// A double click as a person makes it: the first click presses the item, the second
// one is the double click.
void doubleClick(QWidget *viewport, const QPoint &at)
{
    // The first click selects the item under the point, which is what a person's first press does.
    // Handlers that act on the current row then find it set.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    // QTest::mouseDClick alone does not send the press and release that normally precede a double
    // click, which is why the single click comes first.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
}

// Returns the item texts in row order, so comparisons also check how the list is sorted.
QStringList listTexts(QListWidget *list)
{
    // An empty list gives an empty QStringList.
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->item(i)->text();
    return all;
}

// Matching is exact and case-sensitive, and the first match becomes current. A name that is not
// listed aborts the run through qFatal.
void selectName(QListWidget *list, const QString &name)
{
    const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        qFatal("name not listed");
    list->setCurrentItem(found.first());
}

// Every window once, wired as at start-up, on a fresh database.
struct Windows
{
    // Declared first, so the database is built before every form and destroyed after all of them,
    // since members are destroyed in reverse order.
    TestDatabase t;
    // Records every message and question the forms raise. Its queues supply the replies: answers
    // for yes/no questions and inputs for text prompts. As the tests show, an empty answers queue
    // declines a question, and an empty inputs queue cancels an input request.
    RecordingPrompt prompt;
    TSellPlaceManagerForm sellPlaces;
    TAutoTypeEditForm autoTypeEdit;
    TTCManagerForm tc;
    TWorkerManagerForm workers;
    TWorkerEditForm workerEdit;
    TTimeTableForm timeTable;
    TTimeTableEditForm timeTableEdit;
    TClientManagerForm clients;
    TClientEditForm clientEdit;
    TDriverEditForm driverEdit;
    TExpensesManagerForm expenses;
    TExpenseEditForm expenseEdit;

    // Wires the forms the same way as at start-up. Each test builds its own Windows, so each one
    // starts from a fresh database and unshared forms.
    Windows()
    {
        // Replaces the global prompt so that no real message box blocks the offscreen run. The
        // destructor restores it to nullptr before prompt is destroyed.
        Prompt::setInstance(&prompt);
        Database *db = &t.db();
        // Only the six managers receive the database here. The sale-point manager has no editor
        // and takes its names from prompt input requests instead.
        for (RefManagerForm *m : std::initializer_list<RefManagerForm *>{
                 &sellPlaces, &tc, &workers, &timeTable, &clients, &expenses})
            m->setDatabase(db);
        // The editors read and write the database themselves, so each one needs the database as
        // well as its manager.
        for (RefEditForm *e : std::initializer_list<RefEditForm *>{
                 &autoTypeEdit, &workerEdit, &timeTableEdit, &clientEdit, &driverEdit, &expenseEdit})
            e->setDatabase(db);
        // The vehicle-type manager opens autoTypeEdit. In the same way, workers opens the vehicle
        // editor, which in turn opens driverEdit for its driver list. That chain is why driverEdit
        // is wired to workerEdit and not to a manager.
        tc.setEditor(&autoTypeEdit);
        workers.setEditor(&workerEdit);
        workerEdit.setDriverEditor(&driverEdit);
        timeTable.setEditor(&timeTableEdit);
        clients.setEditor(&clientEdit);
        expenses.setEditor(&expenseEdit);
    }
    // Leaves no global pointer to the prompt member once it is destroyed.
    ~Windows() { Prompt::setInstance(nullptr); }
    Database &db() { return t.db(); }
};

// The SQL must name its count column cnt. The result is -1 when the query returns no row, so -1
// never matches a real count.
int countRows(Database &db, const QString &sql)
{
    // The statement runs on the same database the forms write to, so it sees their committed
    // changes.
    Statement q(db, sql);
    q.exec();
    return q.next() ? q.integer(QStringLiteral("cnt")) : -1;
}

} // namespace

// Each slot builds its own windows and data. Apart from the shared initTestCase, the order of the
// slots does not matter.
class TstRefDataForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every slot, because each test here uses the test database.
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void menuOpensTheManagers();
    void timetablePages();
    // QtTest pairs this _data slot with the test of the same name and runs that test once per row.
    void timetableAddPresetsTheShownDay_data();
    void timetableAddPresetsTheShownDay();
    void timetableEditAndDelete();

    void vehicleSavedBeforeFirstDriver();
    void vehicleFirstDriverWithTakenNumber();
    void driverEditor();

    void vehicleTypeManager();
    void salePointManager();
    void clientManager();
    void expenseManager();
};

// As at start-up: the menu "Редакторы" opens each manager modally, and a status that
// denies a manager's key loses its command.
void TstRefDataForms::menuOpensTheManagers()
{
    // This test builds its own prompt, separate from Windows, because Startup creates and wires
    // its own set of forms.
    RecordingPrompt prompt;
    Prompt::setInstance(&prompt);
    // Both directories are removed when the test ends. The user directory receives the database
    // file that Startup is expected to open.
    QTemporaryDir prog, user;
    // The subdirectory must exist before the schema can create its file inside it.
    QVERIFY(QDir().mkpath(user.filePath(QStringLiteral("Rovanex"))));
    QString message;
    // The second argument is true, and the test later expects every manager's list to be
    // non-empty. On failure, message carries the reason into the test output.
    QVERIFY2(Schema::createAt(user.filePath(QStringLiteral("Rovanex/Rovanex.db")), true, &message),
             qPrintable(message));
    Startup startup;
    // Startup returns 0 when preparation succeeds with these directories.
    QCOMPARE(startup.prepare(prog.path(), user.path()), 0);
    QVERIFY(prompt.messages.isEmpty()); // the list files were found
    // Each entry pairs the objectName of a main-menu command with the window that command must
    // open.
    const std::pair<const char *, QDialog *> managers[] = {
        {"TimeTableManagerBtn", startup.timeTableForm()},
        {"WorkerManagerBtn", startup.workerManagerForm()},
        {"TCManagerBtn", startup.tcManagerForm()},
        {"ClientManagerBtn", startup.clientManagerForm()},
        {"SellPlaceManagerBtn", startup.sellPlaceManagerForm()},
        {"ExpensesManagerBtn", startup.expensesManagerForm()},
    };
    for (const auto &[command, window] : managers) {
        QString status;
        // The init-capture copies the pointer. Before C++20 a structured binding cannot be
        // captured by a lambda directly.
        WhenShown opened(window, [&, window = window] {
            QVERIFY(window->isModal());
            // The status label ends with ": " and a count, so a suffix of ": 0" means the manager
            // loaded nothing.
            status = window->findChild<QLabel *>(QStringLiteral("StatusBar"))->text();
            // reject closes the modal window, which lets trigger return.
            window->reject();
        });
        // trigger runs the command synchronously. It returns only after the modal window has been
        // rejected by the action above.
        startup.mainForm()->command(QString::fromLatin1(command))->trigger();
        QVERIFY2(opened.ran(), command);
        // The demo database fills every list.
        QVERIFY2(!status.endsWith(QStringLiteral(": 0")), qPrintable(status));
    }
    // The keys passed here take away their commands. TCManager is not passed, so its command
    // stays, and the third check confirms this.
    startup.mainForm()->applyPermissions({QStringLiteral("TimeTableManager"), QStringLiteral("ClientManager")});
    QVERIFY(startup.mainForm()->isRemoved(startup.mainForm()->command(QStringLiteral("TimeTableManagerBtn"))));
    QVERIFY(startup.mainForm()->isRemoved(startup.mainForm()->command(QStringLiteral("ClientManagerBtn"))));
    QVERIFY(!startup.mainForm()->isRemoved(startup.mainForm()->command(QStringLiteral("TCManagerBtn"))));
    // Clears the global before the local prompt is destroyed at the end of the function.
    Prompt::setInstance(nullptr);
}

void TstRefDataForms::timetablePages()
{
    Windows w;
    // Day code 3 is the third link in the order shown below. Its two entries are saved out of time
    // order to test sorting.
    Timetable::Entry a{0, 3, QTime(7, 15), QStringLiteral("Тула"), QStringLiteral("Калуга"), {}, {}};
    Timetable::Entry b{0, 3, QTime(6, 30), QStringLiteral("Тула"), QStringLiteral("Москва"), {}, {}};
    // Day code 0 is the every-day link.
    Timetable::Entry daily{0, 0, QTime(5, 0), QStringLiteral("Тула"), QStringLiteral("Щёкино"), {}, {}};
    // save returns an empty string on success.
    for (Timetable::Entry *e : {&a, &b, &daily})
        QVERIFY(Timetable::save(w.db(), *e).isEmpty());

    TTimeTableForm &f = w.timeTable;
    QCOMPARE(f.windowTitle(), QStringLiteral("Расписание рейсов"));
    // show is used rather than open, because nothing in this test checks the focus.
    f.show();
    // Monday when the program starts; an empty page shows no header and a count of 0.
    QCOMPARE(f.currentDay(), 1);
    QCOMPARE(f.dayHeading()->text(), QStringLiteral("Понедельник"));
    QCOMPARE(f.grid()->rowCount(), 0);
    QVERIFY(!f.grid()->horizontalHeader()->isVisible());
    QCOMPARE(f.statusLine()->text(), QStringLiteral("Количество рейсов по расписанию в этот день: 0"));

    // The links, in order, with their captions.
    QStringList links;
    // The links run through codes 1 to 7, and the every-day link with code 0 comes last.
    for (int code : {1, 2, 3, 4, 5, 6, 7, 0})
        links << f.dayLink(code)->text();
    QCOMPARE(links, (QStringList{"Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота",
                                 "Воскресенье", "Ежедневно"}));

    QTest::mouseClick(f.dayLink(3), Qt::LeftButton);
    QCOMPARE(f.dayHeading()->text(), QStringLiteral("Среда"));
    // Only the two code-3 entries appear here. The every-day entry is not repeated on a weekday
    // page.
    QCOMPARE(f.grid()->rowCount(), 2);
    QVERIFY(f.grid()->horizontalHeader()->isVisible());
    QCOMPARE(f.grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Время отправления"));
    QCOMPARE(f.grid()->horizontalHeaderItem(2)->text(), QStringLiteral("Маршрут"));
    // Column 0 is kept but hidden. Columns 1 and 2 are the visible ones.
    QVERIFY(f.grid()->isColumnHidden(0));
    // 06:30 comes before 07:15 even though it was saved second, so rows are sorted by departure
    // time.
    QCOMPARE(f.grid()->item(0, 1)->text(), QStringLiteral("06:30"));
    QCOMPARE(f.grid()->item(0, 1)->textAlignment(), int(Qt::AlignCenter));
    // None of these entries has a route name, and the grid shows the two places joined by a dash.
    QCOMPARE(f.grid()->item(0, 2)->text(), QStringLiteral("Тула — Москва"));
    QCOMPARE(f.grid()->item(1, 1)->text(), QStringLiteral("07:15"));
    // The row height is fixed at 21 pixels.
    QCOMPARE(f.grid()->rowHeight(0), 21);
    QCOMPARE(f.statusLine()->text(), QStringLiteral("Количество рейсов по расписанию в этот день: 2"));

    // The shown day is kept between openings.
    f.close();
    // Reopening does not reset the page: the day clicked last is shown again.
    f.show();
    QCOMPARE(f.dayHeading()->text(), QStringLiteral("Среда"));
    QCOMPARE(f.grid()->rowCount(), 2);
    QTest::mouseClick(f.dayLink(0), Qt::LeftButton);
    QCOMPARE(f.grid()->rowCount(), 1);
    QCOMPARE(f.grid()->item(0, 2)->text(), QStringLiteral("Тула — Щёкино"));

    // Edit and delete without a selected row do nothing at all.
    f.grid()->clearSelection();
    button(&f, "EditBtn")->click();
    button(&f, "DelBtn")->click();
    QVERIFY(w.prompt.messages.isEmpty());
    QCOMPARE(f.grid()->rowCount(), 1);
}

void TstRefDataForms::timetableAddPresetsTheShownDay_data()
{
    // day is the code of the link clicked. preset is the text the editor's Day combo must show
    // when the editor opens.
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("preset");
    QTest::newRow("every day") << 0 << "Ежедневно";
    QTest::newRow("sunday") << 7 << "Воскресенье";
    QTest::newRow("monday") << 1 << "Понедельник";
}

void TstRefDataForms::timetableAddPresetsTheShownDay()
{
    QFETCH(int, day);
    QFETCH(QString, preset);
    Windows w;
    TTimeTableForm &f = w.timeTable;
    TTimeTableEditForm &e = w.timeTableEdit;
    // Open the manager and switch to the page under test before adding an entry.
    f.show();
    QTest::mouseClick(f.dayLink(day), Qt::LeftButton);
    // The editor keeps old values between openings: a first entry leaves some behind.
    WhenShown first(&e, [&] {
        child<QLineEdit>(&e, "FromPlace")->setText(QStringLiteral("Старое"));
        child<QTimeEdit>(&e, "StartTime")->setTime(QTime(13, 13));
        e.CancelBtnClick();
    });
    button(&f, "AddBtn")->click();
    QVERIFY(first.ran());

    QString dayShown, title, ok, from, time, price;
    QWidget *focused = nullptr;
    WhenShown second(&e, [&] {
        // QTRY_VERIFY runs its own event loop while waiting for the focus to settle. The timer has
        // already stopped, so this cannot run the action twice.
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        focused = QApplication::focusWidget();
        dayShown = child<QComboBox>(&e, "Day")->currentText();
        title = e.windowTitle();
        ok = e.okButton()->text();
        from = child<QLineEdit>(&e, "FromPlace")->text();
        time = child<QTimeEdit>(&e, "StartTime")->text();
        price = child<MoneyEdit>(&e, "TicketSumm")->text();
        // An empty destination is refused and the editor stays open.
        typeText(child<QLineEdit>(&e, "FromPlace"), QStringLiteral("Тула"));
        // The destination is still empty, so OK warns and keeps the editor open. This produces the
        // single warning checked after the click.
        e.OKBtnClick();
        QVERIFY(e.isVisible());
        typeText(child<QLineEdit>(&e, "ToPlace"), QStringLiteral("Д'Артаньяновка"));
        // The second OK succeeds with no route name and the untouched time, which closes the
        // editor as WhenShown requires.
        e.OKBtnClick(); // no route name, untouched time: saved
    });
    button(&f, "AddBtn")->click();
    QVERIFY(second.ran());
    QCOMPARE(dayShown, preset);
    QCOMPARE(title, QStringLiteral("Добавление рейса по расписанию"));
    QCOMPARE(ok, QStringLiteral("Создать"));
    // An empty place, 00:00 and a zero price show that the values left by the cancelled opening
    // were cleared.
    QCOMPARE(from, QString());
    QCOMPARE(time, QStringLiteral("00:00"));
    QCOMPARE(price, QStringLiteral("0,00 руб."));
    // Add puts the focus on the departure place.
    QCOMPARE(focused, child<QLineEdit>(&e, "FromPlace"));
    // Exactly one message: the warning from the first OK. The cancelled opening raised nothing.
    QCOMPARE(w.prompt.messages.size(), 1);
    QCOMPARE(w.prompt.messages.first().kind, QStringLiteral("warning"));
    QCOMPARE(w.prompt.messages.first().caption, QStringLiteral("Сообщение"));
    QCOMPARE(w.prompt.messages.first().text, QStringLiteral("Все поля должны быть заполнены."));

    // The new entry appears on the page that was shown when Add was clicked.
    QCOMPARE(f.grid()->rowCount(), 1);
    QCOMPARE(f.grid()->item(0, 1)->text(), QStringLiteral("00:00"));
    QCOMPARE(f.grid()->item(0, 2)->text(), QStringLiteral("Тула — Д'Артаньяновка"));
    // Adding does not move the manager to a different page.
    QCOMPARE(f.currentDay(), day);
}

void TstRefDataForms::timetableEditAndDelete()
{
    Windows w;
    // The price of 78000 kopecks must display as "780,00 руб.", the kopecks divided by 100 with a
    // comma decimal separator.
    Timetable::Entry a{0, 2, QTime(9, 30), QStringLiteral("Тула"), QStringLiteral("Рязань"),
                       QStringLiteral("Тула — Рязань"), Money::fromKopecks(78000)};
    // save writes the new id back into a, which is later used for read.
    QVERIFY(Timetable::save(w.db(), a).isEmpty());
    TTimeTableForm &f = w.timeTable;
    TTimeTableEditForm &e = w.timeTableEdit;
    // open, not show, because the edit step checks the focus.
    open(&f);
    QTest::mouseClick(f.dayLink(2), Qt::LeftButton);
    f.grid()->selectRow(0);

    // A double click opens the entry in edit mode with the focus on OK; the day is
    // changed, so the entry leaves the page shown, which stays.
    QString title, ok, price, time, day;
    QWidget *focused = nullptr;
    WhenShown edit(&e, [&] {
        // In edit mode the focus goes to the OK button, so pressing Return saves at once.
        QTRY_VERIFY(QApplication::focusWidget() == e.okButton());
        focused = QApplication::focusWidget();
        title = e.windowTitle();
        ok = e.okButton()->text();
        price = child<MoneyEdit>(&e, "TicketSumm")->text();
        time = child<QTimeEdit>(&e, "StartTime")->text();
        day = child<QComboBox>(&e, "Day")->currentText();
        // Choosing combo index 5 stores day code 5, which is checked against the database below.
        child<QComboBox>(&e, "Day")->setCurrentIndex(5);
        // Return on the focused OK button saves and closes the editor.
        QTest::keyClick(e.okButton(), Qt::Key_Return);
    });
    const QRect cell = f.grid()->visualItemRect(f.grid()->item(0, 2));
    // The double click lands on the route cell of the selected row.
    doubleClick(f.grid()->viewport(), cell.center());
    QVERIFY(edit.ran());
    QCOMPARE(title, QStringLiteral("Редактирование рейса по расписанию"));
    QCOMPARE(ok, QStringLiteral("Сохранить"));
    QCOMPARE(focused, static_cast<QWidget *>(e.okButton()));
    QCOMPARE(price, QStringLiteral("780,00 руб."));
    QCOMPARE(time, QStringLiteral("09:30"));
    QCOMPARE(day, QStringLiteral("Вторник"));
    // The manager stays on day 2 even though the entry moved away from it, so the page is now
    // empty.
    QCOMPARE(f.currentDay(), 2);
    QCOMPARE(f.grid()->rowCount(), 0);
    QCOMPARE(Timetable::read(w.db(), a.id)->day, 5);

    // Delete asks; "Нет" keeps the entry, "Да" removes it.
    QTest::mouseClick(f.dayLink(5), Qt::LeftButton);
    f.grid()->selectRow(0);
    // With no answer queued the question is declined, so the row survives this first click.
    button(&f, "DelBtn")->click();
    QCOMPARE(w.prompt.messages.last().caption, QStringLiteral("Подтверждение удаления"));
    QCOMPARE(w.prompt.messages.last().text,
             QStringLiteral("Вы действительно хотите удалить рейс по расписанию?"));
    QCOMPARE(f.grid()->rowCount(), 1);
    // The queued true is used by the next question, which confirms the deletion.
    w.prompt.answers << true;
    button(&f, "DelBtn")->click();
    QCOMPARE(f.grid()->rowCount(), 0);
    // read returns an empty result once the entry is deleted.
    QVERIFY(!Timetable::read(w.db(), a.id));
}

void TstRefDataForms::vehicleSavedBeforeFirstDriver()
{
    Windows w;
    // A single vehicle type, so the editor's type combo has exactly one entry.
    VehicleTypes::Type paz{0, QStringLiteral("ПАЗ-3205"), 25, 10, {}};
    QVERIFY(VehicleTypes::save(w.db(), paz).isEmpty());
    TWorkerManagerForm &m = w.workers;
    TWorkerEditForm &e = w.workerEdit;
    TDriverEditForm &d = w.driverEdit;
    m.show();
    // The status line shows the count of vehicles, and an empty grid hides its header.
    QCOMPARE(m.statusLine()->text(), QStringLiteral("Всего транспортных средств: 0"));
    QVERIFY(!m.grid()->horizontalHeader()->isVisible());

    QString titleAfter, okAfter, driverTitle, driverOk;
    bool driverRan = false;
    WhenShown vehicle(&e, [&] {
        QCOMPARE(e.windowTitle(), QStringLiteral("Создание транспортного средства"));
        QCOMPARE(child<QComboBox>(&e, "AutoType")->count(), 1);
        typeText(child<QLineEdit>(&e, "AutoName"), QStringLiteral("ПАЗ 32053"));
        typeText(child<QLineEdit>(&e, "AutoNumber"), QStringLiteral("К456МН 71"));
        // No type chosen yet: the first driver cannot be added.
        child<QComboBox>(&e, "AutoType")->setCurrentIndex(-1);
        button(&e, "AddBtn")->click();
        QCOMPARE(e.mode(), RefEditForm::Create);
        child<QComboBox>(&e, "AutoType")->setCurrentIndex(0);
        // Armed before the click that opens the driver editor. It exists only until this outer
        // action returns.
        WhenShown driver(&d, [&] {
            driverRan = true;
            driverTitle = d.windowTitle();
            driverOk = d.okButton()->text();
            typeText(child<QLineEdit>(&d, "DriverName"), QStringLiteral("Орлов Сергей"));
            typeText(child<QLineEdit>(&d, "DriverPhone"), QStringLiteral("+7 920"));
            d.OKBtnClick();
        });
        // With a type chosen, this click first saves the vehicle, which switches the editor to
        // Edit mode, and only then opens the driver editor.
        button(&e, "AddBtn")->click();
        QCOMPARE(listTexts(child<QListWidget>(&e, "AutoDrivers")), QStringList{"Орлов Сергей"});
        QCOMPARE(e.mode(), RefEditForm::Edit);
        // The title and the OK caption keep their create-mode text even though the mode is now
        // Edit.
        titleAfter = e.windowTitle();
        okAfter = e.okButton()->text();
        // Cancel does not undo the save made when the driver was added.
        e.CancelBtnClick(); // keeps the vehicle and its driver
    });
    button(&m, "AddBtn")->click();
    QVERIFY(vehicle.ran());
    QVERIFY(driverRan);
    // The first recorded message is the refusal from the attempt without a type.
    QCOMPARE(w.prompt.messages.first().text, QStringLiteral("Все обязательные поля должны быть заполнены."));
    QCOMPARE(titleAfter, QStringLiteral("Создание транспортного средства"));
    QCOMPARE(okAfter, QStringLiteral("Создать"));
    QCOMPARE(driverTitle, QStringLiteral("Добавление водителя"));
    QCOMPARE(driverOk, QStringLiteral("Добавить"));

    QCOMPARE(m.grid()->rowCount(), 1);
    QCOMPARE(m.grid()->item(0, 1)->text(), QStringLiteral("ПАЗ 32053"));
    QCOMPARE(m.grid()->item(0, 2)->text(), QStringLiteral("К456МН 71"));
    QCOMPARE(m.statusLine()->text(), QStringLiteral("Всего транспортных средств: 1"));
    // Column 0 is read back as the vehicle's id.
    const int id = m.grid()->item(0, 0)->text().toInt();
    QCOMPARE(Vehicles::driverNames(w.db(), id), QStringList{"Орлов Сергей"});
    // findDriver looks a driver up by vehicle id and driver name.
    QCOMPARE(Vehicles::findDriver(w.db(), id, QStringLiteral("Орлов Сергей"))->phone, QStringLiteral("+7 920"));

    // Reopened: the fields, the type and the drivers; OK updates the same row.
    m.grid()->selectRow(0);
    // Editing loads the saved type, the fields and the driver list, and saving updates the
    // existing row instead of adding a new one.
    WhenShown reopen(&e, [&] {
        QCOMPARE(e.windowTitle(), QStringLiteral("Редактирование транспортного средства"));
        QCOMPARE(child<QComboBox>(&e, "AutoType")->currentText(), QStringLiteral("ПАЗ-3205"));
        QCOMPARE(listTexts(child<QListWidget>(&e, "AutoDrivers")), QStringList{"Орлов Сергей"});
        child<QLineEdit>(&e, "AutoName")->setText(QStringLiteral("ПАЗ 4234"));
        e.OKBtnClick();
    });
    button(&m, "EditBtn")->click();
    QVERIFY(reopen.ran());
    QCOMPARE(m.grid()->rowCount(), 1);
    QCOMPARE(m.grid()->item(0, 1)->text(), QStringLiteral("ПАЗ 4234"));

    // Deleting the vehicle keeps its drivers' rows.
    m.grid()->selectRow(0);
    // The answer is queued before the click because the question is asked during the click.
    w.prompt.answers << true;
    button(&m, "DelBtn")->click();
    QCOMPARE(w.prompt.messages.last().text,
             QStringLiteral("Вы действительно хотите удалить транспортное средство?"));
    QCOMPARE(m.grid()->rowCount(), 0);
    QCOMPARE(m.statusLine()->text(), QStringLiteral("Всего транспортных средств: 0"));
    // The vehicle's row is gone but its driver's row remains in the table.
    QCOMPARE(countRows(w.db(), QStringLiteral("SELECT count(*) AS cnt FROM Водители")), 1);
}

void TstRefDataForms::vehicleFirstDriverWithTakenNumber()
{
    Windows w;
    VehicleTypes::Type paz{0, QStringLiteral("ПАЗ"), 25, 0, {}};
    QVERIFY(VehicleTypes::save(w.db(), paz).isEmpty());
    // The stored number is in lower case. The editor below enters the same number in upper case.
    Vehicles::Vehicle existing{0, QStringLiteral("ЛиАЗ"), QStringLiteral("о'001кх"), QStringLiteral("ПАЗ"), {}};
    QVERIFY(Vehicles::save(w.db(), existing).isEmpty());
    TWorkerEditForm &e = w.workerEdit;
    w.workers.show();
    bool driverOpened = false;
    WhenShown vehicle(&e, [&] {
        child<QLineEdit>(&e, "AutoName")->setText(QStringLiteral("ПАЗ"));
        // The number differs from the stored one only in letter case, yet it is refused below as a
        // duplicate.
        child<QLineEdit>(&e, "AutoNumber")->setText(QStringLiteral("О'001КХ"));
        child<QComboBox>(&e, "AutoType")->setCurrentIndex(0);
        // Armed only to prove that the driver editor never opens. It stops when this action
        // returns.
        WhenShown driver(&w.driverEdit, [&] {
            driverOpened = true;
            w.driverEdit.CancelBtnClick();
        });
        button(&e, "AddBtn")->click();
        // Gives a driver editor that might open time to become visible before the check.
        QTest::qWait(30);
        e.CancelBtnClick();
    });
    button(&w.workers, "AddBtn")->click();
    QVERIFY(vehicle.ran());
    // The duplicate number stops the vehicle save, and the driver editor never opens.
    QVERIFY(!driverOpened);
    QCOMPARE(w.prompt.messages.size(), 1);
    QCOMPARE(w.prompt.messages.first().text, QStringLiteral("Транспорт с данным номером уже существует."));
    // Only the pre-existing vehicle is listed.
    QCOMPARE(w.workers.grid()->rowCount(), 1);
}

void TstRefDataForms::driverEditor()
{
    Windows w;
    VehicleTypes::Type paz{0, QStringLiteral("ПАЗ"), 25, 0, {}};
    QVERIFY(VehicleTypes::save(w.db(), paz).isEmpty());
    Vehicles::Vehicle v{0, QStringLiteral("ЛиАЗ"), QStringLiteral("А001АА"), QStringLiteral("ПАЗ"), {}};
    QVERIFY(Vehicles::save(w.db(), v).isEmpty());
    // One of the names contains an apostrophe, to check that it is stored and read back intact.
    for (const char16_t *n : {u"Д'Артаньян Ш.", u"Орлов С."}) {
        Vehicles::Driver d{0, v.id, QString::fromUtf16(n), QStringLiteral("+7")};
        QVERIFY(Vehicles::saveDriver(w.db(), d).isEmpty());
    }
    TWorkerEditForm &e = w.workerEdit;
    TDriverEditForm &d = w.driverEdit;
    // The editor is driven directly, without the vehicle manager: prepare sets the mode, title and
    // OK caption, and setVehicle loads the record and its drivers.
    e.prepare(RefEditForm::Edit, QStringLiteral("Редактирование транспортного средства"),
              QStringLiteral("Сохранить"));
    e.setVehicle(*Vehicles::read(w.db(), v.id));
    // show opens the editor without a modal event loop, so the test can keep driving it between
    // steps.
    e.show();
    QListWidget *drivers = child<QListWidget>(&e, "AutoDrivers");
    QCOMPARE(listTexts(drivers), (QStringList{"Д'Артаньян Ш.", "Орлов С."}));
    // The driver buttons are skipped by Tab.
    QCOMPARE(button(&e, "AddBtn")->focusPolicy(), Qt::ClickFocus);

    // Renaming to another driver's name (other case) is refused; to its own name passes.
    selectName(drivers, QStringLiteral("Орлов С."));
    WhenShown rename(&d, [&] {
        QCOMPARE(d.windowTitle(), QStringLiteral("Редактирование водителя"));
        QCOMPARE(child<QLineEdit>(&d, "DriverName")->text(), QStringLiteral("Орлов С."));
        // The new name matches the other driver's name apart from letter case, so OK is refused
        // and the dialog stays open.
        child<QLineEdit>(&d, "DriverName")->setText(QStringLiteral("д'АРТАНЬЯН Ш."));
        d.OKBtnClick();
        QVERIFY(d.isVisible());
        // Keeping its own name is allowed, and the phone change is saved.
        child<QLineEdit>(&d, "DriverName")->setText(QStringLiteral("Орлов С."));
        child<QLineEdit>(&d, "DriverPhone")->setText(QStringLiteral("+7 999"));
        d.OKBtnClick();
    });
    button(&e, "EditBtn")->click();
    QVERIFY(rename.ran());
    QCOMPARE(w.prompt.messages.size(), 1);
    QCOMPARE(w.prompt.messages.first().text, QStringLiteral("Водитель с данным ФИО уже существует!"));
    // The new phone is read back under the unchanged name.
    QCOMPARE(Vehicles::findDriver(w.db(), v.id, QStringLiteral("Орлов С."))->phone, QStringLiteral("+7 999"));

    // Deleting a driver with an apostrophe asks the two-line question.
    selectName(drivers, QStringLiteral("Д'Артаньян Ш."));
    // The answer true confirms the deletion asked about during the next click.
    w.prompt.answers << true;
    button(&e, "DelBtn")->click();
    QCOMPARE(w.prompt.messages.last().text,
             QStringLiteral("Внимание! Удаление водителя отразится на существующих рейсах с его "
                            "участием!\nВы действительно хотите удалить водителя?"));
    // The list is updated straight away, while the vehicle editor is still open.
    QCOMPARE(listTexts(drivers), QStringList{"Орлов С."});
    // Closes the editor, which was shown without a modal loop.
    e.CancelBtnClick();
}

void TstRefDataForms::vehicleTypeManager()
{
    Windows w;
    TTCManagerForm &m = w.tc;
    TAutoTypeEditForm &e = w.autoTypeEdit;
    // open, because the next checks expect the list to hold the focus.
    open(&m);
    QCOMPARE(m.statusLine()->text(), QStringLiteral("Всего типов транспорта: 0"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m.list()));
    // The Add button is drawn in bold.
    QVERIFY(button(&m, "AddBtn")->font().bold());

    int seatsAtStart = -1, noSeatAtStart = -1;
    WhenShown add(&e, [&] {
        CountEdit *places = child<CountEdit>(&e, "PlaceCount");
        CountEdit *noPlace = child<CountEdit>(&e, "NoPlace");
        // A new type starts with 1 seat and 0 standing places, which is checked once the click
        // returns.
        seatsAtStart = places->value();
        noSeatAtStart = noPlace->value();
        typeText(child<QLineEdit>(&e, "AutoTypeName"), QStringLiteral("Икарус-256"));
        places->setFocus();
        places->selectAll();
        // Only the digits of "4-5 a" are kept: 4 and 5 give 45 seats.
        typeText(places, QStringLiteral("4-5 a")); // only the digits count
        noPlace->setFocus();
        noPlace->selectAll();
        // 5000 is above the allowed range, and the value saved is 1000, the top of that range.
        typeText(noPlace, QStringLiteral("5000")); // above the range: the top of it
        e.OKBtnClick();
    });
    button(&m, "AddBtn")->click();
    QVERIFY(add.ran());
    QCOMPARE(seatsAtStart, 1);
    QCOMPARE(noSeatAtStart, 0);
    QCOMPARE(listTexts(m.list()), QStringList{"Икарус-256"});
    QCOMPARE(m.statusLine()->text(), QStringLiteral("Всего типов транспорта: 1"));
    const VehicleTypes::Type saved = *VehicleTypes::find(w.db(), QStringLiteral("Икарус-256"));
    QCOMPARE(saved.seats, 45);
    // These values come from the database, so they show what OK wrote and not just what the fields
    // displayed.
    QCOMPARE(saved.noSeat, 1000);

    // A second type of the same name (other case) is refused in create mode.
    WhenShown dup(&e, [&] {
        child<QLineEdit>(&e, "AutoTypeName")->setText(QStringLiteral("икарус-256"));
        e.OKBtnClick();
        QVERIFY(e.isVisible());
        e.CancelBtnClick();
    });
    button(&m, "AddBtn")->click();
    QCOMPARE(w.prompt.messages.last().text,
             QStringLiteral("Тип транспорта с данным наименованием уже существует."));

    // Editing replaces the name in the list; nothing selected does nothing.
    m.list()->clearSelection();
    button(&m, "EditBtn")->click();
    selectName(m.list(), QStringLiteral("Икарус-256"));
    WhenShown edit(&e, [&] {
        QCOMPARE(e.windowTitle(), QStringLiteral("Редактирование типа транспорта"));
        // The editor opens with the stored seat count of 45.
        QCOMPARE(child<CountEdit>(&e, "PlaceCount")->value(), 45);
        child<QLineEdit>(&e, "AutoTypeName")->setText(QStringLiteral("Икарус-250"));
        e.OKBtnClick();
    });
    button(&m, "EditBtn")->click();
    QVERIFY(edit.ran());
    // The list shows the new name in place of the old one.
    QCOMPARE(listTexts(m.list()), QStringList{"Икарус-250"});

    selectName(m.list(), QStringLiteral("Икарус-250"));
    w.prompt.answers << true;
    button(&m, "DelBtn")->click();
    // The delete question for this manager has the caption "Удаление".
    QCOMPARE(w.prompt.messages.last().caption, QStringLiteral("Удаление"));
    QCOMPARE(m.list()->count(), 0);
    QCOMPARE(m.statusLine()->text(), QStringLiteral("Всего типов транспорта: 0"));
}

void TstRefDataForms::salePointManager()
{
    Windows w;
    TSellPlaceManagerForm &m = w.sellPlaces;
    open(&m);
    QCOMPARE(m.windowTitle(), QStringLiteral("Точки продаж"));

    // Cancelled input: nothing written, nothing said.
    button(&m, "NewBtn")->click();
    // With no input queued, the input request counts as cancelled: it is recorded but adds nothing
    // and raises no error.
    QCOMPARE(w.prompt.messages.size(), 1);
    QCOMPARE(w.prompt.messages.first().caption, QStringLiteral("Новая точка"));
    QCOMPARE(w.prompt.messages.first().text, QStringLiteral("Название:"));
    QCOMPARE(m.list()->count(), 0);

    // Each click on New uses one queued input. The third name repeats the first apart from letter
    // case.
    w.prompt.inputs << QStringLiteral("Касса") << QStringLiteral("Д'Артаньян") << QStringLiteral("КАССА");
    for (int i = 0; i < 3; ++i)
        button(&m, "NewBtn")->click();
    // The names are listed sorted, and the repeated name is refused.
    QCOMPARE(listTexts(m.list()), (QStringList{"Д'Артаньян", "Касса"}));
    QCOMPARE(m.statusLine()->text(), QStringLiteral("Всего точек продаж: 2"));
    QCOMPARE(w.prompt.messages.last().kind, QStringLiteral("warning"));
    QCOMPARE(w.prompt.messages.last().caption, QStringLiteral("Ошибка"));
    QCOMPARE(w.prompt.messages.last().text, QStringLiteral("Точка с данным названием уже существует!"));

    // A rename that only changes letter case is refused; cancelling changes nothing.
    selectName(m.list(), QStringLiteral("Касса"));
    // Cleared so that the counts below cover the renames only.
    w.prompt.messages.clear();
    w.prompt.inputs << QStringLiteral("касса");
    button(&m, "RenameBtn")->click();
    // Two messages: the input request, then the duplicate error. A change of letter case alone is
    // treated as a clash with the point's own name.
    QCOMPARE(w.prompt.messages.size(), 2);
    QCOMPARE(w.prompt.messages.first().caption, QStringLiteral("Переименование точки"));
    QCOMPARE(w.prompt.messages.last().text, QStringLiteral("Точка с данным названием уже существует!"));
    // With no input left, the request is cancelled, so it adds one message and no error.
    button(&m, "RenameBtn")->click(); // cancelled
    QCOMPARE(w.prompt.messages.size(), 3);
    w.prompt.inputs << QStringLiteral("Касса №1");
    button(&m, "RenameBtn")->click();
    // The renamed point stays in sorted position.
    QCOMPARE(listTexts(m.list()), (QStringList{"Д'Артаньян", "Касса №1"}));

    // The default: a plain message, the list unmarked.
    selectName(m.list(), QStringLiteral("Д'Артаньян"));
    button(&m, "DefaultBtn")->click();
    // Setting the default raises an informational message, not a warning.
    QCOMPARE(w.prompt.messages.last().kind, QStringLiteral("message"));
    QCOMPARE(w.prompt.messages.last().text, QStringLiteral("Точка «Д'Артаньян» установлена по умолчанию."));
    QCOMPARE(*SalePoints::defaultName(w.db()), QStringLiteral("Д'Артаньян"));
    // The default point is not marked in the list texts.
    QCOMPARE(listTexts(m.list()), (QStringList{"Д'Артаньян", "Касса №1"}));

    // A double click renames.
    w.prompt.inputs << QStringLiteral("Касса №2");
    selectName(m.list(), QStringLiteral("Касса №1"));
    const QRect r = m.list()->visualItemRect(m.list()->currentItem());
    doubleClick(m.list()->viewport(), r.center());
    QCOMPARE(listTexts(m.list()), (QStringList{"Д'Артаньян", "Касса №2"}));

    selectName(m.list(), QStringLiteral("Д'Артаньян"));
    w.prompt.answers << true;
    // Deleting the default point also clears the default, as the check below shows.
    button(&m, "DeleteBtn")->click();
    QCOMPARE(w.prompt.messages.last().text, QStringLiteral("Вы действительно хотите удалить точку?"));
    QCOMPARE(listTexts(m.list()), QStringList{"Касса №2"});
    QVERIFY(!SalePoints::defaultName(w.db()));
}

void TstRefDataForms::clientManager()
{
    Windows w;
    TClientManagerForm &m = w.clients;
    TClientEditForm &e = w.clientEdit;
    // The document kinds come from the default list file beside the program.
    QComboBox *doc = child<QComboBox>(&e, "DOC");
    QVERIFY(doc->count() > 0);
    QCOMPARE(doc->itemText(0), QStringLiteral("Паспорт гражданина РФ"));
    m.show();
    QCOMPARE(m.heading()->text(), QStringLiteral("В системе зарегистрированы следующие VIP клиенты:"));

    WhenShown add(&e, [&] {
        QCOMPARE(e.windowTitle(), QStringLiteral("Создание VIP клиента"));
        // A new client starts with the empty stored document number.
        QCOMPARE(child<DocNumEdit>(&e, "DocNum")->stored(), DocNum::empty());
        typeText(child<QLineEdit>(&e, "ClientName"), QStringLiteral("Д'Артаньян Шарль"));
        doc->setEditText(QStringLiteral("Удостоверение мушкетёра"));
        DocNumEdit *num = child<DocNumEdit>(&e, "DocNum");
        num->setFocus();
        // The cursor is placed at the start so that typed digits fill the mask from its first
        // position.
        num->setCursorPosition(0);
        // The ten digits are stored as "7005 № 123456  ": the first four digits, the sign "№",
        // then the other six, padded with two trailing spaces.
        typeText(num, QStringLiteral("7005123456"));
        e.OKBtnClick();
    });
    button(&m, "AddBtn")->click();
    QVERIFY(add.ran());
    QCOMPARE(listTexts(m.list()), QStringList{"Д'Артаньян Шарль"});
    QCOMPARE(m.statusLine()->text(), QStringLiteral("Всего VIP клиентов: 1"));
    const Clients::Client saved = *Clients::find(w.db(), QStringLiteral("Д'Артаньян Шарль"));
    // The stored form keeps the mask's separators and padding, as checked here.
    QCOMPARE(saved.docNum, QStringLiteral("7005 № 123456  "));
    QCOMPARE(saved.docKind, QStringLiteral("Удостоверение мушкетёра"));

    // The same name in other case is refused on create.
    WhenShown dup(&e, [&] {
        child<QLineEdit>(&e, "ClientName")->setText(QStringLiteral("д'артаньян шарль"));
        e.OKBtnClick();
        QVERIFY(e.isVisible());
        e.CancelBtnClick();
    });
    button(&m, "AddBtn")->click();
    QCOMPARE(w.prompt.messages.last().text, QStringLiteral("Клиент с данными ФИО уже существует."));

    // A stored number that does not fit the mask is shown and kept as stored.
    Clients::Client odd{0, QStringLiteral("Гаврилов С. И."), {}, {}, QStringLiteral("Военный билет"),
                        QStringLiteral("АН 1234567"), {}};
    QVERIFY(Clients::save(w.db(), odd).isEmpty());
    // Closing and showing again reloads the list, so the client saved directly now appears.
    m.close();
    m.show();
    selectName(m.list(), QStringLiteral("Гаврилов С. И."));
    QString shown;
    WhenShown edit(&e, [&] {
        QCOMPARE(e.windowTitle(), QStringLiteral("Редактирование VIP клиента"));
        shown = child<DocNumEdit>(&e, "DocNum")->text();
        // Only the phone changes, to check that saving leaves the odd number exactly as stored.
        child<QLineEdit>(&e, "ClientPhone")->setText(QStringLiteral("+7 915"));
        e.OKBtnClick();
    });
    button(&m, "EditBtn")->click();
    QVERIFY(edit.ran());
    QCOMPARE(shown, QStringLiteral("АН 1234567"));
    const Clients::Client after = *Clients::find(w.db(), QStringLiteral("Гаврилов С. И."));
    // The number is saved back unchanged, not forced into the mask.
    QCOMPARE(after.docNum, QStringLiteral("АН 1234567"));
    QCOMPARE(after.phone, QStringLiteral("+7 915"));

    selectName(m.list(), QStringLiteral("Д'Артаньян Шарль"));
    w.prompt.answers << true;
    button(&m, "DelBtn")->click();
    // The confirmation text for deleting a client.
    QCOMPARE(w.prompt.messages.last().text, QStringLiteral("Вы действительно хотите удалить VIP клиента?"));
    QCOMPARE(listTexts(m.list()), QStringList{"Гаврилов С. И."});
}

void TstRefDataForms::expenseManager()
{
    Windows w;
    TExpensesManagerForm &m = w.expenses;
    TExpenseEditForm &e = w.expenseEdit;
    m.show();
    QString amountAtStart;
    WhenShown add(&e, [&] {
        QCOMPARE(e.windowTitle(), QStringLiteral("Добавление расхода"));
        QCOMPARE(e.okButton()->text(), QStringLiteral("Добавить"));
        MoneyEdit *summ = child<MoneyEdit>(&e, "Summ");
        // A new expense starts with an amount of zero roubles.
        amountAtStart = summ->text();
        // With no name, OK warns and the editor stays open. This gives the first recorded message.
        e.OKBtnClick(); // no name
        typeText(child<QLineEdit>(&e, "ExpenseName"), QStringLiteral("Топливо"));
        // The amount cannot be typed, only calculated.
        summ->setFocus();
        // Typing into the amount field does not change it.
        typeText(summ, QStringLiteral("99"));
        summ->showCalculator();
        // The calculator evaluates "3500*2" and Return sets the amount: 7000 roubles, stored as
        // 700000 kopecks.
        typeText(summ->calculator(), QStringLiteral("3500*2"));
        QTest::keyClick(summ->calculator(), Qt::Key_Return);
        e.OKBtnClick();
    });
    button(&m, "AddBtn")->click();
    QVERIFY(add.ran());
    QCOMPARE(amountAtStart, QStringLiteral("0,00 руб."));
    QCOMPARE(w.prompt.messages.first().text, QStringLiteral("Не задано наименование расхода."));
    // The amount is read back in kopecks.
    QCOMPARE(ExpenseKinds::find(w.db(), QStringLiteral("Топливо"))->amount.kopecks(), 700000);
    QCOMPARE(m.statusLine()->text(), QStringLiteral("Всего активных расходов: 1"));

    // "Удалить" only deactivates.
    selectName(m.list(), QStringLiteral("Топливо"));
    w.prompt.answers << true;
    // Deleting only deactivates the expense: it leaves the list, but the database row stays.
    button(&m, "DelBtn")->click();
    QCOMPARE(w.prompt.messages.last().caption, QStringLiteral("Удаление"));
    QCOMPARE(w.prompt.messages.last().text, QStringLiteral("Вы действительно хотите удалить расход?"));
    QCOMPARE(m.list()->count(), 0);
    QCOMPARE(m.statusLine()->text(), QStringLiteral("Всего активных расходов: 0"));
    // Exactly one inactive row remains, the one just deleted.
    QCOMPARE(countRows(w.db(), QStringLiteral("SELECT count(*) AS cnt FROM Расходы WHERE Активно = FALSE")), 1);
}

// QTEST_MAIN creates the application object and runs every private slot of the class.
QTEST_MAIN(TstRefDataForms)
#include "tst_refdataforms.moc"
