/*
 * Reads and writes the Клиенты table. A name is matched without regard to case through
 * RefData::sameText, so find, the duplicate check in save, and remove treat "Иванов" and "иванов"
 * alike. save trims the fields, checks the name and, for a new client, whether the name is taken,
 * then inserts or updates by ID.
 */
#include "clients.h"

#include "common/docnum.h"
#include "db/database.h"
#include "db/statement.h"
#include "refdata.h"

namespace Clients {

namespace {

QString byName(Database &db)
{
    return RefData::sameText(db, QStringLiteral("Клиент"), QStringLiteral(":Клиент"));
}

} // namespace

QStringList names(Database &db)
{
    Statement q(db, QStringLiteral("SELECT Клиент FROM Клиенты"));
    q.exec();
    return RefData::sorted(RefData::column(q, QStringLiteral("Клиент")));
}

std::optional<Client> find(Database &db, const QString &name)
{
    // Several rows can match a name; ORDER BY ID returns the one with the lowest ID.
    Statement q(db, QStringLiteral("SELECT * FROM Клиенты WHERE %1 ORDER BY ID").arg(byName(db)));
    q.bind(QStringLiteral("Клиент"), name).exec();
    if (!q.next())
        return std::nullopt;
    return Client{q.integer(QStringLiteral("ID")),  q.text(QStringLiteral("Клиент")),
                  q.text(QStringLiteral("Телефон")), q.text(QStringLiteral("DR")),
                  q.text(QStringLiteral("DOC")),     q.text(QStringLiteral("DocNum")),
                  q.text(QStringLiteral("Дополнительно"))};
}

QString save(Database &db, Client &c)
{
    // Cut to the column width before the empty check, so a name made only of characters past
    // TextLength cannot slip through. memo is not cut.
    c.name = c.name.left(TextLength);
    c.phone = c.phone.left(TextLength);
    c.birth = c.birth.left(TextLength);
    c.docKind = c.docKind.left(TextLength);
    if (c.docNum.isEmpty())
        c.docNum = DocNum::empty();
    if (c.name.isEmpty())
        return QStringLiteral("Не заполнено поле ФИО.");
    const bool create = c.id == 0;
    // The transaction covers the duplicate check and the insert. commit is reached only after the
    // write succeeds.
    Database::Transaction tx(db);
    // Only a new client is checked, so an update may give a client a name another client already
    // has.
    if (create && find(db, c.name))
        return QStringLiteral("Клиент с данными ФИО уже существует.");
    Statement q(db, create ? QStringLiteral("INSERT INTO Клиенты (Клиент, Телефон, Дополнительно, "
                                            "DR, DOC, DocNum) VALUES (:Клиент, :Телефон, "
                                            ":Дополнительно, :DR, :DOC, :DocNum) RETURNING ID")
                           : QStringLiteral("UPDATE Клиенты SET Клиент = :Клиент, Телефон = :Телефон, "
                                            "Дополнительно = :Дополнительно, DR = :DR, DOC = :DOC, "
                                            "DocNum = :DocNum WHERE ID = :ID"));
    q.bind(QStringLiteral("Клиент"), c.name)
        .bind(QStringLiteral("Телефон"), RefData::text(c.phone))
        .bind(QStringLiteral("Дополнительно"), RefData::text(c.memo))
        .bind(QStringLiteral("DR"), RefData::text(c.birth))
        .bind(QStringLiteral("DOC"), RefData::text(c.docKind))
        .bind(QStringLiteral("DocNum"), c.docNum);
    if (create)
        c.id = RefData::insertReturningId(q);
    else
        q.bind(QStringLiteral("ID"), c.id).exec();
    tx.commit();
    return {};
}

int remove(Database &db, const QString &name)
{
    Statement q(db, QStringLiteral("DELETE FROM Клиенты WHERE %1").arg(byName(db)));
    q.bind(QStringLiteral("Клиент"), name).exec();
    // Every client whose name matches in any letter case is deleted; the count may be 0 or more
    // than 1.
    return q.rowsAffected();
}

} // namespace Clients
