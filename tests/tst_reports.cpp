// The reports on a real database, cell by cell, and the written workbooks read back by
// a real reader: the sheet model's operations, the two printed forms, the boarding
// list, the trip statement, the control list, the summary and the shift report.

#include "reportfixture.h"
#include "reports/reporterror.h"
#include "reports/shiftreport.h"
#include "reports/sheet.h"
#include "reports/templates.h"
#include "reports/tripreports.h"
#include "reports/xlsxfile.h"
#include "xlsxreadback.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Reports;

namespace {

// Columns are numbered from 1, as in the sheet's API, so these letters name the columns A to J and
// Q (17) in the calls below.
constexpr int A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, G = 7, H = 8, I = 9, J = 10, Q = 17;

// The day every sold ticket carries unless shown otherwise; the shift report tests build their
// report for this day or the next.
const QDate kDay(2026, 12, 1);

// Zero-pads a number to eight digits, for example 101 becomes "00000101"; the tests use it for
// ticket numbers and for the trip number printed in G5.
QString pad8(int n)
{
    return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
}

// Writes the sheet and has the reader compare the file with it.
void roundTrip(const Sheet &sheet)
{
    // The temporary folder and the file in it are removed when the function returns, so the
    // workbook lives only while it is compared; the Cyrillic file name also exercises a non-ASCII
    // path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("отчет.xlsx"));
    writeXlsx(sheet, path);
    compareWorkbook(sheet, readXlsx(path));
}

// One trip with its vehicle, driver and type, and two sale points.
struct Trip
{
    int type = 0, vehicle = 0, driver = 0, id = 0, point1 = 0, point2 = 0;
};

// The trip departs 03.12.2026 at 07:45 from Тула to Москва, and each report test checks these
// values in its header; seats and unseated set the type's place counts, so places above seats are
// places without a seat. Only the first sale point is created with the flag set, and the shift
// report test later finds it as the default point.
Trip makeTrip(ReportFixture &f, int seats, int unseated)
{
    Trip t;
    t.type = f.type(QStringLiteral("ПАЗ"), seats, unseated);
    t.vehicle = f.vehicle(QStringLiteral("ПАЗ-3205"), QStringLiteral("А123ВС 71"), t.type);
    t.driver = f.driver(QStringLiteral("Сидоров С. С."), t.vehicle);
    t.point1 = f.point(QStringLiteral("Касса 1"), true);
    t.point2 = f.point(QStringLiteral("Касса 2"));
    t.id = f.trip(QDateTime(QDate(2026, 12, 3), QTime(7, 45)), QStringLiteral("Тула"),
                  QStringLiteral("Москва"), t.type, t.vehicle, t.driver, QStringLiteral("ПЛ-17"));
    return t;
}

} // namespace

// Each private slot is one QTest test function; a slot ending in _data supplies the rows that the
// slot of the same name fetches with QFETCH.
class TestReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sheetRowInsertion();
    void sheetFormats();
    void sheetAutofitAndName();
    void workbookHoldsTheSheet();
    void workbookCannotBeWritten();
    void templatesHoldTheirRows();

    void boardingList_data();
    void boardingList();
    void tripStatement();
    void controlList_data();
    void controlList();
    void summary();
    void summaryFeeAndCancel();
    void missingRowsAreRefused();

    void shiftReport();
    void shiftReportEmptyDay();
};

// Checks that inserting rows shifts values, merges, the cursor and row settings, and that new rows
// copy the pushed-down row's formatting.
void TestReports::sheetRowInsertion()
{
    Sheet s;
    s.setValue(2, B, QStringLiteral("над"));
    s.setValue(5, B, QStringLiteral("строка 5"));
    s.setNumberFormat(5, C, NumberFormat::TwoDecimals);
    s.setRowFont(5, Font{{}, 8, {}, {}});
    s.setRowHeight(5, 20);
    s.setValue(7, A, 42);
    s.merge(7, A, 7, C);
    s.merge(1, A, 1, F);
    s.select(9, A);

    // Three rows go in before row 5, so row 5 and everything below move down by 3: B5 to B8, A7 to
    // A10, the merge at row 7 to row 10 and the cursor from row 9 to row 12, while row 2 and the
    // merge on row 1 stay.
    s.insertRows(5, 3);
    QCOMPARE(s.value(2, B).toString(), QStringLiteral("над"));
    QCOMPARE(s.value(8, B).toString(), QStringLiteral("строка 5"));
    QCOMPARE(s.value(10, A).toInt(), 42);
    QVERIFY(!s.value(5, B).isValid());
    // The new rows look like the row they pushed down, without its values.
    for (int r = 5; r <= 7; ++r) {
        QCOMPARE(s.style(r, C).format, std::optional(NumberFormat::TwoDecimals));
        QCOMPARE(s.style(r, B).font.size, std::optional(8.0));
        QCOMPARE(s.rowHeight(r), std::optional(20.0));
        QVERIFY(!s.value(r, B).isValid());
    }
    // Merges keep the order in which they were added, which is why the moved merge is still
    // element 0.
    QCOMPARE(s.merges().at(0), (Merge{10, A, 10, C}));
    QCOMPARE(s.merges().at(1), (Merge{1, A, 1, F}));
    QCOMPARE(s.cursorRow(), 12);

    // Inserting above an empty row adds nothing but moves what is below.
    s.insertRows(20, 2);
    // The insert at row 20 lies below all content, so the last used row stays 10 rather than
    // growing by two.
    QCOMPARE(s.lastRow(), 10);
}

