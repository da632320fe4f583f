#pragma once
// The two printed forms a trip's paper work is filled into: the boarding list and the
// trip statement. They are built here rather than read from files beside the program,
// so there is nothing to lose or to keep in step. Each holds its labels, its table
// heading, one pre-formatted table row (the reports insert more above it) and labels
// for the totals below.

#include "sheet.h"

namespace Reports {

// Boarding list: the seat row is row 16 (columns B to J); the report writes G5, B8 to
// F12 and the totals B20 to F26.
inline constexpr int kSeatRow = 16;
Sheet boardingListTemplate();

// Trip statement: the place row is row 18 (columns A to I); the report writes A6 to A12
// and the totals A20, A24 and A26.
inline constexpr int kPlaceRow = 18;
Sheet tripStatementTemplate();

} // namespace Reports
