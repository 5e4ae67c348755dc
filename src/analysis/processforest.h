#pragma once

#include <QStringList>

#include <vector>

namespace ostrel {

// The process hierarchy of the Process table: which row is the parent of which.

// The names a parent process id column goes by, lower-cased and without underscores.
const QStringList &parentColumnNames();

// The first column whose name, ignoring letter case and underscores, is one of parentColumnNames();
// -1 when there is none.
int parentProcessColumn(const QStringList &columnNames);

// For every row, the row it nests under, or -1 for a top-level row. A row's parent is the first
// row in table order whose process id is the text of the row's parent process id. A row stays
// top-level when no row has that id, when the id is its own (the System Idle Process), or when
// nesting it would close a loop, as reused process ids can make: rows are nested in table order,
// so of two processes naming each other the later one stays top-level and the earlier one nests
// under it. Every row appears exactly once in the result.
std::vector<int> processParents(const QStringList &pids, const QStringList &parentPids);

// The deepest level the Process Tree nests to. Real trees are a few dozen levels deep; a chain of
// thousands is made up, and nesting it would overflow the stack of the view's layout.
constexpr int processTreeDepthLimit = 64;

// Where each row is shown in a tree of at most `depthLimit` levels (top-level rows are level 1).
struct BoundedForest
{
    // The row each row is shown under, or -1: its parent, except that a row nested deeper than the
    // limit is shown at the limit's level, under its ancestor one level above, beside its own
    // ancestors down there.
    std::vector<int> shownParents;
    // For each row one level above the limit, how many rows nested deeper than the limit are
    // shown under it.
    std::vector<int> deeperRows;
    int deeperTotal = 0;
};

// Walks the chains without recursion, each row once, however deep they are. `parents` must hold no
// loop, as processParents() gives; `depthLimit` is at least 2.
BoundedForest boundedForest(const std::vector<int> &parents, int depthLimit = processTreeDepthLimit);

// The rows a filter keeps: every row in `matching` and every ancestor of one.
std::vector<bool> withAncestors(const std::vector<int> &parents, const std::vector<bool> &matching);

// Every row in `matching` and every row nested below one, at any depth.
std::vector<bool> withDescendants(const std::vector<int> &parents, const std::vector<bool> &matching);

} // namespace ostrel
