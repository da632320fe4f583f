#include "dberror.h"
#include "dialect.h"
#include "rowcursor.h"
#include "sqlitecursor.h"
#include "sqlitefunctions.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

class SqliteDialect final : public Dialect
{
public:
    QString engineName() const override { return QStringLiteral("SQLite"); }
    QString driver() const override { return QStringLiteral("QSQLITE"); }
    QString idColumn() const override { return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"); }
    QString booleanType() const override { return QStringLiteral("INTEGER"); }
    QString dateTimeType() const override { return QStringLiteral("TEXT"); }
    QString numberType() const override { return QStringLiteral("REAL"); }
    // Same text form as Qt's ISO date-time with milliseconds, which is how every
    // date-time is bound from C++, so stored moments compare and sort as one form.
    QString nowDefault() const override
    {
        return QStringLiteral("(strftime('%Y-%m-%dT%H:%M:%f', 'now', 'localtime'))");
    }

    void prepareConnection(QSqlDatabase &db) const override
    {
        registerUnicodeFunctions(db);
        // Touch the file: a file that is not a database fails here, not later.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            throw DbError(q.lastError().databaseText().isEmpty() ? q.lastError().text()
                                                                 : q.lastError().databaseText());
    }

    QStringList countTriggers() const override
    {
        const QString occupied =
            QStringLiteral("(CASE WHEN %1.Покупатель <> '' THEN 1 ELSE 0 END)");
        const QString sold = QStringLiteral("(CASE WHEN %1.Куплено IS NOT NULL THEN 1 ELSE 0 END)");
        auto apply = [&](const QString &row, const QString &sign) {
            return QStringLiteral("UPDATE Рейсы SET Занято = Занято %1 %2, Продано = Продано %1 %3 "
                                  "WHERE ID = %4.Рейс_ID;")
                .arg(sign, occupied.arg(row), sold.arg(row), row);
        };
        return {
            QStringLiteral("CREATE TRIGGER Билеты_счёт_вставка AFTER INSERT ON Билеты BEGIN %1 END")
                .arg(apply(QStringLiteral("NEW"), QStringLiteral("+"))),
            QStringLiteral("CREATE TRIGGER Билеты_счёт_изменение AFTER UPDATE OF Рейс_ID, "
                           "Покупатель, Куплено ON Билеты BEGIN %1 %2 END")
                .arg(apply(QStringLiteral("OLD"), QStringLiteral("-")),
                     apply(QStringLiteral("NEW"), QStringLiteral("+"))),
            QStringLiteral("CREATE TRIGGER Билеты_счёт_удаление AFTER DELETE ON Билеты BEGIN %1 END")
                .arg(apply(QStringLiteral("OLD"), QStringLiteral("-"))),
            // A trip row that appears with tickets already naming it starts from their count.
            QStringLiteral(
                "CREATE TRIGGER Рейсы_счёт_вставка AFTER INSERT ON Рейсы BEGIN "
                "UPDATE Рейсы SET "
                "Занято = (SELECT count(*) FROM Билеты WHERE Рейс_ID = NEW.ID AND Покупатель <> ''), "
                "Продано = (SELECT count(*) FROM Билеты WHERE Рейс_ID = NEW.ID AND Куплено IS NOT NULL) "
                "WHERE ID = NEW.ID; END"),
        };
    }

    std::unique_ptr<RowCursor> openCursor(QSqlDatabase &db, const QString &sql,
                                          const QVariantList &values) const override
    {
        return openSqliteCursor(db, sql, values);
    }

    bool forwardOnlyResults() const override { return true; }

    // Take the write lock at once, so two workstations never both read a counter and
    // then fail to write it back.
    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }

    QString tableExistsQuery() const override
    {
        return QStringLiteral(
            "SELECT count(*) AS cnt FROM sqlite_master WHERE type = 'table' AND name = :Имя");
    }
};

} // namespace

std::unique_ptr<Dialect> Dialect::sqlite() { return std::make_unique<SqliteDialect>(); }
