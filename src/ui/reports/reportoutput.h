#pragma once
// How every spreadsheet report reaches the cashier: built with a busy cursor (and,
// when it takes longer than a moment, a progress window that can cancel it), written
// as an .xlsx workbook into the temporary folder and opened with the desktop's viewer.
// A report that cannot be made says why; nothing half-made is opened.

#include "reports/sheet.h"
#include "reports/tripreports.h"

#include <QString>
#include <functional>

class QWidget;

namespace ReportOutput {

// Builds with `make`, writes and opens. Returns the written file, or an empty text
// when the report was refused, cancelled or could not be written.
QString run(QWidget *parent,
            const std::function<Reports::Sheet(const Reports::Progress &)> &make);

} // namespace ReportOutput
