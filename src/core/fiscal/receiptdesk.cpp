/*
 * Keeps a JSON book of every receipt requested under a key and drives the register so that each
 * key yields at most one receipt. issue() first calls ready(), which refuses on an unreadable book
 * or a missing register and resolves any entry left in Sending against the register's last
 * document. Only then does issue() record lastBefore, save the entry as Sending and send the sale
 * or refund. save() rewrites the whole book after each state change, and load() reads it once,
 * from the constructor. settle() retries pending refunds, and cancel() undoes an entry by a refund
 * under a derived key, then renames the old entry's key so the original can be used again.
 */
#include "receiptdesk.h"

#include "app/location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace Fiscal {

namespace {

// Given by ready() and settle() when m_reg is null.
const QString kNoRegister = QStringLiteral(
    "Фискальный регистратор не подключён (config.ini, раздел [FiscalRegister], Driver=none): "
    "чек не пробит. Укажите регистратор в настройках.");

// Money is stored as integer kopecks, so a price round-trips exactly through JSON.
QJsonObject toJson(const Item &i)
{
    return {{QStringLiteral("name"), i.name},
            {QStringLiteral("price"), i.price.kopecks()},
            {QStringLiteral("quantity"), i.quantity},
            {QStringLiteral("subject"), i.subject},
            {QStringLiteral("vat"), i.vat},
            {QStringLiteral("agent"), i.agent},
            {QStringLiteral("supplierName"), i.supplierName},
            {QStringLiteral("supplierInn"), i.supplierInn},
            {QStringLiteral("supplierPhone"), i.supplierPhone}};
}

// Missing fields take defaults: quantity 1, numbers 0, strings empty, agent false.
Item itemFrom(const QJsonObject &o)
{
    Item i;
    i.name = o.value(QStringLiteral("name")).toString();
    i.price = Money::fromKopecks(o.value(QStringLiteral("price")).toInteger());
    i.quantity = o.value(QStringLiteral("quantity")).toInt(1);
    i.subject = o.value(QStringLiteral("subject")).toString();
    i.vat = o.value(QStringLiteral("vat")).toString();
    i.agent = o.value(QStringLiteral("agent")).toBool();
    i.supplierName = o.value(QStringLiteral("supplierName")).toString();
    i.supplierInn = o.value(QStringLiteral("supplierInn")).toString();
    i.supplierPhone = o.value(QStringLiteral("supplierPhone")).toString();
    return i;
}

// The kind is written as the enum's integer value, so the order of Document::Kind values is part
// of the book's format; the same holds for State and ReceiptKind below.
QJsonObject toJson(const Document &d)
{
    return {{QStringLiteral("kind"), int(d.kind)},
            {QStringLiteral("number"), d.number},
            {QStringLiteral("fp"), d.fiscalSign},
            {QStringLiteral("fn"), d.fn},
            {QStringLiteral("shift"), d.shift},
            {QStringLiteral("inShift"), d.numberInShift},
            {QStringLiteral("when"), d.when.toString(Qt::ISODate)},
            {QStringLiteral("sum"), d.sum.kopecks()}};
}

Document documentFrom(const QJsonObject &o)
{
    Document d;
    d.kind = Document::Kind(o.value(QStringLiteral("kind")).toInt());
    d.number = o.value(QStringLiteral("number")).toInt();
    d.fiscalSign = o.value(QStringLiteral("fp")).toString();
    d.fn = o.value(QStringLiteral("fn")).toString();
    d.shift = o.value(QStringLiteral("shift")).toInt();
    d.numberInShift = o.value(QStringLiteral("inShift")).toInt();
    // An absent or malformed "when" gives an invalid QDateTime rather than failing the load.
    d.when = QDateTime::fromString(o.value(QStringLiteral("when")).toString(), Qt::ISODate);
    d.sum = Money::fromKopecks(o.value(QStringLiteral("sum")).toInteger());
    return d;
}

// The receipt's fields are flattened into the entry's object beside the book fields, with items as
// an array of objects.
QJsonObject toJson(const BookEntry &e)
{
    QJsonArray items;
    for (const Item &i : e.receipt.items)
        items.append(toJson(i));
    return {{QStringLiteral("id"), e.id},
            {QStringLiteral("key"), e.key},
            {QStringLiteral("state"), int(e.state)},
            {QStringLiteral("kind"), int(e.receipt.kind)},
            {QStringLiteral("cashier"), e.receipt.cashier},
            {QStringLiteral("cashless"), e.receipt.cashless},
            {QStringLiteral("items"), items},
            {QStringLiteral("text"), QJsonArray::fromStringList(e.text)},
            {QStringLiteral("lastBefore"), e.lastBefore},
            {QStringLiteral("document"), toJson(e.document)},
            {QStringLiteral("message"), e.message},
            {QStringLiteral("created"), e.created.toString(Qt::ISODate)},
            {QStringLiteral("cancelledBy"), e.cancelledBy}};
}

BookEntry entryFrom(const QJsonObject &o)
{
    BookEntry e;
    e.id = o.value(QStringLiteral("id")).toInt();
    e.key = o.value(QStringLiteral("key")).toString();
    e.state = BookEntry::State(o.value(QStringLiteral("state")).toInt());
    e.receipt.kind = ReceiptKind(o.value(QStringLiteral("kind")).toInt());
    e.receipt.cashier = o.value(QStringLiteral("cashier")).toString();
    e.receipt.cashless = o.value(QStringLiteral("cashless")).toBool();
    for (const QJsonValue &v : o.value(QStringLiteral("items")).toArray())
        e.receipt.items.append(itemFrom(v.toObject()));
    for (const QJsonValue &v : o.value(QStringLiteral("text")).toArray())
        e.text << v.toString();
    // A missing lastBefore reads as -1, so in resolve() any document number above -1 counts as
    // newer.
    e.lastBefore = o.value(QStringLiteral("lastBefore")).toInt(-1);
    e.document = documentFrom(o.value(QStringLiteral("document")).toObject());
    e.message = o.value(QStringLiteral("message")).toString();
    e.created = QDateTime::fromString(o.value(QStringLiteral("created")).toString(), Qt::ISODate);
    e.cancelledBy = o.value(QStringLiteral("cancelledBy")).toString();
    return e;
}

// Any receipt kind other than Refund is compared as a sale document.
Document::Kind documentKind(ReceiptKind k)
{
    return k == ReceiptKind::Refund ? Document::Refund : Document::Sale;
}

} // namespace

