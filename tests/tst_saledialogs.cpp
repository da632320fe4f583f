// The windows around a sale, driven offscreen on a real database: the document dialog,
// the VIP search, the expenses dialog, the schedule browser, the ticket preview and
// its receipt print, the service ticket.

#include "app/prompt.h"
#include "fiscal/station.h"
#include "db/statement.h"
#include "recordingprompt.h"
#include "register/tmainform.h"
#include "register/triplistview.h"
#include "sale/documents.h"
#include "sale/tclientsearchform.h"
#include "sale/tcltinfoform.h"
#include "sale/toutpayform.h"
#include "sale/tprintticketform.h"
#include "sale/tserviceticketform.h"
#include "sale/twaysbrowseform.h"
#include "testdatabase.h"
#include "widgets/moneyedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

// Answers every question with `answer`.
struct AnsweringPrompt : RecordingPrompt
{
    // Every question returns this value. init resets it to false, so a test that wants a yes sets
    // it before the prompt appears.
    bool answer = false;
    bool question(QWidget *w, const QString &caption, const QString &text) override
    {
        // The base call records the caption and text in messages, which the tests inspect.
        RecordingPrompt::question(w, caption, text);
        return answer;
    }
};

// Sends each character as a key click that carries its text with Qt::Key_unknown. Masks,
// validators and editors then react as they do to typing, which setText would bypass; characters a
// widget rejects have no effect.
void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Finds a descendant by type and object name. A missing one aborts the run with its name, so the
// test never dereferences null.
template <typename T> T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Left-clicks the push button with that object name.
void click(QWidget *parent, const char *button)
{
    QTest::mouseClick(child<QPushButton>(parent, button), Qt::LeftButton);
}

// Closes the next modal window as soon as it is open, so exec() returns.
void closeNextModal()
{
    // The zero timer fires once the event loop runs again, that is inside the nested loop of the
    // dialog's exec(), when the dialog is the active modal widget. It closes whichever modal is
    // active at that moment, so it must be queued right before the call that opens the intended
    // dialog.
    QTimer::singleShot(0, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
}

// A list file in a folder of the test's own; its path.
QString writeList(const QTemporaryDir &dir, const QString &name, const QByteArray &utf8)
{
    // A short write is fatal as well, so no form is ever given a truncated list.
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(utf8) != utf8.size())
        qFatal("cannot write %s", qPrintable(f.fileName()));
    return f.fileName();
}

// A ticket on Рейс_ID 1, seat 3; only its ID is used.
int addTicket(Database &db)
{
    Statement q(db, QStringLiteral("INSERT INTO Билеты (Рейс_ID, Место, Точка_ID, Покупатель) "
                                   "VALUES (1, 3, 1, 'Петров')"));
    q.exec();
    return lastId(db, QStringLiteral("Билеты"));
}

// Leaves Активно to the table's default; the expenses test expects kinds added this way to be
// listed.
int addKind(Database &db, const QString &name, double byDefault)
{
    Statement q(db, QStringLiteral("INSERT INTO Расходы (Расход, СуммаПоУмолчанию) "
                                   "VALUES (:Расход, :СуммаПоУмолчанию)"));
    q.bind(QStringLiteral("Расход"), name)
        .bind(QStringLiteral("СуммаПоУмолчанию"), byDefault)
        .exec();
    return lastId(db, QStringLiteral("Расходы"));
}

// Returns the amount of the first row for the trip and kind, or -1 when there is none, so a stored
// 0 can be told apart from no row.
double storedExpense(Database &db, int trip, int kind)
{
    Statement q(db, QStringLiteral("SELECT Расходные FROM Расходные WHERE Рейс_ID = :Р AND "
                                   "Расход_ID = :К"));
    q.bind(QStringLiteral("Р"), trip).bind(QStringLiteral("К"), kind).exec();
    return q.next() ? q.number(QStringLiteral("Расходные")) : -1;
}

} // namespace

// Every test drives real widgets on its own TestDatabase, and the dialogs ask their questions
// through m_prompt instead of message boxes.
class SaleDialogsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // The prompt is detached before m_prompt is destroyed with the test object, so no pointer to
    // it is left behind.
    void cleanupTestCase() { Prompt::setInstance(nullptr); }
    // Recorded messages and the answer are reset before each test, so counts start at zero and
    // answers at no.
    void init()
    {
        m_prompt.messages.clear();
        m_prompt.answer = false;
    }
    void documentDialog_data();
    void documentDialog();
    void clientSearch();
    void expenses();
    void scheduleBrowser();
    void previewAndReceiptPrint();
    void serviceTicket();
    void mainWindowCommands();

