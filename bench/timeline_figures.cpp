#include "timeline_figures.h"

#include "evidencedatabase.h"
#include "readbatch.h"
#include "sidefile.h"
#include "taskscsv.h"
#include "timeline.h"
#include "timelinemodel.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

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

class QuietBatches : public ReadBatchControl
{
public:
    void beginBatch() override {}
    void endBatch() override {}
    bool batchCancelled() const override { return false; }
    void setSubject(const QString &) override {}
    QString subject() const override { return {}; }
};

struct Floor
{
    double ms = 0;
    qint64 rows = 0;
    qint64 textBytes = 0;
};

// The tables the timeline reads rows of: those with a time column.
QStringList tablesWithTimes(EvidenceCursor &cursor)
{
    QStringList tables;
    for (const Row &row :
         cursor.fetchAll(QStringLiteral("select name from sqlite_master where type in ('table', 'view')"
                                        " and name not like 'sqlite\\_%' escape '\\' order by rowid"))) {
        if (!eventTimeColumns(cursor.columnNames(row.value(0))).isEmpty())
            tables << row.value(0);
    }
    return tables;
}

// A raw "select *" of each table with the C API, every value's text touched, nothing kept.
Floor readTablesOnce(const QString &path, const QStringList &tables)
{
    Floor floor;
    sqlite3 *opened = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &opened, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, DatabaseCloser> db(opened);
    unsigned checksum = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString &table : tables) {
        const QByteArray sql = "select * from \"" + table.toUtf8() + "\"";
        sqlite3_stmt *prepared = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql.constData(), -1, &prepared, nullptr) != SQLITE_OK)
            continue;
        const std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(prepared);
        const int columns = sqlite3_column_count(prepared);
        while (sqlite3_step(prepared) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const unsigned char *text = sqlite3_column_text(prepared, c);
                const int bytes = sqlite3_column_bytes(prepared, c);
                if (text && bytes > 0)
                    checksum += text[bytes - 1];
                floor.textBytes += bytes;
            }
            ++floor.rows;
        }
    }
    floor.ms = double(timer.nsecsElapsed()) / 1e6;
    if (checksum == 0xFFFFFFFFu)
        std::puts(""); // keeps the reads from being optimised away
    return floor;
}

} // namespace

void benchTimeline(const QString &path)
{
    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    const QStringList tables = tablesWithTimes(cursor);
    Floor floor = readTablesOnce(path, tables);
    for (int run = 0; run < 2; ++run)
        floor.ms = std::min(floor.ms, readTablesOnce(path, tables).ms);

    const QString tasksPath = QFileInfo(path).path() + QStringLiteral("/Tasks.csv");
    QuietBatches batches;
    double best = -1;
    std::shared_ptr<Timeline> timeline;
    for (int run = 0; run < 2; ++run) {
        timeline.reset();
        QElapsedTimer timer;
        timer.start();
        // The task list is read as the Tools action reads it, as part of the build.
        std::optional<TaskList> tasks;
        if (QFileInfo::exists(tasksPath))
            tasks = taskListFromCsv(decodeTaskListText(readSideFile(tasksPath, qint64(64) << 20)));
        timeline = std::make_shared<Timeline>(buildTimeline(cursor, batches, tasks ? &*tasks : nullptr));
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        best = best < 0 ? ms : std::min(best, ms);
    }
    const double memoryMb = double(timeline->memoryBytes()) / (1 << 20);
    const double textMb = double(floor.textBytes) / (1 << 20);

    TimelineModel model(timeline, {});
    QElapsedTimer filterTimer;
    filterTimer.start();
    model.setFilterText(QStringLiteral("winupd32"));
    const double filterMs = double(filterTimer.nsecsElapsed()) / 1e6;

    std::fprintf(stderr,
                 "timeline floor: %.1f ms for %lld rows of %lld tables, %.1f MB of text; %zu events of %zu records; "
                 "filter shows %d\n",
                 floor.ms, floor.rows, qint64(tables.size()), textMb, timeline->events.size(), timeline->records.size(),
                 model.rowCount());
    std::printf("bench timeline %lld build %.1f %.2f\n", floor.rows, best, best / floor.ms);
    std::printf("bench timeline %lld memory %.1f %.2f\n", floor.rows, memoryMb, memoryMb / textMb);
    std::printf("bench timeline %lld filter %.1f %.2f\n", floor.rows, filterMs, filterMs / floor.ms);
    std::fflush(stdout);
}
