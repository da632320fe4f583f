#pragma once
// Reads a written workbook back with a real reader (Debian's python3-openpyxl) and
// compares it with the Sheet it was written from: values, number formats, fonts,
// alignment, borders, merges, row heights, column widths, cursor and page setup.

#include "reports/sheet.h"

#include <QJsonObject>
#include <QString>

// The reader's view of the file; an "error" member when it could not be read.
QJsonObject readXlsx(const QString &path);

// Fails the running test (QCOMPARE/QVERIFY) where the file and the sheet differ.
void compareWorkbook(const Reports::Sheet &sheet, const QJsonObject &file);