// Covers how row-wide settings combine with cell settings, how values are shown as text, and how
// borders add up.
void TestReports::sheetFormats()
{
    Sheet s;
    s.setValue(3, A, QStringLiteral("a"));
    s.setFont(3, A, Font{true, 14, QStringLiteral("Arial"), {}});
    s.setAlignment(3, A, HAlign::Left);
    // A row's setting replaces its cells' own for the same attributes, keeps the rest,
    // and is the default for cells written later.
    s.setRowFont(3, Font{{}, 8, {}, 32768});
    s.setRowAlignment(3, HAlign::Center);
    s.setValue(3, B, 12.5);
    QCOMPARE(s.style(3, A).font.size, std::optional(8.0));
    QCOMPARE(s.style(3, A).font.bold, std::optional(true));
    QCOMPARE(s.style(3, A).font.name, std::optional(QStringLiteral("Arial")));
    QCOMPARE(s.style(3, A).hAlign, std::optional(HAlign::Center));
    // B3 was written after setRowFont, so it takes the row's colour as its default.
    QCOMPARE(s.style(3, B).font.colorBgr, std::optional(32768u));

    // Display text uses a comma as the decimal separator: 12.5 with no format shows "12,5",
    // TwoDecimals gives "12,50", and the integer 300 shows without decimals.
    QCOMPARE(s.displayText(3, B), QStringLiteral("12,5"));
    s.setNumberFormat(3, B, NumberFormat::TwoDecimals);
    QCOMPARE(s.displayText(3, B), QStringLiteral("12,50"));
    s.setValue(3, C, 300);
    QCOMPARE(s.displayText(3, C), QStringLiteral("300"));

    // The range call gives every cell from A4 to B5 a top edge, even B5 on the lower row. The
    // second call ORs a left edge into A4 instead of replacing the edge already set.
    s.setBorders(4, A, 5, B, TopEdge);
    s.setBorders(4, A, 4, A, LeftEdge);
    QCOMPARE(s.style(4, A).borders, unsigned(TopEdge | LeftEdge));
    QCOMPARE(s.style(5, B).borders, unsigned(TopEdge));
}

// Checks that a long sheet name is cut and that autofit measures characters and leaves merged
// cells out.
void TestReports::sheetAutofitAndName()
{
    Sheet s;
    s.setName(QStringLiteral("Контрольная ведомость 1234567890123"));
    // The given name is longer than 31 characters, and the stored one is cut to exactly 31.
    QCOMPARE(s.name().size(), 31);

    s.setValue(1, A, QStringLiteral("Очень длинный заголовок, который объединен"));
    s.merge(1, A, 1, C);
    s.setValue(2, A, QStringLiteral("Место"));
    s.setValue(3, A, QStringLiteral("Ж"));
    s.setValue(2, B, QStringLiteral("Москва"));
    s.setValue(3, B, QStringLiteral("Москва"));
    s.setFont(3, B, Font{{}, 22, {}, {}});
    // Column A holds "Место" (5 characters) and "Ж", so its width must be at least 5 but below 10,
    // the byte count of "Место" in UTF-8. Column C is covered only by the merged title, so it gets
    // no width.
    s.autofitColumns();
    // Measured in characters (not bytes); the merged title is left out.
    QVERIFY(s.columnWidth(A) < 10);
    QVERIFY(s.columnWidth(A) >= 5);
    QVERIFY(s.columnWidth(B) > 2 * 6); // the larger font takes more room
    QVERIFY(!s.columnWidth(C));
}

// Puts most of the sheet's features into one sheet and checks that they survive a write and
// read-back: row font and height, merge, text format that keeps leading zeros, an empty cell that
// still has a format, cell font, alignment, borders, a fixed narrow column, the selection and page
// setup.
void TestReports::workbookHoldsTheSheet()
{
    Sheet s;
    s.setName(QStringLiteral("Проба"));
    s.setRowFont(1, Font{false, 18, QStringLiteral("Verdana"), 14145495});
    s.setValue(1, A, QStringLiteral("Заголовок"));
    s.setRowHeight(1, 24);
    s.setRowVerticalAlignment(1, VAlign::Center);
    s.merge(1, A, 1, F);
    s.setValue(2, A, QStringLiteral("00000123"));
    s.setNumberFormat(2, A, NumberFormat::Text);
    s.setValue(2, B, 1234.5);
    s.setNumberFormat(2, B, NumberFormat::TwoDecimals);
    s.setNumberFormat(2, C, NumberFormat::TwoDecimals); // empty but formatted
    s.setValue(2, D, 7);
    s.setFont(2, D, Font{true, {}, QStringLiteral("Tahoma"), 32768});
    s.setAlignment(2, D, HAlign::Right);
    s.setBorders(2, A, 3, D);
    s.setColumnWidth(G, 0.5);
    s.autofitColumns();
    s.select(4, B);
    s.pageSetup().top = 20;
    s.pageSetup().left = 20;
    s.pageSetup().fitToWidth = true;
    roundTrip(s);
}

// Writing into a folder that does not exist must throw ReportError; QFAIL is reached only if
// nothing is thrown.
void TestReports::workbookCannotBeWritten()
{
    Sheet s;
    s.setValue(1, A, 1);
    try {
        writeXlsx(s, QStringLiteral("/nonexistent-folder/отчет.xlsx"));
        QFAIL("no error");
    } catch (const ReportError &e) {
        // The message must begin with "Не удалось" and name the full target path.
        QVERIFY(e.message().startsWith(QStringLiteral("Не удалось")));
        QVERIFY(e.message().contains(QStringLiteral("/nonexistent-folder/отчет.xlsx")));
    }
}

