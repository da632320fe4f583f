// The report windows offscreen on a real database: the shift report dialog, and the
// main window's report commands writing real workbooks that are opened through the
// prompt (so no viewer starts) and read back.

#include "app/prompt.h"
#include "recordingprompt.h"
#include "register/tmainform.h"
#include "register/triplistmodel.h"
#include "register/triplistview.h"
#include "reportfixture.h"
#include "reports/shiftreportmodel.h"
#include "reports/tdayreportformbtn.h"
#include "xlsxreadback.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Records what would have been opened, as if a viewer had opened it.
struct OpeningPrompt : RecordingPrompt
{
    // Paths handed to openFile, in call order. Each command run below clears it first, so a single
    // entry means that command opened exactly one workbook.
    QStringList opened;
    // Records the path and reports success, so the main window goes on as if a viewer had opened
    // the workbook, and the file stays on disk for readXlsx to read back.
    bool openFile(const QString &path) override
    {
        opened << path;
        return true;
    }
};

// Zero-pads n to at least eight decimal digits, e.g. 7 gives "00000007", the form ticket numbers
// take in the report rows; longer numbers are not cut.
QString pad8(int n)
{
    return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
}

} // namespace

class TestReportWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Installs the member prompt before each test function, so every message and opened path of
    // that function lands in m_prompt.
    void init() { Prompt::setInstance(&m_prompt); }
    // Unregisters the prompt first, then assigns a fresh OpeningPrompt, which empties both the
    // recorded messages and the opened paths before the next test function.
    void cleanup()
    {
        Prompt::setInstance(nullptr);
        m_prompt = OpeningPrompt();
    }
    void shiftReportWindow();
    void reportCommands();

private:
    // Lives as long as the test object, so the pointer given to Prompt::setInstance stays valid
    // through each test function.
    OpeningPrompt m_prompt;
};

void TestReportWindows::shiftReportWindow()
{
    REQUIRE_TEST_DATABASE();
    TestDatabase tdb;
    ReportFixture f(tdb.db());
    const int type = f.type(QStringLiteral("ПАЗ"), 20, 0);
    const int vehicle = f.vehicle(QStringLiteral("ПАЗ-3205"), QStringLiteral("А1"), type);
    const int driver = f.driver(QStringLiteral("Сидоров"), vehicle);
    // The true flag makes this the point the dialog preselects: it is listed second (after
    // "Автовокзал"), yet is the current text when the dialog opens.
    const int kassa = f.point(QStringLiteral("Касса 1"), true);
    f.point(QStringLiteral("Автовокзал"));
    const int trip = f.trip(QDateTime::currentDateTime(), QStringLiteral("Тула"),
                            QStringLiteral("Москва"), type, vehicle, driver);
    const QDate today = QDate::currentDate();
    // One ticket dated today at "Касса 1" for 150, so today's shift at that point has exactly one
    // row.
    f.ticket({trip, 3, kassa, QStringLiteral("Иванов"), pad8(7), 150, {}, 0, true, today, {}});

    TMainForm main;
    main.setDatabase(&tdb.db());
    // The report reads this fee from the main window: it shows as "10,00" in the row and is added
    // to the total, 150 + 10 = 160.
    main.beforeField()->setText(QStringLiteral("10"));
    TDayReportFormBtn form(&main);
    form.setup(&tdb.db(), &main);
    // Set to a wrong date on purpose; the check after show() proves showing the form moves it back
    // to today.
    form.DayDate->setDate(today.addDays(-3)); // reset when shown
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.windowTitle(), QStringLiteral("Отчет по финансовым операциям за смену"));
    QCOMPARE(form.DayDate->date(), today);
    QCOMPARE(form.DaySellPlace->count(), 2);
    QCOMPARE(form.DaySellPlace->itemText(0), QStringLiteral("Автовокзал"));
    QCOMPARE(form.DaySellPlace->currentText(), QStringLiteral("Касса 1"));
    // Expected text of each of the ten columns of the single row; money is formatted with a comma
    // and two decimals.
    QCOMPARE(form.model()->rowCount(), 1);
    const QStringList row = {QString::number(trip), u"3"_qs, u"Иванов"_qs, QString(), pad8(7),
                             u"150,00"_qs, QString(), u"0,00"_qs, u"10,00"_qs, QString()};
    for (int c = 0; c < 10; ++c)
        QCOMPARE(form.model()->text(0, c), row.at(c));
    // The header is visible only while the grid has rows, as the next-day case shows.
    QVERIFY(form.Grid->horizontalHeader()->isVisible());
    QCOMPARE(form.TotalSumm->text(),
             QStringLiteral("Итого сумма продаж (без вычета возврата):   160 руб."));
    // With no returns the count is 0 and the sum is left empty.
    QCOMPARE(form.ReturnTotal->text(), QStringLiteral("Возвращено:   0 на сумму  руб."));
    QVERIFY(form.TotalSumm->font().bold());

    // Another day: no rows and no header.
    form.DayDate->setDate(today.addDays(1));
    // Changing the date alone rebuilds the model: tomorrow has no tickets, so no rows and a hidden
    // header.
    QCOMPARE(form.model()->rowCount(), 0);
    QVERIFY(!form.Grid->horizontalHeader()->isVisible());
    QCOMPARE(form.TotalSumm->text(),
             QStringLiteral("Итого сумма продаж (без вычета возврата):   0 руб."));

    // Back to today with a new fee: rebuilt with the fee the main window now holds.
    main.beforeField()->setText(QStringLiteral("12,5"));
    // The rebuild reads the fee again, not the one from setup: 150 + 12,5 = 162,5.
    form.DayDate->setDate(today);
    QCOMPARE(form.TotalSumm->text(),
             QStringLiteral("Итого сумма продаж (без вычета возврата):   162,5 руб."));
    // Index 0 is "Автовокзал", which sold nothing, so the model empties.
    form.DaySellPlace->setCurrentIndex(0);
    QCOMPARE(form.model()->rowCount(), 0);

    // A fee that is not a number: said plainly.
    main.beforeField()->setText(QStringLiteral("abc"));
    // Going back to "Касса 1" rebuilds with the fee "abc", which cannot be parsed; exactly one
    // error message with caption "Ошибка" quotes the bad text in «» marks.
    form.DaySellPlace->setCurrentIndex(1);
    QCOMPARE(m_prompt.messages.size(), 1);
    QCOMPARE(m_prompt.messages[0].caption, QStringLiteral("Ошибка"));
    QVERIFY(m_prompt.messages[0].text.contains(QStringLiteral("«abc»")));

    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

