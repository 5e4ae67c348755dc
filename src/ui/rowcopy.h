#pragma once

#include <QKeySequence>
#include <QString>

class QTreeWidget;

namespace ostrel {

inline QKeySequence copyRowsShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
}

// The selected rows (the current row where none is selected) as tab-separated lines, the header
// labels first, rows in view order, hidden rows left out; a tab or line break inside a cell is
// written as a space.
QString rowsAsText(const QTreeWidget &tree);
void copyRowsToClipboard(const QTreeWidget &tree);

} // namespace ostrel
