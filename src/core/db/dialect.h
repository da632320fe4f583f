#pragma once
// Everything that differs between the two engines lives behind this interface:
// column types, defaults, connection set-up and the count triggers. Nothing outside
// the dialects asks which engine runs.

#include "dberror.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class QSqlDatabase;
class QSqlError;
class RowCursor;

class Dialect
{
public:
    virtual ~Dialect() = default;

    virtual QString engineName() const = 0;
    // Qt SQL driver name.
    virtual QString driver() const = 0;

    // Column types for schema creation.
    virtual QString idColumn() const = 0;   // integer key the engine assigns
    virtual QString booleanType() const = 0;
    virtual QString dateTimeType() const = 0;
    virtual QString numberType() const = 0; // double precision
    QString textType() const { return QStringLiteral("TEXT"); }
    QString integerType() const { return QStringLiteral("INTEGER"); }
    // Default expression for "the moment of insertion" in this engine's canonical form.
    virtual QString nowDefault() const = 0;

    // A date-time column as local ISO text (yyyy-MM-ddTHH:mm:ss...), for lists that
    // read many moments and split the text themselves.
    virtual QString localDateTimeText(const QString &column) const { return column; }

    // Dates. Every date-time is stored in one form per engine (see Statement::bind), so
    // these compare exactly. `column` and `param` are SQL fragments; a :Name in `param`
    // may be bound to a QDate or a QDateTime alike.
    // The local day of a stored moment, comparable with another dateOf().
    virtual QString dateOf(const QString &column) const = 0;
    // The local time of day of a stored moment, for ordering (a timetable by departure).
    virtual QString timeOfDayOf(const QString &column) const = 0;
    // The moment lies on the local day of `param`. Uses an index on `column`.
    virtual QString sameDay(const QString &column, const QString &param) const = 0;

    // Case-insensitive comparisons, Cyrillic included. `column` and `param` are SQL
    // fragments (a column name and a ":Name" placeholder).
    QString equalsIgnoringCase(const QString &column, const QString &param) const;
    QString containsIgnoringCase(const QString &column, const QString &param) const;

    // Run right after a connection opens: register functions, check the encoding.
    // Throws DbError when the connection cannot serve this system.
    virtual void prepareConnection(QSqlDatabase &db) const = 0;

    // Statements that keep per-trip seat counts current inside the engine, and record
    // which trip changed for the other workstations (see ChangeWatcher).
    virtual QStringList countTriggers() const = 0;
    // Where the engine keeps the text of each schema object: a query of (name, text),
    // and the statements that bring the objects of countTriggers() made by an earlier
    // version to today's form, given those texts (empty when nothing differs). Engines
    // that keep no such text leave their objects as they are.
    virtual QString storedObjectsQuery() const { return QString(); }
    virtual QStringList countTriggerUpgrade(const QHash<QString, QString> &) const { return {}; }
    // The notification channel that announces changed trips, or empty where readers
    // poll the change log table Изменения instead.
    virtual QString changeChannel() const = 0;

    // A fast forward-only reader for long results, or nullptr where the engine's Qt
    // driver is the reader. `sql` has positional markers; `values` bind in order.
    virtual std::unique_ptr<RowCursor> openCursor(QSqlDatabase &db, const QString &sql,
                                                  const QVariantList &values) const;

    // Whether results may be read row by row from the engine. Only where another
    // statement can run while one is being read: the system reads a list and runs a
    // statement per row.
    virtual bool forwardOnlyResults() const = 0;

    // Ends an INSERT whose new ID is read with Statement::insertedId(). Empty where the
    // engine keeps that ID itself: SQLite would first copy a RETURNING row aside, a cost
    // that counts in a save of a thousand tickets.
    virtual QString returningId() const { return QStringLiteral(" RETURNING ID"); }

    virtual QString beginTransaction() const { return QStringLiteral("BEGIN"); }

    // The kind of an engine error, from its code (SQLSTATE, SQLite's extended code).
    virtual DbError::Kind errorKind(const QSqlError &e) const = 0;

    // Takes the next value of a Константы counter in one statement: binds :Константа,
    // returns one row (column Значение, the new value) only when the stored text was a
    // number that can grow by one; no row otherwise, and nothing changed.
    virtual QString nextCounterStatement() const = 0;

    // Locks one trip row until the transaction ends (binds :ID), or empty where the
    // write transaction itself excludes every other writer.
    virtual QString lockTripStatement() const = 0;

    // Moves a table's key counter past the largest ID present, after rows were copied
    // with their IDs; empty where the engine does it by itself.
    virtual QString advanceIdentityStatement(const QString &table) const = 0;

    // True when a table of this name exists in the connected database.
    virtual QString tableExistsQuery() const = 0; // binds :Имя
    // True when the table has a column of this name.
    virtual QString columnExistsQuery() const = 0; // binds :Таблица and :Имя
    // Adds a nullable column to an existing table, inside the caller's transaction.
    // Waits only briefly for a table another workstation is reading.
    virtual QStringList addColumnStatements(const QString &table, const QString &column,
                                            const QString &type) const = 0;

    static std::unique_ptr<Dialect> sqlite();
    static std::unique_ptr<Dialect> postgres();

protected:
    // The statement of nextCounterStatement(). `increment` makes the new value's text
    // from the trimmed stored text (%1); `digitsOnly` tests that %1 holds digits only.
    static QString counterStatement(const QString &increment, const QString &digitsOnly);
};
