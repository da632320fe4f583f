/*
 * Simulates a fiscal register whose whole state is one JSON object, m_state: the drive number,
 * signing key, document list, current shift, and the receiptOpen and paperOut flags. The register
 * calls first refuse when the journal could not be loaded, then take a queued fault, then check
 * the shift and flags. Those that make a document change m_state through makeDocument and then
 * write it with save. When save fails, they put back the copy taken before the change. The
 * injectable clock drives both document times and the 24-hour expiry.
 */
#include "emulator.h"

#include "app/location.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QtEndian>

namespace Fiscal {

namespace {

// These names are stored in the journal's "kind" field and go into the signature. kindOf is the
// inverse, so renaming one stops older journals from reading back and changes their signs.
const char *kindName(Document::Kind k)
{
    switch (k) {
    case Document::OpenShift: return "open";
    case Document::CloseShift: return "close";
    case Document::Sale: return "sale";
    case Document::Refund: return "refund";
    case Document::None: break;
    }
    return "none";
}

// Unknown or missing names come back as None, the same kind that None itself maps to.
Document::Kind kindOf(const QString &name)
{
    for (Document::Kind k : {Document::OpenShift, Document::CloseShift, Document::Sale,
                             Document::Refund})
        if (name == QLatin1String(kindName(k)))
            return k;
    return Document::None;
}

// Each character is one digit from the system generator, so n = 12 gives twelve characters from 0
// to 9.
QString randomDigits(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + QRandomGenerator::system()->bounded(10));
    return s;
}

// Both lost-link faults use this text. They return Unknown, so the caller compares lastDocument
// instead of repeating the receipt.
const QString kLinkLost = QStringLiteral(
    "Связь с фискальным регистратором прервалась во время печати чека: неизвестно, пробит "
    "ли он. Не пробивайте чек заново — программа сверит его с последним документом "
    "регистратора.");

} // namespace

QString Emulator::defaultJournalPath()
{
    return QDir(Location::userDataDir()).filePath(QStringLiteral("Rovanex/fiscal-emulator.json"));
}

Emulator::Emulator(const QString &journalPath)
    : m_path(journalPath), m_clock([] { return QDateTime::currentDateTime(); })
{
    // An existing file that cannot be opened or parsed, or whose fn is not 16 characters, leaves
    // m_state empty and sets m_loadError. The file itself is left as it is, so it can be restored.
    QFile f(m_path);
    if (f.exists()) {
        QJsonParseError err;
        const QJsonDocument doc =
            f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll(), &err) : QJsonDocument();
        if (!doc.isObject() || doc.object().value(QStringLiteral("fn")).toString().size() != 16)
            m_loadError = QStringLiteral("Журнал эмулятора фискального регистратора «%1» не "
                                         "читается. Восстановите файл из копии или удалите его, "
                                         "чтобы начать новый журнал.")
                              .arg(QDir::toNativeSeparators(m_path));
        else
            m_state = doc.object();
        return;
    }
    // A new register: a drive number of its own and the key its fiscal signs are made with.
    m_state.insert(QStringLiteral("fn"), QStringLiteral("9999") + randomDigits(12));
    // The key is the SHA-256 hex of 32 random digits: 64 hex characters, which sign decodes back
    // into 32 bytes.
    m_state.insert(QStringLiteral("key"),
                   QString::fromLatin1(QCryptographicHash::hash(randomDigits(32).toLatin1(),
                                                                QCryptographicHash::Sha256)
                                           .toHex()));
    m_state.insert(QStringLiteral("documents"), QJsonArray());
    m_state.insert(QStringLiteral("shift"), QJsonObject{{QStringLiteral("number"), 0},
                                                        {QStringLiteral("open"), false}});
}

// Example: with [PaperOut, Unreachable] queued, openShift gets None because PaperOut is first. The
// next sale takes PaperOut, and the call after it takes Unreachable. An Unreachable at the head is
// taken by any caller.
Emulator::Fault Emulator::takeFault(bool receipt)
{
    // A fault of a receipt waits for the receipt; the calls before it go through.
    if (m_faults.isEmpty() || (!receipt && m_faults.first() != Fault::Unreachable))
        return Fault::None;
    return m_faults.takeFirst();
}

Result Emulator::refusedUnreadable() const
{
    return Result::failed(Result::Failed, m_loadError);
}

