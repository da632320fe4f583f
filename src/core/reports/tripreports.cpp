/*
 * Fills the trip forms and builds the control list and the multi-trip summary from the database.
 * boardingList and tripStatement first read the trip header, the place counts (both throw
 * ReportError through refuse when a joined row is gone) and the sold totals, then write the fixed
 * cells of their template, insert one table row per place above the template's row and write each
 * place's first ticket into those rows. controlList and summaryReport build their sheets from
 * scratch. feeValue turns a fee text into a number for this file and the shift report.
 */
#include "tripreports.h"

#include "common/money.h"
#include "db/database.h"
#include "db/statement.h"
#include "reporterror.h"
#include "templates.h"

#include <QLocale>

#include <map>

namespace Reports {

namespace {

// Column letters as 1-based numbers; Z (26) is used only for the summary title's merge.
constexpr int A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, G = 7, H = 8, I = 9, J = 10, K = 11,
              L = 12, M = 13, N = 14, O = 15, P = 16, Q = 17, Z = 26;

QString s(const char16_t *text)
{
    // Turns the UTF-16 literals (summary headings, "Б/М") into QString.
    return QString::fromUtf16(text);
}

const QLocale &russian()
{
    // Built once, on the first call, as a function-local static.
    static const QLocale ru(QLocale::Russian, QLocale::Russia);
    return ru;
}

QString eightDigits(qint64 n)
{
    // Pads with zeros to eight digits: trip 123 gives "00000123"; a longer number is kept whole,
    // not cut.
    return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
}

// Why a trip's report cannot be made: the trip itself is gone, or a row it names.
[[noreturn]] void refuse(Database &db, int tripId, const QString &missing)
{
    // Called after a joined query found nothing: a missing trip row tells the user to refresh the
    // list, otherwise the trip exists and `missing` names what to pick again. Both branches throw.
    Statement q(db, QStringLiteral("SELECT count(*) AS cnt FROM Рейсы WHERE ID = :ID"));
    q.bind(QStringLiteral("ID"), tripId).exec();
    if (!q.next() || q.integer(QStringLiteral("cnt")) == 0)
        throw ReportError(QStringLiteral("Рейс № %1 не найден: его удалили с другого рабочего "
                                         "места. Обновите список рейсов (F5).")
                              .arg(tripId));
    throw ReportError(QStringLiteral("Отчет по рейсу № %1 не составлен: %2 рейса удален(ы) из "
                                     "справочника. Откройте рейс, укажите их заново, сохраните "
                                     "рейс и повторите отчет.")
                          .arg(tripId)
                          .arg(missing));
}

struct TripHeader
{
    QString make, plate, waybill, from, to, driver;
    QDateTime departure;
};

TripHeader readHeader(Database &db, int tripId)
{
    // An inner join over three tables: no row when the trip, its transport or its driver row is
    // gone, and readHeader then never returns.
    Statement q(db, QStringLiteral(
                        "SELECT Марка, Номер, ПутевойЛист, СтОтправления, СтНазначения, ДатаВремя, "
                        "Водитель FROM Рейсы, Транспорт, Водители WHERE Рейсы.ID = :ID "
                        "AND Транспорт.ID = Рейсы.Транспорт_ID AND Водители.ID = Рейсы.Водитель_ID"));
    q.bind(QStringLiteral("ID"), tripId).exec();
    if (!q.next())
        refuse(db, tripId, QStringLiteral("транспортное средство или водитель"));
    return {q.text(QStringLiteral("Марка")),         q.text(QStringLiteral("Номер")),
            q.text(QStringLiteral("ПутевойЛист")),   q.text(QStringLiteral("СтОтправления")),
            q.text(QStringLiteral("СтНазначения")),  q.text(QStringLiteral("Водитель")),
            q.dateTime(QStringLiteral("ДатаВремя"))};
}

struct PlaceCounts
{
    int seats = 0;   // Мест
    int unseated = 0; // БезМест
};

PlaceCounts readPlaceCounts(Database &db, int tripId)
{
    // The counts come from the ТС row the trip names; negative counts are read as 0 below.
    Statement q(db, QStringLiteral("SELECT Мест, БезМест FROM ТС "
                                   "WHERE ID = (SELECT TC_ID FROM Рейсы WHERE ID = :ID)"));
    q.bind(QStringLiteral("ID"), tripId).exec();
    if (!q.next())
        refuse(db, tripId, QStringLiteral("тип транспорта"));
    return {std::max(0, q.integer(QStringLiteral("Мест"))),
            std::max(0, q.integer(QStringLiteral("БезМест")))};
}

// Money cell: the amount, or nothing when it is 0; formatted either way.
void moneyCell(Sheet &sheet, int row, int column, double amount)
{
    // The format is set even when the cell stays empty; a zero amount, such as a ticket without
    // baggage, leaves the cell blank.
    sheet.setNumberFormat(row, column, NumberFormat::TwoDecimals);
    sheet.setValue(row, column, amount != 0 ? QVariant(amount) : QVariant());
}

void textCell(Sheet &sheet, int row, int column, const QString &text)
{
    sheet.setValue(row, column, text);
    // Text format keeps a number-like string, such as a ticket number with leading zeros, shown as
    // written.
    sheet.setNumberFormat(row, column, NumberFormat::Text);
}

// The counts and sums of a trip's sold tickets that the forms print below their tables.
struct SoldTotals
{
    int presale = 0;
    double presaleSum = 0;
    int sold = 0;
    int baggage = 0;
    int regular = 0;
    double regularSum = 0;
    int regularBaggage = 0;
    double regularBaggageSum = 0;
};

SoldTotals readSoldTotals(Database &db, int tripId)
{
    // One row always, since the aggregates have no GROUP BY; only bought tickets count, and CASE
    // without ELSE gives NULL, which sum skips. A ticket whose Предварит is NULL counts in sold
    // but in neither presale nor regular.
    Statement q(db, QStringLiteral(
        "SELECT "
        "sum(CASE WHEN Предварит = TRUE THEN 1 ELSE 0 END) AS presale, "
        "sum(CASE WHEN Предварит = TRUE THEN Стоимость END) AS presale_sum, "
        "count(*) AS sold, "
        "sum(CASE WHEN N_Багаж_Билет IS NOT NULL THEN 1 ELSE 0 END) AS baggage, "
        "sum(CASE WHEN Предварит = FALSE THEN 1 ELSE 0 END) AS regular, "
        "sum(CASE WHEN Предварит = FALSE THEN Стоимость END) AS regular_sum, "
        "sum(CASE WHEN Предварит = FALSE AND N_Багаж_Билет IS NOT NULL THEN 1 ELSE 0 END) "
        "AS regular_baggage, "
        "sum(CASE WHEN Предварит = FALSE AND N_Багаж_Билет IS NOT NULL THEN Багаж END) "
        "AS regular_baggage_sum "
        "FROM Билеты WHERE Рейс_ID = :ID AND Куплено IS NOT NULL"));
    q.bind(QStringLiteral("ID"), tripId).exec();
    SoldTotals t;
    // Without a row every total stays 0.
    if (q.next()) {
        t.presale = q.integer(QStringLiteral("presale"));
        t.presaleSum = q.number(QStringLiteral("presale_sum"));
        t.sold = q.integer(QStringLiteral("sold"));
        t.baggage = q.integer(QStringLiteral("baggage"));
        t.regular = q.integer(QStringLiteral("regular"));
        t.regularSum = q.number(QStringLiteral("regular_sum"));
        t.regularBaggage = q.integer(QStringLiteral("regular_baggage"));
        t.regularBaggageSum = q.number(QStringLiteral("regular_baggage_sum"));
    }
    return t;
}

QString stopOf(const QString &note, const QString &destination)
{
    // A ticket's note, when present, is its stop; otherwise the trip's destination.
    return note.isEmpty() ? destination : note;
}

} // namespace

double feeValue(const QString &text, const QString &what)
{
    // Blank or whitespace-only text counts as a fee of 0 rather than an error.
    if (text.trimmed().isEmpty())
        return 0;
    const std::optional<Money> fee = Money::parse(text);
    // The message names the fee (`what`) and the text as given.
    if (!fee)
        throw ReportError(QStringLiteral("%1 «%2» — не число. Исправьте сумму в меню «Редакторы» "
                                         "(например, 12,50) и повторите отчет.")
                              .arg(what, text));
    return fee->toDouble();
}

Sheet boardingList(Database &db, int tripId)
{
    // Header and place counts can throw before the template is built, so a refused report produces
    // no sheet.
    const TripHeader h = readHeader(db, tripId);
    const SoldTotals t = readSoldTotals(db, tripId);
    const int seats = readPlaceCounts(db, tripId).seats;

    Sheet sheet = boardingListTemplate();
    sheet.setName(QStringLiteral("Посадочная ведомость %1").arg(tripId));

    sheet.setNumberFormat(5, G, NumberFormat::Text);
    // The trip number as eight-digit text in G5, the cell the template formats as bold text.
    sheet.setValue(5, G, eightDigits(tripId));
    textCell(sheet, 8, B, QStringLiteral("Марка: ") + h.make);
    textCell(sheet, 8, D, QStringLiteral("Гос. номер: ") + h.plate);
    textCell(sheet, 8, F, QStringLiteral("Путевой лист № ") + h.waybill);
    textCell(sheet, 10, B, QStringLiteral("Ст. отправления: ") + h.from);
    textCell(sheet, 10, E, QStringLiteral("Ст. назначения: ") + h.to);
    textCell(sheet, 12, B,
             QStringLiteral("Дата/время отправления:  ")
                 + h.departure.toString(QStringLiteral("dd.MM.yyyy  HH:mm")));
    textCell(sheet, 12, F, QStringLiteral("Водитель: ") + h.driver);

    // Totals go in before insertRows, so they move down with the template's labels below the
    // table.
    textCell(sheet, 20, B,
             QStringLiteral("%1 шт на сумму %2 руб.").arg(t.presale).arg(Money::generalForm(t.presaleSum)));
    textCell(sheet, 24, B, QStringLiteral("Всего: пассаж. билетов %1 шт.").arg(t.sold));
    textCell(sheet, 26, B, QStringLiteral("           багажных билетов %1 шт.").arg(t.baggage));
    textCell(sheet, 20, F, QStringLiteral("Пассаж. билеты %1 шт.").arg(t.regular));
    textCell(sheet, 22, F, QStringLiteral("на сумму %1 руб.").arg(Money::generalForm(t.regularSum)));
    textCell(sheet, 24, F, QStringLiteral("Багаж. билеты %1 шт.").arg(t.regularBaggage));
    textCell(sheet, 26, F,
             QStringLiteral("на сумму %1 руб.").arg(Money::generalForm(t.regularBaggageSum)));

    // With 40 seats, 39 rows go in above row 16: seat rows are 16 to 55 (the template's row ends
    // at 55) and the totals from row 20 land on 59. With 0 or 1 seat nothing is inserted.
    if (seats >= 2)
        sheet.insertRows(kSeatRow, seats - 1);

    // The first sold ticket of each seat; places without a seat are in the totals only.
    Statement q(db, QStringLiteral(
                        "SELECT Место, N_Пасад_Билет, Стоимость, N_Багаж_Билет, Багаж, Покупатель, "
                        "Примечание, Куплено FROM Билеты WHERE Рейс_ID = :ID "
                        "AND Куплено IS NOT NULL AND Место >= 1 AND Место <= :Мест "
                        "ORDER BY Место, ID"));
    // Only seats 1 to `seats`; ordered by place then ID, so each seat's tickets come together,
    // oldest first.
    q.bind(QStringLiteral("ID"), tripId).bind(QStringLiteral("Мест"), seats).exec();
    const int cPlace = q.column(QStringLiteral("Место")),
              cTicket = q.column(QStringLiteral("N_Пасад_Билет")),
              cPrice = q.column(QStringLiteral("Стоимость")),
              cBagNo = q.column(QStringLiteral("N_Багаж_Билет")),
              cBag = q.column(QStringLiteral("Багаж")),
              cBuyer = q.column(QStringLiteral("Покупатель")),
              cNote = q.column(QStringLiteral("Примечание")),
              cSold = q.column(QStringLiteral("Куплено"));
    // A merge walk over seats and rows: for places 3, 3, 5, seat 3 takes the first 3-row, seat 4
    // skips the second 3-row, stops at 5 and stays blank, and seat 5 takes that row.
    bool more = q.next();
    for (int seat = 1; seat <= seats; ++seat) {
        const int row = kSeatRow - 1 + seat;
        // The seat number is written even for an unsold seat.
        sheet.setValue(row, B, seat);
        while (more && q.value(cPlace).toInt() < seat)
            more = q.next();
        if (!more || q.value(cPlace).toInt() != seat)
            continue;
        sheet.setRowFont(row, Font{{}, 8, {}, {}});
        sheet.setValue(row, C, q.value(cTicket).toString());
        moneyCell(sheet, row, D, q.value(cPrice).toDouble());
        sheet.setNumberFormat(row, E, NumberFormat::Text);
        sheet.setValue(row, E, stopOf(q.value(cNote).toString(), h.to));
        sheet.setValue(row, G, q.value(cBagNo).toString());
        moneyCell(sheet, row, H, q.value(cBag).toDouble());
        // The purchase date in the Russian short date format, centred.
        sheet.setValue(row, I,
                       russian().toString(toDateTime(q.value(cSold)).date(), QLocale::ShortFormat));
        sheet.setAlignment(row, I, HAlign::Center);
        sheet.setValue(row, J, q.value(cBuyer).toString());
    }
    return sheet;
}

Sheet tripStatement(Database &db, int tripId, int cashierId, const QDate &today)
{
    const TripHeader h = readHeader(db, tripId);
    const SoldTotals t = readSoldTotals(db, tripId);
    const PlaceCounts places = readPlaceCounts(db, tripId);
    // Unseated places follow the seats: 40 seats and 5 unseated give 45 rows, places 41 to 45
    // printed as "Б/М".
    const int total = places.seats + places.unseated;

    Sheet sheet = tripStatementTemplate();
    sheet.setName(QStringLiteral("Ведомость %1").arg(tripId));

    // Day as two digits, the month as a name in the Russian locale, then the year.
    sheet.setValue(6, A,
                   QStringLiteral("«%1» %2 %3 г.")
                       .arg(today.toString(QStringLiteral("dd")),
                            russian().toString(today, QStringLiteral("MMMM")),
                            today.toString(QStringLiteral("yyyy"))));
    sheet.setValue(8, A,
                   QStringLiteral("Марка %1      Гос.номер %2      Путевой лист № %3")
                       .arg(h.make, h.plate, h.waybill));
    sheet.setValue(9, A, QStringLiteral("Наименование рейса ") + h.from);
    sheet.setValue(12, A,
                   QStringLiteral("По плану __ час. ___мин. Дата отпр. ______________ Водитель ")
                       + h.driver);
    sheet.setValue(20, A,
                   QStringLiteral("Пассажирских билетов %1 шт.            На сумму %2 руб.")
                       .arg(t.regular)
                       .arg(Money::generalForm(t.regularSum)));
    textCell(sheet, 24, A, QStringLiteral("Багажных билетов %1 шт.").arg(t.regularBaggage));
    textCell(sheet, 26, A,
             QStringLiteral("на сумму %1 руб.").arg(Money::generalForm(t.regularBaggageSum)));

    // Same insertion as the boarding list: 45 places put 44 rows above row 18, so the place rows
    // are 18 to 62.
    if (total >= 2)
        sheet.insertRows(kPlaceRow, total - 1);

    // Sold places whose sale point row exists (the join drops the others).
    Statement q(db, QStringLiteral(
                        "SELECT Место, Точка, N_Пасад_Билет, Стоимость, N_Багаж_Билет, Багаж, "
                        "Примечание FROM Билеты, ТочкиПродаж WHERE Рейс_ID = :ID "
                        "AND ТочкиПродаж.ID = Билеты.Точка_ID AND Куплено IS NOT NULL "
                        "AND Место >= 1 AND Место <= :Всего ORDER BY Место, Билеты.ID"));
    q.bind(QStringLiteral("ID"), tripId).bind(QStringLiteral("Всего"), total).exec();
    const int cPlace = q.column(QStringLiteral("Место")), cPoint = q.column(QStringLiteral("Точка")),
              cTicket = q.column(QStringLiteral("N_Пасад_Билет")),
              cPrice = q.column(QStringLiteral("Стоимость")),
              cBagNo = q.column(QStringLiteral("N_Багаж_Билет")),
              cBag = q.column(QStringLiteral("Багаж")),
              cNote = q.column(QStringLiteral("Примечание"));
    // Starts below every place (all are at least 1), so the first row is always listed; ordering
    // by place makes duplicates consecutive. A ticket dropped by the join lets the next ticket of
    // that place be listed.
    int last = 0;
    while (q.next()) {
        const int place = q.value(cPlace).toInt();
        if (place == last)
            continue; // a second row of the same place: the first one is listed
        last = place;
        // Place 1 goes to row 18, the template's place row.
        const int row = kPlaceRow - 1 + place;
        sheet.setValue(row, A, q.value(cPoint).toString());
        // Every row gets the cashier passed in, not one read from the ticket.
        sheet.setValue(row, B, cashierId);
        sheet.setValue(row, C, place <= places.seats ? QVariant(place) : QVariant(s(u"Б/М")));
        sheet.setValue(row, D, q.value(cTicket).toString());
        moneyCell(sheet, row, E, q.value(cPrice).toDouble());
        sheet.setValue(row, F, stopOf(q.value(cNote).toString(), h.to));
        sheet.setValue(row, G, q.value(cBagNo).toString());
        // Each listed place counts one passenger.
        sheet.setValue(row, H, 1);
        moneyCell(sheet, row, I, q.value(cBag).toDouble());
    }
    return sheet;
}

Sheet controlList(Database &db, int tripId, const QStringList &stops)
{
    // Needs the ТС row the trip names; without it refuse reports the transport type.
    Statement trip(db, QStringLiteral("SELECT ДатаВремя, СтОтправления, СтНазначения, Мест "
                                      "FROM Рейсы, ТС WHERE Рейсы.ID = :ID AND ТС.ID = Рейсы.TC_ID"));
    trip.bind(QStringLiteral("ID"), tripId).exec();
    if (!trip.next())
        refuse(db, tripId, QStringLiteral("тип транспорта"));
    const QDateTime departure = trip.dateTime(QStringLiteral("ДатаВремя"));
    const int seats = std::max(0, trip.integer(QStringLiteral("Мест")));

    Sheet sheet;
    sheet.setName(QStringLiteral("Контрольная ведомость %1").arg(tripId));
    // A row format set before the value, so it is the default for the title cell written next; the
    // colour is the font's blue-green-red number.
    sheet.setRowFont(1, Font{false, 18, QStringLiteral("Verdana"), 14145495});
    sheet.setValue(1, A, QStringLiteral("Контрольная ведомость"));
    sheet.setRowHeight(1, 24);
    sheet.setRowVerticalAlignment(1, VAlign::Center);
    sheet.merge(1, A, 1, F);

    sheet.setValue(3, A, QStringLiteral(" Дата:"));
    sheet.setValue(3, B, departure.toString(QStringLiteral("dd.MM.yy")));
    sheet.setAlignment(3, B, HAlign::Left);
    sheet.setValue(4, A, QStringLiteral(" Время:"));
    sheet.setValue(4, B, departure.toString(QStringLiteral("HH:mm")));
    sheet.setAlignment(4, B, HAlign::Left);
    sheet.setValue(3, D, QStringLiteral("Ст.отпр.:"));
    sheet.setValue(3, E, trip.text(QStringLiteral("СтОтправления")));
    sheet.setAlignment(3, E, HAlign::Left);
    sheet.setValue(4, D, QStringLiteral("Ст.назн.:"));
    sheet.setValue(4, E, trip.text(QStringLiteral("СтНазначения")));
    sheet.setAlignment(4, E, HAlign::Left);

    const QStringList headings = {QStringLiteral("Место"),   QStringLiteral("Покупатель"),
                                  QStringLiteral("Телефон"), QStringLiteral("Паспорт"),
                                  QStringLiteral("№ билета"), QStringLiteral("Цена")};
    for (int c = A; c <= F; ++c)
        sheet.setValue(6, c, headings.at(c - A));
    sheet.setRowFont(6, Font{true, 8, QStringLiteral("Tahoma"), 32768});
    sheet.setRowHeight(6, 24);
    sheet.setRowAlignment(6, HAlign::Center);
    sheet.setRowVerticalAlignment(6, VAlign::Center);

    // Stops counted per position of the list; stops not in the file are appended.
    QStringList list = stops;
    std::vector<int> counters(size_t(list.size()), 0);
    // The first case-insensitive match counts; an unknown stop is appended with a count of 1 under
    // its first spelling: with stops {"North"}, notes "north", "East", "east" give North 1 and
    // East 2.
    auto count = [&](const QString &stop) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).compare(stop, Qt::CaseInsensitive) == 0) {
                ++counters[size_t(i)];
                return;
            }
        }
        list.append(stop);
        counters.push_back(1);
    };

    // No Куплено condition: any ticket row on a seat, sold or not, can fill it; per seat only the
    // lowest ID is used, by the same walk as the boarding list.
    Statement q(db, QStringLiteral("SELECT Место, Покупатель, Телефон, DocNum, Примечание, "
                                   "N_Пасад_Билет, Стоимость FROM Билеты WHERE Рейс_ID = :ID "
                                   "AND Место >= 1 AND Место <= :Мест ORDER BY Место, ID"));
    q.bind(QStringLiteral("ID"), tripId).bind(QStringLiteral("Мест"), seats).exec();
    const int cPlace = q.column(QStringLiteral("Место"));
    bool more = q.next();
    for (int seat = 1; seat <= seats; ++seat) {
        // Seat 1 lands on row 7, right under the heading on row 6.
        const int row = 6 + seat;
        sheet.setRowFont(row, Font{{}, 10, {}, {}});
        sheet.setValue(row, A, seat);
        sheet.setAlignment(row, A, HAlign::Center);
        while (more && q.value(cPlace).toInt() < seat)
            more = q.next();
        if (!more || q.value(cPlace).toInt() != seat)
            continue;
        // Only a non-empty note is counted as a stop; no destination stands in for it here.
        const QString stop = q.text(QStringLiteral("Примечание"));
        if (!stop.isEmpty())
            count(stop);
        sheet.setValue(row, B, q.text(QStringLiteral("Покупатель")));
        sheet.setValue(row, C, q.text(QStringLiteral("Телефон")));
        sheet.setValue(row, D, q.text(QStringLiteral("DocNum")));
        sheet.setValue(row, E, q.text(QStringLiteral("N_Пасад_Билет")));
        const double price = q.number(QStringLiteral("Стоимость"));
        // A zero price leaves column F empty.
        if (price != 0)
            sheet.setValue(row, F, price);
    }
    // Boxes the heading and every seat row; with no seats, the heading alone.
    sheet.setBorders(6, A, 6 + seats, F);

    auto line = [&sheet](int row, const QString &name, int people) {
        sheet.setRowFont(row, Font{{}, 10, {}, {}});
        sheet.setValue(row, B, name);
        sheet.setFont(row, B, Font{true, {}, {}, {}});
        sheet.setAlignment(row, B, HAlign::Right);
        sheet.setValue(row, C, people);
        sheet.setFont(row, C, Font{true, {}, {}, {}});
        sheet.setAlignment(row, C, HAlign::Center);
        sheet.setValue(row, D, QStringLiteral("чел"));
    };
    // The first stop line is ++row, so it lands on 8 + seats.
    int row = 7 + seats; // the empty row after the table
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (counters[size_t(i)] != 0)
            line(++row, list.at(i), counters[size_t(i)]);
    }

    Statement all(db, QStringLiteral("SELECT count(*) AS cnt FROM Билеты WHERE Рейс_ID = :ID"));
    all.bind(QStringLiteral("ID"), tripId).exec();
    all.next();
    // Four rows below the last stop line: 40 seats and two stops put lines on 48 and 49 and the
    // total on 53. It counts every ticket row of the trip, sold or not, seated or not.
    line(row + 4, QStringLiteral("Итого:"), all.integer(QStringLiteral("cnt")));

    // Autofit sizes only columns holding values (A to F here); G holds none, so its width is set
    // explicitly.
    sheet.autofitColumns();
    sheet.setColumnWidth(G, 0.5);
    PageSetup &page = sheet.pageSetup();
    page.portrait = true;
    page.top = page.left = page.right = page.bottom = 20;
    return sheet;
}

