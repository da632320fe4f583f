// The main window driven offscreen on a real database: list cells, sorting, refills,
// status bar, deletion, fee fields, permission keys and the manuals.

#include "app/errormessage.h"
#include "app/location.h"
#include "app/waitnotice.h"
#include "app/prompt.h"
#include "app/taboutform.h"
#include "auth/permissions.h"
#include "db/statement.h"
#include "register/commandicons.h"
#include "register/fees.h"
#include "register/tmainform.h"
#include "register/triplistmodel.h"
#include "register/tfinddialog.h"
#include "register/triplistview.h"
#include "testdatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Answers questions and records what the window asked, said and opened.
class TestPrompt : public Prompt
{
public:
    // Returned by every question(). Tests set it to false to answer "Нет"; reset() sets it back.
    bool answer = true;
    // Each entry is "caption|text", so a whole question is compared as one string.
    QStringList questions;
    QStringList messages;
    QStringList opened;

    // Also restores answer, so a test that set it to false cannot change the next test's
    // questions; init calls this.
    void reset()
    {
        answer = true;
        questions.clear();
        messages.clear();
        opened.clear();
    }
    // error, warning and information are recorded in one identical form. Tests tell them apart
    // only by the caption, such as "Ошибка".
    void error(QWidget *, const QString &caption, const QString &text) override
    {
        messages << caption + u'|' + text;
    }
    void warning(QWidget *, const QString &caption, const QString &text) override
    {
        messages << caption + u'|' + text;
    }
    void information(QWidget *, const QString &caption, const QString &text) override
    {
        messages << caption + u'|' + text;
    }
    bool question(QWidget *, const QString &caption, const QString &text) override
    {
        questions << caption + u'|' + text;
        return answer;
    }
    // Records the path and returns false, so callers take the branch for a file that could not be
    // opened.
    bool openFile(const QString &path) override
    {
        opened << path;
        return false; // as if the file were missing
    }
};

// Runs sql with :ID bound to tripId and reads the column named cnt of the first row. The query
// must alias its count as cnt. Returns -1 when no row comes back.
int countOf(Database &db, const QString &sql, int tripId)
{
    Statement q(db, sql);
    q.bind(QStringLiteral("ID"), tripId).exec();
    return q.next() ? q.integer(QStringLiteral("cnt")) : -1;
}

// Builds trips on a fresh database; the vehicle is made on first use.
class Trips
{
public:
    // Keeps a reference, so the database must outlive this object.
    explicit Trips(Database &db) : m_db(db) {}

    // Unless told otherwise, each trip runs from Тула to Москва and is active.
    int add(const QDateTime &departure, const QString &from = QStringLiteral("Тула"),
            const QString &to = QStringLiteral("Москва"), bool archived = false)
    {
        // The first call creates one vehicle type (40 for Мест, 2 for БезМест) and one vehicle.
        // Every later trip from this object uses them, so every trip shows the same type, make and
        // plate.
        if (m_vehicle == 0) {
            Statement type(m_db, QStringLiteral("INSERT INTO ТС (ТипТС, Мест, БезМест) "
                                                "VALUES (:ТипТС, :Мест, :БезМест)"));
            type.bind(QStringLiteral("ТипТС"), QStringLiteral("Икарус-256"))
                .bind(QStringLiteral("Мест"), 40)
                .bind(QStringLiteral("БезМест"), 2)
                .exec();
            // Kept as the TC_ID of every trip this object adds.
            m_type = lastId(m_db, QStringLiteral("ТС"));
            Statement vehicle(m_db, QStringLiteral("INSERT INTO Транспорт (Марка, Номер, ТС_ID) "
                                                   "VALUES (:Марка, :Номер, :ТС_ID)"));
            vehicle.bind(QStringLiteral("Марка"), QStringLiteral("Икарус 256.54"))
                .bind(QStringLiteral("Номер"), QStringLiteral("А123ВС 71"))
                .bind(QStringLiteral("ТС_ID"), m_type)
                .exec();
            m_vehicle = lastId(m_db, QStringLiteral("Транспорт"));
        }
        Statement trip(
            m_db,
            QStringLiteral("INSERT INTO Рейсы (ДатаВремя, СтОтправления, СтНазначения, TC_ID, "
                           "Транспорт_ID, Архив) VALUES (:ДатаВремя, :СтОтправления, "
                           ":СтНазначения, :TC_ID, :Транспорт_ID, :Архив)"));
        trip.bind(QStringLiteral("ДатаВремя"), departure)
            .bind(QStringLiteral("СтОтправления"), from)
            .bind(QStringLiteral("СтНазначения"), to)
            .bind(QStringLiteral("TC_ID"), m_type)
            .bind(QStringLiteral("Транспорт_ID"), m_vehicle)
            .bind(QStringLiteral("Архив"), archived)
            .exec();
        // The new trip's id, as the list shows it in the Рейс column.
        return lastId(m_db, QStringLiteral("Рейсы"));
    }

    // A sold ticket gets a fixed purchase time in Куплено; a booked one leaves it null. An empty
    // passenger string stores a ticket with no name.
    int ticket(int tripId, int place, const QString &passenger, bool sold)
    {
        Statement q(m_db, QStringLiteral("INSERT INTO Билеты (Рейс_ID, Место, Покупатель, Куплено) "
                                         "VALUES (:Рейс_ID, :Место, :Покупатель, :Куплено)"));
        q.bind(QStringLiteral("Рейс_ID"), tripId)
            .bind(QStringLiteral("Место"), place)
            .bind(QStringLiteral("Покупатель"), passenger)
            .bind(QStringLiteral("Куплено"),
                  sold ? QVariant(QDateTime(QDate(2024, 12, 1), QTime(10, 0))) : QVariant())
            .exec();
        return lastId(m_db, QStringLiteral("Билеты"));
    }

private:
    Database &m_db;
    int m_type = 0;
    int m_vehicle = 0;
};

// Departure at 08:00 unless an hour and minute are given.
QDateTime at(int y, int m, int d, int h = 8, int min = 0)
{
    return {QDate(y, m, d), QTime(h, min)};
}

// Whatever model the view holds, so row numbers follow the order the user sees, sorted or not.
QAbstractItemModel *shown(TMainForm &form)
{
    return form.tripList()->model();
}

QString cell(TMainForm &form, int row, int column)
{
    return shown(form)->index(row, column).data().toString();
}

// Reads the Рейс column of every row from top to bottom; an empty list gives an empty result.
QList<int> shownIds(TMainForm &form)
{
    QList<int> ids;
    for (int r = 0; r < shown(form)->rowCount(); ++r)
        ids << cell(form, r, TripListModel::IdColumn).toInt();
    return ids;
}

// -1 when the trip is not shown. makeCurrent then passes an invalid index.
int rowOf(TMainForm &form, int tripId)
{
    return shownIds(form).indexOf(tripId);
}

void makeCurrent(TMainForm &form, int tripId)
{
    TripListView *v = form.tripList();
    // Column 0 is enough, since the list treats the current row as a whole.
    v->setCurrentIndex(v->model()->index(rowOf(form, tripId), 0));
}

QString panel(TMainForm &form, int i)
{
    return form.statusPanel(i)->text();
}

// Clicks a few pixels inside the section's left edge, at mid-height of the header, so the click
// lands in that section's area.
void clickHeader(TMainForm &form, int column)
{
    QHeaderView *h = form.tripList()->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + 4, h->height() / 2));
}

QPoint rowPoint(TMainForm &form, int row)
{
    // The centre of the row's column-4 cell, the station column, which is on screen in every
    // window size used here.
    return form.tripList()->visualRect(shown(form)->index(row, 4)).center();
}

// Skips separators and unnamed actions such as the toolbar spring, and descends into submenus. A
// command reachable from several places is counted once in the set.
void collect(const QList<QAction *> &actions, QSet<QString> &names)
{
    for (QAction *a : actions) {
        if (a->isSeparator() || a->objectName().isEmpty())
            continue;
        names.insert(a->objectName());
        if (a->menu())
            collect(a->menu()->actions(), names);
    }
}

// Every command a user can reach: main menu (with submenus), toolbar, list context menu.
QSet<QString> reachable(TMainForm &form)
{
    QSet<QString> names;
    collect(form.menuBar()->actions(), names);
    collect(form.toolBar()->actions(), names);
    // The list's context menu counts too, so a command found only there is still reachable.
    collect(form.listMenu()->actions(), names);
    return names;
}

// A menu's items as "caption|shortcut", "-" for a separator.
QStringList layoutOf(const QList<QAction *> &actions)
{
    // An action without a shortcut gives an empty part after the bar, as in "Выход|". PortableText
    // keeps "Ctrl+N" independent of the system locale.
    QStringList items;
    for (QAction *a : actions) {
        if (a->isSeparator())
            items << QStringLiteral("-");
        else
            items << a->text() + u'|' + a->shortcut().toString(QKeySequence::PortableText);
    }
    return items;
}

// Empty parts are dropped, so "" gives an empty set and a double space adds nothing.
QSet<QString> nameSet(const QString &spaceSeparated)
{
    const QStringList l = spaceSeparated.split(u' ', Qt::SkipEmptyParts);
    return {l.cbegin(), l.cend()};
}

