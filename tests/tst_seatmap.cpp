// The seat map beside the trip editor, offscreen on a real database: what each seat shows
// after the cashier's actions and another workstation's, the map making grid rows
// current, the keys, what screen readers are told, the map following the editor to
// another trip and vehicle, and the plan editor inside the vehicle type editor.

#include "db/changewatcher.h"
#include "db/statement.h"
#include "refdata/seatlayouteditor.h"
#include "refdata/tautotypeeditform.h"
#include "refdata/vehicletypes.h"
#include "register/tmainform.h"
#include "sale/seatgridmodel.h"
#include "sale/treturnticketparamsform.h"
#include "sale/tseatmapform.h"
#include "sale/twayform.h"
#include "recordingprompt.h"
#include "gridinput.h"
#include "testdatabase.h"
#include "whenmodal.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Sale;

namespace {

RecordingPrompt prompt;

QString messagesText()
{
    QStringList all;
    for (const RecordingPrompt::Message &m : prompt.messages)
        all << m.caption + u'|' + m.text;
    return all.join(u'\n');
}

Header headerFor(const QString &plate, const QString &driver)
{
    Header h;
    h.date = QDate::currentDate().addDays(1);
    h.time = QTime(7, 40);
    h.from = QStringLiteral("Тула");
    h.to = QStringLiteral("Москва");
    h.route = QStringLiteral("Тула — Москва");
    h.plate = plate;
    h.driver = driver;
    h.authorId = 1;
    return h;
}

// The demo database with plans made from the seat counts, the main window, the trip
// editor and its map.
struct Env
{
    Env() : t(true)
    {
        t.db().execRaw(QStringLiteral("UPDATE ТС SET СхемаСалона = NULL"));
        main.setDatabase(&t.db());
        main.applyPermissions({});
        main.setSignedInUser({1, QStringLiteral("Администратор"), QStringLiteral("1")});
        way.setDatabase(&t.db());
        way.setMainForm(&main);
        way.setProgramDir(dir.path());
    }

    // A trip on the Ikarus (45 seats, 5 without): seat 3 booked, seat 5 sold.
    int makeCoachTrip()
    {
        Header h = headerFor(QStringLiteral("А123ВС 71"), QStringLiteral("Громов Василий Петрович"));
        SeatGrid g;
        layoutGrid(t.db(), g, 45, 5, dir.path(), h.route);
        g.setText(3, ColPassenger, QStringLiteral("Иванов Пётр"));
        commitRow(t.db(), h, g, 3, 0);
        g.setText(5, ColPassenger, QStringLiteral("Смирнова Ольга"));
        sell(t.db(), h, g, 5, 900, QDate::currentDate());
        return h.wayId;
    }
    // A trip on the Sprinter (18 seats, 2 without), nothing sold.
    int makeMinibusTrip()
    {
        Header h = headerFor(QStringLiteral("Т789ОР 77"), QStringLiteral("Белов Антон Игоревич"));
        SeatGrid g;
        layoutGrid(t.db(), g, 18, 2, dir.path(), h.route);
        saveTrip(t.db(), h, g);
        return h.wayId;
    }
    // Another workstation, with a connection of its own, sells a place of the coach trip.
    SellResult::Outcome sellElsewhere(int tripId, int r, const QString &passenger)
    {
        auto other = t.openAnother();
        Header h = headerFor(QStringLiteral("А123ВС 71"), QStringLiteral("Громов Василий Петрович"));
        h.wayId = tripId;
        h.create = false;
        SeatGrid g;
        layoutGrid(*other, g, 45, 5, dir.path(), h.route);
        loadData(*other, g, tripId);
        g.setText(r, ColPassenger, passenger);
        return sell(*other, h, g, r, 900, QDate::currentDate()).outcome;
    }
    // Live updates as the workstation has them: the main window watches the database and
    // hands the open trip's changes to the editor.
    void watch()
    {
        main.setWayForm(&way);
        main.show();
        main.changeWatcher()->setIntervals(50, 100, 300);
    }
    // Opens the trip in the editor and the map beside it, both shown.
    void open(int tripId)
    {
        way.openExisting(tripId);
        way.show();
        way.SeatMapBtnClick();
        QCoreApplication::processEvents();
    }

