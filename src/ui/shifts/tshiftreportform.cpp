/*
 * A dialog that shows the running totals of a sale point's open shift, either for an X report or
 * for closing the shift with a Z report. prepare() sets the kind, the user and a fresh m_closed,
 * refills the sale points and calls build, which reads the shift into m_shift and the report into
 * m_lines. PrintBtnClick prints X through the register or the printer. For Z it runs closeShift:
 * confirm, check that the totals can be counted, close on the register, close in the database,
 * then show and print the Z lines. Once m_closed is set, the window stays on that closed shift,
 * and Print only reprints it.
 */
#include "tshiftreportform.h"

#include "app/errormessage.h"
#include "app/prompt.h"
#include "db/dberror.h"
#include "fiscal/fiscalregister.h"
#include "reports/reporterror.h"
#include "sale/dialogbuttons.h"
#include "sale/ticketprinter.h"
#include "topenshiftform.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// The title shared by every error box in this file.
const QString kError = QStringLiteral("Ошибка");

// Scoped wait cursor; it is restored on every exit, including the early returns and exceptions in
// build and notClosedUnless.
struct BusyCursor
{
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TShiftReportForm::TShiftReportForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TShiftReportForm"));
    // Default chooser; setPrinterChooser replaces it, so printing can run without a dialog.
    m_choose = [](QPrinter &printer, QWidget *owner) {
        QPrintDialog dialog(&printer, owner);
        dialog.setWindowTitle(QStringLiteral("Печать отчета"));
        return dialog.exec() == QDialog::Accepted;
    };

    auto *top = new QHBoxLayout;
    auto *pointLabel = new QLabel(QStringLiteral("Точка продаж:"), this);
    m_sellPlace = new QComboBox(this);
    m_sellPlace->setObjectName(QStringLiteral("SellPlace"));
    m_sellPlace->setMinimumWidth(220);
    pointLabel->setBuddy(m_sellPlace);
    top->addWidget(pointLabel);
    top->addWidget(m_sellPlace, 1);
    // Picking another sale point rebuilds the report. fillSalePoints blocks this signal, so
    // prepare triggers a single build.
    connect(m_sellPlace, &QComboBox::currentIndexChanged, this, &TShiftReportForm::build);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Report"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = ticketFont();
    mono.setPixelSize(16);
    m_text->setFont(mono);
    const QFontMetrics fm(mono);
    // Sized for 42 characters of the monospace font and 25 lines, plus padding.
    m_text->setMinimumSize(fm.horizontalAdvance(QString(42, u'0')) + 24, fm.lineSpacing() * 25 + 16);

    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("Warning"));
    m_warning->setTextFormat(Qt::PlainText);
    m_warning->setWordWrap(true);
    m_warning->setStyleSheet(QStringLiteral("color: rgb(215, 0, 0); font-weight: bold;"));
    m_warning->hide();

    m_print = new QPushButton(this);
    m_print->setObjectName(QStringLiteral("PrintBtn"));
    m_print->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CancelBtn"));
    connect(m_print, &QPushButton::clicked, this, &TShiftReportForm::PrintBtnClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_warning);
    layout->addLayout(buttons);
    // m_db is still null here, so build shows the no-sale-point text and the Print button starts
    // out disabled.
    prepare(Shifts::Report::X, 0, QString());
}

void TShiftReportForm::prepare(Shifts::Report kind, int userId, const QString &userName)
{
    m_kind = kind;
    m_userId = userId;
    m_userName = userName;
    // A new showing starts again from the open shift, even if this window closed one last time.
    m_closed = false;
    const bool z = kind == Shifts::Report::Z;
    setWindowTitle(z ? QStringLiteral("Закрытие смены (Z-отчет)")
                     : QStringLiteral("Х-отчет (без гашения)"));
    // Re-enabled because closeShift locks the box on the shift it closed.
    m_sellPlace->setEnabled(true);
    if (m_db) {
        try {
            fillSalePoints(m_sellPlace, Shifts::salePoints(*m_db));
        } catch (const DbError &e) {
            Prompt::instance().error(this, kError,
                                     QStringLiteral("Список точек продаж не прочитан.\n")
                                         + errorMessage(e));
        }
    }
    build();
}