bool Emulator::save(QString *error)
{
    // QSaveFile writes to a temporary file and replaces the journal only on commit, so a failed
    // write leaves the previous journal as it was. The folder is created first for a new register.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)
        || f.write(QJsonDocument(m_state).toJson(QJsonDocument::Compact)) < 0 || !f.commit()) {
        *error = QStringLiteral("Эмулятор фискального регистратора не смог записать свой журнал "
                                "«%1»: документ не сделан. Проверьте место на диске и права на "
                                "папку. (%2)")
                     .arg(QDir::toNativeSeparators(m_path), f.errorString());
        return false;
    }
    return true;
}

QString Emulator::sign(const Document &d) const
{
    // The signed fields are fn, number, kind name, ISO time in whole seconds and the sum in
    // kopecks. Changing any of them, or their order, changes every sign made afterwards.
    const QByteArray data = QStringLiteral("%1|%2|%3|%4|%5")
                                .arg(d.fn)
                                .arg(d.number)
                                .arg(QLatin1String(kindName(d.kind)))
                                .arg(d.when.toString(Qt::ISODate))
                                .arg(d.sum.kopecks())
                                .toUtf8();
    // This is HMAC-SHA256 with the hex key decoded to bytes. The first four bytes of the MAC, read
    // big-endian, become the number, so bytes 00 00 01 00 would give "256".
    const QByteArray mac = QMessageAuthenticationCode::hash(
        data, QByteArray::fromHex(m_state.value(QStringLiteral("key")).toString().toLatin1()),
        QCryptographicHash::Sha256);
    // Like a drive's sign: a 32-bit number written in decimal.
    return QString::number(qFromBigEndian<quint32>(mac.constData()));
}

Document Emulator::makeDocument(Document::Kind kind, Money sum)
{
    QJsonObject shift = m_state.value(QStringLiteral("shift")).toObject();
    QJsonArray docs = m_state.value(QStringLiteral("documents")).toArray();
    Document d;
    d.kind = kind;
    // Numbers run through the register's life as the document count plus one, so the first
    // document is 1. status reports the count as the last number.
    d.number = docs.size() + 1;
    d.fn = m_state.value(QStringLiteral("fn")).toString();
    d.shift = shift.value(QStringLiteral("number")).toInt();
    // A register's clock has minutes; the journal keeps whole seconds.
    const QDateTime t = now();
    // Dropping milliseconds (12:00:05.730 becomes 12:00:05) makes the signed time equal to the ISO
    // text that is stored and read back by journal().
    d.when = t.addMSecs(-t.time().msec());
    d.sum = sum;
    if (d.isReceipt()) {
        // Receipt counters live in the shift object. openShiftNow replaces that object, so a new
        // shift starts them from zero, because toInt() gives 0 for missing keys.
        const int n = shift.value(QStringLiteral("receipts")).toInt() + 1;
        shift.insert(QStringLiteral("receipts"), n);
        d.numberInShift = n;
        const QString count = kind == Document::Sale ? QStringLiteral("sales") : QStringLiteral("refunds");
        const QString total = count + QStringLiteral("Sum");
        shift.insert(count, shift.value(count).toInt() + 1);
        // Sums are kept as integer kopecks, so a 150.50 sale adds 15050 to salesSum.
        shift.insert(total, shift.value(total).toInteger() + sum.kopecks());
    }
    d.fiscalSign = sign(d);
    docs.append(QJsonObject{{QStringLiteral("kind"), QLatin1String(kindName(kind))},
                            {QStringLiteral("number"), d.number},
                            {QStringLiteral("fp"), d.fiscalSign},
                            {QStringLiteral("shift"), d.shift},
                            {QStringLiteral("inShift"), d.numberInShift},
                            {QStringLiteral("when"), d.when.toString(Qt::ISODate)},
                            {QStringLiteral("sum"), sum.kopecks()}});
    // Only m_state changes here. Callers save and, on failure, put back their earlier copy.
    m_state.insert(QStringLiteral("documents"), docs);
    m_state.insert(QStringLiteral("shift"), shift);
    return d;
}

