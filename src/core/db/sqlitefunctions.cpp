/*
 * Replaces SQLite's lower, upper and like on one connection with callbacks that fold case by Qt's
 * full Unicode rules. registerUnicodeFunctions installs them in UTF-16 form. Each callback reads
 * its arguments as QString through argText, does its work in Qt, and returns text through
 * resultText. LIKE with and without ESCAPE both reach sqlLike, which checks for Null and the
 * escape, then calls likeMatch. likeMatch folds case once and hands off to the recursive likeFrom.
 */
#include "sqlitefunctions.h"

#include "dberror.h"
#include "sqlitecursor.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace {

QString argText(sqlite3_value *v)
{
    const auto *data = static_cast<const char16_t *>(sqlite3_value_text16(v));
    // The byte count is read after the UTF-16 conversion, so it measures that form; halving it
    // gives UTF-16 code units.
    const int bytes = sqlite3_value_bytes16(v);
    return QString::fromUtf16(data, bytes / 2);
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, because s may be a temporary that is gone once
    // the callback returns.
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

void sqlLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Null in gives Null out, not empty text.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, argText(argv[0]).toLower());
}

void sqlUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, argText(argv[0]).toUpper());
}

// SQLite calls like(pattern, text[, escape]).
void sqlLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // Any Null argument, the escape included, makes the whole result Null.
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    QChar escape;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        // ESCAPE '' or ESCAPE 'ab' is reported as an SQL error.
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    sqlite3_result_int(ctx, likeMatch(argText(argv[0]), argText(argv[1]), escape) ? 1 : 0);
}

bool likeFrom(const QString &p, qsizetype pi, const QString &t, qsizetype ti, QChar escape)
{
    while (pi < p.size()) {
        const QChar c = p.at(pi);
        // An escape followed by a character matches that character literally: with escape '!', the
        // pattern '50!%' matches only '50%'. An escape at the very end of the pattern is compared
        // as a plain character.
        if (!escape.isNull() && c == escape && pi + 1 < p.size()) {
            if (ti >= t.size() || t.at(ti) != p.at(pi + 1))
                return false;
            pi += 2;
            ++ti;
        } else if (c == u'%') {
            // A run of % acts as one, and a trailing run matches whatever text is left.
            while (pi < p.size() && p.at(pi) == u'%')
                ++pi;
            if (pi == p.size())
                return true;
            // k runs up to t.size() inclusive, so % may match nothing. For '%ул%' against 'тула',
            // k=0 fails and k=1 matches 'ул', after which the trailing % takes 'а'.
            for (qsizetype k = ti; k <= t.size(); ++k) {
                if (likeFrom(p, pi, t, k, escape))
                    return true;
            }
            return false;
        } else if (c == u'_') {
            if (ti >= t.size())
                return false;
            ++pi;
            ++ti;
        } else {
            if (ti >= t.size() || t.at(ti) != c)
                return false;
            ++pi;
            ++ti;
        }
    }
    // The pattern is used up, so it matches only if the text is used up too.
    return ti == t.size();
}

} // namespace

bool likeMatch(const QString &pattern, const QString &text, QChar escape)
{
    // Pattern, text and escape are case folded once, so likeFrom compares plain characters. A null
    // escape stays null and means no escape.
    return likeFrom(pattern.toCaseFolded(), 0, text.toCaseFolded(), 0,
                    escape.isNull() ? escape : escape.toCaseFolded());
}

void registerUnicodeFunctions(QSqlDatabase &db)
{
    sqlite3 *h = sqliteHandle(db);
    if (!h)
        throw DbError(QStringLiteral("Соединение SQLite не открыто."));
    // SQLITE_DETERMINISTIC declares that equal inputs give equal results, which SQLite requires of
    // functions used in index expressions.
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    // The codes are OR-ed, so any failed registration leaves rc nonzero. like is registered for
    // two and three arguments so that LIKE ... ESCAPE is covered as well.
    int rc = sqlite3_create_function16(h, u"lower", 1, flags, nullptr, sqlLower, nullptr, nullptr);
    rc |= sqlite3_create_function16(h, u"upper", 1, flags, nullptr, sqlUpper, nullptr, nullptr);
    rc |= sqlite3_create_function16(h, u"like", 2, flags, nullptr, sqlLike, nullptr, nullptr);
    rc |= sqlite3_create_function16(h, u"like", 3, flags, nullptr, sqlLike, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(h)));
}