// The two blank forms must hold their captions and formatting, leave empty every cell a report
// fills, and survive a write.
void TestReports::templatesHoldTheirRows()
{
    Sheet board = boardingListTemplate();
    QCOMPARE(board.value(15, B).toString(), QStringLiteral("Место"));
    // kSeatRow is the template's single seat row; the boarding list copies it for each seat, so
    // its borders and number formats decide how every seat row looks.
    QCOMPARE(board.style(kSeatRow, B).borders, unsigned(AllEdges));
    QCOMPARE(board.style(kSeatRow, J).borders, unsigned(AllEdges));
    QCOMPARE(board.style(kSeatRow, D).format, std::optional(NumberFormat::TwoDecimals));
    QCOMPARE(board.style(5, G).format, std::optional(NumberFormat::Text));
    // Nothing of the template stands where the report writes.
    for (const auto &[r, c] : {std::pair{5, G}, {8, B}, {8, D}, {8, F}, {10, B}, {10, E},
                               {12, B}, {12, F}, {20, B}, {24, B}, {26, B}, {20, F}, {22, F},
                               {24, F}, {26, F}, {kSeatRow, B}})
        QVERIFY2(!board.value(r, c).isValid(), qPrintable(cellName(r, c)));
    board.setName(QStringLiteral("Бланк"));
    roundTrip(board);

    Sheet statement = tripStatementTemplate();
    QCOMPARE(statement.value(17, A).toString(), QStringLiteral("Точка продажи"));
    // kPlaceRow plays the same role in the trip statement form: the row copied for every place.
    QCOMPARE(statement.style(kPlaceRow, A).borders, unsigned(AllEdges));
    QCOMPARE(statement.style(kPlaceRow, I).format, std::optional(NumberFormat::TwoDecimals));
    for (const auto &[r, c] : {std::pair{6, A}, {8, A}, {9, A}, {12, A}, {20, A}, {24, A},
                               {26, A}, {kPlaceRow, A}})
        QVERIFY2(!statement.value(r, c).isValid(), qPrintable(cellName(r, c)));
    statement.setName(QStringLiteral("Ведомость"));
    roundTrip(statement);
}

// The seat count varies; the expected texts are the seven total cells in the order listed beside
// the column.
void TestReports::boardingList_data()
{
    QTest::addColumn<int>("seats");
    QTest::addColumn<QStringList>("totals"); // B20, B24, B26, F20, F22, F24, F26
    // Seat 1 sold with baggage and a stop, seat 2 booked, seat 3 sold in advance at
    // price 0, and one sale on the first place without a seat.
    QTest::newRow("3 seats") << 3
                             << QStringList{u"1 шт на сумму 0 руб."_qs,
                                            u"Всего: пассаж. билетов 3 шт."_qs,
                                            u"           багажных билетов 2 шт."_qs,
                                            u"Пассаж. билеты 2 шт."_qs, u"на сумму 550,5 руб."_qs,
                                            u"Багаж. билеты 2 шт."_qs, u"на сумму 150 руб."_qs};
    // With 1 seat there is no advance sale, and only seat 1 and the seatless sale remain, so the
    // figures are the same as for 3 seats except for the counts.
    QTest::newRow("1 seat") << 1
                            << QStringList{u"0 шт на сумму 0 руб."_qs,
                                           u"Всего: пассаж. билетов 2 шт."_qs,
                                           u"           багажных билетов 2 шт."_qs,
                                           u"Пассаж. билеты 2 шт."_qs, u"на сумму 550,5 руб."_qs,
                                           u"Багаж. билеты 2 шт."_qs, u"на сумму 150 руб."_qs};
    // With no seats only the seatless sale is left: one ticket for 300 and one baggage ticket for
    // 50.
    QTest::newRow("0 seats") << 0
                             << QStringList{u"0 шт на сумму 0 руб."_qs,
                                            u"Всего: пассаж. билетов 1 шт."_qs,
                                            u"           багажных билетов 1 шт."_qs,
                                            u"Пассаж. билеты 1 шт."_qs, u"на сумму 300 руб."_qs,
                                            u"Багаж. билеты 1 шт."_qs, u"на сумму 50 руб."_qs};
}