SummaryResult summaryReport(Database &db, const QList<int> &tripIds,
                            const std::function<QString()> &presaleFee,
                            const std::function<QString()> &insuranceFee,
                            const Progress &progress)
{
    SummaryResult result;
    // The sheet is filled in place inside the result that is returned.
    Sheet &sheet = result.sheet;
    sheet.setName(QStringLiteral("Сводная таблица"));
    sheet.setRowFont(1, Font{false, 18, QStringLiteral("Verdana"), 14145495});
    sheet.setValue(1, A, QStringLiteral("Сводная таблица рейсов"));
    sheet.setRowHeight(1, 24);
    sheet.setRowVerticalAlignment(1, VAlign::Center);
    // The title is merged across A to Z though the table ends at Q.
    sheet.merge(1, A, 1, Z);

    const char16_t *headings[] = {u"Рейс",     u"Дата/время", u"Ст.отпр.",   u"Ст.назн.",
                                  u"Тип ТС",   u"Марка",      u"Номер",      u"Водитель",
                                  u"Мест",     u"Пас.бил.",   u"Баг.бил.",   u"Продажа",
                                  u"Возврат",  u"Расходы",    u"Предварит.", u"Страх.сбор",
                                  u"Прибыль"};
    for (int c = A; c <= Q; ++c)
        sheet.setValue(2, c, s(headings[c - A]));
    sheet.setRowFont(2, Font{true, 8, QStringLiteral("Tahoma"), 32768});
    sheet.setRowHeight(2, 24);
    sheet.setRowAlignment(2, HAlign::Center);
    sheet.setRowVerticalAlignment(2, VAlign::Center);

    // The four statements are prepared once and rebound for each trip in the loop.
    Statement trip(db, QStringLiteral(
                           "SELECT Рейсы.ID, ДатаВремя, СтОтправления, СтНазначения, ТипТС, Марка, "
                           "Номер, Мест, Водитель FROM Рейсы, ТС, Транспорт, Водители "
                           "WHERE Рейсы.ID = :ID AND ТС.ID = Рейсы.TC_ID "
                           "AND Транспорт.ID = Рейсы.Транспорт_ID AND Водители.ID = Рейсы.Водитель_ID"));
    Statement tickets(db, QStringLiteral(
        "SELECT "
        "sum(CASE WHEN Куплено IS NOT NULL THEN 1 ELSE 0 END) AS sold, "
        "sum(CASE WHEN Куплено IS NOT NULL AND N_Багаж_Билет IS NOT NULL THEN 1 ELSE 0 END) "
        "AS baggage, "
        "sum(CASE WHEN Куплено IS NOT NULL THEN Стоимость END) AS price_sum, "
        "sum(CASE WHEN Куплено IS NOT NULL THEN Багаж END) AS baggage_sum, "
        "sum(CASE WHEN Куплено IS NOT NULL AND Предварит = TRUE THEN 1 ELSE 0 END) AS presale "
        "FROM Билеты WHERE Рейс_ID = :ID"));
    // bought is what the returned tickets had cost and is added back to sales; paid is what was
    // refunded.
    Statement returns(db, QStringLiteral(
        "SELECT sum(СуммаПокупки) AS bought, sum(СуммаВозврата) AS paid FROM Возвраты "
        "WHERE Билет_ID IN (SELECT ID FROM Билеты WHERE Рейс_ID = :ID)"));
    Statement expenses(db, QStringLiteral(
        "SELECT sum(Расходные) AS res FROM Расходные WHERE Рейс_ID = :ID"));

    int totalSold = 0, totalBaggage = 0;
    double totalSales = 0, totalReturns = 0, totalExpenses = 0, totalPresale = 0,
           totalInsurance = 0, totalProfit = 0;
    int row = 2;
    const int n = int(tripIds.size());
    for (int i = 0; i < n; ++i) {
        // Called before each trip with its index and the count; a false answer throws
        // ReportCancelled, so no partial result is returned.
        if (progress && !progress(i, n))
            throw ReportCancelled{};
        const int id = tripIds.at(i);
        trip.bind(QStringLiteral("ID"), id).exec();
        // A missing trip, or one whose ТС, transport or driver row is gone, is recorded in skipped
        // and gets no row; `row` advances only for listed trips.
        if (!trip.next()) {
            result.skipped.append(id);
            continue;
        }
        ++row;
        sheet.setValue(row, A, trip.text(QStringLiteral("ID")));
        sheet.setValue(row, B,
                       trip.dateTime(QStringLiteral("ДатаВремя"))
                           .toString(QStringLiteral("dd.MM.yy HH:mm")));
        sheet.setValue(row, C, trip.text(QStringLiteral("СтОтправления")));
        sheet.setValue(row, D, trip.text(QStringLiteral("СтНазначения")));
        sheet.setValue(row, E, trip.text(QStringLiteral("ТипТС")));
        sheet.setValue(row, F, trip.text(QStringLiteral("Марка")));
        sheet.setValue(row, G, trip.text(QStringLiteral("Номер")));
        sheet.setValue(row, H, trip.text(QStringLiteral("Водитель")));
        sheet.setValue(row, I, trip.integer(QStringLiteral("Мест")));

        tickets.bind(QStringLiteral("ID"), id).exec();
        // Each of these aggregates yields exactly one row, so next() is not checked.
        tickets.next();
        returns.bind(QStringLiteral("ID"), id).exec();
        returns.next();
        expenses.bind(QStringLiteral("ID"), id).exec();
        expenses.next();
        const int sold = tickets.integer(QStringLiteral("sold"));
        const int baggage = tickets.integer(QStringLiteral("baggage"));
        const double sales = tickets.number(QStringLiteral("price_sum"))
                             + tickets.number(QStringLiteral("baggage_sum"))
                             + returns.number(QStringLiteral("bought"));
        const double paidBack = returns.number(QStringLiteral("paid"));
        const double spent = expenses.number(QStringLiteral("res"));
        // Both fee texts are fetched and parsed for every listed trip, even with no advance sales,
        // so a bad text throws ReportError at the first listed trip.
        const double presale = tickets.integer(QStringLiteral("presale"))
                               * feeValue(presaleFee(), QStringLiteral("Сбор за предварительную "
                                                                       "продажу"));
        const double insurance = sold * feeValue(insuranceFee(), QStringLiteral("Страховой сбор"));
        // With sales 1000, 2 advance tickets at 50, 10 sold at an insurance fee of 5, 200 refunded
        // and 300 spent: 1000 + 100 − 50 − 200 − 300 = 550.
        const double profit = sales + presale - insurance - paidBack - spent;

        sheet.setValue(row, J, sold);
        sheet.setValue(row, K, baggage);
        sheet.setValue(row, L, sales);
        sheet.setValue(row, M, paidBack);
        sheet.setValue(row, N, spent);
        sheet.setValue(row, O, presale);
        sheet.setValue(row, P, insurance);
        sheet.setValue(row, Q, profit);
        totalSold += sold;
        totalBaggage += baggage;
        totalSales += sales;
        totalReturns += paidBack;
        totalExpenses += spent;
        totalPresale += presale;
        totalInsurance += insurance;
        totalProfit += profit;
    }
    // Boxes the heading and every trip row; when no trip was listed, `row` is still 2 and only the
    // heading is boxed.
    sheet.setBorders(2, A, row, Q);

    // The totals leave one empty row under the table.
    const int totals = row + 2;
    sheet.setValue(totals, J, totalSold);
    sheet.setValue(totals, K, totalBaggage);
    sheet.setValue(totals, L, totalSales);
    sheet.setValue(totals, M, totalReturns);
    sheet.setValue(totals, N, totalExpenses);
    sheet.setValue(totals, O, totalPresale);
    sheet.setValue(totals, P, totalInsurance);
    sheet.setValue(totals, Q, totalProfit);
    sheet.setRowFont(totals, Font{true, {}, {}, {}});
    sheet.autofitColumns();
    // The cursor goes just below the totals.
    sheet.select(totals + 1, A);
    // Seventeen columns: printed across, one page wide.
    sheet.pageSetup().portrait = false;
    sheet.pageSetup().fitToWidth = true;
    return result;
}

} // namespace Reports
