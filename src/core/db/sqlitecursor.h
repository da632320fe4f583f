#pragma once
// The SQLite dialect's own reader: rows stepped in the engine's cursor, cells
// converted only when read. Values bind in the same forms as Qt's driver binds them.

#include "dberror.h"

#include <QString>
#include <QVariantList>
#include <memory>

class QSqlDatabase;
class RowCursor;
struct sqlite3;

sqlite3 *sqliteHandle(QSqlDatabase &db);
std::unique_ptr<RowCursor> openSqliteCursor(QSqlDatabase &db, const QString &sql,
                                            const QVariantList &values);

// The kind of an SQLite result code (extended codes included).
DbError::Kind sqliteErrorKind(int code);