// Unlike typeInto in the login tests, the field is not cleared: each character goes in at the
// cursor or replaces the selection, and a filtered field may reject it.
void typeText(QWidget *w, const QString &text)
{
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Reads the value straight from the database through Fees::read, to compare with what a field
// shows.
QString storedFee(Database &db, const char16_t *key)
{
    return Fees::read(db, QString::fromUtf16(key));
}

} // namespace

// The prompt is installed for the whole run and reset before every test and data row; cleanup
// closes any leftover popup.
class TestMainForm : public QObject
{
    Q_OBJECT
private:
    // Installed as the global prompt in initTestCase, so every question, message and opened file
    // goes here.
    TestPrompt m_prompt;

    // Shows the window and makes it the active one, so shortcuts reach it.
    static void showActive(TMainForm &form)
    {
        // Shortcuts with window scope reach only the active window; the focus on the list sends
        // key clicks there.
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.tripList()->setFocus();
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        Prompt::setInstance(&m_prompt);
    }
    void cleanupTestCase() { Prompt::setInstance(nullptr); }
    // Restores answer to true and empties all three lists before every test and data row.
    void init() { m_prompt.reset(); }
    // Closing the topmost popup makes the next one active, so the loop ends when none is left.
    void cleanup()
    {
        // No popup may outlive its test.
        while (QWidget *w = QApplication::activePopupWidget())
            w->close();
    }

