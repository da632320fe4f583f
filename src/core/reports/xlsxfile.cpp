/*
 * Writes a Sheet into an .xlsx file through libxlsxwriter and picks a new temporary file name for
 * it. writeXlsx works in a fixed order: column widths, then each row's style and height and its
 * cells outside merges, then the merges, then the page setup and the selected cell. Formats turns
 * each Style into a library format and caches it under a text key, so cells with equal styles
 * share one format object. Write errors are gathered as they happen, and only the first is kept.
 * It is thrown as ReportError once the workbook is closed. Sheet rows and columns count from 1 and
 * the library's from 0, so every index is lowered by one.
 */
#include "xlsxfile.h"

#include "reporterror.h"
#include "sheet.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>

#include <xlsxwriter.h>

namespace Reports {

namespace {

// Swaps the low and high bytes and keeps the middle one, so BGR 0x123456 becomes RGB 0x563412 and
// pure red goes from 0x0000FF to 0xFF0000.
unsigned rgbOf(unsigned bgr)
{
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// Joins every style field with "|" and writes -1 for a field that is unset, so two styles with
// equal settings give the same key and end up sharing one format.
QString styleKey(const Style &s)
{
    const Font &f = s.font;
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(f.bold ? int(*f.bold) : -1)
        .arg(f.size ? *f.size : -1)
        .arg(f.name.value_or(QString()))
        .arg(f.colorBgr ? qint64(*f.colorBgr) : -1)
        .arg(s.hAlign ? int(*s.hAlign) : -1)
        .arg(s.vAlign ? int(*s.vAlign) : -1)
        .arg(s.format ? int(*s.format) : -1)
        .arg(s.borders);
}

// A default Style needs no format object, so its cells are written with the library's default
// formatting.
bool isPlain(const Style &s)
{
    return s == Style();
}

// One format object per distinct style: the library keeps every format it is given.
class Formats
{
public:
    explicit Formats(lxw_workbook *wb) : m_wb(wb) {}

    // Returns null for a plain style and the cached format when the key is already known.
    // Otherwise it builds a format that applies only the fields the style sets.
    lxw_format *of(const Style &s)
    {
        if (isPlain(s))
            return nullptr;
        const QString key = styleKey(s);
        if (lxw_format *f = m_cache.value(key))
            return f;
        lxw_format *f = workbook_add_format(m_wb);
        if (s.font.bold.value_or(false))
            format_set_bold(f);
        if (s.font.size)
            format_set_font_size(f, *s.font.size);
        if (s.font.name)
            format_set_font_name(f, s.font.name->toUtf8().constData());
        if (s.font.colorBgr)
            format_set_font_color(f, rgbOf(*s.font.colorBgr));
        if (s.hAlign) {
            switch (*s.hAlign) {
            case HAlign::Left:
                format_set_align(f, LXW_ALIGN_LEFT);
                break;
            case HAlign::Center:
                format_set_align(f, LXW_ALIGN_CENTER);
                break;
            case HAlign::Right:
                format_set_align(f, LXW_ALIGN_RIGHT);
                break;
            }
        }
        // Whatever vAlign holds, the cell is centred vertically.
        if (s.vAlign)
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (s.format) {
            // The file keeps number formats in the neutral notation; a Russian viewer
            // shows "0.00" as 12,50.
            format_set_num_format(f, *s.format == NumberFormat::Text ? "@" : "0.00");
        }
        if (s.borders & LeftEdge)
            format_set_left(f, LXW_BORDER_THIN);
        if (s.borders & RightEdge)
            format_set_right(f, LXW_BORDER_THIN);
        if (s.borders & TopEdge)
            format_set_top(f, LXW_BORDER_THIN);
        if (s.borders & BottomEdge)
            format_set_bottom(f, LXW_BORDER_THIN);
        // The format is cached only after all its settings are applied, so a later lookup gets the
        // finished format.
        m_cache.insert(key, f);
        return f;
    }

private:
    lxw_workbook *m_wb;
    QHash<QString, lxw_format *> m_cache;
};

// LXW_NO_ERROR passes through. Any other code becomes a ReportError that gives the path with
// native separators and the library's message.
void check(lxw_error e, const QString &path)
{
    if (e != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("Не удалось записать отчет в файл «%1». Проверьте, что "
                                         "во временной папке есть место и права на запись.\n%2")
                              .arg(QDir::toNativeSeparators(path),
                                   QString::fromUtf8(lxw_strerror(e))));
}

// Only integer and double variants count as numbers. A string made of digits is still written as
// text.
bool isNumber(const QVariant &v)
{
    const int t = v.metaType().id();
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double
           || t == QMetaType::UInt || t == QMetaType::ULongLong;
}

// An empty value, or a value whose text is empty, is written as a blank cell only when it has a
// format. This keeps the borders of styled empty cells, while unstyled empty cells are not written
// at all.
lxw_error writeValue(lxw_worksheet *ws, int row, int column, const QVariant &v, lxw_format *f)
{
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(column - 1);
    if (!v.isValid() || v.isNull())
        return f ? worksheet_write_blank(ws, r, c, f) : LXW_NO_ERROR;
    if (isNumber(v))
        return worksheet_write_number(ws, r, c, v.toDouble(), f);
    const QByteArray text = v.toString().toUtf8();
    if (text.isEmpty())
        return f ? worksheet_write_blank(ws, r, c, f) : LXW_NO_ERROR;
    return worksheet_write_string(ws, r, c, text.constData(), f);
}

} // namespace

void writeXlsx(const Sheet &sheet, const QString &path)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        throw ReportError(QStringLiteral("Не удалось создать файл отчета «%1». Проверьте права "
                                         "на запись во временную папку.")
                              .arg(QDir::toNativeSeparators(path)));
    // The workbook is closed (and freed) on every path, also when a write fails.
    lxw_error failed = LXW_NO_ERROR;
    // Only the first error is kept. The later writes still run, so the file closes as complete as
    // it can be.
    auto keep = [&failed](lxw_error e) {
        if (failed == LXW_NO_ERROR)
            failed = e;
    };
    const QByteArray name = sheet.name().toUtf8();
    // An empty name passes null, which lets the library pick its default sheet name.
    lxw_worksheet *ws = workbook_add_worksheet(wb, name.isEmpty() ? nullptr : name.constData());
    // A name the library rejects gives null. The workbook is closed before the throw so its memory
    // is freed.
    if (!ws) {
        workbook_close(wb);
        throw ReportError(
            QStringLiteral("Имя листа «%1» не подходит для книги отчета.").arg(sheet.name()));
    }
    Formats formats(wb);

