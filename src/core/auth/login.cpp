#include "login.h"

#include "db/database.h"
#include "db/statement.h"
#include "password.h"

#include <vector>

QString LoginResult::message() const
{
    switch (outcome) {
    case EmptyFields:
        return QStringLiteral("Для входа в программу необходимо ввести логин и пароль.");
    case NoAccess:
        return QStringLiteral("Нет доступа!");
    case Ok:
        break;
    }
    return {};
}

namespace {

void replaceByHash(Database &db, int userId, const QString &stored, const QString &typed)
{
    // Only the row still holding the old text: another workstation may have changed it.
    Statement u(db, QStringLiteral("UPDATE Пользователи SET Пароль = :Новый "
                                   "WHERE ID = :ID AND Пароль = :Старый"));
    u.bind(QStringLiteral("Новый"), Password::hash(typed))
        .bind(QStringLiteral("ID"), userId)
        .bind(QStringLiteral("Старый"), stored)
        .exec();
}

} // namespace

LoginResult checkLogin(Database &db, const QString &login, const QString &password)
{
    LoginResult r;
    if (login.isEmpty() || password.isEmpty()) {
        r.outcome = LoginResult::EmptyFields;
        return r;
    }
    Statement q(db, QStringLiteral("SELECT ID, ФИО, Пароль, Статус_ID FROM Пользователи WHERE ")
                        + db.dialect().equalsIgnoringCase(QStringLiteral("Логин"),
                                                          QStringLiteral(":Логин"))
                        + QStringLiteral(" ORDER BY ID"));
    q.bind(QStringLiteral("Логин"), login).exec();
    struct Candidate
    {
        SignedInUser user;
        QString stored;
    };
    std::vector<Candidate> candidates;
    while (q.next())
        candidates.push_back({{q.integer(QStringLiteral("ID")), q.text(QStringLiteral("ФИО")),
                               q.text(QStringLiteral("Статус_ID"))},
                              q.text(QStringLiteral("Пароль"))});
    // Every attempt costs one hash check at least, so the time of the answer does not
    // tell a known login from an unknown one.
    if (candidates.empty())
        Password::spendVerifyTime();
    for (const Candidate &c : candidates) {
        bool matches = false;
        if (Password::isHash(c.stored)) {
            matches = Password::verify(password, c.stored);
        } else {
            // A password kept as typed, as older installations stored it: compared as the
            // login compares, ignoring letter case, and then replaced by its hash.
            Password::spendVerifyTime();
            matches = !c.stored.isEmpty() && c.stored.compare(password, Qt::CaseInsensitive) == 0;
            if (matches)
                replaceByHash(db, c.user.id, c.stored, password);
        }
        if (matches) {
            r.outcome = LoginResult::Ok;
            r.user = c.user;
            return r;
        }
    }
    r.outcome = LoginResult::NoAccess;
    return r;
}