QString ReceiptDesk::defaultBookPath()
{
    // The path is relative to Location::userDataDir(); save() creates any missing folders.
    return QDir(Location::userDataDir()).filePath(QStringLiteral("Rovanex/receipts.json"));
}

ReceiptDesk::ReceiptDesk(Register *reg, const QString &bookPath) : m_reg(reg), m_path(bookPath)
{
    // Loading here sets m_bookError and m_nextId before the first issue().
    load();
}

void ReceiptDesk::load()
{
    QFile f(m_path);
    // A missing file is a fresh book: no entries, no error, and ids start at 1.
    if (!f.exists())
        return;
    const QJsonDocument doc =
        f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()) : QJsonDocument();
    // A file that cannot be opened, is not JSON or whose top level is not an array sets
    // m_bookError. ready() then refuses every receipt, so save() is never reached and the file on
    // disk stays as it was.
    if (!doc.isArray()) {
        // Without the book a receipt could be issued twice: refuse until it is repaired.
        m_bookError = QStringLiteral("Книга чеков «%1» не читается: чеки не пробиваются, чтобы "
                                     "ни один не был пробит дважды. Восстановите файл из копии "
                                     "или обратитесь к администратору.")
                          .arg(QDir::toNativeSeparators(m_path));
        return;
    }
    // Entries keep file order, which waiting() and settle() use as oldest first.
    for (const QJsonValue &v : doc.array()) {
        m_entries.append(entryFrom(v.toObject()));
        // m_nextId ends one above the largest id read, whatever the order: ids 3, 7, 5 give 8.
        m_nextId = std::max(m_nextId, m_entries.last().id + 1);
    }
}

