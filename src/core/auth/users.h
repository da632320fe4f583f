#pragma once
// Users administration: the list, one user's record, saving and deleting. Users are
// found by ID, not by full name, so two users who share a name stay two users.
// Passwords are stored hashed; an edit keeps the stored hash unless a new password
// is given.

#include <QString>
#include <optional>
#include <vector>

class Database;

namespace Users {

struct Entry
{
    int id = 0;
    QString fullName;
};

// Every user, sorted by full name as a Russian reader sorts (letter case aside).
std::vector<Entry> list(Database &db);

struct Record
{
    int id = 0;        // 0: a new user
    QString fullName;
    QString login;
    // A new password; std::nullopt keeps the stored one (edit only).
    std::optional<QString> password;
    int statusId = 0;  // 0: none chosen
};

// The user with that ID (password left unset), or std::nullopt when there is none.
// A user whose status no longer exists still reads, with its status number.
std::optional<Record> read(Database &db, int id);

inline constexpr int kMaxLength = 50;

struct SaveResult
{
    enum Outcome { Saved, EmptyFields, NoStatus, Duplicate, Missing } outcome = Saved;
    int id = 0; // the saved user's ID
    QString message() const;
    // "Сообщение" with the warning icon, except a duplicate (information icon).
    bool isInformation() const { return outcome == Duplicate; }
};

// Creates (id 0) or updates a user. A new user whose login or full name is already used
// (letter case aside) is refused; an edit changes neither the login nor, without a new
// password, the stored hash.
SaveResult save(Database &db, const Record &record);

// Deletes that one user; trips keep his number in Автор_ID.
void remove(Database &db, int id);

} // namespace Users
