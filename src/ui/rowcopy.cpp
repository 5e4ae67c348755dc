/*
 * Writes the chosen top-level rows of a tree as tab-separated text under its header labels, and
 * puts that text on the clipboard. Rows are gathered in view order first, and the text is built
 * only when there is at least one.
 */
#include "rowcopy.h"

#include "tabseparatedtext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QTreeWidget>

namespace ostrel {

namespace {

QStringList cellsOf(const QTreeWidgetItem &item, int columns)
{
    QStringList cells;
    cells.reserve(columns);
    for (int column = 0; column < columns; ++column)
        cells << item.text(column);
    return cells;
}

} // namespace

QString rowsAsText(const QTreeWidget &tree)
{
    const int columns = tree.columnCount();
    // By row number: asking an item for its own row searches the whole view.
    const QModelIndex root;
    const QItemSelectionModel *selection = tree.selectionModel();
    QList<const QTreeWidgetItem *> rows;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        if (selection->isRowSelected(i, root) && !tree.isRowHidden(i, root))
            rows << tree.topLevelItem(i);
    }
    const QModelIndex current = tree.currentIndex();
    // Selected rows that are all hidden also lead here; the current row stands in only if it is
    // visible and top-level.
    if (rows.isEmpty() && current.isValid() && !current.parent().isValid() && !tree.isRowHidden(current.row(), root))
        rows << tree.topLevelItem(current.row());
    // Empty rather than the header alone, so that copyRowsToClipboard() leaves the clipboard as it
    // was.
    if (rows.isEmpty())
        return {};

    TabSeparatedText text(cellsOf(*tree.headerItem(), columns), rows.size());
    for (const QTreeWidgetItem *item : std::as_const(rows))
        text.addRow(cellsOf(*item, columns));
    return text.take();
}

void copyRowsToClipboard(const QTreeWidget &tree)
{
    const QString text = rowsAsText(tree);
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

} // namespace ostrel
