#pragma once
// The one connection of a run. A location is either an SQLite file path or a
// postgresql:// URI; the dialect of the engine is chosen here and nowhere else.

#include "dialect.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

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

    const Dialect &dialect() const { return *m_dialect; }
    QSqlDatabase &connection() { return m_db; }
    QString location() const { return m_location; }
    // The location without a password, for messages and the about box.
    QString displayLocation() const;

    // Runs a statement without parameters (schema, transaction control). Throws DbError.
    void execRaw(const QString &sql);
    bool tableExists(const QString &name);

    void begin();
    void commit();
    void rollback() noexcept;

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
        void commit()
        {
            m_db.commit();
            m_done = true;
        }

    private:
        Database &m_db;
        bool m_done = false;
    };

private:
    Database(const QString &location, std::unique_ptr<Dialect> dialect);
    void connect();

    QString m_location;
    QString m_connectionName;
    std::unique_ptr<Dialect> m_dialect;
    QSqlDatabase m_db;
};
