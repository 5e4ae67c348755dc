#pragma once
// What the benchmark measures the viewer against: SQLite's own cost of a read, and the process's
// own view of its memory.

#include <QString>
#include <QStringList>

struct RawRead
{
    double ms = 0;
    qint64 rows = 0;
    qint64 textBytes = 0;
};

// A raw "select *" of each table with the C API, every value's text touched, nothing kept; a
// table the case lacks costs nothing. The time is the best of `runs` reads.
RawRead readTablesRaw(const QString &path, const QStringList &tables, int runs = 3);

// A field of /proc/self/status in kB, such as "VmHWM:"; 0 where it cannot be read.
qint64 statusKb(const char *field);
