/*
 * Tests password hashing, sign-in, password rehashing and per-status denied permission keys, each
 * against a fresh TestDatabase. The helpers in the anonymous namespace insert statuses, users and
 * Полномочия rows with bound statements, and return each new row's ID by reading max(ID) back.
 * Each data-driven slot has a _data companion. QTest runs the slot once per row and hands that
 * row's values to it through QFETCH. initTestCase calls REQUIRE_TEST_DATABASE before any other
 * slot runs.
 */
#include "auth/login.h"
#include "auth/password.h"
#include "auth/permissions.h"
#include "db/database.h"
#include "db/statement.h"
#include "testdatabase.h"

#include <QElapsedTimer>
#include <QTest>

#include <ctime>
#include <limits>

namespace {

// Hashing is slow on purpose; every test of a run may share one hash per password.
QString hashed(const QString &password)
{
    // The cache is static, so it lasts for the whole test process. A password reused across rows
    // of login_data is hashed only once and keeps one salt for the run, and verify accepts that
    // hash like any other.
    static QHash<QString, QString> cache;
    auto it = cache.find(password);
    if (it == cache.end())
        it = cache.insert(password, Password::hash(password));
    return *it;
}

// Inserts a user whose Пароль holds the hash of the given password and returns the new ID. It
// relies on the new row having the largest ID in Пользователи.
int addUser(Database &db, const QString &name, const QString &login, const QString &password,
            int status)
{
    Statement q(db, QStringLiteral("INSERT INTO Пользователи (ФИО, Логин, Пароль, Статус_ID) "
                                   "VALUES (:ФИО, :Логин, :Пароль, :Статус_ID)"));
    // bind returns the statement, so the calls chain, and exec runs the insert once with all four
    // values bound.
    q.bind(QStringLiteral("ФИО"), name)
        .bind(QStringLiteral("Логин"), login)
        .bind(QStringLiteral("Пароль"), hashed(password))
        .bind(QStringLiteral("Статус_ID"), status)
        .exec();
    Statement id(db, QStringLiteral("SELECT max(ID) AS ID FROM Пользователи"));
    id.exec();
    // max() over a table yields exactly one row, so the result of next is not checked before the
    // ID is read.
    id.next();
    return id.integer(QStringLiteral("ID"));
}

// Same insert-then-max(ID) pattern as addUser, for a row of Статусы.
int addStatus(Database &db, const QString &name)
{
    Statement q(db, QStringLiteral("INSERT INTO Статусы (Название) VALUES (:Название)"));
    q.bind(QStringLiteral("Название"), name).exec();
    Statement id(db, QStringLiteral("SELECT max(ID) AS ID FROM Статусы"));
    id.exec();
    id.next();
    return id.integer(QStringLiteral("ID"));
}

// One Полномочия row to insert. change fills Изменение and read fills Чтение. A brace list such as
// {k, false} sets only key and change, which leaves read false.
struct Right
{
    QString key;
    bool change;
    bool read = false;
};

// One prepared statement is reused. Each pass rebinds all four placeholders and executes, so N
// rights give N rows and an empty list inserts nothing.
void addRights(Database &db, int status, const QList<Right> &rights)
{
    Statement q(db, QStringLiteral("INSERT INTO Полномочия (Status_ID, Поле, Чтение, Изменение) "
                                   "VALUES (:Status_ID, :Поле, :Чтение, :Изменение)"));
    for (const Right &r : rights)
        q.bind(QStringLiteral("Status_ID"), status)
            .bind(QStringLiteral("Поле"), r.key)
            .bind(QStringLiteral("Чтение"), r.read)
            .bind(QStringLiteral("Изменение"), r.change)
            .exec();
}

// These are the exact texts LoginResult::message() must return. login() maps kEmpty to EmptyFields
// and kNoAccess to NoAccess.
const QString kEmpty = QStringLiteral("Для входа в программу необходимо ввести логин и пароль.");
const QString kNoAccess = QStringLiteral("Нет доступа!");

} // namespace