// error must be non-null, because it is written on failure.
bool ReceiptDesk::save(QString *error)
{
    QJsonArray all;
    for (const BookEntry &e : m_entries)
        all.append(toJson(e));
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the book only on commit(), so a failed or
    // interrupted write keeps the previous book.
    QSaveFile f(m_path);
    // write() returns -1 on error, and commit() also fails if any earlier write failed.
    if (f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(all).toJson(QJsonDocument::Indented)) >= 0
        && f.commit())
        return true;
    *error = QStringLiteral("Книга чеков «%1» не записана: чек не пробит. Проверьте место на "
                            "диске и права на папку и повторите. (%2)")
                 .arg(QDir::toNativeSeparators(m_path), f.errorString());
    return false;
}

// A linear search that returns the first entry with this key. Cancelled entries carry a renamed
// key, so they no longer match the original.
int ReceiptDesk::indexOf(const QString &key) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].key == key)
            return i;
    return -1;
}

// Returns a copy, so changes to it do not reach the book.
std::optional<BookEntry> ReceiptDesk::find(const QString &key) const
{
    const int i = indexOf(key);
    if (i < 0)
        return std::nullopt;
    return m_entries[i];
}

// Sending entries and refunds kept Pending are returned in book order. Failed sales are left out,
// as only the cashier asks for them again.
QList<BookEntry> ReceiptDesk::waiting() const
{
    QList<BookEntry> out;
    for (const BookEntry &e : m_entries)
        if (e.state == BookEntry::Sending
            || (e.state == BookEntry::Pending && e.receipt.kind == ReceiptKind::Refund))
            out.append(e);
    return out;
}

// Returns false, leaving the entry in Sending, only when the register cannot report its last
// document or cannot cancel an open receipt. True means the entry now has a definite state.
bool ReceiptDesk::resolve(BookEntry &e, QString *message)
{
    const Result last = m_reg->lastDocument();
    if (!last.ok()) {
        *message = QStringLiteral("Не удалось сверить чек с неизвестным исходом с фискальным "
                                  "регистратором: новые чеки не пробиваются, пока он не ответит. ")
                   + last.message;
        return false;
    }
    const Document &d = last.document;
    // Example: lastBefore is 120 and the register's last document is sale 121 with the receipt's
    // total, so the receipt was made. A last number still at 120, another kind or another sum
    // means it was not.
    if (d.number > e.lastBefore && d.kind == documentKind(e.receipt.kind)
        && d.sum == e.receipt.total()) {
        e.state = BookEntry::Issued;
        e.document = d;
        e.message.clear();
        return true;
    }
    // Not made. An unfinished receipt may be waiting in the register: cancel it, or the
    // next receipt would be refused.
    if (m_reg->status().receiptOpen) {
        const Result c = m_reg->cancel();
        if (!c.ok()) {
            *message = c.message;
            return false;
        }
    }
    // A refund goes back to Pending so settle() retries it; a sale becomes Failed and waits for
    // the cashier.
    e.state = e.receipt.kind == ReceiptKind::Refund ? BookEntry::Pending : BookEntry::Failed;
    e.message = QStringLiteral("Чек не был пробит: связь прервалась раньше.");
    return true;
}

// Tries every Sending entry and keeps going past failures; message holds the last failure. Saves
// only when some entry changed, and returns false if any entry stays Sending or the save fails.
bool ReceiptDesk::resolveAll(QString *message)
{
    bool changed = false;
    bool all = true;
    for (BookEntry &e : m_entries)
        if (e.state == BookEntry::Sending) {
            if (resolve(e, message))
                changed = true;
            else
                all = false;
        }
    if (changed) {
        QString error;
        if (!save(&error)) {
            *message = error;
            return false;
        }
    }
    return all;
}