    SeatGridModel *model() { return way.gridModel(); }
    TSeatMapForm *map() { return way.seatMapForm(); }
    SeatButton *seat(int r) { return map()->seatButton(r); }
    void edit(int r, int column, const QString &text) { editGridCell(way, r, column, text); }
    void click(int r, int column, bool checked) { clickGridBox(way, r, column, checked); }
    QString spoken(int r)
    {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(seat(r));
        return a ? a->text(QAccessible::Name) : QStringLiteral("<no interface>");
    }

    QTemporaryDir dir;
    TestDatabase t;
    TMainForm main;
    TWayForm way{&main};
};

} // namespace

class TestSeatMap : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        Prompt::setInstance(&prompt);
    }
    void init()
    {
        prompt.answers.clear();
        prompt.messages.clear();
    }
    void cleanupTestCase() { Prompt::setInstance(nullptr); }

    void opensBesideTheEditor();
    void seatStates_data();
    void seatStates();
    void mapMakesGridRowCurrent();
    void keyboard_data();
    void keyboard();
    void accessibleSeats();
    void followsTripVehicleAndPlan();
    void planEditor();
};

void TestSeatMap::opensBesideTheEditor()
{
    Env e;
    const int id = e.makeCoachTrip();
    e.way.openExisting(id);
    e.way.show();
    QVERIFY(!e.map()->isVisible());
    // The button and F8 open the same window, a window of its own beside the editor.
    auto *button = e.way.findChild<QPushButton *>(QStringLiteral("SeatMapBtn"));
    QVERIFY(button && button->isVisible());
    auto *f8 = e.way.findChild<QShortcut *>(QStringLiteral("SeatMapShortcut"));
    QVERIFY(f8);
    QCOMPARE(f8->key(), QKeySequence(Qt::Key_F8));
    Q_EMIT f8->activated();
    QVERIFY(e.map()->isVisible());
    QVERIFY(e.map()->isWindow());
    QCOMPARE(e.map()->parentWidget(), &e.way);
    e.map()->close();
    button->click();
    QVERIFY(e.map()->isVisible());
    QVERIFY(e.map()->findChild<QLabel *>(QStringLiteral("SeatMapTitle"))->text().contains(
        QStringLiteral("Рейс № %1").arg(eightDigits(id))));

    // 45 seats on the plan, 5 places without a seat in the list beside it.
    for (int r = 1; r <= 50; ++r)
        QVERIFY2(e.seat(r), qPrintable(QString::number(r)));
    QVERIFY(!e.seat(51));
    auto *plan = e.map()->findChild<QWidget *>(QStringLiteral("SeatPlan"));
    auto *list = e.map()->findChild<QWidget *>(QStringLiteral("NoSeatList"));
    QCOMPARE(e.seat(45)->parentWidget(), plan);
    QCOMPARE(e.seat(46)->parentWidget(), list);
    // Seats stand where the plan puts them: seat 3 right of the aisle in the first row.
    QCOMPARE(e.map()->rowAt(1, 3), 3);
    QVERIFY(e.seat(3)->geometry().left() > e.seat(2)->geometry().right() + TSeatMapForm::kCellWidth / 2);
    QCOMPARE(e.seat(3)->geometry().top(), e.seat(2)->geometry().top());

    // From a seat, F8 goes back to the editor's grid and leaves the map open; Esc closes it.
    e.seat(7)->setFocus();
    QTest::keyClick(e.seat(7), Qt::Key_F8);
    QTRY_COMPARE(QApplication::focusWidget(), e.way.gridView());
    QVERIFY(e.map()->isVisible());
    QTest::keyClick(e.seat(7), Qt::Key_Escape);
    QVERIFY(!e.map()->isVisible());
    button->click();

    // Closing the editor takes the map away; opening it again brings the map back.
    e.way.reject();
    QVERIFY(!e.map()->isVisible());
    e.way.openExisting(id);
    e.way.show();
    QTRY_VERIFY(e.map()->isVisible());
}

