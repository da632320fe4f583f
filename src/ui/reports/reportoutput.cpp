/*
 * Runs one spreadsheet report from build to viewer. The caller's builder gets a progress callback,
 * the sheet it returns is written as .xlsx to a path derived from the sheet's name, and that file
 * is handed to the desktop opener. A wait cursor covers the whole build and write, and the
 * progress window is created only when first needed. Each failure path puts the cursor and the
 * window away before any message is shown.
 */
#include "reportoutput.h"

#include "app/prompt.h"
#include "reports/reporterror.h"
#include "reports/xlsxfile.h"

#include <QDir>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScopeGuard>

#include <memory>

namespace ReportOutput {

QString run(QWidget *parent,
            const std::function<Reports::Sheet(const Reports::Progress &)> &make)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });

    // Shown only when the report runs longer than half a second.
    std::unique_ptr<QProgressDialog> window;
    // The window is created on the first progress call, not up front, and its 500 ms minimum
    // duration keeps it hidden unless the report is still running after that. The maximum is set
    // on every call because the builder may report a different total each time. Returning false
    // tells the builder the cashier pressed Отмена.
    const Reports::Progress progress = [&window, parent](int done, int total) {
        if (!window) {
            window = std::make_unique<QProgressDialog>(
                QStringLiteral("Составляется отчет…"), QStringLiteral("Отмена"), 0, total, parent);
            window->setObjectName(QStringLiteral("ReportProgress"));
            window->setWindowTitle(QStringLiteral("Отчет"));
            window->setWindowModality(Qt::WindowModal);
            window->setMinimumDuration(500);
            window->setAutoReset(false);
            window->setAutoClose(false);
        }
        window->setMaximum(total);
        window->setValue(done);
        return !window->wasCanceled();
    };

    QString path;
    try {
        const Reports::Sheet sheet = make(progress);
        // The progress window is closed before the file is written, so it does not stay over the
        // write or the viewer.
        window.reset();
        path = Reports::reportFilePath(sheet.name());
        Reports::writeXlsx(sheet, path);
    } catch (const Reports::ReportCancelled &) {
        return {};
    } catch (const Reports::ReportError &e) {
        window.reset();
        // The guard is dismissed and the cursor restored by hand, so the error message shows with
        // a normal cursor instead of the wait cursor.
        restore.dismiss();
        QGuiApplication::restoreOverrideCursor();
        Prompt::instance().error(parent, QStringLiteral("Ошибка"), e.message());
        return {};
    }
    restore.dismiss();
    QGuiApplication::restoreOverrideCursor();
    if (!Prompt::instance().openFile(path))
        Prompt::instance().warning(
            parent, QStringLiteral("Сообщение"),
            QStringLiteral("Отчет сохранен в файл «%1», но открыть его не удалось: не найдена "
                           "программа для просмотра таблиц .xlsx. Установите, например, "
                           "LibreOffice Calc или откройте файл вручную.")
                .arg(QDir::toNativeSeparators(path)));
    return path;
}

} // namespace ReportOutput
