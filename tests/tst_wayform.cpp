// The trip editor driven offscreen on a real database: opening and the header rules,
// a new trip made by its first grid edit, sales and returns through the boxes, the
// context menu, copy and paste, the sale-date field, the return history, and the main
// window opening the editor.

#include "app/prompt.h"
#include "auth/login.h"
#include "db/statement.h"
#include "register/tmainform.h"
#include "register/triplistmodel.h"
#include "register/triplistview.h"
#include "sale/seatgridmodel.h"
#include "sale/treturnticketdetailsform.h"
#include "sale/treturnticketparamsform.h"
#include "sale/twayform.h"
#include "gridinput.h"
#include "testdatabase.h"
#include "whenmodal.h"
#include "widgets/moneyedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

using namespace Sale;

namespace {

// Stands in for the application's prompt during the tests. Every error, warning and information is
// recorded as "caption|text" in messages, and every question is recorded in questions and answered
// with answer. Tests can then compare exact wording and steer confirmations without a box
// appearing. openFile reports failure every time.
class AnsweringPrompt : public Prompt
{
public:
    // Returned for every question. init() sets it back to true before each test, and
    // returnThroughTheBox sets it to false to decline the return confirmation.
    bool answer = true;
    QStringList messages; // "caption|text"
    // Kept apart from messages so a test can check that a confirmation was asked without notices
    // mixed in.
    QStringList questions;
    void error(QWidget *, const QString &c, const QString &t) override { messages << c + u'|' + t; }
    void warning(QWidget *, const QString &c, const QString &t) override { messages << c + u'|' + t; }
    void information(QWidget *, const QString &c, const QString &t) override { messages << c + u'|' + t; }
    bool question(QWidget *, const QString &c, const QString &t) override
    {
        questions << c + u'|' + t;
        return answer;
    }
    bool openFile(const QString &) override { return false; }
};

// One instance shared by all tests. initTestCase installs it, cleanupTestCase removes it, and init
// clears it, so notices from one test never reach the next.
AnsweringPrompt prompt;

// Returns the first column of the first row as an int, or -1 when the query yields no row. The id
// is bound only when the SQL text contains ":id", so queries without the placeholder run unbound.
// It is not limited to counts: count(db, "SELECT Автор_ID FROM Рейсы WHERE ID = :id", id) returns
// the trip's author id.
int count(Database &db, const QString &sql, int id = 0)
{
    Statement q(db, sql);
    if (sql.contains(QStringLiteral(":id")))
        q.bind(QStringLiteral("id"), id);
    q.exec();
    return q.next() ? q.value(0).toInt() : -1;
}

// A demo database, the main window signed in as a status, and the trip editor.
struct Env
{
    // The main window gets the database, the denied permission names and the signed-in user before
    // the editor is attached to it. The stop file is written into the temporary directory before
    // setProgramDir, so the grid's stop list later equals its three lines. status "1" is the
    // default; headerRules passes "2" to lock the trip panel.
    explicit Env(const QString &status = QStringLiteral("1"), const QSet<QString> &denied = {})
        : t(true)
    {
        main.setDatabase(&t.db());
        main.applyPermissions(denied);
        main.setSignedInUser({1, QStringLiteral("Администратор"), status});
        way.setDatabase(&t.db());
        way.setMainForm(&main);
        // One stop per line, in route order.
        QFile stops(dir.filePath(QStringLiteral("Остановки.txt")));
        stops.open(QIODevice::WriteOnly);
        stops.write("Тула\nЩёкино\nМосква\n");
        stops.close();
        way.setProgramDir(dir.path());
    }

    // A trip on the Sprinter (18 seats, 2 without), seat 3 booked and seat 5 sold.
    int makeTrip()
    {
        // Rows 19 and 20 are the two places without a seat. Row 3 is committed without a sale and
        // row 5 is sold at 650 dated today. The returned id is read from h after these writes.
        Header h = demoTripHeader();
        SeatGrid g;
        layoutGrid(t.db(), g, 18, 2, dir.path(), h.route);
        g.setText(3, ColPassenger, QStringLiteral("Иванов Пётр"));
        commitRow(t.db(), h, g, 3, 0);
        g.setText(5, ColPassenger, QStringLiteral("Смирнова Ольга"));
        sell(t.db(), h, g, 5, 650, QDate::currentDate());
        return h.wayId;
    }

