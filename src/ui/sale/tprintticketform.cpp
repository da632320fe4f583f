/*
 * Previews a ticket and prints it, with a fiscal receipt when a register is connected and a
 * receipt key was given. showTicket loads the text and clears the key, the receipt and the last
 * print. setReceipt then supplies what PrintBtnClick hands to the station's receipt desk. Each
 * print that gets past the register keeps its lines, total and fiscal document in m_printed.
 * ContinueBtnClick reprints that record as a copy, and ZeroBtnClick clears it after cancelling.
 * printOut sends raw bytes to a configured receipt printer, or else asks for a system printer and
 * paints the lines there.
 */
#include "tprintticketform.h"

#include "app/prompt.h"
#include "dialogbuttons.h"
#include "fiscal/station.h"
#include "printer/slips.h"
#include "ticketprinter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The busy cursor while the register or the printer is asked (bounded by their timeouts).
struct Busy
{
    // The destructor restores the cursor when the enclosing block ends, so each caller wraps only
    // the blocking call in braces.
    Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TPrintTicketForm::TPrintTicketForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TPrintTicketForm"));
    setWindowTitle(QStringLiteral("Печать билета — Предварительный просмотр"));

    // The printer choice is kept in a replaceable member. The default runs the system print dialog
    // and returns whether the cashier confirmed it.
    m_choose = [](QPrinter &printer, QWidget *owner) {
        QPrintDialog dialog(&printer, owner);
        dialog.setWindowTitle(QStringLiteral("Печать чека"));
        return dialog.exec() == QDialog::Accepted;
    };

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Ticket"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = ticketFont();
    mono.setPixelSize(19);
    m_text->setFont(mono);
    // 32 columns and a ticket's 17 lines, without scroll bars.
    const QFontMetrics fm(mono);
    // The width fits 32 zeros plus 24 px for the frame. The height gives 18 line spacings, one
    // more than the 17 ticket lines, plus 16 px.
    m_text->setFixedSize(fm.horizontalAdvance(QString(32, u'0')) + 24, fm.lineSpacing() * 18 + 16);

