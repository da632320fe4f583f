/*
 * Loads and saves a trip's expense amounts, kept in Расходные as rows per trip and expense kind,
 * against the kinds in Расходы. LoadExpenses puts each kind's first stored amount into the list of
 * active kinds. save updates that same first row, found by lowest ID, or inserts a row. The two
 * therefore agree on which row a kind's amount lives in.
 */
#include "outpay.h"

#include "db/database.h"
#include "db/statement.h"

#include <QHash>

namespace Outpay {

QList<Line> LoadExpenses(Database &db, int tripId)
{
    // The trip's first row of each kind counts (one is all this dialog ever writes).
    QHash<int, double> stored;
    // With ORDER BY ID and the contains check, the lowest-ID row of each kind wins, which is the
    // same row save updates.
    Statement amounts(db, QStringLiteral("SELECT Расход_ID, Расходные FROM Расходные "
                                         "WHERE Рейс_ID = :Рейс_ID ORDER BY ID"));
    amounts.bind(QStringLiteral("Рейс_ID"), tripId).exec();
    while (amounts.next()) {
        const int kind = amounts.integer(QStringLiteral("Расход_ID"));
        if (!stored.contains(kind))
            stored.insert(kind, amounts.number(QStringLiteral("Расходные")));
    }

    // Sorted by name without regard to case, with ID breaking ties. Amounts stored for inactive
    // kinds are not listed.
    Statement kinds(db, QStringLiteral("SELECT ID, Расход, СуммаПоУмолчанию FROM Расходы "
                                       "WHERE Активно = TRUE ORDER BY lower(Расход), ID"));
    kinds.exec();
    QList<Line> lines;
    while (kinds.next()) {
        Line l;
        l.kindId = kinds.integer(QStringLiteral("ID"));
        l.name = kinds.text(QStringLiteral("Расход"));
        l.defaultAmount = kinds.number(QStringLiteral("СуммаПоУмолчанию"));
        // A kind with no row reads as 0 and is not present. A negative stored amount is also shown
        // as 0 and not present.
        const double amount = stored.value(l.kindId, 0);
        l.present = amount > 0;
        l.amount = l.present ? amount : 0;
        lines.append(l);
    }
    return lines;
}

void save(Database &db, int tripId, const QList<Amount> &amounts)
{
    // The three statements are prepared once and rebound for each amount within the one
    // transaction.
    db.runTransaction([&] {
        Statement find(db, QStringLiteral("SELECT ID FROM Расходные WHERE Рейс_ID = :Рейс_ID "
                                          "AND Расход_ID = :Расход_ID ORDER BY ID"));
        Statement update(
            db, QStringLiteral("UPDATE Расходные SET Расходные = :Расходные WHERE ID = :ID"));
        Statement insert(db, QStringLiteral("INSERT INTO Расходные (Рейс_ID, Расход_ID, Расходные) "
                                            "VALUES (:Рейс_ID, :Расход_ID, :Расходные)"));
        for (const Amount &a : amounts) {
            find.bind(QStringLiteral("Рейс_ID"), tripId)
                .bind(QStringLiteral("Расход_ID"), a.kindId);
            find.exec();
            // An existing row is always updated. An empty amount writes 0, so taking an expense
            // back keeps its row.
            if (find.next()) {
                const int id = find.integer(QStringLiteral("ID"));
                update.bind(QStringLiteral("Расходные"), a.amount.value_or(0))
                    .bind(QStringLiteral("ID"), id)
                    .exec();
            } else if (a.amount) {
                insert.bind(QStringLiteral("Рейс_ID"), tripId)
                    .bind(QStringLiteral("Расход_ID"), a.kindId)
                    .bind(QStringLiteral("Расходные"), *a.amount)
                    .exec();
            }
        }
    });
}

} // namespace Outpay