    // Row numbers taken by these helpers are 1-based seat rows; cell and ticked subtract one for
    // the model, so cell(5, ColPrice) reads model row 4.
    QTableView *view() { return way.gridView(); }
    SeatGridModel *model() { return way.gridModel(); }
    void edit(int r, int column, const QString &text) { editGridCell(way, r, column, text); }
    void click(int r, int column, bool checked) { clickGridBox(way, r, column, checked); }
    QString cell(int r, int column) { return model()->index(r - 1, column).data().toString(); }
    // Only Qt::Checked counts as ticked; without a column it reads the sold box.
    bool ticked(int r, int column = ColSold)
    {
        return model()->index(r - 1, column).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    // Searches the editor's whole child tree by object name; a wrong name yields null.
    template<typename T> T *child(const char *name)
    {
        return way.findChild<T *>(QString::fromLatin1(name));
    }

    // Members are built in declaration order, so the directory and database exist before both
    // windows and are destroyed after them.
    QTemporaryDir dir;
    TestDatabase t;
    TMainForm main;
    TWayForm way{&main};
};

} // namespace

class TestWayForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        Prompt::setInstance(&prompt);
    }
    // Resets the shared prompt so each test starts with confirmations accepted and no recorded
    // text.
    void init()
    {
        prompt.answer = true;
        prompt.messages.clear();
        prompt.questions.clear();
    }
    void cleanupTestCase() { Prompt::setInstance(nullptr); }

    void opensExistingTrip();
    void headerRules_data();
    void headerRules();
    void newTripByFirstGridEdit();
    void saleThroughTheBox();
    void returnThroughTheBox_data();
    void returnThroughTheBox();
    void contextMenuCopyPasteAndSaleDate();
    void returnHistory();
    void mainWindowOpensEditor();
};

void TestWayForm::opensExistingTrip()
{
    Env e;
    const int id = e.makeTrip();
    e.way.openExisting(id);
    e.way.show();
    QCOMPARE(e.way.windowTitle(), QStringLiteral("Редактирование рейса"));
    QCOMPARE(e.child<QPushButton>("OKBtn")->text(), QStringLiteral("Сохранить"));
    // The number field is the trip id zero-padded to 8 digits, e.g. id 42 gives "00000042".
    QCOMPARE(e.child<QLineEdit>("WayNumber")->text(), QStringLiteral("%1").arg(id, 8, 10, QLatin1Char('0')));
    QCOMPARE(e.child<QLineEdit>("WayDay")->text(), weekdayName(QDate::currentDate().addDays(1)));
    QCOMPARE(e.child<QLineEdit>("FromPlace")->text(), QStringLiteral("Тула"));
    QCOMPARE(e.child<QComboBox>("Auto")->currentText(), QStringLiteral("Т789ОР 77"));
    QCOMPARE(e.child<QLabel>("AutoName")->text(), QStringLiteral("Mercedes-Benz 515"));
    QCOMPARE(e.child<QComboBox>("Driver")->currentText(), QStringLiteral("Белов Антон Игоревич"));
    QCOMPARE(e.child<QLabel>("DriverPhone")->text(), QStringLiteral("+7 903 555-77-88"));
    QVERIFY(!e.child<QPushButton>("WayTimeTableBrowseBtn")->isVisible());
    QVERIFY(e.child<QCheckBox>("ToArchive")->isVisible());
    QCOMPARE(e.way.Def_Ticket_Price(), 0.0);

    // the grid: 18 seats and 2 places without a seat, the stored tickets shown
    QCOMPARE(e.model()->rowCount(), 20);
    // The id column stays in the model but is hidden from the view.
    QVERIFY(e.view()->isColumnHidden(ColId));
    QCOMPARE(e.model()->headerData(ColPassenger, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("     ФИО пассажира     "));
    QCOMPARE(e.model()->headerData(ColPrice, Qt::Horizontal, Qt::DisplayRole).toString(),
             e.model()->headerData(ColBaggagePrice, Qt::Horizontal, Qt::DisplayRole).toString());
    // Row 19 is the first place without a seat.
    QCOMPARE(e.cell(19, ColPlace), QStringLiteral("Б/М"));
    QCOMPARE(e.cell(3, ColPassenger), QStringLiteral("Иванов Пётр"));
    QVERIFY(!e.ticked(3));
    QVERIFY(e.ticked(5));
    // A sold ticket carries an 8-character number.
    QCOMPARE(e.cell(5, ColTicketNo).size(), 8);
    QCOMPARE(e.cell(5, ColPrice), QStringLiteral("650,00"));
    QCOMPARE(e.cell(5, ColSalePoint), QStringLiteral("Автовокзал «Центральный»"));
    QCOMPARE(e.way.grid().stops, (QStringList{QStringLiteral("Тула"), QStringLiteral("Щёкино"),
                                              QStringLiteral("Москва")}));
    // rows loaded from the database are not marked; an edited row is
    QVERIFY(!e.model()->index(2, ColPlace).data(Qt::ForegroundRole).isValid());
    // Editing the phone of a loaded row paints its place text red and the edited cell light green.
    // The count of 1 right after shows the phone reached the database without any save.
    e.edit(3, ColPhone, QStringLiteral("+7 999"));
    QCOMPARE(e.model()->index(2, ColPlace).data(Qt::ForegroundRole).value<QColor>(), QColor(179, 0, 0));
    QCOMPARE(e.model()->index(2, ColPhone).data(Qt::BackgroundRole).value<QColor>(), QColor(242, 255, 242));
    QCOMPARE(count(e.t.db(), QStringLiteral("SELECT count(*) FROM Билеты WHERE Телефон = '+7 999'")), 1);
}

// panel is whether WayInfoPanel is enabled, archive whether ToArchive is enabled, and outpay
// whether OutpayBtn is visible. Status 2 locks the panel, denying GoToArchive locks the archive
// box, and denying OutpayEditor hides the expenses button.
void TestWayForm::headerRules_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("denied");
    QTest::addColumn<bool>("panel");
    QTest::addColumn<bool>("archive");
    QTest::addColumn<bool>("outpay");
    QTest::newRow("status 1") << "1" << QStringList() << true << true << true;
    QTest::newRow("status 2") << "2" << QStringList() << false << true << true;
    QTest::newRow("no archive right") << "2" << QStringList{QStringLiteral("GoToArchive")} << false << false << true;
    QTest::newRow("no expenses") << "1" << QStringList{QStringLiteral("OutpayEditor")} << true << true << false;
}

