#pragma once

#include "viewdefinitions.h"

#include <span>

class CaseHost;
class QPoint;
class QTreeWidget;
class QWidget;
class Ui_MainWindow;

// One table view of the window: what it shows, and the page and tree of the form that show it.
struct TableView
{
    const ViewDefinition &definition;
    QWidget *Ui_MainWindow::*page;
    QTreeWidget *Ui_MainWindow::*tree;

    QString entry() const { return definition.entry(); }
    QString table() const { return definition.tableName(); }
};

// Every table view, in the order of the navigation tree.
std::span<const TableView> tableViews();
const TableView &tableViewForTree(QTreeWidget *Ui_MainWindow::*tree);
// The view whose tree this is in the form, or nullptr for any other tree.
const TableView *tableViewShowing(const Ui_MainWindow &ui, const QTreeWidget *tree);

// Shows the row menu of the row under the pointer, if any; each entry is handed to the host with
// the text its column holds in that row now, whatever is selected later.
void execRowMenu(QTreeWidget &tree, const QPoint &point, std::span<const RowMenuEntry> menu, CaseHost &host);

using navigation::taskSchedulerEntry;
