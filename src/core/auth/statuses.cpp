/*
 * Reads and changes the Статусы table and each status's rows in Полномочия. create() and rename()
 * cut the name to kMaxName, refuse an empty result, then check uniqueness through nameTaken()
 * inside the same transaction that writes, so the check and the write see the same data; each
 * reports through a NameResult. read() and save() work on the permission rows of one status:
 * read() returns what is stored, save() writes one row per key of Permissions::keys().
 */
#include "statuses.h"

#include "db/collation.h"
#include "db/database.h"
#include "db/statement.h"
#include "permissions.h"

namespace Statuses {

namespace {

// Another status (not `exceptId`) whose name equals `name`, letter case aside.
bool nameTaken(Database &db, const QString &name, int exceptId)
{
    // The case-insensitive comparison comes from the database's dialect, so the SQL text depends
    // on the database in use; an exceptId that matches no ID leaves every status in the check.
    Statement q(db, QStringLiteral("SELECT ID FROM Статусы WHERE ")
                        + db.dialect().equalsIgnoringCase(QStringLiteral("Название"),
                                                          QStringLiteral(":Название"))
                        + QStringLiteral(" AND ID <> :ID"));
    q.bind(QStringLiteral("Название"), name).bind(QStringLiteral("ID"), exceptId).exec();
    return q.next();
}

} // namespace

QString NameResult::message() const
{
    return outcome == Duplicate ? QStringLiteral("Статус с данным названием уже существует!")
                                : QString();
}

std::vector<Entry> inDatabaseOrder(Database &db)
{
    Statement q(db, QStringLiteral("SELECT ID, Название FROM Статусы ORDER BY ID"));
    q.exec();
    std::vector<Entry> statuses;
    while (q.next())
        statuses.push_back({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("Название"))});
    return statuses;
}

std::vector<Entry> list(Database &db)
{
    std::vector<Entry> statuses = inDatabaseOrder(db);
    Collation::sortByName(statuses, [](const Entry &e) { return e.name; });
    return statuses;
}

NameResult create(Database &db, const QString &name)
{
    NameResult r;
    // Cutting first means a 60-character name is both compared and stored as its first 50
    // characters.
    r.name = name.left(kMaxName);
    if (r.name.isEmpty()) {
        r.outcome = NameResult::Empty;
        return r;
    }
    Database::Transaction tx(db);
    if (nameTaken(db, r.name, 0)) {
        r.outcome = NameResult::Duplicate;
        return r;
    }
    {
        // Finished before the commit: a result still being read would hold the transaction.
        Statement insert(db, QStringLiteral("INSERT INTO Статусы (Название) VALUES (:Название) RETURNING ID"));
        insert.bind(QStringLiteral("Название"), r.name).exec();
        // r.id stays 0 when the insert returns no row.
        r.id = insert.next() ? insert.integer(QStringLiteral("ID")) : 0;
    }
    tx.commit();
    return r;
}

NameResult rename(Database &db, int id, const QString &newName)
{
    NameResult r;
    r.id = id;
    r.name = newName.left(kMaxName);
    if (r.name.isEmpty()) {
        r.outcome = NameResult::Empty;
        return r;
    }
    Database::Transaction tx(db);
    Statement current(db, QStringLiteral("SELECT Название FROM Статусы WHERE ID = :ID"));
    current.bind(QStringLiteral("ID"), id).exec();
    // The comparison is exact: renaming "Кассир" to "Кассир" gives Unchanged, while "кассир" goes
    // on to the duplicate check.
    if (current.next() && current.text(QStringLiteral("Название")) == r.name) {
        r.outcome = NameResult::Unchanged;
        return r;
    }
    // The status itself counts too: a change of letter case alone is refused as well.
    if (nameTaken(db, r.name, 0)) {
        r.outcome = NameResult::Duplicate;
        return r;
    }
    Statement update(db, QStringLiteral("UPDATE Статусы SET Название=:Название WHERE ID=:ID"));
    update.bind(QStringLiteral("Название"), r.name).bind(QStringLiteral("ID"), id).exec();
    tx.commit();
    return r;
}

void remove(Database &db, int id)
{
    Database::Transaction tx(db);
    // Both deletes run in one transaction and commit together; users whose Статус_ID is this ID
    // are not touched.
    Statement status(db, QStringLiteral("DELETE FROM Статусы WHERE ID = :ID"));
    status.bind(QStringLiteral("ID"), id).exec();
    Statement rights(db, QStringLiteral("DELETE FROM Полномочия WHERE Status_ID = :ID"));
    rights.bind(QStringLiteral("ID"), id).exec();
    tx.commit();
}

Matrix read(Database &db, int id)
{
    Statement q(db, QStringLiteral("SELECT Поле, Чтение, Изменение FROM Полномочия "
                                   "WHERE Status_ID = :Status_ID ORDER BY ID"));
    q.bind(QStringLiteral("Status_ID"), id).exec();
    Matrix m;
    while (q.next()) {
        // Set on any row, so a status whose rows all say false still counts as existing.
        m.existing = true;
        // Rows come in ID order and insert() replaces an earlier entry, so for a repeated key the
        // row with the highest ID wins.
        m.keys.insert(q.text(QStringLiteral("Поле")),
                      {q.boolean(QStringLiteral("Чтение")), q.boolean(QStringLiteral("Изменение"))});
    }
    return m;
}

bool save(Database &db, int id, const QHash<QString, bool> &boxes)
{
    bool any = false;
    // Only the boxes of known keys count: a ticked entry for a key outside the table does not
    // allow the save, and a key absent from boxes counts as unticked.
    for (const PermissionKey &k : Permissions::keys())
        any = any || boxes.value(k.key);
    if (!any)
        return false;
    Database::Transaction tx(db);
    Statement update(db, QStringLiteral("UPDATE Полномочия SET Изменение=:Изменение "
                                        "WHERE Status_ID=:Status_ID AND Поле=:Поле"));
    Statement insert(db, QStringLiteral("INSERT INTO Полномочия (Status_ID, Поле, Изменение) "
                                        "VALUES (:Status_ID, :Поле, :Изменение)"));
    // Every key is written, ticked or not, so after a save the status has a row for each key of
    // the table; the two statements are prepared once and rebound for each key.
    for (const PermissionKey &k : Permissions::keys()) {
        const bool box = boxes.value(k.key);
        update.bind(QStringLiteral("Изменение"), box)
            .bind(QStringLiteral("Status_ID"), id)
            .bind(QStringLiteral("Поле"), k.key)
            .exec();
        // No row was updated, meaning the status has no row for this key yet, so one is inserted
        // instead.
        if (update.rowsAffected() > 0)
            continue;
        insert.bind(QStringLiteral("Status_ID"), id)
            .bind(QStringLiteral("Поле"), k.key)
            .bind(QStringLiteral("Изменение"), box)
            .exec();
    }
    tx.commit();
    return true;
}

} // namespace Statuses