void TestWayForm::headerRules()
{
    QFETCH(QString, status);
    QFETCH(QStringList, denied);
    QFETCH(bool, panel);
    QFETCH(bool, archive);
    QFETCH(bool, outpay);
    // Env takes the denied names as a set.
    Env e(status, QSet<QString>(denied.begin(), denied.end()));
    const int id = e.makeTrip();
    e.way.openExisting(id);
    e.way.show();
    QCOMPARE(e.child<QWidget>("WayInfoPanel")->isEnabled(), panel);
    QCOMPARE(e.child<QCheckBox>("ToArchive")->isEnabled(), archive);
    QCOMPARE(e.child<QPushButton>("OutpayBtn")->isVisible(), outpay);
    // vehicle, driver and grid stay usable
    QVERIFY(e.child<QComboBox>("Driver")->isEnabled());
    QVERIFY(e.view()->isEnabled());

    // "В Архив" is written by the save of an opened trip
    e.child<QCheckBox>("ToArchive")->setChecked(true);
    // OKBtnClick reports success as true; the archive box is stored as Архив = TRUE on the opened
    // trip.
    QVERIFY(e.way.OKBtnClick());
    QCOMPARE(count(e.t.db(), QStringLiteral("SELECT count(*) FROM Рейсы WHERE ID = :id AND Архив = TRUE"), id), 1);

    // a new trip: browse shown, archive and expenses hidden, the panel enabled
    e.way.openNew();
    QCOMPARE(e.way.windowTitle(), QStringLiteral("Создание рейса"));
    QCOMPARE(e.child<QPushButton>("OKBtn")->text(), QStringLiteral("Создать"));
    QVERIFY(e.child<QPushButton>("WayTimeTableBrowseBtn")->isVisible());
    QVERIFY(!e.child<QCheckBox>("ToArchive")->isVisible());
    QVERIFY(!e.child<QPushButton>("OutpayBtn")->isVisible());
    QVERIFY(e.child<QWidget>("WayInfoPanel")->isEnabled());
    // A new trip starts with an empty grid until a vehicle is chosen.
    QCOMPARE(e.model()->rowCount(), 0);
}

