#pragma once
// Demonstration rows for a new database: reference data and a few dozen trips with
// booked, sold, pre-sold and returned places, so every window shows something real.

class Database;

namespace DemoData {

void write(Database &db);

} // namespace DemoData
