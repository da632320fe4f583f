#pragma once
// A document's series and number as typed through the mask "9999 № 99999999" and
// stored in 15 characters with the literals: four series positions, " № ", eight
// number positions; a position left unfilled is stored as a space. A client without
// a document number therefore has four spaces, " № " and eight spaces.

#include <QChar>
#include <QString>

namespace DocNum {

inline constexpr int Length = 15;

// The input mask for QLineEdit: every digit position optional, "_" for a blank.
QString inputMask();
// The blank character the mask shows for an unfilled position.
inline constexpr QChar Blank = u'_';

// The stored form with nothing filled in.
QString empty();

// Whether a stored value has the mask's shape (15 characters, the literals in place,
// a digit or a space in every other position). One that does not is shown as stored.
bool fits(const QString &stored);

// The stored form of a masked field's display text (blanks become spaces). A text of
// another shape is returned unchanged.
QString fromDisplay(const QString &displayText);

// The stored form from a series and a number typed apart; each is cut to its
// positions and filled with spaces on the right.
QString compose(const QString &series, const QString &number);

} // namespace DocNum
