#pragma once
// The X report ("Печать Х-отчета (без гашения)") and the closing of a shift with its
// Z report ("Закрыть смену..."). Both show the running totals of the chosen sale point's
// open shift; X prints them and leaves the shift open, Z closes the shift and prints the
// closing totals. Printing goes through the system's print dialog (a printer or a PDF),
// on a receipt-sized page.

#include "shifts/shifts.h"

#include <QDialog>
#include <functional>

class Database;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
namespace Fiscal {
class Register;
}

class TShiftReportForm : public QDialog
{
    Q_OBJECT
public:
    explicit TShiftReportForm(QWidget *parent = nullptr);

    void setDatabase(Database *db) { m_db = db; }
    // The main window's fee fields, read afresh for every report.
    void setFees(std::function<Shifts::FeeTexts()> fees) { m_fees = std::move(fees); }
    // How a printer is chosen; the default asks with the system's print dialog. Tests
    // hand in a PDF printer instead.
    using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *parent)>;
    void setPrinterChooser(PrinterChooser chooser) { m_choose = std::move(chooser); }

    // The workstation's fiscal register, when it has one (not owned): it prints the X
    // and Z reports and closes its shift with the database's.
    void setFiscalRegister(Fiscal::Register *reg) { m_register = reg; }

    // Sets the window up for an X report or for closing a shift, signed in as the user;
    // the caller then opens it with exec().
    void prepare(Shifts::Report kind, int userId, const QString &userName);
    Shifts::Report kind() const { return m_kind; }

    // The lines shown (and printed); empty while there is no shift to report on.
    const QStringList &lines() const { return m_lines; }
    // The shift shown, as it was read for the last build.
    const std::optional<Shifts::Shift> &shift() const { return m_shift; }

    QComboBox *sellPlace() const { return m_sellPlace; }
    QPlainTextEdit *reportText() const { return m_text; }
    QLabel *warningLabel() const { return m_warning; }
    QPushButton *printButton() const { return m_print; }

    // Reads the chosen sale point's open shift and shows its totals.
    void build();
    // X: prints. Z: asks, closes the shift, shows and prints the Z report; once closed,
    // prints that Z report again.
    void PrintBtnClick();

private:
    void closeShift();
    // Runs a step of the closing with the busy cursor; on a failure says that the shift
    // was not closed and why, and gives false.
    bool notClosedUnless(const std::function<void()> &work);
    // The register's part of the Z report; false when the cashier chose not to close.
    bool closeOnRegister(bool *printed);
    enum class Printed { Yes, Cancelled, Failed };
    Printed printLines(const QString &document);
    void showNoShift(const QString &point);

    Database *m_db = nullptr;
    std::function<Shifts::FeeTexts()> m_fees;
    PrinterChooser m_choose;
    Shifts::Report m_kind = Shifts::Report::X;
    int m_userId = 0;
    QString m_userName;
    Fiscal::Register *m_register = nullptr;
    bool m_closed = false; // Z: this window closed the shown shift
    std::optional<Shifts::Shift> m_shift;
    QStringList m_lines;
    QComboBox *m_sellPlace = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QLabel *m_warning = nullptr;
    QPushButton *m_print = nullptr;
};
