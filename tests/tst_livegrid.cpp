// Two workstations selling on one trip: what one writes reaches the other's open seat
// grid by itself. Rows the cashier has not touched follow the database; a marked row and
// the row being edited keep what was typed and turn orange when their place was taken
// elsewhere; the save still refuses them. Core rules first, then the real trip editor.

#include "db/changewatcher.h"
#include "db/statement.h"
#include "gridinput.h"
#include "recordingprompt.h"
#include "register/tmainform.h"
#include "sale/seatgridmodel.h"
#include "sale/tripeditor.h"
#include "sale/twayform.h"
#include "testdatabase.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Sale;

namespace {

// The passenger of a place of the trip, "<none>" without a ticket row.
QString passengerAt(Database &db, int trip, int place)
{
    Statement q(db, QStringLiteral("SELECT Покупатель FROM Билеты WHERE Рейс_ID = :Р AND Место = :М"));
    q.bind(QStringLiteral("Р"), trip).bind(QStringLiteral("М"), place).exec();
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// Another tool's statement on one place of the trip: "SET ..." or "DELETE".
void onPlace(Database &db, int trip, int place, const QString &what)
{
    Statement q(db, (what == u"DELETE" ? QStringLiteral("DELETE FROM Билеты")
                                       : QStringLiteral("UPDATE Билеты ") + what)
                        + QStringLiteral(" WHERE Рейс_ID = :Р AND Место = :М"));
    q.bind(QStringLiteral("Р"), trip).bind(QStringLiteral("М"), place).exec();
}

// One workstation's trip editor without a window: the header and grid of an open trip,
// saved through the core's cashier actions.
struct Desk
{
    Database &db;
    Header h;
    SeatGrid g;

    Desk(Database &database, int trip) : db(database)
    {
        const std::optional<TripRecord> t = loadTrip(db, trip);
        h.wayId = trip;
        h.create = false;
        h.authorId = 1;
        h.date = t->departure.date();
        h.time = t->departure.time();
        h.from = t->from;
        h.to = t->to;
        h.route = t->route;
        h.waybill = t->waybill;
        h.plate = t->plate;
        h.driver = t->driver;
        layoutGrid(db, g, t->places, t->noPlaces, QStringLiteral("/nonexistent"), t->route);
        loadData(db, g, trip);
    }
    SellResult sellSeat(int r, const QString &name)
    {
        g.setText(r, ColPassenger, name);
        return sell(db, h, g, r, 650, QDate::currentDate());
    }
    SaveResult book(int r, const QString &name)
    {
        g.setText(r, ColPassenger, name);
        return commitRow(db, h, g, r, 650);
    }
};

// A trip on the demo's Ikarus (45 seats, 5 without, more than the window shows at once):
// seat 3 booked, seat 5 sold.
int makeTrip(Database &db)
{
    Header h = demoTripHeader(QStringLiteral("А123ВС 71"), QStringLiteral("Громов Василий Петрович"));
    const std::optional<Vehicle> bus = vehicleByPlate(db, h.plate);
    SeatGrid g;
    layoutGrid(db, g, bus->places, bus->noPlaces, QStringLiteral("/nonexistent"), h.route);
    g.setText(3, ColPassenger, QStringLiteral("Иванов Пётр"));
    commitRow(db, h, g, 3, 0);
    g.setText(5, ColPassenger, QStringLiteral("Смирнова Ольга"));
    sell(db, h, g, 5, 650, QDate::currentDate());
    return h.wayId;
}

// A booking written by another tool, straight into the table.
void bookBySql(Database &db, int trip, int place, const QString &name)
{
    Statement q(db, QStringLiteral("INSERT INTO Билеты (Рейс_ID, Место, Точка_ID, Покупатель) "
                                   "VALUES (:Р, :М, (SELECT min(ID) FROM ТочкиПродаж), :П)"));
    q.bind(QStringLiteral("Р"), trip).bind(QStringLiteral("М"), place).bind(QStringLiteral("П"), name).exec();
}

// Breaks the channel the workstations' watchers listen on, or mends it, from another
// connection.
void breakChannel(Database &other, bool broken)
{
    if (TestDatabase::engine() == TestDatabase::Postgres) {
        if (broken)
            other.execRaw(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                         "WHERE application_name = 'rovanex-watch' "
                                         "AND datname = current_database()"));
    } else {
        other.execRaw(broken ? QStringLiteral("ALTER TABLE Изменения RENAME TO Изменения_")
                             : QStringLiteral("ALTER TABLE Изменения_ RENAME TO Изменения"));
    }
}

// A workstation's windows: the main window watching, the trip editor showing a trip.
// The editor gets the watcher whether it is handed over before or after watching starts.
struct Station
{
    TMainForm main;
    TWayForm way{&main};

