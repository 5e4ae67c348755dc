#pragma once

#include "casecell.h"
#include "viewdefinitions.h"

#include <span>

class QLabel;
class QPlainTextEdit;
class QPoint;
class QTreeWidget;
class QWidget;
class Ui_MainWindow;

namespace ostrel {

class CaseHost;

// One view of the window: what it shows, and the page and widget of the form that show it: a tree
// for a table view and the task list, a text editor for a text pane, a label for a picture.
struct NavigationView
{
    const ViewDefinition &definition;
    QWidget *Ui_MainWindow::*page;
    QTreeWidget *Ui_MainWindow::*tree = nullptr;
    QPlainTextEdit *Ui_MainWindow::*textPane = nullptr;
    QLabel *Ui_MainWindow::*picture = nullptr;

    ViewKind kind() const { return definition.kind; }
    QString entry() const { return definition.entry(); }
    QString table() const { return definition.tableName(); }
};

// Every view, in the order of the view table.
std::span<const NavigationView> navigationViews();
// The view on this page, or shown by this tree, of the form; every loader names one.
const NavigationView &viewOnPage(QWidget *Ui_MainWindow::*page);
const NavigationView &viewOfTree(QTreeWidget *Ui_MainWindow::*tree);
// The view whose tree this is in the form, or nullptr for any other tree.
const NavigationView *viewShowing(const Ui_MainWindow &ui, const QTreeWidget *tree);
// The list of rows that shows a table (named as SQLite names it, ignoring ASCII case) or the task
// list, or nullptr when none does.
const NavigationView *rowsViewOf(const CaseSource &source);

// Shows the row menu of the row under the pointer, if any; each entry is handed to the host with
// the text its column holds in that row now, whatever is selected later.
void execRowMenu(QTreeWidget &tree, const QPoint &point, std::span<const RowMenuEntry> menu, CaseHost &host);

} // namespace ostrel
