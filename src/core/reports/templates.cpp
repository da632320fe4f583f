/*
 * Builds the two printed forms in code: column widths, centred titles, labels, one boxed heading
 * row, one pre-formatted table row and the print setup. The report code fills the blank places
 * later and inserts more table rows above the pre-formatted one, which copy its look, so
 * everything below that row, the totals labels included, moves down with it. The helpers only call
 * Sheet setters; a row format set on a heading row reaches its captions whether they were written
 * before or after it.
 */
#include "templates.h"

namespace Reports {

namespace {

// Column letters as 1-based numbers, so widths[c - 1] gives column A the first width.
constexpr int A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, G = 7, H = 8, I = 9, J = 10;

void title(Sheet &s, int row, int first, int last, const QString &text, double size, bool bold)
{
    // Value, font and centring go on the first cell because the merged range shows only that cell.
    s.setValue(row, first, text);
    s.setFont(row, first, Font{bold, size, {}, {}});
    s.setAlignment(row, first, HAlign::Center);
    s.merge(row, first, row, last);
}

void label(Sheet &s, int row, int column, const QString &text, bool bold = false)
{
    s.setValue(row, column, text);
    if (bold)
        s.setFont(row, column, Font{true, {}, {}, {}});
}

// A heading row of a table: bold, centred, boxed, a little taller.
void heading(Sheet &s, int row, int first, const QStringList &captions)
{
    for (int i = 0; i < captions.size(); ++i)
        s.setValue(row, first + i, captions.at(i));
    // These row formats also reach the caption cells written just above, by the sheet's rule for
    // row formats.
    s.setRowFont(row, Font{true, 9, {}, {}});
    s.setRowAlignment(row, HAlign::Center);
    s.setRowVerticalAlignment(row, VAlign::Center);
    s.setRowHeight(row, 24);
    // Borders cover only the caption columns: nine captions starting at B end at J.
    s.setBorders(row, first, row, first + int(captions.size()) - 1);
}

// The forms print on A4 upright, one page wide.
void formPage(Sheet &s)
{
    PageSetup &page = s.pageSetup();
    page.portrait = true;
    // 36 points is half an inch, 28 points about a centimetre.
    page.top = page.bottom = 36;
    page.left = page.right = 28;
    page.fitToWidth = true;
}

} // namespace

Sheet boardingListTemplate()
{
    Sheet s;
    // Ten widths in characters, for columns A to J.
    const double widths[] = {2, 7, 10, 10, 18, 9, 10, 9, 11, 26};
    for (int c = A; c <= J; ++c)
        s.setColumnWidth(c, widths[c - 1]);

    title(s, 2, B, J, QStringLiteral("ПОСАДОЧНАЯ ВЕДОМОСТЬ"), 14, true);
    title(s, 3, B, J, QStringLiteral("проданных билетов на рейс"), 10, false);
    label(s, 5, B, QStringLiteral("Перевозчик: ______________________________"));
    label(s, 5, F, QStringLiteral("Рейс №"), true);
    // Right-aligned so the label sits against the trip number written into G5.
    s.setAlignment(5, F, HAlign::Right);
    // The trip number: bold, and text so that its leading zeros stay.
    s.setFont(5, G, Font{true, 12, {}, {}});
    s.setNumberFormat(5, G, NumberFormat::Text);
    s.setAlignment(5, G, HAlign::Left);

    heading(s, 15, B,
            {QStringLiteral("Место"), QStringLiteral("№ билета"), QStringLiteral("Цена, руб."),
             QStringLiteral("Остановка"), QStringLiteral("Посадка"), QStringLiteral("№ багажа"),
             QStringLiteral("Багаж, руб."), QStringLiteral("Продан"),
             QStringLiteral("Пассажир")});

    // The seat row: boxed; numbers as text so that ticket numbers keep their zeros.
    const int r = kSeatRow;
    // Only the font size is a row format; number formats and alignment go on single cells, and
    // insertRows copies both kinds into every inserted seat row.
    s.setRowFont(r, Font{{}, 8, {}, {}});
    s.setBorders(r, B, r, J);
    s.setAlignment(r, B, HAlign::Center);
    s.setNumberFormat(r, C, NumberFormat::Text);
    s.setAlignment(r, C, HAlign::Center);
    // D holds the price and H the baggage sum, both shown with two decimals.
    s.setNumberFormat(r, D, NumberFormat::TwoDecimals);
    s.setNumberFormat(r, G, NumberFormat::Text);
    s.setAlignment(r, G, HAlign::Center);
    s.setNumberFormat(r, H, NumberFormat::TwoDecimals);
    s.setAlignment(r, I, HAlign::Center);

    label(s, 18, B, QStringLiteral("Итоги по ведомости"), true);
    label(s, 19, B, QStringLiteral("Предварительная продажа:"));
    label(s, 19, F, QStringLiteral("Без предварительной продажи:"));
    label(s, 29, B, QStringLiteral("Кассир ________________________"));
    label(s, 29, F, QStringLiteral("Водитель ________________________"));
    label(s, 31, B, QStringLiteral("Диспетчер ________________________"));

    formPage(s);
    return s;
}

Sheet tripStatementTemplate()
{
    Sheet s;
    const double widths[] = {20, 8, 7, 10, 11, 20, 10, 6, 11};
    for (int c = A; c <= I; ++c)
        s.setColumnWidth(c, widths[c - 1]);

    label(s, 1, A, QStringLiteral("Автостанция ______________________________"));
    title(s, 3, A, I, QStringLiteral("ВЕДОМОСТЬ"), 14, true);
    title(s, 4, A, I, QStringLiteral("продажи билетов на рейс"), 10, false);
    // The date of issue, centred under the title.
    s.setAlignment(6, A, HAlign::Center);
    s.merge(6, A, 6, I);

    heading(s, 17, A,
            {QStringLiteral("Точка продажи"), QStringLiteral("Кассир"), QStringLiteral("Место"),
             QStringLiteral("№ билета"), QStringLiteral("Цена, руб."), QStringLiteral("Остановка"),
             QStringLiteral("№ багажа"), QStringLiteral("Пасс."), QStringLiteral("Багаж, руб.")});

    const int r = kPlaceRow;
    s.setRowFont(r, Font{{}, 9, {}, {}});
    s.setBorders(r, A, r, I);
    s.setAlignment(r, B, HAlign::Center);
    s.setAlignment(r, C, HAlign::Center);
    s.setNumberFormat(r, D, NumberFormat::Text);
    s.setAlignment(r, D, HAlign::Center);
    s.setNumberFormat(r, E, NumberFormat::TwoDecimals);
    s.setNumberFormat(r, G, NumberFormat::Text);
    s.setAlignment(r, G, HAlign::Center);
    s.setAlignment(r, H, HAlign::Center);
    s.setNumberFormat(r, I, NumberFormat::TwoDecimals);

    // The totals labels lie below the place row and move down with it when rows are inserted.
    label(s, 19, A, QStringLiteral("Итого без предварительной продажи:"), true);
    label(s, 29, A, QStringLiteral("Кассир ________________________"));
    label(s, 29, F, QStringLiteral("Водитель ________________________"));

    formPage(s);
    return s;
}

} // namespace Reports
