#pragma once
// Why a report could not be made, in words for the cashier (a trip or its vehicle gone,
// a fee that is not a number, a workbook that could not be written). The window shows
// the text; nothing has been opened or written by then.

#include <QString>
#include <stdexcept>

namespace Reports {

class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The person cancelled a long report; nothing is shown.
struct ReportCancelled
{
};

} // namespace Reports