void TestWayForm::newTripByFirstGridEdit()
{
    Env e;
    // Trips are counted first so the end of the test can expect exactly one more.
    const int trips = count(e.t.db(), QStringLiteral("SELECT count(*) FROM Рейсы"));
    e.way.openNew();
    e.way.show();
    e.child<QLineEdit>("FromPlace")->setText(QStringLiteral("Тула"));
    e.child<QLineEdit>("ToPlace")->setText(QStringLiteral("Калуга"));
    auto *vehicle = e.child<QComboBox>("Auto");
    const int i = vehicle->findText(QStringLiteral("К456МН 71"));
    vehicle->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand to run the editor's vehicle handler that lays out the grid.
    Q_EMIT vehicle->activated(i);
    // 25 seats and 10 places without a seat give 35 rows.
    QCOMPARE(e.model()->rowCount(), 35); // ПАЗ: 25 seats and 10 without
    QCOMPARE(e.child<QLabel>("AutoName")->text(), QStringLiteral("ПАЗ 32053"));
    QCOMPARE(e.child<QComboBox>("Driver")->currentIndex(), -1);

    // no driver: the edit warns and writes nothing; the grid keeps the name
    e.edit(1, ColPassenger, QStringLiteral("Попова"));
    QCOMPARE(prompt.messages, QStringList{QStringLiteral("Сообщение|Все поля касательно рейса должны быть заполнены.")});
    QCOMPARE(count(e.t.db(), QStringLiteral("SELECT count(*) FROM Рейсы")), trips);
    QCOMPARE(e.cell(1, ColPassenger), QStringLiteral("Попова"));
    // WayID stays 0 while no trip has been written.
    QCOMPARE(e.way.WayID(), 0);

    // another vehicle keeps the texts and the mark
    const int j = vehicle->findText(QStringLiteral("А123ВС 71"));
    vehicle->setCurrentIndex(j);
    Q_EMIT vehicle->activated(j);
    // The new vehicle gives 50 rows, and the name typed into row 1 survives the relayout.
    QCOMPARE(e.model()->rowCount(), 50);
    QCOMPARE(e.cell(1, ColPassenger), QStringLiteral("Попова"));

    auto *driver = e.child<QComboBox>("Driver");
    driver->setCurrentIndex(0);
    Q_EMIT driver->activated(0);
    QCOMPARE(e.child<QLabel>("DriverPhone")->text(), QStringLiteral("+7 910 555-12-34"));
    // Cleared so the next check sees only what the second edit produces.
    prompt.messages.clear();
    // With the header complete, this edit creates the trip. Both named rows, Попова and Козлов,
    // are written, hence 2 tickets. Create mode ends, but the button keeps its Создать caption.
    e.edit(2, ColPassenger, QStringLiteral("Козлов"));
    QVERIFY(prompt.messages.isEmpty());
    const int id = e.way.WayID();
    QVERIFY(id > 0);
    QVERIFY(!e.way.isCreateMode());
    QCOMPARE(e.child<QPushButton>("OKBtn")->text(), QStringLiteral("Создать"));
    QCOMPARE(count(e.t.db(), QStringLiteral("SELECT count(*) FROM Билеты WHERE Рейс_ID = :id"), id), 2);
    // Here count returns the author id, which is the signed-in user's id 1 from Env.
    QCOMPARE(count(e.t.db(), QStringLiteral("SELECT Автор_ID FROM Рейсы WHERE ID = :id"), id), 1);

    // "Отмена" leaves the trip and its tickets in place
    e.child<QPushButton>("CancelBtn")->click();
    QVERIFY(!e.way.isVisible());
    QCOMPARE(count(e.t.db(), QStringLiteral("SELECT count(*) FROM Рейсы")), trips + 1);
}

