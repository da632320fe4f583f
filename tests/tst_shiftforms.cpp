// The cash shift windows driven offscreen on a real demo database: "Открыть смену...",
// the X report and "Закрыть смену..." from the main window's menus, printed to PDF files;
// and the trip editor's sale, which opens a shift itself, flags one older than 24 hours,
// and is never stopped by shift bookkeeping that fails.

#include "db/statement.h"
#include "fiscal/emulator.h"
#include "gridinput.h"
#include "recordingprompt.h"
#include "register/tmainform.h"
#include "sale/seatgridmodel.h"
#include "sale/tripeditor.h"
#include "sale/twayform.h"
#include "shifts/shifts.h"
#include "shifts/topenshiftform.h"
#include "shifts/tshiftreportform.h"
#include "testdatabase.h"
#include "whenmodal.h"
#include "widgets/moneyedit.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Sale;
using Shifts::open;

namespace {

const QString kPoint = QStringLiteral("Автовокзал «Центральный»");

template<typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

void click(QWidget *w, const char *name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }

QVariant scalar(Database &db, const QString &sql)
{
    Statement q(db, sql);
    q.exec();
    return q.next() ? q.value(0) : QVariant();
}

bool isPdf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4) == "%PDF" && f.size() > 500;
}

// A demo database and the main window signed in as the administrator; fees set.
struct Env
{
    Env() : t(true)
    {
        main.setDatabase(&t.db());
        main.setSignedInUser({1, QStringLiteral("Администратор"), QStringLiteral("1")});
        main.beforeField()->setText(QStringLiteral("50,00"));
        main.assuranceField()->setText(QStringLiteral("10,00"));
        way.setDatabase(&t.db());
        way.setMainForm(&main);
        main.shiftReportForm()->setPrinterChooser([this](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("отчет%1.pdf").arg(++printed)));
            return true;
        });
    }
    QString lastPdf() const { return dir.filePath(QStringLiteral("отчет%1.pdf").arg(printed)); }

    // A trip on the demo Sprinter tomorrow, its tickets yet unsold.
    int makeTrip()
    {
        Header h = demoTripHeader();
        SeatGrid g;
        layoutGrid(t.db(), g, 18, 2, dir.path(), h.route);
        saveTrip(t.db(), h, g);
        return h.wayId;
    }
    // Types a passenger into row r and ticks its sold box, as the cashier does.
    void sellInEditor(int r, const QString &name)
    {
        SeatGridModel *m = way.gridModel();
        way.setCurrentRow(r, ColPassenger);
        m->setData(m->index(r - 1, ColPassenger), name, Qt::EditRole);
        QCoreApplication::processEvents();
        way.setCurrentRow(r, ColSold);
        m->setData(m->index(r - 1, ColSold), Qt::Checked, Qt::CheckStateRole);
        QCoreApplication::processEvents();
    }
    bool sold(int r)
    {
        return way.gridModel()->index(r - 1, ColSold).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }

    QTemporaryDir dir;
    int printed = 0;
    TestDatabase t;
    TMainForm main;
    TWayForm way{&main};
};

} // namespace

