#pragma once

#include "decorations.h"

#include <span>

class QTreeWidget;
class QWidget;
class Ui_MainWindow;

// One view that shows one table of the evidence database as flat rows.
struct TableView
{
    const char *entry;                   // text of the navigation entry that opens it
    QWidget *Ui_MainWindow::*page;
    QTreeWidget *Ui_MainWindow::*tree;
    const char *table;
    Decoration decoration = {};
    bool headerEveryVisit = false;       // re-read the column names on every visit
    const char *rowQuery = nullptr;      // when not "select * from <table>"

    QString rowSql() const;
};

// Every table view, in the order of the navigation tree.
std::span<const TableView> tableViews();
const TableView &tableViewForTree(QTreeWidget *Ui_MainWindow::*tree);