void TestSeatMap::seatStates_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("name");

    QTest::newRow("free") << "none" << 7 << int(SeatState::Free) << QStringLiteral("Место 7, свободно");
    QTest::newRow("book") << "book" << 7 << int(SeatState::Booked)
                          << QStringLiteral("Место 7, забронировано, Кузнецова Анна");
    QTest::newRow("sell") << "sell" << 7 << int(SeatState::Sold) << QStringLiteral("Место 7, продано");
    QTest::newRow("sell a booked seat") << "sellBooked" << 3 << int(SeatState::Sold)
                                        << QStringLiteral("Место 3, продано, Иванов Пётр");
    QTest::newRow("return") << "return" << 5 << int(SeatState::Free) << QStringLiteral("Место 5, свободно");
    QTest::newRow("mark, not saved") << "mark" << 7 << int(SeatState::Unsaved)
                                     << QStringLiteral("Место 7, не сохранено, Смирнова Ольга");
    QTest::newRow("sold by another workstation") << "otherSells" << 7 << int(SeatState::Sold)
                                                 << QStringLiteral("Место 7, продано, Орлова Вера");
    QTest::newRow("marked here, sold elsewhere") << "takenElsewhere" << 7 << int(SeatState::TakenElsewhere)
                                                 << QStringLiteral("Место 7, занято другой кассой");
    QTest::newRow("place without a seat sold") << "sellNoSeat" << 47 << int(SeatState::Sold)
                                               << QStringLiteral("Без места 2, продано");
}

void TestSeatMap::seatStates()
{
    QFETCH(QString, action);
    QFETCH(int, row);
    QFETCH(int, state);
    QFETCH(QString, name);
    Env e;
    const int id = e.makeCoachTrip();
    const bool live = action == u"otherSells" || action == u"takenElsewhere";
    if (live)
        e.watch();
    e.open(id);
    QCOMPARE(e.seat(5)->state(), SeatState::Sold);
    QCOMPARE(e.seat(3)->state(), SeatState::Booked);
    SeatButton *const before = e.seat(row);

    if (action == u"book") {
        e.edit(row, ColPassenger, QStringLiteral("Кузнецова Анна"));
    } else if (action == u"sell" || action == u"sellBooked" || action == u"sellNoSeat") {
        e.click(row, ColSold, true);
    } else if (action == u"return") {
        prompt.answers = {true}; // "Вы действительно хотите вернуть билет?"
        whenModal("TReturnTicketParamsForm", [](QWidget *w) {
            static_cast<TReturnTicketParamsForm *>(w)->okButton()->click();
        });
        e.click(row, ColSold, false);
    } else if (action == u"mark" || action == u"takenElsewhere") {
        // A paste marks the row and leaves the save to the next commit.
        e.way.setCurrentRow(5);
        e.way.CopyTicketBtnClick();
        e.way.setCurrentRow(row);
        e.way.PasteTicketBtnClick();
        QCoreApplication::processEvents();
        QCOMPARE(e.seat(row)->state(), SeatState::Unsaved);
    }
    if (live) {
        // Another workstation sells the place; the live update brings it to the grid
        // (an untouched row shows the sale, a marked one says the place is gone), and the
        // map redraws the seat from the grid model, with nothing pressed here.
        QCOMPARE(e.sellElsewhere(id, row, QStringLiteral("Орлова Вера")), SellResult::Sold);
        QTRY_COMPARE_WITH_TIMEOUT(int(e.seat(row)->state()), state, 3000);
    }
    for (const RecordingPrompt::Message &m : prompt.messages)
        QVERIFY2(m.kind == u"question", qPrintable(messagesText()));
    QCOMPARE(int(e.seat(row)->state()), state);
    QCOMPARE(e.spoken(row), name);
    // Changed in place: the same button, redrawn in the colour of its state.
    QCOMPARE(e.seat(row), before);
    const QImage shot = e.seat(row)->grab().toImage();
    const QRgb expected = SeatButton::background(SeatState(state)).rgb() & 0xffffff;
    bool found = false; // along a line under the text (a hatch may cross some pixels)
    for (int x = 8; x < shot.width() - 8 && !found; ++x)
        found = (shot.pixel(x, shot.height() - 6) & 0xffffff) == expected;
    QVERIFY2(found, qPrintable(QString::number(expected, 16)));
    // The tooltip says it in full.
    QVERIFY2(e.seat(row)->toolTip().startsWith(name), qPrintable(e.seat(row)->toolTip()));
}