void TShiftReportForm::showNoShift(const QString &point)
{
    // Clearing both also makes PrintBtnClick return early, in addition to the disabled button.
    m_shift.reset();
    m_lines.clear();
    m_text->setPlainText(
        point.isEmpty()
            ? QStringLiteral("Нет ни одной точки продаж.\nДобавьте её в «Редакторы» → «Точки продаж».")
            : QStringLiteral("На точке продаж «%1» нет открытой смены.\n\nСмену открывает команда "
                             "«Управление» → «Открыть смену...» или первая продажа билета.")
                  .arg(point));
    m_print->setEnabled(false);
}

void TShiftReportForm::build()
{
    const bool z = m_kind == Shifts::Report::Z;
    // Reset on each build because closeShift relabels the button "Печать Z-отчета".
    m_print->setText(z ? QStringLiteral("Закрыть смену и печатать Z-отчет")
                       : QStringLiteral("Печать Х-отчета"));
    m_warning->hide();
    const QString point = m_sellPlace->currentText();
    if (!m_db || point.isEmpty()) {
        showNoShift(point);
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    try {
        BusyCursor busy;
        m_shift = Shifts::openShift(*m_db, point);
        if (!m_shift) {
            showNoShift(point);
            return;
        }
        // The fee texts are read afresh on each build through m_fees; with none set, default
        // FeeTexts are used.
        const Shifts::Totals totals =
            Shifts::totals(*m_db, *m_shift, m_fees ? m_fees() : Shifts::FeeTexts(), now);
        // Before closing, the totals the Z report will hold; the heading says so.
        m_lines = Shifts::reportLines(Shifts::Report::X, *m_shift, totals, now);
    } catch (const DbError &e) {
        showNoShift(point);
        // showNoShift clears the shift and the lines and disables Print; its text is then replaced
        // by the error.
        m_text->setPlainText(QStringLiteral("Итоги смены не прочитаны.\n") + errorMessage(e));
        return;
    } catch (const Reports::ReportError &e) {
        showNoShift(point);
        m_text->setPlainText(QStringLiteral("Итоги смены не посчитаны.\n") + e.message());
        return;
    }
    if (z)
        m_lines.first() = QStringLiteral("      ИТОГИ СМЕНЫ ПЕРЕД ЗАКРЫТИЕМ");
    m_text->setPlainText(m_lines.join(u'\n'));
    m_print->setEnabled(true);
    // The warning is hidden at the start of build, so it only shows for the shift just read.
    if (Shifts::isOverdue(*m_shift, now)) {
        m_warning->setText(Shifts::overdueWarning(*m_shift));
        m_warning->show();
    }
}

TShiftReportForm::Printed TShiftReportForm::printLines(const QString &document)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document);
    // A cancelled choice is not an error and shows no message.
    if (!m_choose(printer, this))
        return Printed::Cancelled;
    {
        BusyCursor busy;
        // The busy cursor ends with this block, before the error box below.
        if (TicketPrinter::print(printer, m_lines))
            return Printed::Yes;
    }
    Prompt::instance().error(this, kError,
                             QStringLiteral("%1 не напечатан: принтер не удалось запустить. "
                                            "Проверьте принтер или выберите печать в файл PDF и "
                                            "повторите.")
                                 .arg(document));
    return Printed::Failed;
}

void TShiftReportForm::PrintBtnClick()
{
    // Nothing to print while no shift is shown.
    if (!m_shift || m_lines.isEmpty())
        return;
    if (m_kind == Shifts::Report::X) {
        // With a register, the X report goes to the register first; the printer is used only when
        // the register fails.
        if (m_register) {
            Fiscal::Result r;
            {
                BusyCursor busy;
                r = m_register->xReport(m_userName);
            }
            if (r.ok())
                return; // the register printed it
            Prompt::instance().warning(
                this, QStringLiteral("Сообщение"),
                QStringLiteral("Фискальный регистратор не напечатал Х-отчет; он будет напечатан "
                               "на принтере.\n")
                    + r.message);
        }
        printLines(QStringLiteral("Х-отчет"));
        return;
    }
    // After this window closed the shift, Print reprints the stored Z lines without closing
    // anything again.
    if (m_closed) {
        printLines(QStringLiteral("Z-отчет"));
        return;
    }
    closeShift();
}

bool TShiftReportForm::notClosedUnless(const std::function<void()> &work)
{
    QString reason;
    try {
        BusyCursor busy;
        work();
        return true;
    } catch (const DbError &e) {
        reason = errorMessage(e);
    } catch (const Reports::ReportError &e) {
        reason = e.message();
    }
    Prompt::instance().error(this, kError, QStringLiteral("Смена не закрыта.\n") + reason);
    return false;
}

