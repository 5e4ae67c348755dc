#pragma once

#include <QString>

// Why an evidence database cannot be opened, in words that name the file concerned and give the
// system's reason, where SQLite would say only "unable to open database file".

// Empty when path names a regular file this process may read; else the reason, such as
// "evidence.db: Permission denied" or "cases: No such file or directory".
QString refusalBeforeOpening(const QString &path);

// SQLite refused the file at databasePath (links resolved) with reason: when a -wal or
// -journal beside it is the cause, the reason names it and what the system said; else reason.
QString refusalAfterOpening(const QString &databasePath, const QString &reason);