void TestSeatMap::mapMakesGridRowCurrent()
{
    Env e;
    e.open(e.makeCoachTrip());
    const int ticketsBefore = [&] {
        Statement q(e.t.db(), QStringLiteral("SELECT count(*) FROM Билеты"));
        q.exec();
        q.next();
        return q.value(0).toInt();
    }();

    QTest::mouseClick(e.seat(12), Qt::LeftButton);
    QCOMPARE(e.way.currentRow(), 12);
    QCOMPARE(e.way.gridView()->currentIndex().column(), int(ColPassenger));
    QVERIFY(e.seat(12)->isChecked());
    // Space on another seat moves the grid's current row; the old seat lets go.
    e.seat(30)->setFocus();
    QTest::keyClick(e.seat(30), Qt::Key_Space);
    QCOMPARE(e.way.currentRow(), 30);
    QVERIFY(e.seat(30)->isChecked());
    QVERIFY(!e.seat(12)->isChecked());
    // A place without a seat from the list.
    QTest::mouseClick(e.seat(48), Qt::LeftButton);
    QCOMPARE(e.way.currentRow(), 48);
    // Clicking a sold seat twice changes nothing either.
    QTest::mouseClick(e.seat(5), Qt::LeftButton);
    QTest::mouseClick(e.seat(5), Qt::LeftButton);
    QVERIFY(e.seat(5)->isChecked());
    QCOMPARE(e.seat(5)->state(), SeatState::Sold);
    // The other way round: the grid's current row is the checked seat.
    e.way.setCurrentRow(9);
    QVERIFY(e.seat(9)->isChecked());
    QVERIFY(!e.seat(5)->isChecked());

    // The map never writes.
    Statement q(e.t.db(), QStringLiteral("SELECT count(*) FROM Билеты"));
    q.exec();
    q.next();
    QCOMPARE(q.value(0).toInt(), ticketsBefore);
    QVERIFY(e.way.grid().markedRows().empty());
}

void TestSeatMap::keyboard_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("to");

    // The plan made for 45 seats: rows "1 2 П 3 4" ... "37 38 П 39 40", "41 42 43 44 45",
    // the five places without a seat (rows 46-50) listed to the right.
    QTest::newRow("right along the row") << 1 << QList<int>{Qt::Key_Right} << 2;
    QTest::newRow("right across the aisle") << 2 << QList<int>{Qt::Key_Right} << 3;
    QTest::newRow("left across the aisle") << 3 << QList<int>{Qt::Key_Left} << 2;
    QTest::newRow("down a column") << 1 << QList<int>{Qt::Key_Down, Qt::Key_Down} << 9;
    QTest::newRow("nothing above the first row") << 2 << QList<int>{Qt::Key_Up} << 2;
    QTest::newRow("nothing left of the window seat") << 5 << QList<int>{Qt::Key_Left} << 5;
    QTest::newRow("into the rear row") << 39 << QList<int>{Qt::Key_Down} << 44;
    QTest::newRow("from the rear row's middle up") << 43 << QList<int>{Qt::Key_Up} << 38;
    QTest::newRow("on to the places without a seat") << 4 << QList<int>{Qt::Key_Right} << 47;
    QTest::newRow("down the list") << 47 << QList<int>{Qt::Key_Down, Qt::Key_Down} << 49;
    QTest::newRow("back from the list") << 47 << QList<int>{Qt::Key_Left} << 4;
}