    auto *label = new QLabel(QStringLiteral("ИТОГО:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    QFont big = label->font();
    big.setPixelSize(24);
    QFont bold = big;
    bold.setBold(true);
    label->setFont(bold);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("TotalSumLabel"));
    m_total->setFont(big);
    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(label);
    totalRow->addWidget(m_total);
    totalRow->addStretch();

    auto *print = new QPushButton(QStringLiteral("Печать чека"), this);
    print->setObjectName(QStringLiteral("PrintBtn"));
    QFont pf = print->font();
    pf.setBold(true);
    print->setFont(pf);
    print->setDefault(true);
    auto *zero = new QPushButton(QStringLiteral("Аннулировать чек при ошибке"), this);
    zero->setObjectName(QStringLiteral("ZeroBtn"));
    auto *cont =
        new QPushButton(QStringLiteral("Продолжить печать чека после обрыва бумаги"), this);
    cont->setObjectName(QStringLiteral("ContinueBtn"));
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CancelBtn"));
    connect(print, &QPushButton::clicked, this, &TPrintTicketForm::PrintBtnClick);
    connect(zero, &QPushButton::clicked, this, &TPrintTicketForm::ZeroBtnClick);
    connect(cont, &QPushButton::clicked, this, &TPrintTicketForm::ContinueBtnClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(zero);
    buttons->addWidget(cont);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *left = new QVBoxLayout;
    left->addWidget(m_text);
    left->addLayout(totalRow);
    auto *main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TPrintTicketForm::showTicket(const TicketText &ticket)
{
    m_ticket = ticket;
    m_text->setPlainText(ticket.text());
    m_total->setText(ticket.totalPrice);
    // A new ticket drops the previous receipt key. Without a later setReceipt, no fiscal receipt
    // is issued, and ZeroBtnClick can only cancel a receipt left open in the register.
    m_key.clear();
    m_receipt = {};
    m_printed.reset();
}

void TPrintTicketForm::setReceipt(const QString &key, const Fiscal::Receipt &receipt)
{
    m_key = key;
    m_receipt = receipt;
}

bool TPrintTicketForm::printOut(const QByteArray &escPos, const QStringList &lines,
                                const QString &qrText)
{
    const Fiscal::Station &station = Fiscal::Station::instance();
    // A configured receipt printer takes the ESC/POS bytes directly, with no print dialog, and its
    // failure message is shown unchanged.
    if (station.printer().configured()) {
        ReceiptPrinter::Outcome o;
        {
            Busy busy;
            o = ReceiptPrinter::print(station.printer(), escPos);
        }
        if (!o.ok)
            Prompt::instance().error(this, QStringLiteral("Ошибка"), o.message);
        return o.ok;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Билет"));
    // Cancelling the print dialog returns false without any message.
    if (!m_choose(printer, this))
        return false;
    bool printed;
    {
        Busy busy;
        printed = TicketPrinter::print(printer, lines, qrText);
    }
    if (!printed)
        Prompt::instance().error(this, QStringLiteral("Ошибка"),
                                 QStringLiteral("Чек не напечатан: принтер не удалось запустить. "
                                                "Проверьте принтер или выберите печать в файл PDF "
                                                "и повторите."));
    return printed;
}

void TPrintTicketForm::PrintBtnClick()
{
    if (m_ticket.lines().isEmpty()) {
        Prompt::instance().warning(
            this, QStringLiteral("Сообщение"),
            QStringLiteral("Билет пуст: печатать нечего. Откройте "
                           "просмотр билета для строки с проданным местом."));
        return;
    }
    Fiscal::Station &station = Fiscal::Station::instance();
    // out starts without a fiscal document and gets one only when the register returns a receipt
    // for the key.
    Printed out{m_ticket.lines(), m_ticket.totalPrice, std::nullopt};
    bool copy = false;
    if (station.reg() && !m_key.isEmpty()) {
        Fiscal::ReceiptDesk::Outcome o;
        {
            Busy busy;
            station.desk().settle();
            // issue() either returns a new receipt or, with kind AlreadyIssued, the one already
            // booked under m_key. In that case the slip is printed as a copy and no second receipt
            // is punched.
            o = station.desk().issue(m_key, m_receipt, m_ticket.lines());
        }
        if (!o.ok()) {
            Prompt::instance().error(this, QStringLiteral("Ошибка"), o.message);
            // A failed issue stops before anything is printed and leaves m_printed as it was.
            return;
        }
        out.receipt = o.entry.document;
        copy = o.kind == Fiscal::ReceiptDesk::Outcome::AlreadyIssued;
        if (o.shiftOpenedFirst)
            Prompt::instance().information(
                this, QStringLiteral("Сообщение"),
                QStringLiteral("Смена в фискальном регистраторе была закрыта: регистратор открыл "
                               "смену %1 сам, затем пробил чек.")
                    .arg(o.entry.document.shift));
        // A non-empty message on a successful outcome is only a warning, and printing goes on.
        if (!o.message.isEmpty())
            Prompt::instance().warning(this, QStringLiteral("Сообщение"), o.message);
    } else if (!station.setupError().isEmpty()) {
        Prompt::instance().warning(this, QStringLiteral("Сообщение"), station.setupError());
    }
    // m_printed is stored before printing, so a print that breaks off partway can still be
    // repeated with ContinueBtnClick.
    m_printed = out;
    const Fiscal::Document *doc = out.receipt ? &*out.receipt : nullptr;
    const QByteArray bytes = Slips::ticket(station.printer().paper, station.printer().codeTable,
                                           out.lines, out.total, doc, copy);
    QStringList lines = out.lines;
    // The page printer gets the fiscal document's lines as text under the ticket lines, with its
    // QR code below them.
    if (doc)
        lines << Slips::fiscalLines(*doc, TicketText::kWidth);
    if (!printOut(bytes, lines, doc ? doc->qrText() : QString()))
        return;
    // The copy notice appears only after a successful print. doc is set here because copy is true
    // only when the desk returned an entry.
    if (copy)
        Prompt::instance().information(
            this, QStringLiteral("Сообщение"),
            QStringLiteral("Чек по этому билету уже был пробит (ФД %1): напечатана его копия, "
                           "второй чек не пробивался.")
                .arg(doc->number));
}

void TPrintTicketForm::ZeroBtnClick()
{
    Fiscal::Station &station = Fiscal::Station::instance();
    if (!station.reg()) {
        Prompt::instance().information(this, QStringLiteral("Сообщение"),
                                       QStringLiteral("Фискальный регистратор не подключен: чек не "
                                                      "аннулирован, ничего не изменено."));
        return;
    }
    const std::optional<Fiscal::BookEntry> entry =
        m_key.isEmpty() ? std::nullopt : station.desk().find(m_key);
    // With no booked entry, a receipt may still be open in the register. Only when neither exists
    // is there nothing to cancel.
    if (!entry && !station.reg()->status().receiptOpen) {
        Prompt::instance().information(this, QStringLiteral("Сообщение"),
                                       QStringLiteral("Чек по этому билету не пробивался: "
                                                      "аннулировать нечего."));
        return;
    }
    // An entry in any state other than Issued is still cancelled through the desk. It is asked
    // about as an unfinished receipt and printed without fiscal documents.
    const bool issued = entry && entry->state == Fiscal::BookEntry::Issued;
    if (!Prompt::instance().question(
            this, QStringLiteral("Подтверждение"),
            issued ? QStringLiteral("Аннулировать чек ФД %1 на %2 руб.? Будет пробит чек возврата "
                                    "прихода на ту же сумму.")
                         .arg(entry->document.number)
                         .arg(entry->document.sum.toString())
                   : QStringLiteral("Аннулировать незавершённый чек?")))
        return;
    Fiscal::ReceiptDesk::Outcome o;
    {
        Busy busy;
        if (entry) {
            // For an issued receipt the desk punches a refund of the same sum, and the refund's
            // document comes back in o.entry.
            o = station.desk().cancel(m_key, station.cashier);
        } else {
            // Only a receipt left unfinished in the register.
            const Fiscal::Result r = station.reg()->cancel();
            // The register's plain result is mapped onto the desk's outcome kinds, so the one
            // error check below serves both branches.
            o.kind = r.ok() ? Fiscal::ReceiptDesk::Outcome::NotNeeded
                            : Fiscal::ReceiptDesk::Outcome::Failed;
            o.message = r.message;
        }
    }
    if (!o.ok()) {
        Prompt::instance().error(this, QStringLiteral("Ошибка"), o.message);
        return;
    }
    // After a cancellation there is nothing to continue, so ContinueBtnClick refuses until the
    // next print.
    m_printed.reset();
    const Fiscal::Document *cancelled = issued ? &entry->document : nullptr;
    const Fiscal::Document *refund = issued ? &o.entry.document : nullptr;
    const QByteArray bytes =
        Slips::cancellation(station.printer().paper, station.printer().codeTable, m_ticket.lines(),
                            m_ticket.totalPrice, cancelled, refund);
    QStringList lines{QStringLiteral("ЧЕК АННУЛИРОВАН")};
    lines << m_ticket.lines();
    if (refund)
        lines << Slips::fiscalLines(*refund, TicketText::kWidth);
    // The information message below follows whether or not this slip printed.
    printOut(bytes, lines, refund ? refund->qrText() : QString());
    Prompt::instance().information(
        this, QStringLiteral("Сообщение"),
        refund ? QStringLiteral("Чек ФД %1 аннулирован: пробит чек возврата прихода ФД %2.")
                     .arg(cancelled->number)
                     .arg(refund->number)
               : QStringLiteral("Незавершённый чек аннулирован; фискальных документов не "
                                "пробивалось."));
}

void TPrintTicketForm::ContinueBtnClick()
{
    if (!m_printed) {
        Prompt::instance().information(this, QStringLiteral("Сообщение"),
                                       QStringLiteral("Печать чека не начиналась: продолжать "
                                                      "нечего. Чек печатается кнопкой «Печать "
                                                      "чека»."));
        return;
    }
    Fiscal::Station &station = Fiscal::Station::instance();
    if (station.reg()) {
        Busy busy;
        // A register is told to continue only when it reports that the paper ran out. Otherwise
        // the slip is simply printed again.
        if (station.reg()->status().paperOut) {
            const Fiscal::Result r = station.reg()->continuePrinting();
            if (!r.ok()) {
                Prompt::instance().error(this, QStringLiteral("Ошибка"), r.message);
                return;
            }
        }
    }
    const Fiscal::Document *doc = m_printed->receipt ? &*m_printed->receipt : nullptr;
    // The last argument is true, the same flag PrintBtnClick sets for an already-issued receipt,
    // so the repeat is printed as a copy.
    const QByteArray bytes = Slips::ticket(station.printer().paper, station.printer().codeTable,
                                           m_printed->lines, m_printed->total, doc, true);
    QStringList lines{QStringLiteral("ПОВТОР ПЕЧАТИ ЧЕКА")};
    lines << m_printed->lines;
    if (doc)
        lines << Slips::fiscalLines(*doc, TicketText::kWidth);
    printOut(bytes, lines, doc ? doc->qrText() : QString());
}
