/*
 * Rewrites named parameters once into positional ? markers and gives each distinct name one slot,
 * which bind fills. exec runs through a QSqlQuery that is prepared lazily and made again whenever
 * the Database's connection generation changes. execDirect instead passes the bound values to a
 * RowCursor from the dialect, reusing it while the connection stays the same, and falls back to
 * exec when the dialect gives none. Every reader asks the cursor when there is one, else the
 * query. Dates are normalised when bound and read back through toDateTime.
 */
#include "statement.h"

#include "database.h"
#include "dberror.h"

#include "rowcursor.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

// Quoted text and comments are copied unchanged, so a colon inside them is not a parameter. For
// example "a = :Имя AND b = ':x' AND c = :Имя" becomes "a = ? AND b = ':x' AND c = ?" with names
// [Имя, Имя].
Statement::Rewritten Statement::rewrite(const QString &sql)
{
    Rewritten r;
    r.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') { // quoted text or a quoted name; '' and "" escape
            const qsizetype start = i++;
            while (i < n) {
                if (sql.at(i) == c) {
                    // A doubled quote stays inside the literal. An unclosed literal runs to the
                    // end of the text.
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            r.sql += QStringView(sql).mid(start, i - start);
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype start = i;
            // The newline is not consumed here; the default branch copies it on the next pass.
            while (i < n && sql.at(i) != u'\n')
                ++i;
            r.sql += QStringView(sql).mid(start, i - start);
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed comment takes the rest of the text.
            const qsizetype stop = end < 0 ? n : end + 2;
            r.sql += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == u':' && i + 1 < n && sql.at(i + 1) == u':') {
            r.sql += QLatin1String("::");
            i += 2;
        } else if (c == u':' && i + 1 < n && isNameStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            r.names << sql.mid(i + 1, j - i - 1);
            r.sql += u'?';
            i = j;
        } else {
            r.sql += c;
            ++i;
        }
    }
    return r;
}

Statement::Statement(Database &db, const QString &sql)
    : m_db(db), m_text(sql), m_rewritten(rewrite(sql)), m_query(db.connection()),
      m_generation(db.connectionGeneration())
{
    m_query.setForwardOnly(db.dialect().forwardOnlyResults());
    // One slot a name, however often the name stands in the text.
    m_markerSlot.reserve(m_rewritten.names.size());
    // Names [a, b, a] give the slots a→0 and b→1 and m_markerSlot [0, 1, 0], so one bind of :a
    // fills both of its markers.
    for (const QString &name : std::as_const(m_rewritten.names)) {
        auto it = m_slotOf.constFind(name);
        if (it == m_slotOf.constEnd())
            it = m_slotOf.insert(name, int(m_slotOf.size()));
        m_markerSlot.push_back(*it);
    }
    m_slots.resize(m_slotOf.size());
}

Statement::~Statement() = default;

QDate timeOfDayDate() { return QDate(2000, 1, 1); }

namespace {

// One stored form per engine for every kind of date (see Statement::bind).
QVariant normalised(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        // An invalid value becomes a Null typed as a date-time instead of being bound as it is.
        return d.isValid() ? QVariant(d.startOfDay()) : QVariant(QMetaType::fromType<QDateTime>());
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // The moment is kept and only its form changes: 12:00 UTC, bound where local time is three
        // hours ahead, is stored as 15:00.
        return dt.isValid() ? QVariant(dt.toLocalTime()) : QVariant(QMetaType::fromType<QDateTime>());
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        return t.isValid() ? QVariant(QDateTime(timeOfDayDate(), t))
                           : QVariant(QMetaType::fromType<QDateTime>());
    }
    default:
        return value;
    }
}

} // namespace

Statement &Statement::bind(const QString &name, const QVariant &value)
{
    const auto it = m_slotOf.constFind(name);
    if (it == m_slotOf.constEnd())
        throw DbError(QStringLiteral("Параметр :%1 не найден в запросе:\n%2").arg(name, m_text));
    // Binding again overwrites the slot. An unknown name throws instead of being ignored.
    m_slots[size_t(*it)] = normalised(value);
    return *this;
}

Statement &Statement::bindTime(const QString &name, const QTime &t)
{
    return bind(name, t);
}

Statement &Statement::exec()
{
    // Any cursor from an earlier execDirect is dropped, so next() and the readers go back to
    // m_query.
    m_cursor.reset();
    m_db.ensureConnected();
    Database::Call call(m_db);
    if (m_generation != m_db.connectionGeneration()) {
        // Opened again since this statement was made: prepare it on the new connection.
        m_generation = m_db.connectionGeneration();
        m_query = QSqlQuery(m_db.connection());
        m_query.setForwardOnly(m_db.dialect().forwardOnlyResults());
        m_prepared = false;
    }
    // The query is prepared once per connection; later runs only bind again.
    if (!m_prepared) {
        if (!m_query.prepare(m_rewritten.sql))
            throw m_db.error(m_query.lastError());
        m_prepared = true;
    }
    // Every marker is bound on every run, and boundValue throws for a name that was never bound.
    for (qsizetype i = 0; i < m_rewritten.names.size(); ++i)
        m_query.bindValue(int(i), boundValue(i));
    if (!m_query.exec())
        throw m_db.error(m_query.lastError());
    return *this;
}

