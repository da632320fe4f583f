#pragma once
// One exception type for every engine failure, carrying the engine's own text, so
// the application's general handler can show it and the command ends where it failed.

#include <QString>
#include <stdexcept>

class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