// Registers the list type so that a QTest column and QFETCH can carry QList<Right>.
Q_DECLARE_METATYPE(QList<Right>)

class TestAuth : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    // Exercises Password on its own, without any database.
    void passwordHashes()
    {
        const QString a = Password::hash(QStringLiteral("wepso"));
        const QString b = Password::hash(QStringLiteral("wepso"));
        // Two hashes of the same text differ, yet both verify below, so the check cannot be a
        // plain comparison of hashes.
        QVERIFY(a != b); // salted
        QVERIFY(!a.contains(QStringLiteral("wepso")));
        QVERIFY(Password::verify(QStringLiteral("wepso"), a));
        QVERIFY(Password::verify(QStringLiteral("wepso"), b));
        // Letter case does not count, Cyrillic and Ё included; everything else does.
        QVERIFY(Password::verify(QStringLiteral("WEPSO"), a));
        QVERIFY(Password::verify(QStringLiteral("WePsO"), b));
        QVERIFY(!Password::verify(QStringLiteral("wepso "), a));
        QVERIFY(!Password::verify(QStringLiteral("wepsa"), a));
        // An empty typed password never verifies, even against a valid hash.
        QVERIFY(!Password::verify(QString(), a));
        const QString cyr = Password::hash(QStringLiteral("Пароль Ёж"));
        QVERIFY(Password::verify(QStringLiteral("Пароль Ёж"), cyr));
        QVERIFY(Password::verify(QStringLiteral("пАРОЛЬ ёЖ"), cyr));
        // Case folding joins Ё with ё, but ё never matches е.
        QVERIFY(!Password::verify(QStringLiteral("пароль еж"), cyr));
        // The stored hash still hides the text, whichever case it was typed in.
        QVERIFY(!Password::hash(QStringLiteral("WEPSO")).contains(QStringLiteral("wepso"), Qt::CaseInsensitive));

        // Stored text that is no hash of ours never matches, not even itself.
        const QStringList garbage{QString(),
                                  QStringLiteral("wepso"),
                                  QStringLiteral("$$$"),
                                  QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA"),
                                  QStringLiteral("pbkdf2-sha256$abc$") + a.section(u'$', 2),
                                  QStringLiteral("pbkdf2-sha256$1$$") + a.section(u'$', 3),
                                  a.section(u'$', 0, 2) + QStringLiteral("$c2hvcnQ="),
                                  QStringLiteral("md5$1$") + a.section(u'$', 2)};
        // The list holds an empty string, plain text, "$$$", a hash-like string with zeros, and
        // copies of the real hash a with one group of its $-separated fields replaced. Each entry
        // must fail both as its own password and against wepso, so text that is not a well-formed
        // hash cannot be matched by typing it.
        for (const QString &stored : garbage) {
            QVERIFY2(!Password::verify(stored, stored), qPrintable(stored));
            QVERIFY2(!Password::verify(QStringLiteral("wepso"), stored), qPrintable(stored));
        }
    }

    // A row succeeds when message is empty, and then user names the ФИО expected. On failure user
    // stays empty.
    void login_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message"); // empty: signed in
        QTest::addColumn<QString>("user");    // ФИО of the user signed in

        const QString admin = QStringLiteral("Администратор");
        // Rows for admin rely on TestDatabase already holding a user with login admin, password
        // wepso and ФИО Администратор, because login() does not add one.
        QTest::newRow("admin") << "admin"
                               << "wepso" << QString() << admin;
        // The login lookup ignores letter case, Cyrillic included, but a trailing blank is not
        // trimmed (see "login with a blank").
        QTest::newRow("login in upper case") << "ADMIN"
                                             << "wepso" << QString() << admin;
        QTest::newRow("Cyrillic login, other case") << "КАССА"
                                                    << "Пароль1" << QString() << "Кассир Первый";
        QTest::newRow("Cyrillic login, as stored") << "касса"
                                                   << "Пароль1" << QString() << "Кассир Первый";
        QTest::newRow("Ё in the login") << "ЁЖИКОВ"
                                        << "ёж" << QString() << "Ёжиков";
        QTest::newRow("password with Caps Lock") << "admin"
                                                 << "WEPSO" << QString() << admin;
        QTest::newRow("Cyrillic password, other case") << "касса"
                                                       << "пАРОЛЬ1" << QString() << "Кассир Первый";
        QTest::newRow("Ё in the password, other case") << "ёжиков"
                                                       << "ЁЖ" << QString() << "Ёжиков";
        // This mirrors passwordHashes: ёж was stored, and еж is refused.
        QTest::newRow("е is not ё in the password") << "ёжиков"
                                                    << "еж" << kNoAccess << QString();
        QTest::newRow("wrong password") << "admin"
                                        << "wepso1" << kNoAccess << QString();
        // Кассир exists only as a status name, and the only Cyrillic cashier login is касса, so
        // this login is refused.
        QTest::newRow("unknown login") << "кассир"
                                       << "Пароль1" << kNoAccess << QString();
        QTest::newRow("login with a blank") << "admin "
                                            << "wepso" << kNoAccess << QString();
        // If either field is empty, the answer is kEmpty and not kNoAccess, whatever the other
        // field holds.
        QTest::newRow("empty login") << ""
                                     << "wepso" << kEmpty << QString();
        QTest::newRow("empty password") << "admin"
                                        << "" << kEmpty << QString();
        QTest::newRow("both empty") << ""
                                    << "" << kEmpty << QString();
        // Quotes and SQL text must be taken as plain values. They match no stored login or
        // password, and "admin' --" is refused even with admin's own password.
        QTest::newRow("injection as login") << "' OR '1'='1"
                                            << "wepso" << kNoAccess << QString();
        QTest::newRow("injection as password") << "admin"
                                               << "' OR '1'='1" << kNoAccess << QString();
        QTest::newRow("injection as both") << "' OR '1'='1"
                                           << "' OR '1'='1" << kNoAccess << QString();
        QTest::newRow("comment after login") << "admin'--"
                                             << "x" << kNoAccess << QString();
        QTest::newRow("comment after login, blank") << "admin' --"
                                                    << "x" << kNoAccess << QString();
        QTest::newRow("comment after login, right password") << "admin' --"
                                                             << "wepso" << kNoAccess << QString();
        // A bare % must not match every login the way a LIKE pattern would.
        QTest::newRow("LIKE wildcard as login") << "%"
                                                << "wepso" << kNoAccess << QString();
        // The stored login is Д'Артаньян. Typing it in lower case signs in, so the apostrophe
        // survives both storage and lookup.
        QTest::newRow("apostrophe in login") << "д'артаньян"
                                             << "мушкетёр" << QString() << "Д'Артаньян";
        // Two users share a login: the password decides; with the same password the first wins.
        QTest::newRow("shared login, second's password") << "дубль"
                                                         << "второй" << QString() << "Второй";
        // Первый and Третий share the login and the password общий. Первый is inserted first and
        // is the one expected.
        QTest::newRow("shared login and password") << "ДУБЛЬ"
                                                   << "общий" << QString() << "Первый";
    }

    // Each row gets a fresh TestDatabase, with the users below added on top of its seed data.
    void login()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, user);
        TestDatabase t;
        Database &db = t.db();
        const int cashier = addStatus(db, QStringLiteral("Кассир"));
        const int kassa = addUser(db, QStringLiteral("Кассир Первый"), QStringLiteral("касса"),
                                  QStringLiteral("Пароль1"), cashier);
        addUser(db, QStringLiteral("Ёжиков"), QStringLiteral("ёжиков"), QStringLiteral("ёж"),
                cashier);
        addUser(db, QStringLiteral("Д'Артаньян"), QStringLiteral("Д'Артаньян"),
                QStringLiteral("мушкетёр"), cashier);
        // Первый alone gets status 1 and the others get the cashier status, so the isStatusOne
        // check below sees both answers across the rows.
        const int first = addUser(db, QStringLiteral("Первый"), QStringLiteral("Дубль"),
                                  QStringLiteral("общий"), 1);
        addUser(db, QStringLiteral("Второй"), QStringLiteral("дубль"), QStringLiteral("второй"),
                cashier);
        addUser(db, QStringLiteral("Третий"), QStringLiteral("дубль"), QStringLiteral("общий"),
                cashier);

        const LoginResult r = checkLogin(db, login, password);
        QCOMPARE(r.message(), message);
        // Any failure must not be Ok, must match the message, and must leave user.id at 0.
        if (!message.isEmpty()) {
            QVERIFY(r.outcome != LoginResult::Ok);
            QCOMPARE(r.outcome,
                     message == kEmpty ? LoginResult::EmptyFields : LoginResult::NoAccess);
            QCOMPARE(r.user.id, 0);
            return;
        }
        QCOMPARE(r.outcome, LoginResult::Ok);
        QCOMPARE(r.user.name, user);
        // The user number and the status number (as text) belong to that user's row.
        Statement q(db, QStringLiteral("SELECT ID, Статус_ID FROM Пользователи WHERE ФИО = :ФИО"));
        q.bind(QStringLiteral("ФИО"), user).exec();
        QVERIFY(q.next());
        QCOMPARE(r.user.id, q.integer(QStringLiteral("ID")));
        // statusId is text, so the numeric column is formatted before comparing. For example,
        // status 1 must come back as "1".
        QCOMPARE(r.user.statusId, QString::number(q.integer(QStringLiteral("Статус_ID"))));
        QCOMPARE(r.user.isStatusOne(), r.user.statusId == QLatin1String("1"));
        // This cross-checks against the IDs returned by addUser, not only against the database
        // lookup.
        if (user == QLatin1String("Кассир Первый"))
            QCOMPARE(r.user.id, kassa);
        if (user == QLatin1String("Первый"))
            QCOMPARE(r.user.id, first);
    }

    // Typing the stored hash of admin as the password must be refused, so holding the stored value
    // is not enough to sign in.
    void storedHashIsNotAPassword()
    {
        TestDatabase t;
        Statement q(t.db(),
                    QStringLiteral("SELECT Пароль FROM Пользователи WHERE Логин = 'admin'"));
        q.exec();
        QVERIFY(q.next());
        const QString stored = q.text(QStringLiteral("Пароль"));
        QCOMPARE(checkLogin(t.db(), QStringLiteral("admin"), stored).outcome,
                 LoginResult::NoAccess);
    }

    // A password kept as typed, as data brought over from an older installation holds it.
    void passwordKeptAsTyped_data()
    {
        // stored is written unhashed into Пароль, typed is what is entered, and signsIn is the
        // expected result.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("signsIn");
        QTest::newRow("as stored") << "Wepso" << "Wepso" << true;
        QTest::newRow("other case") << "Wepso" << "wEPSO" << true;
        QTest::newRow("Cyrillic, other case") << "Пароль" << "пАРОЛЬ" << true;
        QTest::newRow("wrong") << "Wepso" << "wepso1" << false;
        // An empty stored value never matches, not even when the typed text is non-empty.
        QTest::newRow("empty stored") << "" << "x" << false;
    }
    void passwordKeptAsTyped()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, signsIn);
        TestDatabase t;
        // There is no WHERE clause, so every user row gets the raw value. Only admin signs in
        // afterwards.
        Statement set(t.db(), QStringLiteral("UPDATE Пользователи SET Пароль = :П"));
        set.bind(QStringLiteral("П"), stored).exec();
        // Rereads admin's current Пароль on each call. If no row is found it returns "?", which
        // fails any comparison below.
        auto storedNow = [&] {
            Statement q(t.db(),
                        QStringLiteral("SELECT Пароль FROM Пользователи WHERE Логин = 'admin'"));
            q.exec();
            return q.next() ? q.text(QStringLiteral("Пароль")) : QStringLiteral("?");
        };
        const LoginResult r = checkLogin(t.db(), QStringLiteral("admin"), typed);
        QCOMPARE(r.outcome, signsIn ? LoginResult::Ok : LoginResult::NoAccess);
        // A refused attempt must leave the raw value exactly as it was written.
        if (!signsIn) {
            QCOMPARE(storedNow(), stored);
            return;
        }
        QCOMPARE(r.user.name, QStringLiteral("Администратор"));
        // Replaced by its hash, which signs in the same way from now on.
        const QString hashed = storedNow();
        QVERIFY(hashed != stored);
        QVERIFY(Password::isHash(hashed));
        QVERIFY(Password::verify(stored, hashed));
        // After the rewrite, an upper-case login and password and the original text both still
        // sign in, now through the hash.
        QCOMPARE(checkLogin(t.db(), QStringLiteral("ADMIN"), stored.toUpper()).outcome,
                 LoginResult::Ok);
        QCOMPARE(checkLogin(t.db(), QStringLiteral("admin"), stored).outcome, LoginResult::Ok);
    }

    // The answer's time does not tell whether a login exists.
    void unknownLoginTakesAsLongAsWrongPassword()
    {
        TestDatabase t;
        // Adds a user whose Пароль is raw text. Three paths are then timed: a hashed password
        // (admin), a kept-as-typed password (старый) and a login that does not exist.
        Statement add(t.db(), QStringLiteral("INSERT INTO Пользователи (ФИО, Логин, Пароль, "
                                             "Статус_ID) VALUES ('Старый', 'старый', 'Пароль', 1)"));
        add.exec();
        // Starts true and is ANDed with every attempt's result. It must end true, because each
        // attempt uses the wrong password неверный.
        bool refused = true;
        // The work an attempt does is counted in this thread's CPU time, which other
        // programs on a busy machine do not lengthen the way they lengthen wall time.
        auto cpuNow = [] {
            timespec ts{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
            // Seconds and nanoseconds are combined into one nanosecond count. For example, 1 s and
            // 5 ns gives 1000000005.
            return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
        };
        // Despite its name, it returns the smallest of five measured CPU times in nanoseconds. The
        // minimum drops attempts that were slowed by something else.
        auto slowest = [&](const QString &login) -> qint64 {
            // The shortest of a few tries: what the attempt costs at least.
            qint64 best = std::numeric_limits<qint64>::max();
            for (int i = 0; i < 5; ++i) {
                const qint64 start = cpuNow();
                refused = refused && checkLogin(t.db(), login, QStringLiteral("неверный")).outcome
                                         == LoginResult::NoAccess;
                best = std::min(best, cpuNow() - start);
            }
            return best;
        };
        // Order matters only for the measurements. refused covers all 15 attempts.
        const qint64 known = slowest(QStringLiteral("admin"));
        const qint64 plain = slowest(QStringLiteral("старый"));
        const qint64 unknown = slowest(QStringLiteral("никто"));
        // Every attempt must have been refused. Then both unknown and plain must exceed half of
        // known: with known at 40 ms, 25 ms passes and 15 ms fails.
        QVERIFY(refused);
        // Without the equal work an unknown login answered 300 times sooner.
        QVERIFY2(unknown * 2 > known && plain * 2 > known,
                 qPrintable(QStringLiteral("known %1 µs, kept as typed %2 µs, unknown %3 µs")
                                .arg(known / 1000)
                                .arg(plain / 1000)
                                .arg(unknown / 1000)));
    }

    // rights are the Полномочия rows for the status under test, denied is the sorted key list
    // expected back, and removesAdministration is the expected menu result.
    void deniedKeys_data()
    {
        QTest::addColumn<QList<Right>>("rights");
        QTest::addColumn<QStringList>("denied");
        QTest::addColumn<bool>("removesAdministration");

        // A status with no rows has no denied keys.
        QTest::newRow("no rows: everything allowed") << QList<Right>{} << QStringList{} << false;
        // Each key of the table, denied alone.
        for (const char *key :
             {"TimeTableManager", "WorkerManager", "TCManager", "ClientManager", "SellPlaceManager",
              "AssuranceEdit", "BeforeEdit", "ExpensesManager", "UserManager", "StatusManager",
              "DataBase", "OutpayEditor", "GoToArchive", "ToDeleteWay", "ReportToExcel",
              "WayReport", "ControlListExport"}) {
            // A key is denied only when its Изменение is false. For example, {k, false} yields {k}
            // and {k, true} yields nothing.
            const QString k = QString::fromLatin1(key);
            QTest::addRow("%s denied", key) << QList<Right>{{k, false}} << QStringList{k} << false;
            QTest::addRow("%s allowed", key) << QList<Right>{{k, true}} << QStringList{} << false;
        }
        // Only Изменение counts: a readable key with change false is still denied, and a key with
        // change true is not denied even if it cannot be read.
        QTest::newRow("Чтение plays no part")
            << QList<Right>{{QStringLiteral("TCManager"), false, true},
                            {QStringLiteral("WayReport"), true, false}}
            << QStringList{QStringLiteral("TCManager")} << false;
        // Keys outside the listed set are dropped from the result even when denied.
        QTest::newRow("unknown keys ignored")
            << QList<Right>{{QStringLiteral("Несуществующий"), false},
                            {QStringLiteral("_Отчёты"), false},
                            {QStringLiteral("ToDeleteWay"), false}}
            << QStringList{QStringLiteral("ToDeleteWay")} << false;
        // The menu goes only when UserManager, StatusManager and DataBase are all denied.
        QTest::newRow("all three of Управление")
            << QList<Right>{{QStringLiteral("UserManager"), false},
                            {QStringLiteral("StatusManager"), false},
                            {QStringLiteral("DataBase"), false}}
            << QStringList{QStringLiteral("DataBase"), QStringLiteral("StatusManager"),
                           QStringLiteral("UserManager")}
            << true;
        QTest::newRow("two of Управление keep the menu")
            << QList<Right>{{QStringLiteral("UserManager"), false},
                            {QStringLiteral("StatusManager"), false},
                            {QStringLiteral("DataBase"), true}}
            << QStringList{QStringLiteral("StatusManager"), QStringLiteral("UserManager")} << false;
        QTest::newRow("two of Управление and other keys keep the menu")
            << QList<Right>{{QStringLiteral("UserManager"), false},
                            {QStringLiteral("DataBase"), false},
                            {QStringLiteral("TCManager"), false},
                            {QStringLiteral("ToDeleteWay"), false}}
            << QStringList{QStringLiteral("DataBase"), QStringLiteral("TCManager"),
                           QStringLiteral("ToDeleteWay"), QStringLiteral("UserManager")}
            << false;
    }

    // Checks deniedKeys and removesAdministrationMenu for one status, while a second status holds
    // rows that must not affect it.
    void deniedKeys()
    {
        QFETCH(QList<Right>, rights);
        QFETCH(QStringList, denied);
        QFETCH(bool, removesAdministration);
        TestDatabase t;
        const int status = addStatus(t.db(), QStringLiteral("Проверяемый"));
        // The other status denies a set that would remove the menu, so any mixing of statuses
        // shows up here.
        const int other = addStatus(t.db(), QStringLiteral("Соседний"));
        addRights(t.db(), status, rights);
        // Another status's rows never leak into this one.
        addRights(t.db(), other,
                  {{QStringLiteral("TimeTableManager"), false},
                   {QStringLiteral("UserManager"), false},
                   {QStringLiteral("StatusManager"), false},
                   {QStringLiteral("DataBase"), false}});

        const QSet<QString> result = Permissions::deniedKeys(t.db(), status);
        // QSet has no defined order, so the result is sorted. The expected lists in
        // deniedKeys_data are written already in sorted order.
        QStringList actual(result.begin(), result.end());
        actual.sort();
        QCOMPARE(actual, denied);
        QCOMPARE(Permissions::removesAdministrationMenu(result), removesAdministration);
        // Status 1 must come back with no denied keys in any row's database.
        QVERIFY(Permissions::deniedKeys(t.db(), 1).isEmpty());
    }
};

// Builds main without a GUI application. The moc include below is needed because this Q_OBJECT
// class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestAuth)
#include "tst_auth.moc"
