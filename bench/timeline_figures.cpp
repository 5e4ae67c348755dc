#include "timeline_figures.h"

#include "evidencedatabase.h"
#include "rawread.h"
#include "readbatch.h"
#include "sidefile.h"
#include "taskscsv.h"
#include "timeline.h"
#include "timelinemodel.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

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

} // namespace

void benchTimeline(const QString &path)
{
    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    const QStringList tables = tablesWithTimes(cursor);
    const RawRead floor = readTablesRaw(path, tables);

    const QString tasksPath = QFileInfo(path).path() + QStringLiteral("/Tasks.csv");
    UnwatchedReadBatch batches;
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