    Station(Database &db, int trip, bool editorFirst)
    {
        main.setDatabase(&db);
        main.setSignedInUser({1, QStringLiteral("Администратор"), QStringLiteral("1")});
        way.setDatabase(&db);
        way.setMainForm(&main);
        if (editorFirst)
            main.setWayForm(&way);
        main.show();
        if (!editorFirst)
            main.setWayForm(&way);
        main.changeWatcher()->setIntervals(50, 100, 300);
        way.openExisting(trip);
        way.show();
    }
};

enum Change { SoldElsewhere, BookedBySql, ReturnedElsewhere, PhoneChangedBySql, DeletedBySql };

// The row's text in every column, and its boxes.
QStringList shown(const SeatGrid &g, int r)
{
    QStringList cells;
    for (int c = 0; c < ColumnCount; ++c)
        cells << g.text(r, c);
    cells << QString::number(g.row(r).sold) << QString::number(g.row(r).advance);
    return cells;
}

} // namespace

Q_DECLARE_METATYPE(Change)

class TestLiveGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        Prompt::setInstance(&m_prompt);
    }
    void init() { m_prompt.messages.clear(); }
    void cleanupTestCase() { Prompt::setInstance(nullptr); }

    // A row nobody touched here shows what the database holds now, exactly as a fresh
    // opening of the trip would; the other rows are left alone.
    void untouchedRowsFollowTheDatabase_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("passenger");
        QTest::addColumn<bool>("sold");
        QTest::newRow("sold elsewhere") << SoldElsewhere << 7 << "Кузнецов" << true;
        QTest::newRow("booked by another tool") << BookedBySql << 8 << "Орлова" << false;
        QTest::newRow("returned elsewhere") << ReturnedElsewhere << 5 << "" << false;
        QTest::newRow("phone changed by another tool") << PhoneChangedBySql << 3 << "Иванов Пётр" << false;
        QTest::newRow("deleted by another tool") << DeletedBySql << 3 << "" << false;
    }

    void untouchedRowsFollowTheDatabase()
    {
        QFETCH(Change, change);
        QFETCH(int, row);
        QFETCH(QString, passenger);
        QFETCH(bool, sold);
        TestDatabase t(true);
        const int trip = makeTrip(t.db());
        Desk here(t.db(), trip);
        auto otherDb = t.openAnother();
        Desk there(*otherDb, trip);
        switch (change) {
        case SoldElsewhere:
            QCOMPARE(there.sellSeat(7, QStringLiteral("Кузнецов")).outcome, SellResult::Sold);
            break;
        case BookedBySql:
            bookBySql(*otherDb, trip, 8, QStringLiteral("Орлова"));
            break;
        case ReturnedElsewhere:
            QCOMPARE(returnTicket(*otherDb, there.h, there.g, 5, {QDateTime::currentDateTime(), 600, {}}).outcome,
                     SaveResult::Saved);
            break;
        case PhoneChangedBySql:
            onPlace(*otherDb, trip, 3, QStringLiteral("SET Телефон = '+7 900 1'"));
            break;
        case DeletedBySql:
            onPlace(*otherDb, trip, 3, QStringLiteral("DELETE"));
            break;
        }

        QCOMPARE(followTrip(t.db(), here.g, trip, {}), std::vector<int>{row});
        QCOMPARE(here.g.text(row, ColPassenger), passenger);
        QCOMPARE(here.g.row(row).sold, sold);
        QVERIFY(!here.g.row(row).marked);
        QVERIFY(!here.g.row(row).takenElsewhere);
        // Exactly what opening the trip anew shows.
        Desk fresh(t.db(), trip);
        for (int r = 1; r <= fresh.g.rowCount(); ++r)
            QCOMPARE(shown(here.g, r), shown(fresh.g, r));
        if (change == PhoneChangedBySql)
            QCOMPARE(here.g.text(3, ColPhone), QStringLiteral("+7 900 1"));
        // Nothing more to do until the database changes again.
        QCOMPARE(followTrip(t.db(), here.g, trip, {}), std::vector<int>{});
        // A sale made here afterwards is not refused for the followed row.
        if (change != SoldElsewhere)
            QCOMPARE(here.sellSeat(row, QStringLiteral("Соколов")).outcome, SellResult::Sold);
    }

    // Rows the cashier holds are never written; a place taken elsewhere is flagged at
    // once, the flag goes when the place is free again or the row is reloaded, and the
    // save refuses the row on its own.
    void heldRowsKeepTheirTextAndAreFlagged()
    {
        TestDatabase t(true);
        const int trip = makeTrip(t.db());
        Desk here(t.db(), trip);
        auto otherDb = t.openAnother();
        Desk there(*otherDb, trip);

        // Typed here, not saved yet: 9 marked, 10 being edited, 5 (sold) and 3 (booked) marked.
        here.g.setText(9, ColPassenger, QStringLiteral("Сидоров"));
        here.g.mark(9);
        here.g.setText(10, ColPassenger, QStringLiteral("Петрова"));
        here.g.setText(5, ColPhone, QStringLiteral("+7 111"));
        here.g.mark(5);
        here.g.setText(3, ColStop, QStringLiteral("Щёкино"));
        here.g.mark(3);
        const QStringList row9 = shown(here.g, 9), row10 = shown(here.g, 10), row5 = shown(here.g, 5),
                          row3 = shown(here.g, 3);

        bookBySql(*otherDb, trip, 9, QStringLiteral("Орлова"));
        QCOMPARE(there.sellSeat(10, QStringLiteral("Кузнецов")).outcome, SellResult::Sold);
        onPlace(*otherDb, trip, 5, QStringLiteral("SET Покупатель = 'Волков'"));
        // Only the phone of seat 3: the place is still the same booking.
        onPlace(*otherDb, trip, 3, QStringLiteral("SET Телефон = '+7 222'"));

        QCOMPARE(followTrip(t.db(), here.g, trip, {10}), (std::vector<int>{5, 9, 10}));
        QCOMPARE(shown(here.g, 9), row9);
        QCOMPARE(shown(here.g, 10), row10);
        QCOMPARE(shown(here.g, 5), row5);
        QCOMPARE(shown(here.g, 3), row3);
        for (int r : {5, 9, 10})
            QVERIFY2(here.g.row(r).takenElsewhere, qPrintable(QString::number(r)));
        QVERIFY(!here.g.row(3).takenElsewhere);

        // Seat 9 is free again: no longer flagged, still not overwritten.
        onPlace(*otherDb, trip, 9, QStringLiteral("DELETE"));
        QCOMPARE(followTrip(t.db(), here.g, trip, {10}), std::vector<int>{9});
        QVERIFY(!here.g.row(9).takenElsewhere);
        QCOMPARE(shown(here.g, 9), row9);

        // The save decides: 9 and 3 are written, 5 is refused, nothing of the others'
        // sales is overwritten; the reload clears every flag.
        const SaveResult saved = commitRow(t.db(), here.h, here.g, 9, 650);
        QCOMPARE(saved.outcome, SaveResult::Saved);
        QCOMPARE(saved.refused, std::vector<int>{5});
        QCOMPARE(passengerAt(t.db(), trip, 9), QStringLiteral("Сидоров"));
        QCOMPARE(passengerAt(t.db(), trip, 5), QStringLiteral("Волков"));
        QCOMPARE(passengerAt(t.db(), trip, 10), QStringLiteral("Кузнецов"));
        QCOMPARE(here.g.text(3, ColStop), QStringLiteral("Щёкино")); // written, and reloaded
        for (int r = 1; r <= here.g.rowCount(); ++r)
            QVERIFY2(!here.g.row(r).takenElsewhere, qPrintable(QString::number(r)));
        QCOMPARE(here.g.text(5, ColPassenger), QStringLiteral("Волков"));
        // The reload shows the other workstation's sale in the row once being edited.
        QCOMPARE(here.g.text(10, ColPassenger), QStringLiteral("Кузнецов"));
    }

    // The real editor on one connection, another workstation on a second one: the grid
    // follows without a key pressed and without disturbing the cashier.
    void openEditorFollowsAnotherWorkstation()
    {
        TestDatabase t(true);
        const int trip = makeTrip(t.db());
        Station station(t.db(), trip, true);
        TWayForm &way = station.way;
        QVERIFY(station.main.changeWatcher()->isLive());
        QVERIFY(QTest::qWaitForWindowExposed(&way));
        SeatGridModel *model = way.gridModel();
        QTableView *view = way.gridView();
        auto index = [&](int r, int c) { return model->index(r - 1, c); };

        // The cashier marks row 10 by a paste (not saved) and stands in row 2, scrolled down.
        way.setCurrentRow(3, ColPassenger);
        way.CopyTicketBtnClick();
        way.setCurrentRow(10, ColPassenger);
        way.PasteTicketBtnClick();
        QVERIFY(way.grid().row(10).marked);
        view->setCurrentIndex(index(2, ColPhone));
        view->selectionModel()->select(index(2, ColPhone), QItemSelectionModel::ClearAndSelect);
        const QModelIndexList selected = view->selectionModel()->selectedIndexes();
        QVERIFY(!selected.isEmpty());
        view->scrollToBottom();
        const int scroll = view->verticalScrollBar()->value();
        QVERIFY(scroll > 0);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);

        auto otherDb = t.openAnother();
        Desk there(*otherDb, trip);
        QCOMPARE(there.sellSeat(7, QStringLiteral("Кузнецов")).outcome, SellResult::Sold);
        QTRY_COMPARE_WITH_TIMEOUT(index(7, ColPassenger).data().toString(), QStringLiteral("Кузнецов"), 3000);
        QCOMPARE(index(7, ColSold).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(index(7, ColTicketNo).data().toString(), there.g.text(7, ColTicketNo));
        QCOMPARE(resets.count(), 0);
        for (const QList<QVariant> &args : changed) {
            QCOMPARE(args.at(0).toModelIndex().row(), 6);
            QCOMPARE(args.at(1).toModelIndex().row(), 6);
        }
        QCOMPARE(view->currentIndex(), index(2, ColPhone));
        QCOMPARE(view->selectionModel()->selectedIndexes(), selected);
        QCOMPARE(view->verticalScrollBar()->value(), scroll);

        // The cashier types a name into row 9; meanwhile both 9 and the marked 10 are taken.
        view->setCurrentIndex(index(9, ColPassenger));
        view->edit(index(9, ColPassenger));
        auto *editor = view->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor && editor->isVisible());
        for (QChar ch : QStringLiteral("Сидоров"))
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        changed.clear();
        bookBySql(*otherDb, trip, 9, QStringLiteral("Орлова"));
        QCOMPARE(there.sellSeat(10, QStringLiteral("Морозов")).outcome, SellResult::Sold);
        QTRY_VERIFY_WITH_TIMEOUT(way.grid().row(9).takenElsewhere && way.grid().row(10).takenElsewhere, 3000);
        for (int r : {9, 10}) {
            QCOMPARE(index(r, ColPassenger).data(Qt::BackgroundRole).value<QColor>(),
                     SeatGridModel::kTakenBackground);
            QCOMPARE(index(r, ColPlace).data(Qt::ToolTipRole).toString(), SeatGridModel::takenElsewhereHint());
            // Told through the model, as the seat map listens.
            bool signalled = false;
            for (const QList<QVariant> &args : changed)
                signalled = signalled || (args.at(0).toModelIndex().row() <= r - 1
                                          && args.at(1).toModelIndex().row() >= r - 1);
            QVERIFY2(signalled, qPrintable(QString::number(r)));
        }
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("Сидоров"));
        QCOMPARE(index(10, ColPassenger).data().toString(), QStringLiteral("Иванов Пётр"));
        QVERIFY(m_prompt.messages.isEmpty());

        // The edit completes: the save refuses both places and shows the others' tickets.
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(m_prompt.messages.size(), 1);
        QCOMPARE(m_prompt.messages.at(0).caption, QStringLiteral("Билет занят"));
        QCOMPARE(m_prompt.messages.at(0).text, QStringLiteral("Данное место уже занято!"));
        QCOMPARE(index(9, ColPassenger).data().toString(), QStringLiteral("Орлова"));
        QCOMPARE(index(10, ColPassenger).data().toString(), QStringLiteral("Морозов"));
        QVERIFY(!way.grid().row(9).takenElsewhere && !way.grid().row(10).takenElsewhere);
        QVERIFY(index(9, ColPassenger).data(Qt::ToolTipRole).isNull());
        QCOMPARE(passengerAt(t.db(), trip, 9), QStringLiteral("Орлова"));
        QCOMPARE(passengerAt(t.db(), trip, 10), QStringLiteral("Морозов"));
    }

    // When the channel fails the editor says so quietly and keeps working; once back, a
    // change made meanwhile reaches the open grid.
    void editorFallsBackAndCatchesUp()
    {
        TestDatabase t(true);
        const int trip = makeTrip(t.db());
        Station station(t.db(), trip, false);
        TWayForm &way = station.way;
        QCOMPARE(way.liveMark()->text(), QString());

        auto otherDb = t.openAnother();
        breakChannel(*otherDb, true);
        QTRY_COMPARE_WITH_TIMEOUT(way.liveMark()->text(), QStringLiteral("Без автообновления"), 3000);
        QVERIFY(!way.liveMark()->toolTip().isEmpty());
        Desk there(*otherDb, trip);
        QCOMPARE(there.sellSeat(12, QStringLiteral("Кузнецов")).outcome, SellResult::Sold);
        breakChannel(*otherDb, false);
        QTRY_COMPARE_WITH_TIMEOUT(way.liveMark()->text(), QString(), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(way.gridModel()->index(11, ColPassenger).data().toString(),
                                  QStringLiteral("Кузнецов"), 3000);
        QVERIFY(m_prompt.messages.isEmpty());
    }

private:
    RecordingPrompt m_prompt;
};

QTEST_MAIN(TestLiveGrid)
#include "tst_livegrid.moc"
