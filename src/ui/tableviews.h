#pragma once

#include "decorations.h"

#include <span>

class MainWindow;
class QPoint;
class QString;
class QTreeWidget;
class QWidget;
class Ui_MainWindow;

// One entry of a row menu: its text, and what it does with the cell of `column` of the row under
// the pointer.
struct RowMenuEntry
{
    const char *text;
    int column;
    void (*run)(MainWindow &window, const QString &cell);
};

// One view that shows one table of the evidence database as flat rows.
struct TableView
{
    const char *entry; // text of the navigation entry that opens it
    QWidget *Ui_MainWindow::*page;
    QTreeWidget *Ui_MainWindow::*tree;
    const char *table;
    Decoration decoration = {};
    bool headerEveryVisit = false; // re-read the column names on every visit
    // The row menu: the slot that shows it and its entries; none for most views.
    void (MainWindow::*menuSlot)(const QPoint &) = nullptr;
    std::span<const RowMenuEntry> menu = {};

    QString rowSql() const;
};

// Every table view, in the order of the navigation tree.
std::span<const TableView> tableViews();
const TableView &tableViewForTree(QTreeWidget *Ui_MainWindow::*tree);
// The view of a table of the evidence layout; every table a window names has one.
const TableView &tableViewForTable(const QString &table);
// The view whose tree this is in the form, or nullptr for any other tree.
const TableView *tableViewShowing(const Ui_MainWindow &ui, const QTreeWidget *tree);
