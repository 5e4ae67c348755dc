/*
 * Times plain SQLite reads as a yardstick and picks single figures out of the process's status. A
 * read opens the database read-only, walks the given tables row by row and adds up rows and text
 * bytes, while small deleters release the handles on every path. The public entry repeats that
 * read and keeps the shortest time.
 */
#include "rawread.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

struct DatabaseCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

RawRead readOnce(const QString &path, const QStringList &tables)
{
    RawRead read;
    sqlite3 *opened = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &opened, SQLITE_OPEN_READONLY, nullptr);
    // Taken over even when opening failed, since SQLite may still hand back a handle that must be
    // closed.
    const std::unique_ptr<sqlite3, DatabaseCloser> db(opened);
    unsigned checksum = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString &table : tables) {
        const QByteArray sql = "select * from \"" + table.toUtf8().replace('"', "\"\"") + '"';
        sqlite3_stmt *prepared = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql.constData(), -1, &prepared, nullptr) != SQLITE_OK)
            continue;
        const std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(prepared);
        const int columns = sqlite3_column_count(prepared);
        while (sqlite3_step(prepared) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const unsigned char *text = sqlite3_column_text(prepared, c);
                // Asked after the text call, which may convert the value, so the length is that of
                // the UTF-8 text.
                const int bytes = sqlite3_column_bytes(prepared, c);
                if (text && bytes > 0)
                    checksum += text[bytes - 1];
                read.textBytes += bytes;
            }
            ++read.rows;
        }
    }
    read.ms = double(timer.nsecsElapsed()) / 1e6;
    if (checksum == 0xFFFFFFFFu)
        std::puts(""); // keeps the reads from being optimised away
    return read;
}

} // namespace

RawRead readTablesRaw(const QString &path, const QStringList &tables, int runs)
{
    RawRead best = readOnce(path, tables);
    // The first read supplies rows and textBytes; later ones can only lower ms. With runs at 1 or
    // less, that first read is the result.
    for (int run = 1; run < runs; ++run)
        best.ms = std::min(best.ms, readOnce(path, tables).ms);
    return best;
}

// The field must include its colon: for "VmHWM:" a line "VmHWM:   2048 kB" is cut to "2048 kB",
// whose first word gives 2048.
qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}