QList<Document> Emulator::journal() const
{
    QList<Document> out;
    // The drive number is not stored per document; every entry takes the register's current one.
    const QString fn = m_state.value(QStringLiteral("fn")).toString();
    for (const QJsonValue &v : m_state.value(QStringLiteral("documents")).toArray()) {
        const QJsonObject o = v.toObject();
        Document d;
        d.kind = kindOf(o.value(QStringLiteral("kind")).toString());
        d.number = o.value(QStringLiteral("number")).toInt();
        d.fiscalSign = o.value(QStringLiteral("fp")).toString();
        d.fn = fn;
        d.shift = o.value(QStringLiteral("shift")).toInt();
        d.numberInShift = o.value(QStringLiteral("inShift")).toInt();
        d.when = QDateTime::fromString(o.value(QStringLiteral("when")).toString(), Qt::ISODate);
        d.sum = Money::fromKopecks(o.value(QStringLiteral("sum")).toInteger());
        out.append(d);
    }
    return out;
}

ShiftCounters Emulator::counters() const
{
    const QJsonObject s = m_state.value(QStringLiteral("shift")).toObject();
    ShiftCounters c;
    c.shift = s.value(QStringLiteral("number")).toInt();
    c.sales = s.value(QStringLiteral("sales")).toInt();
    c.salesSum = Money::fromKopecks(s.value(QStringLiteral("salesSum")).toInteger());
    c.refunds = s.value(QStringLiteral("refunds")).toInt();
    c.refundsSum = Money::fromKopecks(s.value(QStringLiteral("refundsSum")).toInteger());
    return c;
}

// A shift is expired only when it is open and more than 86400 seconds old by the injected clock;
// exactly 24 hours still passes.
bool Emulator::expired() const
{
    const QJsonObject s = m_state.value(QStringLiteral("shift")).toObject();
    if (!s.value(QStringLiteral("open")).toBool())
        return false;
    const QDateTime opened =
        QDateTime::fromString(s.value(QStringLiteral("opened")).toString(), Qt::ISODate);
    return opened.secsTo(now()) > 24 * 3600;
}

Status Emulator::status()
{
    Status st;
    st.model = QStringLiteral("Эмулятор ККТ");
    // An unreadable journal makes the register look unreachable, with the load message as the
    // reason.
    if (!m_loadError.isEmpty()) {
        st.message = m_loadError;
        return st;
    }
    st.reachable = true;
    st.fn = m_state.value(QStringLiteral("fn")).toString();
    const QJsonObject s = m_state.value(QStringLiteral("shift")).toObject();
    st.shiftOpen = s.value(QStringLiteral("open")).toBool();
    st.shift = s.value(QStringLiteral("number")).toInt();
    st.shiftOpened = QDateTime::fromString(s.value(QStringLiteral("opened")).toString(), Qt::ISODate);
    st.shiftExpired = expired();
    st.receiptOpen = m_state.value(QStringLiteral("receiptOpen")).toBool();
    st.paperOut = m_state.value(QStringLiteral("paperOut")).toBool();
    // This count equals the last document's number, because each number is the count plus one.
    st.lastDocument = m_state.value(QStringLiteral("documents")).toArray().size();
    return st;
}

Result Emulator::openShift(const QString &)
{
    if (!m_loadError.isEmpty())
        return refusedUnreadable();
    // Only an Unreachable fault at the head of the queue applies here; other faults wait for a
    // receipt.
    if (takeFault(false) == Fault::Unreachable)
        return Result::failed(Result::Failed,
                              QStringLiteral("Фискальный регистратор не отвечает: смена не открыта. "
                                             "Проверьте, что он включён и подключён, и повторите."));
    return openShiftNow();
}

Result Emulator::openShiftNow()
{
    QJsonObject s = m_state.value(QStringLiteral("shift")).toObject();
    if (s.value(QStringLiteral("open")).toBool())
        return Result::failed(Result::Refused,
                              QStringLiteral("Смена %1 в фискальном регистраторе уже открыта. "
                                             "Чтобы начать новую, сначала закройте её (Z-отчёт).")
                                  .arg(s.value(QStringLiteral("number")).toInt()));
    // The whole-state copy means a failed save undoes both the new shift and its open-shift
    // document together.
    const QJsonObject before = m_state;
    const QDateTime t = now();
    // The shift object is replaced, not edited. That drops the previous shift's counters and
    // closed time, and the number goes up by one.
    m_state.insert(QStringLiteral("shift"),
                   QJsonObject{{QStringLiteral("number"), s.value(QStringLiteral("number")).toInt() + 1},
                               {QStringLiteral("open"), true},
                               {QStringLiteral("opened"), t.addMSecs(-t.time().msec()).toString(Qt::ISODate)}});
    Result r;
    r.document = makeDocument(Document::OpenShift, Money());
    r.counters = counters();
    QString error;
    if (!save(&error)) {
        m_state = before;
        return Result::failed(Result::Failed, error);
    }
    return r;
}