void TShiftReportForm::closeShift()
{
    // A local copy, so the closing steps below keep the same id and point whatever happens to
    // m_shift.
    const Shifts::Shift shift = *m_shift;
    if (!Prompt::instance().question(
            this, QStringLiteral("Подтверждение"),
            QStringLiteral("Закрыть смену № %1 на точке продаж «%2»? Итоги смены будут записаны "
                           "и напечатаны как Z-отчет; продажи после этого откроют новую смену.")
                .arg(shift.id)
                .arg(shift.point)))
        return;
    // The totals must be countable before the register closes its shift: a fee that is
    // not a number, or a database out of reach, stops here with nothing closed anywhere.
    const Shifts::FeeTexts fees = m_fees ? m_fees() : Shifts::FeeTexts();
    // The totals are counted and thrown away; only a DbError or ReportError thrown here matters,
    // which stops the close before the register is touched.
    if (!notClosedUnless([&] { Shifts::totals(*m_db, shift, fees, QDateTime::currentDateTime()); }))
        return;
    bool printedByRegister = false;
    // The register is closed before the database. If the cashier declines after a register
    // failure, nothing is closed in the database.
    if (m_register && !closeOnRegister(&printedByRegister))
        return;
    Shifts::CloseResult result;
    // If this step fails after the register has closed its shift, the message still says the shift
    // was not closed, and the database shift stays open.
    if (!notClosedUnless([&] {
            result = Shifts::close(*m_db, shift.id, m_userId, fees, QDateTime::currentDateTime());
        }))
        return;
    // m_shift now holds the closed shift, and m_closed turns the next Print into a reprint.
    m_shift = result.shift;
    m_closed = true;
    m_lines = Shifts::reportLines(Shifts::Report::Z, result.shift, result.totals,
                                  QDateTime::currentDateTime());
    m_text->setPlainText(m_lines.join(u'\n'));
    m_warning->hide();
    m_sellPlace->setEnabled(false); // the window now shows this closed shift
    m_print->setText(QStringLiteral("Печать Z-отчета"));
    // Another workstation closed this shift first; its Z report is shown but not printed
    // automatically.
    if (result.outcome == Shifts::CloseResult::AlreadyClosed) {
        Prompt::instance().warning(
            this, QStringLiteral("Сообщение"),
            QStringLiteral("Смену № %1 уже закрыл(а) %2 в %3 на другом рабочем месте. Показан ее "
                           "Z-отчет; напечатать его можно кнопкой «Печать Z-отчета».")
                .arg(result.shift.id)
                .arg(result.shift.closedBy,
                     result.shift.closed.toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
        return;
    }
    // The register has already printed the Z report.
    if (printedByRegister)
        return;
    // A Failed print has already shown its error in printLines, so only a cancelled print needs
    // this reminder.
    if (printLines(QStringLiteral("Z-отчет")) == Printed::Cancelled)
        Prompt::instance().information(
            this, QStringLiteral("Сообщение"),
            QStringLiteral("Смена № %1 закрыта, но Z-отчет не напечатан. Напечатайте его кнопкой "
                           "«Печать Z-отчета», пока окно открыто.")
                .arg(result.shift.id));
}

bool TShiftReportForm::closeOnRegister(bool *printed)
{
    Fiscal::Status status;
    Fiscal::Result r;
    {
        BusyCursor busy;
        // The status read and the close share one busy cursor.
        status = m_register->status();
        // A register without an open shift has nothing to close.
        if (status.reachable && !status.shiftOpen)
            return true;
        // An unreachable register still gets the close call; its failure leads to the question
        // below.
        r = m_register->closeShift(m_userName);
    }
    // printed tells closeShift that the register printed the Z report, so the printer is skipped.
    if (r.ok()) {
        *printed = true;
        return true;
    }
    // The database's shift is closed all the same when the cashier says so: a broken
    // register must not keep the counter from ending its shift.
    return Prompt::instance().question(
        this, QStringLiteral("Подтверждение"),
        QStringLiteral("Фискальный регистратор не закрыл смену:\n%1\n\nЗакрыть смену в "
                       "программе без регистратора? Смену на регистраторе закройте, когда он "
                       "заработает (командой «Закрыть смену...»).")
            .arg(r.message));
}
