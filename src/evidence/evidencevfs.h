#pragma once

namespace ostrel {

// The name of the read-only SQLite VFS through which evidence databases are opened; registers it
// (not as the default) on first use. Use it as
//     sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, evidenceVfsName());
// Through it no file in the evidence folder is ever created, changed or deleted: the database and
// its -wal file are opened read-only, the WAL index lives in the connection's memory, and a hot
// rollback journal is rolled back in memory, so SQLite shows what it would show after recovery.
const char *evidenceVfsName();

} // namespace ostrel
