#pragma once
// A forward-only reader over a long result, for engines that can hand out cells
// without building a QVariant per cell; it also runs a write many times over, prepared
// once and bound without the Qt driver's bookkeeping per value. Made by the dialect;
// Statement falls back to its ordinary path where an engine offers none.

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
    // Runs the same statement again with new values, without preparing it again; false
    // where the cursor cannot (the caller then opens a new one).
    virtual bool rerun(const QVariantList &values)
    {
        Q_UNUSED(values);
        return false;
    }
    // The ID that the last INSERT run through this cursor gave its row; 0 for none.
    virtual qint64 insertedId() const { return 0; }
};
