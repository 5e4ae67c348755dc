// What the analyst does with the rows: navigation, the row filter, notes and mark points.
#include "mainwindow.h"

#include "rowfilter.h"
#include "tableviews.h"

#include <QHash>
#include <QMenu>
#include <QStatusBar>
#include <QTreeWidget>

using namespace ostrel;

void MainWindow::onTableItemClicked(QTreeWidgetItem *item, int column)
{
    // Qt's tree view reports double-clicks on disabled entries too; those entries have no view
    // and must not replace the entry recorded last.
    if (!(item->flags() & Qt::ItemIsEnabled))
        return;
    currentMenuIcon = item->icon(0);
    currentMenuText = item->text(column);
    statusBar()->clearMessage();

    // Every entry that opens a view is a row of the view table; group entries open none.
    static const QHash<QString, const NavigationView *> viewsByEntry = [] {
        QHash<QString, const NavigationView *> byEntry;
        for (const NavigationView &view : navigationViews())
            byEntry.insert(view.entry(), &view);
        return byEntry;
    }();
    if (const NavigationView *view = viewsByEntry.value(*currentMenuText))
        showView(*view);
}

void MainWindow::Filter(const QString &text)
{
    if (!currentTreeWidget)
        return;
    applyRowFilter(*currentTreeWidget, text);
    updateRowCount();
}

void MainWindow::copy_to_notes(QTreeWidgetItem *item, int column)
{
    ui.notesTextEdit->appendPlainText(item->text(column));
}

void MainWindow::setMarkPoint()
{
    if (!currentTreeWidget)
        return;
    const QModelIndex index = currentTreeWidget->currentIndex();
    if (index.row() == -1)
        return;
    addMarkPoint(currentTreeWidget, index.row(), index.column());
}

void MainWindow::addMarkPoint(QTreeWidget *view, int row, int column, const QString &description)
{
    fillTableViewOnce(view);
    QTreeWidgetItem *item = view->topLevelItem(row);
    if (!item)
        return;
    // Named after the view that holds the cell, whatever entry was double-clicked last.
    const QTreeWidgetItem *entry = navigationEntryForTree(view);
    const QString name = entry ? entry->text(0) : QString();
    auto *mark = new QTreeWidgetItem(ui.markTree, {QStringLiteral("%1(%2,%3)").arg(name).arg(row).arg(column)});
    if (entry)
        mark->setIcon(0, entry->icon(0));
    // The label is terse; hovering says what it points at, the row counted from 1 as people count.
    mark->setToolTip(0, markPlace(*view, row, column, QString()) + u'\n' + item->text(column)
                            + (description.isEmpty() ? QString() : QStringLiteral("\n") + description));
    // The page of a table view is the one that holds its tree.
    mark_point_list.append({view, view->parentWidget(), row, column, item});
}

void MainWindow::selectMarkPoint()
{
    const int row = ui.markTree->currentIndex().row();
    if (row < 0 || row >= mark_point_list.size())
        return;
    const MarkPoint mark = mark_point_list[row];
    const QModelIndex cell = mark.view->model()->index(mark.row, mark.column);
    mark.view->setCurrentIndex(cell);
    showOnScreen(mark.page, mark.view, navigationEntryForTree(mark.view));
    mark.view->scrollTo(cell);
}

void MainWindow::showCell(QTreeWidget *view, int row, int column)
{
    if (const NavigationView *shown = viewShowing(ui, view))
        showView(*shown);
    const QModelIndex cell = view->model()->index(row, column);
    if (!cell.isValid())
        return;
    // The row was asked for by name: a filter that hides it gives way, rather than leave an unseen
    // row current for the next mark or copy. The status bar says which text went.
    if (view->isRowHidden(row, QModelIndex()) && !ui.filterLine->text().isEmpty()) {
        const QString text = ui.filterLine->text();
        ui.filterLine->clear();
        statusBar()->showMessage(tr("The filter \"%1\" hid this row and was cleared").arg(text));
    }
    view->setCurrentIndex(cell);
    view->scrollTo(cell);
}

void MainWindow::removeSelectedMarkPoint()
{
    // From the last row up, so that the rows still to remove keep their places in both lists.
    for (int row = ui.markTree->topLevelItemCount() - 1; row >= 0; --row) {
        QTreeWidgetItem *mark = ui.markTree->topLevelItem(row);
        if (!mark->isSelected())
            continue;
        if (row < mark_point_list.size())
            mark_point_list.removeAt(row);
        delete mark;
    }
}

void MainWindow::removeAllMarkPoints()
{
    ui.markTree->clear();
    mark_point_list.clear();
}

void MainWindow::markPointContextMenu(const QPoint &point)
{
    QMenu menu;
    QAction *remove = menu.addAction(tr("Remove"), this, &MainWindow::removeSelectedMarkPoint);
    remove->setEnabled(!ui.markTree->selectedItems().isEmpty());
    QAction *removeAll = menu.addAction(tr("Remove all"), this, &MainWindow::removeAllMarkPoints);
    removeAll->setEnabled(ui.markTree->topLevelItemCount() > 0);
    menu.exec(ui.markTree->viewport()->mapToGlobal(point));
}
