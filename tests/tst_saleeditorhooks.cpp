// The trip editor's ticket commands with the dialogs around the sale, offscreen on a
// demo database: the documents, the VIP lookup, the ticket preview (Ctrl+P and the
// pre-sale receipt), the trip expenses and the pick from the schedule browser.

#include "app/prompt.h"
#include "db/statement.h"
#include "recordingprompt.h"
#include "register/fees.h"
#include "register/tmainform.h"
#include "sale/documents.h"
#include "sale/seatgrid.h"
#include "sale/tclientsearchform.h"
#include "sale/tcltinfoform.h"
#include "sale/toutpayform.h"
#include "sale/tprintticketform.h"
#include "sale/twayform.h"
#include "sale/twaysbrowseform.h"
#include "testdatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// Runs `action` inside the next modal window's loop, then closes that window if the
// action left it open.
void inNextModal(std::function<void(QWidget *)> action)
{
    // The zero-delay timer fires only once an event loop runs, which is the modal loop opened by
    // the next call, so inNextModal must be called just before the call that shows the dialog; if
    // no modal window is active when it fires, the action is skipped.
    QTimer::singleShot(0, [action] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        action(w);
        // Closing a dialog that is still visible ends its modal loop, so an empty action acts as a
        // cancel and lets the blocking call return.
        if (w->isVisible())
            w->close();
    });
}

// Returns the first 1-based grid row that holds a sold ticket whose advance flag equals `advance`,
// or 0 when no row matches; rows without a ticket have ticketId 0 and are skipped.
int firstTicketRow(TWayForm &way, bool advance)
{
    for (int r = 1; r <= way.grid().rowCount(); ++r)
        if (way.grid().row(r).ticketId() > 0 && way.grid().row(r).sold &&
            way.grid().row(r).advance == advance)
            return r;
    return 0;
}

// pickFromTheSchedule reads this value before and after a pick and expects it to grow by one only
// when a new trip number is drawn.
QString counter(Database &db)
{
    return Fees::read(db, QStringLiteral("Рейс"));
}

// Members are built in declaration order, so the database and main form exist before the forms
// that take &main, and those forms are destroyed before main.
struct Editor
{
    TestDatabase t{true};
    TMainForm main;
    TWayForm way{&main};
    TCLTInfoForm documents{&main};
    TClientSearchForm clients{&main};
    TWaysBrowseForm browse{&main};
    TOutpayForm outpay{&main};

    Editor()
    {
        main.setDatabase(&t.db());
        SignedInUser admin;
        admin.id = 1;
        admin.statusId = QStringLiteral("1");
        main.setSignedInUser(admin);
        main.show(); // makes the ticket preview
        way.setDatabase(&t.db());
        way.setMainForm(&main);
        documents.setDatabase(&t.db());
        clients.setDatabase(&t.db());
        browse.setDatabase(&t.db());
        outpay.setDatabase(&t.db());
        // Each test calls the editor's button handlers, which reach the dialogs only through the
        // pointers set here.
        way.setDocumentForms(&documents, &clients);
        way.setWaysBrowseForm(&browse);
        way.setOutpayForm(&outpay);
    }
    // Returns the lowest Рейс_ID among tickets with Куплено set and Предварит true, or 0 if none;
    // ORDER BY makes the choice the same on every run.
    int anyTrip()
    {
        Statement q(t.db(), QStringLiteral("SELECT Рейс_ID FROM Билеты WHERE Куплено IS NOT NULL "
                                           "AND Предварит = TRUE ORDER BY Рейс_ID"));
        q.exec();
        return q.next() ? q.integer(QStringLiteral("Рейс_ID")) : 0;
    }
};

} // namespace

// Qt Test calls initTestCase once, init before each test function and cleanupTestCase last; each
// test builds its own Editor, and m_prompt is the one thing shared between tests.
class SaleEditorHooksTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        // Fixed so that formatted amounts such as the "50,00" checked below do not depend on the
        // machine's locale.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        // Routes the program's messages to m_prompt, so tests count and read them instead of
        // blocking on a dialog.
        Prompt::setInstance(&m_prompt);
    }
    void cleanupTestCase() { Prompt::setInstance(nullptr); }
    void init() { m_prompt.messages.clear(); }
    void previewOfTheCurrentRow();
    void documentsAndVipLookup();
    void expensesOfTheOpenTrip();
    void pickFromTheSchedule();

private:
    RecordingPrompt m_prompt;
};

