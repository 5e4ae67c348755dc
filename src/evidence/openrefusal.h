#pragma once

#include <QString>

namespace ostrel {

// Why an evidence database cannot be opened, in words that name the file concerned and give the
// system's reason, where SQLite would say only "unable to open database file".

// Empty when path names a regular file this process may read; else the reason, such as
// "evidence.db: Permission denied" or "cases: No such file or directory".
QString refusalBeforeOpening(const QString &path);

// Empty unless a -wal or -journal beside the database at databasePath (links resolved) is a
// symbolic link, which SQLite never follows: then the refusal that names it, whether the link
// points to a readable file or to nothing. Looked at without following the link, as SQLite does.
QString sideFileLinkRefusal(const QString &databasePath);

// SQLite refused the file at databasePath (links resolved) with reason: when a -wal or
// -journal beside it is the cause, the reason names it and what the system said; else reason.
QString refusalAfterOpening(const QString &databasePath, const QString &reason);

} // namespace ostrel