void TestSeatMap::keyboard()
{
    QFETCH(int, from);
    QFETCH(QList<int>, keys);
    QFETCH(int, to);
    Env e;
    e.open(e.makeCoachTrip());
    e.seat(from)->setFocus();
    QCOMPARE(QApplication::focusWidget(), e.seat(from));
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), e.seat(to));
    // Moving selects nothing; Enter takes the cashier to the row in the grid.
    QCOMPARE(e.way.currentRow() == to, false);
    QTest::keyClick(e.seat(to), Qt::Key_Return);
    QCOMPARE(e.way.currentRow(), to);
    QCOMPARE(e.way.gridView()->currentIndex().column(), int(ColPassenger));
    QTRY_COMPARE(QApplication::focusWidget(), e.way.gridView());
    // The map stays open beside the editor.
    QVERIFY(e.map()->isVisible());
}

void TestSeatMap::accessibleSeats()
{
    Env e;
    e.open(e.makeCoachTrip());
    e.way.setCurrentRow(12);
    QAccessibleInterface *seat12 = QAccessible::queryAccessibleInterface(e.seat(12));
    QVERIFY(seat12);
    QCOMPARE(seat12->role(), QAccessible::CheckBox);
    QCOMPARE(seat12->text(QAccessible::Name), QStringLiteral("Место 12, свободно"));
    QVERIFY(seat12->state().checkable);
    QVERIFY(seat12->state().checked);
    QVERIFY(seat12->state().focusable);
    QVERIFY(seat12->actionInterface());
    QVERIFY(seat12->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction())
            || seat12->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    QAccessibleInterface *seat3 = QAccessible::queryAccessibleInterface(e.seat(3));
    QCOMPARE(seat3->role(), QAccessible::CheckBox);
    QCOMPARE(seat3->text(QAccessible::Name), QStringLiteral("Место 3, забронировано, Иванов Пётр"));
    QVERIFY(!seat3->state().checked);
    QVERIFY(seat3->text(QAccessible::Description).contains(QStringLiteral("Бронь без даты продажи")));
    QCOMPARE(QAccessible::queryAccessibleInterface(e.seat(46))->text(QAccessible::Name),
             QStringLiteral("Без места 1, свободно"));

    // Each seat is a child of the plan, so a screen reader walks through all 45.
    QAccessibleInterface *plan =
        QAccessible::queryAccessibleInterface(e.map()->findChild<QWidget *>(QStringLiteral("SeatPlan")));
    QVERIFY(plan);
    QCOMPARE(plan->text(QAccessible::Name), QStringLiteral("Схема салона"));
    QCOMPARE(plan->childCount(), 45);
    int seats = 0;
    for (int i = 0; i < plan->childCount(); ++i) {
        QAccessibleInterface *child = plan->child(i);
        if (child->role() == QAccessible::CheckBox && child->text(QAccessible::Name).startsWith(QStringLiteral("Место ")))
            ++seats;
    }
    QCOMPARE(seats, 45);

    // A name follows the seat's state.
    e.edit(12, ColPassenger, QStringLiteral("Павлов Денис"));
    QCOMPARE(seat12->text(QAccessible::Name), QStringLiteral("Место 12, забронировано, Павлов Денис"));
}

