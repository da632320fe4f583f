/*
 * Tests the login dialog and the start-up path with Qt Test. Each test builds a fresh database
 * with one extra user, creates a main form and a login form wired to it, and finds the dialog's
 * fields and buttons by object name. Tests type text one character at a time, click buttons or
 * press keys, then check three things: the messages the recording prompt collected, which window
 * is visible, and which user the main form now holds. Two tests start through Startup with a
 * temporary config.ini and run the application's event loop until it quits, with a timer as a
 * backstop. The prompt is installed once for the whole run and emptied before every test and data
 * row.
 */
#include "app/application.h"
#include "app/prompt.h"
#include "app/startup.h"
#include "auth/password.h"
#include "auth/tloginform.h"
#include "db/statement.h"
#include "register/tmainform.h"
#include "recordingprompt.h"
#include "testdatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <qpa/qplatformwindow.h>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

// Keys one by one: QTest::keyClicks cannot type Cyrillic.
void typeInto(QLineEdit *edit, const QString &text)
{
    // Cleared first so the typed text replaces the prefilled value instead of being inserted at
    // the cursor. For example, "касса" typed over the prefilled "admin" gives "касса", not
    // "adminкасса". An empty text just leaves the field blank.
    edit->clear();
    // Each character is sent as a press and release with Qt::Key_unknown and the character as the
    // event text. The line edit inserts the event's text, so any letter arrives whatever the
    // keyboard layout.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// The two windows of a start-up over a fresh database with one more user, "касса".
struct Windows
{
    // Declared first, so it is constructed before the forms and destroyed after them. Both forms
    // keep a pointer to its database.
    TestDatabase t;
    TMainForm main;
    // Declared after main, so it is destroyed first. setup below is given the address of main.
    TLoginForm login;
    // These four pointers stay null if a child with that object name is missing.
    // captionsAndPrefill checks all four before any test relies on them.
    QLineEdit *loginEdit = nullptr;
    QLineEdit *passwordEdit = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;

    Windows()
    {
        // Adds the second user with status 2. The password is a bound parameter, so the hash is
        // passed as a value and not written into the SQL text.
        Statement q(t.db(),
                    QStringLiteral("INSERT INTO Пользователи (ФИО, Логин, Пароль, Статус_ID) "
                                   "VALUES ('Кассир Первый', 'касса', :Пароль, 2)"));
        // Only the hash from Password::hash is stored. signIn signs in with "Пароль1" and refusals
        // tries "Пароль2" against it.
        q.bind(QStringLiteral("Пароль"), Password::hash(QStringLiteral("Пароль1"))).exec();
        main.setDatabase(&t.db());
        // The main form gets the database before the login form is set up with it. A successful
        // sign-in must then show main and leave the user in main.signedInUser().
        login.setup(&t.db(), &main, nullptr);
        // findChild returns null when no child has that name, which captionsAndPrefill reports.
        loginEdit = login.findChild<QLineEdit *>(QStringLiteral("LoginEdit"));
        passwordEdit = login.findChild<QLineEdit *>(QStringLiteral("PasswordEdit"));
        ok = login.findChild<QPushButton *>(QStringLiteral("OKBtn"));
        cancel = login.findChild<QPushButton *>(QStringLiteral("CancelBtn"));
    }

    // Returns false when the window was not exposed within qWaitForWindowExposed's default
    // timeout. Callers QVERIFY it before sending key or mouse events to the dialog.
    bool show()
    {
        login.show();
        return QTest::qWaitForWindowExposed(&login);
    }
};

// The caption the platform gives a window: its title, with the application's display
// name appended when one is set (what the X11 and Wayland platforms show).
struct PlatformCaption : QPlatformWindow
{
    // Derives from QPlatformWindow only to reach its protected static formatWindowTitle. No
    // instance is ever made.
    static QString of(QWidget *w)
    {
        // windowHandle() is null until the widget has a native window, so callers show and expose
        // the window first. With the separator " — ", a title "Ошибка" plus a display name "Касса"
        // would read "Ошибка — Касса". The tests expect the bare title.
        return formatWindowTitle(w->windowHandle()->title(), QStringLiteral(" — "));
    }
};

// Runs the application's event loop until it quits; false when it has not quit within
// the time given (then it is told to).
bool runsUntilQuit(int ms)
{
    // Set only by the guard. An application that itself exits with code 1 is told apart from a
    // timeout only by this flag.
    bool timedOut = false;
    // Local, so the guard is destroyed on return and cannot fire into a later test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        // Ends the running exec with code 1. That alone already makes the result false.
        QCoreApplication::exit(1);
    });
    guard.start(ms);
    // Blocks until some code calls exit or quit, and returns the code it was given; quit gives 0.
    const int code = QCoreApplication::exec();
    // True only when something other than the guard ended the loop, and with code 0.
    return !timedOut && code == 0;
}

