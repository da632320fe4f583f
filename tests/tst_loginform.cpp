#include "app/application.h"
#include "app/prompt.h"
#include "auth/password.h"
#include "auth/tloginform.h"
#include "db/statement.h"
#include "register/tmainform.h"
#include "recordingprompt.h"
#include "testdatabase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

// Keys one by one: QTest::keyClicks cannot type Cyrillic.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->clear();
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// The two windows of a start-up over a fresh database with one more user, "касса".
struct Windows
{
    TestDatabase t;
    TMainForm main;
    TLoginForm login;
    QLineEdit *loginEdit = nullptr;
    QLineEdit *passwordEdit = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;

    Windows()
    {
        Statement q(t.db(),
                    QStringLiteral("INSERT INTO Пользователи (ФИО, Логин, Пароль, Статус_ID) "
                                   "VALUES ('Кассир Первый', 'касса', :Пароль, 2)"));
        q.bind(QStringLiteral("Пароль"), Password::hash(QStringLiteral("Пароль1"))).exec();
        main.setDatabase(&t.db());
        login.setup(&t.db(), &main, nullptr);
        loginEdit = login.findChild<QLineEdit *>(QStringLiteral("LoginEdit"));
        passwordEdit = login.findChild<QLineEdit *>(QStringLiteral("PasswordEdit"));
        ok = login.findChild<QPushButton *>(QStringLiteral("OKBtn"));
        cancel = login.findChild<QPushButton *>(QStringLiteral("CancelBtn"));
    }

    bool show()
    {
        login.show();
        return QTest::qWaitForWindowExposed(&login);
    }
};

} // namespace

class TestLoginForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Prompt::setInstance(&m_prompt); }
    void cleanupTestCase() { Prompt::setInstance(nullptr); }
    void init() { m_prompt.messages.clear(); }

    void captionsAndPrefill()
    {
        Windows w;
        QCOMPARE(w.login.windowTitle(), QStringLiteral("Rovanex"));
        QVERIFY(w.loginEdit && w.passwordEdit && w.ok && w.cancel);
        QCOMPARE(w.loginEdit->text(), QStringLiteral("admin"));
        QCOMPARE(w.passwordEdit->text(), QStringLiteral("wepso"));
        QCOMPARE(w.passwordEdit->echoMode(), QLineEdit::Password);
        QCOMPARE(w.passwordEdit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                    w.passwordEdit),
                 int(u'|'));
        QCOMPARE(w.ok->text(), QStringLiteral("Вход"));
        QVERIFY(w.ok->isDefault());
        QCOMPARE(w.cancel->text(), QStringLiteral("Отмена"));
        QStringList labels;
        for (const QLabel *l : w.login.findChildren<QLabel *>())
            labels << l->text();
        for (const QString &caption :
             {QStringLiteral("Логин:"), QStringLiteral("Пароль:"),
              QStringLiteral("Вход в программу"), QStringLiteral("Авторизация пользователя")})
            QVERIFY2(labels.contains(caption), qPrintable(labels.join(u'|')));
    }

    void focusOnLoginWhenShown()
    {
        Windows w;
        QVERIFY(w.show());
        QCOMPARE(w.login.focusWidget(), w.loginEdit);
        // Shown again after the focus moved away, the login field has it again.
        w.passwordEdit->setFocus();
        QCOMPARE(w.login.focusWidget(), w.passwordEdit);
        w.login.hide();
        QVERIFY(w.show());
        QCOMPARE(w.login.focusWidget(), w.loginEdit);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const QString empty =
            QStringLiteral("Для входа в программу необходимо ввести логин и пароль.");
        const QString noAccess = QStringLiteral("Нет доступа!");
        QTest::newRow("empty login") << ""
                                     << "wepso" << empty;
        QTest::newRow("empty password") << "admin"
                                        << "" << empty;
        QTest::newRow("wrong password") << "admin"
                                        << "wepso1" << noAccess;
        QTest::newRow("password in other case") << "касса"
                                                << "пароль1" << noAccess;
        QTest::newRow("injection") << "admin' --"
                                   << "' OR '1'='1" << noAccess;
    }

    void refusals()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, message);
        Windows w;
        QVERIFY(w.show());
        typeInto(w.loginEdit, login);
        typeInto(w.passwordEdit, password);
        QCOMPARE(w.loginEdit->text(), login);
        QTest::mouseClick(w.ok, Qt::LeftButton);
        QCOMPARE(m_prompt.messages.size(), 1);
        QCOMPARE(m_prompt.messages.at(0).kind, QStringLiteral("error"));
        QCOMPARE(m_prompt.messages.at(0).caption, QStringLiteral("Ошибка"));
        QCOMPARE(m_prompt.messages.at(0).text, message);
        QVERIFY(w.login.isVisible());
        QVERIFY(!w.main.isVisible());
        QCOMPARE(w.main.signedInUser().id, 0);
        // The attempt may be repeated, and now succeeds.
        typeInto(w.loginEdit, QStringLiteral("admin"));
        typeInto(w.passwordEdit, QStringLiteral("wepso"));
        QTest::mouseClick(w.ok, Qt::LeftButton);
        QCOMPARE(m_prompt.messages.size(), 1);
        QVERIFY(w.main.isVisible());
    }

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
        QTest::newRow("typed ADMIN, Enter")
            << QStringLiteral("ADMIN") << QStringLiteral("wepso") << true
            << QStringLiteral("Администратор") << QStringLiteral("1");
        QTest::newRow("Cyrillic login in other case")
            << QStringLiteral("КАССА") << QStringLiteral("Пароль1") << false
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
        if (!login.isEmpty()) {
            typeInto(w.loginEdit, login);
            typeInto(w.passwordEdit, password);
        }
        if (enterKey)
            QTest::keyClick(w.passwordEdit, Qt::Key_Return);
        else
            QTest::mouseClick(w.ok, Qt::LeftButton);
        QVERIFY2(
            m_prompt.messages.isEmpty(),
            qPrintable(m_prompt.messages.isEmpty() ? QString() : m_prompt.messages.at(0).text));
        QVERIFY(!w.login.isVisible());
        QVERIFY(w.main.isVisible());
        QCOMPARE(w.main.signedInUser().name, name);
        QCOMPARE(w.main.signedInUser().statusId, status);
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
        QCOMPARE(w.login.result(), int(QDialog::Rejected));
        QVERIFY(!w.main.isVisible());
        QCOMPARE(w.main.signedInUser().id, 0);
        QVERIFY(m_prompt.messages.isEmpty());
    }

    void qtTextsAreRussian()
    {
        installRussianInterface(*qApp);
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        auto plain = [](const QString &s) { return QString(s).remove(u'&'); };
        QCOMPARE(plain(box.button(QMessageBox::Yes)->text()), QStringLiteral("Да"));
        QCOMPARE(plain(box.button(QMessageBox::No)->text()), QStringLiteral("Нет"));
        QCOMPARE(plain(box.button(QMessageBox::Cancel)->text()), QStringLiteral("Отмена"));

        const QLocale locale;
        QCOMPARE(locale.toString(QDate(2025, 3, 8), QStringLiteral("d MMMM yyyy")),
                 QStringLiteral("8 марта 2025"));
        QVERIFY2(locale.toString(QDate(2025, 3, 8), QLocale::LongFormat)
                     .contains(QStringLiteral("марта")),
                 qPrintable(locale.toString(QDate(2025, 3, 8), QLocale::LongFormat)));
        const QString number = locale.toString(1234.5, 'f', 2);
        QVERIFY2(number.endsWith(QStringLiteral("234,50")), qPrintable(number));
        bool ok = false;
        QCOMPARE(locale.toDouble(QStringLiteral("12,5"), &ok), 12.5);
        QVERIFY(ok);
    }

private:
    RecordingPrompt m_prompt;
};

QTEST_MAIN(TestLoginForm)
#include "tst_loginform.moc"