class TestShiftForms : public QObject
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
        prompt.messages.clear();
        prompt.answers.clear();
    }
    void cleanupTestCase() { Prompt::setInstance(nullptr); }

    // Open, X (the shift stays open), Z (closed and printed), and the X that follows.
    void menuCommandsRunTheShift()
    {
        Env e;
        QString state, point, cashier;
        whenModal("TOpenShiftForm", [&](QWidget *w) {
            point = child<QComboBox>(w, "SellPlace")->currentText();
            cashier = child<QLabel>(w, "CashierName")->text();
            state = child<QLabel>(w, "ShiftState")->text();
            auto *cash = child<MoneyEdit>(w, "OpeningCash");
            cash->selectAll();
            QTest::keyClicks(cash, QStringLiteral("1500,50"));
            click(w, "OKBtn");
        });
        e.main.command(QStringLiteral("OpenShiftBtn"))->trigger();
        QCOMPARE(point, kPoint);
        QCOMPARE(cashier, QStringLiteral("Администратор"));
        QCOMPARE(state, QStringLiteral("На этой точке смена не открыта."));
        QCOMPARE(prompt.messages.size(), 1);
        QVERIFY(prompt.messages.first().text.contains(QStringLiteral("1500,50")));
        QCOMPARE(scalar(e.t.db(), QStringLiteral("SELECT count(*) FROM Смены WHERE Закрыта IS NULL")).toInt(), 1);
        QCOMPARE(scalar(e.t.db(), QStringLiteral("SELECT НаличныеНаНачало FROM Смены")).toDouble(), 1500.5);
        QCOMPARE(scalar(e.t.db(), QStringLiteral("SELECT Кассир_ID FROM Смены")).toInt(), 1);

        // A second opening on the same point is refused and the window stays open.
        prompt.messages.clear();
        bool stayed = false;
        whenModal("TOpenShiftForm", [&](QWidget *w) {
            state = child<QLabel>(w, "ShiftState")->text();
            click(w, "OKBtn");
            stayed = w->isVisible();
            click(w, "CancelBtn");
        });
        e.main.command(QStringLiteral("OpenShiftBtn"))->trigger();
        QVERIFY(state.contains(QStringLiteral("уже открыта смена № 1")));
        QVERIFY(stayed);
        QCOMPARE(prompt.messages.size(), 1);
        QCOMPARE(prompt.messages.first().kind, QStringLiteral("warning"));
        QVERIFY(prompt.messages.first().text.contains(QStringLiteral("уже открыта смена № 1")));
        QCOMPARE(scalar(e.t.db(), QStringLiteral("SELECT count(*) FROM Смены")).toInt(), 1);

        // X: shown, printed, and the shift stays open.
        QString shown;
        whenModal("TShiftReportForm", [&](QWidget *w) {
            shown = child<QPlainTextEdit>(w, "Report")->toPlainText();
            click(w, "PrintBtn");
            click(w, "CancelBtn");
        });
        e.main.command(QStringLiteral("XReportBtn"))->trigger();
        QVERIFY(shown.startsWith(QStringLiteral("         Х-ОТЧЕТ (БЕЗ ГАШЕНИЯ)")));
        QVERIFY(shown.contains(QStringLiteral("Наличные на начало смены         1500,50")));
        QVERIFY(isPdf(e.lastPdf()));
        QCOMPARE(scalar(e.t.db(), QStringLiteral("SELECT count(*) FROM Смены WHERE Закрыта IS NULL")).toInt(), 1);

        // Z: asked, closed, printed; a cancelled question first closes nothing.
        prompt.messages.clear();
        prompt.answers = {false};
        whenModal("TShiftReportForm", [&](QWidget *w) { click(w, "PrintBtn"); click(w, "CancelBtn"); });
        e.main.command(QStringLiteral("CloseShiftBtn"))->trigger();
        QCOMPARE(scalar(e.t.db(), QStringLiteral("SELECT count(*) FROM Смены WHERE Закрыта IS NULL")).toInt(), 1);
        const int printedBefore = e.printed;
        prompt.answers = {true};
        whenModal("TShiftReportForm", [&](QWidget *w) {
            click(w, "PrintBtn");
            shown = child<QPlainTextEdit>(w, "Report")->toPlainText();
            click(w, "CancelBtn");
        });
        e.main.command(QStringLiteral("CloseShiftBtn"))->trigger();
        QVERIFY(shown.contains(QStringLiteral("Z-ОТЧЕТ")));
        QVERIFY(shown.contains(QStringLiteral("СМЕНА ЗАКРЫТА")));
        QVERIFY(shown.contains(QStringLiteral("Закрыл(а): Администратор")));
        QCOMPARE(e.printed, printedBefore + 1);
        QVERIFY(isPdf(e.lastPdf()));
        QCOMPARE(scalar(e.t.db(), QStringLiteral("SELECT count(*) FROM Смены WHERE Закрыта IS NULL")).toInt(), 0);
        QCOMPARE(prompt.messages.size(), 2); // the two questions, nothing else

        // Now there is nothing to report on.
        bool printable = true;
        whenModal("TShiftReportForm", [&](QWidget *w) {
            shown = child<QPlainTextEdit>(w, "Report")->toPlainText();
            printable = child<QPushButton>(w, "PrintBtn")->isEnabled();
            click(w, "CancelBtn");
        });
        e.main.command(QStringLiteral("XReportBtn"))->trigger();
        QVERIFY(shown.contains(QStringLiteral("нет открытой смены")));
        QVERIFY(!printable);
    }

    // With a fiscal register: it opens its shift with the database's, prints the X and
    // Z reports itself, and a register that fails does not keep the shift from closing
    // when the cashier says so.
    void fiscalRegisterFollowsTheShift()
    {
        Env e;
        Fiscal::Emulator reg(e.dir.filePath(QStringLiteral("ккт.json")));
        e.main.setFiscalRegister(&reg);
        const auto kinds = [&reg] {
            QList<int> k;
            for (const Fiscal::Document &d : reg.journal())
                k << int(d.kind);
            return k;
        };
        whenModal("TOpenShiftForm", [](QWidget *w) { click(w, "OKBtn"); });
        e.main.command(QStringLiteral("OpenShiftBtn"))->trigger();
        QCOMPARE(kinds(), QList<int>{Fiscal::Document::OpenShift});
        QCOMPARE(prompt.messages.size(), 1);
        QVERIFY(prompt.messages.first().text.contains(QStringLiteral("Фискальный регистратор открыл смену № 1")));

        // X on the register: nothing goes to the print dialog.
        whenModal("TShiftReportForm", [](QWidget *w) { click(w, "PrintBtn"); click(w, "CancelBtn"); });
        e.main.command(QStringLiteral("XReportBtn"))->trigger();
        QCOMPARE(e.printed, 0);
        QVERIFY(reg.status().shiftOpen);

        // A pre-sale fee made a text that is not a number while the window was open (the
        // demo sold a ticket in advance today): nothing is closed, neither on the register
        // nor in the database.
        prompt.answers = {true};
        whenModal("TShiftReportForm", [&e](QWidget *w) {
            e.main.beforeField()->setText(QStringLiteral("пятьдесят"));
            click(w, "PrintBtn");
            click(w, "CancelBtn");
        });
        e.main.command(QStringLiteral("CloseShiftBtn"))->trigger();
        QCOMPARE(prompt.messages.last().kind, QStringLiteral("error"));
        QVERIFY(prompt.messages.last().text.startsWith(QStringLiteral("Смена не закрыта.")));
        QVERIFY(reg.status().shiftOpen);
        QCOMPARE(scalar(e.t.db(), QStringLiteral("SELECT count(*) FROM Смены WHERE Закрыта IS NULL")).toInt(), 1);
        // Shown with that fee, the window says why it has no totals and offers nothing.
        bool printable = true;
        QString shown;
        whenModal("TShiftReportForm", [&](QWidget *w) {
            printable = child<QPushButton>(w, "PrintBtn")->isEnabled();
            shown = child<QPlainTextEdit>(w, "Report")->toPlainText();
            click(w, "CancelBtn");
        });
        e.main.command(QStringLiteral("CloseShiftBtn"))->trigger();
        QVERIFY(!printable);
        QVERIFY(shown.contains(QStringLiteral("«пятьдесят» — не число")));
        e.main.beforeField()->setText(QStringLiteral("50,00"));

        // A register that cannot be reached: the cashier is asked; "Нет" closes nothing.
        prompt.messages.clear();
        prompt.answers = {true, false}; // close the shift? yes; without the register? no
        reg.injectFault(Fiscal::Emulator::Fault::Unreachable);
        whenModal("TShiftReportForm", [](QWidget *w) { click(w, "PrintBtn"); click(w, "CancelBtn"); });
        e.main.command(QStringLiteral("CloseShiftBtn"))->trigger();
        QCOMPARE(prompt.messages.size(), 2);
        QVERIFY(prompt.messages.last().text.contains(QStringLiteral("без регистратора")));
        QCOMPARE(scalar(e.t.db(), QStringLiteral("SELECT count(*) FROM Смены WHERE Закрыта IS NULL")).toInt(), 1);

        // Reachable again: the register closes its shift and prints the Z report.
        prompt.answers = {true};
        whenModal("TShiftReportForm", [](QWidget *w) { click(w, "PrintBtn"); click(w, "CancelBtn"); });
        e.main.command(QStringLiteral("CloseShiftBtn"))->trigger();
        QCOMPARE(kinds(), (QList<int>{Fiscal::Document::OpenShift, Fiscal::Document::CloseShift}));
        QCOMPARE(scalar(e.t.db(), QStringLiteral("SELECT count(*) FROM Смены WHERE Закрыта IS NULL")).toInt(), 0);
        QCOMPARE(e.printed, 0);

        // A register without an open shift has nothing to close: the Z report goes to the
        // printer.
        open(e.t.db(), kPoint, 1, Money(), QDateTime::currentDateTime());
        prompt.answers = {true};
        whenModal("TShiftReportForm", [](QWidget *w) { click(w, "PrintBtn"); click(w, "CancelBtn"); });
        e.main.command(QStringLiteral("CloseShiftBtn"))->trigger();
        QCOMPARE(reg.journal().size(), 2);
        QCOMPARE(e.printed, 1);
        QVERIFY(isPdf(e.lastPdf()));

        // A failing register passed over by the cashier: closed, and printed on paper.
        open(e.t.db(), kPoint, 1, Money(), QDateTime::currentDateTime());
        QVERIFY(reg.openShift(QStringLiteral("Администратор")).ok());
        reg.injectFault(Fiscal::Emulator::Fault::Unreachable);
        prompt.answers = {true, true};
        whenModal("TShiftReportForm", [](QWidget *w) { click(w, "PrintBtn"); click(w, "CancelBtn"); });
        e.main.command(QStringLiteral("CloseShiftBtn"))->trigger();
        QCOMPARE(scalar(e.t.db(), QStringLiteral("SELECT count(*) FROM Смены WHERE Закрыта IS NULL")).toInt(), 0);
        QVERIFY(reg.status().shiftOpen);
        QCOMPARE(e.printed, 2);
    }

    // The trip editor's sale opens a shift itself and says so quietly; a shift older
    // than 24 hours is flagged at every sale.
    void saleOpensAndFlagsTheShift()
    {
        Env e;
        const int trip = e.makeTrip();
        e.way.openExisting(trip);
        e.way.show();
        QVERIFY(!e.way.shiftNotice()->isVisible());

        e.sellInEditor(1, QStringLiteral("Орлова Вера"));
        QVERIFY(e.sold(1));
        QVERIFY(e.way.shiftNotice()->isVisible());
        QVERIFY(e.way.shiftNotice()->text().contains(QStringLiteral("открыта продажей")));
        QCOMPARE(prompt.messages.size(), 0); // quiet: no box
        QCOMPARE(scalar(e.t.db(), QStringLiteral("SELECT count(*) FROM Смены WHERE Автооткрытие = TRUE")).toInt(), 1);

        // The next sale runs in that shift, without a word.
        e.sellInEditor(2, QStringLiteral("Зуев Марк"));
        QVERIFY(e.sold(2));
        QVERIFY(!e.way.shiftNotice()->isVisible());
        QCOMPARE(scalar(e.t.db(), QStringLiteral("SELECT count(*) FROM Смены")).toInt(), 1);

        // 25 hours later every sale is flagged, and still sold.
        Statement old(e.t.db(), QStringLiteral("UPDATE Смены SET Открыта = :О"));
        old.bind(QStringLiteral("О"), QDateTime::currentDateTime().addSecs(-25 * 3600)).exec();
        for (int r : {3, 4}) {
            prompt.messages.clear();
            e.sellInEditor(r, QStringLiteral("Пассажир %1").arg(r));
            QVERIFY(e.sold(r));
            QCOMPARE(prompt.messages.size(), 1);
            QCOMPARE(prompt.messages.first().kind, QStringLiteral("warning"));
            QVERIFY(prompt.messages.first().text.contains(QStringLiteral("больше 24 часов")));
            QVERIFY(e.way.shiftNotice()->text().contains(QStringLiteral("24 часов")));
        }
        QCOMPARE(scalar(e.t.db(), QStringLiteral("SELECT count(*) FROM Билеты WHERE Куплено IS NOT NULL AND Рейс_ID = %1").arg(trip)).toInt(), 4);

        // The X report says so too.
        bool warned = false;
        whenModal("TShiftReportForm", [&](QWidget *w) {
            warned = child<QLabel>(w, "Warning")->isVisible()
                     && child<QPlainTextEdit>(w, "Report")->toPlainText().contains(QStringLiteral("БОЛЕЕ 24"));
            click(w, "CancelBtn");
        });
        e.main.command(QStringLiteral("XReportBtn"))->trigger();
        QVERIFY(warned);
    }

    // Shift bookkeeping that fails never stops a sale: the sale is written and the
    // cashier is told what failed.
    void failingShiftBookkeepingKeepsTheSale()
    {
        Env e;
        const int trip = e.makeTrip();
        // Something in the way of the shift table that cannot be replaced by the program.
        e.t.db().execRaw(QStringLiteral("DROP TABLE ИтогиСмен"));
        e.t.db().execRaw(QStringLiteral("DROP TABLE Смены"));
        e.t.db().execRaw(QStringLiteral("CREATE VIEW Смены AS SELECT 1 AS x"));
        e.way.openExisting(trip);
        e.way.show();
        e.sellInEditor(1, QStringLiteral("Орлова Вера"));
        QVERIFY(e.sold(1));
        QCOMPARE(scalar(e.t.db(), QStringLiteral("SELECT count(*) FROM Билеты WHERE Куплено IS NOT NULL AND Рейс_ID = %1").arg(trip)).toInt(), 1);
        QCOMPARE(prompt.messages.size(), 1);
        QVERIFY(prompt.messages.first().text.startsWith(QStringLiteral("Продажа выполняется, но смену")));
        QVERIFY(e.way.shiftNotice()->isVisible());
    }

private:
    RecordingPrompt prompt;
};

QTEST_MAIN(TestShiftForms)
#include "tst_shiftforms.moc"
