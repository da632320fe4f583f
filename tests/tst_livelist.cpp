// Two workstations on one database: what one commits reaches the other's trip list by
// itself, touching only the changed rows; when the channel fails the list says so and
// catches up once it is back.

#include "db/changewatcher.h"
#include "db/database.h"
#include "db/statement.h"
#include "register/tmainform.h"
#include "register/triplist.h"
#include "register/triplistmodel.h"
#include "register/triplistview.h"
#include "testdatabase.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

namespace {

int scalar(Database &db, const QString &sql)
{
    Statement q(db, sql);
    q.exec();
    return q.next() ? q.value(0).toInt() : -1;
}

// Creates one vehicle type with 25 seats and 5 without, plus one vehicle of that type, and keeps
// both IDs so that every trip made through addTrip runs on that vehicle.
struct Fleet
{
    int type = 0;
    int vehicle = 0;
    explicit Fleet(Database &db)
    {
        db.execRaw(QStringLiteral("INSERT INTO ТС (ТипТС, Мест, БезМест) VALUES ('ПАЗ', 25, 5)"));
        // lastId is read right after each insert on the same connection, so type and vehicle hold
        // the rows just written.
        type = lastId(db, QStringLiteral("ТС"));
        Statement v(db, QStringLiteral("INSERT INTO Транспорт (Марка, Номер, ТС_ID) VALUES ('ПАЗ 32053', "
                                       "'К456МН 71', :ТС)"));
        v.bind(QStringLiteral("ТС"), type).exec();
        vehicle = lastId(db, QStringLiteral("Транспорт"));
    }
    // Every trip gets the same departure time and start station, with schedule 0 and driver and
    // author 1, so only the destination tells trips apart. The database is a parameter so a second
    // connection can add trips on a fleet made through the first.
    int addTrip(Database &db, const QString &to = QStringLiteral("Москва")) const
    {
        Statement q(db, QStringLiteral("INSERT INTO Рейсы (Расписание_ID, ДатаВремя, СтОтправления, "
                                       "СтНазначения, НазвРейса, TC_ID, Транспорт_ID, Водитель_ID, "
                                       "Автор_ID) VALUES (0, :Когда, 'Тула', :Куда, 'Рейс', :ТС, :Т, 1, 1)"));
        q.bind(QStringLiteral("Когда"), QDateTime(QDate(2025, 3, 1), QTime(8, 30)))
            .bind(QStringLiteral("Куда"), to)
            .bind(QStringLiteral("ТС"), type)
            .bind(QStringLiteral("Т"), vehicle)
            .exec();
        return lastId(db, QStringLiteral("Рейсы"));
    }
};

// The ticket carries a purchase date, so it counts as sold. Clearing Куплено afterwards leaves the
// place occupied but unsold, as done further down.
void sell(Database &db, int trip, int place)
{
    Statement q(db, QStringLiteral("INSERT INTO Билеты (Рейс_ID, Место, Точка_ID, Покупатель, Куплено) "
                                   "VALUES (:Р, :М, 1, 'Иванов', :Д)"));
    q.bind(QStringLiteral("Р"), trip)
        .bind(QStringLiteral("М"), place)
        .bind(QStringLiteral("Д"), QDate(2025, 2, 20))
        .exec();
}

// Every trip ID the watcher has reported so far.
QSet<int> reported(const QSignalSpy &spy)
{
    // Joins the ID lists carried by every tripsChanged emission seen so far, so a trip reported in
    // any batch counts once.
    QSet<int> ids;
    for (const QList<QVariant> &args : spy)
        for (int id : args.at(0).value<QList<int>>())
            ids.insert(id);
    return ids;
}

enum Write { Sale, OutsideSql, TripEdited, TripDeleted, NewTrip, TicketMoved, Archived };

} // namespace

// Needed so QTest::addColumn and QFETCH can carry the Write enum through the data table.
Q_DECLARE_METATYPE(Write)

