#pragma once
// The ticket preview: the ticket's 32-column lines in a monospaced font and the total.
// "Печать чека" issues the ticket's receipt through the fiscal register (when one is set
// up; once per ticket, a second press prints a copy) and prints the lines with the
// receipt's fiscal data and QR code on the ESC/POS receipt printer, or, without one,
// through the system's print dialog (a printer or a PDF file). "Продолжить печать чека
// после обрыва бумаги" prints the last receipt again marked as a repeat; "Аннулировать
// чек при ошибке" undoes the ticket's receipt and prints a cancellation slip.

#include "fiscal/fiscalregister.h"
#include "sale/tickettext.h"

#include <optional>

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
    // The receipt the shown ticket is sold with, under its key (see Fiscal::saleKey);
    // showTicket() forgets the previous one.
    void setReceipt(const QString &key, const Fiscal::Receipt &receipt);
    QString receiptKey() const { return m_key; }

    // How a printer is chosen; the default asks with the system's print dialog. Tests
    // hand in a PDF printer instead.
    using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *parent)>;
    void setPrinterChooser(PrinterChooser chooser) { m_choose = std::move(chooser); }

private:
    void PrintBtnClick();
    void ZeroBtnClick();
    void ContinueBtnClick();

    // Prints on the receipt printer when one is set up, else through the print dialog;
    // false after a message.
    bool printOut(const QByteArray &escPos, const QStringList &lines, const QString &qrText);

    TicketText m_ticket;
    QString m_key;
    Fiscal::Receipt m_receipt;
    // What "Печать чека" last sent, for "Продолжить печать...".
    struct Printed
    {
        QStringList lines;
        QString total;
        std::optional<Fiscal::Document> receipt;
    };
    std::optional<Printed> m_printed;
    PrinterChooser m_choose;
    QPlainTextEdit *m_text = nullptr;
    QLabel *m_total = nullptr;
};