void TestWayForm::saleThroughTheBox()
{
    Env e;
    const int id = e.makeTrip();
    e.way.openExisting(id);
    e.way.show();
    e.edit(7, ColPassenger, QStringLiteral("Кузнецов"));
    // Ticking the sold box of a named row sells it at once: today's date, an 8-character number,
    // and two sold tickets in the database (seats 5 and 7).
    e.click(7, ColSold, true);
    QVERIFY(e.ticked(7));
    QCOMPARE(e.cell(7, ColSaleDate), QDate::currentDate().toString(u"dd.MM.yyyy"));
    QCOMPARE(e.cell(7, ColTicketNo).size(), 8);
    QCOMPARE(count(e.t.db(), QStringLiteral("SELECT count(*) FROM Билеты WHERE Рейс_ID = :id AND Куплено IS NOT NULL"), id), 2);

    // seat 8 sold by another workstation meanwhile
    auto other = e.t.openAnother();
    Header h = demoTripHeader();
    h.route.clear();
    h.authorId = 0;
    h.wayId = id;
    h.create = false;
    SeatGrid g;
    layoutGrid(*other, g, 18, 2, e.dir.path(), QString());
    loadData(*other, g, id);
    g.setText(8, ColPassenger, QStringLiteral("С другой кассы"));
    sell(*other, h, g, 8, 100, QDate::currentDate());

    // The editor's grid was loaded before that sale. Ticking seat 8 warns that it is taken, shows
    // the other cashier's passenger as sold, and leaves only one ticket for seat 8.
    e.click(8, ColSold, true);
    QCOMPARE(prompt.messages, QStringList{QStringLiteral("Билет занят|Данное место уже занято!")});
    QCOMPARE(e.cell(8, ColPassenger), QStringLiteral("С другой кассы"));
    QVERIFY(e.ticked(8));
    QCOMPARE(count(e.t.db(), QStringLiteral("SELECT count(*) FROM Билеты WHERE Рейс_ID = :id AND Место = 8"), id), 1);
}

// Three paths: confirmed and accepted, confirmed but the dialog cancelled, and confirmation
// declined so no dialog opens.
void TestWayForm::returnThroughTheBox_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("makeReturn");
    QTest::newRow("returned") << true << true;
    QTest::newRow("dialog cancelled") << true << false;
    QTest::newRow("not confirmed") << false << false;
}

void TestWayForm::returnThroughTheBox()
{
    QFETCH(bool, confirm);
    QFETCH(bool, makeReturn);
    Env e;
    const int id = e.makeTrip();
    e.way.openExisting(id);
    e.way.show();
    prompt.answer = confirm;
    bool dialogShown = false;
    // The dialog handler is registered only when the return is confirmed, since only then does the
    // dialog open. It checks the defaults (today, 0), enters 550 with a comment, then presses OK
    // or Cancel.
    if (confirm) {
        whenModal("TReturnTicketParamsForm", [&](QWidget *w) {
            dialogShown = true;
            auto *form = static_cast<TReturnTicketParamsForm *>(w);
            QCOMPARE(form->returnDate()->date(), QDate::currentDate());
            QCOMPARE(form->returnSumm()->value(), 0.0);
            form->returnSumm()->setValue(550);
            form->returnComment()->setText(QStringLiteral("по заявлению"));
            (makeReturn ? form->okButton() : form->cancelButton())->click();
        });
    }
    // Unticking a sold box starts a return.
    e.click(5, ColSold, false);
    QCOMPARE(prompt.questions, QStringList{QStringLiteral("Подтверждение|Вы действительно хотите вернуть билет?")});
    QCOMPARE(dialogShown, confirm);
    // Only a completed return unticks the seat, writes the 550 return row, clears the sale mark
    // and the passenger, and zeroes the price; the sale point stays.
    QCOMPARE(e.ticked(5), !makeReturn);
    QCOMPARE(count(e.t.db(), QStringLiteral("SELECT count(*) FROM Возвраты WHERE СуммаВозврата = 550")), makeReturn ? 1 : 0);
    QCOMPARE(count(e.t.db(), QStringLiteral("SELECT count(*) FROM Билеты WHERE Рейс_ID = :id AND Куплено IS NOT NULL"), id),
             makeReturn ? 0 : 1);
    QCOMPARE(e.cell(5, ColPassenger).isEmpty(), makeReturn);
    if (makeReturn) {
        QCOMPARE(e.cell(5, ColPrice), QStringLiteral("0,00"));
        QCOMPARE(e.cell(5, ColSalePoint), QStringLiteral("Автовокзал «Центральный»"));
    }

    // a row without a ticket cannot be returned
    prompt.questions.clear();
    // Seat 9 has no stored ticket, so no confirmation is asked and a notice is shown instead.
    e.click(9, ColSold, false);
    QVERIFY(prompt.questions.isEmpty());
    QCOMPARE(prompt.messages.last(), QStringLiteral("Сообщение|Возврат возможен только по сохраненным билетам."));
}

