/*
 * Reads and writes a ticket's three passenger document fields, lists the VIP clients, and copies a
 * client's document fields onto a ticket. Every query binds named parameters through Statement.
 * read maps the DR, DOC and DocNum columns of either table the same way store writes them.
 * AddPassport chains ofClient and store.
 */
#include "documents.h"

#include "db/database.h"
#include "db/statement.h"

namespace Documents {

namespace {

PassengerDocuments read(const Statement &q)
{
    return {q.text(QStringLiteral("DR")), q.text(QStringLiteral("DOC")),
            q.text(QStringLiteral("DocNum"))};
}

} // namespace

PassengerDocuments ofTicket(Database &db, int ticketId)
{
    Statement q(db, QStringLiteral("SELECT DR, DOC, DocNum FROM Билеты WHERE ID = :ID"));
    q.bind(QStringLiteral("ID"), ticketId).exec();
    // A ticket that does not exist gives empty PassengerDocuments rather than an error.
    return q.next() ? read(q) : PassengerDocuments{};
}

void store(Database &db, int ticketId, const PassengerDocuments &docs)
{
    Statement q(db,
                QStringLiteral("UPDATE Билеты SET DR=:DR, DOC=:DOC, DocNum=:DocNum WHERE ID=:ID"));
    q.bind(QStringLiteral("DR"), docs.birth)
        .bind(QStringLiteral("DOC"), docs.document)
        .bind(QStringLiteral("DocNum"), docs.number)
        .bind(QStringLiteral("ID"), ticketId)
        .exec();
}

QList<Client> clients(Database &db)
{
    Statement q(db, QStringLiteral("SELECT Клиент, Телефон FROM Клиенты"));
    q.exec();
    QList<Client> list;
    while (q.next())
        list.append({q.text(QStringLiteral("Клиент")), q.text(QStringLiteral("Телефон"))});
    return list;
}

std::optional<PassengerDocuments> ofClient(Database &db, const QString &name)
{
    // The dialect supplies the name comparison, so case rules are the database's. ORDER BY ID
    // makes the client with the lowest ID win when names repeat.
    Statement q(db, QStringLiteral("SELECT DR, DOC, DocNum FROM Клиенты WHERE %1 ORDER BY ID")
                        .arg(db.dialect().equalsIgnoringCase(QStringLiteral("Клиент"),
                                                             QStringLiteral(":Клиент"))));
    q.bind(QStringLiteral("Клиент"), name).exec();
    if (!q.next())
        return std::nullopt;
    return read(q);
}

std::optional<PassengerDocuments> AddPassport(Database &db, int ticketId, const QString &clientName)
{
    // Any ticket number of 0 or below returns none without touching the database.
    if (ticketId <= 0)
        return std::nullopt;
    const std::optional<PassengerDocuments> docs = ofClient(db, clientName);
    // The ticket is written only when a client was found, and the result says whether it was.
    if (docs)
        store(db, ticketId, *docs);
    return docs;
}

} // namespace Documents
