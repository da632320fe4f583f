#pragma once
// The two fees shared by every workstation, kept as typed text in Константы.

#include <QString>

class Database;

namespace Fees {

inline constexpr char16_t kInsurance[] = u"СтрахВзнос";
inline constexpr char16_t kAdvance[] = u"Предварит";

QString read(Database &db, const QString &key);
// False when the database has no row for the key: nothing was saved.
bool write(Database &db, const QString &key, const QString &text);

} // namespace Fees