void TestWayForm::contextMenuCopyPasteAndSaleDate()
{
    Env e;
    const int id = e.makeTrip();
    e.way.openExisting(id);
    e.way.show();
    QMenu *menu = e.way.gridMenu();
    QStringList captions;
    // Separators are recorded as "-" so the comparison checks the menu's order and grouping.
    for (QAction *a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(captions, (QStringList{QStringLiteral("Печать билета"), QStringLiteral("Предварительный просмотр"),
                                    QStringLiteral("Данные покупателя"), QStringLiteral("-"),
                                    QStringLiteral("Указать VIP клиента..."), QStringLiteral("Дата покупки:"),
                                    QStringLiteral("-"), QStringLiteral("Копировать данные строки"),
                                    QStringLiteral("Вставить данные строки"), QStringLiteral("-"),
                                    QStringLiteral("Информация о возвратах билета...")}));
    // Selects a cell, sends a mouse release at its centre, and reports whether the named
    // main-window command became visible. The VIP search shows on the passenger and phone columns
    // but not the sale-date column. The buy-date item shows only on the sale-date column. Return
    // details show on row 3, which holds a stored ticket, but not on empty row 4.
    auto visibleAfterRelease = [&](int r, int column, const char *name) {
        e.way.setCurrentRow(r, column);
        const QRect cell = e.view()->visualRect(e.model()->index(r - 1, column));
        QTest::mouseRelease(e.view()->viewport(), Qt::LeftButton, {}, cell.center());
        return e.main.command(QString::fromLatin1(name))->isVisible();
    };
    QVERIFY(visibleAfterRelease(3, ColPassenger, "VIPClientSearchBtn"));
    QVERIFY(visibleAfterRelease(3, ColPhone, "VIPClientSearchBtn"));
    QVERIFY(!visibleAfterRelease(3, ColSaleDate, "VIPClientSearchBtn"));
    QVERIFY(visibleAfterRelease(3, ColSaleDate, "ChangeBuyDateItem"));
    QVERIFY(!visibleAfterRelease(3, ColStop, "ChangeBuyDateItem"));
    QVERIFY(visibleAfterRelease(3, ColStop, "ReturnTicketDetailsBtn"));
    QVERIFY(!visibleAfterRelease(4, ColStop, "ReturnTicketDetailsBtn"));

    // paste before any copy does nothing; after a copy it fills and marks the row
    e.way.setCurrentRow(10);
    e.main.command(QStringLiteral("PasteTicketBtn"))->trigger();
    QVERIFY(e.cell(10, ColPassenger).isEmpty());
    // Copying row 5 and pasting into row 10 takes the passenger and ticket number and marks row
    // 10, but does not tick its sold box.
    e.way.setCurrentRow(5);
    e.main.command(QStringLiteral("CopyTicketBtn"))->trigger();
    e.way.setCurrentRow(10);
    e.main.command(QStringLiteral("PasteTicketBtn"))->trigger();
    QCOMPARE(e.cell(10, ColPassenger), QStringLiteral("Смирнова Ольга"));
    QCOMPARE(e.cell(10, ColTicketNo), e.cell(5, ColTicketNo));
    QVERIFY(e.way.grid().row(10).marked);
    QVERIFY(!e.ticked(10));
    // activation forgets the copied row
    e.way.FormActivate();
    e.way.setCurrentRow(11);
    e.main.command(QStringLiteral("PasteTicketBtn"))->trigger();
    QVERIFY(e.cell(11, ColPassenger).isEmpty());
    // the paste is written by the next save, sold under the same number
    QVERIFY(e.way.OKBtnClick());
    // The two sold tickets are seats 5 and 10.
    QCOMPARE(count(e.t.db(), QStringLiteral("SELECT count(*) FROM Билеты WHERE Рейс_ID = :id AND Куплено IS NOT NULL"), id), 2);

    // the sale date: within a week of today only; neither marks nor saves
    auto *date = static_cast<QWidgetAction *>(e.main.command(QStringLiteral("ChangeBuyDateItem")))
                     ->defaultWidget()
                     ->findChild<QDateEdit *>(QStringLiteral("ChangeBuyDateEdit"));
    QVERIFY(date);
    e.way.setCurrentRow(12, ColSaleDate);
    prompt.messages.clear();
    // Eight days back is refused with a notice and the cell stays empty; seven days back is
    // accepted, so the one-week bound is inclusive.
    date->setDate(QDate::currentDate().addDays(-8));
    QCOMPARE(prompt.messages, QStringList{QStringLiteral("Сообщение|Дата покупки должна быть не раньше и не позже одной недели.")});
    QVERIFY(e.cell(12, ColSaleDate).isEmpty());
    date->setDate(QDate::currentDate().addDays(-7));
    QCOMPARE(e.cell(12, ColSaleDate), QDate::currentDate().addDays(-7).toString(u"dd.MM.yyyy"));
    QVERIFY(!e.way.grid().row(12).marked);
}

void TestWayForm::returnHistory()
{
    Env e;
    const int id = e.makeTrip();
    e.way.openExisting(id);
    e.way.show();
    TReturnTicketDetailsForm *details = e.way.returnDetailsForm();
    // The ticket id comes from the sold row 5.
    const int ticket = e.way.grid().row(5).ticketId();
    details->LoadData(ticket);
    QCOMPARE(details->grid()->rowCount(), 0);
    QVERIFY(!details->noReturnsLabel()->isHidden());

    // The return dialog is answered with 123.4 and OK. The untick that follows is confirmed
    // because init left answer true.
    whenModal("TReturnTicketParamsForm", [](QWidget *w) {
        auto *form = static_cast<TReturnTicketParamsForm *>(w);
        form->returnSumm()->setValue(123.4);
        form->okButton()->click();
    });
    e.click(5, ColSold, false);
    bool shown = false;
    // The details dialog, opened through the command, must list one return whose third column
    // shows 123,40 and must hide the empty notice. It is rejected to close.
    whenModal("TReturnTicketDetailsForm", [&](QWidget *w) {
        shown = true;
        auto *form = static_cast<TReturnTicketDetailsForm *>(w);
        QCOMPARE(form->grid()->rowCount(), 1);
        QCOMPARE(form->grid()->item(0, 2)->text(), QStringLiteral("123,40"));
        QVERIFY(form->noReturnsLabel()->isHidden());
        form->reject();
    });
    // Row 5 is selected so the command acts on its ticket.
    e.way.setCurrentRow(5);
    e.main.command(QStringLiteral("ReturnTicketDetailsBtn"))->trigger();
    QVERIFY(shown);
}

void TestWayForm::mainWindowOpensEditor()
{
    Env e;
    const int id = e.makeTrip();
    // The main window gets the editor before the list is filled and the trip is made current,
    // which EditBtn then opens.
    e.main.setWayForm(&e.way);
    e.main.fillList();
    e.main.tripList()->makeCurrent(e.main.tripModel()->rowOfTrip(id));
    QString title;
    // While the editor runs modally, the handler records its title and ticks seat 9 through the
    // model, model row 8. Cancel is clicked later from a timer owned by the editor, after the
    // handler has returned.
    whenModal("TWayForm", [&](QWidget *w) {
        auto *way = static_cast<TWayForm *>(w);
        title = way->windowTitle();
        // a sale made in the editor
        way->setCurrentRow(9);
        way->gridModel()->setData(way->gridModel()->index(8, ColSold), Qt::Checked, Qt::CheckStateRole);
        QTimer::singleShot(50, way, [way] { way->findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click(); });
    });
    e.main.command(QStringLiteral("EditBtn"))->trigger();
    QCOMPARE(title, QStringLiteral("Редактирование рейса"));
    // Even after Cancel, the list row counts the sale made in the editor: 2 sold.
    const int row = e.main.tripModel()->rowOfTrip(id);
    QCOMPARE(e.main.tripModel()->row(row).sold, 2);
    QCOMPARE(e.main.tripModel()->row(row).occupied, 2);

    // CreateBtn opens the editor in create mode; it is rejected at once. The current trip is then
    // the last row of the list.
    whenModal("TWayForm", [&](QWidget *w) {
        title = w->windowTitle();
        static_cast<QDialog *>(w)->reject();
    });
    e.main.command(QStringLiteral("CreateBtn"))->trigger();
    QCOMPARE(title, QStringLiteral("Создание рейса"));
    QCOMPARE(e.main.currentTripId(), e.main.tripModel()->row(e.main.tripModel()->rowCount() - 1).id);
}

QTEST_MAIN(TestWayForm)
#include "tst_wayform.moc"
