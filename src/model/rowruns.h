#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QItemSelection;
class QModelIndex;

namespace ostrel {

class ReadBatchControl;

// Rows `first` to `last` of a flat list, both included.
struct RowRun
{
    int first;
    int last;
};
// In list order, apart from one another.
using RowRuns = std::vector<RowRun>;

// The top-level rows of a selection, each once, in list order: a selection of every one of
// millions of rows is a few ranges, and a set of its rows would take seconds to build. The current
// row where nothing is selected; none where there is no current row either.
RowRuns selectedRowRuns(const QItemSelection &selection, const QModelIndex &current);
qint64 rowCount(const RowRuns &runs);

// The rows of the runs as tab-separated lines under the labels (TabSeparatedText), `columns` cells
// each as `cellText` gives them: a step of a batch under the progress dialog, told how far it is
// before every row, whose Cancel throws the stopped ReadFailure.
QString rowsAsText(const QStringList &labels, const RowRuns &runs, int columns,
                   const std::function<QString(int row, int column)> &cellText, ReadBatchControl &batches);

} // namespace ostrel