// Builds the boarding list on a real database and checks the header, the moved totals, every seat
// row, the empty-row case and the written file.
void TestReports::boardingList()
{
    REQUIRE_TEST_DATABASE();
    QFETCH(int, seats);
    QFETCH(QStringList, totals);
    TestDatabase tdb;
    ReportFixture f(tdb.db());
    // The type gets two places without a seat, so place seats+1 is always valid, even when seats
    // is 0.
    const Trip t = makeTrip(f, seats, 2);
    // Each ticket holds trip, place, point, buyer, ticket number, price, baggage ticket, baggage
    // price, advance-sale flag, sale day and stop. Seat 2 has no number or day, which makes it a
    // booking rather than a sale.
    if (seats >= 1)
        f.ticket({t.id, 1, t.point1, u"Иванов И. И."_qs, pad8(101), 250.5, pad8(7), 100, false,
                  kDay, u"Щекино"_qs});
    if (seats >= 2)
        f.ticket({t.id, 2, t.point1, u"Петров П. П."_qs, {}, 300, {}, 0, false, {}, {}});
    if (seats >= 3)
        f.ticket({t.id, 3, t.point2, u"Орлова О. О."_qs, pad8(102), 0, {}, 0, true, kDay, {}});
    f.ticket({t.id, seats + 1, t.point1, u"Без места"_qs, pad8(103), 300, pad8(8), 50, false,
              kDay, {}});

    const Sheet s = Reports::boardingList(tdb.db(), t.id);
    QCOMPARE(s.name(), QStringLiteral("Посадочная ведомость %1").arg(t.id));
    // G5 holds the trip number padded to eight digits and stored as text, so leading zeros survive
    // in the workbook.
    QCOMPARE(s.value(5, G).toString(), pad8(t.id));
    QCOMPARE(s.style(5, G).format, std::optional(NumberFormat::Text));
    const std::pair<int, int> headerCells[] = {{8, B}, {8, D}, {8, F}, {10, B},
                                               {10, E}, {12, B}, {12, F}};
    const QStringList header = {u"Марка: ПАЗ-3205"_qs,
                                u"Гос. номер: А123ВС 71"_qs,
                                u"Путевой лист № ПЛ-17"_qs,
                                u"Ст. отправления: Тула"_qs,
                                u"Ст. назначения: Москва"_qs,
                                u"Дата/время отправления:  03.12.2026  07:45"_qs,
                                u"Водитель: Сидоров С. С."_qs};
    for (int i = 0; i < header.size(); ++i) {
        const auto [r, c] = headerCells[i];
        QCOMPARE(s.value(r, c).toString(), header.at(i));
        QCOMPARE(s.style(r, c).format, std::optional(NumberFormat::Text));
    }

    // The totals moved down with the seat rows.
    const int shift = std::max(0, seats - 1);
    const std::pair<int, int> totalCells[] = {{20, B}, {24, B}, {26, B}, {20, F},
                                              {22, F}, {24, F}, {26, F}};
    for (int i = 0; i < totals.size(); ++i) {
        const auto [r, c] = totalCells[i];
        QCOMPARE(s.value(r + shift, c).toString(), totals.at(i));
        QCOMPARE(s.style(r + shift, c).format, std::optional(NumberFormat::Text));
    }
    QCOMPARE(s.value(19 + shift, B).toString(), QStringLiteral("Предварительная продажа:"));

    const Sheet blank = boardingListTemplate();
    // With no seats nothing is written to the seat row, and its style must still equal the blank
    // template's.
    if (seats == 0) {
        // No seat rows: the template's row stays as it was.
        for (int c = A; c <= J; ++c) {
            QVERIFY(!s.value(kSeatRow, c).isValid());
            QCOMPARE(s.style(kSeatRow, c), blank.style(kSeatRow, c));
        }
    }
    for (int seat = 1; seat <= seats; ++seat) {
        // Seat n is written on row 15 + n, right under the "Место" heading in B15.
        const int r = 15 + seat;
        QCOMPARE(s.value(r, B).toInt(), seat);
        QCOMPARE(s.style(r, B).borders, unsigned(AllEdges));
        QCOMPARE(s.style(r, J).borders, unsigned(AllEdges));
    }
    if (seats >= 1) {
        QCOMPARE(s.value(16, C).toString(), pad8(101));
        QCOMPARE(s.value(16, D).toDouble(), 250.5);
        QCOMPARE(s.displayText(16, D), QStringLiteral("250,50"));
        QCOMPARE(s.value(16, E).toString(), QStringLiteral("Щекино"));
        QCOMPARE(s.style(16, E).format, std::optional(NumberFormat::Text));
        QCOMPARE(s.value(16, G).toString(), pad8(7));
        QCOMPARE(s.value(16, H).toDouble(), 100.0);
        // The sale day is shown as dd.MM.yyyy text and centred.
        QCOMPARE(s.value(16, I).toString(), QStringLiteral("01.12.2026"));
        QCOMPARE(s.style(16, I).hAlign, std::optional(HAlign::Center));
        QCOMPARE(s.value(16, J).toString(), QStringLiteral("Иванов И. И."));
        QCOMPARE(s.style(16, J).font.size, std::optional(8.0));
    }
    if (seats >= 2) {
        // Booked, not sold: only the seat number.
        for (int c = C; c <= J; ++c)
            QVERIFY(s.displayText(17, c).isEmpty());
    }
    // Seat 3 was sold for 0 and without a baggage ticket: D and H stay empty but keep the number
    // format. Column E falls back to the destination because the ticket has no stop.
    if (seats >= 3) {
        // Price 0: empty, still formatted; no stop: the destination.
        QVERIFY(!s.value(18, D).isValid());
        QCOMPARE(s.style(18, D).format, std::optional(NumberFormat::TwoDecimals));
        QVERIFY(!s.value(18, H).isValid());
        QCOMPARE(s.style(18, H).format, std::optional(NumberFormat::TwoDecimals));
        QCOMPARE(s.value(18, E).toString(), QStringLiteral("Москва"));
    }
    // The sale on the place without a seat is in no seat row.
    for (int r = 16; r < 16 + seats; ++r)
        QVERIFY(s.value(r, C).toString() != pad8(103));
    roundTrip(s);
}

// Builds the trip statement, which lists each place with its sale point and sums tickets sold
// other than in advance.
void TestReports::tripStatement()
{
    REQUIRE_TEST_DATABASE();
    TestDatabase tdb;
    ReportFixture f(tdb.db());
    // Two seats and two seatless places give places 1 to 4, written on rows 18 to 21.
    const Trip t = makeTrip(f, 2, 2); // places 1-2 seats, 3-4 without a seat
    // A ticket is sold at this point, and then the point is deleted, to check a place whose sale
    // point no longer exists.
    const int gone = f.point(QStringLiteral("Закрытая касса"));
    f.ticket({t.id, 1, t.point1, u"Иванов"_qs, pad8(11), 400, pad8(9), 60, false, kDay, {}});
    f.ticket({t.id, 2, t.point2, u"Орлова"_qs, pad8(12), 0, pad8(10), 70, true, kDay,
              u"Ясная Поляна"_qs});
    f.ticket({t.id, 3, t.point1, u"Без места"_qs, pad8(13), 350, {}, 0, false, kDay, {}});
    f.ticket({t.id, 4, gone, u"Чужая точка"_qs, pad8(14), 200, {}, 0, false, kDay, {}});
    f.remove(QStringLiteral("ТочкиПродаж"), gone);

    // The number 7 appears in column B of every listed row, and the date is printed in A6 as «08»
    // марта 2027 г.
    const Sheet s = Reports::tripStatement(tdb.db(), t.id, 7, QDate(2027, 3, 8));
    QCOMPARE(s.name(), QStringLiteral("Ведомость %1").arg(t.id));
    QCOMPARE(s.value(6, A).toString(), QStringLiteral("«08» марта 2027 г."));
    QCOMPARE(s.value(8, A).toString(),
             QStringLiteral("Марка ПАЗ-3205      Гос.номер А123ВС 71      Путевой лист № ПЛ-17"));
    QCOMPARE(s.value(9, A).toString(), QStringLiteral("Наименование рейса Тула"));
    QCOMPARE(s.value(12, A).toString(),
             QStringLiteral("По плану __ час. ___мин. Дата отпр. ______________ Водитель "
                            "Сидоров С. С."));
    // Pre-sale tickets are left out of the totals; the place whose sale point is gone
    // is not listed but still counted. Three rows were inserted above row 18.
    QCOMPARE(s.value(23, A).toString(),
             QStringLiteral("Пассажирских билетов 3 шт.            На сумму 950 руб."));
    QCOMPARE(s.value(27, A).toString(), QStringLiteral("Багажных билетов 1 шт."));
    QCOMPARE(s.style(27, A).format, std::optional(NumberFormat::Text));
    QCOMPARE(s.value(29, A).toString(), QStringLiteral("на сумму 60 руб."));
    QCOMPARE(s.style(29, A).format, std::optional(NumberFormat::Text));

    // Per row the expected columns are point, 7, place (or "Б/М" without a seat), ticket number,
    // price (empty for 0), stop or destination, baggage ticket, 1 and baggage price.
    const QList<QVariantList> rows = {
        {u"Касса 1"_qs, 7, 1, pad8(11), 400.0, u"Москва"_qs, pad8(9), 1, 60.0},
        {u"Касса 2"_qs, 7, 2, pad8(12), QVariant(), u"Ясная Поляна"_qs, pad8(10), 1, 70.0},
        {u"Касса 1"_qs, 7, u"Б/М"_qs, pad8(13), 350.0, u"Москва"_qs, QString(), 1, QVariant()},
    };
    for (int p = 1; p <= 4; ++p) {
        const int r = 17 + p;
        QCOMPARE(s.style(r, A).borders, unsigned(AllEdges));
        QCOMPARE(s.style(r, E).format, std::optional(NumberFormat::TwoDecimals));
        QCOMPARE(s.style(r, I).format, std::optional(NumberFormat::TwoDecimals));
        for (int c = A; c <= I; ++c) {
            // Place 4's sale point was removed, so its row is fully empty though still bordered
            // and formatted; values are compared as text, so an empty QVariant matches an empty
            // cell and 400.0 matches "400".
            const QVariant want = p <= 3 ? rows[p - 1][c - 1] : QVariant();
            QCOMPARE(s.value(r, c).toString(), want.toString());
        }
    }
    roundTrip(s);
}