void TestSeatMap::followsTripVehicleAndPlan()
{
    Env e;
    const int coach = e.makeCoachTrip();
    const int minibus = e.makeMinibusTrip();
    e.open(coach);
    QVERIFY(e.seat(50) && !e.seat(51));

    // Another trip shown in the editor: its vehicle's plan.
    e.way.openExisting(minibus);
    QCoreApplication::processEvents();
    QVERIFY(e.seat(20) && !e.seat(21));
    QCOMPARE(e.map()->plan().layout, SeatLayout::generated(18));
    QVERIFY(e.map()->findChild<QLabel *>(QStringLiteral("SeatMapTitle"))->text().contains(QStringLiteral("Mercedes Sprinter")));

    // Another vehicle chosen: the map follows the new grid.
    auto *autoBox = e.way.findChild<QComboBox *>(QStringLiteral("Auto"));
    const int ikarus = autoBox->findText(QStringLiteral("В321АА 71"));
    QVERIFY(ikarus >= 0);
    autoBox->setCurrentIndex(ikarus);
    Q_EMIT autoBox->activated(ikarus);
    QVERIFY(e.seat(50) && !e.seat(51));

    // A type's own plan is what the map shows: the carrier numbers from the right.
    VehicleTypes::Type sprinter = *VehicleTypes::find(e.t.db(), QStringLiteral("Mercedes Sprinter"));
    QString plan = QStringLiteral("В - П - Д\n");
    for (int row = 0; row < 4; ++row)
        plan += QStringLiteral("%1 %2 П %3 %4\n").arg(row * 4 + 2).arg(row * 4 + 1).arg(row * 4 + 4).arg(row * 4 + 3);
    plan += QStringLiteral("17 - П - 18");
    sprinter.layout = plan;
    QCOMPARE(VehicleTypes::save(e.t.db(), sprinter), QString());
    e.way.openExisting(minibus);
    QCoreApplication::processEvents();
    QVERIFY(e.map()->plan().own);
    QCOMPARE(e.map()->rowAt(1, 0), 2);
    QCOMPARE(e.map()->rowAt(1, 1), 1);
    QCOMPARE(e.map()->rowAt(5, 4), 18);
    QVERIFY(e.seat(2)->geometry().left() < e.seat(1)->geometry().left());
    QVERIFY(!e.map()->findChild<QLabel *>(QStringLiteral("SeatMapNote"))->isVisible());

    // A plan that no longer fits its type (Мест changed by another tool): the plan made
    // from the count, and a note that says so.
    e.t.db().execRaw(QStringLiteral("UPDATE ТС SET Мест = 19 WHERE ТипТС = 'Mercedes Sprinter'"));
    e.way.openExisting(minibus);
    QCoreApplication::processEvents();
    QVERIFY(!e.map()->plan().own);
    QVERIFY(e.seat(19));
    QLabel *note = e.map()->findChild<QLabel *>(QStringLiteral("SeatMapNote"));
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains(QStringLiteral("нет места 19")), qPrintable(note->text()));

    // A new trip before a vehicle is chosen: no seats, and the map says what to do.
    e.way.openNew();
    QCoreApplication::processEvents();
    QVERIFY(!e.seat(1));
    QVERIFY(e.map()->findChild<QLabel *>(QStringLiteral("SeatMapTitle"))->text().contains(QStringLiteral("Выберите")));
}

