#include "dberror.h"
#include "dialect.h"
#include "rowcursor.h"
#include "sqlitecursor.h"
#include "sqlitefunctions.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

// Counts afresh the trips listed in Пересчёт, logs them as changed and empties the list.
// The WHERE that every row meets is there for speed: without one SQLite clears the
// table by rewriting its page, empty or not, after every ticket.
QStringList recountListedTrips()
{
    return {
        QStringLiteral(
            "UPDATE Рейсы SET "
            "Занято = (SELECT count(*) FROM Билеты WHERE Рейс_ID = Рейсы.ID AND Покупатель <> ''), "
            "Продано = (SELECT count(*) FROM Билеты WHERE Рейс_ID = Рейсы.ID AND Куплено IS NOT NULL) "
            "WHERE ID IN (SELECT Рейс_ID FROM Пересчёт)"),
        QStringLiteral("DELETE FROM Изменения WHERE Рейс_ID IN (SELECT Рейс_ID FROM Пересчёт)"),
        QStringLiteral("INSERT INTO Изменения (Рейс_ID) SELECT Рейс_ID FROM Пересчёт"),
        QStringLiteral("DELETE FROM Пересчёт WHERE Рейс_ID IS NOT NULL"),
    };
}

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
        // Extended result codes tell a unique index's refusal from other constraints.
        if (sqlite3 *h = sqliteHandle(db))
            sqlite3_extended_result_codes(h, 1);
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
        // Изменения holds one row per trip, the last change of it: a changed trip moves
        // to a new ID above all others, and with one writer at a time IDs grow in commit
        // order, so another workstation reads what changed from the last ID it has seen
        // on (that ID included). A trip that holds the highest ID already stays where it
        // is: a save of many tickets of one trip writes its row once, not once a ticket.
        // The log has triggers of its own, so that the test stands in WHEN and the row is
        // written with VALUES: an INSERT ... SELECT in a trigger that reads Изменения
        // would copy its rows aside on every ticket.
        auto log = [](const QString &name, const QString &event, const QString &trip,
                      const QString &condition = QString()) {
            return QStringLiteral("CREATE TRIGGER %1 AFTER %2 WHEN %3 IS NOT NULL%4 "
                                  "AND %3 IS NOT (SELECT Рейс_ID FROM Изменения ORDER BY ID DESC LIMIT 1) "
                                  "BEGIN DELETE FROM Изменения WHERE Рейс_ID = %3; "
                                  "INSERT INTO Изменения (Рейс_ID) VALUES (%3); END")
                .arg(name, event, trip,
                     condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition);
        };
        // INSERT OR REPLACE and UPDATE OR REPLACE (another tool's SQL) delete the row they
        // replace without firing the delete trigger. The rows about to be replaced leave
        // their trip in Пересчёт, and the trips listed there are counted afresh.
        const QString replacedRows = QStringLiteral(
            "FROM Билеты WHERE %1(ID = NEW.ID OR (Рейс_ID = NEW.Рейс_ID AND Место = NEW.Место))");
        // Each trip is listed once (its ID is the key), without a conflict clause of its
        // own: the replacing statement's clause would override it.
        auto noteReplaced = [&](const QString &extra) {
            return QStringLiteral("WHEN EXISTS (SELECT 1 %1) BEGIN "
                                  "INSERT INTO Пересчёт (Рейс_ID) SELECT DISTINCT Рейс_ID %1 "
                                  "AND Рейс_ID IS NOT NULL "
                                  "AND Рейс_ID NOT IN (SELECT Рейс_ID FROM Пересчёт); END")
                .arg(replacedRows.arg(extra));
        };
        const QString recount = recountListedTrips().join(QStringLiteral("; ")) + u';';
        // Every column of Рейсы but the kept counts: a count written by the triggers
        // above is logged by them already.
        const QString tripColumns = QStringLiteral(
            "ID, Расписание_ID, ДатаВремя, СтОтправления, СтНазначения, НазвРейса, TC_ID, "
            "Транспорт_ID, Водитель_ID, ПутевойЛист, Автор_ID, Архив, Создано");
        return {
            // Keyed by the trip, so that the recount after every ticket reads the (nearly
            // always empty) list directly instead of first copying it aside.
            QStringLiteral("CREATE TABLE Пересчёт (Рейс_ID INTEGER PRIMARY KEY)"),
            QStringLiteral("CREATE TABLE Изменения (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "Рейс_ID INTEGER)"),
            QStringLiteral("CREATE INDEX Изменения_Рейс_ID ON Изменения (Рейс_ID)"),
            QStringLiteral("CREATE TRIGGER Билеты_замена_вставка BEFORE INSERT ON Билеты %1")
                .arg(noteReplaced(QString())),
            QStringLiteral("CREATE TRIGGER Билеты_замена_изменение BEFORE UPDATE OF ID, Рейс_ID, "
                           "Место ON Билеты %1")
                .arg(noteReplaced(QStringLiteral("ID <> OLD.ID AND "))),
            QStringLiteral("CREATE TRIGGER Билеты_счёт_вставка AFTER INSERT ON Билеты BEGIN %1 %2 END")
                .arg(apply(QStringLiteral("NEW"), QStringLiteral("+")), recount),
            QStringLiteral("CREATE TRIGGER Билеты_счёт_изменение AFTER UPDATE OF ID, Рейс_ID, Место, "
                           "Покупатель, Куплено ON Билеты BEGIN %1 %2 %3 END")
                .arg(apply(QStringLiteral("OLD"), QStringLiteral("-")),
                     apply(QStringLiteral("NEW"), QStringLiteral("+")), recount),
            QStringLiteral("CREATE TRIGGER Билеты_счёт_удаление AFTER DELETE ON Билеты BEGIN %1 END")
                .arg(apply(QStringLiteral("OLD"), QStringLiteral("-"))),
            log(QStringLiteral("Билеты_журнал_вставка"), QStringLiteral("INSERT ON Билеты"),
                QStringLiteral("NEW.Рейс_ID")),
            log(QStringLiteral("Билеты_журнал_изменение"), QStringLiteral("UPDATE ON Билеты"),
                QStringLiteral("OLD.Рейс_ID")),
            log(QStringLiteral("Билеты_журнал_перенос"), QStringLiteral("UPDATE OF Рейс_ID ON Билеты"),
                QStringLiteral("NEW.Рейс_ID"), QStringLiteral("NEW.Рейс_ID IS NOT OLD.Рейс_ID")),
            log(QStringLiteral("Билеты_журнал_удаление"), QStringLiteral("DELETE ON Билеты"),
                QStringLiteral("OLD.Рейс_ID")),
            // A trip row that appears with tickets already naming it starts from their count.
            QStringLiteral(
                "CREATE TRIGGER Рейсы_счёт_вставка AFTER INSERT ON Рейсы BEGIN "
                "UPDATE Рейсы SET "
                "Занято = (SELECT count(*) FROM Билеты WHERE Рейс_ID = NEW.ID AND Покупатель <> ''), "
                "Продано = (SELECT count(*) FROM Билеты WHERE Рейс_ID = NEW.ID AND Куплено IS NOT NULL) "
                "WHERE ID = NEW.ID; END"),
            log(QStringLiteral("Рейсы_журнал_вставка"), QStringLiteral("INSERT ON Рейсы"),
                QStringLiteral("NEW.ID")),
            log(QStringLiteral("Рейсы_журнал_изменение"),
                QStringLiteral("UPDATE OF %1 ON Рейсы").arg(tripColumns), QStringLiteral("OLD.ID")),
            log(QStringLiteral("Рейсы_журнал_перенос"), QStringLiteral("UPDATE OF ID ON Рейсы"),
                QStringLiteral("NEW.ID"), QStringLiteral("NEW.ID IS NOT OLD.ID")),
            log(QStringLiteral("Рейсы_журнал_удаление"), QStringLiteral("DELETE ON Рейсы"),
                QStringLiteral("OLD.ID")),
        };
    }

    QString storedObjectsQuery() const override
    {
        return QStringLiteral("SELECT name, sql FROM sqlite_master WHERE sql IS NOT NULL");
    }

    QStringList countTriggerUpgrade(const QHash<QString, QString> &stored) const override
    {
        QStringList out;
        for (const QString &sql : countTriggers()) {
            // CREATE TABLE|INDEX|TRIGGER <name> ...
            const QString name = sql.section(u' ', 2, 2);
            if (stored.value(name) == sql)
                continue;
            if (sql.startsWith(QLatin1String("CREATE TRIGGER"))) {
                out << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name) << sql;
            } else if (name == u"Пересчёт") {
                // Trips still listed by an ignored insert are counted before the list goes.
                if (stored.contains(name))
                    out << recountListedTrips() << QStringLiteral("DROP TABLE Пересчёт");
                out << sql;
            } else if (!stored.contains(name)) {
                // The change log itself is never remade: readers go by its IDs.
                out << sql;
            }
        }
        return out;
    }

    // Readers poll the change log (see countTriggers).
    QString changeChannel() const override { return QString(); }

    // Stored moments are local ISO text (yyyy-MM-ddTHH:mm:ss.zzz): the day is its first
    // ten characters, and text order is time order.
    QString dateOf(const QString &column) const override
    {
        return QStringLiteral("date(%1)").arg(column);
    }
    QString timeOfDayOf(const QString &column) const override
    {
        return QStringLiteral("time(%1)").arg(column);
    }
    QString sameDay(const QString &column, const QString &param) const override
    {
        return QStringLiteral("(%1 >= date(%2) AND %1 < date(%2, '+1 day'))").arg(column, param);
    }

    DbError::Kind errorKind(const QSqlError &e) const override
    {
        bool ok = false;
        const int code = e.nativeErrorCode().toInt(&ok);
        return ok ? sqliteErrorKind(code) : DbError::Other;
    }

    QString nextCounterStatement() const override
    {
        return counterStatement(QStringLiteral("CAST(CAST(%1 AS INTEGER) + 1 AS TEXT)"),
                                QStringLiteral("%1 NOT GLOB '*[^0-9]*'"));
    }

    // BEGIN IMMEDIATE holds the only write lock of the file until the end.
    QString lockTripStatement() const override { return QString(); }

    // AUTOINCREMENT keeps its counter past every ID written, explicit ones too.
    QString advanceIdentityStatement(const QString &) const override { return QString(); }

    std::unique_ptr<RowCursor> openCursor(QSqlDatabase &db, const QString &sql,
                                          const QVariantList &values) const override
    {
        return openSqliteCursor(db, sql, values);
    }

    bool forwardOnlyResults() const override { return true; }

    QString returningId() const override { return QString(); }

    // Take the write lock at once, so two workstations never both read a counter and
    // then fail to write it back.
    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }

    QString tableExistsQuery() const override
    {
        return QStringLiteral(
            "SELECT count(*) AS cnt FROM sqlite_master WHERE type = 'table' AND name = :Имя");
    }
    QString columnExistsQuery() const override
    {
        return QStringLiteral("SELECT count(*) AS cnt FROM pragma_table_info(:Таблица) WHERE name = :Имя");
    }
    // The write transaction already holds the file's lock, bounded by the busy handler.
    QStringList addColumnStatements(const QString &table, const QString &column,
                                    const QString &type) const override
    {
        return {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type)};
    }
};

} // namespace

std::unique_ptr<Dialect> Dialect::sqlite() { return std::make_unique<SqliteDialect>(); }