void TestReportWindows::reportCommands()
{
    REQUIRE_TEST_DATABASE();
    TestDatabase tdb;
    ReportFixture f(tdb.db());
    const int type = f.type(QStringLiteral("ПАЗ"), 4, 1);
    const int vehicle = f.vehicle(QStringLiteral("ПАЗ-3205"), QStringLiteral("А1"), type);
    const int driver = f.driver(QStringLiteral("Сидоров"), vehicle);
    // A second driver whose row is deleted below, so the trip "orphan" points at a driver that no
    // longer exists.
    const int gone = f.driver(QStringLiteral("Уволен"), vehicle);
    const int kassa = f.point(QStringLiteral("Касса 1"), true);
    const QDateTime when(QDate(2026, 12, 3), QTime(7, 45));
    const int trip = f.trip(when, u"Тула"_qs, u"Москва"_qs, type, vehicle, driver);
    const int orphan = f.trip(when, u"Тула"_qs, u"Орёл"_qs, type, vehicle, gone);
    // Deleted after both trips were created; the list still shows two trips.
    f.remove(QStringLiteral("Водители"), gone);
    f.ticket({trip, 2, kassa, u"Иванов"_qs, pad8(7), 150, {}, 0, false, QDate(2026, 12, 1),
              u"Щекино"_qs});

    TMainForm main;
    main.setDatabase(&tdb.db());
    // User number 5 is expected later in cell B19 of the trip statement.
    main.setSignedInUser({5, u"Кассир"_qs, u"1"_qs});
    main.fillList(false);
    QCOMPARE(main.tripModel()->rowCount(), 2);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // With no selected row, each report command must do nothing: no workbook and no message.
    main.tripList()->clearSelection();

    // No selected row: nothing at all.
    for (const char *name : {"WayReportBtn", "ControlListExportBtn", "ReportToExcelBtn", "VedomBtn"})
        main.command(QString::fromLatin1(name))->trigger();
    QVERIFY(m_prompt.opened.isEmpty());
    QVERIFY(m_prompt.messages.isEmpty());

    // Selects the row of the complete trip; each command then reports on it.
    main.tripList()->makeCurrent(main.tripModel()->rowOfTrip(trip));
    // Sheet names expected per command: the three per-trip workbooks carry the trip id, the
    // summary a fixed name.
    const QList<std::pair<const char *, QString>> reports = {
        {"WayReportBtn", QStringLiteral("Посадочная ведомость %1").arg(trip)},
        {"ControlListExportBtn", QStringLiteral("Контрольная ведомость %1").arg(trip)},
        {"VedomBtn", QStringLiteral("Ведомость %1").arg(trip)},
        {"ReportToExcelBtn", QStringLiteral("Сводная таблица")},
    };
    // Each report: exactly one .xlsx is opened, its sheet name matches, and the file is removed so
    // none stay on disk.
    for (const auto &[name, sheet] : reports) {
        m_prompt.opened.clear();
        main.command(QString::fromLatin1(name))->trigger();
        QCOMPARE(m_prompt.opened.size(), 1);
        const QString path = m_prompt.opened.first();
        QVERIFY(path.endsWith(QStringLiteral(".xlsx")));
        const QJsonObject file = readXlsx(path);
        QCOMPARE(file.value(QStringLiteral("name")).toString(), sheet);
        QFile::remove(path);
    }
    QVERIFY(m_prompt.messages.isEmpty());

    // The trip statement carries the signed-in user's number; the control list counts
    // the stop from the list file beside the program.
    m_prompt.opened.clear();
    // VedomBtn is run again so its workbook can be scanned cell by cell; its file is not removed.
    main.command(QStringLiteral("VedomBtn"))->trigger();
    bool cashier = false;
    // Passes if any cell has ref B19 and the numeric value 5, the signed-in user's number.
    for (const QJsonValue &v : readXlsx(m_prompt.opened.value(0))
                                   .value(QStringLiteral("cells"))
                                   .toArray())
        cashier = cashier
                  || (v.toObject().value(QStringLiteral("ref")).toString() == u"B19"_qs
                      && v.toObject().value(QStringLiteral("value")).toDouble() == 5);
    QVERIFY(cashier);

    // A trip whose driver row is gone: a clear message and no workbook.
    main.tripList()->makeCurrent(main.tripModel()->rowOfTrip(orphan));
    m_prompt.opened.clear();
    // A per-trip report for the orphan trip opens nothing and gives one error naming the trip as
    // "№ <id>".
    main.command(QStringLiteral("WayReportBtn"))->trigger();
    QVERIFY(m_prompt.opened.isEmpty());
    QCOMPARE(m_prompt.messages.size(), 1);
    QCOMPARE(m_prompt.messages[0].kind, QStringLiteral("error"));
    QVERIFY(m_prompt.messages[0].text.contains(QStringLiteral("№ %1").arg(orphan)));

    // The summary of both: made for the one it can, and says which it left out.
    m_prompt.messages.clear();
    // Both trips selected: the summary is still written for the complete one.
    main.tripList()->selectAll();
    main.command(QStringLiteral("ReportToExcelBtn"))->trigger();
    // opened was cleared before the orphan attempt, which added nothing, so this single path is
    // the summary's.
    QCOMPARE(m_prompt.opened.size(), 1);
    // Exactly one warning, naming the orphan trip's id as the one left out.
    QCOMPARE(m_prompt.messages.size(), 1);
    QCOMPARE(m_prompt.messages[0].kind, QStringLiteral("warning"));
    QVERIFY(m_prompt.messages[0].text.contains(QString::number(orphan)));

    // "Отчет по смене..." shows the shift report modally.
    TDayReportFormBtn day(&main);
    day.setup(&tdb.db(), &main);
    // The main window shows this form from DayReportBtn.
    main.setDayReportForm(&day);
    bool shown = false;
    // A zero-delay timer runs inside the modal loop the command starts: it checks that the form is
    // the active modal widget and clicks Cancel, without which trigger() below would not return.
    QTimer::singleShot(0, this, [&] {
        shown = QApplication::activeModalWidget() == &day;
        day.CancelBtn->click();
    });
    // Returns only after the modal form has closed.
    main.command(QStringLiteral("DayReportBtn"))->trigger();
    QVERIFY(shown);
}

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
