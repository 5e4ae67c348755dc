#pragma once

#include <QString>

// Writes a demo evidence folder like the one the Windows collector leaves behind:
//   evidence.db  SQLite 3 database with the forty artifact tables, every value stored as text
//   screen.bmp   a drawn desktop screenshot
//   Tasks.csv    a scheduled task list shaped like `schtasks /query /fo csv /v`
// The output is reproducible: the same row count always gives the same rows.

inline constexpr int kDefaultDemoRows = 300;
inline constexpr int kMaxDemoRows = 10'000'000;

enum class ExistingEvidence {
    Refuse,  // fail when the folder already holds evidence.db
    Replace, // delete the old evidence.db (and a stale journal beside it) first
};

// rowsPerTable sizes the tables that grow on a busy machine: Process, Modules, Windows, TCPTable,
// UDPTable, Services, Drivers, Office, Prefetch, the frequent event logs and the browser and mail
// histories hold exactly rowsPerTable rows; rare events (account changes, cleared logs, service and
// task installs, detections) hold a tenth of it, at least two; configuration tables (Case, Users,
// SystemInfo, network setup, disks, autoruns...) hold a fixed handful.
// Creates the folder when needed. Returns false and sets *error (when given) on failure.
bool writeDemoEvidence(const QString &folder, int rowsPerTable, QString *error,
                       ExistingEvidence existing = ExistingEvidence::Refuse);