// A program folder whose config.ini names a database file.
struct Installation
{
    // The temporary folder and its config.ini are removed when the Installation is destroyed.
    QTemporaryDir dir;
    explicit Installation(const QString &database)
    {
        // The ini goes into the folder that programDir() returns, the folder handed to
        // Startup::prepare.
        QFile ini(dir.filePath(QStringLiteral("config.ini")));
        // Written as raw UTF-8 bytes, so a database path with Cyrillic letters keeps its spelling.
        // The file reads "[Common]", then "DataBasePath=" followed by the path. If the open fails,
        // nothing is written.
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Common]\nDataBasePath=" + database.toUtf8() + "\n");
    }
    QString programDir() const { return dir.path(); }
};

} // namespace

// Qt Test runs the private slots in declaration order. init runs before every test function and
// before every data row of a data-driven one.
class TestLoginForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every Prompt call made by the forms under test goes to m_prompt, so their messages are
    // recorded and compared instead of shown.
    void initTestCase() { Prompt::setInstance(&m_prompt); }
    // Cleared before the test object, and with it m_prompt, is destroyed.
    void cleanupTestCase() { Prompt::setInstance(nullptr); }
    // Only messages is cleared, so each size check counts the messages of the current row alone.
    void init() { m_prompt.messages.clear(); }

    // Checks the dialog straight after setup, without showing it: caption, prefilled credentials,
    // password echo, buttons and label texts.
    void captionsAndPrefill()
    {
        Windows w;
        QCOMPARE(w.login.windowTitle(), QStringLiteral("Rovanex"));
        QVERIFY(w.loginEdit && w.passwordEdit && w.ok && w.cancel);
        QCOMPARE(w.loginEdit->text(), QStringLiteral("admin"));
        QCOMPARE(w.passwordEdit->text(), QStringLiteral("wepso"));
        QCOMPARE(w.passwordEdit->echoMode(), QLineEdit::Password);
        // styleHint returns an int, so the expected character is converted to int before the
        // comparison.
        QCOMPARE(w.passwordEdit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                    w.passwordEdit),
                 int(u'|'));
        QCOMPARE(w.ok->text(), QStringLiteral("Вход"));
        // As the default button, Вход is pressed by Return in the dialog. The "typed ADMIN, Enter"
        // row of signIn relies on that.
        QVERIFY(w.ok->isDefault());
        QCOMPARE(w.cancel->text(), QStringLiteral("Отмена"));
        QStringList labels;
        // Collects every label's text so that a missing caption can be reported with the captions
        // that exist, joined by '|'.
        for (const QLabel *l : w.login.findChildren<QLabel *>())
            labels << l->text();
        for (const QString &caption :
             {QStringLiteral("Логин:"), QStringLiteral("Пароль:"),
              QStringLiteral("Вход в программу"), QStringLiteral("Авторизация пользователя")})
            QVERIFY2(labels.contains(caption), qPrintable(labels.join(u'|')));
    }

    // Checks where the focus goes on the first show and again after the dialog is hidden and
    // shown.
    void focusOnLoginWhenShown()
    {
        Windows w;
        QVERIFY(w.show());
        QCOMPARE(w.login.focusWidget(), w.loginEdit);
        // Shown again after the focus moved away, the login field has it again.
        w.passwordEdit->setFocus();
        QCOMPARE(w.login.focusWidget(), w.passwordEdit);
        // Hiding and showing again must move the focus back to the login field, so the focus is
        // set on every show and not only the first.
        w.login.hide();
        QVERIFY(w.show());
        QCOMPARE(w.login.focusWidget(), w.loginEdit);
    }

    // Each row pairs the typed login and password with the one error text expected. An empty field
    // gives one text; any wrong pair gives the other.
    void refusals_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const QString empty =
            QStringLiteral("Для входа в программу необходимо ввести логин и пароль.");
        const QString noAccess = QStringLiteral("Нет доступа!");
        // One empty field is enough for the "enter both" text, even when the other field holds
        // correct credentials.
        QTest::newRow("empty login") << ""
                                     << "wepso" << empty;
        QTest::newRow("empty password") << "admin"
                                        << "" << empty;
        QTest::newRow("wrong password") << "admin"
                                        << "wepso1" << noAccess;
        // Differs from the stored "Пароль1" in its last digit only, for the user added by Windows.
        QTest::newRow("password with a letter changed") << "касса"
                                                        << "Пароль2" << noAccess;
        // Input shaped like SQL must be refused exactly like any other wrong pair.
        QTest::newRow("injection") << "admin' --"
                                   << "' OR '1'='1" << noAccess;
    }

    // After one refused attempt the dialog must stay usable: a second attempt with the right
    // credentials must sign in.
    void refusals()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, message);
        Windows w;
        QVERIFY(w.show());
        typeInto(w.loginEdit, login);
        typeInto(w.passwordEdit, password);
        // Confirms that typeInto produced exactly the row's text, Cyrillic or empty, before the
        // click.
        QCOMPARE(w.loginEdit->text(), login);
        QTest::mouseClick(w.ok, Qt::LeftButton);
        // Exactly one message for one refused attempt.
        QCOMPARE(m_prompt.messages.size(), 1);
        QCOMPARE(m_prompt.messages.at(0).kind, QStringLiteral("error"));
        QCOMPARE(m_prompt.messages.at(0).caption, QStringLiteral("Ошибка"));
        QCOMPARE(m_prompt.messages.at(0).text, message);
        // A refusal keeps the dialog open, leaves the main form hidden and signs nobody in; an id
        // of 0 means no user.
        QVERIFY(w.login.isVisible());
        QVERIFY(!w.main.isVisible());
        QCOMPARE(w.main.signedInUser().id, 0);
        // The attempt may be repeated, and now succeeds.
        typeInto(w.loginEdit, QStringLiteral("admin"));
        typeInto(w.passwordEdit, QStringLiteral("wepso"));
        QTest::mouseClick(w.ok, Qt::LeftButton);
        // Still one: the successful attempt added no message of its own.
        QCOMPARE(m_prompt.messages.size(), 1);
        QVERIFY(w.main.isVisible());
    }

    // The login is matched without regard to case, in Latin and in Cyrillic. status is compared as
    // text against the Статус_ID the user was stored with. A row with an empty login keeps the
    // prefilled pair.
    void signIn_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enterKey");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("status");
        QTest::newRow("prefilled admin, click")
            << QString() << QString() << false << QStringLiteral("Администратор")
            << QStringLiteral("1");
        // Upper-case login with the exact password, confirmed with Return instead of the button.
        QTest::newRow("typed ADMIN, Enter")
            << QStringLiteral("ADMIN") << QStringLiteral("wepso") << true
            << QStringLiteral("Администратор") << QStringLiteral("1");
        QTest::newRow("Cyrillic login in other case")
            << QStringLiteral("КАССА") << QStringLiteral("Пароль1") << false
            << QStringLiteral("Кассир Первый") << QStringLiteral("2");
        // Every letter in both fields has its case inverted, as with Caps Lock on. "пАРОЛЬ1" must
        // still be accepted for the stored "Пароль1".
        QTest::newRow("Caps Lock on")
            << QStringLiteral("кАССА") << QStringLiteral("пАРОЛЬ1") << true
            << QStringLiteral("Кассир Первый") << QStringLiteral("2");
    }

    void signIn()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(bool, enterKey);
        QFETCH(QString, name);
        QFETCH(QString, status);
        Windows w;
        QVERIFY(w.show());
        // The prefilled row types nothing, so the dialog's own "admin"/"wepso" are what get
        // submitted.
        if (!login.isEmpty()) {
            typeInto(w.loginEdit, login);
            typeInto(w.passwordEdit, password);
        }
        // Return goes to the password field, where the focus would be after typing the password.
        if (enterKey)
            QTest::keyClick(w.passwordEdit, Qt::Key_Return);
        else
            QTest::mouseClick(w.ok, Qt::LeftButton);
        // On failure the first recorded message is printed; an empty list prints nothing.
        QVERIFY2(
            m_prompt.messages.isEmpty(),
            qPrintable(m_prompt.messages.isEmpty() ? QString() : m_prompt.messages.at(0).text));
        QVERIFY(!w.login.isVisible());
        QVERIFY(w.main.isVisible());
        QCOMPARE(w.main.signedInUser().name, name);
        QCOMPARE(w.main.signedInUser().statusId, status);
        // The user handed to the main form must be the same one the dialog holds, with a positive
        // id. An id of 0 would mean nobody is signed in.
        QCOMPARE(w.main.signedInUser().id, w.login.user().id);
        QVERIFY(w.main.signedInUser().id > 0);
        w.main.close();
    }

    void cancelEndsWithoutMainWindow_data()
    {
        QTest::addColumn<bool>("escapeKey");
        QTest::newRow("Отмена") << false;
        QTest::newRow("Escape") << true;
    }

    // Either way of cancelling must close the dialog as rejected, without a message and without
    // signing anyone in.
    void cancelEndsWithoutMainWindow()
    {
        QFETCH(bool, escapeKey);
        Windows w;
        QVERIFY(w.show());
        if (escapeKey)
            QTest::keyClick(w.loginEdit, Qt::Key_Escape);
        else
            QTest::mouseClick(w.cancel, Qt::LeftButton);
        QVERIFY(!w.login.isVisible());
        // result() is an int, so the enum is converted before comparing.
        QCOMPARE(w.login.result(), int(QDialog::Rejected));
        QVERIFY(!w.main.isVisible());
        QCOMPARE(w.main.signedInUser().id, 0);
        QVERIFY(m_prompt.messages.isEmpty());
    }

    // Shows the login window, the main window and an error box owned by the login window together.
    // Then compares each caption as the platform formats it.
    void captionsAreExactlyTheSystemsOwn()
    {
        Windows w;
        QVERIFY(w.show());
        w.main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.main));
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), QStringLiteral("Текст"),
                        QMessageBox::Ok, &w.login);
        // Non-modal, so the box shown over the login window does not block the other windows while
        // all three are up.
        box.setWindowModality(Qt::NonModal);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Both windows must carry the bare program title, and the box only its own caption, with
        // nothing appended to any of them.
        QCOMPARE(PlatformCaption::of(&w.login), QStringLiteral("Rovanex"));
        QCOMPARE(PlatformCaption::of(&w.main), QStringLiteral("Rovanex"));
        QCOMPARE(PlatformCaption::of(&box), QStringLiteral("Ошибка"));
        box.close();
        w.main.close();
    }

    // Uses the real DialogPrompt. Its error box is modal and blocks, so a timer reads the shown
    // label and size, then accepts the box to let error() return.
    void realMessageBoxShowsTextAsWritten()
    {
        const QString text = QStringLiteral("Пользователь <img width=5000 height=5000 src=x> "
                                            "не найден");
        DialogPrompt real;
        QString shownText;
        QSize shownSize;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // While error() runs, the only modal widget is its message box. qt_msgbox_label is the
            // object name of QMessageBox's text label.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                shownText = label ? label->text() : QString();
                // Taken before accept, while the box is still laid out with its text.
                shownSize = box->sizeHint();
                box->accept();
            }
        });
        // Repeats every 10 ms but acts only while a box is up. It stops when closer is destroyed
        // at the end of the function.
        closer.start(10);
        // Returns only after the timer has accepted the box.
        real.error(nullptr, QStringLiteral("Ошибка"), text);
        QCOMPARE(shownText, text);
        // Rendered as markup, the image tag would ask for 5000 by 5000 px. A hint under 1000 px
        // each way shows the text was set as plain text.
        QVERIFY2(shownSize.height() < 1000 && shownSize.width() < 1000,
                 qPrintable(QStringLiteral("%1x%2").arg(shownSize.width()).arg(shownSize.height())));
    }

    // From the login window through real Полномочия rows to the main window, as the
    // program starts; then "Выход" ends the application.
    void signInThroughPermissionRowsThenExit()
    {
        // Builds a status with real Полномочия rows and a user of that status. Then signs in
        // through Startup as the program does.
        TestDatabase t;
        Database &db = t.db();
        Statement status(db, QStringLiteral("INSERT INTO Статусы (Название) VALUES ('Кассир')"));
        status.exec();
        // The new status's id, bound below into every permission row and into the user.
        const int cashier = lastId(db, QStringLiteral("Статусы"));
        Statement right(db, QStringLiteral("INSERT INTO Полномочия (Status_ID, Поле, Чтение, "
                                           "Изменение) VALUES (:С, :П, :Ч, :И)"));
        // Only TCManager may be changed. The unknown key НетТакогоКлюча is stored too and must
        // deny nothing.
        const QList<std::pair<const char *, bool>> rows = {
            {"UserManager", false}, {"StatusManager", false}, {"DataBase", false},
            {"ToDeleteWay", false}, {"TCManager", true},      {"НетТакогоКлюча", false}};
        // One prepared statement is reused for all six rows; each row rebinds all four parameters
        // before exec.
        for (const auto &[key, allowed] : rows)
            right.bind(QStringLiteral("С"), cashier)
                .bind(QStringLiteral("П"), QString::fromUtf8(key))
                .bind(QStringLiteral("Ч"), true)
                .bind(QStringLiteral("И"), allowed)
                .exec();
        Statement user(db, QStringLiteral("INSERT INTO Пользователи (ФИО, Логин, Пароль, "
                                          "Статус_ID) VALUES ('Петрова А. С.', 'Петрова', :П, :С)"));
        user.bind(QStringLiteral("П"), Password::hash(QStringLiteral("Касса7")))
            .bind(QStringLiteral("С"), cashier)
            .exec();

        // config.ini in a temporary program folder points at this test's database file.
        Installation inst(t.location());
        Startup startup;
        // The home argument is a folder inside the temporary one, so nothing outside it is used.
        // prepare must return 0.
        QCOMPARE(startup.prepare(inst.programDir(), inst.dir.filePath(QStringLiteral("home"))), 0);
        startup.showLogin();
        TLoginForm *login = startup.loginForm();
        TMainForm *main = startup.mainForm();
        QVERIFY(QTest::qWaitForWindowExposed(login));
        // The main window stays hidden until someone signs in.
        QVERIFY(!main->isVisible());
        // Caps Lock on: both fields in the other case.
        typeInto(login->findChild<QLineEdit *>(QStringLiteral("LoginEdit")),
                 QStringLiteral("пЕТРОВА"));
        typeInto(login->findChild<QLineEdit *>(QStringLiteral("PasswordEdit")),
                 QStringLiteral("кАССА7"));
        QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("OKBtn")),
                          Qt::LeftButton);
        QVERIFY2(m_prompt.messages.isEmpty(),
                 qPrintable(m_prompt.messages.isEmpty() ? QString()
                                                        : m_prompt.messages.at(0).text));
        QVERIFY(!login->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // statusId is text, so the cashier's id is turned into a string for the comparison.
        QCOMPARE(main->signedInUser().statusId, QString::number(cashier));
        // Panel 4 of the status bar carries the signed-in user's name.
        QCOMPARE(main->statusPanel(4)->text(), QStringLiteral("Петрова А. С."));
        // The denied keys are gone, with the whole "Управление"; the allowed one stays.
        QStringList menus;
        // Top-level menu captions only; separators are skipped.
        for (QAction *a : main->menuBar()->actions())
            if (!a->isSeparator())
                menus << a->text();
        // Compared with the full bar in tst_mainform, "Управление" is gone: UserManager,
        // StatusManager and DataBase are all denied.
        QCOMPARE(menus, (QStringList{"Рейс", "Редакторы", "Сервис", "Отчеты", "Справка"}));
        // Removed because ToDeleteWay is denied for this status.
        QVERIFY(main->isRemoved(main->command(QStringLiteral("DeleteBtn"))));
        QVERIFY(main->isRemoved(main->command(QStringLiteral("UserManagerBtn"))));
        QVERIFY(!main->isRemoved(main->command(QStringLiteral("TCManagerBtn"))));
        // TimeTableManager has no row for this status, and a key without a row keeps its command.
        QVERIFY(!main->isRemoved(main->command(QStringLiteral("TimeTableManagerBtn"))));
        QVERIFY(!main->isDenied(QStringLiteral("НетТакогоКлюча")));

        // Queued with a zero delay, so it runs inside the event loop that runsUntilQuit starts on
        // the next line.
        QTimer::singleShot(0, main, [main] { main->command(QStringLiteral("ExitBtn"))->trigger(); });
        // "Выход" must make the application quit with code 0 within 5 s.
        QVERIFY2(runsUntilQuit(5000), "\"Выход\" did not end the application");
        QVERIFY(!main->isVisible());
    }

    void cancelEndsTheApplication_data()
    {
        QTest::addColumn<bool>("escapeKey");
        QTest::newRow("Отмена") << false;
        QTest::newRow("Escape") << true;
    }
    // Cancelling the dialog opened by Startup must end the application, with no message and no
    // main window.
    void cancelEndsTheApplication()
    {
        QFETCH(bool, escapeKey);
        TestDatabase t;
        Installation inst(t.location());
        Startup startup;
        QCOMPARE(startup.prepare(inst.programDir(), inst.dir.filePath(QStringLiteral("home"))), 0);
        startup.showLogin();
        TLoginForm *login = startup.loginForm();
        QVERIFY(QTest::qWaitForWindowExposed(login));
        // Queued like the exit in the previous test; escapeKey is captured by value for the
        // lambda.
        QTimer::singleShot(0, login, [login, escapeKey] {
            if (escapeKey)
                QTest::keyClick(login->findChild<QLineEdit *>(QStringLiteral("LoginEdit")),
                                Qt::Key_Escape);
            else
                QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("CancelBtn")),
                                  Qt::LeftButton);
        });
        QVERIFY2(runsUntilQuit(5000), "cancelling the login did not end the application");
        // The main form exists even though nobody signed in; it must not have been shown.
        QVERIFY(!startup.mainForm()->isVisible());
        QVERIFY(m_prompt.messages.isEmpty());
    }

    // After installRussianInterface, Qt's own button texts, dates and numbers must follow Russian
    // conventions.
    void qtTextsAreRussian()
    {
        installRussianInterface(*qApp);
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Removes the '&' mnemonic markers, so "&Да" compares as "Да".
        auto plain = [](const QString &s) { return QString(s).remove(u'&'); };
        QCOMPARE(plain(box.button(QMessageBox::Yes)->text()), QStringLiteral("Да"));
        QCOMPARE(plain(box.button(QMessageBox::No)->text()), QStringLiteral("Нет"));
        QCOMPARE(plain(box.button(QMessageBox::Cancel)->text()), QStringLiteral("Отмена"));

        // A default-constructed QLocale, read after installRussianInterface has run.
        const QLocale locale;
        QCOMPARE(locale.toString(QDate(2025, 3, 8), QStringLiteral("d MMMM yyyy")),
                 QStringLiteral("8 марта 2025"));
        QVERIFY2(locale.toString(QDate(2025, 3, 8), QLocale::LongFormat)
                     .contains(QStringLiteral("марта")),
                 qPrintable(locale.toString(QDate(2025, 3, 8), QLocale::LongFormat)));
        const QString number = locale.toString(1234.5, 'f', 2);
        // Only the end is compared, because the group separator before "234" depends on the locale
        // data. 1234.5 with two decimals ends in "234,50", the comma being the decimal separator.
        QVERIFY2(number.endsWith(QStringLiteral("234,50")), qPrintable(number));
        bool ok = false;
        // "12,5" parses to 12.5 only when the comma is the decimal separator; ok confirms the
        // parse succeeded.
        QCOMPARE(locale.toDouble(QStringLiteral("12,5"), &ok), 12.5);
        QVERIFY(ok);
    }

private:
    // Collects each message with its kind, caption and text, in the order the forms sent them.
    RecordingPrompt m_prompt;
};

// The application object of the real program, so its captions are what a user sees.
int main(int argc, char *argv[])
{
    // Created before the test object and before qExec runs any test.
    RovanexApplication app(argc, argv);
    TestLoginForm test;
    // Records this file's source folder for Qt Test's test-data lookup.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_loginform.moc"
