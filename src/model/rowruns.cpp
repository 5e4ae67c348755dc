/*
 * Turns a selection into sorted runs of rows, counts them and writes them out as text.
 * selectedRowRuns() works on whole ranges, not single rows. rowCount() and rowsAsText() rely on
 * the runs not overlapping, since a shared row would be counted and copied twice.
 */
#include "rowruns.h"

#include "readbatch.h"
#include "tabseparatedtext.h"

#include <QCoreApplication>
#include <QItemSelection>

#include <algorithm>

namespace ostrel {

RowRuns selectedRowRuns(const QItemSelection &selection, const QModelIndex &current)
{
    RowRuns ranges;
    for (const QItemSelectionRange &range : selection) {
        // Rows below a parent are left out: their numbers count within that parent, not in the
        // top-level list.
        if (range.isValid() && !range.parent().isValid())
            ranges.push_back({range.top(), range.bottom()});
    }
    if (ranges.empty() && current.isValid() && !current.parent().isValid())
        ranges.push_back({current.row(), current.row()});
    // Ranges of several columns of one row, or of rows selected twice, overlap.
    std::sort(ranges.begin(), ranges.end(), [](const RowRun &a, const RowRun &b) { return a.first < b.first; });
    RowRuns runs;
    for (const RowRun &range : ranges) {
        // The + 1 also joins neighbours: 2-4 and 5-7 become 2-7. The maximum keeps a range inside
        // the run from shortening it, as 3-4 would shorten 1-9.
        if (!runs.empty() && range.first <= runs.back().last + 1)
            runs.back().last = std::max(runs.back().last, range.last);
        else
            runs.push_back(range);
    }
    return runs;
}

qint64 rowCount(const RowRuns &runs)
{
    qint64 rows = 0;
    for (const RowRun &run : runs)
        rows += qint64(run.last) - run.first + 1;
    return rows;
}

QString rowsAsText(const QStringList &labels, const RowRuns &runs, int columns,
                   const std::function<QString(int row, int column)> &cellText, ReadBatchControl &batches)
{
    const ReadBatch batch(batches);
    const ReadSubject subject(batches, QCoreApplication::translate("RowRuns", "Copying the rows"));
    const qint64 rows = rowCount(runs);
    TabSeparatedText text(labels, rows);
    QStringList cells;
    qint64 done = 0;
    for (const RowRun &run : runs) {
        for (int row = run.first; row <= run.last; ++row) {
            // Passes the number of rows already finished, 0 before the first.
            batch.keepWorking(done++, rows);
            cells.clear();
            for (int column = 0; column < columns; ++column)
                cells << cellText(row, column);
            text.addRow(cells);
        }
    }
    return text.take();
}

} // namespace ostrel
