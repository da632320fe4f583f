/*
 * Turns a DbError into the text shown for a failed command. Busy, ConnectionLost, NoAnswer and
 * Timeout get a Russian lead saying the action was not done and when to retry, placed before the
 * engine's text. Every other kind shows the engine's text alone.
 */
#include "errormessage.h"

#include "db/dberror.h"

QString errorMessage(const DbError &e)
{
    QString lead;
    switch (e.kind()) {
    case DbError::Busy:
        lead = QStringLiteral("Базу данных сейчас занимает другое рабочее место, и она не "
                              "освободилась. Действие не выполнено: повторите его немного позже.");
        break;
    case DbError::ConnectionLost:
        lead = QStringLiteral("Нет связи с сервером базы данных. Действие не выполнено: "
                              "проверьте сеть и повторите его, программа подключится заново.");
        break;
    case DbError::NoAnswer:
        lead = QStringLiteral("Сервер базы данных не отвечает. Действие не выполнено: проверьте "
                              "сеть и повторите его, программа подключится заново.");
        break;
    case DbError::Timeout:
        lead = QStringLiteral("Сервер базы данных не ответил вовремя. Действие не выполнено: "
                              "повторите его немного позже.");
        break;
    default:
        return e.message();
    }
    // An empty engine text leaves the lead without a trailing blank line.
    return e.message().isEmpty() ? lead : lead + QStringLiteral("\n\n") + e.message();
}
