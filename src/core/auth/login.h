#pragma once
// The login check. Expected refusals are results, not exceptions.

#include <QString>

class Database;

struct SignedInUser
{
    int id = 0;
    QString name;     // ФИО
    QString statusId; // Статус_ID as text
    bool isStatusOne() const { return statusId == QLatin1String("1"); }
};

struct LoginResult
{
    enum Outcome { Ok, EmptyFields, NoAccess } outcome = NoAccess;
    SignedInUser user;
    QString message() const;
};

// The first user (lowest ID) whose login equals the typed one, ignoring letter case,
// and whose password matches exactly.
LoginResult checkLogin(Database &db, const QString &login, const QString &password);