Result Emulator::closeShift(const QString &)
{
    if (!m_loadError.isEmpty())
        return refusedUnreadable();
    if (takeFault(false) == Fault::Unreachable)
        return Result::failed(Result::Failed,
                              QStringLiteral("Фискальный регистратор не отвечает: смена не закрыта. "
                                             "Проверьте, что он включён и подключён, и повторите."));
    QJsonObject s = m_state.value(QStringLiteral("shift")).toObject();
    if (!s.value(QStringLiteral("open")).toBool())
        return Result::failed(Result::Refused,
                              QStringLiteral("В фискальном регистраторе нет открытой смены: "
                                             "закрывать нечего."));
    const QJsonObject before = m_state;
    Result r;
    // Counters are taken before the Z document, so its sum is the shift's cash: 1500.00 sold and
    // 200.00 refunded give 1300.00.
    r.counters = counters();
    r.document = makeDocument(Document::CloseShift, r.counters.cash());
    // Rereads the shift that makeDocument wrote back into m_state before marking it closed.
    s = m_state.value(QStringLiteral("shift")).toObject();
    s.insert(QStringLiteral("open"), false);
    s.insert(QStringLiteral("closed"), r.document.when.toString(Qt::ISODate));
    m_state.insert(QStringLiteral("shift"), s);
    // Closing the shift also clears an unfinished receipt.
    m_state.insert(QStringLiteral("receiptOpen"), false);
    QString error;
    if (!save(&error)) {
        m_state = before;
        return Result::failed(Result::Failed, error);
    }
    return r;
}

Result Emulator::xReport(const QString &)
{
    if (!m_loadError.isEmpty())
        return refusedUnreadable();
    if (takeFault(false) == Fault::Unreachable)
        return Result::failed(Result::Failed,
                              QStringLiteral("Фискальный регистратор не отвечает: X-отчёт не "
                                             "снят. Проверьте, что он включён и подключён, и "
                                             "повторите."));
    if (!m_state.value(QStringLiteral("shift")).toObject().value(QStringLiteral("open")).toBool())
        return Result::failed(Result::Refused,
                              QStringLiteral("В фискальном регистраторе нет открытой смены: "
                                             "X-отчёт снимается только в открытой смене."));
    // The X report makes no document and writes nothing; the result carries only the counters.
    Result r;
    r.counters = counters();
    return r;
}

Result Emulator::sale(const Receipt &receipt)
{
    return this->receipt(receipt, Document::Sale);
}

Result Emulator::refund(const Receipt &receipt)
{
    return this->receipt(receipt, Document::Refund);
}

