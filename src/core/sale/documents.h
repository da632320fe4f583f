#pragma once
// The passenger's document data of a ticket, typed in the document dialog or copied
// from a VIP client. Names are compared under the database's case rules, so the
// client a cashier picks is found whatever its letters or quotes.

#include "tickettext.h"

#include <QList>
#include <QString>
#include <optional>

class Database;

namespace Documents {

struct Client
{
    QString name;
    QString phone;
};

PassengerDocuments ofTicket(Database &db, int ticketId);
void store(Database &db, int ticketId, const PassengerDocuments &docs);

// The VIP clients in the order the database returns them.
QList<Client> clients(Database &db);
// The first client of that name; none when no client has it.
std::optional<PassengerDocuments> ofClient(Database &db, const QString &name);

// AddPassport: the client's documents into the ticket. Nothing is written for
// ticket 0 or a client that is gone; returns what was written.
std::optional<PassengerDocuments> AddPassport(Database &db, int ticketId, const QString &clientName);

} // namespace Documents
