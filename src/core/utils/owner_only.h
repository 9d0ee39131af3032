#pragma once

#include <QString>

namespace noxa {

// The program's stores hold what only their user should read: server
// addresses, user ids, what was watched, artwork. Their folders are made
// 0700 and their files 0600, also when an earlier run left them open to
// every local user.

// Makes `dir` (with its parents) and closes it to everyone but its owner.
bool makeOwnerOnlyFolder(const QString &dir);

// Closes the folder of `file` as above and `file` to everyone but its owner;
// a missing file is created empty, so whatever writes it later keeps it
// closed (SQLite gives its companion files the database's mode, QSaveFile
// keeps the mode of the file it replaces). False when either could not be
// done: the store still works, only less closed.
bool makeOwnerOnlyFile(const QString &file);

} // namespace noxa