// The checks run in order: book loaded, register present, no Sending entry left. The first two
// leave out.kind at Failed; the third sets Unknown.
bool ReceiptDesk::ready(Outcome &out)
{
    if (!m_bookError.isEmpty()) {
        out.message = m_bookError;
        return false;
    }
    if (!m_reg) {
        out.message = kNoRegister;
        return false;
    }
    QString message;
    if (!resolveAll(&message)) {
        out.kind = Outcome::Unknown;
        out.message = message;
        return false;
    }
    return true;
}

ReceiptDesk::Outcome ReceiptDesk::issue(const QString &key, const Receipt &receipt,
                                        const QStringList &text)
{
    Outcome out;
    if (!ready(out)) {
        // When refused, the caller still gets the existing entry for this key, if any, to show its
        // state.
        if (const int i = indexOf(key); i >= 0)
            out.entry = m_entries[i];
        return out;
    }
    QString message;
    int i = indexOf(key);
    // Repeating an issued key returns the stored receipt and never reaches the register.
    if (i >= 0 && m_entries[i].state == BookEntry::Issued) {
        out.kind = Outcome::AlreadyIssued;
        out.entry = m_entries[i];
        return out;
    }
    // A new key gets the next id and starts in the default Pending state. A Pending entry keeps
    // its stored receipt, so a retried refund is sent unchanged.
    if (i < 0) {
        BookEntry e;
        e.id = m_nextId++;
        e.key = key;
        e.receipt = receipt;
        e.text = text;
        e.created = QDateTime::currentDateTime();
        m_entries.append(e);
        i = int(m_entries.size()) - 1;
    } else if (m_entries[i].state != BookEntry::Pending) {
        // A failed sale asked for again: with what the cashier sees now.
        m_entries[i].receipt = receipt;
        // An empty text keeps the lines stored before.
        if (!text.isEmpty())
            m_entries[i].text = text;
    }
    BookEntry &e = m_entries[i];
    const bool refund = e.receipt.kind == ReceiptKind::Refund;
    // Marks the entry as not made and saves it, ignoring a write error because nothing was sent;
    // then fills out from the entry and the reason.
    const auto keepFailed = [&](const QString &why) {
        e.state = refund ? BookEntry::Pending : BookEntry::Failed;
        e.message = why;
        QString error;
        save(&error);
        out.kind = refund ? Outcome::Pending : Outcome::Failed;
        out.entry = e;
        out.message = why;
        return out;
    };
    const Result last = m_reg->lastDocument();
    if (!last.ok())
        return keepFailed(last.message);
    // resolve() compares against this number if the answer is lost.
    e.lastBefore = last.document.number;
    e.state = BookEntry::Sending;
    // Sending is written before the register is asked, so a crash or lost answer after this point
    // leaves a record that ready() resolves before any other receipt. If it cannot be written,
    // nothing is sent and out.kind stays Failed.
    if (!save(&message)) {
        e.state = refund ? BookEntry::Pending : BookEntry::Failed;
        out.message = message;
        out.entry = e;
        return out;
    }
    const Result r = refund ? m_reg->refund(e.receipt) : m_reg->sale(e.receipt);
    out.shiftOpenedFirst = r.shiftOpenedFirst;
    if (r.outcome == Result::Done) {
        e.state = BookEntry::Issued;
        e.document = r.document;
        e.message.clear();
        QString error;
        save(&error); // the register has the receipt; a failed write is repaired by resolve()
        out.kind = Outcome::Issued;
        out.entry = e;
        out.message = r.message;
        return out;
    }
    if (r.outcome == Result::Unknown) {
        // Ask at once; a link that broke for a moment answers now.
        QString why;
        if (resolve(e, &why)) {
            QString error;
            save(&error);
            // A matching document was found, so the receipt was made despite the broken link.
            if (e.state == BookEntry::Issued) {
                out.kind = Outcome::Issued;
                out.entry = e;
                return out;
            }
            // No matching document was found, so the receipt was not made.
            return keepFailed(r.message);
        }
        // The entry stays Sending and is saved as such, so every later issue(), settle() and
        // cancel() first tries to resolve it. A write error is not reported here.
        save(&why);
        out.kind = Outcome::Unknown;
        out.entry = e;
        out.message = r.message;
        return out;
    }
    return keepFailed(r.message);
}

