#include "db/database.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "testdatabase.h"

#include <QTest>

class TestDb : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void constantsAreSeeded()
    {
        TestDatabase t;
        Statement q(t.db(), QStringLiteral("SELECT Константа, Значение FROM Константы ORDER BY Константа"));
        q.exec();
        QStringList keys;
        while (q.next()) {
            keys << q.text(QStringLiteral("Константа"));
            QCOMPARE(q.text(QStringLiteral("Значение")), QStringLiteral("0"));
        }
        keys.sort();
        QStringList expected{QStringLiteral("НомерБилета"), QStringLiteral("Рейс"),
                             QStringLiteral("СтрахВзнос"), QStringLiteral("Предварит")};
        expected.sort();
        QCOMPARE(keys, expected);
    }
};

QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"
