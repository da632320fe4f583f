#pragma once
// The expenses of one trip: one amount per active expense kind. An expense is present
// when its amount is above 0; taking one back keeps its row with 0, so nothing is
// ever deleted and the summary report adds up what is there.

#include <QList>
#include <QString>
#include <optional>

class Database;

namespace Outpay {

struct Line
{
    int kindId = 0;
    QString name;
    double defaultAmount = 0;
    bool present = false; // a stored amount above 0
    double amount = 0;    // the stored amount when present
};

// Active kinds by name, each with the trip's stored amount.
QList<Line> LoadExpenses(Database &db, int tripId);

struct Amount
{
    int kindId = 0;
    std::optional<double> amount; // none: the amount cell is empty
};

// Updates the trip's row of each kind or inserts one when there is none and an amount
// was given; one transaction.
void save(Database &db, int tripId, const QList<Amount> &amounts);

} // namespace Outpay
