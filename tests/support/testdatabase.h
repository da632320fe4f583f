#pragma once
// A fresh database for every test, made by the same schema code as the program.
// ROVANEX_TEST_ENGINE=postgres selects the throwaway server named by
// ROVANEX_TEST_PG_URI (started by the test command); without it the test is skipped
// with a visible message.

#include "db/database.h"

#include <QTemporaryDir>
#include <memory>

class TestDatabase
{
public:
    enum Engine { Sqlite, Postgres };
    static Engine engine();
    static QString engineName();
    // Why PostgreSQL tests cannot run here, or empty when they can.
    static QString unavailableReason();

    // Schema and first rows; with demo, the demonstration rows too.
    explicit TestDatabase(bool demo = false);
    ~TestDatabase();

    Database &db() { return *m_db; }
    QString location() const { return m_location; }
    // A second connection to the same database, as another workstation would open.
    std::unique_ptr<Database> openAnother() const;

private:
    QString m_location;
    QString m_pgName;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

// The newest row's ID in a table (the engine assigns IDs in increasing order).
int lastId(Database &db, const QString &table);

// Use at the start of a test (or initTestCase) that needs the engine.
#define REQUIRE_TEST_DATABASE()                                                                    \
    do {                                                                                           \
        if (!TestDatabase::unavailableReason().isEmpty())                                          \
            QSKIP(qPrintable(TestDatabase::unavailableReason()));                                  \
    } while (false)
