/*
 * Works out how each grid row reads on the seat map and to a screen reader, and picks the seating
 * plan for a vehicle type. seatState ranks a row's flags so that the most pressing one decides the
 * state. stateName, placeName and placeDetails build their texts from that state and the row's
 * cells, and only read the grid. planFor looks up the type's stored layout and passes it, with the
 * seat count, to SeatLayout::effective, which decides the plan shown.
 */
#include "seatmap.h"

#include "refdata/vehicletypes.h"

namespace Sale {

SeatState seatState(const SeatRow &row)
{
    // The order of the checks sets the precedence: taken elsewhere outranks unsaved, which
    // outranks sold, booked and free. So a marked sold row that differs from storage reads as
    // Unsaved.
    if (row.takenElsewhere)
        return SeatState::TakenElsewhere;
    // A row stays marked after its save (the mark means "write me again"); only a
    // marked row that differs from what the database holds is waiting to be saved.
    if (row.marked && !row.equalsStored())
        return SeatState::Unsaved;
    // Only the sold flag is checked here, not the sale date text in the row.
    if (row.sold)
        return SeatState::Sold;
    // Booked needs a name that is more than blanks; a row holding only a phone or a price reads as
    // Free.
    if (!row.text[ColPassenger].trimmed().isEmpty())
        return SeatState::Booked;
    return SeatState::Free;
}

QString stateName(SeatState state)
{
    switch (state) {
    case SeatState::Free:
        return QStringLiteral("свободно");
    case SeatState::Booked:
        return QStringLiteral("забронировано");
    case SeatState::Sold:
        return QStringLiteral("продано");
    case SeatState::Unsaved:
        return QStringLiteral("не сохранено");
    case SeatState::TakenElsewhere:
        return QStringLiteral("занято другой кассой");
    }
    // Not reached for the five listed states; any other value of the enum gives an empty string.
    return {};
}

namespace {

QString placeLabel(const SeatGrid &grid, int r)
{
    // Places without a seat are counted from 1 after the seats: with 40 places, row 42 reads "Без
    // места 2".
    if (grid.isNoPlace(r))
        return QStringLiteral("Без места %1").arg(r - grid.placeCount());
    return QStringLiteral("Место %1").arg(r);
}

} // namespace

QString placeName(const SeatGrid &grid, int r)
{
    const SeatRow &row = grid.row(r);
    const SeatState state = seatState(row);
    QString name = placeLabel(grid, r) + QStringLiteral(", ") + stateName(state);
    const QString passenger = row.text[ColPassenger].trimmed();
    // A TakenElsewhere place leaves out the typed name, so its label only says that the place is
    // taken.
    if (!passenger.isEmpty() && state != SeatState::TakenElsewhere)
        name += QStringLiteral(", ") + passenger;
    return name;
}

QString placeDetails(const SeatGrid &grid, int r)
{
    const SeatRow &row = grid.row(r);
    QStringList lines{placeName(grid, r)};
    switch (seatState(row)) {
    case SeatState::Free:
        lines << QStringLiteral("Нажмите, чтобы перейти к строке места в таблице продажи.");
        break;
    case SeatState::Booked:
        lines << QStringLiteral("Бронь без даты продажи.");
        break;
    case SeatState::Sold:
        // Without a ticket number, the line gives only the sale date text from the grid.
        if (!row.text[ColTicketNo].isEmpty())
            lines << QStringLiteral("Билет № %1, продан %2.")
                         .arg(row.text[ColTicketNo], row.text[ColSaleDate]);
        else
            lines << QStringLiteral("Продан %1.").arg(row.text[ColSaleDate]);
        break;
    case SeatState::Unsaved:
        lines << QStringLiteral("Изменения этой строки ещё не записаны: заполните рейс и "
                                "сохраните его.");
        break;
    case SeatState::TakenElsewhere:
        lines << QStringLiteral("Пока строка не сохранена, это место заняли на другой кассе. "
                                "Сохранение его не запишет; выберите пассажиру другое место.");
        break;
    }
    return lines.join(u'\n');
}

SeatPlan planFor(Database &db, int typeId, int places)
{
    SeatPlan plan;
    QString stored;
    // A type ID of zero or less skips the lookup, and an unknown ID finds nothing. In both cases
    // effective() gets an empty stored layout and typeName stays empty.
    if (typeId > 0) {
        if (const std::optional<VehicleTypes::Type> type = VehicleTypes::byId(db, typeId)) {
            stored = type->layout;
            plan.typeName = type->name;
        }
    }
    plan.layout = SeatLayout::effective(stored, places, &plan.own, &plan.note);
    return plan;
}

} // namespace Sale
