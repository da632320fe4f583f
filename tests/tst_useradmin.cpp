/*
 * Qt tests that drive user and status administration against a fresh TestDatabase built inside
 * each test, so no test sees another's changes. Users are created, edited and deleted through
 * Users::save, Users::read and Users::remove, and the result is checked by signing in with
 * checkLogin or by counting rows directly. Statuses are created, renamed, removed and given
 * permission matrices through Statuses and Permissions. The tests built with TestDatabase(true)
 * expect the seeded users admin, kassa and Старший and the statuses 1 to 3; the others expect
 * exactly one user and one status.
 */
#include "auth/login.h"
#include "auth/permissions.h"
#include "auth/statuses.h"
#include "auth/users.h"
#include "db/database.h"
#include "db/statement.h"
#include "testdatabase.h"

#include <QTest>

namespace {

// Runs a single-row COUNT query and returns the column aliased as cnt, so every query passed in
// must name its count "cnt". A parameter is bound only when a name is given. With no result row
// the answer is -1, which no real count can equal.
int count(Database &db, const QString &sql, const QString &param = {}, const QVariant &value = {})
{
    Statement q(db, sql);
    if (!param.isEmpty())
        q.bind(param, value);
    q.exec();
    return q.next() ? q.integer(QStringLiteral("cnt")) : -1;
}

// Counts every user row. The refusal tests compare it before and after a save to prove nothing was
// written.
int userCount(Database &db)
{
    return count(db, QStringLiteral("SELECT count(*) AS cnt FROM Пользователи"));
}

// Status defaults to 1, which is the first status in the seeded data.
Users::Record newUser(const QString &fullName, const QString &login, const QString &password,
                      int status = 1)
{
    Users::Record r;
    r.fullName = fullName;
    r.login = login;
    r.password = password;
    r.statusId = status;
    return r;
}

QStringList statusNames(Database &db)
{
    QStringList names;
    for (const Statuses::Entry &e : Statuses::list(db))
        names << e.name;
    return names;
}

// Builds a full checkbox map: every key from Permissions::keys() gets an entry, true only if it is
// listed. For example, boxes({}) maps every key to false. Statuses::save therefore always sees the
// whole matrix.
QHash<QString, bool> boxes(const QStringList &ticked)
{
    QHash<QString, bool> b;
    for (const PermissionKey &k : Permissions::keys())
        b.insert(k.key, ticked.contains(k.key));
    return b;
}

} // namespace