void TestSeatMap::planEditor()
{
    Env e;
    TAutoTypeEditForm form;
    form.setDatabase(&e.t.db());
    form.prepare(RefEditForm::Create, QStringLiteral("Новый тип транспорта"), QStringLiteral("Создать"));
    form.setType({});
    form.show();
    SeatLayoutEditor *editor = form.layoutEditor();
    QTableWidget *table = editor->table();
    auto *name = form.findChild<QLineEdit *>(QStringLiteral("AutoTypeName"));
    name->setText(QStringLiteral("Туристический"));
    auto *places = form.findChild<QSpinBox *>(QStringLiteral("PlaceCount"));

    // The editor starts from the plan made from the seat count and follows the count.
    places->setValue(8);
    QCOMPARE(editor->layout(), SeatLayout::generated(8));
    QVERIFY(form.findChild<QLabel *>(QStringLiteral("LayoutStatus"))->text().contains(QStringLiteral("в порядке")));

    // A click with "Дверь" makes seat 3's cell a door; the check says seat 3 is missing.
    form.findChild<QToolButton *>(QStringLiteral("ToolDoor"))->click();
    const QRect cell = table->visualItemRect(table->item(1, 3));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(editor->layout().at(1, 3).kind, SeatLayout::Kind::Door);
    auto *status = form.findChild<QLabel *>(QStringLiteral("LayoutStatus"));
    QVERIFY2(status->text().contains(QStringLiteral("нет места 3")), qPrintable(status->text()));

    // Saving it is refused with that message, and the editor stays open.
    form.okButton()->click();
    QCOMPARE(prompt.messages.size(), 1);
    QCOMPARE(prompt.messages.first().caption, QStringLiteral("Сообщение"));
    QVERIFY2(prompt.messages.first().text.startsWith(QStringLiteral("На схеме салона нет места 3")),
             qPrintable(messagesText()));
    QVERIFY(form.isVisible());
    QVERIFY(!VehicleTypes::find(e.t.db(), QStringLiteral("Туристический")));

    // Seat 3 typed into the empty cell at the right of the first row.
    table->setCurrentCell(1, 4);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_3);
    auto *numberEditor = table->viewport()->findChild<QLineEdit *>();
    QVERIFY(numberEditor);
    QCOMPARE(numberEditor->text(), QStringLiteral("3"));
    QTest::keyClick(numberEditor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate hands the number over queued
    QCOMPARE(editor->layout().at(1, 4), (SeatLayout::Cell{SeatLayout::Kind::Seat, 3}));
    QCOMPARE(editor->problem(), QString());
    // Space with the "Место" tool on an empty cell gives the next number: one too many.
    form.findChild<QToolButton *>(QStringLiteral("ToolSeat"))->click();
    form.findChild<QPushButton *>(QStringLiteral("AddRowBtn"))->click();
    table->setCurrentCell(3, 0);
    QTest::keyClick(table, Qt::Key_Space);
    QCOMPARE(editor->layout().at(3, 0), (SeatLayout::Cell{SeatLayout::Kind::Seat, 9}));
    QVERIFY(editor->problem().contains(QStringLiteral("номер места 9")));
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(editor->layout().at(3, 0).kind, SeatLayout::Kind::Empty);

    prompt.messages.clear();
    form.okButton()->click();
    QVERIFY2(prompt.messages.isEmpty(), qPrintable(messagesText()));
    QVERIFY(!form.isVisible());
    const std::optional<VehicleTypes::Type> saved = VehicleTypes::find(e.t.db(), QStringLiteral("Туристический"));
    QVERIFY(saved);
    QCOMPARE(saved->layout, QStringLiteral("В - П - Д\n1 2 П Д 3\n4 5 6 7 8\n- - - - -"));

    // Opened again for editing: the stored plan; "Типовая схема" starts over.
    form.prepare(RefEditForm::Edit, QStringLiteral("Редактирование типа транспорта"), QStringLiteral("Сохранить"));
    form.setType(*saved);
    QCOMPARE(editor->storedText(), saved->layout);
    places->setValue(9); // a plan drawn by hand does not follow the count
    QCOMPARE(editor->storedText(), saved->layout);
    form.findChild<QPushButton *>(QStringLiteral("GeneratedLayoutBtn"))->click();
    QCOMPARE(editor->layout(), SeatLayout::generated(9));

    // A stored plan written by hand that cannot be read is said so, not silently replaced.
    VehicleTypes::Type odd = *saved;
    odd.layout = QStringLiteral("1 2 ? 3");
    form.setType(odd);
    QCOMPARE(editor->layout(), SeatLayout::generated(8));
    QVERIFY2(status->text().contains(QStringLiteral("Сохранённую схему прочитать не удалось"))
                 && status->text().contains(QStringLiteral("«?»")),
             qPrintable(status->text()));
}

QTEST_MAIN(TestSeatMap)
#include "tst_seatmap.moc"
