#pragma once
// VIP clients: regular passengers' particulars, found by name without regard to
// letter case. A new client's name must be free; a renamed one's need not be.

#include <QString>
#include <QStringList>
#include <optional>

class Database;

namespace Clients {

inline constexpr int TextLength = 50; // name, phone, birth, document kind

struct Client
{
    int id = 0; // 0 for a new client
    QString name;
    QString phone;
    QString birth;   // DR: date and place of birth
    QString docKind; // DOC
    QString docNum;  // DocNum, the 15-character stored form
    QString memo;    // Дополнительно
};

// Every client's name, alphabetically.
QStringList names(Database &db);
// The first client of that name.
std::optional<Client> find(Database &db, const QString &name);
// Inserts (id 0; the duplicate check applies) or updates by ID. Returns the refusal
// message, empty when saved.
QString save(Database &db, Client &client);
// Deletes every client of that name.
int remove(Database &db, const QString &name);

} // namespace Clients
