#pragma once
// Passwords are kept as salted PBKDF2-SHA256 hashes, never as typed. The stored text
// names its method and iteration count, so the count can be raised later.

#include <QString>

namespace Password {

QString hash(const QString &password);
// Exact comparison (letter case counts) against a stored hash.
bool verify(const QString &password, const QString &stored);

} // namespace Password
