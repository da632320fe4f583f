/*
 * Lists, reads, saves and deletes rows of Пользователи, and turns a save's outcome into the
 * message shown to the operator. save() checks the record in a fixed order (empty fields, then
 * status), hashes any new password through Password::hash(), and only then opens a transaction for
 * the duplicate check and the insert, or for the update by ID. read() never fills the password, so
 * a Record read and saved back without one keeps the stored hash.
 */
#include "users.h"

#include "db/collation.h"
#include "db/database.h"
#include "db/statement.h"
#include "password.h"

namespace Users {

QString SaveResult::message() const
{
    switch (outcome) {
    case EmptyFields:
        return QStringLiteral("Все поля должны быть заполнены.");
    case NoStatus:
        return QStringLiteral("Выберите статус пользователя: без статуса пользователю были бы "
                              "доступны все команды.");
    case Duplicate:
        return QStringLiteral("Такой пользователь уже существует.");
    case Missing:
        return QStringLiteral("Пользователь не найден: его удалили с другого рабочего места. "
                              "Закройте окно и обновите список.");
    case Saved:
        break;
    }
    return {};
}

std::vector<Entry> list(Database &db)
{
    Statement q(db, QStringLiteral("SELECT ID, ФИО FROM Пользователи ORDER BY ID"));
    q.exec();
    std::vector<Entry> users;
    while (q.next())
        users.push_back({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("ФИО"))});
    // The query's ID order only feeds the sort; the final order is by full name.
    Collation::sortByName(users, [](const Entry &e) { return e.fullName; });
    return users;
}

std::optional<Record> read(Database &db, int id)
{
    Statement q(db, QStringLiteral("SELECT ID, ФИО, Логин, Статус_ID FROM Пользователи WHERE ID = :ID"));
    q.bind(QStringLiteral("ID"), id).exec();
    if (!q.next())
        return std::nullopt;
    Record r;
    r.id = q.integer(QStringLiteral("ID"));
    r.fullName = q.text(QStringLiteral("ФИО"));
    r.login = q.text(QStringLiteral("Логин"));
    r.statusId = q.integer(QStringLiteral("Статус_ID"));
    return r;
}

SaveResult save(Database &db, const Record &record)
{
    SaveResult r;
    const QString fullName = record.fullName.left(kMaxLength);
    const QString login = record.login.left(kMaxLength);
    // Checked on the cut values: a password that is given must not be empty, and a new user (id 0)
    // must be given one.
    if (fullName.isEmpty() || login.isEmpty()
        || (record.password && record.password->isEmpty())
        || (record.id == 0 && !record.password)) {
        r.outcome = SaveResult::EmptyFields;
        return r;
    }
    // Any non-positive ID counts as no status chosen; this is checked only once all fields are
    // filled.
    if (record.statusId <= 0) {
        r.outcome = SaveResult::NoStatus;
        return r;
    }
    const Dialect &d = db.dialect();
    // Hashing is slow on purpose: done before the transaction takes the write lock.
    const QString hash = record.password ? Password::hash(record.password->left(kMaxLength))
                                         : QString();
    Database::Transaction tx(db);
    if (record.id == 0) {
        // Either match refuses: a new user "Иванов И.И." is a duplicate of an existing "иванов
        // и.и." even with a different login.
        Statement same(db, QStringLiteral("SELECT ID FROM Пользователи WHERE ")
                               + d.equalsIgnoringCase(QStringLiteral("Логин"), QStringLiteral(":Логин"))
                               + QStringLiteral(" OR ")
                               + d.equalsIgnoringCase(QStringLiteral("ФИО"), QStringLiteral(":ФИО")));
        same.bind(QStringLiteral("Логин"), login).bind(QStringLiteral("ФИО"), fullName).exec();
        if (same.next()) {
            r.outcome = SaveResult::Duplicate;
            return r;
        }
        {
            // Finished before the commit: a result still being read would hold the transaction.
            Statement insert(db, QStringLiteral("INSERT INTO Пользователи (ФИО, Логин, Пароль, Статус_ID) "
                                                "VALUES (:ФИО, :Логин, :Пароль, :Статус_ID) RETURNING ID"));
            insert.bind(QStringLiteral("ФИО"), fullName)
                .bind(QStringLiteral("Логин"), login)
                .bind(QStringLiteral("Пароль"), hash)
                .bind(QStringLiteral("Статус_ID"), record.statusId)
                .exec();
            // r.id stays 0 if the insert returns no row.
            r.id = insert.next() ? insert.integer(QStringLiteral("ID")) : 0;
        }
    } else {
        // Логин is never in the SET list, so an edit keeps the stored login whatever record.login
        // holds; the login is still checked for emptiness above.
        Statement update(db, record.password
                                 ? QStringLiteral("UPDATE Пользователи SET ФИО=:ФИО, Пароль=:Пароль, "
                                                  "Статус_ID=:Статус_ID WHERE ID=:ID")
                                 : QStringLiteral("UPDATE Пользователи SET ФИО=:ФИО, "
                                                  "Статус_ID=:Статус_ID WHERE ID=:ID"));
        update.bind(QStringLiteral("ФИО"), fullName)
            .bind(QStringLiteral("Статус_ID"), record.statusId)
            .bind(QStringLiteral("ID"), record.id);
        if (record.password)
            update.bind(QStringLiteral("Пароль"), hash);
        update.exec();
        // No row has that ID: the method returns Missing without committing.
        if (update.rowsAffected() == 0) {
            r.outcome = SaveResult::Missing;
            return r;
        }
        r.id = record.id;
    }
    tx.commit();
    return r;
}

void remove(Database &db, int id)
{
    // A single delete with no transaction; no other table is changed here.
    Statement q(db, QStringLiteral("DELETE FROM Пользователи WHERE ID = :ID"));
    q.bind(QStringLiteral("ID"), id).exec();
}

} // namespace Users
