#pragma once
// The one connection of a run. A location is either an SQLite file path or a
// postgresql:// URI; the dialect of the engine is chosen here and nowhere else.

#include "dberror.h"
#include "dialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QList>
#include <QString>
#include <memory>
#include <type_traits>

class Database
{
public:
    // Opens an existing database. Throws DbError with the engine's text.
    static std::unique_ptr<Database> open(const QString &location);
    // Opens a location that may still be empty (a new SQLite file is made by the engine);
    // used only when creating a database.
    static std::unique_ptr<Database> openForCreation(const QString &location);

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    static bool isServerLocation(const QString &location);

    // Closes the connection; a statement run before reopen() fails with the engine's text.
    void close();
    // Closes the connection and opens `location` instead (the engine follows the location).
    // Throws DbError; the Database is then closed.
    void reopen(const QString &location);

    // Grows with every (re)open, so a helper with a connection of its own can follow.
    int openCount() const { return m_openCount; }

    const Dialect &dialect() const { return *m_dialect; }
    QSqlDatabase &connection() { return m_db; }
    QString location() const { return m_location; }
    // The location without a password, for messages and the about box.
    QString displayLocation() const;

    // Runs a statement without parameters (schema, transaction control). Throws DbError.
    void execRaw(const QString &sql);
    bool tableExists(const QString &name);
    bool columnExists(const QString &table, const QString &column);

    // The error for a failed Qt SQL call: the engine's text and its kind. A server
    // connection found broken is marked lost, so the next command opens it again.
    DbError error(const QSqlError &e) const;

    // Before a command's statement: a server connection found lost by an earlier
    // statement is opened again. Throws DbError (ConnectionLost) when that fails.
    void ensureConnected();
    // Grows each time the connection is opened again; statements prepared on an older
    // connection prepare themselves anew.
    int connectionGeneration() const { return m_generation; }

    // Waiting for a lock another workstation holds (SQLite). The observer, when set, is
    // told on the user interface thread every few milliseconds while a statement waits,
    // so a window can show that the program is working; it must not touch the database.
    class WaitObserver
    {
    public:
        virtual ~WaitObserver() = default;
        virtual void waiting(qint64 elapsedMs) = 0;
    };
    static void setWaitObserver(WaitObserver *observer);
    // How long a statement waits for another workstation's lock before it gives up with
    // DbError::Busy (milliseconds; 10 s unless set).
    static void setLockWaitLimit(int ms);

    // Transactions nest: the outermost begin() starts a transaction (on SQLite with
    // BEGIN IMMEDIATE, so a writer holds the file's write lock from its first statement);
    // an inner begin() sets a savepoint. An inner commit() releases its savepoint and
    // an inner rollback() undoes only the inner part; nothing is committed until the
    // outermost commit(). The same on both engines.
    void begin();
    void commit();
    void rollback() noexcept;
    int transactionDepth() const { return m_depth; }

    // Rolls back unless committed: a write that fails halfway leaves nothing behind.
    class Transaction
    {
    public:
        explicit Transaction(Database &db) : m_db(db) { m_db.begin(); }
        ~Transaction()
        {
            if (!m_done)
                m_db.rollback();
        }
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        void commit()
        {
            m_db.commit();
            m_done = true;
        }

    private:
        Database &m_db;
        bool m_done = false;
    };

    // Runs `work` in a transaction and commits. When the engine picks this transaction
    // to lose a deadlock or a serialization conflict, everything is rolled back and
    // `work` runs again from the start, a few times after short waits; only when the
    // tries run out does the DbError reach the caller. `work` must therefore keep its
    // results in variables it sets afresh on each run. Inside an outer transaction it
    // runs once in a savepoint: the outermost transaction owns the retry.
    // Returns what `work` returns.
    template <class F>
    auto runTransaction(F &&work) -> decltype(work())
    {
        for (int attempt = 1;; ++attempt) {
            try {
                Transaction tx(*this);
                if constexpr (std::is_void_v<decltype(work())>) {
                    work();
                    tx.commit();
                    return;
                } else {
                    auto result = work();
                    tx.commit();
                    return result;
                }
            } catch (const DbError &e) {
                if (m_depth > 0 || e.kind() != DbError::Deadlock || attempt >= kTransactionAttempts)
                    throw;
            }
            waitBeforeRetry(attempt);
        }
    }

    // The next value of a Константы counter ('НомерБилета', 'Рейс'): the stored number
    // plus one, taken and written in one statement, so two workstations never get the
    // same value. Throws DbError when the row is missing, its text is not a whole
    // number, or the next value would not fit; the stored value then stays as it is.
    qint64 nextCounter(const QString &key);

    // "Check that the seat is free, then write": call inside a transaction before the
    // check. The trip rows are locked in ascending ID order until the transaction ends,
    // so another workstation's sale on these trips waits for this one. (PostgreSQL locks
    // the rows; on SQLite the write transaction already excludes every other writer.)
    // The unique index on Билеты (Рейс_ID, Место) stays the last guard either way.
    void lockTrips(QList<int> tripIds);

    // After rows were written with explicit IDs (copied from elsewhere), moves the
    // table's key counter past them so that the next ordinary insert gets a new ID.
    void advanceIdentity(const QString &table);

private:
    Database(const QString &location, std::unique_ptr<Dialect> dialect);
    void connect();
    static void waitBeforeRetry(int attempt);
    static constexpr int kTransactionAttempts = 5;

    QString m_location;
    QString m_connectionName;
    std::unique_ptr<Dialect> m_dialect;
    QSqlDatabase m_db;
    int m_openCount = 0;
    int m_depth = 0; // open transaction levels: 1 the transaction, more for savepoints
    mutable bool m_lost = false; // a server connection found broken
    int m_generation = 0;
    qint64 m_busySince = 0; // when the current lock wait began (ms since the epoch)
    static int busyHandler(void *self, int count);
};