// One trip must offer a sold row, a pre-sale row and a free row; anyTrip picks one with a pre-sale
// ticket.
void SaleEditorHooksTest::previewOfTheCurrentRow()
{
    Editor e;
    const int trip = e.anyTrip();
    QVERIFY(trip > 0);
    e.way.openExisting(trip);
    e.way.show();
    TPrintTicketForm *preview = e.main.printTicketForm();

    // A sold row: the bus ticket with the row's price; Ctrl+P composes at once.
    const int sold = firstTicketRow(e.way, false);
    QVERIFY(sold > 0);
    e.way.setCurrentRow(sold);
    e.way.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&e.way));
    // Closes any modal window that Ctrl+P opens, so keyClick returns and the composed ticket can
    // be read.
    inNextModal([](QWidget *) {});
    QTest::keyClick(&e.way, Qt::Key_P, Qt::ControlModifier);
    const QStringList lines = preview->ticket().lines();
    // The bus ticket is 17 lines of 32 characters each; the title line is 8 spaces, the
    // 16-character title and 8 spaces, so 8 + 16 + 8 = 32.
    QCOMPARE(lines.size(), 17);
    QCOMPARE(lines[0], QString(8, u' ') + QStringLiteral("Билет на автобус") + QString(8, u' '));
    QVERIFY(
        lines[1].endsWith(QStringLiteral("Билет АБ") + e.way.grid().text(sold, Sale::ColTicketNo)));
    QCOMPARE(preview->ticket().totalPrice, e.way.grid().text(sold, Sale::ColPrice));
    for (const QString &l : lines)
        QCOMPARE(l.size(), 32);

    // A pre-sale row: the receipt with the fee of the main window's field.
    const int advance = firstTicketRow(e.way, true);
    QVERIFY(advance > 0);
    // The receipt takes its fee from this field; "50" appears as "50.00 р." at the end of the last
    // line and as "50,00" in totalPrice.
    e.main.beforeField()->setText(QStringLiteral("50"));
    e.way.setCurrentRow(advance);
    inNextModal([](QWidget *) {});
    e.way.GoPrint();
    QVERIFY(preview->ticket().lines().first().startsWith(QStringLiteral("№ рейса ")));
    QVERIFY(preview->ticket().lines().last().endsWith(QStringLiteral("50.00 р.")));
    QCOMPARE(preview->ticket().totalPrice, QStringLiteral("50,00"));

    // A free row gets no preview: the buttons stop after the save, Ctrl+P says why.
    int free = 0;
    // Scans upward from the last row, so free is the highest-numbered row without a ticket; the
    // loop stops once one is found.
    for (int r = e.way.grid().rowCount(); r >= 1 && !free; --r)
        if (e.way.grid().row(r).ticketId() == 0)
            free = r;
    QVERIFY(free > 0);
    e.way.setCurrentRow(free);
    // Clearing the preview first means that an empty ticket after OpenTicketBtnClick proves no
    // preview was composed.
    preview->showTicket(TicketText());
    e.way.OpenTicketBtnClick();
    QVERIFY(preview->ticket().lines().isEmpty());
    // For a free row OpenTicketBtnClick shows no message, while GoPrint shows exactly one.
    QVERIFY(m_prompt.messages.isEmpty());
    e.way.GoPrint();
    QCOMPARE(m_prompt.messages.size(), 1);
    QVERIFY(preview->ticket().lines().isEmpty());
}

void SaleEditorHooksTest::documentsAndVipLookup()
{
    Editor e;
    const int trip = e.anyTrip();
    e.way.openExisting(trip);
    e.way.show();
    int free = 0;
    for (int r = e.way.grid().rowCount(); r >= 1 && !free; --r)
        if (e.way.grid().row(r).ticketId() == 0)
            free = r;
    e.way.setCurrentRow(free);

    // A row without a ticket: the document dialog refuses.
    e.way.CLTInfoBtnClick();
    QCOMPARE(m_prompt.messages.size(), 1);
    QCOMPARE(m_prompt.messages[0].text,
             QStringLiteral("Необходимо заполнить точку продажи и имя."));
    QVERIFY(!e.documents.isVisible());

    // The VIP lookup fills name and phone, stores the row and copies the documents.
    inNextModal([](QWidget *w) {
        auto *grid = w->findChild<QTableWidget *>();
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text().startsWith(QStringLiteral("Д'Артаньян")))
                grid->setCurrentCell(r, 0);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("SelectBtn")), Qt::LeftButton);
    });
    e.way.VIPClientSearchBtnClick();
    QVERIFY(e.way.grid().text(free, Sale::ColPassenger).startsWith(QStringLiteral("Д'Артаньян")));
    // After the pick the free row carries a ticket id, so the lookup also stored the row, and that
    // ticket's documents must equal the client's.
    const int ticket = e.way.grid().row(free).ticketId();
    QVERIFY(ticket > 0);
    const std::optional<PassengerDocuments> client =
        Documents::ofClient(e.t.db(), e.way.grid().text(free, Sale::ColPassenger));
    QVERIFY(client);
    const PassengerDocuments stored = Documents::ofTicket(e.t.db(), ticket);
    QCOMPARE(stored.birth, client->birth);
    QCOMPARE(stored.number, client->number);

    // Now the row has a ticket: the document dialog opens with those data, titled by name.
    inNextModal([](QWidget *) {});
    e.way.CLTInfoBtnClick();
    QCOMPARE(e.documents.windowTitle(), e.way.grid().text(free, Sale::ColPassenger));
    QCOMPARE(e.documents.ID, ticket);
    QCOMPARE(e.documents.fields().birth, client->birth);
}

