/*
 * Starts an external reader on a written workbook and compares the JSON it prints with the Sheet
 * the workbook came from, failing the running Qt test at the first difference. readXlsx turns the
 * reader's output, or its failure, into one JSON object. compareWorkbook checks that object's
 * "error" member before anything else, then checks cell values and styles, extra values, merges,
 * row heights, column widths, cursor and page setup in that order. The helpers in the anonymous
 * namespace turn a Style into the strings the reader reports.
 */
#include "xlsxreadback.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

using namespace Reports;

QJsonObject readXlsx(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral(ROVANEX_PYTHON), {QStringLiteral(ROVANEX_READXLSX), path});
    // A timeout after 60 seconds or a nonzero exit yields an object whose only member is "error",
    // holding standard error followed by the process error text.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {{QStringLiteral("error"), QString::fromUtf8(p.readAllStandardError())
                                              + p.errorString()}};
    // Output that is not a JSON object gives an empty object, so compareWorkbook then fails on the
    // sheet count rather than on "error".
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

namespace {

// Any set format other than Text is expected as "0.00".
QString formatCode(const Style &s)
{
    if (!s.format)
        return QStringLiteral("General");
    return *s.format == NumberFormat::Text ? QStringLiteral("@") : QStringLiteral("0.00");
}

QString alignName(const Style &s)
{
    if (!s.hAlign)
        return {};
    switch (*s.hAlign) {
    case HAlign::Left:
        return QStringLiteral("left");
    case HAlign::Center:
        return QStringLiteral("center");
    case HAlign::Right:
        return QStringLiteral("right");
    }
    return {};
}

// Letters always come in the order L, R, T, B, so left plus bottom gives "LB" and no edges gives
// an empty string.
QString bordersOf(const Style &s)
{
    QString b;
    if (s.borders & LeftEdge)
        b += u'L';
    if (s.borders & RightEdge)
        b += u'R';
    if (s.borders & TopEdge)
        b += u'T';
    if (s.borders & BottomEdge)
        b += u'B';
    return b;
}

// Swaps the low and high bytes, so 0x123456 becomes 0x563412 and prints as "563412", zero-padded
// to six uppercase hex digits.
QString rgbText(unsigned bgr)
{
    const unsigned rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    return QStringLiteral("%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

void compareWorkbook(const Sheet &sheet, const QJsonObject &file)
{
    QVERIFY2(!file.contains(QStringLiteral("error")),
             qPrintable(file.value(QStringLiteral("error")).toString()));
    QCOMPARE(file.value(QStringLiteral("sheets")).toArray().size(), 1);
    QCOMPARE(file.value(QStringLiteral("name")).toString(), sheet.name());

    // Cells are keyed by reference such as "B3"; a repeated reference keeps the last entry.
    QHash<QString, QJsonObject> cells;
    for (const QJsonValue &v : file.value(QStringLiteral("cells")).toArray())
        cells.insert(v.toObject().value(QStringLiteral("ref")).toString(), v.toObject());

    // Every cell of the sheet, as the file holds it.
    for (const auto &[r, row] : sheet.rows()) {
        for (const auto &[c, cell] : row.cells) {
            const Merge *m = sheet.mergeAt(r, c);
            // Only a merge's top-left cell holds a value and style, so the cells it covers are
            // skipped.
            if (m && (m->firstRow != r || m->firstColumn != c))
                continue;
            const QString ref = cellName(r, c);
            const QJsonObject got = cells.value(ref);
            const QVariant want = cell.value;
            // Values of any other type, including other integer types, fall to the text comparison
            // below.
            const bool number = want.metaType().id() == QMetaType::Int
                                || want.metaType().id() == QMetaType::Double
                                || want.metaType().id() == QMetaType::LongLong;
            const QJsonValue value = got.value(QStringLiteral("value"));
            if (number) {
                QVERIFY2(value.isDouble(), qPrintable(ref));
                QCOMPARE(value.toDouble(), want.toDouble());
            } else if (want.isValid() && !want.toString().isEmpty()) {
                QVERIFY2(value.isString(), qPrintable(ref));
                QCOMPARE(value.toString(), want.toString());
            } else {
                // An invalid value or empty text must be absent or null in the file.
                QVERIFY2(value.isNull() || value.isUndefined(), qPrintable(ref));
            }
            const Style s = sheet.style(r, c);
            // A default style is not checked, so an unstyled cell may be missing from the file's
            // cell list.
            if (s == Style())
                continue;
            QVERIFY2(!got.isEmpty(), qPrintable(ref));
            QCOMPARE(got.value(QStringLiteral("format")).toString(), formatCode(s));
            QCOMPARE(got.value(QStringLiteral("bold")).toBool(), s.font.bold.value_or(false));
            // Unset font size and name are expected as the reader's defaults, 11 and "Calibri".
            QCOMPARE(got.value(QStringLiteral("size")).toDouble(), s.font.size.value_or(11));
            QCOMPARE(got.value(QStringLiteral("font")).toString(),
                     s.font.name.value_or(QStringLiteral("Calibri")));
            if (s.font.colorBgr)
                QCOMPARE(got.value(QStringLiteral("color")).toString(), rgbText(*s.font.colorBgr));
            QCOMPARE(got.value(QStringLiteral("h")).toString(), alignName(s));
            // Any set vertical alignment is expected to read back as "center".
            QCOMPARE(got.value(QStringLiteral("v")).toString(),
                     s.vAlign ? QStringLiteral("center") : QString());
            QCOMPARE(got.value(QStringLiteral("borders")).toString(), bordersOf(s));
        }
    }
    // Nothing more: every value in the file is one the sheet holds.
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const QJsonValue value = it->value(QStringLiteral("value"));
        if (value.isNull() || value.isUndefined())
            continue;
        bool found = false;
        for (const auto &[r, row] : sheet.rows())
            for (const auto &[c, cell] : row.cells)
                found = found || (cellName(r, c) == it.key() && cell.value.isValid());
        QVERIFY2(found, qPrintable(QStringLiteral("extra value in ") + it.key()));
    }

    QStringList merges;
    for (const Merge &m : sheet.merges())
        merges << cellName(m.firstRow, m.firstColumn) + u':' + cellName(m.lastRow, m.lastColumn);
    merges.sort();
    QStringList fileMerges;
    for (const QJsonValue &v : file.value(QStringLiteral("merges")).toArray())
        fileMerges << v.toString();
    // The sheet's merges are sorted but the file's are not, so the reader must list merges in
    // sorted order.
    QCOMPARE(fileMerges, merges);

    const QJsonObject heights = file.value(QStringLiteral("heights")).toObject();
    for (const auto &[r, row] : sheet.rows())
        if (row.height)
            QCOMPARE(heights.value(QString::number(r)).toDouble(), *row.height);

    const QJsonObject widths = file.value(QStringLiteral("widths")).toObject();
    for (const auto &[c, w] : sheet.columnWidths()) {
        // Dropping the trailing "1" from a row-1 reference leaves the column letters, so "AB1"
        // gives "AB".
        const QString letter = cellName(1, c).chopped(1);
        QVERIFY2(widths.contains(letter), qPrintable(letter));
        // The file adds the cell's padding to the width in characters.
        QVERIFY2(qAbs(widths.value(letter).toDouble() - w) < 1.0, qPrintable(letter));
    }

    QCOMPARE(file.value(QStringLiteral("selection")).toString(),
             cellName(sheet.cursorRow(), sheet.cursorColumn()));
    const PageSetup &page = sheet.pageSetup();
    QCOMPARE(file.value(QStringLiteral("orientation")).toString(),
             page.portrait ? QStringLiteral("portrait") : QStringLiteral("landscape"));
    const QJsonArray margins = file.value(QStringLiteral("margins")).toArray();
    // The reader's margin array is ordered top, left, right, bottom; each set sheet margin is
    // divided by 72, so 36 must match 0.5.
    const std::optional<double> mine[] = {page.top, page.left, page.right, page.bottom};
    for (int i = 0; i < 4; ++i)
        if (mine[i])
            QVERIFY(qAbs(margins.at(i).toDouble() - *mine[i] / 72.0) < 1e-6);
    QCOMPARE(file.value(QStringLiteral("fitToWidth")).toInt(), page.fitToWidth ? 1 : 0);
}
