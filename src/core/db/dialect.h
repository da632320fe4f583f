#pragma once
// Everything that differs between the two engines lives behind this interface:
// column types, defaults, connection set-up and the count triggers. Nothing outside
// the dialects asks which engine runs.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class QSqlDatabase;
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

    // Case-insensitive comparisons, Cyrillic included. `column` and `param` are SQL
    // fragments (a column name and a ":Name" placeholder).
    QString equalsIgnoringCase(const QString &column, const QString &param) const;
    QString containsIgnoringCase(const QString &column, const QString &param) const;

    // Run right after a connection opens: register functions, check the encoding.
    // Throws DbError when the connection cannot serve this system.
    virtual void prepareConnection(QSqlDatabase &db) const = 0;

    // Statements that keep per-trip seat counts current inside the engine.
    virtual QStringList countTriggers() const = 0;

    // A fast forward-only reader for long results, or nullptr where the engine's Qt
    // driver is the reader. `sql` has positional markers; `values` bind in order.
    virtual std::unique_ptr<RowCursor> openCursor(QSqlDatabase &db, const QString &sql,
                                                  const QVariantList &values) const;

    // Whether results may be read row by row from the engine. Only where another
    // statement can run while one is being read: the system reads a list and runs a
    // statement per row.
    virtual bool forwardOnlyResults() const = 0;

    virtual QString beginTransaction() const { return QStringLiteral("BEGIN"); }

    // True when a table of this name exists in the connected database.
    virtual QString tableExistsQuery() const = 0; // binds :Имя

    static std::unique_ptr<Dialect> sqlite();
    static std::unique_ptr<Dialect> postgres();
};
