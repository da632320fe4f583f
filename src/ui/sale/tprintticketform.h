#pragma once
// The ticket preview: the ticket's 32-column lines in a monospaced font and the total.
// "Печать чека" prints them through the system's print dialog (a printer or a PDF
// file), one ticket per receipt-sized page.

#include "sale/tickettext.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

class TPrintTicketForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPrintTicketForm(QWidget *parent = nullptr);

    // Shows the lines and the total; the caller then opens the window with exec().
    void showTicket(const TicketText &ticket);
    const TicketText &ticket() const { return m_ticket; }

    // How a printer is chosen; the default asks with the system's print dialog. Tests
    // hand in a PDF printer instead.
    using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *parent)>;
    void setPrinterChooser(PrinterChooser chooser) { m_choose = std::move(chooser); }

private:
    void PrintBtnClick();
    void ZeroBtnClick();
    void ContinueBtnClick();

    TicketText m_ticket;
    PrinterChooser m_choose;
    QPlainTextEdit *m_text = nullptr;
    QLabel *m_total = nullptr;
};