    for (const auto &[column, width] : sheet.columnWidths())
        keep(worksheet_set_column(ws, lxw_col_t(column - 1), lxw_col_t(column - 1), width,
                                  nullptr));

    for (const auto &[row, content] : sheet.rows()) {
        lxw_format *rowFormat = formats.of(content.style);
        // A row is set only when it has a style or a height. A style without a height keeps the
        // library's default row height and changes only the format.
        if (rowFormat || content.height)
            keep(worksheet_set_row(ws, lxw_row_t(row - 1),
                                   content.height.value_or(LXW_DEF_ROW_HEIGHT), rowFormat));
        for (const auto &[column, cell] : content.cells) {
            // A cell for which mergeAt holds is skipped here. The merge loop below fills the whole
            // range from its first cell's value and style.
            if (sheet.mergeAt(row, column))
                continue;
            keep(writeValue(ws, row, column, cell.value, formats.of(sheet.style(row, column))));
        }
    }
    for (const Merge &m : sheet.merges()) {
        const QVariant first = sheet.value(m.firstRow, m.firstColumn);
        lxw_format *f = formats.of(sheet.style(m.firstRow, m.firstColumn));
        // The merge call takes text only. For a number it gets empty text, and the number is then
        // written into the first cell so that it stays numeric.
        const QByteArray text = isNumber(first) ? QByteArray() : first.toString().toUtf8();
        keep(worksheet_merge_range(ws, lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstColumn - 1),
                                   lxw_row_t(m.lastRow - 1), lxw_col_t(m.lastColumn - 1),
                                   text.constData(), f));
        if (isNumber(first))
            keep(writeValue(ws, m.firstRow, m.firstColumn, first, f));
    }

    const PageSetup &page = sheet.pageSetup();
    if (page.portrait)
        worksheet_set_portrait(ws);
    else
        worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9); // A4
    // Margins are set only when at least one is given. The ones left unset fall back to the
    // library default.
    if (page.top || page.left || page.right || page.bottom) {
        // The library takes inches and the default for a margin given as a negative value.
        auto inches = [](const std::optional<double> &points) {
            // Converts points to inches, so 36 points becomes 0.5 inches and an unset margin
            // becomes -1.
            return points ? *points / 72.0 : -1.0;
        };
        worksheet_set_margins(ws, inches(page.left), inches(page.right), inches(page.top),
                              inches(page.bottom));
    }
    // Fits the sheet to one page wide and as many pages tall as it needs.
    if (page.fitToWidth)
        worksheet_fit_to_pages(ws, 1, 0);
    // The cursor position counts from 1, and the selection covers that single cell.
    const lxw_row_t cr = lxw_row_t(sheet.cursorRow() - 1);
    const lxw_col_t cc = lxw_col_t(sheet.cursorColumn() - 1);
    worksheet_set_selection(ws, cr, cc, cr, cc);

    // The workbook is closed before either check so the file is finished and freed. An earlier
    // write error is reported ahead of a close error.
    const lxw_error closed = workbook_close(wb);
    check(failed, path);
    check(closed, path);
}

// Creates the subfolder if it is missing. The sheet name has "/", "\" and ":" replaced by "_" so
// it cannot form a folder or drive part. The name is stamped to the second.
QString reportFilePath(const QString &sheetName)
{
    QDir dir(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
    dir.mkpath(QStringLiteral("Rovanex"));
    dir.cd(QStringLiteral("Rovanex"));
    QString base = sheetName;
    for (QChar &ch : base)
        if (ch == u'/' || ch == u'\\' || ch == u':')
            ch = u'_';
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = dir.filePath(QStringLiteral("%1 %2.xlsx").arg(base, stamp));
    // A second report with the same name in the same second gets " (2)", the next one " (3)", and
    // so on.
    for (int n = 2; QFile::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 %2 (%3).xlsx").arg(base, stamp).arg(n));
    return path;
}

} // namespace Reports
