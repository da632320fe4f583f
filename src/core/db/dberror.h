#pragma once
// One exception type for every engine failure, carrying the engine's own text, so
// the application's general handler can show it and the command ends where it failed.
// The kind, read from the engine's error code, lets the core decide what may be
// retried (a lost deadlock) and what a person must be told.

#include <QString>
#include <stdexcept>

class DbError : public std::runtime_error
{
public:
    enum Kind {
        Other,
        UniqueViolation, // a unique index refused a second row (a seat sold twice)
        Deadlock,        // the engine chose this transaction to lose a deadlock or a
                         // serialization conflict: running it again may succeed
        Busy,            // SQLite: another connection holds the file's lock
        ConnectionLost,  // the connection to the server broke
        Timeout,         // a statement or a lock wait ran out of time
        NoAnswer,        // the server did not answer in time (a silent network): the
                         // connection was closed, the next command opens it again
    };

    explicit DbError(const QString &message, Kind kind = Other)
        : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind)
    {
    }
    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }

private:
    QString m_message;
    Kind m_kind;
};
