/*
 * Builds a fresh database for each test on SQLite or PostgreSQL, chosen by ROVANEX_TEST_ENGINE. A
 * process-wide Templates object builds each engine's plain and demo template once, on first
 * request, through Schema::create and, for demo, DemoData::write. Each TestDatabase then copies a
 * template and opens the copy: a file copy into its own temporary folder for SQLite, or CREATE
 * DATABASE … TEMPLATE on the server for PostgreSQL. Server templates are dropped by a post routine
 * registered on the first call to templates(), and each test's server database is dropped in its
 * destructor after its own connection is closed.
 */
#include "testdatabase.h"

#include "db/dberror.h"
#include "db/demodata.h"
#include "db/schema.h"
#include "db/statement.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

namespace {

// Empty when the variable is unset; unavailableReason turns that into a skip for PostgreSQL runs.
QString pgUri() { return qEnvironmentVariable("ROVANEX_TEST_PG_URI"); }

QString withDatabase(const QString &uri, const QString &name)
{
    QUrl url(uri);
    // Only the path is replaced, so user, host, port and query stay as given: a URI ending in
    // /postgres with name rovanex_t_ab ends in /rovanex_t_ab.
    url.setPath(u'/' + name);
    return url.toString();
}

// Runs maintenance statements (CREATE/DROP DATABASE) on the server's own database.
void pgAdmin(const QString &sql)
{
    // A new connection per statement, to the database the URI itself names rather than any test
    // database; PostgreSQL refuses to drop a database while the session is connected to it, and
    // the connection ends with this function.
    auto admin = Database::openForCreation(pgUri());
    admin->execRaw(sql);
}

// Building the schema hashes the admin password (slow on purpose), so each engine
// gets one template per test process and every test copies it.
struct Templates
{
    // Holds the SQLite template files; the folder goes away with the static object at process
    // exit.
    QTemporaryDir dir;
    // Each name stays empty until its template is built, so emptiness is the "not built yet" test
    // below.
    QString sqlitePlain, sqliteDemo;
    QString pgPlain, pgDemo;

    QString sqlite(bool demo)
    {
        // A reference, so the assignment below stores the path in the member and later calls skip
        // the build.
        QString &path = demo ? sqliteDemo : sqlitePlain;
        if (path.isEmpty()) {
            path = dir.filePath(demo ? QStringLiteral("demo.db") : QStringLiteral("plain.db"));
            auto db = Database::openForCreation(path);
            Schema::create(*db);
            if (demo)
                DemoData::write(*db);
        }
        return path;
    }

    QString pg(bool demo)
    {
        QString &name = demo ? pgDemo : pgPlain;
        if (name.isEmpty()) {
            // The process id keeps template names apart when several test processes share one
            // server, e.g. rovanex_tpl_4242_demo.
            name = QStringLiteral("rovanex_tpl_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(demo ? QStringLiteral("demo") : QStringLiteral("plain"));
            // Clears a leftover with the same name, which would make the CREATE below fail.
            pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
            // template0 lets the encoding and locale be set whatever the server's default template
            // uses.
            pgAdmin(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LOCALE 'C.UTF-8' "
                                   "TEMPLATE template0")
                        .arg(name));
            auto db = Database::openForCreation(withDatabase(pgUri(), name));
            Schema::create(*db);
            if (demo)
                DemoData::write(*db);
        }
        return name;
    }

    // Runs while the application object still exists (the driver plugins need it).
    void dropServerTemplates()
    {
        // A failed drop is ignored, so the other template is still tried and shutdown goes on.
        for (const QString &name : {pgPlain, pgDemo}) {
            if (!name.isEmpty()) {
                try {
                    pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
                } catch (const DbError &) {
                }
            }
        }
        // Cleared so that a second call drops nothing.
        pgPlain.clear();
        pgDemo.clear();
    }
};

Templates &templates()
{
    // Function-local statics: the object is built on the first call, and the lambda below runs
    // only once, so the cleanup is registered once; Qt runs post routines when the application
    // object is destroyed.
    static Templates t;
    static const bool cleanupRegistered = [] {
        qAddPostRoutine([] { templates().dropServerTemplates(); });
        return true;
    }();
    Q_UNUSED(cleanupRegistered);
    return t;
}

} // namespace

TestDatabase::Engine TestDatabase::engine()
{
    // Any other value, or none, means SQLite.
    return qEnvironmentVariable("ROVANEX_TEST_ENGINE") == QLatin1String("postgres") ? Postgres
                                                                                   : Sqlite;
}

QString TestDatabase::engineName()
{
    return engine() == Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
}

QString TestDatabase::unavailableReason()
{
    // Only PostgreSQL can be unavailable; for SQLite the reason is always empty.
    if (engine() == Postgres && pgUri().isEmpty())
        return QStringLiteral("PostgreSQL tests skipped: ROVANEX_TEST_PG_URI is not set "
                              "(run scripts/test.sh, which starts a throwaway server)");
    return {};
}

TestDatabase::TestDatabase(bool demo)
{
    if (engine() == Sqlite) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_location = m_dir->filePath(QStringLiteral("Rovanex.db"));
        // QFile::copy does not overwrite, and the folder was just created, so the target does not
        // exist yet.
        QFile::copy(templates().sqlite(demo), m_location);
        QFile(m_location).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    } else {
        // The first test that needs a template pays for building it; the rest only copy.
        const QString tpl = templates().pg(demo);
        // A random 16-hex-digit suffix, e.g. rovanex_t_3f2a9c0e1b7d4e55; Id128 has no braces or
        // dashes, so the name needs no quoting.
        m_pgName = QStringLiteral("rovanex_t_")
                   + QUuid::createUuid().toString(QUuid::Id128).left(16);
        pgAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_pgName, tpl));
        m_location = withDatabase(pgUri(), m_pgName);
    }
    // m_location is the file path or the full URI, so openAnother reaches the same database either
    // way.
    m_db = Database::open(m_location);
}

TestDatabase::~TestDatabase()
{
    // Closed first so the drop is not blocked by this connection; FORCE also ends any connections
    // left from openAnother.
    m_db.reset();
    if (!m_pgName.isEmpty()) {
        try {
            pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
        } catch (const DbError &) {
        }
    }
}

std::unique_ptr<Database> TestDatabase::openAnother() const { return Database::open(m_location); }

int lastId(Database &db, const QString &table)
{
    // The table name is put into the text, not bound.
    Statement q(db, QStringLiteral("SELECT max(ID) AS id FROM %1").arg(table));
    q.exec();
    return q.next() ? q.integer(QStringLiteral("id")) : 0;
}