    // Checks the window's fixed geometry, the status panel widths and the list's eleven
    // left-aligned headers, with no trips loaded.
    void windowFrame()
    {
        TestDatabase t;
        TMainForm form;
        form.setDatabase(&t.db());
        QCOMPARE(form.windowTitle(), QStringLiteral("Rovanex"));
        QCOMPARE(form.size(), QSize(990, 688));
        QCOMPARE(form.statusPanel(0)->width(), 170);
        QCOMPARE(form.statusPanel(1)->width(), 110);
        // Panel 2 is checked through its parent widget's width, not its own.
        QCOMPARE(form.statusPanel(2)->parentWidget()->width(), 160);
        QCOMPARE(form.statusPanel(3)->width(), 110);
        QCOMPARE(form.toolBar()->isMovable(), false);
        // A disabled toggle action keeps the user from hiding the toolbar through its context
        // menu.
        QVERIFY(!form.toolBar()->toggleViewAction()->isEnabled());
        QCOMPARE(shown(form)->columnCount(), 11);
        const QStringList captions{"Рейс",
                                   "День недели",
                                   "Дата",
                                   "Время",
                                   "Станция отправления",
                                   "Станция назначения",
                                   "Тип транспорта",
                                   "Марка",
                                   "Номер",
                                   "Занято",
                                   "Продано"};
        for (int c = 0; c < 11; ++c) {
            QCOMPARE(shown(form)->headerData(c, Qt::Horizontal).toString(), captions.at(c));
            // Only the horizontal bits are compared; any vertical alignment is accepted.
            QCOMPARE(shown(form)
                             ->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole)
                             .value<Qt::Alignment>() &
                         Qt::AlignHorizontal_Mask,
                     Qt::AlignLeft);
        }
    }

    // Each row names a QMenu by object name and lists its items as "caption|shortcut", with "-"
    // for a separator. "Найти..." appears with Ctrl+F in both the trip menu and the service menu.
    void mainMenu_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("Рейс") << "TripMenu" << QStringList{"Создать...|Ctrl+N",
                                                           "Редактировать|Enter",
                                                           "Найти...|Ctrl+F",
                                                           "Удалить|Ctrl+Del",
                                                           "-",
                                                           "Выход|"};
        QTest::newRow("Редакторы") << "EditorsMenu"
                                   << QStringList{"Расписание рейсов|",
                                                  "-",
                                                  "Транспортные средства|",
                                                  "Типы транспорта|",
                                                  "-",
                                                  "VIP клиенты|",
                                                  "Точки продаж|",
                                                  "-",
                                                  "Страховой сбор|",
                                                  "Предварительная продажа|",
                                                  "-",
                                                  "Виды расходов|"};
        QTest::newRow("Управление")
            << "AdminMenu" << QStringList{"Открыть смену...|", "Закрыть смену...|",   "-",
                                          "Пользователи|",     "Статусы полномочий|", "-",
                                          "База данных|"};
        QTest::newRow("База данных")
            << "DataBaseMenu"
            << QStringList{"Расположение базы данных|", "Сжать и восстановить базу данных...|"};
        QTest::newRow("Сервис") << "ServiceMenu"
                                << QStringList{"Печать произвольного билета|",
                                               "Печать Х-отчета (без гашения)|",
                                               "-",
                                               "Фильтр...|",
                                               "Удалить фильтр|",
                                               "-",
                                               "Найти...|Ctrl+F",
                                               "Обновить|F5"};
        QTest::newRow("Отчеты") << "ReportsMenu"
                                << QStringList{"Посадочная ведомость|", "Контрольная ведомость|",
                                               "Сводный отчет по выделенным рейсам|", "-",
                                               "Отчет по смене...|"};
        QTest::newRow("Справка") << "HelpMenu"
                                 << QStringList{"Руководство пользователя (PDF)|",
                                                "Руководство пользователя (DOC)|", "-",
                                                "О программе|"};
        // The context menu of the trip list repeats commands from the main menus, with the same
        // shortcuts.
        QTest::newRow("контекстное меню списка")
            << "WayGridMenu" << QStringList{"Редактировать|Enter", "-", "Найти...|Ctrl+F",
                                            "Обновить|F5",         "-", "Посадочная ведомость|"};
    }
    void mainMenu()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        // No database is set; the menus must already exist after construction.
        TMainForm form;
        auto *m = form.findChild<QMenu *>(menu);
        QVERIFY(m);
        QCOMPARE(layoutOf(m->actions()), items);
    }

    // Checks the menu bar's order and separators, then the toolbar's commands, their icons and
    // button styles, and where the filter button sits.
    void menuBarAndToolBar()
    {
        TMainForm form;
        QStringList bar;
        for (QAction *a : form.menuBar()->actions())
            bar << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(bar, (QStringList{"Рейс", "Редакторы", "-", "Управление", "Сервис", "Отчеты", "-",
                                   "Справка"}));

        QStringList tools;
        // A non-separator action without a name is the stretch that pushes FilterBtn to the right
        // edge; it is listed as "spring".
        for (QAction *a : form.toolBar()->actions()) {
            if (a->isSeparator())
                tools << QStringLiteral("-");
            else if (a->objectName().isEmpty())
                tools << QStringLiteral("spring");
            else
                tools << a->objectName();
        }
        QCOMPARE(tools, (QStringList{"CreateBtn", "EditBtn", "OutpayBtn", "-", "WayReportBtn",
                                     "ControlListExportBtn", "VedomBtn", "-", "RefreshBtn",
                                     "ClearFilterBtn", "spring", "FilterBtn"}));
        // Unnamed actions are skipped, so the spring is checked neither for an icon nor for a
        // button.
        for (QAction *a : form.toolBar()->actions()) {
            if (a->objectName().isEmpty())
                continue;
            QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
            auto *b = qobject_cast<QToolButton *>(form.toolBar()->widgetForAction(a));
            QVERIFY(b);
            // Only RefreshBtn and ClearFilterBtn show a picture alone; every other named button
            // shows text beside its icon.
            const bool pictureOnly = a->objectName() == QLatin1String("RefreshBtn") ||
                                     a->objectName() == QLatin1String("ClearFilterBtn");
            QCOMPARE(b->toolButtonStyle(),
                     pictureOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        }
        // The toolbar button reads "Фильтр..." through iconText, while the checks below use the
        // actions' text.
        QCOMPARE(form.command(QStringLiteral("FilterBtn"))->iconText(),
                 QStringLiteral("Фильтр..."));
        QCOMPARE(form.command(QStringLiteral("VedomBtn"))->text(), QStringLiteral("Ведомость"));
        QCOMPARE(form.command(QStringLiteral("OutpayBtn"))->text(), QStringLiteral("Расходы"));

        // "Фильтр..." sits at the right end of the toolbar.
        form.resize(1400, 688);
        // Widened to 1400 px first, so the spring has room. FilterBtn must then end within 40 px
        // of the right edge and start more than 100 px past ClearFilterBtn.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget *filter =
            form.toolBar()->widgetForAction(form.command(QStringLiteral("FilterBtn")));
        QVERIFY(filter->geometry().right() > form.toolBar()->width() - 40);
        QVERIFY(filter->geometry().left() >
                form.toolBar()
                        ->widgetForAction(form.command(QStringLiteral("ClearFilterBtn")))
                        ->geometry()
                        .right() +
                    100);
    }

    // These commands exist and can be found by name, but none is reachable from the menu bar, the
    // toolbar or the list menu.
    void tripEditorCommandsAreInNoMenu()
    {
        TMainForm form;
        const QSet<QString> all = reachable(form);
        const QStringList names{"TicketPrintBtn",     "BeforePrintBtn",        "CLTInfoBtn",
                                "VIPClientSearchBtn", "ChangeBuyDateItem",     "CopyTicketBtn",
                                "PasteTicketBtn",     "ReturnTicketDetailsBtn"};
        for (const QString &n : names) {
            QVERIFY2(form.command(n), qPrintable(n));
            QVERIFY2(!all.contains(n), qPrintable(n));
        }
        // Ctrl+P stays assigned to TicketPrintBtn even though no menu shows it.
        QCOMPARE(form.command(QStringLiteral("TicketPrintBtn"))->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(form.command(QStringLiteral("TicketPrintBtn"))->text(),
                 QStringLiteral("Печать билета"));
        QCOMPARE(form.command(QStringLiteral("ChangeBuyDateItem"))->text(),
                 QStringLiteral("Дата покупки:"));
        // Every command is one object with a name, found by that name.
        for (QAction *a : form.commands())
            QCOMPARE(form.command(a->objectName()), a);
    }

    // One row per weekday. Saturday and Sunday are drawn red. The date is a two-digit day with the
    // month name in the genitive, and the time is hours and minutes with two digits each.
    void cellFormats_data()
    {
        QTest::addColumn<QDateTime>("departure");
        QTest::addColumn<QString>("weekday");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("red");
        QTest::newRow("воскресенье") << at(2024, 12, 1, 7, 5) << "Воскресенье"
                                     << "01 декабря"
                                     << "07:05" << true;
        QTest::newRow("понедельник") << at(2024, 12, 2, 18, 40) << "Понедельник"
                                     << "02 декабря"
                                     << "18:40" << false;
        QTest::newRow("суббота") << at(2025, 3, 8, 0, 0) << "Суббота"
                                 << "08 марта"
                                 << "00:00" << true;
        QTest::newRow("пятница") << at(2025, 5, 9, 23, 59) << "Пятница"
                                 << "09 мая"
                                 << "23:59" << false;
        QTest::newRow("вторник") << at(2025, 8, 19, 12, 0) << "Вторник"
                                 << "19 августа"
                                 << "12:00" << false;
        QTest::newRow("среда") << at(2025, 1, 1, 9, 30) << "Среда"
                               << "01 января"
                               << "09:30" << false;
        QTest::newRow("четверг") << at(2025, 6, 12, 6, 15) << "Четверг"
                                 << "12 июня"
                                 << "06:15" << false;
    }
    void cellFormats()
    {
        QFETCH(QDateTime, departure);
        QFETCH(QString, weekday);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(bool, red);
        TestDatabase t;
        // The destination is Орёл, so the To column differs from the default Москва.
        const int id = Trips(t.db()).add(departure, QStringLiteral("Тула"), QStringLiteral("Орёл"));
        TMainForm form;
        form.setDatabase(&t.db());
        form.show();
        QCOMPARE(shown(form)->rowCount(), 1);
        // The expected text of all eleven columns for the single trip; both counts are 0 because
        // the trip has no tickets.
        const QStringList expected{
            QString::number(id), weekday,         date,        time, "Тула", "Орёл",
            "Икарус-256",        "Икарус 256.54", "А123ВС 71", "0",  "0"};
        for (int c = 0; c < 11; ++c) {
            const QModelIndex i = shown(form)->index(0, c);
            QCOMPARE(i.data().toString(), expected.at(c));
            // Bold for weekday, date and time (columns 1 to 3) and for the two counts (columns 9
            // and 10).
            const bool bold = (c >= 1 && c <= 3) || c >= 9;
            QCOMPARE(i.data(Qt::FontRole).value<QFont>().bold(), bold);
            const QVariant colour = i.data(Qt::ForegroundRole);
            // Red (215, 0, 0) only on weekend rows and only in columns 1 to 3. Everywhere else the
            // colour is unset or another colour.
            if (red && c >= 1 && c <= 3)
                QCOMPARE(colour.value<QColor>(), QColor(215, 0, 0));
            else
                QVERIFY2(!colour.isValid() || colour.value<QColor>() != QColor(215, 0, 0),
                         qPrintable(QString::number(c)));
            const auto align = i.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
            // The two count columns are right-aligned; every other column is left-aligned.
            QCOMPARE(align & Qt::AlignHorizontal_Mask, c >= 9 ? Qt::AlignRight : Qt::AlignLeft);
        }
    }

    // busy has three tickets: Иванов booked, Петров sold, and one sold without a name. Column 9
    // expects 2, the tickets with a passenger name, and column 10 expects 2, the tickets with a
    // purchase time.
    void countColumns()
    {
        TestDatabase t;
        Trips trips(t.db());
        const int empty = trips.add(at(2024, 12, 2));
        const int busy = trips.add(at(2024, 12, 3));
        trips.ticket(busy, 1, QStringLiteral("Иванов"), false); // booked
        trips.ticket(busy, 2, QStringLiteral("Петров"), true);  // sold
        trips.ticket(busy, 3, QString(), true);                 // sold without a name
        TMainForm form;
        form.setDatabase(&t.db());
        form.show();
        QCOMPARE(cell(form, rowOf(form, empty), 9), QStringLiteral("0"));
        QCOMPARE(cell(form, rowOf(form, empty), 10), QStringLiteral("0"));
        QCOMPARE(cell(form, rowOf(form, busy), 9), QStringLiteral("2"));
        QCOMPARE(cell(form, rowOf(form, busy), 10), QStringLiteral("2"));

        // After an edit in the trip editor only the current row is recounted.
        makeCurrent(form, busy);
        trips.ticket(busy, 4, QStringLiteral("Сидоров"), false);
        // After a fourth, booked ticket with a name, only the current row is recounted: 3 occupied
        // and still 2 sold.
        form.recountCurrentTrip();
        QCOMPARE(cell(form, rowOf(form, busy), 9), QStringLiteral("3"));
        QCOMPARE(cell(form, rowOf(form, busy), 10), QStringLiteral("2"));
    }

    // Column widths are compared with font metrics of the texts they hold, in bold where the cells
    // are bold.
    void columnsFitWidestText()
    {
        TestDatabase t;
        Trips trips(t.db());
        const QString longName = QStringLiteral("Санкт-Петербург, Автовокзал на Обводном канале");
        // 1 December 2024 is a Sunday, so "Воскресенье" must fit, in bold.
        trips.add(at(2024, 12, 1), QStringLiteral("Тула"), longName); // a Sunday
        trips.add(at(2024, 12, 2));
        TMainForm form;
        form.setDatabase(&t.db());
        form.show();
        TripListView *v = form.tripList();
        QFont bold = v->font();
        bold.setBold(true);
        const QFontMetrics plain(v->font()), boldFm(bold);
        QVERIFY(v->columnWidth(TripListModel::ToColumn) > plain.horizontalAdvance(longName));
        QVERIFY(v->columnWidth(TripListModel::WeekdayColumn) >
                boldFm.horizontalAdvance(QStringLiteral("Воскресенье")));
        QVERIFY(v->columnWidth(TripListModel::DateColumn) >
                boldFm.horizontalAdvance(QStringLiteral("01 декабря")));
        // A short column is still as wide as its caption.
        const QFontMetrics header(v->horizontalHeader()->font());
        // Even a column with short values must be wider than its header caption.
        for (int c = 0; c < 11; ++c)
            QVERIFY2(v->columnWidth(c) > header.horizontalAdvance(TripListModel::caption(c)),
                     qPrintable(TripListModel::caption(c)));
        // No column is grossly wider than its widest text.
        QVERIFY(v->columnWidth(TripListModel::ToColumn) < plain.horizontalAdvance(longName) + 60);
        // Row height is fixed and does not follow the content.
        QVERIFY(v->verticalHeader()->sectionResizeMode(0) == QHeaderView::Fixed);
    }

    // Trips are added with dates running backwards, yet shown as first, second, third. The list is
    // ordered by trip number, not by departure.
    void currentTripKeptAfterRefillAndSort()
    {
        TestDatabase t;
        Trips trips(t.db());
        const int first = trips.add(at(2024, 12, 5), QStringLiteral("Калуга"));
        const int second = trips.add(at(2024, 12, 4), QStringLiteral("Алексин"));
        const int third = trips.add(at(2024, 12, 3), QStringLiteral("Богородицк"));
        TMainForm form;
        form.setDatabase(&t.db());
        form.show();
        QCOMPARE(shownIds(form), (QList<int>{first, second, third}));
        makeCurrent(form, third);

        // Another workstation deletes the first trip: the current one moves up a row.
        TripList::deleteTrip(t.db(), first);
        // The refill reads the database again. The current trip moves from row 2 to row 1 and
        // stays the only selected one.
        form.command(QStringLiteral("RefreshBtn"))->trigger();
        QCOMPARE(shownIds(form), (QList<int>{second, third}));
        QCOMPARE(form.currentTripId(), third);
        QCOMPARE(form.tripList()->currentIndex().row(), 1);
        QCOMPARE(form.selectedTripIds(), QList<int>{third});

        // Sorting by the station keeps the current trip, wherever it goes.
        const int fourth = trips.add(at(2024, 12, 6), QStringLiteral("Ясногорск"));
        // fillList loads the fourth trip without going through a command.
        form.fillList();
        clickHeader(form, TripListModel::FromColumn);
        // Ascending by departure station: Алексин, Богородицк, Ясногорск; the second click
        // reverses it.
        QCOMPARE(shownIds(form), (QList<int>{second, third, fourth}));
        clickHeader(form, TripListModel::FromColumn);
        QCOMPARE(shownIds(form), (QList<int>{fourth, third, second}));
        QCOMPARE(form.currentTripId(), third);
        makeCurrent(form, second);
        // In descending order second is the last row, row 2.
        QCOMPARE(form.tripList()->currentIndex().row(), 2);

        // A refill drops the sort: trip-number order, current trip kept.
        form.command(QStringLiteral("RefreshBtn"))->trigger();
        QCOMPARE(shownIds(form), (QList<int>{second, third, fourth}));
        QCOMPARE(form.currentTripId(), second);
        // The refill lists by trip number again, and second is row 0.
        QCOMPARE(form.tripList()->currentIndex().row(), 0);
        QVERIFY(!form.tripList()->horizontalHeader()->isSortIndicatorShown());
        // -1 means the view is not sorted by any column.
        QCOMPARE(form.tripList()->sortColumn(), -1);

        // The deleted trip cannot stay current.
        makeCurrent(form, fourth);
        TripList::deleteTrip(t.db(), fourth);
        form.fillList();
        // 0 means no trip is current once the current one has been deleted and the list refilled.
        QCOMPARE(form.currentTripId(), 0);
    }

    // Each row gives the ascending order as positions in the loaded list. For example, by weekday:
    // position 1 (Monday), 2 (Wednesday), 0 (Saturday), so the week starts on Monday. By sold
    // count: 0, 1 and 2 tickets give positions 1, 2, 0.
    void threeStateSort_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QList<int>>("ascending"); // positions in loaded order
        // Loaded order: trip 1 Sat 07.12 10:00 Тула 0 sold, 2 Mon 02.12 06:30 Алексин,
        // 3 Wed 04.12 22:15 Калуга, with 2, 0 and 1 tickets sold.
        QTest::newRow("рейс") << int(TripListModel::IdColumn) << QList<int>{0, 1, 2};
        QTest::newRow("день недели") << int(TripListModel::WeekdayColumn) << QList<int>{1, 2, 0};
        QTest::newRow("дата") << int(TripListModel::DateColumn) << QList<int>{1, 2, 0};
        QTest::newRow("время") << int(TripListModel::TimeColumn) << QList<int>{1, 0, 2};
        QTest::newRow("станция") << int(TripListModel::FromColumn) << QList<int>{1, 2, 0};
        QTest::newRow("продано") << int(TripListModel::SoldColumn) << QList<int>{1, 2, 0};
    }
    // Clicks on one header cycle through ascending, descending and loaded order without a sort
    // indicator; the cycle then starts again.
    void threeStateSort()
    {
        QFETCH(int, column);
        QFETCH(QList<int>, ascending);
        TestDatabase t;
        Trips trips(t.db());
        const QList<int> ids{trips.add(at(2024, 12, 7, 10, 0), QStringLiteral("Тула")),
                             trips.add(at(2024, 12, 2, 6, 30), QStringLiteral("Алексин")),
                             trips.add(at(2024, 12, 4, 22, 15), QStringLiteral("Калуга"))};
        // Trip 0 gets two sold tickets and trip 2 one, giving the counts 2, 0 and 1 that the sold
        // row sorts by.
        trips.ticket(ids[0], 1, QStringLiteral("А"), true);
        trips.ticket(ids[0], 2, QStringLiteral("Б"), true);
        trips.ticket(ids[2], 1, QStringLiteral("В"), true);
        TMainForm form;
        form.setDatabase(&t.db());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QList<int> up, down;
        for (int p : ascending)
            up << ids[p];
        down = up;
        // Descending is the exact reverse here because no two trips tie in the columns tested.
        std::reverse(down.begin(), down.end());

        clickHeader(form, column);
        QCOMPARE(shownIds(form), up);
        QVERIFY(form.tripList()->horizontalHeader()->isSortIndicatorShown());
        clickHeader(form, column);
        QCOMPARE(shownIds(form), down);
        clickHeader(form, column);
        QCOMPARE(shownIds(form), ids);
        QVERIFY(!form.tripList()->horizontalHeader()->isSortIndicatorShown());
        // A fourth click starts again.
        clickHeader(form, column);
        QCOMPARE(shownIds(form), up);
    }

    // Station names sort with ё beside е and with case ignored, and the sort is stable for names
    // equal but for case.
    void namesSortAsARussianReaderExpects_data()
    {
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QStringList>("ascending");
        // Code point order would put Ё before А and every capital before small letters.
        QTest::newRow("ё beside е") << QStringList{"Ёлкино", "Жуков", "Анапа", "Ершов", "Елец"}
                                    << QStringList{"Анапа", "Елец", "Ёлкино", "Ершов", "Жуков"};
        QTest::newRow("case ignored")
            << QStringList{"берёзово", "Алексин", "венёв", "Белёв", "абакан"}
            << QStringList{"абакан", "Алексин", "Белёв", "берёзово", "венёв"};
        // Names equal but for case keep their loaded order, both ways.
        QTest::newRow("equal names") << QStringList{"тула", "Калуга", "Тула"}
                                     << QStringList{"Калуга", "тула", "Тула"};
    }
    void namesSortAsARussianReaderExpects()
    {
        QFETCH(QStringList, loaded);
        QFETCH(QStringList, ascending);
        TestDatabase t;
        Trips trips(t.db());
        // Every trip has the same date, so only the station differs.
        for (const QString &name : loaded)
            trips.add(at(2024, 12, 2), name);
        TMainForm form;
        form.setDatabase(&t.db());
        form.show();
        auto column = [&] {
            QStringList names;
            for (int r = 0; r < shown(form)->rowCount(); ++r)
                names << cell(form, r, TripListModel::FromColumn);
            return names;
        };
        clickHeader(form, TripListModel::FromColumn);
        QCOMPARE(column(), ascending);
        clickHeader(form, TripListModel::FromColumn);
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        // With "тула" and "Тула" tied, both directions keep the loaded order. So descending is
        // "тула", "Тула", "Калуга", not the reverse of ascending.
        if (QTest::currentDataTag() == QByteArray("equal names"))
            descending = QStringList{"тула", "Тула", "Калуга"};
        QCOMPARE(column(), descending);
    }

    // A hundred thousand active trips must show in panel 0 without the label cutting the number
    // off.
    void activeCountIsNeverCutOff()
    {
        TestDatabase t;
        Trips trips(t.db());
        const int first = trips.add(at(2024, 12, 2));
        // 100,000 active trips, copied from the first in one statement.
        Statement copy(t.db(), QStringLiteral(
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                   "WHERE i < 99999) INSERT INTO Рейсы (ДатаВремя, СтОтправления, "
                                   "СтНазначения, TC_ID, Транспорт_ID, Архив) SELECT ДатаВремя, "
                                   "СтОтправления, СтНазначения, TC_ID, Транспорт_ID, Архив "
                                   "FROM Рейсы, n WHERE Рейсы.ID = :ID"));
        // The recursive CTE yields the numbers 1 to 99999 and cross joins them with the single row
        // of first. That adds 99,999 copies, 100,000 trips in all with the original.
        copy.bind(QStringLiteral("ID"), first).exec();
        TMainForm form;
        form.setDatabase(&t.db());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QLabel *count = form.statusPanel(0);
        QCOMPARE(count->text(), QStringLiteral("Всего активных рейсов: 100000"));
        // A label at least as wide as its size hint shows its whole text; it must also keep its
        // 170 px base width.
        QVERIFY2(count->width() >= count->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 px for a text of %2 px")
                                .arg(count->width())
                                .arg(count->sizeHint().width())));
        QVERIFY(count->width() >= 170);
    }

    // A user name with markup in it must be shown as literal text in panel 4.
    void namesAreShownAsWritten()
    {
        TestDatabase t;
        TMainForm form;
        form.setDatabase(&t.db());
        SignedInUser user;
        user.name = QStringLiteral("<img width=5000 height=5000 src=x><b>Иванов</b>");
        form.setSignedInUser(user);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QLabel *name = form.statusPanel(4);
        QCOMPARE(name->text(), user.name);
        // As markup the picture would ask for 5000 px.
        QVERIFY2(name->sizeHint().height() < 100 && name->sizeHint().width() < 1000,
                 qPrintable(QStringLiteral("%1x%2").arg(name->sizeHint().width())
                                .arg(name->sizeHint().height())));
        // Even with that name the status bar stays under 100 px high.
        QVERIFY(form.statusBar()->height() < 100);
    }

    // Deletes from a sorted list and checks which trip becomes current each time, then counts one
    // question per deletion.
    void deleteMakesTheFollowingTripCurrent()
    {
        TestDatabase t;
        Trips trips(t.db());
        const int a = trips.add(at(2024, 12, 2), QStringLiteral("Венёв"));
        const int b = trips.add(at(2024, 12, 3), QStringLiteral("Алексин"));
        const int c = trips.add(at(2024, 12, 4), QStringLiteral("Белёв"));
        const int d = trips.add(at(2024, 12, 5), QStringLiteral("Тула"));
        TMainForm form;
        form.setDatabase(&t.db());
        showActive(form);

        // Shown by station: Алексин (b), Белёв (c), Венёв (a), Тула (d). Deleting c makes
        // a, the trip shown below it, current.
        clickHeader(form, TripListModel::FromColumn);
        QCOMPARE(shownIds(form), (QList<int>{b, c, a, d}));
        makeCurrent(form, c);
        QTest::keyClick(form.tripList(), Qt::Key_Delete, Qt::ControlModifier);
        // After the deletion the list is back in trip-number order with the sort dropped. Current
        // is a, the trip shown below c in the sorted view.
        QCOMPARE(shownIds(form), (QList<int>{a, b, d}));
        QCOMPARE(form.currentTripId(), a);
        QCOMPARE(form.selectedTripIds(), QList<int>{a});

        // A second Ctrl+Del acts on it at once; then the last trip's deletion leaves the
        // new last one current.
        QTest::keyClick(form.tripList(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(shownIds(form), (QList<int>{b, d}));
        QCOMPARE(form.currentTripId(), b);
        makeCurrent(form, d);
        // d is the last row, so the trip that was above it, b, becomes current.
        QTest::keyClick(form.tripList(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(shownIds(form), QList<int>{b});
        QCOMPARE(form.currentTripId(), b);
        // Three deletions, three confirmations, each answered yes.
        QCOMPARE(m_prompt.questions.size(), 3);
    }

    // Another workstation holds the database: the window shows that it waits, gives up
    // after a bounded time and says so; the list keeps what it showed.
    void anotherWorkstationHoldsTheDatabase_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Обновить") << QStringLiteral("RefreshBtn");
        QTest::newRow("Удалить") << QStringLiteral("DeleteBtn");
    }
    // A second connection holds the database in a transaction while a command runs. The command
    // must fail with DbError::Busy after about the 2 s limit, with a wait cursor and notice shown
    // meanwhile, and leave the list as it was.
    void anotherWorkstationHoldsTheDatabase()
    {
        QFETCH(QString, command);
        TestDatabase t;
        Trips trips(t.db());
        const int a = trips.add(at(2024, 12, 2));
        const int b = trips.add(at(2024, 12, 3));
        TMainForm form;
        form.setDatabase(&t.db());
        showActive(form);
        makeCurrent(form, a);
        WaitNotice notice;
        // The notice watches the database's waits, so it can show WaitNotice::text() while a
        // command waits.
        Database::setWaitObserver(&notice);
        Database::setLockWaitLimit(2000);
        // Restores the default observer and limit on every way out of the test, including an early
        // return from a failed check.
        const auto restore = qScopeGuard([] {
            Database::setWaitObserver(nullptr);
            Database::setLockWaitLimit(10000);
        });
        auto other = t.openAnother();
        // The other connection keeps this transaction until the ROLLBACK below.
        other->execRaw(QStringLiteral("BEGIN EXCLUSIVE"));

        bool busyCursor = false, noticeShown = false;
        QTimer probe;
        // The probe runs from the event loop. It can only record the cursor and notice if the
        // waiting command lets events run.
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const QCursor *c = QApplication::overrideCursor();
            busyCursor = busyCursor || (c && c->shape() == Qt::WaitCursor);
            noticeShown = noticeShown || (notice.notice() && notice.notice()->isVisible()
                                          && notice.notice()->text() == WaitNotice::text());
        });
        probe.start(100);
        QElapsedTimer took;
        took.start();
        QString message;
        // If no exception is thrown, message stays empty and the startsWith check below fails.
        try {
            form.command(command)->trigger();
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Busy);
            message = errorMessage(e);
        }
        probe.stop();
        // The 2000 ms limit with slack on both sides: at least 1900 ms, under 6000 ms.
        QVERIFY2(took.elapsed() >= 1900 && took.elapsed() < 6000,
                 qPrintable(QString::number(took.elapsed())));
        QVERIFY(message.startsWith(QStringLiteral("Базу данных сейчас занимает другое рабочее "
                                                  "место, и она не освободилась. Действие не "
                                                  "выполнено")));
        QVERIFY(busyCursor);
        QVERIFY(noticeShown);
        QCOMPARE(shownIds(form), (QList<int>{a, b}));
        // The wait is over: cursor and notice go.
        QTRY_VERIFY(!notice.isShown());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!notice.notice()->isVisible());

        // Released: the same command goes through without a notice.
        other->execRaw(QStringLiteral("ROLLBACK"));
        form.command(command)->trigger();
        // Delete removes the current trip a; Refresh leaves both trips.
        const QList<int> left = command == QLatin1String("DeleteBtn") ? QList<int>{b}
                                                                       : QList<int>{a, b};
        QCOMPARE(shownIds(form), left);
        QVERIFY(!notice.isShown());
    }

    // A fee the database did not take is not left in the box as if saved.
    void feeThatIsNotSaved_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only") << "readonly" << "readonly database";
        QTest::newRow("locked") << "locked" << "Базу данных сейчас занимает другое рабочее место";
        QTest::newRow("no constant row") << "missing" << "нет строки константы 'СтрахВзнос'";
    }
    // Three rows make the fee write fail: the connection set read-only, another connection holding
    // a write transaction, or the constant's row deleted. One typed "0" turns "25" into "250", the
    // write fails, and the field goes back to the stored value.
    void feeThatIsNotSaved()
    {
        QFETCH(QString, why);
        QFETCH(QString, reason);
        TestDatabase t;
        Fees::write(t.db(), QString::fromUtf16(Fees::kInsurance), QStringLiteral("25"));
        TMainForm form;
        form.setDatabase(&t.db());
        showActive(form);
        QCOMPARE(form.assuranceField()->text(), QStringLiteral("25"));
        // A short limit, so the locked row gives up after 300 ms instead of the default 10000.
        Database::setLockWaitLimit(300);
        const auto restore = qScopeGuard([] { Database::setLockWaitLimit(10000); });
        std::unique_ptr<Database> other;
        if (why == QLatin1String("readonly")) {
            t.db().execRaw(QStringLiteral("PRAGMA query_only = ON"));
        } else if (why == QLatin1String("locked")) {
            other = t.openAnother();
            other->execRaw(QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            t.db().execRaw(QStringLiteral("DELETE FROM Константы WHERE Константа = 'СтрахВзнос'"));
        }
        form.assuranceField()->setFocus();
        // Moves the cursor to the end without selecting, so "0" is appended and not typed over
        // "25".
        form.assuranceField()->end(false);
        // A single keystroke and so a single change: exactly one message.
        typeText(form.assuranceField(), QStringLiteral("0"));
        QCOMPARE(m_prompt.messages.size(), 1);
        QVERIFY2(m_prompt.messages.at(0).startsWith(
                     QStringLiteral("Ошибка|Страховой сбор не сохранён: ")),
                 qPrintable(m_prompt.messages.at(0)));
        QVERIFY2(m_prompt.messages.at(0).contains(reason), qPrintable(m_prompt.messages.at(0)));
        QVERIFY(m_prompt.messages.at(0).endsWith(
            QStringLiteral("В поле показано значение, которое хранится в базе данных.")));
        // The box shows what the database holds, and a restart would show the same.
        const QString expected = why == QLatin1String("missing") ? QString() : QStringLiteral("25");
        QCOMPARE(form.assuranceField()->text(), expected);
        if (other)
            other->execRaw(QStringLiteral("ROLLBACK"));
        // Turned off in every row; for the other rows it was never on. Fees can then be read back.
        t.db().execRaw(QStringLiteral("PRAGMA query_only = OFF"));
        QCOMPARE(storedFee(t.db(), Fees::kInsurance), expected);
    }

    // Rows are current as a whole: making a cell of a column cut off at the right edge
    // current (a click there, or a program choosing the column) must not push "Рейс" and
    // "День" out of view, nor must a refill. A found cell is still brought into view.
    void listKeepsItsFirstColumnsInView_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("shown and filled") << QStringLiteral("none");
        QTest::newRow("a click on a cut-off column") << QStringLiteral("click");
        QTest::newRow("current set in the last column") << QStringLiteral("last");
    }
    // A 700 px window leaves columns cut off at the right. Neither a click in such a column, a
    // current cell set in the last column, nor a refill with F5 may scroll the list sideways.
    void listKeepsItsFirstColumnsInView()
    {
        QFETCH(QString, how);
        TestDatabase t(true);
        TMainForm form;
        form.setDatabase(&t.db());
        form.resize(700, 500); // several columns beyond the right edge
        showActive(form);
        TripListView *view = form.tripList();
        QScrollBar *bar = view->horizontalScrollBar();
        const int last = view->model()->columnCount() - 1;
        QVERIFY2(bar->maximum() > 0, "the window is wide enough for every column: nothing to check");
        QCOMPARE(bar->value(), 0);
        if (how == QLatin1String("click")) {
            const int width = view->viewport()->width();
            int cut = 0;
            // Stops at the first column whose right edge is past the viewport width: the first one
            // cut off.
            while (view->columnViewportPosition(cut) + view->columnWidth(cut) <= width)
                ++cut;
            QVERIFY(view->columnViewportPosition(cut) < width);
            // x is midway between that column's left edge and the viewport's right edge, so the
            // click hits its visible part, in row 2.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              QPoint((view->columnViewportPosition(cut) + width) / 2,
                                     view->rowViewportPosition(2) + 2));
            QCOMPARE(view->currentIndex().column(), cut);
            QCOMPARE(view->currentIndex().row(), 2);
        } else if (how == QLatin1String("last")) {
            view->setCurrentIndex(view->model()->index(3, last));
        }
        QCOMPARE(bar->value(), 0);
        QCOMPARE(view->columnViewportPosition(0), 0);
        QTest::keyClick(view, Qt::Key_F5);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(view->columnViewportPosition(0), 0);

        // The arrow keys still move the columns, and the search shows what it found.
        QTest::keyClick(view, Qt::Key_Right);
        // Right arrow may still scroll, and Left brings the list back to 0.
        QVERIFY(bar->value() > 0);
        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(bar->value(), 0);
        // The plate of row 0 is typed into the find dialog. "FindNextBtn" must make that plate
        // cell current and scroll it into view.
        const QString plate =
            view->model()->index(0, TripListModel::PlateColumn).data().toString();
        form.command(QStringLiteral("FindBtn"))->trigger();
        for (QChar ch : plate)
            QTest::sendKeyEvent(QTest::Click, form.findDialog()->textEdit(), Qt::Key_unknown,
                                QString(ch), Qt::NoModifier);
        QTest::mouseClick(form.findDialog()->findChild<QPushButton *>(QStringLiteral("FindNextBtn")),
                          Qt::LeftButton);
        QCOMPARE(view->currentIndex().column(), int(TripListModel::PlateColumn));
        QVERIFY(bar->value() > 0);
    }

    // Checks the five status panels with no trips, with active and archived trips, and with
    // filters applied and not applied.
    void statusPanels()
    {
        TestDatabase t;
        TMainForm form;
        form.setDatabase(&t.db());
        SignedInUser user;
        user.name = QStringLiteral("Петрова Анна Сергеевна");
        form.setSignedInUser(user);
        form.show();
        // The two filter pictures must differ, or the comparisons below could not tell them apart.
        const QImage noFilter = CommandIcons::filter(false).toImage();
        const QImage filterSet = CommandIcons::filter(true).toImage();
        QVERIFY(noFilter != filterSet);

        // No trips at all: the captions alone.
        QCOMPARE(shown(form)->rowCount(), 0);
        QCOMPARE(panel(form, 0), QStringLiteral("Всего активных рейсов: 0"));
        QCOMPARE(panel(form, 1), QString());
        QCOMPARE(panel(form, 2), QStringLiteral("Фильтр не задан"));
        QCOMPARE(form.filterPicture()->pixmap().toImage(), noFilter);
        QCOMPARE(panel(form, 3), QString());
        QCOMPARE(panel(form, 4), user.name);
        // Only the user's name panel is bold.
        QVERIFY(form.statusPanel(4)->font().bold());

        Trips trips(t.db());
        trips.add(at(2024, 12, 2));
        trips.add(at(2024, 12, 3));
        // An archived trip, left out of the unfiltered list and of the active count.
        const int archived =
            trips.add(at(2024, 11, 3), QStringLiteral("Тула"), QStringLiteral("Москва"), true);
        form.command(QStringLiteral("RefreshBtn"))->trigger();
        QCOMPARE(shown(form)->rowCount(), 2);
        QCOMPARE(panel(form, 0), QStringLiteral("Всего активных рейсов: 2"));
        QCOMPARE(panel(form, 2), QStringLiteral("Фильтр не задан"));

        // A filter that lists the archive: panel 0 still counts the active trips.
        form.setFilter({QStringLiteral("Архив=TRUE"), {}}, true);
        form.command(QStringLiteral("RefreshBtn"))->trigger();
        QCOMPARE(shownIds(form), QList<int>{archived});
        QCOMPARE(panel(form, 2), QStringLiteral("Отобрано рейсов: 1"));
        QCOMPARE(form.filterPicture()->pixmap().toImage(), filterSet);
        QCOMPARE(panel(form, 0), QStringLiteral("Всего активных рейсов: 2"));

        // A new trip refills unfiltered; the next "Обновить" filters again.
        form.fillList(false);
        QCOMPARE(shown(form)->rowCount(), 2);
        QCOMPARE(panel(form, 2), QStringLiteral("Фильтр не задан"));
        QCOMPARE(form.filterPicture()->pixmap().toImage(), noFilter);
        form.command(QStringLiteral("RefreshBtn"))->trigger();
        QCOMPARE(panel(form, 2), QStringLiteral("Отобрано рейсов: 1"));

        // A filter that finds nothing still says how many it found.
        form.setFilter({QStringLiteral("Рейсы.СтОтправления = :s"),
                        {{QStringLiteral("s"), QStringLiteral("Нигде")}}},
                       true);
        form.command(QStringLiteral("RefreshBtn"))->trigger();
        QCOMPARE(shown(form)->rowCount(), 0);
        QCOMPARE(panel(form, 2), QStringLiteral("Отобрано рейсов: 0"));

        // Without the applied flag "Обновить" lists unfiltered.
        form.setFilter({QStringLiteral("Архив=TRUE"), {}}, false);
        form.command(QStringLiteral("RefreshBtn"))->trigger();
        QCOMPARE(shown(form)->rowCount(), 2);
        QCOMPARE(panel(form, 2), QStringLiteral("Фильтр не задан"));
        QVERIFY(m_prompt.messages.isEmpty());
    }

    // Deleting a trip removes it and its tickets. The return of its sold ticket and its expense
    // row stay, and the other trip's ticket stays too.
    void deleteTrip()
    {
        TestDatabase t;
        Trips trips(t.db());
        const int keep = trips.add(at(2024, 12, 2));
        const int gone = trips.add(at(2024, 12, 3));
        const int ticket = trips.ticket(gone, 1, QStringLiteral("Иванов"), true);
        trips.ticket(gone, 2, QStringLiteral("Петров"), false);
        trips.ticket(keep, 1, QStringLiteral("Сидоров"), true);
        Statement ret(
            t.db(),
            QStringLiteral("INSERT INTO Возвраты (Билет_ID, СуммаПокупки) VALUES (:Б, 100)"));
        ret.bind(QStringLiteral("Б"), ticket).exec();
        Statement spend(
            t.db(),
            QStringLiteral(
                "INSERT INTO Расходные (Рейс_ID, Расход_ID, Расходные) VALUES (:ID, 1, 500)"));
        spend.bind(QStringLiteral("ID"), gone).exec();

        TMainForm form;
        form.setDatabase(&t.db());
        showActive(form);
        makeCurrent(form, gone);
        QTest::keyClick(form.tripList(), Qt::Key_Delete, Qt::ControlModifier);

        // Exactly one confirmation, with this caption and text.
        QCOMPARE(m_prompt.questions,
                 QStringList{"Подтверждение удаления|Вы действительно хотите удалить рейс?"});
        QCOMPARE(shownIds(form), QList<int>{keep});
        QCOMPARE(panel(form, 0), QStringLiteral("Всего активных рейсов: 1"));
        const QString tickets =
            QStringLiteral("SELECT count(*) AS cnt FROM Билеты WHERE Рейс_ID = :ID");
        QCOMPARE(countOf(t.db(), QStringLiteral("SELECT count(*) AS cnt FROM Рейсы WHERE ID = :ID"),
                         gone),
                 0);
        QCOMPARE(countOf(t.db(), tickets, gone), 0);
        QCOMPARE(countOf(t.db(), tickets, keep), 1);
        // The return row is still there although its ticket is gone.
        QCOMPARE(
            countOf(t.db(),
                    QStringLiteral("SELECT count(*) AS cnt FROM Возвраты WHERE Билет_ID = :ID"),
                    ticket),
            1);
        QCOMPARE(
            countOf(t.db(),
                    QStringLiteral("SELECT count(*) AS cnt FROM Расходные WHERE Рейс_ID = :ID"),
                    gone),
            1);

        // Deleting the only trip leaves the captions alone.
        makeCurrent(form, keep);
        // The DeleteBtn command acts like Ctrl+Del. Deleting the last trip leaves the count at 0.
        form.command(QStringLiteral("DeleteBtn"))->trigger();
        QCOMPARE(shown(form)->rowCount(), 0);
        QCOMPARE(panel(form, 0), QStringLiteral("Всего активных рейсов: 0"));
    }

    // Deletion asks nothing when no trip is current, or when the list is empty; a "Нет" answer
    // keeps everything.
    void deleteRefusedOrWithoutCurrentTrip()
    {
        TestDatabase t;
        Trips trips(t.db());
        const int a = trips.add(at(2024, 12, 2));
        const int b = trips.add(at(2024, 12, 3));
        trips.ticket(b, 1, QStringLiteral("Иванов"), true);
        TMainForm form;
        form.setDatabase(&t.db());
        showActive(form);

        // No current row: nothing is asked, nothing goes.
        form.tripList()->selectionModel()->clearCurrentIndex();
        // With no current index, currentTripId() is 0.
        QCOMPARE(form.currentTripId(), 0);
        form.command(QStringLiteral("DeleteBtn"))->trigger();
        QVERIFY(m_prompt.questions.isEmpty());
        QCOMPARE(shownIds(form), (QList<int>{a, b}));
        // Nor when a filter lists nothing.
        form.setFilter({QStringLiteral("Архив=TRUE"), {}}, true);
        form.command(QStringLiteral("RefreshBtn"))->trigger();
        QCOMPARE(shown(form)->rowCount(), 0);
        // Ctrl+Del on an empty filtered list must not ask either.
        QTest::keyClick(form.tripList(), Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(m_prompt.questions.isEmpty());
        // An empty condition with the flag false removes the filter before the next refresh.
        form.setFilter({}, false);
        form.command(QStringLiteral("RefreshBtn"))->trigger();
        QCOMPARE(shownIds(form), (QList<int>{a, b}));

        // "Нет": the trip and its tickets stay, the current row too.
        m_prompt.answer = false;
        makeCurrent(form, b);
        form.command(QStringLiteral("DeleteBtn"))->trigger();
        QCOMPARE(m_prompt.questions.size(), 1);
        QCOMPARE(shownIds(form), (QList<int>{a, b}));
        QCOMPARE(form.currentTripId(), b);
        QCOMPARE(countOf(t.db(),
                         QStringLiteral("SELECT count(*) AS cnt FROM Билеты WHERE Рейс_ID = :ID"),
                         b),
                 1);
    }

    // Keys and clicks on the list, counted through the triggered signal of EditBtn.
    void listMouseAndKeyboard()
    {
        TestDatabase t;
        Trips trips(t.db());
        QList<int> ids;
        for (int d = 1; d <= 5; ++d)
            ids << trips.add(at(2024, 12, d));
        TMainForm form;
        form.setDatabase(&t.db());
        showActive(form);
        TripListView *v = form.tripList();
        QSignalSpy edit(form.command(QStringLiteral("EditBtn")), &QAction::triggered);

        // Home and End: first and last trip, whatever the column.
        v->setCurrentIndex(shown(form)->index(2, 5));
        // End goes to the last trip from any column, and that trip is the only one selected.
        QTest::keyClick(v, Qt::Key_End);
        QCOMPARE(form.currentTripId(), ids.last());
        QCOMPARE(form.selectedTripIds(), QList<int>{ids.last()});
        QTest::keyClick(v, Qt::Key_Home);
        QCOMPARE(form.currentTripId(), ids.first());

        // Enter and a double click open the current trip.
        QTest::keyClick(v, Qt::Key_Return);
        QCOMPARE(edit.size(), 1);
        // The keypad Enter opens the trip too, as does Return.
        QTest::keyClick(v, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(edit.size(), 2);
        // Through the window, so the press/release/press/double-click sequence is a real one.
        QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {},
                           v->viewport()->mapTo(&form, rowPoint(form, 3)));
        // The double click both opens a trip and makes row 3 current.
        QCOMPARE(edit.size(), 3);
        QCOMPARE(form.currentTripId(), ids[3]);

        // Several rows with Ctrl, whole rows, top to bottom.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rowPoint(form, 4));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(form, 1));
        QCOMPARE(form.selectedTripIds(), (QList<int>{ids[1], ids[4]}));
        // Two rows times eleven columns gives 22 selected indexes, so whole rows are selected.
        QCOMPARE(v->selectionModel()->selectedIndexes().size(), 2 * 11);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rowPoint(form, 1));
        // Shift-click from row 1 to row 3 selects three trips, listed top to bottom.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowPoint(form, 3));
        QCOMPARE(form.selectedTripIds(), (QList<int>{ids[1], ids[2], ids[3]}));

        // A right click makes the row current and selected, then opens the list's menu.
        QTest::mouseClick(v->viewport(), Qt::RightButton, {}, rowPoint(form, 0));
        QCOMPARE(form.currentTripId(), ids[0]);
        QCOMPARE(form.selectedTripIds(), QList<int>{ids[0]});
        // The menu opens asynchronously after the right click, so the check is retried.
        QTRY_VERIFY(form.listMenu()->isVisible());
        form.listMenu()->close();
    }

    // The two fee fields are line edits inside their submenus. Insurance takes only digits and the
    // comma, advance takes any text, and every change is written at once.
    void feeFields()
    {
        TestDatabase t;
        Fees::write(t.db(), QString::fromUtf16(Fees::kInsurance), QStringLiteral("12,50"));
        Fees::write(t.db(), QString::fromUtf16(Fees::kAdvance), QStringLiteral("30"));
        TMainForm form;
        form.setDatabase(&t.db());
        QLineEdit *insurance = form.findChild<QLineEdit *>(QStringLiteral("AssuranceBtn"));
        QLineEdit *advance = form.findChild<QLineEdit *>(QStringLiteral("BeforeBtn"));
        QCOMPARE(insurance, form.assuranceField());
        QCOMPARE(advance, form.beforeField());
        // Each field sits in a container whose parent is its menu, AssuranceMenu or BeforeMenu.
        QCOMPARE(insurance->parentWidget()->parentWidget(),
                 form.findChild<QMenu *>(QStringLiteral("AssuranceMenu")));
        QCOMPARE(advance->parentWidget()->parentWidget(),
                 form.findChild<QMenu *>(QStringLiteral("BeforeMenu")));
        for (QLineEdit *e : {insurance, advance}) {
            QCOMPARE(e->width(), 40);
            QCOMPARE(e->maxLength(), 10);
            auto *caption = e->parentWidget()->findChild<QLabel *>();
            QVERIFY(caption);
            QCOMPARE(caption->text(), QStringLiteral("Сумма, руб. ="));
        }

        // Filled when the window is shown.
        QCOMPARE(insurance->text(), QString());
        // Filled when the window is shown, not by setDatabase; before that the field is empty.
        form.show();
        QCOMPARE(insurance->text(), QStringLiteral("12,50"));
        QCOMPARE(advance->text(), QStringLiteral("30"));

        // Insurance: digits and the comma only; every change is stored at once.
        insurance->selectAll();
        // The selection is replaced by "7"; the letter is rejected.
        typeText(insurance, QStringLiteral("7a"));
        QCOMPARE(insurance->text(), QStringLiteral("7"));
        QCOMPARE(storedFee(t.db(), Fees::kInsurance), QStringLiteral("7"));
        // Of "ж.,5 -" only ',' and '5' are accepted, giving "7,5".
        typeText(insurance, QStringLiteral("ж.,5 -"));
        QCOMPARE(insurance->text(), QStringLiteral("7,5"));
        QCOMPARE(storedFee(t.db(), Fees::kInsurance), QStringLiteral("7,5"));
        // Backspace leaves "7,", and that is stored although it is not a complete number.
        QTest::keyClick(insurance, Qt::Key_Backspace);
        QCOMPARE(insurance->text(), QStringLiteral("7,"));
        QCOMPARE(storedFee(t.db(), Fees::kInsurance), QStringLiteral("7,"));
        QTest::keyClick(insurance, Qt::Key_Home);
        // Home then Delete removes the "7". Even a lone comma is stored as it stands.
        QTest::keyClick(insurance, Qt::Key_Delete);
        QCOMPARE(insurance->text(), QStringLiteral(","));
        QCOMPARE(storedFee(t.db(), Fees::kInsurance), QStringLiteral(","));

        // Advance: no filter.
        advance->selectAll();
        // The advance field accepts letters and spaces; its write leaves the insurance value
        // alone.
        typeText(advance, QStringLiteral("45 руб"));
        QCOMPARE(advance->text(), QStringLiteral("45 руб"));
        QCOMPARE(storedFee(t.db(), Fees::kAdvance), QStringLiteral("45 руб"));
        QCOMPARE(storedFee(t.db(), Fees::kInsurance), QStringLiteral(","));

        // A status without the fee submenus still has the fees read for every reader.
        TMainForm cashier;
        cashier.setDatabase(&t.db());
        // Both fee keys are denied, yet the fields are still filled from the database.
        cashier.applyPermissions({QStringLiteral("AssuranceEdit"), QStringLiteral("BeforeEdit")});
        cashier.show();
        QCOMPARE(cashier.assuranceField()->text(), QStringLiteral(","));
        QCOMPARE(cashier.beforeField()->text(), QStringLiteral("45 руб"));
    }

    // Each row gives a permission key and the space-separated names of the commands it makes
    // unreachable. An empty string means the key is known but removes nothing reachable. Only
    // ToDeleteWay also takes away a shortcut, Ctrl+Del.
    void permissionKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QKeySequence>("shortcut");
        const QKeySequence none;
        QTest::newRow("TimeTableManager") << "TimeTableManager"
                                          << "TimeTableManagerBtn" << none;
        QTest::newRow("WorkerManager") << "WorkerManager"
                                       << "WorkerManagerBtn" << none;
        QTest::newRow("TCManager") << "TCManager"
                                   << "TCManagerBtn" << none;
        QTest::newRow("ClientManager") << "ClientManager"
                                       << "ClientManagerBtn" << none;
        QTest::newRow("SellPlaceManager") << "SellPlaceManager"
                                          << "SellPlaceManagerBtn" << none;
        QTest::newRow("AssuranceEdit") << "AssuranceEdit"
                                       << "AssuranceMenu AssuranceItem" << none;
        QTest::newRow("BeforeEdit") << "BeforeEdit"
                                    << "BeforeMenu BeforeItem" << none;
        QTest::newRow("ExpensesManager") << "ExpensesManager"
                                         << "ExpensesManagerBtn" << none;
        QTest::newRow("UserManager") << "UserManager"
                                     << "UserManagerBtn" << none;
        QTest::newRow("StatusManager") << "StatusManager"
                                       << "StatusManagerBtn" << none;
        QTest::newRow("DataBase") << "DataBase"
                                  << "DataBaseMenu DataBasePathBtn CompactBtn" << none;
        QTest::newRow("OutpayEditor") << "OutpayEditor"
                                      << "OutpayBtn" << none;
        QTest::newRow("ToDeleteWay") << "ToDeleteWay"
                                     << "DeleteBtn" << QKeySequence(Qt::CTRL | Qt::Key_Delete);
        QTest::newRow("GoToArchive") << "GoToArchive"
                                     << "" << none;
        QTest::newRow("ReportToExcel") << "ReportToExcel"
                                       << "" << none;
        QTest::newRow("WayReport") << "WayReport"
                                   << "" << none;
        QTest::newRow("ControlListExport") << "ControlListExport"
                                           << "" << none;
    }
    void permissionKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, removed);
        QFETCH(QKeySequence, shortcut);
        // Every key in the table must be one the permissions code knows.
        QVERIFY(Permissions::isKnownKey(key));
        TestDatabase t;
        TMainForm form;
        form.setDatabase(&t.db());
        showActive(form);
        const QSet<QString> before = reachable(form);
        const QSet<QString> expected = nameSet(removed);
        // Every command the key should remove must be reachable before it is denied.
        QVERIFY(before.contains(expected));

        // Taken from the set of names; the shortcut row replaces it with DeleteBtn, its single
        // name.
        QAction *guarded = expected.isEmpty() ? nullptr : form.command(*expected.cbegin());
        if (!shortcut.isEmpty()) {
            // The shortcut works before the status takes it away...
            guarded = form.command(removed);
            QSignalSpy spy(guarded, &QAction::triggered);
            QTest::keySequence(form.tripList(), shortcut);
            QCOMPARE(spy.size(), 1);
        }

        form.applyPermissions({key});
        QVERIFY(form.isDenied(key));
        // Exactly the expected commands leave. The size check also rules out commands that appear
        // after the denial.
        QCOMPARE(before - reachable(form), expected);
        QCOMPARE(reachable(form).size(), before.size() - expected.size());
        for (const QString &name : expected) {
            if (QAction *a = form.command(name)) {
                QVERIFY(form.isRemoved(a));
                // Removed commands lose their shortcuts, so a key sequence cannot reach them
                // either.
                QVERIFY(a->shortcuts().isEmpty());
            }
        }
        if (!shortcut.isEmpty()) {
            // ...and not after.
            QSignalSpy spy(guarded, &QAction::triggered);
            QTest::keySequence(form.tripList(), shortcut);
            QCOMPARE(spy.size(), 0);
        }
    }

    // The administration menu stays unless all three of UserManager, StatusManager and DataBase
    // are denied. When it goes, its two shift commands go with it.
    void administrationMenu_data()
    {
        QTest::addColumn<QString>("denied");
        QTest::addColumn<bool>("menuKept");
        QTest::addColumn<QString>("items");
        QTest::newRow("all three") << "UserManager StatusManager DataBase" << false << "";
        QTest::newRow("all three and more")
            << "UserManager StatusManager DataBase ToDeleteWay" << false << "";
        QTest::newRow("users and statuses")
            << "UserManager StatusManager" << true
            << "OpenShiftBtn CloseShiftBtn DataBaseMenu DataBasePathBtn CompactBtn";
        QTest::newRow("users and database")
            << "UserManager DataBase" << true << "OpenShiftBtn CloseShiftBtn StatusManagerBtn";
        QTest::newRow("statuses and database")
            << "StatusManager DataBase" << true << "OpenShiftBtn CloseShiftBtn UserManagerBtn";
    }
    void administrationMenu()
    {
        QFETCH(QString, denied);
        QFETCH(bool, menuKept);
        QFETCH(QString, items);
        TMainForm form;
        form.applyPermissions(nameSet(denied));
        QMenu *admin = form.findChild<QMenu *>(QStringLiteral("AdminMenu"));
        // The menu counts as in the bar when its menu action is one of the bar's actions.
        const bool inBar = form.menuBar()->actions().contains(admin->menuAction());
        QCOMPARE(inBar, menuKept);
        const QSet<QString> all = reachable(form);
        for (const char *name : {"AdminMenu", "OpenShiftBtn", "CloseShiftBtn"})
            QCOMPARE(all.contains(QString::fromLatin1(name)), menuKept);
        if (menuKept) {
            QSet<QString> inside;
            collect(admin->actions(), inside);
            QCOMPARE(inside, nameSet(items));
        }
        // The other menus keep their commands.
        QVERIFY(all.contains(QStringLiteral("ServiceTicketBtn")));
        QVERIFY(all.contains(QStringLiteral("AboutBtn")));
    }

    // A status without any Полномочия rows is denied nothing and keeps every reachable command,
    // including Ctrl+Del on DeleteBtn.
    void statusWithoutRowsKeepsEveryCommand()
    {
        TestDatabase t;
        Statement status(t.db(), QStringLiteral("INSERT INTO Статусы (Название) VALUES (:Н)"));
        status.bind(QStringLiteral("Н"), QStringLiteral("Кассир")).exec();
        const int id = lastId(t.db(), QStringLiteral("Статусы"));
        const QSet<QString> denied = Permissions::deniedKeys(t.db(), id);
        QVERIFY(denied.isEmpty());

        TMainForm form;
        form.setDatabase(&t.db());
        const QSet<QString> before = reachable(form);
        form.applyPermissions(denied);
        QCOMPARE(reachable(form), before);
        const QSet<QString> everything = nameSet(
            "TripMenu CreateBtn EditBtn FindBtn DeleteBtn ExitBtn "
            "EditorsMenu TimeTableManagerBtn WorkerManagerBtn TCManagerBtn ClientManagerBtn "
            "SellPlaceManagerBtn AssuranceMenu AssuranceItem BeforeMenu BeforeItem "
            "ExpensesManagerBtn "
            "AdminMenu OpenShiftBtn CloseShiftBtn UserManagerBtn StatusManagerBtn DataBaseMenu "
            "DataBasePathBtn CompactBtn ServiceMenu ServiceTicketBtn XReportBtn FilterBtn "
            "ClearFilterBtn RefreshBtn ReportsMenu WayReportBtn ControlListExportBtn "
            "ReportToExcelBtn DayReportBtn HelpMenu ManualPdfBtn ManualDocBtn AboutBtn "
            "OutpayBtn VedomBtn");
        // Equality also fails if a command is reachable that this list does not name.
        QCOMPARE(before, everything);
        for (QAction *a : form.commands())
            QVERIFY2(!form.isRemoved(a), qPrintable(a->objectName()));
        QCOMPARE(form.command(QStringLiteral("DeleteBtn"))->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_Delete));
    }

    // In the rows with "installed" set, an empty manual file is created in the per-user data
    // folder; that path must be opened. In the other rows the name beside the program is opened.
    void manuals_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("installed"); // in the per-user data folder, not beside the program
        QTest::newRow("PDF") << "ManualPdfBtn"
                             << "Rovanex_инструкция.pdf" << false;
        QTest::newRow("DOC") << "ManualDocBtn"
                             << "Rovanex_инструкция.doc" << false;
        QTest::newRow("PDF in the data folder") << "ManualPdfBtn"
                                                << "Rovanex_инструкция.pdf" << true;
        QTest::newRow("DOC in the data folder") << "ManualDocBtn"
                                                << "Rovanex_инструкция.doc" << true;
    }
    void manuals()
    {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(bool, installed);
        QTemporaryDir data;
        // Points the per-user data folder at this row's temporary folder, whose Rovanex subfolder
        // may hold the manual.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        const QString there = data.filePath(QStringLiteral("Rovanex/") + file);
        if (installed) {
            QDir().mkpath(QFileInfo(there).absolutePath());
            QFile f(there);
            // An empty file is created.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TMainForm form;
        form.command(command)->trigger();
        // Unset right after the command, so later tests see no temporary data folder.
        qunsetenv("XDG_DATA_HOME");
        // Not found anywhere: the name beside the program goes to the viewer, and the
        // program says nothing about it.
        QCOMPARE(m_prompt.opened,
                 QStringList{installed ? there : Location::programDir() + u'/' + file});
        QVERIFY(m_prompt.messages.isEmpty());
    }

    // The about form must be shown modally. A timer closes whatever modal widget is up so that the
    // command can return.
    void aboutBoxIsModal()
    {
        TMainForm form;
        TAboutForm about;
        form.setAboutForm(&about);
        bool wasModal = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                // True only if the modal widget up at that moment is the about form set on the
                // window.
                wasModal = w == &about;
                w->close();
            }
        });
        closer.start(10);
        // Returns only after the timer has closed the about form.
        form.command(QStringLiteral("AboutBtn"))->trigger();
        QVERIFY(wasModal);
        QVERIFY(!about.isVisible());
    }

    void exitClosesTheWindow()
    {
        TestDatabase t;
        TMainForm form;
        form.setDatabase(&t.db());
        form.show();
        QVERIFY(form.isVisible());
        // The exit command must close the window it belongs to.
        form.command(QStringLiteral("ExitBtn"))->trigger();
        QVERIFY(!form.isVisible());
    }
};

// Creates the QApplication and runs every test slot of TestMainForm.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
