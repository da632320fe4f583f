#pragma once
// A forward-only reader over a long result, for engines that can hand out cells
// without building a QVariant per cell. Made by the dialect; Statement falls back to
// its ordinary path where an engine offers none.

#include <QByteArrayView>
#include <QString>
#include <QVariant>

class RowCursor
{
public:
    virtual ~RowCursor() = default;
    virtual bool next() = 0;
    // Index by name or alias, ignoring letter case; -1 when absent.
    virtual int column(const QString &name) const = 0;
    // The same types the engine's Qt driver gives.
    virtual QVariant value(int column) const = 0;
    virtual int integerAt(int column) const = 0;
    // The cell's text as UTF-8; false for Null (and, on engines whose driver gives
    // typed values, for cells that are not text). Valid until next().
    virtual bool textAt(int column, QByteArrayView *utf8) const = 0;
    virtual int rowsAffected() const = 0;
};