void TestReports::controlList_data()
{
    QTest::addColumn<int>("seats");
    QTest::newRow("4 seats") << 4;
    QTest::newRow("0 seats") << 0;
}

// Builds the control list with and without seat rows and checks the title, header, seat rows, stop
// lines, total and page setup.
void TestReports::controlList()
{
    REQUIRE_TEST_DATABASE();
    QFETCH(int, seats);
    TestDatabase tdb;
    ReportFixture f(tdb.db());
    const Trip t = makeTrip(f, seats, 2);
    if (seats) {
        // The stop is written in lower case on purpose; the stop lines must still match it to
        // "Щекино" from the given list.
        f.ticket({t.id, 1, t.point1, u"Иванов"_qs, pad8(1), 200, {}, 0, false, kDay,
                  u"щекино"_qs, u"+7 900"_qs, u"7001 № 00123456"_qs});
        f.ticket({t.id, 2, t.point1, u"Петров"_qs, {}, 0, {}, 0, false, {}, u"Ясная Поляна"_qs});
        const int back = f.ticket({t.id, 3, t.point1, u"Возвратов"_qs, pad8(3), 250, {}, 0, false,
                                   kDay, {}, u"+7 901"_qs, u"7002 № 00000111"_qs});
        // Ticket 3 is returned, so its row must be emptied except for the document number.
        f.returned(back, QDateTime(kDay, QTime(12, 0)), 250, 200);
        f.ticket({t.id, 4, t.point1, u"Смирнов"_qs, pad8(4), 180, {}, 0, false, kDay,
                  u"Озёрный"_qs});
    }
    // Beyond the seats: in the total only.
    f.ticket({t.id, seats + 1, t.point1, u"Без места"_qs, pad8(5), 100, {}, 0, false, kDay,
              u"Щекино"_qs});

    const QStringList stops = {u"Ясная Поляна"_qs, u"Щекино"_qs, u"Плавск"_qs};
    // The list of stops is passed in; stops in it with no passenger (Плавск here) produce no line.
    const Sheet s = Reports::controlList(tdb.db(), t.id, stops);
    QCOMPARE(s.name(), QStringLiteral("Контрольная ведомость %1").arg(t.id));
    QCOMPARE(s.value(1, A).toString(), QStringLiteral("Контрольная ведомость"));
    // Only the title is merged, across columns A to F.
    QCOMPARE(s.merges().size(), size_t(1));
    QCOMPARE(s.merges().front(), (Merge{1, A, 1, F}));
    const Style title = s.style(1, A);
    QCOMPARE(title.font.size, std::optional(18.0));
    QCOMPARE(title.font.name, std::optional(QStringLiteral("Verdana")));
    QCOMPARE(title.font.colorBgr, std::optional(14145495u));
    QCOMPARE(title.font.bold, std::optional(false));
    QCOMPARE(title.vAlign, std::optional(VAlign::Center));
    QCOMPARE(s.rowHeight(1), std::optional(24.0));

    QCOMPARE(s.value(3, A).toString(), QStringLiteral(" Дата:"));
    QCOMPARE(s.value(3, B).toString(), QStringLiteral("03.12.26"));
    QCOMPARE(s.value(4, A).toString(), QStringLiteral(" Время:"));
    QCOMPARE(s.value(4, B).toString(), QStringLiteral("07:45"));
    QCOMPARE(s.value(3, D).toString(), QStringLiteral("Ст.отпр.:"));
    QCOMPARE(s.value(3, E).toString(), QStringLiteral("Тула"));
    QCOMPARE(s.value(4, D).toString(), QStringLiteral("Ст.назн.:"));
    QCOMPARE(s.value(4, E).toString(), QStringLiteral("Москва"));
    for (const auto &[r, c] : {std::pair{3, B}, {4, B}, {3, E}, {4, E}})
        QCOMPARE(s.style(r, c).hAlign, std::optional(HAlign::Left));

    const QStringList headings = {u"Место"_qs, u"Покупатель"_qs, u"Телефон"_qs,
                                  u"Паспорт"_qs, u"№ билета"_qs,  u"Цена"_qs};
    for (int c = A; c <= F; ++c) {
        QCOMPARE(s.value(6, c).toString(), headings.at(c - 1));
        const Style h = s.style(6, c);
        QCOMPARE(h.font.bold, std::optional(true));
        QCOMPARE(h.font.name, std::optional(QStringLiteral("Tahoma")));
        QCOMPARE(h.font.colorBgr, std::optional(32768u));
        QCOMPARE(h.hAlign, std::optional(HAlign::Center));
        QCOMPARE(h.borders, unsigned(AllEdges));
    }

    // With no seats the total stands on row 11, which is also the last used row.
    int totalRow = 11;
    if (seats) {
        const QList<QStringList> rows = {
            {u"1"_qs, u"Иванов"_qs, u"+7 900"_qs, u"7001 № 00123456"_qs, pad8(1), u"200"_qs},
            {u"2"_qs, u"Петров"_qs, QString(), QString(), QString(), QString()},
            // Returned: emptied, but the document number stays.
            {u"3"_qs, QString(), QString(), u"7002 № 00000111"_qs, QString(), QString()},
            {u"4"_qs, u"Смирнов"_qs, QString(), QString(), pad8(4), u"180"_qs},
        };
        for (int seat = 1; seat <= 4; ++seat) {
            for (int c = A; c <= F; ++c) {
                QCOMPARE(s.displayText(6 + seat, c), rows[seat - 1][c - 1]);
                QCOMPARE(s.style(6 + seat, c).borders, unsigned(AllEdges));
                QCOMPARE(s.style(6 + seat, c).font.size, std::optional(10.0));
            }
        }
        QCOMPARE(s.style(7, A).hAlign, std::optional(HAlign::Center));
        QVERIFY(!s.value(11, A).isValid());
        // The file's stops first, in file order and written as in the file; then the
        // stops it lacks. Seats beyond the type's count are in no stop line.
        const QList<std::pair<QString, int>> lines = {
            {u"Ясная Поляна"_qs, 1}, {u"Щекино"_qs, 1}, {u"Озёрный"_qs, 1}};
        for (int i = 0; i < lines.size(); ++i) {
            const int r = 12 + i;
            QCOMPARE(s.value(r, B).toString(), lines[i].first);
            QCOMPARE(s.style(r, B).font.bold, std::optional(true));
            QCOMPARE(s.style(r, B).hAlign, std::optional(HAlign::Right));
            QCOMPARE(s.value(r, C).toInt(), lines[i].second);
            QCOMPARE(s.style(r, C).hAlign, std::optional(HAlign::Center));
            QCOMPARE(s.value(r, D).toString(), QStringLiteral("чел"));
        }
        QVERIFY(!s.value(15, B).isValid());
        // With seats the total is found on row 18.
        totalRow = 18;
    } else {
        QCOMPARE(s.lastRow(), totalRow);
    }
    QCOMPARE(s.value(totalRow, B).toString(), QStringLiteral("Итого:"));
    // The total counts every ticket placed: all four seats, returned and booked ones included,
    // plus the seatless sale, which gives 5, or 1 when there are no seats.
    QCOMPARE(s.value(totalRow, C).toInt(), seats ? 5 : 1);
    QCOMPARE(s.value(totalRow, D).toString(), QStringLiteral("чел"));
    QCOMPARE(s.style(totalRow, C).font.bold, std::optional(true));
    QCOMPARE(s.style(totalRow, B).font.size, std::optional(10.0));
    // The row just after the last seat row (row 11 with four seats, row 7 with none) carries no
    // borders.
    QCOMPARE(s.style(7 + seats, A).borders, 0u);

    // Column G keeps a fixed width of 0.5, while B is autofitted to at least "Место"'s length.
    QCOMPARE(s.columnWidth(G), std::optional(0.5));
    QVERIFY(s.columnWidth(B) >= 6);
    QVERIFY(s.pageSetup().portrait);
    QCOMPARE(s.pageSetup().top, std::optional(20.0));
    QCOMPARE(s.pageSetup().bottom, std::optional(20.0));
    roundTrip(s);
}