class TestUserAdmin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any test slot.
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    // A new user is listed in reading order, signs in with the typed password, and
    // the database holds a hash, not the password.
    void createdUserSignsIn()
    {
        TestDatabase t(true);
        const Users::SaveResult r =
            Users::save(t.db(), newUser(QStringLiteral("Ёлкина Мария"), QStringLiteral("maria"),
                                        QStringLiteral("Пароль1"), 2));
        QCOMPARE(r.outcome, Users::SaveResult::Saved);
        QVERIFY(r.id > 0);
        QStringList names;
        for (const Users::Entry &e : Users::list(t.db()))
            names << e.fullName;
        QCOMPARE(names, (QStringList{QStringLiteral("Администратор"), QStringLiteral("Ёлкина Мария"),
                                     QStringLiteral("Петрова Анна Сергеевна"),
                                     QStringLiteral("Сидоров Олег Иванович")}));
        // The login is typed as "MARIA" although it was saved as "maria", so checkLogin must match
        // logins case-insensitively. LoginResult carries statusId as text, while Users::Record
        // carries it as an int.
        const LoginResult login = checkLogin(t.db(), QStringLiteral("MARIA"), QStringLiteral("Пароль1"));
        QCOMPARE(login.outcome, LoginResult::Ok);
        QCOMPARE(login.user.id, r.id);
        QCOMPARE(login.user.statusId, QStringLiteral("2"));
        // Looks for a row whose Пароль column holds the plain password; zero matches means only a
        // derived value was stored.
        QCOMPARE(count(t.db(), QStringLiteral("SELECT count(*) AS cnt FROM Пользователи WHERE Пароль = :П"),
                       QStringLiteral("П"), QStringLiteral("Пароль1")),
                 0);
    }

    // The outcome is stored as an int and compared as an int in refusedOnCreate. Each duplicate
    // row differs only in letter case from seeded data: "KASSA" against kassa, the upper-case full
    // name against Петрова Анна Сергеевна, and "старший" against Старший. Status 0 stands for no
    // status chosen.
    void refusedOnCreate_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("outcome");
        QTest::newRow("login taken, other case") << "Новый Человек" << "KASSA" << "x" << 2
                                                 << int(Users::SaveResult::Duplicate);
        QTest::newRow("full name taken, other case") << "ПЕТРОВА анна сергеевна" << "anna2" << "x" << 2
                                                     << int(Users::SaveResult::Duplicate);
        QTest::newRow("cyrillic login taken") << "Другой" << "старший" << "x" << 2
                                              << int(Users::SaveResult::Duplicate);
        QTest::newRow("empty full name") << "" << "new" << "x" << 2 << int(Users::SaveResult::EmptyFields);
        QTest::newRow("empty login") << "Новый" << "" << "x" << 2 << int(Users::SaveResult::EmptyFields);
        QTest::newRow("empty password") << "Новый" << "new" << "" << 2 << int(Users::SaveResult::EmptyFields);
        QTest::newRow("no status") << "Новый" << "new" << "x" << 0 << int(Users::SaveResult::NoStatus);
    }

    void refusedOnCreate()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(int, outcome);
        TestDatabase t(true);
        // Recorded before saving, so the final compare proves a refused save writes no row.
        const int before = userCount(t.db());
        const Users::SaveResult r = Users::save(t.db(), newUser(fullName, login, password, status));
        QCOMPARE(int(r.outcome), outcome);
        // Every refusal, not just duplicates, must carry text to show the user.
        QVERIFY(!r.message().isEmpty());
        QCOMPARE(userCount(t.db()), before);
    }

    // A name with an apostrophe or an injection attempt is a name like any other.
    void quotedNamesAreValues()
    {
        TestDatabase t;
        for (const QString &name : {QStringLiteral("Д'Артаньян"), QStringLiteral("' OR '1'='1")})
            QCOMPARE(Users::save(t.db(), newUser(name, name, QStringLiteral("p"))).outcome,
                     Users::SaveResult::Saved);
        // One pre-existing user plus the two just saved.
        QCOMPARE(userCount(t.db()), 3);
        // Only the case differs from the saved "Д'Артаньян", so the full-name comparison must fold
        // Cyrillic case and treat the quote as an ordinary character.
        QCOMPARE(Users::save(t.db(), newUser(QStringLiteral("д'артаньян"), QStringLiteral("z"),
                                             QStringLiteral("p")))
                     .outcome,
                 Users::SaveResult::Duplicate);
    }

    // Editing without a new password keeps the stored hash; with one, only the new
    // password signs in. The login never changes on edit.
    void editKeepsOrReplacesPassword()
    {
        TestDatabase t(true);
        const int kassa = checkLogin(t.db(), QStringLiteral("kassa"), QStringLiteral("kassa")).user.id;
        std::optional<Users::Record> r = Users::read(t.db(), kassa);
        QVERIFY(r);
        QCOMPARE(r->login, QStringLiteral("kassa"));
        // read returns no password at all rather than the stored hash. Saving with the password
        // still absent is what keeps the old hash.
        QVERIFY(!r->password);
        r->fullName = QStringLiteral("Петрова-Иванова Анна");
        // Changed here, yet the sign-ins below still use "kassa", which shows that save ignores
        // the login of an existing user.
        r->login = QStringLiteral("other");
        r->statusId = 3;
        QCOMPARE(Users::save(t.db(), *r).outcome, Users::SaveResult::Saved);
        LoginResult login = checkLogin(t.db(), QStringLiteral("kassa"), QStringLiteral("kassa"));
        QCOMPARE(login.outcome, LoginResult::Ok);
        QCOMPARE(login.user.name, QStringLiteral("Петрова-Иванова Анна"));
        QCOMPARE(login.user.statusId, QStringLiteral("3"));

        r->password = QStringLiteral("новый");
        QCOMPARE(Users::save(t.db(), *r).outcome, Users::SaveResult::Saved);
        QCOMPARE(checkLogin(t.db(), QStringLiteral("kassa"), QStringLiteral("kassa")).outcome,
                 LoginResult::NoAccess);
        QCOMPARE(checkLogin(t.db(), QStringLiteral("kassa"), QStringLiteral("новый")).outcome,
                 LoginResult::Ok);

        // An empty but present password differs from an absent one: it is refused as EmptyFields
        // instead of keeping the hash.
        r->password = QString();
        QCOMPARE(Users::save(t.db(), *r).outcome, Users::SaveResult::EmptyFields);
    }

    // Two users may come to share a full name by editing; each is still edited and
    // deleted alone. The signed-in user may delete himself.
    void sharedNameDeletesOneUser()
    {
        TestDatabase t(true);
        const int kassa = checkLogin(t.db(), QStringLiteral("kassa"), QStringLiteral("kassa")).user.id;
        std::optional<Users::Record> r = Users::read(t.db(), kassa);
        r->fullName = QStringLiteral("Сидоров Олег Иванович");
        QCOMPARE(Users::save(t.db(), *r).outcome, Users::SaveResult::Saved);
        // Two rows now share the full name, so the duplicate rule on edit does not stop a clash
        // with another user's name.
        QCOMPARE(count(t.db(), QStringLiteral("SELECT count(*) AS cnt FROM Пользователи WHERE ФИО = :Ф"),
                       QStringLiteral("Ф"), QStringLiteral("Сидоров Олег Иванович")),
                 2);
        // Removal is by id. The other user with the same name, Старший, must still be able to sign
        // in afterwards.
        Users::remove(t.db(), kassa);
        QVERIFY(!Users::read(t.db(), kassa));
        QCOMPARE(checkLogin(t.db(), QStringLiteral("Старший"), QStringLiteral("senior")).outcome,
                 LoginResult::Ok);
        // The admin deletes his own account; nothing prevents it.
        const int admin = checkLogin(t.db(), QStringLiteral("admin"), QStringLiteral("wepso")).user.id;
        Users::remove(t.db(), admin);
        QCOMPARE(checkLogin(t.db(), QStringLiteral("admin"), QStringLiteral("wepso")).outcome,
                 LoginResult::NoAccess);
        // Saving a user deleted meanwhile says so instead of reporting success.
        QCOMPARE(Users::save(t.db(), *r).outcome, Users::SaveResult::Missing);
    }

    // Statuses are offered in database order; a user whose status is gone still opens.
    void statusChoicesAndMissingStatus()
    {
        TestDatabase t(true);
        QStringList names;
        // Status 1 to 3 in id order. This differs from Statuses::list, which statusNames uses.
        for (const Statuses::Entry &s : Statuses::inDatabaseOrder(t.db()))
            names << s.name;
        QCOMPARE(names, (QStringList{QStringLiteral("Администратор"), QStringLiteral("Кассир"),
                                     QStringLiteral("Старший кассир")}));
        // Deletes status 2 while kassa still refers to it. read must still return the user with
        // the dangling status number.
        Statuses::remove(t.db(), 2);
        const int kassa = checkLogin(t.db(), QStringLiteral("kassa"), QStringLiteral("kassa")).user.id;
        const std::optional<Users::Record> r = Users::read(t.db(), kassa);
        QVERIFY(r);
        QCOMPARE(r->fullName, QStringLiteral("Петрова Анна Сергеевна"));
        QCOMPARE(r->statusId, 2);
    }

    void createAndRenameStatus_data()
    {
        // When true, the test renames status 2; otherwise it creates a new status. The stored
        // column is only checked for rows expected to end in Done.
        QTest::addColumn<bool>("rename"); // rename "Кассир" instead of creating
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("stored");
        // This name is 52 characters long. With 8 more characters it reaches 60, and
        // long52.left(50) shows that names are cut to 50 characters before storing.
        const QString long52 = QStringLiteral("Диспетчер автовокзала по продаже билетов на межгород");
        QTest::newRow("create") << false << "Диспетчер" << int(Statuses::NameResult::Done) << "Диспетчер";
        QTest::newRow("create, other case of existing") << false << "кАССИР"
                                                       << int(Statuses::NameResult::Duplicate) << "";
        QTest::newRow("create empty") << false << "" << int(Statuses::NameResult::Empty) << "";
        QTest::newRow("create 60 characters") << false << QString(60, u'Ж')
                                              << int(Statuses::NameResult::Done) << QString(50, u'Ж');
        QTest::newRow("create apostrophe") << false << "Д'Артаньян" << int(Statuses::NameResult::Done)
                                           << "Д'Артаньян";
        QTest::newRow("rename") << true << "Кассир вокзала" << int(Statuses::NameResult::Done)
                                << "Кассир вокзала";
        // An exact match with its own name yields Unchanged. Changing only the case yields
        // Duplicate, so the case-insensitive check does not exempt the status's own row.
        QTest::newRow("rename to itself") << true << "Кассир" << int(Statuses::NameResult::Unchanged) << "";
        QTest::newRow("rename to itself, other case") << true << "КАССИР"
                                                      << int(Statuses::NameResult::Duplicate) << "";
        QTest::newRow("rename to another's name") << true << "старший КАССИР"
                                                  << int(Statuses::NameResult::Duplicate) << "";
        QTest::newRow("rename empty") << true << "" << int(Statuses::NameResult::Empty) << "";
        QTest::newRow("rename 60 characters") << true << long52 + QString(8, u'я')
                                              << int(Statuses::NameResult::Done) << long52.left(50);
    }

    void createAndRenameStatus()
    {
        QFETCH(bool, rename);
        QFETCH(QString, name);
        QFETCH(int, outcome);
        QFETCH(QString, stored);
        TestDatabase t(true);
        const QStringList before = statusNames(t.db());
        const Statuses::NameResult r =
            rename ? Statuses::rename(t.db(), 2, name) : Statuses::create(t.db(), name);
        QCOMPARE(int(r.outcome), outcome);
        // A failed create or rename must leave the status list as it was. Only Duplicate carries a
        // message; Empty and Unchanged return empty text.
        if (outcome != Statuses::NameResult::Done) {
            QCOMPARE(statusNames(t.db()), before);
            QCOMPARE(r.message().isEmpty(), outcome != Statuses::NameResult::Duplicate);
            return;
        }
        QCOMPARE(r.name, stored);
        // Reads the stored name back from the table to confirm the 50-character cut reached the
        // database, not only the result.
        Statement q(t.db(), QStringLiteral("SELECT Название FROM Статусы WHERE ID = :ID"));
        q.bind(QStringLiteral("ID"), r.id).exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("Название")), stored);
        QCOMPARE(statusNames(t.db()).size(), before.size() + (rename ? 0 : 1));
        if (rename)
            QCOMPARE(r.id, 2);
        else
            QCOMPARE(Statuses::read(t.db(), r.id).existing, false);
    }

    // The first 50 characters of a long name must be unique too.
    void cutNameMustBeUnique()
    {
        // Starts with one seeded status, so a successful create leaves two.
        TestDatabase t;
        const QString fifty(50, u'Щ');
        QCOMPARE(Statuses::create(t.db(), fifty).outcome, Statuses::NameResult::Done);
        // The 60-character name is cut to the same 50 Щ as the first one. Uniqueness is therefore
        // judged after the cut, and the second create is refused.
        const Statuses::NameResult r = Statuses::create(t.db(), fifty + QStringLiteral("ещё десять"));
        QCOMPARE(r.outcome, Statuses::NameResult::Duplicate);
        QCOMPARE(r.message(), QStringLiteral("Статус с данным названием уже существует!"));
        QCOMPARE(statusNames(t.db()).size(), 2);
    }

    // Saving a new status writes one row per key; saving again updates them and inserts
    // a key the status had no row for; no ticked box saves nothing.
    void savePermissions()
    {
        TestDatabase t;
        const int id = Statuses::create(t.db(), QStringLiteral("Контролёр")).id;
        // With no box ticked, save returns false and writes no rows. read confirms this by
        // reporting existing as false.
        QVERIFY(!Statuses::save(t.db(), id, boxes({})));
        QCOMPARE(Statuses::read(t.db(), id).existing, false);

        QVERIFY(Statuses::save(t.db(), id, boxes({QStringLiteral("ControlListExport")})));
        Statuses::Matrix m = Statuses::read(t.db(), id);
        QVERIFY(m.existing);
        // A single ticked key still writes a row for every key. The read flag stays false for all
        // of them, because boxes only sets change.
        QCOMPARE(m.keys.size(), int(Permissions::keys().size()));
        for (const PermissionKey &k : Permissions::keys()) {
            QCOMPARE(m.keys.value(k.key).change, k.key == QLatin1String("ControlListExport"));
            QCOMPARE(m.keys.value(k.key).read, false);
        }
        QSet<QString> deniedAll;
        for (const PermissionKey &k : Permissions::keys())
            if (k.key != QLatin1String("ControlListExport"))
                deniedAll.insert(k.key);
        // deniedKeys lists each key whose change flag is false, which here is every key except
        // ControlListExport.
        QCOMPARE(Permissions::deniedKeys(t.db(), id), deniedAll);

        // A key added to the matrix after the status was saved: no row for it yet.
        Statement drop(t.db(), QStringLiteral("DELETE FROM Полномочия WHERE Status_ID = :ID AND Поле = 'DataBase'"));
        drop.bind(QStringLiteral("ID"), id).exec();
        QVERIFY(Statuses::save(t.db(), id, boxes({QStringLiteral("DataBase"), QStringLiteral("WayReport")})));
        m = Statuses::read(t.db(), id);
        QCOMPARE(m.keys.size(), int(Permissions::keys().size()));
        // Exactly one row per key after the second save: the dropped DataBase row is inserted
        // again, and the existing rows are updated rather than duplicated.
        QCOMPARE(count(t.db(), QStringLiteral("SELECT count(*) AS cnt FROM Полномочия WHERE Status_ID = :ID"),
                       QStringLiteral("ID"), id),
                 int(Permissions::keys().size()));
        QVERIFY(m.keys.value(QStringLiteral("DataBase")).change);
        QVERIFY(m.keys.value(QStringLiteral("WayReport")).change);
        QVERIFY(!m.keys.value(QStringLiteral("ControlListExport")).change);
    }

    // Deleting a status takes its permission rows; its users keep the number.
    void removeStatus()
    {
        TestDatabase t(true);
        Statuses::remove(t.db(), 2);
        QVERIFY(!statusNames(t.db()).contains(QStringLiteral("Кассир")));
        // The deleted status's permission rows go with it, while status 3 keeps its two rows.
        QCOMPARE(count(t.db(), QStringLiteral("SELECT count(*) AS cnt FROM Полномочия WHERE Status_ID = 2")), 0);
        QCOMPARE(count(t.db(), QStringLiteral("SELECT count(*) AS cnt FROM Полномочия WHERE Status_ID = 3")), 2);
        QCOMPARE(checkLogin(t.db(), QStringLiteral("kassa"), QStringLiteral("kassa")).user.statusId,
                 QStringLiteral("2"));
        // A status with no permission rows denies nothing, so deniedKeys is empty for the removed
        // id.
        QVERIFY(Permissions::deniedKeys(t.db(), 2).isEmpty());
    }
};

// Creates a main function with a non-GUI application object that runs every private slot. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestUserAdmin)
#include "tst_useradmin.moc"
