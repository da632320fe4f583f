#pragma once
// "Сжать и восстановить базу данных...". An SQLite file is copied compacted beside
// itself (VACUUM INTO), the copy is flushed to disk and only then renamed over the
// original, so an interruption at any moment leaves either the original or the complete
// copy under the file's name, never a part of one. On a server the engine's own
// maintenance runs instead (VACUUM ANALYZE).
//
// Every other workstation must have closed the file first: one that keeps it open goes
// on writing into the former file.

class Database;

namespace Compaction {

// Throws DbError with a Russian message and the engine's text; the connection is open
// again afterwards, on the compacted file or on the untouched original.
void run(Database &db);

} // namespace Compaction