// Builds the summary for three trips: one with sales, a return and two expenses, one with no
// tickets, and one whose driver has been deleted.
void TestReports::summary()
{
    REQUIRE_TEST_DATABASE();
    TestDatabase tdb;
    ReportFixture f(tdb.db());
    const Trip t = makeTrip(f, 40, 0);
    f.ticket({t.id, 1, t.point1, u"А"_qs, pad8(1), 200, pad8(1), 50, false, kDay, {}});
    f.ticket({t.id, 2, t.point1, u"Б"_qs, pad8(2), 300, {}, 0, true, kDay, {}});
    f.ticket({t.id, 3, t.point1, u"В"_qs, {}, 0, {}, 0, false, {}, {}}); // booked
    const int back = f.ticket({t.id, 4, t.point1, u"Г"_qs, pad8(4), 250, {}, 0, false, kDay, {}});
    f.returned(back, QDateTime(kDay, QTime(9, 0)), 250, 200);
    f.expense(t.id, 1000);
    f.expense(t.id, 150);
    const int empty = f.trip(QDateTime(QDate(2026, 12, 4), QTime(18, 5)), u"Тула"_qs,
                             u"Калуга"_qs, t.type, t.vehicle, t.driver);
    const int lostDriver = f.driver(QStringLiteral("Уволен"), t.vehicle);
    const int orphan = f.trip(QDateTime(QDate(2026, 12, 5), QTime(6, 0)), u"Тула"_qs, u"Орёл"_qs,
                              t.type, t.vehicle, lostDriver);
    // Deleting the driver after the trip exists makes this trip impossible to report;
    // summaryReport must skip it instead of failing.
    f.remove(QStringLiteral("Водители"), lostDriver);

    // The two callbacks return the text values "30,5" and "2"; 30.5 appears in column O of the
    // first row and 4.0 in column P.
    const SummaryResult r = summaryReport(
        tdb.db(), {t.id, orphan, empty}, [] { return QStringLiteral("30,5"); },
        [] { return QStringLiteral("2"); });
    const Sheet &s = r.sheet;
    // Only the trip without a driver is listed as skipped; the other two get rows 3 and 4 in the
    // order given.
    QCOMPARE(r.skipped, QList<int>{orphan});
    QCOMPARE(s.name(), QStringLiteral("Сводная таблица"));
    QCOMPARE(s.value(1, A).toString(), QStringLiteral("Сводная таблица рейсов"));
    QCOMPARE(s.merges().front(), (Merge{1, A, 1, 26}));
    QCOMPARE(s.style(1, A).font.colorBgr, std::optional(14145495u));
    QCOMPARE(s.value(2, A).toString(), QStringLiteral("Рейс"));
    QCOMPARE(s.value(2, Q).toString(), QStringLiteral("Прибыль"));
    QCOMPARE(s.style(2, Q).font.colorBgr, std::optional(32768u));
    QCOMPARE(s.style(2, Q).vAlign, std::optional(VAlign::Center));
    QCOMPARE(s.rowHeight(2), std::optional(24.0));

    // N is 1000 + 150 from the two expenses. The expected profit fits 800 − 200 − 1150 + 30.5 − 4
    // = −523.5, using L, M, N, O and P.
    const QVariantList first = {QString::number(t.id), u"03.12.26 07:45"_qs, u"Тула"_qs,
                                u"Москва"_qs, u"ПАЗ"_qs, u"ПАЗ-3205"_qs, u"А123ВС 71"_qs,
                                u"Сидоров С. С."_qs, 40, 2, 1, 800.0, 200.0, 1150.0, 30.5,
                                4.0, -523.5};
    const QVariantList second = {QString::number(empty), u"04.12.26 18:05"_qs, u"Тула"_qs,
                                 u"Калуга"_qs, u"ПАЗ"_qs, u"ПАЗ-3205"_qs, u"А123ВС 71"_qs,
                                 u"Сидоров С. С."_qs, 40, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (int c = A; c <= Q; ++c) {
        QCOMPARE(s.value(3, c).toString(), first.at(c - 1).toString());
        QCOMPARE(s.value(4, c).toString(), second.at(c - 1).toString());
        // Numbers are numbers, without a number format.
        QCOMPARE(s.value(3, c).metaType().id() == QMetaType::QString, c <= H);
        QVERIFY(!s.style(3, c).format);
        for (int r = 2; r <= 4; ++r)
            QCOMPARE(s.style(r, c).borders, unsigned(AllEdges));
    }
    // The totals two rows below, bold, without a caption.
    for (int c = A; c <= I; ++c)
        QVERIFY(!s.value(6, c).isValid());
    for (int c = J; c <= Q; ++c) {
        QCOMPARE(s.value(6, c).toDouble(), first.at(c - 1).toDouble());
        QCOMPARE(s.style(6, c).font.bold, std::optional(true));
        QCOMPARE(s.style(6, c).borders, 0u);
    }
    // The cursor is left on column A of the row after the totals.
    QCOMPARE(s.cursorRow(), 7);
    QCOMPARE(s.cursorColumn(), A);
    roundTrip(s);
}

// Covers a fee callback that returns a value that is not a number, and cancelling through the
// progress callback.
void TestReports::summaryFeeAndCancel()
{
    REQUIRE_TEST_DATABASE();
    TestDatabase tdb;
    ReportFixture f(tdb.db());
    const Trip t = makeTrip(f, 10, 0);
    const auto good = [] { return QStringLiteral("1"); };
    try {
        summaryReport(tdb.db(), {t.id}, [] { return QStringLiteral("пять"); }, good);
        QFAIL("no error");
    } catch (const ReportError &e) {
        // The error message quotes the bad value in «».
        QVERIFY(e.message().contains(QStringLiteral("«пять»")));
    }
    int calls = 0;
    // The callback returns true on the first call and false on the second, so the report must stop
    // there with ReportCancelled. The count of 2 shows it is not called again after cancelling.
    const Progress cancel = [&calls](int, int) { return ++calls < 2; };
    QVERIFY_THROWS_EXCEPTION(ReportCancelled,
                             summaryReport(tdb.db(), {t.id, t.id, t.id}, good, good, cancel));
    QCOMPARE(calls, 2);
}

// Deletes rows that the reports depend on, one at a time, and checks which reports refuse and what
// they say.
void TestReports::missingRowsAreRefused()
{
    REQUIRE_TEST_DATABASE();
    TestDatabase tdb;
    ReportFixture f(tdb.db());
    const Trip t = makeTrip(f, 4, 0);
    f.remove(QStringLiteral("Водители"), t.driver);
    // Returns true only if the report throws a ReportError whose message holds the text; no throw
    // gives false, and any other exception passes through.
    const auto refused = [](const std::function<void()> &report, const QString &text) {
        try {
            report();
        } catch (const ReportError &e) {
            return e.message().contains(text);
        }
        return false;
    };
    const QString named = QStringLiteral("№ %1").arg(t.id);
    QVERIFY(refused([&] { Reports::boardingList(tdb.db(), t.id); }, named));
    QVERIFY(refused([&] { Reports::tripStatement(tdb.db(), t.id, 1, kDay); },
                    QStringLiteral("водитель")));
    // The control list needs only the vehicle type.
    Reports::controlList(tdb.db(), t.id, {});
    f.remove(QStringLiteral("ТС"), t.type);
    QVERIFY(refused([&] { Reports::controlList(tdb.db(), t.id, {}); },
                    QStringLiteral("тип транспорта")));
    // With the trip itself deleted the message says the trip was not found.
    f.remove(QStringLiteral("Рейсы"), t.id);
    QVERIFY(refused([&] { Reports::boardingList(tdb.db(), t.id); }, QStringLiteral("не найден")));
}

// Sets up sales and returns at two points across several days and checks which ones the shift
// report for Касса 1 on kDay takes.
void TestReports::shiftReport()
{
    REQUIRE_TEST_DATABASE();
    TestDatabase tdb;
    ReportFixture f(tdb.db());
    const Trip t = makeTrip(f, 40, 0);
    const QDateTime noon(kDay, QTime(12, 0));
    f.ticket({t.id, 5, t.point1, u"Петров"_qs, pad8(20), 100, pad8(3), 40, true, kDay, {},
              u"+7 902"_qs});
    f.ticket({t.id, 7, t.point1, u"Иванов"_qs, pad8(10), 150, {}, 0, false, kDay, {}});
    // Seat 8 is a booking with no sale day and seat 9 was sold the day before, so neither belongs
    // to the day's sales.
    f.ticket({t.id, 8, t.point1, u"Бронь"_qs, {}, 150, {}, 0, false, {}, {}});
    f.ticket({t.id, 9, t.point1, u"Вчера"_qs, pad8(5), 150, {}, 0, false, kDay.addDays(-1), {}});
    // Sold earlier here, returned today in two parts; returned at the day's last minute.
    const int early = f.ticket(
        {t.id, 10, t.point1, u"Ранний"_qs, pad8(1), 200, {}, 0, false, kDay.addDays(-2), {}});
    f.returned(early, noon, 200, 100);
    // The second return is inserted by raw SQL with a purchase sum of 0 and a refund of 20.5 at
    // 23:59, the last minute of the day.
    f.insert(QStringLiteral("INSERT INTO Возвраты (Билет_ID, ДатаВремяВозврата, СуммаПокупки, "
                            "СуммаВозврата) VALUES (:Билет_ID, :Когда, 0, 20.5)"),
             {{u"Билет_ID"_qs, early}, {u"Когда"_qs, QDateTime(kDay, QTime(23, 59))}},
             u"Возвраты"_qs);
    // Returned tomorrow: not today's.
    const int late = f.ticket({t.id, 11, t.point1, u"Поздний"_qs, pad8(2), 90, {}, 0, false,
                               kDay.addDays(-1), {}});
    // Returned at midnight of the next day, so it lies outside kDay.
    f.returned(late, QDateTime(kDay.addDays(1), QTime(0, 0)), 90, 80);
    // Sold and returned at the other point: not this point's.
    f.ticket({t.id, 12, t.point2, u"Другая касса"_qs, pad8(30), 500, {}, 0, false, kDay, {}});
    const int other = f.ticket({t.id, 13, t.point2, u"Другая касса"_qs, pad8(31), 500, {}, 0,
                                false, kDay, {}});
    f.returned(other, noon, 500, 450);

    // The point's name in another letter case finds it.
    const ShiftReport::Result r = ShiftReport::build(tdb.db(), kDay, u"касса 1"_qs, u"25,5"_qs);
    // Four rows: the two returns of the early ticket, Иванов's sale and Петров's advance sale.
    // Bookings, other days and the other point are left out.
    QCOMPARE(r.rows.size(), size_t(4));
    // Sorted by ticket number: the two return rows (emptied numbers) stand together.
    QVERIFY(r.rows[0].isReturn && r.rows[1].isReturn);
    QCOMPARE(r.rows[0].refund.toDouble() + r.rows[1].refund.toDouble(), 120.5);
    QVERIFY(r.rows[0].ticket.isEmpty());
    QVERIFY(!r.rows[0].place.isValid());
    QVERIFY(!r.rows[0].price.isValid());
    QCOMPARE(r.rows[0].trip, t.id);
    const ShiftReport::Row &cheap = r.rows[2], &presold = r.rows[3];
    QCOMPARE(cheap.ticket, pad8(10));
    QCOMPARE(cheap.place.toInt(), 7);
    QVERIFY(!cheap.presaleFee.isValid());
    QCOMPARE(presold.ticket, pad8(20));
    QCOMPARE(presold.buyer, QStringLiteral("Петров"));
    QCOMPARE(presold.phone, QStringLiteral("+7 902"));
    QCOMPARE(presold.baggageTicket, pad8(3));
    QCOMPARE(presold.baggage.toDouble(), 40.0);
    QCOMPARE(presold.presaleFee.toDouble(), 25.5);
    // 150 + 100 + 40 + 25.5 = 315.5: the two prices, the baggage and the fee on the advance sale.
    QCOMPARE(r.totalLine, QStringLiteral("Итого сумма продаж (без вычета возврата):   315,5 руб."));
    QCOMPARE(r.returnLine, QStringLiteral("Возвращено:   2 на сумму 120,5 руб."));

    // The fee held when the report is built counts, not the one of the sale.
    QCOMPARE(ShiftReport::build(tdb.db(), kDay, u"Касса 1"_qs, u"0"_qs).totalLine,
             QStringLiteral("Итого сумма продаж (без вычета возврата):   290 руб."));
    // Fee text that is not a number makes the report throw ReportError.
    QVERIFY_THROWS_EXCEPTION(ReportError,
                             ShiftReport::build(tdb.db(), kDay, u"Касса 1"_qs, u"много"_qs));

    const ShiftReport::SalePoints points = ShiftReport::salePoints(tdb.db());
    QCOMPARE(points.names, (QStringList{u"Касса 1"_qs, u"Касса 2"_qs}));
    // The default is the point created with the flag set in makeTrip.
    QCOMPARE(points.defaultName, QStringLiteral("Касса 1"));
}

// Builds the report for a day with no sales, under a real point name and an empty one, and expects
// empty rows and zero totals.
void TestReports::shiftReportEmptyDay()
{
    REQUIRE_TEST_DATABASE();
    TestDatabase tdb;
    ReportFixture f(tdb.db());
    const Trip t = makeTrip(f, 40, 0);
    f.ticket({t.id, 1, t.point1, u"Иванов"_qs, pad8(10), 150, {}, 0, true, kDay, {}});
    for (const QString &point : {u"Касса 1"_qs, u""_qs}) {
        const ShiftReport::Result r =
            ShiftReport::build(tdb.db(), kDay.addDays(1), point, u"не число"_qs);
        QVERIFY(r.rows.empty());
        QCOMPARE(r.totalLine, QStringLiteral("Итого сумма продаж (без вычета возврата):   0 руб."));
        QCOMPARE(r.returnLine, QStringLiteral("Возвращено:   0 на сумму  руб."));
    }
}

// Expands to a main() that runs every test slot under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestReports)
#include "tst_reports.moc"
