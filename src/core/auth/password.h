#pragma once
// Passwords are kept as salted PBKDF2-SHA256 hashes, never as typed. The stored text
// names its method and iteration count, so the count can be raised later. Letter case
// does not count in a password (cashiers sign in with Caps Lock on, and old stored
// passwords were compared that way): the text is case-folded before it is hashed and
// before it is checked.

#include <QString>

namespace Password {

QString hash(const QString &password);
// Checks a typed password against a stored hash, ignoring letter case.
bool verify(const QString &password, const QString &stored);
// Whether a stored text is a hash made by hash() (else a password kept as typed).
bool isHash(const QString &stored);
// Takes as long as verify() against a hash, for an attempt that has no hash to check:
// an unknown login answers no sooner than a wrong password.
void spendVerifyTime();

} // namespace Password