Result Emulator::receipt(const Receipt &receipt, Document::Kind kind)
{
    if (!m_loadError.isEmpty())
        return refusedUnreadable();
    // The fault is taken before any check, so a queued fault is used up even when the receipt is
    // then refused.
    const Fault fault = takeFault(true);
    if (fault == Fault::Unreachable)
        return Result::failed(Result::Failed,
                              QStringLiteral("Фискальный регистратор не отвечает: чек не пробит. "
                                             "Проверьте, что он включён и подключён, и повторите."));
    // Checks run in this order: open receipt, empty or zero total, negative line, expired shift.
    // The shift is opened only after all of them pass.
    if (m_state.value(QStringLiteral("receiptOpen")).toBool())
        return Result::failed(Result::Refused,
                              QStringLiteral("В фискальном регистраторе остался незавершённый чек: "
                                             "новый не начат. Аннулируйте незавершённый чек и "
                                             "повторите."));
    // A receipt with one line at 0.00 has a total of 0 and is refused here, as is a receipt with
    // no lines.
    if (receipt.items.isEmpty() || receipt.total().kopecks() <= 0)
        return Result::failed(Result::Refused,
                              QStringLiteral("Чек на нулевую сумму не пробивается: проверьте "
                                             "стоимость и повторите."));
    for (const Item &i : receipt.items)
        if (i.price.kopecks() < 0 || i.quantity <= 0)
            return Result::failed(Result::Refused,
                                  QStringLiteral("В чеке строка «%1» с отрицательной ценой или "
                                                 "количеством: чек не пробит.")
                                      .arg(i.name));
    // With no open shift, expired() is false, so a register with a closed shift goes on to open a
    // new one.
    if (expired())
        return Result::failed(Result::Refused,
                              QStringLiteral("Смена фискального регистратора открыта больше 24 "
                                             "часов: чеки не пробиваются. Закройте смену "
                                             "(Z-отчёт), откройте новую и повторите."));
    // This copy is taken before the automatic open, so a failed save below puts back the in-memory
    // state from before that open.
    const QJsonObject before = m_state;
    Result r;
    if (!m_state.value(QStringLiteral("shift")).toObject().value(QStringLiteral("open")).toBool()) {
        // Registers open a shift by themselves at the first receipt, a refund too.
        Result opened = openShiftNow();
        if (!opened.ok())
            return opened;
        r.shiftOpenedFirst = true;
    }
    // No document is made here. Only receiptOpen is set and saved, so status shows the unfinished
    // receipt and cancel can clear it, while a shift opened above stays.
    if (fault == Fault::LostBeforeReceipt) {
        // The register holds an unfinished receipt that the program never hears about.
        m_state.insert(QStringLiteral("receiptOpen"), true);
        QString error;
        save(&error);
        return Result::failed(Result::Unknown, kLinkLost);
    }
    r.document = makeDocument(kind, receipt.total());
    // The receipt stays Done; paperOut is saved, and continuePrinting clears it.
    if (fault == Fault::PaperOut) {
        m_state.insert(QStringLiteral("paperOut"), true);
        r.message = QStringLiteral("Чек пробит, но в регистраторе кончилась бумага: вставьте "
                                   "новый рулон и нажмите «Продолжить печать чека после обрыва "
                                   "бумаги».");
    }
    QString error;
    if (!save(&error)) {
        m_state = before;
        return Result::failed(Result::Failed, error);
    }
    // The document is already saved, so lastDocument returns it even though the caller is told
    // Unknown.
    if (fault == Fault::LostAfterReceipt)
        return Result::failed(Result::Unknown, kLinkLost);
    return r;
}

Result Emulator::cancel()
{
    if (!m_loadError.isEmpty())
        return refusedUnreadable();
    if (takeFault(false) == Fault::Unreachable)
        return Result::failed(Result::Failed,
                              QStringLiteral("Фискальный регистратор не отвечает: чек не "
                                             "аннулирован. Проверьте, что он включён и "
                                             "подключён, и повторите."));
    if (!m_state.value(QStringLiteral("receiptOpen")).toBool())
        return Result::failed(Result::Refused,
                              QStringLiteral("В фискальном регистраторе нет незавершённого чека: "
                                             "аннулировать нечего."));
    // Clearing the flag is all cancel does; a failed save sets it back.
    m_state.insert(QStringLiteral("receiptOpen"), false);
    QString error;
    if (!save(&error)) {
        m_state.insert(QStringLiteral("receiptOpen"), true);
        return Result::failed(Result::Failed, error);
    }
    return Result();
}

Result Emulator::continuePrinting()
{
    if (!m_loadError.isEmpty())
        return refusedUnreadable();
    if (takeFault(false) == Fault::Unreachable)
        return Result::failed(Result::Failed,
                              QStringLiteral("Фискальный регистратор не отвечает: печать не "
                                             "продолжена. Проверьте, что он включён и "
                                             "подключён, и повторите."));
    if (!m_state.value(QStringLiteral("paperOut")).toBool())
        return Result::failed(Result::Refused,
                              QStringLiteral("Фискальный регистратор не ждёт продолжения печати: "
                                             "последний документ напечатан целиком."));
    m_state.insert(QStringLiteral("paperOut"), false);
    QString error;
    if (!save(&error)) {
        m_state.insert(QStringLiteral("paperOut"), true);
        return Result::failed(Result::Failed, error);
    }
    Result r;
    // The last journal document is returned as the one reprinted. With an empty journal the
    // document stays of kind None.
    const QList<Document> all = journal();
    if (!all.isEmpty())
        r.document = all.last();
    return r;
}

Result Emulator::lastDocument()
{
    if (!m_loadError.isEmpty())
        return refusedUnreadable();
    if (takeFault(false) == Fault::Unreachable)
        return Result::failed(Result::Failed,
                              QStringLiteral("Фискальный регистратор не отвечает: последний "
                                             "документ не прочитан. Проверьте, что он включён "
                                             "и подключён, и повторите."));
    Result r;
    const QList<Document> all = journal();
    if (!all.isEmpty())
        r.document = all.last();
    else
        r.document.fn = m_state.value(QStringLiteral("fn")).toString();
    return r;
}

} // namespace Fiscal
