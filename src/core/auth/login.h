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

// The first user (lowest ID) whose login and password equal the typed ones, both
// ignoring letter case. A password still kept as typed is replaced by its hash.
LoginResult checkLogin(Database &db, const QString &login, const QString &password);
