#pragma once
// SQLite's own lower(), upper() and LIKE fold ASCII letters only; these replacements
// fold every letter, so 'КАССА' = 'касса' and LIKE '%ул%' finds 'Тула'.

#include <QString>

class QSqlDatabase;

void registerUnicodeFunctions(QSqlDatabase &db);

// LIKE with % and _ wildcards and an optional escape character, ignoring letter case.
bool likeMatch(const QString &pattern, const QString &text, QChar escape = QChar());
