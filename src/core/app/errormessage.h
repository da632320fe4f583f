#pragma once
// What a person is told when a command fails in the database: for a lock held by another
// workstation, a lost or silent server, a Russian sentence that says what happened and
// what to do, followed by the engine's own text.

#include <QString>

class DbError;

QString errorMessage(const DbError &e);
