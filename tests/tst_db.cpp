/*
 * Checks the database layer end to end on whichever engine TestDatabase reports, SQLite or
 * PostgreSQL. It covers parameter rewriting, binding and reading through Statement, the
 * case-insensitive and day comparisons that Dialect writes, column defaults and nulls, identity
 * counters, errors and transactions, the exact table layout, and Schema::createAt on new, existing
 * and unusable locations. Each test slot builds its own TestDatabase, passing true where it reads
 * demonstration rows, and works through the small helpers in the anonymous namespace. The process
 * time zone is switched before main by a static initializer, and initTestCase checks that flag
 * before any test runs.
 */
#include "auth/password.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/dialect.h"
#include "db/schema.h"
#include "db/statement.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>
#include <time.h>

namespace {

// A zone far from UTC: a moment stored or read in the wrong zone is hours off, and a
// day comparison made in the server's zone instead of ours picks the wrong day.
const bool kZoneSet = [] {
    // TZ must be set before tzset(), which makes the C library read it again. Vladivostok is ten
    // hours ahead of UTC, so 00:05 local on 1 March is 14:05 UTC on 28 February.
    qputenv("TZ", "Asia/Vladivostok");
    tzset();
    return true;
}();

// Runs one query with its named binds and returns the integer column aliased cnt from the first
// row, or -1 when there is no row. Every caller's SQL must therefore name its count AS cnt. Binds
// are applied in list order, each by name.
int count(Database &db, const QString &sql, const QList<QPair<QString, QVariant>> &binds = {})
{
    Statement q(db, sql);
    for (const auto &[name, value] : binds)
        q.bind(name, value);
    q.exec();
    return q.next() ? q.integer(QStringLiteral("cnt")) : -1;
}

// The table name is pasted into the SQL as given, so it must be one the engine accepts unquoted.
int rowCount(Database &db, const QString &table)
{
    return count(db, QStringLiteral("SELECT count(*) AS cnt FROM %1").arg(table));
}

// Inserts a trip on 1 March 2025 at 06:40 with fixed stations and all referenced IDs set to 1. It
// returns the largest ID in Рейсы afterwards, which is the new row's ID only while IDs keep
// growing; idsGrowAndAreNotReused checks that rule.
int insertTrip(Database &db, const QString &name)
{
    Statement q(db,
                QStringLiteral("INSERT INTO Рейсы (Расписание_ID, ДатаВремя, СтОтправления, "
                               "СтНазначения, НазвРейса, TC_ID, Транспорт_ID, Водитель_ID, "
                               "ПутевойЛист, Автор_ID) VALUES (0, :ДатаВремя, 'Тула', 'Москва', "
                               ":НазвРейса, 1, 1, 1, '', 1)"));
    q.bind(QStringLiteral("ДатаВремя"), QDateTime(QDate(2025, 3, 1), QTime(6, 40)))
        .bind(QStringLiteral("НазвРейса"), name)
        .exec();
    Statement id(db, QStringLiteral("SELECT max(ID) AS ID FROM Рейсы"));
    id.exec();
    id.next();
    return id.integer(QStringLiteral("ID"));
}

// Returns the file's whole content, or an empty array when the file cannot be opened. A missing
// file and a zero-byte file therefore read the same.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// PostgreSQL folds the ASCII letters of unquoted names to lower case; Cyrillic stays.
QString asStoredBy(TestDatabase::Engine engine, const QString &name)
{
    if (engine == TestDatabase::Sqlite)
        return name;
    // Only code points below 128 are lowered. On PostgreSQL "TC_ID" becomes "tc_id" and
    // "Расписание_ID" becomes "Расписание_id", while SQLite keeps both as written.
    QString s = name;
    for (QChar &c : s) {
        if (c.unicode() < 128)
            c = c.toLower();
    }
    return s;
}

// Lists a table's column names as the engine reports them. The query's WHERE 1 = 0 returns no rows
// but still carries the record layout. A failed query, such as one on a missing table, gives an
// empty list.
QStringList columnsOf(Database &db, const QString &table)
{
    QSqlQuery q(db.connection());
    if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)))
        return {};
    QStringList names;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i);
    return names;
}

} // namespace

