// Cells of the case as the Tools name them, mapped to the views that show them.
#include "mainwindow.h"

#include "tableviews.h"

#include <QTreeWidget>

using namespace ostrel;

std::optional<MainWindow::TreeCell> MainWindow::treeCellOf(const CaseCell &cell)
{
    const NavigationView *view = rowsViewOf(cell.source);
    if (!view)
        return std::nullopt;
    // A view reads its table with the same `select *` as the Tools, and the task list in file
    // order: row i of its tree is row i of the source, once the tree holds its rows.
    fillRowsViewOnce(*view);
    QTreeWidget *tree = ui.*view->tree;
    const bool inView = cell.row >= 0 && cell.row < tree->topLevelItemCount();
    return TreeCell{tree, inView ? int(cell.row) : -1, cell.column};
}

bool MainWindow::hasView(const CaseSource &source) const
{
    return rowsViewOf(source) != nullptr;
}

void MainWindow::showCell(const CaseCell &cell)
{
    if (const std::optional<TreeCell> shown = treeCellOf(cell))
        showCell(shown->tree, shown->row, shown->column);
}

void MainWindow::markCell(const CaseCell &cell, const QString &description)
{
    if (const std::optional<TreeCell> marked = treeCellOf(cell); marked && marked->row >= 0)
        addMarkPoint(marked->tree, marked->row, marked->column, description);
}

void MainWindow::appendCellToNotes(const CaseCell &cell)
{
    if (const std::optional<TreeCell> copied = treeCellOf(cell); copied && copied->row >= 0)
        copy_to_notes(copied->tree->topLevelItem(copied->row), copied->column);
}

void MainWindow::appendToNotes(const QString &text)
{
    ui.notesTextEdit->appendPlainText(text);
}