class TestLiveList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void everyKindOfWriteIsReported_data()
    {
        QTest::addColumn<Write>("write");
        QTest::newRow("sale") << Sale;
        QTest::newRow("plain SQL from another tool") << OutsideSql;
        QTest::newRow("trip edited") << TripEdited;
        QTest::newRow("trip deleted") << TripDeleted;
        QTest::newRow("new trip") << NewTrip;
        QTest::newRow("ticket moved") << TicketMoved;
        QTest::newRow("trip archived") << Archived;
    }

    void everyKindOfWriteIsReported()
    {
        QFETCH(Write, write);
        TestDatabase t;
        const Fleet f(t.db());
        // Trip a starts with one sold place, b is only the target of a moved ticket, and bystander
        // only ever receives the write that is never committed.
        const int a = f.addTrip(t.db()), b = f.addTrip(t.db()), bystander = f.addTrip(t.db());
        sell(t.db(), a, 1);
        ChangeWatcher watcher(t.db());
        watcher.setIntervals(50, 200, 200);
        // The spy is attached before start() so no emission from the first poll is missed.
        QSignalSpy spy(&watcher, &ChangeWatcher::tripsChanged);
        watcher.start();
        QVERIFY(watcher.isLive());

        auto other = t.openAnother();
        Database &o = *other;
        // Written and rolled back: never reported.
        {
            // The scope closes without any commit, so this sale must stay invisible to the
            // watcher.
            Database::Transaction tx(o);
            sell(o, bystander, 4);
        }
        // Most writes touch only trip a. A new trip replaces the expected set with its own ID,
        // known only after the insert. A moved ticket changes both the trip it leaves and the trip
        // it reaches.
        QSet<int> expected{a};
        switch (write) {
        case Sale:
            sell(o, a, 2);
            break;
        case OutsideSql:
            o.execRaw(QStringLiteral("UPDATE Билеты SET Телефон = '+7 900' WHERE Рейс_ID = %1").arg(a));
            break;
        case TripEdited:
            o.execRaw(QStringLiteral("UPDATE Рейсы SET НазвРейса = 'Новое' WHERE ID = %1").arg(a));
            break;
        case TripDeleted:
            TripList::deleteTrip(o, a);
            break;
        case NewTrip:
            expected = {f.addTrip(o)};
            break;
        case TicketMoved:
            o.execRaw(QStringLiteral("UPDATE Билеты SET Рейс_ID = %1 WHERE Рейс_ID = %2").arg(b).arg(a));
            expected = {a, b};
            break;
        case Archived:
            o.execRaw(QStringLiteral("UPDATE Рейсы SET Архив = TRUE WHERE ID = %1").arg(a));
            break;
        }
        // QSet::contains with a set checks for a subset, so extra IDs pass here and are checked on
        // the next line.
        QTRY_VERIFY_WITH_TIMEOUT(reported(spy).contains(expected), 3000);
        // Besides the changed trips, only the trip changed last before may come again;
        // the rolled-back write never does.
        QCOMPARE(reported(spy) - expected - QSet<int>{a}, QSet<int>());
        QVERIFY(watcher.isLive());
    }

    // The workstation's database is reopened elsewhere (another location, a compacted
    // file): the watcher follows it.
    void watcherFollowsAReopenedDatabase()
    {
        // The trip exists only in elsewhere; t starts with no trips, so any report of it can only
        // come after the reopen.
        TestDatabase t, elsewhere;
        const Fleet f(elsewhere.db());
        const int trip = f.addTrip(elsewhere.db());
        ChangeWatcher watcher(t.db());
        watcher.setIntervals(50, 200, 200);
        QSignalSpy changed(&watcher, &ChangeWatcher::tripsChanged);
        QSignalSpy refresh(&watcher, &ChangeWatcher::refreshNeeded);
        watcher.start();
        // Points t's connection at the other database's location; the watcher must notice and ask
        // for exactly one full refresh.
        t.db().reopen(elsewhere.location());
        QTRY_COMPARE_WITH_TIMEOUT(refresh.count(), 1, 3000);
        sell(elsewhere.db(), trip, 3);
        // Compared as an exact set, so a sale in the reopened database is reported alone.
        QTRY_COMPARE_WITH_TIMEOUT(reported(changed), QSet<int>{trip}, 3000);
        QVERIFY(watcher.isLive());
    }

    // The other workstation's list follows without a key pressed; only the changed
    // rows move, the current row and the selection stay.
    void listFollowsAnotherWorkstation()
    {
        TestDatabase t;
        const Fleet f(t.db());
        QList<int> trips;
        // Each destination differs, from Город 0 to Город 5, which the rank check on the To column
        // relies on.
        for (int i = 0; i < 6; ++i)
            trips << f.addTrip(t.db(), QStringLiteral("Город %1").arg(i));
        TMainForm form;
        form.setDatabase(&t.db());
        form.show();
        form.changeWatcher()->setIntervals(50, 200, 200);
        TripListModel *model = form.tripModel();
        TripListView *view = form.tripList();
        QCOMPARE(model->rowCount(), 6);
        view->makeCurrent(model->rowOfTrip(trips[2]));
        // The view shows rows of the sort proxy, so the source index of trips[4] is mapped before
        // it is selected.
        view->selectionModel()->select(view->sortModel()->mapFromSource(model->index(model->rowOfTrip(trips[4]), 0)),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        // Sorted by a name and by a count: their sort keys must follow the changes.
        model->sortKeys(TripListModel::ToColumn);
        model->sortKeys(TripListModel::OccupiedColumn);

        auto other = t.openAnother();
        sell(*other, trips[4], 1);
        sell(*other, trips[4], 2);
        // Place 2 loses its purchase date: trips[4] then has 2 places occupied and 1 sold.
        other->execRaw(QStringLiteral("UPDATE Билеты SET Куплено = NULL WHERE Рейс_ID = %1 AND Место = 2")
                           .arg(trips[4]));
        QTRY_COMPARE_WITH_TIMEOUT(model->row(model->rowOfTrip(trips[4])).occupied, 2, 3000);
        QCOMPARE(model->row(model->rowOfTrip(trips[4])).sold, 1);

        // Six rows, minus the deleted trip, plus the new one, minus the archived one, give the 5
        // rows checked below.
        TripList::deleteTrip(*other, trips[0]);
        const int added = f.addTrip(*other, QStringLiteral("Новгород"));
        other->execRaw(QStringLiteral("UPDATE Рейсы SET Архив = TRUE WHERE ID = %1").arg(trips[5]));
        // Each change is polled on its own, since they may arrive in different batches.
        QTRY_VERIFY_WITH_TIMEOUT(model->rowOfTrip(added) >= 0, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(model->rowOfTrip(trips[0]), -1, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(model->rowOfTrip(trips[5]), -1, 3000);
        QCOMPARE(model->rowCount(), 5);
        // Where a refill would put it: by trip number, here the end.
        QCOMPARE(model->rowOfTrip(added), 4);
        QCOMPARE(model->row(4).to, QStringLiteral("Новгород"));
        QTRY_COMPARE(form.statusPanel(0)->text(), QStringLiteral("Всего активных рейсов: 5"));

        // No reset at all: the rows changed in place, which is why the current row and the
        // selection survive.
        QCOMPARE(resets.count(), 0);
        QCOMPARE(model->row(view->currentSourceRow()).id, trips[2]);
        QList<int> selected;
        for (int r : view->selectedSourceRows())
            selected << model->row(r).id;
        QVERIFY2(selected.contains(trips[4]), "the selection was lost");
        // Read after the changes, so the keys built before them must have been kept in step with
        // the rows.
        const std::vector<qint64> &occupiedKeys = model->sortKeys(TripListModel::OccupiedColumn);
        const std::vector<qint64> &toKeys = model->sortKeys(TripListModel::ToColumn);
        QCOMPARE(int(occupiedKeys.size()), model->rowCount());
        QCOMPARE(int(toKeys.size()), model->rowCount());
        for (int i = 0; i < model->rowCount(); ++i) {
            QCOMPARE(occupiedKeys[size_t(i)], qint64(model->row(i).occupied));
            // Every destination differs here, so ranks follow the names.
            for (int j = 0; j < model->rowCount(); ++j)
                QCOMPARE(toKeys[size_t(i)] < toKeys[size_t(j)], model->row(i).to < model->row(j).to);
        }
        // And the list equals a refill.
        const std::vector<TripRow> fresh = TripList::load(t.db(), TripList::unfiltered());
        QCOMPARE(int(fresh.size()), model->rowCount());
        for (int i = 0; i < model->rowCount(); ++i) {
            QCOMPARE(model->row(i).id, fresh[size_t(i)].id);
            QCOMPARE(model->row(i).occupied, fresh[size_t(i)].occupied);
            QCOMPARE(model->row(i).sold, fresh[size_t(i)].sold);
        }
    }

    // The channel fails: the quiet mark appears and no box; once it is back the mark
    // goes and the list catches up with what was missed.
    void fallbackWhileTheChannelIsDown()
    {
        TestDatabase t;
        const Fleet f(t.db());
        const int trip = f.addTrip(t.db());
        TMainForm form;
        form.setDatabase(&t.db());
        form.show();
        ChangeWatcher *watcher = form.changeWatcher();
        // Started from the main window, so the watcher is already live before the channel is
        // broken.
        watcher->setIntervals(50, 100, 300);
        QVERIFY(watcher->isLive());
        QCOMPARE(form.liveMark()->text(), QString());
        QStringList marks;
        QSignalSpy live(watcher, &ChangeWatcher::liveChanged);
        // Records the label text at the moment of each liveChanged emission, so the check sees
        // what was shown when the watcher went down.
        connect(watcher, &ChangeWatcher::liveChanged, this,
                [&] { marks << form.liveMark()->text(); });

        auto other = t.openAnother();
        const bool server = TestDatabase::engine() == TestDatabase::Postgres;
        if (server) {
            // The server drops the watching connection; it comes back by itself.
            other->execRaw(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                          "WHERE application_name = 'rovanex-watch'"));
        } else {
            // The change log disappears and comes back.
            other->execRaw(QStringLiteral("ALTER TABLE Изменения RENAME TO Изменения_"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(live.count() >= 1, 3000);
        // The first change of state must be going down, and at that moment the label already reads
        // the fallback text.
        QCOMPARE(live.at(0).at(0).toBool(), false);
        QCOMPARE(marks.value(0), QStringLiteral("Без автообновления"));
        if (!server) {
            // The rename is not undone during this wait, so the watcher must still be down after
            // 400 ms.
            QTest::qWait(400); // it stays down while the log is missing
            QVERIFY(!watcher->isLive());
            other->execRaw(QStringLiteral("ALTER TABLE Изменения_ RENAME TO Изменения"));
        }
        // Sold while nobody was watching (on the server, maybe before the reconnect).
        sell(*other, trip, 7);
        QTRY_VERIFY_WITH_TIMEOUT(watcher->isLive(), 3000);
        QCOMPARE(form.liveMark()->text(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(form.tripModel()->row(form.tripModel()->rowOfTrip(trip)).occupied, 1, 3000);
        // This database holds a single trip, so the one row this query reads belongs to that trip.
        QCOMPARE(scalar(t.db(), QStringLiteral("SELECT Занято FROM Рейсы")), 1);
    }
};

QTEST_MAIN(TestLiveList)
#include "tst_livelist.moc"
