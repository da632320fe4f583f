/*
 * Runs SQLite statements through the sqlite3 C API on the connection that Qt's driver already
 * opened. openSqliteCursor takes the raw handle out of the QSqlDatabase and prepares exactly one
 * statement. The cursor binds values as Qt's driver would and steps once straight away, so an
 * engine error is thrown while the cursor is being built. next() then hands out that first row
 * before stepping further. rerun() resets the same prepared statement and binds it again. Every
 * failure throws DbError, whose kind sqliteErrorKind derives from the extended error code.
 */
#include "sqlitecursor.h"

#include "dberror.h"
#include "rowcursor.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTime>
#include <QUuid>
#include <sqlite3.h>

namespace {

QString sqliteError(sqlite3 *h)
{
    // sqlite3_errmsg16 reports the connection's most recent error, so this must run before any
    // other call on h replaces that message.
    return QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(h)));
}

// The same Null test as Qt's drivers: a null QString, date or byte array binds Null.
bool isNullValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    // For a variant that is not null itself, emptiness depends on its type: QString() binds Null
    // while an empty but non-null QString("") binds empty text.
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime *>(v.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate *>(v.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime *>(v.constData())->isNull();
    case QMetaType::QUuid:
        return static_cast<const QUuid *>(v.constData())->isNull();
    default:
        return false;
    }
}

