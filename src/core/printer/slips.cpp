/*
 * Lays out the slips the receipt printer prints, each as one ESC/POS byte stream that starts with
 * initialize and ends with a feed and a cut. A two-sided line is built by pair, which pads between
 * a label and a value and cuts the result to the roll's columns. The fiscal block is a dash rule,
 * fiscalLines and the QR code, and it is shared by tickets and cancellations.
 */
#include "slips.h"

namespace Slips {

namespace {

// The gap is at least one space. With 32 columns, "ИТОГ" (4) and "1250.00" (7) get 21 spaces. If
// the two parts are too long, the right one loses its tail to left(columns).
QString pair(const QString &left, const QString &right, int columns)
{
    const int gap = std::max(1, columns - int(left.size()) - int(right.size()));
    return (left + QString(gap, u' ') + right).left(columns);
}

// Each line is cut to the roll's width, so an over-long line is truncated, not wrapped.
void writeLines(EscPos::Writer &w, const QStringList &lines)
{
    for (const QString &l : lines)
        w.line(l.left(w.paper().columns()));
}

void writeTotal(EscPos::Writer &w, const QString &total)
{
    if (total.isEmpty())
        return;
    w.bold(true);
    w.line(pair(QStringLiteral("ИТОГО:"), total, w.paper().columns()));
    w.bold(false);
}

void writeFiscal(EscPos::Writer &w, const Fiscal::Document &d)
{
    w.line(QString(w.paper().columns(), u'-'));
    writeLines(w, fiscalLines(d, w.paper().columns()));
    w.qr(d.qrText());
}

void finish(EscPos::Writer &w)
{
    w.feed(3);
    w.cut();
}

} // namespace

// Refund gives "ВОЗВРАТ ПРИХОДА", and every other kind gives "ПРИХОД". Each line goes through
// pair, so none is wider than columns.
QStringList fiscalLines(const Fiscal::Document &d, int columns)
{
    const QString kind = d.kind == Fiscal::Document::Refund ? QStringLiteral("ВОЗВРАТ ПРИХОДА")
                                                            : QStringLiteral("ПРИХОД");
    return {
        pair(QStringLiteral("КАССОВЫЙ ЧЕК"), kind, columns),
        pair(QStringLiteral("СМЕНА %1").arg(d.shift), QStringLiteral("ЧЕК %1").arg(d.numberInShift), columns),
        pair(QStringLiteral("ИТОГ"), d.sum.toPointString(), columns),
        pair(QStringLiteral("ФН"), d.fn, columns),
        pair(QStringLiteral("ФД %1").arg(d.number), QStringLiteral("ФП %1").arg(d.fiscalSign), columns),
        pair(QStringLiteral("ДАТА"), d.when.toString(QStringLiteral("dd.MM.yy HH:mm")), columns),
    };
}

QByteArray ticket(const EscPos::Paper &paper, int codeTable, const QStringList &lines,
                  const QString &total, const Fiscal::Document *receipt, bool repeat)
{
    EscPos::Writer w(paper, codeTable);
    w.initialize();
    const QString mark = QStringLiteral("ПОВТОР ПЕЧАТИ ЧЕКА");
    // Centring and bold are switched back after the mark, so the ticket lines print left-aligned
    // in normal weight.
    if (repeat) {
        w.align(EscPos::Writer::Center);
        w.bold(true);
        w.line(mark);
        w.bold(false);
        w.align(EscPos::Writer::Left);
    }
    writeLines(w, lines);
    writeTotal(w, total);
    if (receipt)
        writeFiscal(w, *receipt);
    if (repeat) {
        w.align(EscPos::Writer::Center);
        w.line(mark);
        w.align(EscPos::Writer::Left);
    }
    finish(w);
    return w.bytes();
}

QByteArray cancellation(const EscPos::Paper &paper, int codeTable, const QStringList &lines,
                        const QString &total, const Fiscal::Document *cancelled,
                        const Fiscal::Document *refund)
{
    EscPos::Writer w(paper, codeTable);
    w.initialize();
    w.align(EscPos::Writer::Center);
    w.bold(true);
    w.line(QStringLiteral("ЧЕК АННУЛИРОВАН"));
    w.bold(false);
    w.align(EscPos::Writer::Left);
    const int columns = paper.columns();
    // A number above 0 means the cancelled receipt was issued. A missing or unnumbered one prints
    // "Чек не был пробит".
    if (cancelled && cancelled->number > 0)
        w.line(pair(QStringLiteral("Аннулирован ФД %1").arg(cancelled->number),
                    cancelled->sum.toPointString(), columns));
    else
        w.line(QStringLiteral("Чек не был пробит"));
    writeLines(w, lines);
    writeTotal(w, total);
    if (refund)
        writeFiscal(w, *refund);
    finish(w);
    return w.bytes();
}

QByteArray report(const EscPos::Paper &paper, int codeTable, const QStringList &lines)
{
    EscPos::Writer w(paper, codeTable);
    w.initialize();
    writeLines(w, lines);
    finish(w);
    return w.bytes();
}

} // namespace Slips