private:
    AnsweringPrompt m_prompt;
};

void SaleDialogsTest::initTestCase()
{
    REQUIRE_TEST_DATABASE();
    // Russian number formatting is what makes amounts appear with a comma, as in 150,00.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); // as the program runs
    // From here on, every question the forms ask goes to m_prompt.
    Prompt::setInstance(&m_prompt);
}

// Typed digits fill the number mask: four series digits, the № sign, then up to eight number
// digits padded with spaces. 1234567890 puts 1234 in the series and leaves two blank places after
// 567890. In the third row the letters are skipped, so its twelve digits fill every place.
void SaleDialogsTest::documentDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("untouched mask") << QString() << QStringLiteral("     №         ");
    QTest::newRow("series and six digits")
        << QStringLiteral("1234567890") << QStringLiteral("1234 № 567890  ");
    QTest::newRow("letters are not taken")
        << QStringLiteral("12ab3456789012") << QStringLiteral("1234 № 56789012");
}

void SaleDialogsTest::documentDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    TestDatabase t;
    const int ticket = addTicket(t.db());
    QTemporaryDir dir;
    // The list file's two lines become the two entries of the DOC box.
    const QString list =
        writeList(dir, QStringLiteral("Документы.txt"), "Паспорт\nСвидетельство о рождении\n");

    TCLTInfoForm form;
    form.setDatabase(&t.db());
    form.loadDocumentKinds(list);
    // openFor binds the form to the ticket and puts the buyer's name in the window title.
    form.openFor(ticket, QStringLiteral("Петров"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Петров"));
    QCOMPARE(child<QComboBox>(&form, "DOC")->count(), 2);
    // The birth field has the focus when the form opens.
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&form, "DR"));

    typeText(child<QLineEdit>(&form, "DR"), QStringLiteral("12.04.1961 Клушино"));
    child<QComboBox>(&form, "DOC")->setCurrentIndex(0);
    auto *number = child<QLineEdit>(&form, "DocNum");
    number->setFocus();
    // With the cursor at the start, typed digits fill the mask from its first place.
    number->setCursorPosition(0);
    typeText(number, typed);
    // OK stores the fields and hides the form.
    click(&form, "OKBtn");
    QVERIFY(!form.isVisible());

    const PassengerDocuments docs = Documents::ofTicket(t.db(), ticket);
    QCOMPARE(docs.birth, QStringLiteral("12.04.1961 Клушино"));
    QCOMPARE(docs.document, QStringLiteral("Паспорт"));
    QCOMPARE(docs.number, stored);

    // Opened again it shows what is stored; "Отмена" writes nothing.
    form.openFor(ticket, QStringLiteral("Петров"));
    // fields() shows the stored values again after reopening.
    QCOMPARE(form.fields().number, stored);
    child<QLineEdit>(&form, "DR")->setText(QStringLiteral("другое"));
    // Cancel after an edit must leave the stored birth field unchanged.
    click(&form, "CancelBtn");
    QCOMPARE(Documents::ofTicket(t.db(), ticket).birth, QStringLiteral("12.04.1961 Клушино"));
}

void SaleDialogsTest::clientSearch()
{
    TestDatabase t;
    // One statement, rebound and executed twice, inserts the two clients.
    Statement q(t.db(), QStringLiteral("INSERT INTO Клиенты (Клиент, Телефон) VALUES (:К, :Т)"));
    q.bind(QStringLiteral("К"), QStringLiteral("Сидоров"))
        .bind(QStringLiteral("Т"), QStringLiteral("111"))
        .exec();
    q.bind(QStringLiteral("К"), QStringLiteral("Алексеев"))
        .bind(QStringLiteral("Т"), QStringLiteral("222"))
        .exec();

    TClientSearchForm form;
    form.setDatabase(&t.db());
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Поиск VIP клиента"));
    // Both clients are listed, and the name column is 311 pixels wide.
    QCOMPARE(form.grid()->rowCount(), 2);
    QCOMPARE(form.grid()->columnWidth(0), 311);
    // A click on a caption sorts; the chosen client is the current row's.
    QTest::mouseClick(form.grid()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(form.grid()->horizontalHeader()->sectionViewportPosition(0) + 20, 5));
    // A click 20 pixels inside the first header section sorts by name ascending, which puts the
    // client inserted second first.
    QCOMPARE(form.grid()->item(0, 0)->text(), QStringLiteral("Алексеев"));
    // Row 1 is now the client inserted first, whose name and phone chosen() returns.
    form.grid()->setCurrentCell(1, 0);
    click(&form, "SelectBtn");
    QVERIFY(form.chosen());
    QCOMPARE(form.chosen()->name, QStringLiteral("Сидоров"));
    QCOMPARE(form.chosen()->phone, QStringLiteral("111"));

    // Shown again and cancelled: no choice.
    form.show();
    // Showing the form again and cancelling clears the earlier choice, so chosen() is null.
    click(&form, "CancelBtn");
    QVERIFY(!form.chosen());
}