// Binds as Qt's SQLite driver does, so a value is stored in the same form whichever
// way the statement runs (date-times as ISO text with milliseconds).
int bindSqlite(sqlite3_stmt *st, int i, const QVariant &v)
{
    if (isNullValue(v))
        return sqlite3_bind_null(st, i);
    auto text = [&](const QString &s) {
        // The length is in bytes: two per QChar, so a 5-character string passes 10.
        // SQLITE_TRANSIENT makes SQLite copy the text, because s is a temporary.
        return sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    };
    switch (v.metaType().id()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    // Bool is stored as the integer 0 or 1.
    case QMetaType::Bool:
        return sqlite3_bind_int(st, i, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(st, i, v.toDouble());
    // UInt goes to int64 because values above INT_MAX do not fit sqlite3_bind_int.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::QDateTime:
        return text(v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return text(v.toTime().toString(u"hh:mm:ss.zzz"));
    default:
        return text(v.toString());
    }
}

struct Finalize
{
    // Deleter for m_owner, so that leaving scope finalizes the statement.
    void operator()(sqlite3_stmt *st) const { sqlite3_finalize(st); }
};

class SqliteCursor final : public RowCursor
{
public:
    // Whatever fails here, the statement is finalized (m_owner), so the connection
    // can still be closed.
    SqliteCursor(sqlite3 *h, const QString &sql, const QVariantList &values) : m_h(h)
    {
        const void *tail = nullptr;
        const int prepared =
            sqlite3_prepare16_v2(h, sql.utf16(), int(sql.size() * sizeof(QChar)), &m_st, &tail);
        // m_owner takes the statement before any check, so a throw from this constructor still
        // finalizes it through the member's destructor.
        m_owner.reset(m_st);
        if (prepared != SQLITE_OK)
            fail();
        // tail points just past the first statement. Any non-blank text after it would be a second
        // statement that would never run, so it is refused.
        const auto *end = reinterpret_cast<const QChar *>(sql.utf16() + sql.size());
        if (tail && !QStringView(static_cast<const QChar *>(tail), end).trimmed().isEmpty())
            throw DbError(QStringLiteral("Unable to execute multiple statements at a time"));
        run(values);
    }

    bool rerun(const QVariantList &values) override
    {
        sqlite3_reset(m_st); // its code repeats the last run's error, already reported
        // Binds the new values over the old ones and steps the first row, which refreshes the row
        // flags, the change count and the inserted ID.
        run(values);
        return true;
    }

    qint64 insertedId() const override { return m_insertedId; }

    bool next() override
    {
        // The row that run() already stepped is handed out first, without stepping again.
        if (m_rowPending) {
            m_rowPending = false;
            return true;
        }
        if (m_done)
            return false;
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        // Set before fail(), so that after an error the next call returns false instead of
        // stepping again.
        m_done = true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }

    int column(const QString &name) const override
    {
        const int n = sqlite3_column_count(m_st);
        for (int i = 0; i < n; ++i) {
            const auto *c = static_cast<const char16_t *>(sqlite3_column_name16(m_st, i));
            if (c && name.compare(QStringView(c), Qt::CaseInsensitive) == 0)
                return i;
        }
        // SQLite names result columns by their bare name or alias, so a qualified "t.Name" is
        // retried as "Name". A longer name loses one prefix per recursion: "a.b.c" tries "b.c",
        // then "c".
        const qsizetype dot = name.indexOf(u'.');
        return dot < 0 ? -1 : column(name.mid(dot + 1));
    }

    QVariant value(int column) const override
    {
        // The types Qt's SQLite driver gives after exec().
        switch (sqlite3_column_type(m_st, column)) {
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(m_st, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_st, column);
        // Null comes back as a null QVariant of type QString, as the driver gives it.
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB: {
            const void *b = sqlite3_column_blob(m_st, column);
            return QByteArray(static_cast<const char *>(b), sqlite3_column_bytes(m_st, column));
        }
        default: {
            const auto *t = static_cast<const char16_t *>(sqlite3_column_text16(m_st, column));
            // sqlite3_column_bytes16 counts bytes, so halving it gives the number of UTF-16 units.
            return QString::fromUtf16(t, sqlite3_column_bytes16(m_st, column) / 2);
        }
        }
    }

    // SQLite converts the cell itself: Null gives 0, and text or float is converted to an integer.
    int integerAt(int column) const override { return sqlite3_column_int(m_st, column); }

    bool textAt(int column, QByteArrayView *utf8) const override
    {
        // Text first, then its length: SQLite's documented order for a valid length.
        // Null gives no text; a number is given as its text, as a text column may hold one.
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_st, column));
        if (!t)
            return false;
        *utf8 = QByteArrayView(t, sqlite3_column_bytes(m_st, column));
        return true;
    }

    int rowsAffected() const override { return m_changes; }

private:
    void run(const QVariantList &values)
    {
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (bindSqlite(m_st, int(i) + 1, values.at(i)) != SQLITE_OK)
                fail();
        }
        // Step once now, as exec() does: an engine error belongs to the statement, not
        // to the first read.
        const int rc = sqlite3_step(m_st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail();
        m_rowPending = rc == SQLITE_ROW;
        m_done = !m_rowPending;
        // sqlite3_changes and sqlite3_last_insert_rowid both describe the whole connection, so
        // they are read right after this statement's step, before another statement can change
        // them.
        m_changes = sqlite3_changes(m_h);
        m_insertedId = sqlite3_last_insert_rowid(m_h);
    }

    [[noreturn]] void fail() const
    {
        throw DbError(sqliteError(m_h), sqliteErrorKind(sqlite3_extended_errcode(m_h)));
    }

    sqlite3 *m_h = nullptr;
    sqlite3_stmt *m_st = nullptr;
    std::unique_ptr<sqlite3_stmt, Finalize> m_owner;
    bool m_rowPending = false;
    bool m_done = false;
    int m_changes = 0;
    qint64 m_insertedId = 0;
};

} // namespace

sqlite3 *sqliteHandle(QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // Only a driver whose handle is declared as "sqlite3*" can be read below; any other driver
    // yields nullptr.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant holds a sqlite3 pointer, so its data is read as a pointer to that pointer.
    return *static_cast<sqlite3 *const *>(handle.constData());
}

std::unique_ptr<RowCursor> openSqliteCursor(QSqlDatabase &db, const QString &sql,
                                            const QVariantList &values)
{
    sqlite3 *h = sqliteHandle(db);
    if (!h)
        throw DbError(QStringLiteral("Соединение SQLite не открыто."));
    return std::make_unique<SqliteCursor>(h, sql, values);
}

DbError::Kind sqliteErrorKind(int code)
{
    // Unique and primary-key failures are extended codes, so they are checked in full first. The
    // other codes are matched on their primary part, the low byte, so any extended form of
    // SQLITE_BUSY also counts as Busy.
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
        return DbError::UniqueViolation;
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError::Busy;
    case SQLITE_INTERRUPT:
        return DbError::Timeout;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return DbError::ConnectionLost;
    default:
        return DbError::Other;
    }
}
