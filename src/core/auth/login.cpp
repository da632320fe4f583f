#include "login.h"

#include "db/database.h"
#include "db/statement.h"
#include "password.h"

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
    while (q.next()) {
        if (Password::verify(password, q.text(QStringLiteral("Пароль")))) {
            r.outcome = LoginResult::Ok;
            r.user.id = q.integer(QStringLiteral("ID"));
            r.user.name = q.text(QStringLiteral("ФИО"));
            r.user.statusId = q.text(QStringLiteral("Статус_ID"));
            return r;
        }
    }
    r.outcome = LoginResult::NoAccess;
    return r;
}