void SaleEditorHooksTest::expensesOfTheOpenTrip()
{
    Editor e;
    const int trip = e.anyTrip();
    e.way.openExisting(trip);
    // The editor is not shown here; the expenses dialog only needs the open trip's id and must
    // load at least one row for it.
    inNextModal([](QWidget *) {});
    e.way.OutpayBtnClick();
    QCOMPARE(e.outpay.Way_ID, trip);
    QVERIFY(e.outpay.grid()->rowCount() > 0);
}

void SaleEditorHooksTest::pickFromTheSchedule()
{
    Editor e;
    Database &db = e.t.db();
    e.way.openNew();
    e.way.show();
    const QString before = counter(db);

    // A departure without a trip: the header from the entry, the counter advanced.
    int entry = 0;
    QDateTime departure;
    // Captures the first schedule row's id (column 0) and departure (column 5, format dd.MM.yyyy
    // HH:mm) by reference, for use after the modal loop returns.
    inNextModal([&](QWidget *w) {
        auto *grid = w->findChild<QTableWidget *>(QStringLiteral("WaysGrid"));
        grid->setCurrentCell(0, 1);
        entry = grid->item(0, 0)->text().toInt();
        departure =
            QDateTime::fromString(grid->item(0, 5)->text(), QStringLiteral("dd.MM.yyyy HH:mm"));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("SelectBtn")), Qt::LeftButton);
    });
    e.way.WayTimeTableBrowseBtnClick();
    QVERIFY(entry > 0);
    const qint64 number = counter(db).toLongLong();
    // Exactly one number is drawn: for example, a counter of 41 becomes 42, and WayNumber shows 42
    // through Sale::eightDigits.
    QCOMPARE(number, before.toLongLong() + 1);
    QCOMPARE(e.way.findChild<QLineEdit *>(QStringLiteral("WayNumber"))->text(),
             Sale::eightDigits(number));
    QCOMPARE(e.way.TimeTable_ID(), entry);
    QVERIFY(!e.way.findChild<QLineEdit *>(QStringLiteral("FromPlace"))->text().isEmpty());
    QVERIFY(e.way.Def_Ticket_Price() > 0);

    // That departure has an archived trip: it is reopened in this editor, out of the
    // archive, with the message; the counter stays.
    Statement trip(db,
                   QStringLiteral("INSERT INTO Рейсы (Расписание_ID, ДатаВремя, СтОтправления, "
                                  "СтНазначения, НазвРейса, TC_ID, Транспорт_ID, Водитель_ID, "
                                  "Автор_ID, Архив) SELECT :Расписание_ID, :ДатаВремя, "
                                  "СтОтправления, СтНазначения, НазвРейса, TC_ID, Транспорт_ID, "
                                  "Водитель_ID, 1, TRUE FROM Рейсы WHERE ID = 1"));
    // The bound entry and departure are the ones captured above, so the next pick of row 0 finds
    // this archived trip; its other columns are copied from trip 1.
    trip.bind(QStringLiteral("Расписание_ID"), entry)
        .bind(QStringLiteral("ДатаВремя"), departure)
        .exec();
    const int archived = lastId(db, QStringLiteral("Рейсы"));
    inNextModal([](QWidget *w) {
        w->findChild<QTableWidget *>(QStringLiteral("WaysGrid"))->setCurrentCell(0, 1);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("SelectBtn")), Qt::LeftButton);
    });
    e.way.WayTimeTableBrowseBtnClick();
    // Reopening an existing trip draws no number; the editor leaves create mode and shows the
    // reopened id in its title.
    QCOMPARE(counter(db).toLongLong(), number);
    QCOMPARE(e.way.WayID(), archived);
    QVERIFY(!e.way.isCreateMode());
    QCOMPARE(e.way.windowTitle(), QStringLiteral("Редактирование рейса - %1").arg(archived));
    QVERIFY(e.way.isVisible());
    QCOMPARE(m_prompt.messages.size(), 1);
    QCOMPARE(m_prompt.messages[0].text, QStringLiteral("Данный рейс поднят из архива."));
    QCOMPARE(m_prompt.messages[0].kind, QStringLiteral("information"));
    // Reads Архив from the database itself, which the reopen must have set to false.
    Statement flag(db, QStringLiteral("SELECT Архив FROM Рейсы WHERE ID = :ID"));
    flag.bind(QStringLiteral("ID"), archived).exec();
    QVERIFY(flag.next() && !flag.boolean(QStringLiteral("Архив")));

    // Cancelled browser: nothing changes.
    inNextModal([](QWidget *) {});
    e.way.WayTimeTableBrowseBtnClick();
    QCOMPARE(e.way.WayID(), archived);
    QCOMPARE(counter(db).toLongLong(), number);
}

// QTEST_MAIN creates the QApplication that the widgets need; the .moc include supplies the
// meta-object code for this file's Q_OBJECT class.
QTEST_MAIN(SaleEditorHooksTest)
#include "tst_saleeditorhooks.moc"