void SaleDialogsTest::expenses()
{
    TestDatabase t;
    Database &db = t.db();
    const int fuel = addKind(db, QStringLiteral("Топливо"), 150);
    const int wash = addKind(db, QStringLiteral("Мойка"), 0);
    // Trip 5 starts with no stored expenses.
    const int trip = 5;

    TOutpayForm form;
    form.setDatabase(&db);
    form.Way_ID = trip;
    form.LoadExpenses();
    form.show();
    QTableWidget *grid = form.grid();
    QCOMPARE(grid->rowCount(), 2);
    // Lines are sorted by name, so row 0 is Мойка and row 1 is Топливо.
    QCOMPARE(grid->item(0, TOutpayForm::ColName)->text(), QStringLiteral("Мойка"));
    QTableWidgetItem *fuelTick = grid->item(1, TOutpayForm::ColTick);
    QTableWidgetItem *fuelAmount = grid->item(1, TOutpayForm::ColAmount);

    // Ticking fills the default; unticking asks, and "Нет" keeps the tick and the sum.
    fuelTick->setCheckState(Qt::Checked);
    // Ticking fills the default 150, formatted in the Russian locale with two decimals.
    QCOMPARE(fuelAmount->text(), QStringLiteral("150,00"));
    // m_prompt answers no, so the confirmation is asked once and both the tick and the sum stay.
    fuelTick->setCheckState(Qt::Unchecked);
    QCOMPARE(m_prompt.messages.size(), 1);
    QCOMPARE(m_prompt.messages[0].text, QStringLiteral("Вы действительно хотите отменить расход?"));
    QCOMPARE(m_prompt.messages[0].caption, QStringLiteral("Подтверждение"));
    QCOMPARE(fuelTick->checkState(), Qt::Checked);
    QCOMPARE(fuelAmount->text(), QStringLiteral("150,00"));

    // The amount is typed: digits and a comma only.
    grid->setCurrentItem(fuelAmount);
    // While the cell is being edited, the amount editor is found among the grid's children by its
    // object name AmountEdit.
    grid->editItem(fuelAmount);
    auto *editor = grid->findChild<QLineEdit *>(QStringLiteral("AmountEdit"));
    QVERIFY(editor);
    editor->selectAll();
    // Letters and the minus sign are dropped, so 4x3-21,5a0 leaves 4321,50.
    typeText(editor, QStringLiteral("4x3-21,5a0"));
    QCOMPARE(editor->text(), QStringLiteral("4321,50"));
    grid->item(0, TOutpayForm::ColTick)->setCheckState(Qt::Checked); // Мойка, default 0
    // OK saves the ticked lines; Мойка's default of 0 is stored as a row holding 0.
    click(&form, "OKBtn");
    QVERIFY(!form.isVisible());
    QCOMPARE(storedExpense(db, trip, fuel), 4321.5);
    QCOMPARE(storedExpense(db, trip, wash), 0.0);

    // Opened again: the sum is there; a default of 0 is no expense.
    form.LoadExpenses();
    QCOMPARE(grid->item(1, TOutpayForm::ColTick)->checkState(), Qt::Checked);
    QCOMPARE(grid->item(1, TOutpayForm::ColAmount)->text(), QStringLiteral("4321,50"));
    // A stored 0 loads unticked, with an empty amount cell.
    QCOMPARE(grid->item(0, TOutpayForm::ColTick)->checkState(), Qt::Unchecked);
    QCOMPARE(grid->item(0, TOutpayForm::ColAmount)->text(), QString());

    // Unticked with "Да" and saved: 0 is stored and the box comes back unticked.
    m_prompt.answer = true;
    grid->item(1, TOutpayForm::ColTick)->setCheckState(Qt::Unchecked);
    QCOMPARE(grid->item(1, TOutpayForm::ColAmount)->text(), QString());
    // OK hid the form, so it is shown again before the next click.
    form.show();
    click(&form, "OKBtn");
    // The unticked line keeps its row, now holding 0.
    QCOMPARE(storedExpense(db, trip, fuel), 0.0);
    form.LoadExpenses();
    QCOMPARE(grid->item(1, TOutpayForm::ColTick)->checkState(), Qt::Unchecked);

    // "Отмена" writes nothing.
    grid->item(1, TOutpayForm::ColTick)->setCheckState(Qt::Checked);
    form.show();
    // The tick was made without OK, so Cancel discards it.
    click(&form, "CancelBtn");
    QCOMPARE(storedExpense(db, trip, fuel), 0.0);
}

