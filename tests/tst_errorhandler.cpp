// The general error handler: an engine error raised inside a command is shown with
// the engine's text, the command ends where it failed, and the program goes on.

#include "app/application.h"
#include "auth/login.h"
#include "db/statement.h"
#include "register/tmainform.h"
#include "register/triplistmodel.h"
#include "register/triplistview.h"
#include "recordingprompt.h"
#include "testdatabase.h"

#include <QAction>
#include <QTest>

class TestErrorHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }
    void init()
    {
        m_prompt.messages.clear();
        Prompt::setInstance(&m_prompt);
    }
    void cleanup() { Prompt::setInstance(nullptr); }

    void engineErrorInCommandIsShownAndProgramGoesOn()
    {
        TestDatabase t(true);
        TMainForm form;
        form.setDatabase(&t.db());
        form.setSignedInUser({1, QStringLiteral("Администратор"), QStringLiteral("1")});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int listed = form.tripModel()->rowCount();
        QVERIFY(listed > 0);

        // Another workstation's mistake: the trips table is gone.
        auto other = t.openAnother();
        other->execRaw(QStringLiteral("DROP TABLE Рейсы"));
        other.reset();

        QAction *refresh = form.command(QStringLiteral("RefreshBtn"));
        QVERIFY(refresh);
        // Through the event loop, as a key press would run it.
        QTest::keyClick(&form, Qt::Key_F5);
        QCOMPARE(m_prompt.messages.size(), 1);
        const RecordingPrompt::Message shown = m_prompt.messages.first();
        QCOMPARE(shown.kind, QStringLiteral("error"));
        QCOMPARE(shown.caption, QStringLiteral("Ошибка"));
        QVERIFY2(shown.text.contains(QStringLiteral("Рейсы"), Qt::CaseInsensitive),
                 qPrintable(shown.text));
        QVERIFY(form.isVisible());
        QVERIFY(form.tripList()->updatesEnabled());

        // The next command runs normally.
        m_prompt.messages.clear();
        QTest::keyClick(&form, Qt::Key_F5);
        QCOMPARE(m_prompt.messages.size(), 1);
    }

private:
    RecordingPrompt m_prompt;
};

int main(int argc, char *argv[])
{
    RovanexApplication app(argc, argv);
    TestErrorHandler test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorhandler.moc"