ReceiptDesk::Settled ReceiptDesk::settle()
{
    Settled s;
    // Without a register or a readable book, only the number of waiting entries is reported.
    if (!m_reg || !m_bookError.isEmpty()) {
        s.waiting = int(waiting().size());
        s.message = m_reg ? m_bookError : kNoRegister;
        return s;
    }
    // This snapshot lets the count below include both resolved Sending entries and refunds issued
    // now.
    const QList<BookEntry> before = waiting();
    QString message;
    resolveAll(&message);
    // Loops over a copy, so issue() may change m_entries meanwhile. Each issue() passes ready()
    // again and returns unsent while a Sending entry remains.
    for (const BookEntry &e : waiting())
        if (e.state == BookEntry::Pending)
            if (const Outcome o = issue(e.key, e.receipt); !o.ok())
                message = o.message;
    for (const BookEntry &b : before)
        if (const auto now = find(b.key); now && now->state == BookEntry::Issued)
            ++s.issued;
    s.waiting = int(waiting().size());
    // The message is kept only while something still waits.
    if (s.waiting > 0)
        s.message = message;
    return s;
}

ReceiptDesk::Outcome ReceiptDesk::cancel(const QString &key, const QString &cashier)
{
    Outcome out;
    if (!ready(out))
        return out;
    QString message;
    // A receipt left open in the register is cancelled before the book is consulted, even for an
    // unknown key.
    if (m_reg->status().receiptOpen) {
        const Result c = m_reg->cancel();
        if (!c.ok()) {
            out.message = c.message;
            return out;
        }
    }
    const int i = indexOf(key);
    if (i < 0) {
        out.message = QStringLiteral("Чек по этому билету не пробивался: аннулировать нечего.");
        return out;
    }
    BookEntry e = m_entries[i];
    // Example: key "ticket:42:12345678" with id 7 gives "ticket:42:12345678#7", and the refund is
    // keyed "cancel:ticket:42:12345678#7". Cancelling a later receipt under the same key therefore
    // makes a new refund.
    const QString freed = QStringLiteral("%1#%2").arg(key).arg(e.id);
    // Only an issued sale needs a refund receipt, which repeats its items under the cancelling
    // cashier.
    if (e.state == BookEntry::Issued && e.receipt.kind == ReceiptKind::Sale) {
        Receipt back = e.receipt;
        back.kind = ReceiptKind::Refund;
        back.cashier = cashier;
        const QString refundKey = QStringLiteral("cancel:") + freed;
        out = issue(refundKey, back);
        // A refund that is not ok leaves the sale entry as it was, still Issued under its key.
        if (!out.ok())
            return out;
        // Looked up again because issue() appended to m_entries, which may move its elements.
        m_entries[indexOf(key)].cancelledBy = refundKey;
    } else if (e.state == BookEntry::Issued) {
        out.message = QStringLiteral("Чек возврата не аннулируется: он уже пробит.");
        return out;
    } else {
        // An entry never issued is dropped without the register and reported as Issued, so the
        // caller treats it as done.
        out.kind = Outcome::Issued;
        out.entry = e;
    }
    BookEntry &kept = m_entries[indexOf(key)];
    kept.state = BookEntry::Cancelled;
    // Renaming the key frees the original for a new receipt while the entry stays in the book.
    kept.key = freed;
    if (!save(&message)) {
        // A refund receipt may already have been made when this reports Failed.
        out.kind = Outcome::Failed;
        out.message = message;
    }
    return out;
}

} // namespace Fiscal