void SaleDialogsTest::scheduleBrowser()
{
    TestDatabase t;
    Database &db = t.db();
    // Two entries: one every day at 08:00 from Тула and one on day 6 at 07:00 from Орёл. The
    // second insert reuses the statement with new bindings.
    Statement q(db, QStringLiteral("INSERT INTO Расписание (День, ВремяОтправления, Отправление, "
                                   "Назначение, Def_Стоимость) VALUES (:День, :Время, :Откуда, "
                                   "'Москва', 700.5)"));
    q.bind(QStringLiteral("День"), 0)
        .bindTime(QStringLiteral("Время"), QTime(8, 0))
        .bind(QStringLiteral("Откуда"), QStringLiteral("Тула"))
        .exec();
    const int daily = lastId(db, QStringLiteral("Расписание"));
    q.bind(QStringLiteral("День"), 6)
        .bindTime(QStringLiteral("Время"), QTime(7, 0))
        .bind(QStringLiteral("Откуда"), QStringLiteral("Орёл"))
        .exec();

    TWaysBrowseForm form;
    form.setDatabase(&db);
    // The listing is computed from this day, not from the clock.
    form.setToday(QDate(2026, 12, 16)); // a Wednesday
    // ToDefault fills the grid with no filter applied.
    form.ToDefault();
    form.show();
    QTableWidget *grid = form.grid();
    QCOMPARE(grid->rowCount(), 13); // 11 every-day departures and two Saturdays
    // Column 1 shows the weekday, day, month name and time. Column 4 shows the price in Russian
    // format, and the hidden column 5 holds the exact departure that the choice uses.
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("Среда 16 декабря 08:00"));
    QCOMPARE(grid->item(0, 4)->text(), QStringLiteral("700,50"));
    QCOMPARE(grid->item(0, 5)->text(), QStringLiteral("16.12.2026 08:00"));
    QVERIFY(grid->isColumnHidden(0) && grid->isColumnHidden(5));
    // Saturday's rows are red, a weekday's keep the grid's colour.
    QCOMPARE(grid->item(3, 1)->text(), QStringLiteral("Суббота 19 декабря 07:00"));
    // Row 3 is the Saturday at 07:00: rows 0 to 2 are Wednesday to Friday at 08:00, and on
    // Saturday 07:00 sorts before 08:00.
    QCOMPARE(grid->item(3, 1)->foreground().color(), QColor(215, 0, 0));
    QCOMPARE(grid->item(0, 1)->foreground().style(), Qt::NoBrush);

    // "Следующая неделя": once the date a week on, twice nothing.
    click(&form, "NextDayBtn");
    // The button ticks the date filter and applies it at once.
    QVERIFY(child<QCheckBox>(&form, "DateFilter")->isChecked());
    // A week on is a Wednesday, where only the daily entry runs. Two weeks on lies past the eleven
    // days.
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->item(0, 5)->text(), QStringLiteral("23.12.2026 08:00"));
    click(&form, "NextDayBtn");
    QCOMPARE(grid->rowCount(), 0);
    // Clearing the filter restores all 13 rows and unticks the date box.
    click(&form, "NoFilterBtn");
    QCOMPARE(grid->rowCount(), 13);
    QVERIFY(!child<QCheckBox>(&form, "DateFilter")->isChecked());

    // Ticking the day filter selects "Ежедневно"; unticking clears it.
    auto *dayBox = child<QCheckBox>(&form, "WeekDayFilter");
    // The click lands five pixels from the left edge, on the check indicator.
    QTest::mouseClick(dayBox, Qt::LeftButton, {}, QPoint(5, dayBox->height() / 2));
    QCOMPARE(child<QComboBox>(&form, "WeekDay")->currentText(), QStringLiteral("Ежедневно"));
    click(&form, "ApplyFilterBtn");
    // Ежедневно leaves only the 11 daily rows.
    QCOMPARE(grid->rowCount(), 11);
    QTest::mouseClick(dayBox, Qt::LeftButton, {}, QPoint(5, dayBox->height() / 2));
    QCOMPARE(child<QComboBox>(&form, "WeekDay")->currentIndex(), -1);

    // Station filter by a part of the name.
    child<QCheckBox>(&form, "FromStationFilter")->setChecked(true);
    // By now the day filter is unticked. рё occurs only in Орёл, which gives its two Saturday
    // rows.
    typeText(child<QLineEdit>(&form, "FromStation"), QStringLiteral("рё"));
    click(&form, "ApplyFilterBtn");
    QCOMPARE(grid->rowCount(), 2);

    // The choice is the current row's entry and departure.
    click(&form, "NoFilterBtn");
    // With the filter cleared, row 1 is the daily departure of the following day.
    grid->setCurrentCell(1, 1);
    // Select records that row's entry ID and exact departure, then hides the form.
    click(&form, "SelectBtn");
    QVERIFY(form.chosen());
    QCOMPARE(form.chosen()->entryId, daily);
    QCOMPARE(form.chosen()->departure, QDateTime(QDate(2026, 12, 17), QTime(8, 0)));
    QVERIFY(!form.isVisible());
}

