#pragma once
// Saves a Sheet as an .xlsx workbook of one worksheet (libxlsxwriter), and finds the
// file name a report is saved under before the desktop's viewer opens it.

#include <QString>

namespace Reports {

class Sheet;

// Writes the workbook; throws ReportError with the library's text when it cannot.
void writeXlsx(const Sheet &sheet, const QString &path);

// A new file name for a report in the per-user temporary folder ("Rovanex" subfolder),
// named after the sheet and the moment, so earlier reports still open stay untouched.
QString reportFilePath(const QString &sheetName);

} // namespace Reports