// QTest runs the private slots in declaration order. A slot with a matching _data slot runs once
// per data row, and each run creates a fresh TestDatabase inside the slot.
class TestDb : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every other slot, so the zone is already set when the first date is stored.
    void initTestCase()
    {
        QVERIFY(kZoneSet);
        REQUIRE_TEST_DATABASE();
    }

    // Each row gives SQL with :name parameters, the text expected after Statement::rewrite turns
    // each parameter into ?, and the names in order of appearance. A name runs over letters,
    // digits and underscores. Quoted text, comments, :: casts and a colon not followed by a letter
    // are left as they are.
    void rewrite_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("cyrillic names")
            << QStringLiteral(
                   "INSERT INTO Билеты (Покупатель, Телефон) VALUES (:Покупатель,:Телефон)")
            << QStringLiteral("INSERT INTO Билеты (Покупатель, Телефон) VALUES (?,?)")
            << QStringList{QStringLiteral("Покупатель"), QStringLiteral("Телефон")};
        QTest::newRow("underscores belong to the name")
            << QStringLiteral(
                   "UPDATE Билеты SET N_Пасад_Билет=:N_Пасад_Билет, Def_Стоимость=:Def_Стоимость")
            << QStringLiteral("UPDATE Билеты SET N_Пасад_Билет=?, Def_Стоимость=?")
            << QStringList{QStringLiteral("N_Пасад_Билет"), QStringLiteral("Def_Стоимость")};
        QTest::newRow("digits belong to the name")
            << QStringLiteral("SELECT :Поле1 + :Поле12") << QStringLiteral("SELECT ? + ?")
            << QStringList{QStringLiteral("Поле1"), QStringLiteral("Поле12")};
        // A repeated name gives one ? and one list entry per occurrence, so the same value has to
        // reach both positions.
        QTest::newRow("a name used twice")
            << QStringLiteral("WHERE Покупатель = :Имя OR Телефон = :Имя")
            << QStringLiteral("WHERE Покупатель = ? OR Телефон = ?")
            << QStringList{QStringLiteral("Имя"), QStringLiteral("Имя")};
        // Single-quoted text and double-quoted identifiers are skipped whole, so ':Нет' and "a:b"
        // inside them stay put.
        QTest::newRow("colons in quoted text")
            << QStringLiteral("SELECT '10:30 :Нет' AS t, \"a:b\" FROM x WHERE y = :Да")
            << QStringLiteral("SELECT '10:30 :Нет' AS t, \"a:b\" FROM x WHERE y = ?")
            << QStringList{QStringLiteral("Да")};
        // A doubled quote inside text does not end it; otherwise ':Нет' after Д''Артаньян would be
        // taken as a parameter.
        QTest::newRow("doubled quote inside text")
            << QStringLiteral("SELECT 'Д''Артаньян :Нет' WHERE a = :Да")
            << QStringLiteral("SELECT 'Д''Артаньян :Нет' WHERE a = ?")
            << QStringList{QStringLiteral("Да")};
        QTest::newRow("comments") << QStringLiteral("SELECT :А -- :Нет\n, :Б /* :Нет\n:Нет */ , :В")
                                  << QStringLiteral("SELECT ? -- :Нет\n, ? /* :Нет\n:Нет */ , ?")
                                  << QStringList{QStringLiteral("А"), QStringLiteral("Б"),
                                                 QStringLiteral("В")};
        // :: is a cast, not a parameter. In ':Значение::integer' only the name is replaced, and
        // '5'::text and x::date stay.
        QTest::newRow(":: casts") << QStringLiteral("SELECT :Значение::integer, '5'::text, x::date")
                                  << QStringLiteral("SELECT ?::integer, '5'::text, x::date")
                                  << QStringList{QStringLiteral("Значение")};
        // A colon followed by a space or a digit starts no name, so ':1' survives and only ':Да'
        // becomes ?.
        QTest::newRow("a lone colon and a colon before a digit")
            << QStringLiteral("SELECT a : b, :1, :Да") << QStringLiteral("SELECT a : b, :1, ?")
            << QStringList{QStringLiteral("Да")};
        QTest::newRow("no parameters")
            << QStringLiteral("SELECT 1") << QStringLiteral("SELECT 1") << QStringList{};
    }

    // Compares the rewritten text and the ordered name list exactly; no database is opened.
    void rewrite()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        const Statement::Rewritten r = Statement::rewrite(sql);
        QCOMPARE(r.sql, expected);
        QCOMPARE(r.names, names);
    }

    // Binds every column of a ticket by Cyrillic or mixed names and reads them back by name. It
    // then checks one name used twice and nulls written by an update.
    void cyrillicParametersBindForReal()
    {
        TestDatabase t;
        Statement ins(
            t.db(),
            QStringLiteral(
                "INSERT INTO Билеты (Рейс_ID, Место, Точка_ID, Покупатель, Телефон, N_Пасад_Билет, "
                "Стоимость, N_Багаж_Билет, Багаж, Предварит, Куплено, Примечание, DR, DOC, DocNum) "
                "VALUES (:Рейс_ID, :Место, :Точка_ID, :Покупатель, :Телефон, :N_Пасад_Билет, "
                ":Стоимость, :N_Багаж_Билет, :Багаж, :Предварит, :Куплено, :Примечание, :DR, :DOC, "
                ":DocNum)"));
        // This is a local midnight, so reading it back must give the same local moment, not a
        // shifted one.
        const QDateTime sold(QDate(2025, 3, 1), QTime(0, 0));
        // Values of several C++ types go in: int, QString, double, bool, QDateTime, and an empty
        // QVariant that is checked below as null.
        ins.bind(QStringLiteral("Рейс_ID"), 7)
            .bind(QStringLiteral("Место"), 12)
            .bind(QStringLiteral("Точка_ID"), 2)
            .bind(QStringLiteral("Покупатель"), QStringLiteral("Иванов Пётр"))
            .bind(QStringLiteral("Телефон"), QStringLiteral("+7 910 555-12-34"))
            .bind(QStringLiteral("N_Пасад_Билет"), QStringLiteral("00000042"))
            .bind(QStringLiteral("Стоимость"), 650.5)
            .bind(QStringLiteral("N_Багаж_Билет"), QVariant())
            .bind(QStringLiteral("Багаж"), 0.0)
            .bind(QStringLiteral("Предварит"), true)
            .bind(QStringLiteral("Куплено"), sold)
            .bind(QStringLiteral("Примечание"), QStringLiteral("Ясногорск"))
            .bind(QStringLiteral("DR"), QStringLiteral("12.05.1980, г. Тула"))
            .bind(QStringLiteral("DOC"), QStringLiteral("Паспорт"))
            .bind(QStringLiteral("DocNum"), QStringLiteral("7005 № 12345678"))
            .exec();

        Statement q(t.db(), QStringLiteral(
                                "SELECT * FROM Билеты WHERE Рейс_ID = :Рейс AND Место = :Место"));
        q.bind(QStringLiteral("Рейс"), 7).bind(QStringLiteral("Место"), 12).exec();
        // Exactly one row matches; the second next() returning false proves it.
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("Покупатель")), QStringLiteral("Иванов Пётр"));
        QCOMPARE(q.text(QStringLiteral("N_Пасад_Билет")), QStringLiteral("00000042"));
        QCOMPARE(q.number(QStringLiteral("Стоимость")), 650.5);
        QCOMPARE(q.boolean(QStringLiteral("Предварит")), true);
        QCOMPARE(q.dateTime(QStringLiteral("Куплено")), sold);
        QCOMPARE(q.text(QStringLiteral("Примечание")), QStringLiteral("Ясногорск"));
        QCOMPARE(q.text(QStringLiteral("DocNum")), QStringLiteral("7005 № 12345678"));
        QVERIFY(q.value(QStringLiteral("N_Багаж_Билет")).isNull());
        QVERIFY(!q.next());

        // One parameter in two places takes the same value in both.
        const QString twice = QStringLiteral(
            "SELECT count(*) AS cnt FROM Билеты WHERE Покупатель = :Имя OR Примечание = :Имя");
        // With :Имя in two places, either the buyer or the note can match on its own. 'Ясногорск'
        // is only the note, 'Иванов Пётр' only the buyer, and 'Тула' is neither.
        QCOMPARE(count(t.db(), twice, {{QStringLiteral("Имя"), QStringLiteral("Ясногорск")}}), 1);
        QCOMPARE(count(t.db(), twice, {{QStringLiteral("Имя"), QStringLiteral("Иванов Пётр")}}), 1);
        QCOMPARE(count(t.db(), twice, {{QStringLiteral("Имя"), QStringLiteral("Тула")}}), 0);

        // Null written into the ticket numbers is what "is not null" tests for.
        Statement upd(t.db(), QStringLiteral("UPDATE Билеты SET N_Пасад_Билет = :N_Пасад_Билет, "
                                             "Куплено = :Куплено WHERE Место = :Место"));
        // Empty QVariants write null into a text column and a date column.
        upd.bind(QStringLiteral("N_Пасад_Билет"), QVariant())
            .bind(QStringLiteral("Куплено"), QVariant())
            .bind(QStringLiteral("Место"), 12)
            .exec();
        // rowsAffected counts the single ticket at place 12.
        QCOMPARE(upd.rowsAffected(), 1);
        QCOMPARE(count(t.db(), QStringLiteral("SELECT count(*) AS cnt FROM Билеты WHERE "
                                              "N_Пасад_Билет is not null OR Куплено is not null")),
                 0);
        QCOMPARE(count(t.db(), QStringLiteral("SELECT count(*) AS cnt FROM Билеты WHERE "
                                              "N_Пасад_Билет is null AND Куплено is null")),
                 1);
        Statement back(t.db(), QStringLiteral("SELECT N_Пасад_Билет, Куплено FROM Билеты"));
        back.exec();
        QVERIFY(back.next());
        QVERIFY(back.value(QStringLiteral("N_Пасад_Билет")).isNull());
        // A null reads through text() as a null QString and through dateTime() as an invalid
        // moment, with no error.
        QCOMPARE(back.text(QStringLiteral("N_Пасад_Билет")), QString());
        QVERIFY(!back.dateTime(QStringLiteral("Куплено")).isValid());
    }

    // Binding a name that the SQL does not contain throws at bind(). A name left unbound throws at
    // exec(). Both throw DbError.
    void parameterMistakesAreErrors()
    {
        TestDatabase t;
        Statement unknown(t.db(), QStringLiteral("SELECT :Имя AS x"));
        QVERIFY_THROWS_EXCEPTION(DbError, unknown.bind(QStringLiteral("Фамилия"), 1));
        Statement unbound(t.db(), QStringLiteral("SELECT :Имя AS x, :Фамилия AS y"));
        unbound.bind(QStringLiteral("Имя"), 1);
        QVERIFY_THROWS_EXCEPTION(DbError, unbound.exec());
    }

    // Each row stores one sale point name and searches it with Dialect's equality or containment,
    // both ignoring letter case. Ё and Е stay different letters, and a typed % or _ must match
    // only itself.
    void textIgnoresLetterCase_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("contains"); // false: equality
        QTest::addColumn<bool>("found");

        QTest::newRow("КАССА = касса") << "КАССА"
                                       << "касса" << false << true;
        QTest::newRow("Касса = кАССА") << "Касса"
                                       << "кАССА" << false << true;
        QTest::newRow("Ёлки = ёЛКИ") << "Ёлки"
                                     << "ёЛКИ" << false << true;
        // Ё and Е differ, so folding case must not also merge them.
        QTest::newRow("Ё is not Е") << "Ёлки"
                                    << "Елки" << false << false;
        QTest::newRow("Касса2 is not Касса") << "Касса2"
                                             << "Касса" << false << false;
        QTest::newRow("Latin ADMIN = admin") << "ADMIN"
                                             << "admin" << false << true;
        QTest::newRow("Тула contains ул") << "Тула"
                                          << "ул" << true << true;
        QTest::newRow("ТУЛА contains ул") << "ТУЛА"
                                          << "ул" << true << true;
        QTest::newRow("Орёл contains РЁ") << "Орёл"
                                          << "РЁ" << true << true;
        QTest::newRow("Тула contains Т at the start") << "Тула"
                                                      << "т" << true << true;
        QTest::newRow("Тула does not contain Тулы") << "Тула"
                                                    << "Тулы" << true << false;
        // Containment of an empty string finds every name.
        QTest::newRow("empty text is in every name") << "Тула"
                                                     << "" << true << true;
        // A typed % or _ is a character to find, not a wildcard.
        QTest::newRow("_ is not any letter") << "Касса 2"
                                             << "Касса_2" << true << false;
        QTest::newRow("_ found as itself") << "Касса_2"
                                           << "а_2" << true << true;
        QTest::newRow("% is not any text") << "Скидка 50 рублей"
                                           << "50%" << true << false;
        QTest::newRow("% found as itself") << "Скидка 50%"
                                           << "50%" << true << true;
        // A typed backslash is an ordinary character too, matched with case folded around it.
        QTest::newRow("backslash found as itself") << "A\\B"
                                                   << "a\\b" << true << true;
    }

    // The WHERE clause comes from Dialect with :Текст as its right side, so the typed text always
    // travels as a bound value. count gives 1 when the single stored row matches and 0 otherwise.
    void textIgnoresLetterCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, contains);
        QFETCH(bool, found);
        TestDatabase t;
        Statement ins(t.db(), QStringLiteral("INSERT INTO ТочкиПродаж (Точка) VALUES (:Точка)"));
        ins.bind(QStringLiteral("Точка"), stored).exec();
        const Dialect &d = t.db().dialect();
        const QString where =
            contains ? d.containsIgnoringCase(QStringLiteral("Точка"), QStringLiteral(":Текст"))
                     : d.equalsIgnoringCase(QStringLiteral("Точка"), QStringLiteral(":Текст"));
        QCOMPARE(count(t.db(),
                       QStringLiteral("SELECT count(*) AS cnt FROM ТочкиПродаж WHERE ") + where,
                       {{QStringLiteral("Текст"), typed}}),
                 found ? 1 : 0);
    }

    // These typed values would change a query if they were pasted into SQL. Bound, each must act
    // as a plain name, so only the two spellings of Д'Артаньян find a row.
    void quotesAndInjectionMeanEquality_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("found");
        QTest::newRow("apostrophe") << QStringLiteral("Д'Артаньян") << 1;
        QTest::newRow("apostrophe, other case") << QStringLiteral("д'АРТАНЬЯН") << 1;
        QTest::newRow("or 1=1") << QStringLiteral("' OR '1'='1") << 0;
        QTest::newRow("comment") << QStringLiteral("Д'Артаньян'--") << 0;
        QTest::newRow("second statement") << QStringLiteral("x'; DELETE FROM Клиенты; --") << 0;
    }

    // Two clients are stored, then each typed value is tried by case-insensitive equality, by
    // containment and by plain =.
    void quotesAndInjectionMeanEquality()
    {
        QFETCH(QString, typed);
        QFETCH(int, found);
        TestDatabase t;
        Statement ins(t.db(), QStringLiteral("INSERT INTO Клиенты (Клиент) VALUES (:Клиент)"));
        ins.bind(QStringLiteral("Клиент"), QStringLiteral("Д'Артаньян")).exec();
        ins.bind(QStringLiteral("Клиент"), QStringLiteral("Портос")).exec();
        const Dialect &d = t.db().dialect();
        const QString select = QStringLiteral("SELECT count(*) AS cnt FROM Клиенты WHERE ");
        const QList<QPair<QString, QVariant>> binds{{QStringLiteral("Имя"), typed}};
        QCOMPARE(
            count(t.db(),
                  select + d.equalsIgnoringCase(QStringLiteral("Клиент"), QStringLiteral(":Имя")),
                  binds),
            found);
        QCOMPARE(
            count(t.db(),
                  select + d.containsIgnoringCase(QStringLiteral("Клиент"), QStringLiteral(":Имя")),
                  binds),
            found);
        // Plain = keeps letter case. 'Д'Артаньян' finds 1 row, while 'д'АРТАНЬЯН' finds 0 although
        // the case-insensitive forms found it; every injection row finds 0.
        QCOMPARE(count(t.db(), select + QStringLiteral("Клиент = :Имя"), binds),
                 typed.startsWith(u'Д') && found ? 1 : 0);
        // Still exactly the two inserted rows, so the DELETE inside the typed text never ran.
        QCOMPARE(rowCount(t.db(), QStringLiteral("Клиенты")), 2);
    }

    // Columns left out of an INSERT take their defaults. A trip is not archived and carries its
    // creation moment, a new expense is active, a new sale point is not the default one, and a new
    // permission grants no reading right.
    void defaultsOfColumnsNeverWritten()
    {
        TestDatabase t;
        // Taken before the insert, so the stored moment must follow it within a minute.
        const QDateTime before = QDateTime::currentDateTime();
        const int trip = insertTrip(t.db(), QStringLiteral("Тула — Москва"));
        Statement q(t.db(), QStringLiteral("SELECT Архив, Создано FROM Рейсы WHERE ID = :ID"));
        q.bind(QStringLiteral("ID"), trip).exec();
        QVERIFY(q.next());
        QCOMPARE(q.boolean(QStringLiteral("Архив")), false);
        QVERIFY(!q.value(QStringLiteral("Архив")).isNull());
        const QDateTime created = q.dateTime(QStringLiteral("Создано"));
        QVERIFY(created.isValid());
        // Read back in local time: within a minute of the moment of insertion.
        QVERIFY2(qAbs(created.secsTo(before)) < 60,
                 qPrintable(created.toString(Qt::ISODate) + QStringLiteral(" vs ") +
                            before.toString(Qt::ISODate)));
        // The calendar day in local time must be the insertion day; a UTC day would differ during
        // the first ten local hours of every day.
        QCOMPARE(created.toLocalTime().date(), before.date());
        // The unfiltered list's condition finds the new trip at once.
        QCOMPARE(
            count(t.db(), QStringLiteral("SELECT count(*) AS cnt FROM Рейсы WHERE Архив = FALSE")),
            1);

        // Each of these rows leaves out the column under test: Активно, Умолчание and Чтение.
        t.db().execRaw(QStringLiteral(
            "INSERT INTO Расходы (Расход, СуммаПоУмолчанию) VALUES ('Топливо', 10)"));
        t.db().execRaw(QStringLiteral("INSERT INTO ТочкиПродаж (Точка) VALUES ('Касса')"));
        t.db().execRaw(QStringLiteral(
            "INSERT INTO Полномочия (Status_ID, Поле, Изменение) VALUES (1, 'WayReport', TRUE)"));
        QCOMPARE(count(t.db(),
                       QStringLiteral("SELECT count(*) AS cnt FROM Расходы WHERE Активно = TRUE")),
                 1);
        QCOMPARE(
            count(t.db(), QStringLiteral(
                              "SELECT count(*) AS cnt FROM ТочкиПродаж WHERE Умолчание = FALSE")),
            1);
        QCOMPARE(count(t.db(), QStringLiteral(
                                   "SELECT count(*) AS cnt FROM Полномочия WHERE Чтение = FALSE")),
                 1);
    }

    // A day or a moment is stored in one form whichever C++ type carries it, so the
    // day comparisons, plain equality and every reader agree.
    void datesStoreInOneForm_data()
    {
        // Each row gives a value of one C++ type to bind and the local moment expected back from
        // it.
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<QDateTime>("local");
        const QDate day(2025, 3, 1);
        const QDateTime midnight(day, QTime(0, 0));
        // Sold just after local midnight: in UTC that is still the day before.
        const QDateTime early(day, QTime(0, 5));
        const QDateTime late(day, QTime(23, 55, 30, 250));
        QTest::newRow("QDate") << QVariant(day) << midnight;
        QTest::newRow("local midnight") << QVariant(midnight) << midnight;
        // Local midnight is 14:00 UTC the day before; bound in UTC it must still land on 1 March
        // locally.
        QTest::newRow("UTC midnight") << QVariant(midnight.toUTC()) << midnight;
        QTest::newRow("local 00:05") << QVariant(early) << early;
        QTest::newRow("UTC 00:05") << QVariant(early.toUTC()) << early;
        // At +03:00 the same moment reads 17:05 on 28 February.
        QTest::newRow("+03:00 00:05") << QVariant(early.toOffsetFromUtc(3 * 3600)) << early;
        // The bound moment carries milliseconds; the text read below is compared only to whole
        // seconds.
        QTest::newRow("UTC 23:55:30.250") << QVariant(late.toUTC()) << late;
    }

    // Stores the moment at place 1, with neighbours one second before its day and at the start of
    // the next day. It then finds the moment by day, by equal moment and by reading it back.
    void datesStoreInOneForm()
    {
        QFETCH(QVariant, bound);
        QFETCH(QDateTime, local);
        TestDatabase t;
        const QDate day = local.date();
        Statement ins(t.db(), QStringLiteral("INSERT INTO Билеты (Рейс_ID, Место, Покупатель, "
                                             "Куплено) VALUES (1, :Место, 'Иванов', :Куплено)"));
        ins.bind(QStringLiteral("Место"), 1).bind(QStringLiteral("Куплено"), bound).exec();
        // Neighbours on the days around it.
        ins.bind(QStringLiteral("Место"), 2)
            .bind(QStringLiteral("Куплено"), QDateTime(day.addDays(-1), QTime(23, 59, 59)))
            .exec();
        // A QDate bound for the next day.
        ins.bind(QStringLiteral("Место"), 3).bind(QStringLiteral("Куплено"), day.addDays(1)).exec();

        const Dialect &d = t.db().dialect();
        const QString select = QStringLiteral("SELECT count(*) AS cnt FROM Билеты WHERE ");
        // There are two ways to ask for a day: Dialect's sameDay clause, and dateOf on both sides
        // of =. Each must count only place 1, not its neighbours.
        const QString sameDay = d.sameDay(QStringLiteral("Куплено"), QStringLiteral(":День"));
        const QString dateOf = d.dateOf(QStringLiteral("Куплено")) + QStringLiteral(" = ")
                               + d.dateOf(QStringLiteral(":День"));
        // The day given as a date, as a local moment of it and as a UTC moment of it.
        for (const QVariant &dayValue :
             {QVariant(day), QVariant(QDateTime(day, QTime(12, 0))),
              QVariant(QDateTime(day, QTime(0, 30)).toUTC())}) {
            // The UTC form, 14:30 on 28 February, must still mean 1 March locally.
            const QList<QPair<QString, QVariant>> binds{{QStringLiteral("День"), dayValue}};
            QCOMPARE(count(t.db(), select + sameDay, binds), 1);
            QCOMPARE(count(t.db(), select + dateOf, binds), 1);
        }
        // Plain equality with the same moment in any form finds the row.
        for (const QVariant &same : {QVariant(local), QVariant(local.toUTC())})
            QCOMPARE(count(t.db(), select + QStringLiteral("Куплено = :Когда"),
                           {{QStringLiteral("Когда"), same}}),
                     1);
        // A QDate equals only a stored midnight, so this check runs just for the three rows whose
        // local time is 00:00.
        if (local.time() == QTime(0, 0))
            QCOMPARE(count(t.db(), select + QStringLiteral("Куплено = :Когда"),
                           {{QStringLiteral("Когда"), day}}),
                     1);

        // Read back as the same local moment, by dateTime() and by the list's text.
        Statement q(t.db(), QStringLiteral("SELECT Куплено, %1 AS Текст FROM Билеты WHERE Место = 1")
                                .arg(d.localDateTimeText(QStringLiteral("Куплено"))));
        q.exec();
        QVERIFY(q.next());
        // dateTime() must give local time whatever spec was bound; for example, the +03:00 row
        // reads back as 00:05 local.
        const QDateTime read = q.dateTime(QStringLiteral("Куплено"));
        QCOMPARE(read, local);
        QCOMPARE(read.timeSpec(), Qt::LocalTime);
        QCOMPARE(read.time(), local.time());
        // The first 19 characters hold the date and time to the second, so the .250 of the last
        // row and anything after the seconds are not compared.
        QCOMPARE(q.text(QStringLiteral("Текст")).left(19),
                 local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    }

    // Times of day from midnight to 23:59, each stored beside fixed rows at 03:00 and 10:00 to
    // check ordering.
    void timesOfDayReadBack_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::newRow("midnight") << QTime(0, 0);
        QTest::newRow("06:40") << QTime(6, 40);
        QTest::newRow("12:05:30") << QTime(12, 5, 30);
        QTest::newRow("23:59") << QTime(23, 59);
    }

    void timesOfDayReadBack()
    {
        QFETCH(QTime, time);
        TestDatabase t;
        Statement ins(t.db(), QStringLiteral("INSERT INTO Расписание (День, ВремяОтправления, "
                                             "Отправление) VALUES (0, :Время, :Откуда)"));
        // bindTime writes a time of day into ВремяОтправления; the two following rows give
        // neighbours at 10:00 and 03:00.
        ins.bindTime(QStringLiteral("Время"), time).bind(QStringLiteral("Откуда"), QStringLiteral("Тула")).exec();
        // Two more around it, to see the order by time of day.
        ins.bind(QStringLiteral("Время"), QTime(10, 0)).bind(QStringLiteral("Откуда"), QStringLiteral("Орёл")).exec();
        ins.bindTime(QStringLiteral("Время"), QTime(3, 0)).bind(QStringLiteral("Откуда"), QStringLiteral("Калуга")).exec();
        // Ordering uses Dialect's time-of-day expression and then ID, so rows come in clock order.
        // For the midnight row the expected list is 00:00, 03:00, 10:00.
        Statement q(t.db(), QStringLiteral("SELECT Отправление, ВремяОтправления FROM Расписание "
                                           "ORDER BY %1, ID")
                                .arg(t.db().dialect().timeOfDayOf(QStringLiteral("ВремяОтправления"))));
        q.exec();
        QList<QTime> times;
        while (q.next()) {
            times << q.time(QStringLiteral("ВремяОтправления"));
            // The same column must also read as a valid QDateTime.
            QVERIFY(q.dateTime(QStringLiteral("ВремяОтправления")).isValid());
            if (q.text(QStringLiteral("Отправление")) == QStringLiteral("Тула"))
                QCOMPARE(times.last(), time);
        }
        QList<QTime> sorted{time, QTime(10, 0), QTime(3, 0)};
        std::sort(sorted.begin(), sorted.end());
        // Sorting the three bound times gives the order the query must return.
        QCOMPARE(times, sorted);
    }

    // In the demonstration timetable every departure reads as a valid time on a whole minute, and
    // dateTime() of it holds the same time.
    void demoTimetableHasTimesOfDay()
    {
        TestDatabase t(true);
        Statement q(t.db(), QStringLiteral("SELECT ВремяОтправления FROM Расписание"));
        q.exec();
        int rows = 0;
        while (q.next()) {
            ++rows;
            const QTime time = q.time(QStringLiteral("ВремяОтправления"));
            QVERIFY(time.isValid());
            QCOMPARE(time.second(), 0);
            QCOMPARE(q.dateTime(QStringLiteral("ВремяОтправления")).time(), time);
        }
        // Prevents passing on an empty timetable.
        QVERIFY(rows > 0);
    }

    // Columns take Null unless they are the kept counts; a Null reads as False.
    void columnsTakeNull_data()
    {
        // Each row names a boolean column that gets written as null, and another column of the
        // same table that gets '7', so the row holds a value besides its ID.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("others");
        QTest::newRow("Билеты.Предварит") << "Билеты" << "Предварит" << "Место";
        QTest::newRow("Полномочия.Изменение") << "Полномочия" << "Изменение" << "Поле";
        QTest::newRow("Полномочия.Чтение") << "Полномочия" << "Чтение" << "Поле";
        QTest::newRow("Рейсы.Архив") << "Рейсы" << "Архив" << "НазвРейса";
        QTest::newRow("ТочкиПродаж.Умолчание") << "ТочкиПродаж" << "Умолчание" << "Точка";
        QTest::newRow("Расходы.Активно") << "Расходы" << "Активно" << "Расход";
    }

    // Inserts null into the flag and finds the row by lastId for the table. The stored value must
    // stay null, yet boolean() must read it as false.
    void columnsTakeNull()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, others);
        TestDatabase t;
        Statement ins(t.db(), QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:Значение, :Другое)")
                                  .arg(table, column, others));
        ins.bind(QStringLiteral("Значение"), QVariant())
            .bind(QStringLiteral("Другое"), QVariant(QStringLiteral("7")))
            .exec();
        Statement q(t.db(), QStringLiteral("SELECT %1 FROM %2 WHERE ID = :ID").arg(column, table));
        q.bind(QStringLiteral("ID"), lastId(t.db(), table)).exec();
        QVERIFY(q.next());
        QVERIFY(q.value(column).isNull());
        QCOMPARE(q.boolean(column), false);
    }

    // Rows copied with their IDs (an import, the demo) must not make the next ordinary
    // insert collide.
    void explicitIdsDoNotBlockNewRows()
    {
        TestDatabase t;
        // IDs 40 and 1 are written directly. After advanceIdentity the next plain insert gets 41,
        // one past the largest, rather than 2 or a collision.
        t.db().execRaw(QStringLiteral("INSERT INTO ТС (ID, ТипТС, Мест, БезМест) VALUES (40, 'ПАЗ', 25, 5)"));
        t.db().execRaw(QStringLiteral("INSERT INTO ТС (ID, ТипТС, Мест, БезМест) VALUES (1, 'ЛиАЗ', 25, 5)"));
        t.db().advanceIdentity(QStringLiteral("ТС"));
        t.db().execRaw(QStringLiteral("INSERT INTO ТС (ТипТС, Мест, БезМест) VALUES ('Икарус', 45, 5)"));
        QCOMPARE(lastId(t.db(), QStringLiteral("ТС")), 41);
        // An empty table starts from 1 again.
        t.db().advanceIdentity(QStringLiteral("Клиенты"));
        t.db().execRaw(QStringLiteral("INSERT INTO Клиенты (Клиент) VALUES ('Портос')"));
        QCOMPARE(lastId(t.db(), QStringLiteral("Клиенты")), 1);
    }

    // A long read that fails after it was prepared leaves no statement open: the
    // connection still closes cleanly.
    void failedStreamingReadLeavesConnectionClosable()
    {
        // openAnother gives a second Database on the same data. The insert repeats the existing
        // constant 'Рейс', so execDirect must throw a unique violation, and closing afterwards
        // must leave no error.
        TestDatabase t;
        auto other = t.openAnother();
        try {
            Statement q(*other, QStringLiteral("INSERT INTO Константы (Константа, Значение) "
                                               "VALUES (:Константа, '1')"));
            q.bind(QStringLiteral("Константа"), QStringLiteral("Рейс")).execDirect();
            QFAIL("no error");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::UniqueViolation);
        }
        other->connection().close();
        QVERIFY2(!other->connection().lastError().isValid(),
                 qPrintable(other->connection().lastError().text()));
    }

    // One statement written many times over, as a save writes its tickets: every run
    // writes its own values and tells its own new ID, and a refused run leaves the
    // statement usable for the next.
    void repeatedWriteThroughOneStatement()
    {
        TestDatabase t;
        Database &db = t.db();
        // Dialect's returningId() text is appended to the insert, and insertedId() then gives the
        // ID of each successful run.
        Statement ins(db, QStringLiteral("INSERT INTO Билеты (Рейс_ID, Место, Покупатель) "
                                         "VALUES (7, :Место, :Покупатель)%1")
                              .arg(db.dialect().returningId()));
        QList<qint64> ids;
        // Places 1, 2, 1 and 3 are written in turn. The third run repeats place 1 on trip 7, is
        // refused and is recorded as ID 0, and the fourth run must still succeed.
        for (const int place : {1, 2, 1, 3}) {
            ins.bind(QStringLiteral("Место"), place)
                .bind(QStringLiteral("Покупатель"), QStringLiteral("Пассажир %1").arg(place));
            try {
                ins.execDirect();
                ids << ins.insertedId();
            } catch (const DbError &e) {
                // The place is taken already.
                QVERIFY2(e.kind() == DbError::UniqueViolation, qPrintable(e.message()));
                ids << 0;
            }
        }
        QCOMPARE(ids.at(2), 0);
        // Successful IDs rise in run order; the refused run is skipped.
        QVERIFY(ids.at(0) > 0 && ids.at(0) < ids.at(1) && ids.at(1) < ids.at(3));
        // Each stored row must hold the buyer written with its own place, for example place 3 with
        // 'Пассажир 3'.
        for (const int i : {0, 1, 3}) {
            Statement q(db, QStringLiteral("SELECT Место, Покупатель FROM Билеты WHERE ID = :ID"));
            q.bind(QStringLiteral("ID"), ids.at(i)).exec();
            QVERIFY(q.next());
            QCOMPARE(q.text(QStringLiteral("Покупатель")),
                     QStringLiteral("Пассажир %1").arg(q.integer(QStringLiteral("Место"))));
        }
    }

    void idsGrowAndAreNotReused()
    {
        TestDatabase t;
        const int a = insertTrip(t.db(), QStringLiteral("А"));
        const int b = insertTrip(t.db(), QStringLiteral("Б"));
        QVERIFY(a > 0);
        QVERIFY(b > a);
        // The newest trip is the one with the largest ID, even after the last was deleted.
        t.db().execRaw(QStringLiteral("DELETE FROM Рейсы WHERE ID = %1").arg(b));
        const int c = insertTrip(t.db(), QStringLiteral("В"));
        QVERIFY2(c > b, qPrintable(QStringLiteral("%1 after %2").arg(c).arg(b)));
    }

    // A list read row by row with a statement run for each row, as the register's
    // old way and the reports do: every row of the outer list arrives.
    void statementsRunWhileAnotherIsRead()
    {
        // Thirty trips are inserted. The outer list reads their IDs in order while the inner
        // statement runs once per row on the same connection.
        TestDatabase t;
        QList<int> ids;
        for (int i = 0; i < 30; ++i)
            ids << insertTrip(t.db(), QStringLiteral("Станция %1").arg(i));
        Statement outer(t.db(), QStringLiteral("SELECT ID FROM Рейсы ORDER BY ID"));
        outer.exec();
        Statement inner(t.db(), QStringLiteral("SELECT НазвРейса FROM Рейсы WHERE ID = :ID"));
        QList<int> seen;
        while (outer.next()) {
            const int id = outer.integer(QStringLiteral("ID"));
            inner.bind(QStringLiteral("ID"), id).exec();
            QVERIFY(inner.next());
            QCOMPARE(inner.text(QStringLiteral("НазвРейса")),
                     QStringLiteral("Станция %1").arg(ids.indexOf(id)));
            seen << id;
        }
        // All thirty arrive in insertion order, which also needs Рейсы to hold no other rows at
        // the start.
        QCOMPARE(seen, ids);
    }

    // A missing table and a repeated constant both throw DbError. Its message contains the
    // engine's text naming the table, and what() returns that same text.
    void engineErrorsCarryEngineText()
    {
        TestDatabase t;
        try {
            Statement q(t.db(), QStringLiteral("SELECT * FROM НетТакойТаблицы WHERE ID = :ID"));
            q.bind(QStringLiteral("ID"), 1).exec();
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("НетТакойТаблицы")),
                     qPrintable(e.message()));
            QCOMPARE(QString::fromStdString(e.what()), e.message());
        }
        try {
            t.db().execRaw(
                QStringLiteral("INSERT INTO Константы (Константа, Значение) VALUES ('Рейс', '1')"));
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Константы")), qPrintable(e.message()));
        }
        // The connection stays usable after a failed statement.
        QCOMPARE(rowCount(t.db(), QStringLiteral("Константы")), 4);
    }

    // A trip is inserted, then a repeated constant fails inside the transaction before commit.
    // Leaving the block by the exception must undo the trip, both for this connection and for a
    // second one.
    void failedTransactionLeavesNothing()
    {
        TestDatabase t;
        const int trips = rowCount(t.db(), QStringLiteral("Рейсы"));
        try {
            Database::Transaction tx(t.db());
            insertTrip(t.db(), QStringLiteral("Половина"));
            t.db().execRaw(
                QStringLiteral("INSERT INTO Константы (Константа, Значение) VALUES ('Рейс', '1')"));
            tx.commit();
            QFAIL("no error");
        } catch (const DbError &) {
        }
        QCOMPARE(rowCount(t.db(), QStringLiteral("Рейсы")), trips);
        auto other = t.openAnother();
        QCOMPARE(rowCount(*other, QStringLiteral("Рейсы")), trips);

        // No transaction is left open: the next write is seen by another workstation.
        insertTrip(t.db(), QStringLiteral("Целый"));
        QCOMPARE(rowCount(*other, QStringLiteral("Рейсы")), trips + 1);
    }

    // Each row lists the columns a table must have and the look-alike names it must not have; both
    // are compared after asStoredBy folding.
    void tablesHaveTheirExactNames_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("absent");
        // Turns UTF-16 literals into a QStringList.
        auto l = [](std::initializer_list<const char16_t *> names) {
            QStringList r;
            for (const char16_t *n : names)
                r << QString::fromUtf16(n);
            return r;
        };
        // The look-alikes: Latin TC_ID in Рейсы, Cyrillic ТС_ID in Транспорт and Расписание.
        QTest::newRow("Рейсы") << QStringLiteral("Рейсы")
                               << l({u"ID", u"Расписание_ID", u"ДатаВремя", u"СтОтправления",
                                     u"СтНазначения", u"НазвРейса", u"TC_ID", u"Транспорт_ID",
                                     u"Водитель_ID", u"ПутевойЛист", u"Автор_ID", u"Архив",
                                     u"Создано"})
                               << l({u"ТС_ID"});
        QTest::newRow("Билеты") << QStringLiteral("Билеты")
                                << l({u"ID", u"Рейс_ID", u"Место", u"Точка_ID", u"Покупатель",
                                      u"Телефон", u"N_Пасад_Билет", u"Стоимость", u"N_Багаж_Билет",
                                      u"Багаж", u"Предварит", u"Куплено", u"Примечание", u"DR",
                                      u"DOC", u"DocNum"})
                                << QStringList();
        QTest::newRow("Возвраты") << QStringLiteral("Возвраты")
                                  << l({u"ID", u"Билет_ID", u"ДатаВремяВозврата", u"СуммаПокупки",
                                        u"СуммаВозврата", u"ПримечаниеВозврата"})
                                  << QStringList();
        QTest::newRow("Расписание")
            << QStringLiteral("Расписание")
            << l({u"ID", u"День", u"ВремяОтправления", u"Отправление", u"Назначение",
                  u"DefНазвРейс", u"ТС_ID", u"Def_Транспорт_ID", u"Def_Стоимость"})
            << l({u"TC_ID"});
        QTest::newRow("ТС") << QStringLiteral("ТС") << l({u"ID", u"ТипТС", u"Мест", u"БезМест"})
                            << QStringList();
        QTest::newRow("Транспорт")
            << QStringLiteral("Транспорт") << l({u"ID", u"Марка", u"Номер", u"ТС_ID", u"Описание"})
            << l({u"TC_ID"});
        QTest::newRow("Водители") << QStringLiteral("Водители")
                                  << l({u"ID", u"Транспорт_ID", u"Водитель", u"Связь"})
                                  << QStringList();
        QTest::newRow("ТочкиПродаж")
            << QStringLiteral("ТочкиПродаж") << l({u"ID", u"Точка", u"Умолчание"}) << QStringList();
        QTest::newRow("Клиенты") << QStringLiteral("Клиенты")
                                 << l({u"ID", u"Клиент", u"Телефон", u"Дополнительно", u"DR",
                                       u"DOC", u"DocNum"})
                                 << QStringList();
        QTest::newRow("Расходы") << QStringLiteral("Расходы")
                                 << l({u"ID", u"Расход", u"СуммаПоУмолчанию", u"Активно"})
                                 << QStringList();
        QTest::newRow("Расходные")
            << QStringLiteral("Расходные") << l({u"ID", u"Рейс_ID", u"Расход_ID", u"Расходные"})
            << QStringList();
        QTest::newRow("Пользователи")
            << QStringLiteral("Пользователи")
            << l({u"ID", u"ФИО", u"Логин", u"Пароль", u"Статус_ID"}) << l({u"Status_ID"});
        QTest::newRow("Статусы") << QStringLiteral("Статусы") << l({u"ID", u"Название"})
                                 << QStringList();
        QTest::newRow("Полномочия")
            << QStringLiteral("Полномочия")
            << l({u"ID", u"Status_ID", u"Поле", u"Чтение", u"Изменение"}) << l({u"Статус_ID"});
        QTest::newRow("Константы")
            << QStringLiteral("Константы") << l({u"Константа", u"Значение"}) << QStringList();
    }

    // The table must exist, and columnsOf must list every expected name and none of the absent
    // ones.
    void tablesHaveTheirExactNames()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, absent);
        TestDatabase t;
        QVERIFY(t.db().tableExists(table));
        const QStringList actual = columnsOf(t.db(), table);
        for (const QString &c : columns)
            QVERIFY2(actual.contains(asStoredBy(TestDatabase::engine(), c)),
                     qPrintable(c + QStringLiteral(" not in ") + actual.join(u", ")));
        for (const QString &c : absent)
            QVERIFY2(!actual.contains(asStoredBy(TestDatabase::engine(), c)), qPrintable(c));
    }

    // A fresh database holds four constants, all '0', and one status with ID 1. It has no
    // permissions and one user 'admin' with that status, whose password is stored only in a form
    // that Password::verify accepts.
    void firstRows()
    {
        TestDatabase t;
        Statement c(t.db(), QStringLiteral("SELECT Константа, Значение FROM Константы"));
        c.exec();
        QStringList keys;
        while (c.next()) {
            keys << c.text(QStringLiteral("Константа"));
            QCOMPARE(c.text(QStringLiteral("Значение")), QStringLiteral("0"));
        }
        keys.sort();
        QStringList expected{QStringLiteral("НомерБилета"), QStringLiteral("Рейс"),
                             QStringLiteral("СтрахВзнос"), QStringLiteral("Предварит")};
        expected.sort();
        QCOMPARE(keys, expected);

        Statement s(t.db(), QStringLiteral("SELECT ID, Название FROM Статусы"));
        s.exec();
        QVERIFY(s.next());
        QCOMPARE(s.integer(QStringLiteral("ID")), 1);
        QCOMPARE(s.text(QStringLiteral("Название")), QStringLiteral("Администратор"));
        QVERIFY(!s.next());
        QCOMPARE(rowCount(t.db(), QStringLiteral("Полномочия")), 0);

        Statement u(t.db(), QStringLiteral("SELECT Логин, Пароль, Статус_ID FROM Пользователи"));
        u.exec();
        QVERIFY(u.next());
        QCOMPARE(u.text(QStringLiteral("Логин")), QStringLiteral("admin"));
        QCOMPARE(u.integer(QStringLiteral("Статус_ID")), 1);
        const QString stored = u.text(QStringLiteral("Пароль"));
        // The stored value must not contain the plain password in any letter case.
        QVERIFY(!stored.contains(QStringLiteral("wepso"), Qt::CaseInsensitive));
        QVERIFY(Password::verify(QStringLiteral("wepso"), stored));
        QVERIFY(!u.next());
    }

    // On PostgreSQL the targets are server databases; on SQLite they are files. Either way a
    // location that already holds something is refused and left unchanged.
    void createRefusesWhatExists()
    {
        if (TestDatabase::engine() == TestDatabase::Postgres) {
            // A server database that already has the tables stays as it is.
            TestDatabase t;
            insertTrip(t.db(), QStringLiteral("Был"));
            QString message;
            QVERIFY(!Schema::createAt(t.location(), false, &message));
            QVERIFY2(!message.isEmpty(), "no message");
            // The message must not repeat the connection's password= part.
            QVERIFY2(!message.contains(QStringLiteral("password=")), qPrintable(message));
            QCOMPARE(rowCount(t.db(), QStringLiteral("Рейсы")), 1);
            QCOMPARE(rowCount(t.db(), QStringLiteral("Пользователи")), 1);
            QCOMPARE(rowCount(t.db(), QStringLiteral("Константы")), 4);

            // A database of another program is not filled with our tables either.
            const QString name = QStringLiteral("rovanex_other_") +
                                 QUuid::createUuid().toString(QUuid::Id128).left(12);
            const QString uri = qEnvironmentVariable("ROVANEX_TEST_PG_URI");
            Database::openForCreation(uri)->execRaw(
                QStringLiteral(
                    "CREATE DATABASE %1 ENCODING 'UTF8' LOCALE 'C.UTF-8' TEMPLATE template0")
                    .arg(name));
            // Drops the extra database on every exit from this branch, including a failed check.
            auto drop = qScopeGuard([&] {
                Database::openForCreation(uri)->execRaw(
                    QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            });
            QUrl url(uri);
            url.setPath(u'/' + name);
            {
                auto other = Database::openForCreation(url.toString());
                other->execRaw(QStringLiteral("CREATE TABLE Склад (ID INTEGER, Товар TEXT)"));
            }
            QVERIFY(!Schema::createAt(url.toString(), false, &message));
            auto other = Database::openForCreation(url.toString());
            QVERIFY(other->tableExists(QStringLiteral("Склад")));
            QVERIFY(!other->tableExists(QStringLiteral("Рейсы")));
            other.reset();
            return;
        }
        // Three targets must not be touched: a file of foreign content, a zero-byte file, and a
        // live database holding one trip.
        QTemporaryDir dir;
        const QString garbage = dir.filePath(QStringLiteral("Чужой.db"));
        const QString empty = dir.filePath(QStringLiteral("Пустой.db"));
        {
            QFile f(garbage);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a database, but somebody's file\n");
            QFile e(empty);
            QVERIFY(e.open(QIODevice::WriteOnly));
        }
        TestDatabase t;
        insertTrip(t.db(), QStringLiteral("Был"));
        const QString existing = t.location();
        for (const QString &path : {garbage, empty, existing}) {
            const QByteArray before = fileBytes(path);
            QString message;
            QVERIFY2(!Schema::createAt(path, false, &message), qPrintable(path));
            // The refusal names the path and leaves the bytes exactly as they were.
            QVERIFY2(message.contains(path), qPrintable(message));
            QCOMPARE(fileBytes(path), before);
        }
        QCOMPARE(rowCount(t.db(), QStringLiteral("Рейсы")), 1);

        QString message;
        // A path inside a folder that does not exist is refused, and no file appears.
        const QString missingFolder = dir.filePath(QStringLiteral("нет/Rovanex.db"));
        QVERIFY(!Schema::createAt(missingFolder, false, &message));
        QVERIFY(!QFileInfo::exists(missingFolder));
    }

    // On PostgreSQL a fresh empty database is made under a random name and dropped afterwards; on
    // SQLite a file in a temporary folder is the target. Created without demonstration rows, it
    // has one user and no trips.
    void createOnEmptyLocation()
    {
        QString location;
        QString pgName;
        QTemporaryDir dir;
        if (TestDatabase::engine() == TestDatabase::Postgres) {
            pgName = QStringLiteral("rovanex_new_") +
                     QUuid::createUuid().toString(QUuid::Id128).left(12);
            auto admin = Database::openForCreation(qEnvironmentVariable("ROVANEX_TEST_PG_URI"));
            admin->execRaw(
                QStringLiteral(
                    "CREATE DATABASE %1 ENCODING 'UTF8' LOCALE 'C.UTF-8' TEMPLATE template0")
                    .arg(pgName));
            QUrl url(qEnvironmentVariable("ROVANEX_TEST_PG_URI"));
            url.setPath(u'/' + pgName);
            location = url.toString();
        } else {
            location = dir.filePath(QStringLiteral("Rovanex.db"));
        }
        auto dropServerDb = qScopeGuard([&] {
            if (!pgName.isEmpty()) {
                auto admin = Database::openForCreation(qEnvironmentVariable("ROVANEX_TEST_PG_URI"));
                admin->execRaw(
                    QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName));
            }
        });
        QString message;
        QVERIFY2(Schema::createAt(location, false, &message), qPrintable(message));
        {
            auto db = Database::open(location);
            QVERIFY(Schema::isRovanexDatabase(*db));
            QCOMPARE(rowCount(*db, QStringLiteral("Пользователи")), 1);
            QCOMPARE(rowCount(*db, QStringLiteral("Рейсы")), 0);
        }
        // Asked a second time, the same location is refused and keeps its rows.
        QVERIFY(!Schema::createAt(location, true, &message));
        auto db = Database::open(location);
        QCOMPARE(rowCount(*db, QStringLiteral("Рейсы")), 0);
    }

    // A creation that fails halfway (here: as the demonstration rows begin) leaves no
    // file at the target and no table on the server, and can simply be run again.
    void createInterruptedLeavesNothing()
    {
        QString location, pgName;
        QTemporaryDir dir;
        const QString uri = qEnvironmentVariable("ROVANEX_TEST_PG_URI");
        if (TestDatabase::engine() == TestDatabase::Postgres) {
            pgName = QStringLiteral("rovanex_cut_") +
                     QUuid::createUuid().toString(QUuid::Id128).left(12);
            Database::openForCreation(uri)->execRaw(
                QStringLiteral(
                    "CREATE DATABASE %1 ENCODING 'UTF8' LOCALE 'C.UTF-8' TEMPLATE template0")
                    .arg(pgName));
            QUrl url(uri);
            url.setPath(u'/' + pgName);
            location = url.toString();
        } else {
            location = dir.filePath(QStringLiteral("Rovanex.db"));
        }
        auto dropServerDb = qScopeGuard([&] {
            if (!pgName.isEmpty())
                Database::openForCreation(uri)->execRaw(
                    QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName));
        });
        QStringList steps;
        QString message;
        try {
            // The progress callback throws as the step naming demonstration rows begins; two steps
            // have been reported by then.
            Schema::createAt(location, true, &message, [&](const QString &step) {
                steps << step;
                if (step.contains(QStringLiteral("демонстрационные")))
                    throw DbError(QStringLiteral("оборвано"));
            });
            QFAIL("the creation went through");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), QStringLiteral("оборвано"));
        }
        QCOMPARE(steps.size(), 2); // the tables were written before it broke off
        if (pgName.isEmpty()) {
            // The target file is absent and the folder is empty, so no companion file remains
            // either.
            QVERIFY(!QFileInfo::exists(location));
            // Nothing is left beside it either.
            QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden |
                                                QDir::NoDotAndDotDot),
                     QStringList());
        } else {
            // On the server the database still exists but holds no tables.
            QCOMPARE(Database::openForCreation(location)->connection().tables(QSql::Tables),
                     QStringList());
        }
        // A second run on the same location succeeds and, with demonstration rows, leaves trips.
        QVERIFY2(Schema::createAt(location, true, &message), qPrintable(message));
        auto db = Database::open(location);
        QVERIFY(rowCount(*db, QStringLiteral("Рейсы")) > 0);
    }

    // Where nothing could be kept is refused, and nothing is made.
    void createRefusesAPathThatIsNone_data()
    {
        // An empty string, a blank, and SQLite's in-memory name.
        QTest::addColumn<QString>("location");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral(" ");
        QTest::newRow("in memory") << QStringLiteral(":memory:");
    }
    void createRefusesAPathThatIsNone()
    {
        QFETCH(QString, location);
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        // The temporary folder becomes current, so a relative file made from any of these names
        // would show up in it. The guard restores the old folder on every exit.
        QDir::setCurrent(dir.path());
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
        QString message;
        QVERIFY(!Schema::createAt(location, false, &message));
        // The refusal message ends with the fixed sentence saying that no new database was
        // created.
        QVERIFY2(message.endsWith(QStringLiteral("Новая база данных не создана.")), qPrintable(message));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // The demonstration data covers booked, sold and advance-sold places, returns and listed
    // trips. It also has one default sale point, a ticket counter, and users tied to their
    // statuses.
    void demoHasEveryPlaceState()
    {
        TestDatabase t(true);
        const QString tickets = QStringLiteral("SELECT count(*) AS cnt FROM Билеты WHERE ");
        // Booked means a buyer name but no purchase moment.
        QVERIFY(count(t.db(), tickets + QStringLiteral("Покупатель <> '' AND Куплено is null")) >
                0); // booked
        QVERIFY(
            count(t.db(), tickets + QStringLiteral("Куплено is not null AND Предварит = FALSE")) >
            0); // sold
        QVERIFY(
            count(t.db(), tickets + QStringLiteral("Куплено is not null AND Предварит = TRUE")) >
            0); // sold in advance
        // Returned: the ticket row emptied and a return pointing to it.
        const int returns = rowCount(t.db(), QStringLiteral("Возвраты"));
        QVERIFY(returns > 0);
        // Every return must join to an emptied ticket, so the joined count equals the number of
        // returns.
        QCOMPARE(
            count(t.db(), QStringLiteral("SELECT count(*) AS cnt FROM Возвраты, Билеты WHERE "
                                         "Билеты.ID = Возвраты.Билет_ID AND Билеты.Покупатель = '' "
                                         "AND Билеты.Куплено is null")),
            returns);
        // Trips that the list shows: their type and vehicle exist.
        QVERIFY(count(t.db(),
                      QStringLiteral("SELECT count(*) AS cnt FROM Рейсы, ТС, Транспорт WHERE "
                                     "Рейсы.TC_ID = ТС.ID AND Рейсы.Транспорт_ID = Транспорт.ID "
                                     "AND Рейсы.Архив = FALSE")) > 0);
        QCOMPARE(
            count(t.db(),
                  QStringLiteral("SELECT count(*) AS cnt FROM ТочкиПродаж WHERE Умолчание = TRUE")),
            1);
        // The counter is past every issued number, so the next sale gets a new one.
        Statement n(t.db(), QStringLiteral("SELECT max(N_Пасад_Билет) AS n FROM Билеты"));
        n.exec();
        QVERIFY(n.next());
        Statement c(t.db(), QStringLiteral(
                                "SELECT Значение FROM Константы WHERE Константа = 'НомерБилета'"));
        c.exec();
        QVERIFY(c.next());
        // Both values are read as text and compared as numbers.
        QVERIFY(n.text(QStringLiteral("n")).toLongLong() > 0);
        QVERIFY(c.text(QStringLiteral("Значение")).toLongLong() >=
                n.text(QStringLiteral("n")).toLongLong());
        // Demo users belong to the statuses named for them.
        QCOMPARE(count(t.db(), QStringLiteral(
                                   "SELECT count(*) AS cnt FROM Пользователи, Статусы WHERE "
                                   "Пользователи.Статус_ID = Статусы.ID AND ((Логин = 'kassa' AND "
                                   "Название = 'Кассир') OR (Логин = 'Старший' AND Название = "
                                   "'Старший кассир'))")),
                 2);
    }
};

// Creates a QCoreApplication rather than a GUI one and runs every slot of TestDb.
QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"