const QVariant &Statement::boundValue(qsizetype marker) const
{
    const std::optional<QVariant> &value = m_slots[size_t(m_markerSlot[size_t(marker)])];
    if (!value)
        throw DbError(QStringLiteral("Не задано значение параметра :%1 в запросе:\n%2")
                          .arg(m_rewritten.names.at(marker), m_text));
    return *value;
}

Statement &Statement::execDirect()
{
    // Values are collected first, so an unbound name throws before any connection work.
    QVariantList values;
    values.reserve(m_rewritten.names.size());
    for (qsizetype i = 0; i < m_rewritten.names.size(); ++i)
        values << boundValue(i);
    m_db.ensureConnected();
    Database::Call call(m_db);
    // A cursor still on the current connection is run again with the new values. If rerun gives
    // false, a fresh cursor is opened.
    if (m_cursor && m_cursorGeneration == m_db.connectionGeneration() && m_cursor->rerun(values))
        return *this;
    m_cursor.reset();
    m_cursor = m_db.dialect().openCursor(m_db.connection(), m_rewritten.sql, values);
    // A null cursor means the dialect has no direct interface, so the statement runs through Qt.
    if (!m_cursor)
        return exec();
    m_cursorGeneration = m_db.connectionGeneration();
    return *this;
}

bool Statement::next()
{
    return m_cursor ? m_cursor->next() : m_query.next();
}

int Statement::column(const QString &name) const
{
    return m_cursor ? m_cursor->column(name) : m_query.record().indexOf(name);
}

QVariant Statement::value(int column) const
{
    // A negative column, which column() gives for an absent name, reads as Null here, as 0 in
    // integerAt and as false in textAt.
    if (column < 0)
        return QVariant();
    return m_cursor ? m_cursor->value(column) : m_query.value(column);
}

int Statement::integerAt(int column) const
{
    if (column < 0)
        return 0;
    return m_cursor ? m_cursor->integerAt(column) : m_query.value(column).toInt();
}

bool Statement::textAt(int column, QByteArrayView *utf8) const
{
    if (column < 0)
        return false;
    if (m_cursor)
        return m_cursor->textAt(column, utf8);
    const QVariant v = m_query.value(column);
    // Only QString values count as text. The UTF-8 copy is kept per column in m_utf8 so that the
    // view stays valid after the return.
    if (v.isNull() || v.metaType().id() != QMetaType::QString)
        return false;
    if (m_utf8.size() <= size_t(column))
        m_utf8.resize(size_t(column) + 1);
    m_utf8[size_t(column)] = v.toString().toUtf8();
    *utf8 = m_utf8[size_t(column)];
    return true;
}

QVariant Statement::value(const QString &name) const
{
    const int c = column(name);
    // Unlike the index readers, the readers by name throw for a missing column.
    if (c < 0)
        throw DbError(QStringLiteral("В результате запроса нет поля %1:\n%2").arg(name, m_text));
    return value(c);
}

QString Statement::text(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

int Statement::integer(const QString &name) const { return value(name).toInt(); }

double Statement::number(const QString &name) const { return value(name).toDouble(); }

bool Statement::boolean(const QString &name) const { return value(name).toBool(); }

QDateTime Statement::dateTime(const QString &name) const { return toDateTime(value(name)); }

QTime Statement::time(const QString &name) const
{
    // The value is tried as a QTime, then as any date-time form, then as bare text such as
    // '08:30:00.000' or '08:30'.
    const QVariant v = value(name);
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime();
    const QDateTime dt = toDateTime(v);
    if (dt.isValid())
        return dt.time();
    // A bare time of day, as older files may hold.
    const QString s = v.toString();
    QTime t = QTime::fromString(s, Qt::ISODateWithMs);
    return t.isValid() ? t : QTime::fromString(s, Qt::ISODate);
}

int Statement::rowsAffected() const
{
    return m_cursor ? m_cursor->rowsAffected() : m_query.numRowsAffected();
}

qint64 Statement::insertedId()
{
    // A RETURNING row, if the statement gave one, comes first, and its first column is taken as
    // the ID.
    if (next())
        return value(0).toLongLong();
    // An engine that keeps no such record gives an invalid value, read as 0.
    const qint64 id = m_cursor ? m_cursor->insertedId() : m_query.lastInsertId().toLongLong();
    // An ID of 0 or below means no row ID was recorded.
    if (id <= 0)
        throw DbError(QStringLiteral("Не получен номер записанной строки:\n%1").arg(m_text));
    return id;
}

QDateTime toDateTime(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toLocalTime();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString();
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt.isValid() ? dt.toLocalTime() : QDateTime();
}
