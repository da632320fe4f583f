#pragma once
// A statement in the system's own words: named parameters such as :Покупатель or
// :N_Пасад_Билет stay in the text and are bound by name. Qt's placeholder parser
// accepts ASCII names only, so the text is rewritten to positional markers before
// prepare (quoted text, comments and :: casts are left alone).

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class Database;
class RowCursor;

class Statement
{
public:
    struct Rewritten
    {
        QString sql;       // with ? markers
        QStringList names; // parameter name per marker, in order (a name may repeat)
    };
    static Rewritten rewrite(const QString &sql);

    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds a value to every occurrence of :name. A null QVariant binds Null.
    // Dates are stored in one form per engine whatever type is bound: a QDate as the
    // start of its day, and a QDateTime in any time zone form (UTC, an offset, local) as the
    // same moment in local time. So a day bound as QDate and the same midnight bound as
    // QDateTime are equal in the database, and every reader sees local time. (Compare
    // days with Dialect::sameDay or dateOf: `date(col) = :d` does not match on SQLite,
    // where :d is now a date-time.) A QTime is bound as by bindTime().
    Statement &bind(const QString &name, const QVariant &value);
    // A time of day (a timetable's departure) for a date-time column. It is stored on
    // a fixed date, 2000-01-01, so that it reads back exactly on every engine; readers
    // use only the time of day (time(), Dialect::timeOfDayOf).
    Statement &bindTime(const QString &name, const QTime &t);
    // Runs the statement; throws DbError with the engine's text. May be called again
    // after new binds (the statement stays prepared).
    Statement &exec();

    // Runs through the engine's own interface where the dialect offers one (SQLite): a
    // cell is converted only when it is read, so the typed readers below need no
    // QVariant at all; values are bound without the Qt driver's bookkeeping; and the
    // statement stays prepared for the next run. For long results (the trip list) and
    // for a write run many times over (the tickets of a save). Other engines simply run
    // exec(). value() and the named readers give the same values as after exec().
    Statement &execDirect();

    bool next();
    // Null and text that is not a number read as 0.
    int integerAt(int column) const;
    // The cell's text as UTF-8; false for Null, numbers and a server engine's
    // date-time values. The bytes stay valid until the next call to next().
    bool textAt(int column, QByteArrayView *utf8) const;
    // Column index by name or alias, ignoring letter case; -1 when absent.
    int column(const QString &name) const;
    QVariant value(int column) const;
    QVariant value(const QString &name) const;
    // Null reads as empty text, 0, false or an invalid date-time.
    QString text(const QString &name) const;
    int integer(const QString &name) const;
    double number(const QString &name) const;
    bool boolean(const QString &name) const;
    QDateTime dateTime(const QString &name) const;
    // The local time of day of a stored moment; invalid for Null.
    QTime time(const QString &name) const;
    int rowsAffected() const;
    // The ID of the row this INSERT wrote: its RETURNING row where the text has
    // Dialect::returningId(), else the engine's own record of it. Throws DbError when
    // there is neither.
    qint64 insertedId();

private:
    // The value bound to the marker'th ? of the rewritten text; throws when unbound.
    const QVariant &boundValue(qsizetype marker) const;

    Database &m_db;
    QString m_text;
    Rewritten m_rewritten;
    QHash<QString, int> m_slotOf;               // parameter name to its slot
    std::vector<int> m_markerSlot;              // the slot of each ? in the text
    std::vector<std::optional<QVariant>> m_slots; // the bound values; empty until bound
    QSqlQuery m_query;
    int m_generation = 0; // the connection's generation the query belongs to
    bool m_prepared = false;
    std::unique_ptr<RowCursor> m_cursor; // after execDirect() where the engine has one
    int m_cursorGeneration = 0;          // the connection's generation m_cursor belongs to
    mutable std::vector<QByteArray> m_utf8; // textAt() on other engines
};

// Reads a stored date-time, whichever form the engine returns it in.
QDateTime toDateTime(const QVariant &v);
// The date on which bindTime() stores a time of day.
QDate timeOfDayDate();