void SaleDialogsTest::previewAndReceiptPrint()
{
    // This workstation has neither a fiscal register nor a receipt printer.
    QTemporaryDir station;
    // The station has no register device and default printer settings, and it writes receipts to a
    // file in a temporary folder. The guard uninstalls it when the test returns, even after a
    // failed check.
    Fiscal::Station::setInstance(std::make_unique<Fiscal::Station>(
        nullptr, station.filePath(QStringLiteral("receipts.json")), ReceiptPrinter::Settings(),
        Fiscal::Carriers()));
    const auto forget = qScopeGuard([] { Fiscal::Station::setInstance(nullptr); });
    TPrintTicketForm form;
    TicketSource s;
    s.salePoint = QStringLiteral("Касса 1");
    s.ticketNumber = QStringLiteral("00000042");
    s.price = QStringLiteral("1250,00");
    s.departure = QDateTime(QDate(2026, 12, 16), QTime(9, 5));
    // The total label takes the ticket's price. The text box holds the ticket's lines in a
    // fixed-pitch font, so columns line up.
    form.showTicket(Tickets::busTicket(s));
    QCOMPARE(child<QLabel>(&form, "TotalSumLabel")->text(), QStringLiteral("1250,00"));
    const QStringList shown = child<QPlainTextEdit>(&form, "Ticket")->toPlainText().split(u'\n');
    QCOMPARE(shown, Tickets::busTicket(s).lines());
    QVERIFY(child<QPlainTextEdit>(&form, "Ticket")->font().fixedPitch());

    // "Печать чека" to a PDF file: one page, 80 mm wide.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("чек.pdf"));
    // This chooser stands in for the print dialog: it points the printer at a PDF file and returns
    // true to go on.
    form.setPrinterChooser([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    click(&form, "PrintBtn");
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // A page object is written as /Type /Page followed by a space or a newline. Counting both
    // forms skips /Type /Pages, so exactly one page is expected.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 1);
    const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(bytes));
    QVERIFY(m.hasMatch());
    // MediaBox sizes are in points, 72 per inch. An 80 mm width is about 226.8 points, and 226.8 /
    // 72 * 25.4 rounds to 80.
    QCOMPARE(qRound(m.captured(1).toDouble() / 72 * 25.4), 80);
    QVERIFY(m.captured(2).toDouble() > m.captured(1).toDouble()); // a roll, longer than wide
    QVERIFY(m_prompt.messages.isEmpty());

    // A cancelled print dialog prints nothing. Without a fiscal register there is no
    // receipt to cancel; continuing repeats the print through the same dialog.
    QVERIFY(file.remove());
    int asked = 0;
    // This chooser counts its calls and cancels every time.
    form.setPrinterChooser([&asked](QPrinter &, QWidget *) {
        ++asked;
        return false;
    });
    click(&form, "PrintBtn");
    QVERIFY(!QFile::exists(pdf));
    // Without a register, the zero button only reports that through the prompt, once.
    click(&form, "ZeroBtn");
    QCOMPARE(m_prompt.messages.size(), 1);
    QVERIFY(m_prompt.messages.first().text.startsWith(QStringLiteral("Фискальный регистратор не подключен")));
    // Continue goes through the chooser again, raising the count to 2. It is cancelled again, so
    // nothing is printed and nothing more is asked.
    click(&form, "ContinueBtn");
    QCOMPARE(asked, 2);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(m_prompt.messages.size(), 1);
    QCOMPARE(child<QLabel>(&form, "TotalSumLabel")->text(), QStringLiteral("1250,00"));
}

void SaleDialogsTest::serviceTicket()
{
    QTemporaryDir dir;
    // The first service in the list becomes the preselected one.
    const QString list = writeList(dir, QStringLiteral("Услуги.txt"), "Багаж\nХранение\n");

    TPrintTicketForm preview;
    TServiceTicketForm form;
    // The service form composes its ticket into this preview.
    form.setPreview(&preview);
    form.loadServices(list);
    QCOMPARE(form.serviceText()->currentText(), QStringLiteral("Багаж"));
    // The sum starts at 0 and is shown with the ruble suffix.
    QCOMPARE(form.totalSumm()->text(), QStringLiteral("0,00 руб."));
    form.totalSumm()->setValue(150);
    form.show();
    // OK opens the preview modally, so its closing has to be queued first.
    closeNextModal();
    click(&form, "OKBtn");
    QVERIFY(!form.isVisible());
    QCOMPARE(preview.ticket().lines(),
             Tickets::serviceTicket(QStringLiteral("Багаж"), 150).lines());
    // The third ticket line ends with the sum written with a dot, while the preview label uses the
    // locale's comma.
    QCOMPARE(preview.ticket().lines().at(2).right(9), QStringLiteral("150.00 р."));
    QCOMPARE(child<QLabel>(&preview, "TotalSumLabel")->text(), QStringLiteral("150,00"));
}

void SaleDialogsTest::mainWindowCommands()
{
    // The database built with true must have at least one trip, since the first row of the trip
    // list has to give an ID above 0.
    TestDatabase t(true);
    TMainForm main;
    main.setDatabase(&t.db());
    // Both dialogs are children of the main window and are handed to it, so its commands open
    // these instances.
    TOutpayForm outpay(&main);
    outpay.setDatabase(&t.db());
    main.setOutpayForm(&outpay);
    TServiceTicketForm service(&main);
    main.setServiceTicketForm(&service);
    // No preview exists before the main window is first shown.
    QVERIFY(!main.printTicketForm());
    main.show();
    // The preview is made when the main window is first shown and serves the service ticket.
    QVERIFY(main.printTicketForm());

    // "Расходы" without a current trip does nothing; with one it lists that trip's expenses.
    main.tripList()->setCurrentIndex({});
    // With no current row, the command leaves Way_ID at 0.
    main.command(QStringLiteral("OutpayBtn"))->trigger();
    QCOMPARE(outpay.Way_ID, 0);
    main.tripList()->setCurrentIndex(main.tripList()->model()->index(0, 0));
    const int trip = main.currentTripId();
    QVERIFY(trip > 0);
    // The expenses form opens modally for the current trip.
    closeNextModal();
    main.command(QStringLiteral("OutpayBtn"))->trigger();
    QCOMPARE(outpay.Way_ID, trip);
    QVERIFY(outpay.grid()->rowCount() > 0);

    // "Печать произвольного билета" opens the service dialog; its ticket reaches the preview.
    service.totalSumm()->setValue(75);
    // Queued first, this click runs once the service dialog is modal; OK then opens the preview
    // modally inside it.
    QTimer::singleShot(0, [&] {
        click(&service, "OKBtn"); // composes and opens the preview
    });
    closeNextModal(); // queued before the preview opens: closes the service dialog's preview
    main.command(QStringLiteral("ServiceTicketBtn"))->trigger();
    // The total reaches the main window's preview, formatted as 75,00.
    QCOMPARE(main.printTicketForm()->ticket().totalPrice, QStringLiteral("75,00"));
}

QTEST_MAIN(SaleDialogsTest)
#include "tst_saledialogs.moc"
